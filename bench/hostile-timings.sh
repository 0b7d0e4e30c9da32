#!/bin/sh
# Whole-process timings of tw-render on two hostile inputs: one paragraph of mark-up that never
# closes ("*a _b **c [[d /*e " 20,000 times, 360 KB) as a screenplay and as Markdown, which must
# render in well under a second, and a 60 MB text of short lines, which must be refused as too
# long to typeset in under a second. Prints the wall time and peak memory of each, and whether
# any search gave up on its time limit. Then one Markdown paragraph of 2,000 code spans
# ("use `xN` here ", 33 KB) and one of 2,000 inline links ("see [link N](https://...) now ",
# 90 KB), each rendered in every Markdown stylesheet, where each must take well under a second;
# and paragraphs of 2,000 emphasised words, footnote references (with their notes), pictures (one
# small picture beside the text) and raw HTML tags. Last, each kind at 1,000, 2,000 and 4,000
# pieces in Novel with the processor time (user + system) beside the wall time: time linear in
# the paragraph doubles with it. Then one paragraph of footnote references ("noteN[^nN] here "
# with the N notes after it) at 2,000, 4,000, 8,000 and 16,000 references in Bulletin, and at
# 2,000 and 16,000 in every Markdown stylesheet, with the wall and processor time per reference:
# matched in time linear in the paragraph, it stays flat.
#   bench/hostile-timings.sh build/dev/tools/tw-render [WORK]
set -eu
. "$(dirname "$0")/support/timed.sh"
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
import struct, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
rows = b"".join(b"\x00" + b"\xff\x00\x00" * 8 for _ in range(8))
open(work + "/pic.png", "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 8, 8, 8, 2, 0, 0, 0))
                                    + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
pieces = {
    "codespans": lambda n: "use `x%d` here " % n,
    "links": lambda n: "see [link %d](https://example.com/%d) now " % (n, n),
    "emphasis": lambda n: "an *emphatic %d* and **strong %d** word " % (n, n),
    "footnotes": lambda n: "note[^n%d] here " % n,
    "images": lambda n: "pic ![image %d](pic.png) here " % n,
    "html": lambda n: "raw <span class=\"c%d\">text %d</span> here " % (n, n),
}
for kind, piece in pieces.items():
    for count in (1000, 2000, 4000):
        text = "# Notes\n\n" + "".join(piece(n) for n in range(count)) + "\n"
        if kind == "footnotes":
            text += "\n" + "".join("[^n%d]: Footnote %d.\n" % (n, n) for n in range(count))
        open("%s/%s-%d.md" % (work, kind, count), "w").write(text)
        if count == 2000:
            open("%s/%s.md" % (work, kind), "w").write(text)
for count in (2000, 4000, 8000, 16000):
    text = "".join("note%d[^n%d] here " % (n, n) for n in range(count)) + "\n\n"
    text += "".join("[^n%d]: Footnote %d.\n" % (n, n) for n in range(count))
    open("%s/references-%d.md" % (work, count), "w").write(text)
PY
for name in unclosed.fountain unclosed.md large.fountain; do
    timed "$work" "$render" "$work/$name" "$work/out.pdf"
    timeouts=$(grep -c U_REGEX_TIME_OUT "$work/errors" || true)
    echo "$name: $seconds s, $megabytes MB, time-outs: $timeouts"
done
for name in codespans.md links.md emphasis.md footnotes.md images.md html.md; do
    for sheet in "Modern Standard" "MLA Report" "Novel" "Guidebook" "Manuscript" "Treatment" "Article" \
        "Journal" "Bulletin"; do
        timed "$work" "$render" "$work/$name" "$work/out.pdf" --stylesheet "$sheet"
        echo "$name ($sheet): $seconds s, $megabytes MB"
    done
done
for kind in codespans links emphasis footnotes images html; do
    for count in 1000 2000 4000; do
        QT_QPA_PLATFORM=offscreen /usr/bin/time -f "%e %U %S" -o "$work/time" \
            "$render" "$work/$kind-$count.md" "$work/out.pdf" --stylesheet Novel >/dev/null 2>"$work/errors" || true
        read -r seconds user system <<EOT
$(tail -n 1 "$work/time")
EOT
        echo "$kind $count (Novel): $seconds s, processor $(awk "BEGIN { print $user + $system }") s"
    done
done
per_reference() {
    QT_QPA_PLATFORM=offscreen /usr/bin/time -f "%e %U %S" -o "$work/time" \
        "$render" "$work/references-$2.md" "$work/out.pdf" --stylesheet "$1" >/dev/null 2>"$work/errors" || true
    read -r seconds user system <<EOT
$(tail -n 1 "$work/time")
EOT
    echo "footnote references $2 ($1): $seconds s, processor $(awk "BEGIN { print $user + $system }") s;" \
        "per reference $(awk "BEGIN { printf \"%.1f\", 1e6 * $seconds / $2 }") us wall," \
        "$(awk "BEGIN { printf \"%.1f\", 1e6 * ($user + $system) / $2 }") us processor"
}
for count in 2000 4000 8000 16000; do
    per_reference Bulletin "$count"
done
for sheet in "Modern Standard" "MLA Report" "Novel" "Guidebook" "Manuscript" "Manuscript (Times)" \
    "Treatment" "Article" "Journal" "Bulletin" "Essay"; do
    for count in 2000 16000; do
        per_reference "$sheet" "$count"
    done
done
