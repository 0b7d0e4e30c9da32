#!/bin/sh
# Whole-process timings of tw-render on two hostile inputs: one paragraph of mark-up that never
# closes ("*a _b **c [[d /*e " 20,000 times, 360 KB) as a screenplay and as Markdown, which must
# render in well under a second, and a 60 MB text of short lines, which must be refused as too
# long to typeset in under a second. Prints the wall time and peak memory of each, and whether
# any search gave up on its time limit. Then one Markdown paragraph of 2,000 code spans
# ("use `xN` here ", 33 KB) and one of 2,000 inline links ("see [link N](https://...) now ",
# 90 KB), each rendered in every Markdown stylesheet, where each must take well under a second.
#   bench/hostile-timings.sh build/dev/tools/tw-render [WORK]
set -eu
render=$1
work=${2:-$(mktemp -d)}
mkdir -p "$work"
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
unclosed = "*a _b **c [[d /*e " * 20000 + "\n"
open(work + "/unclosed.fountain", "w").write("INT. ROOM - DAY\n\n" + unclosed)
open(work + "/unclosed.md", "w").write(unclosed)
open(work + "/large.fountain", "w").write("INT. ROOM - DAY\n\n" + "The rain falls.\n" * 3800000)
spans = "".join("use `x%d` here " % n for n in range(2000))
open(work + "/codespans.md", "w").write("# Notes\n\n" + spans + "\n")
links = "".join("see [link %d](https://example.com/%d) now " % (n, n) for n in range(2000))
open(work + "/links.md", "w").write("# Notes\n\n" + links + "\n")
PY
for name in unclosed.fountain unclosed.md large.fountain; do
    QT_QPA_PLATFORM=offscreen /usr/bin/time -f "%e %M" -o "$work/time" \
        "$render" "$work/$name" "$work/out.pdf" >/dev/null 2>"$work/errors" || true
    read -r seconds kilobytes <<EOT
$(tail -n 1 "$work/time")
EOT
    timeouts=$(grep -c U_REGEX_TIME_OUT "$work/errors" || true)
    echo "$name: $seconds s, $((kilobytes / 1024)) MB, time-outs: $timeouts"
done
for name in codespans.md links.md; do
    for sheet in "Modern Standard" "MLA Report" "Novel" "Guidebook" "Manuscript" "Treatment" "Article" \
        "Journal" "Bulletin"; do
        QT_QPA_PLATFORM=offscreen /usr/bin/time -f "%e %M" -o "$work/time" \
            "$render" "$work/$name" "$work/out.pdf" --stylesheet "$sheet" >/dev/null 2>"$work/errors" || true
        read -r seconds kilobytes <<EOT
$(tail -n 1 "$work/time")
EOT
        echo "$name ($sheet): $seconds s, $((kilobytes / 1024)) MB"
    done
done
