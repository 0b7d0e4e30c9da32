#!/bin/sh
# Wall time and peak memory of tw-export on Markdown of emphasis paragraphs ("Some *emph* and
# **bold** text N." between blank lines) of 1 M, 2 M and 8,388,000 characters (the last just
# under the typesetting limit), each exported to HTML and to RTF. Every paragraph gives the HTML
# export's emphasis steps two matches, so a step whose cost grows with matches times text shows
# here first; RTF reads the same text through the parser and is the yardstick beside it.
# MAX_SECONDS (default: none) stops a run that takes longer and reports it as stopped. Prints
# the load beside the figures.
#   bench/html-export.sh build/ci/tools/tw-export [WORK] [MAX_SECONDS]
set -eu
. "$(dirname "$0")/support/timed.sh"
export_tool=$1
work=${2:-$(mktemp -d)}
max_seconds=${3:-0}
mkdir -p "$work"
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
for name, length in (("1m", 1_000_000), ("2m", 2_000_000), ("8m", 8_388_000)):
    parts = []
    size = 0
    number = 1
    while True:
        paragraph = "Some *emph* and **bold** text %d.\n\n" % number
        if size + len(paragraph) > length:
            break
        parts.append(paragraph)
        size += len(paragraph)
        number += 1
    with open("%s/%s.md" % (work, name), "w") as out:
        out.write("".join(parts))
    print("%s.md: %d characters, %d paragraphs" % (name, size, number - 1))
PY
echo "load: $(cut -d ' ' -f 1-3 /proc/loadavg)"
measure() {
    rm -f "$2"
    if [ "$max_seconds" -gt 0 ]; then
        timed "$work" timeout "$max_seconds" "$export_tool" "$1" "$2"
    else
        timed "$work" "$export_tool" "$1" "$2"
    fi
    outcome="exit $status"
    [ "$status" -eq 124 ] && [ "$max_seconds" -gt 0 ] && outcome="stopped after $max_seconds s"
    echo "$3: $outcome, $seconds s, $megabytes MB peak, load $(cut -d ' ' -f 1 /proc/loadavg)"
}
for size in 1m 2m 8m; do
    for format in html rtf; do
        measure "$work/$size.md" "$work/out-$size.$format" "$size.md -> $format"
    done
done
