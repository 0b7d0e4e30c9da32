#!/bin/sh
# Renders every text fixture under tests/data with each of the sixteen stylesheets into OUT, one
# PDF per pair, so two builds' outputs can be compared byte for byte (cmp -s over the folders).
# Further arguments go to every render (--threads 1).
#   bench/render-stylesheets.sh build/ci/tools/tw-render OUT [ARGUMENT...]
set -eu
render=$1
out=$2
shift 2
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
find "$here/tests/data" -type f \( -name '*.fountain' -o -name '*.md' -o -name '*.txt' \) | sort |
while read -r fixture; do
    for sheet in "Screenplay" "Manuscript" "Novel" "Treatment" "Plain Text" "Modern Standard" \
        "MLA Report" "Manuscript (Times)" "Guidebook" "Article" "Journal" "Bulletin" "Stage Play" \
        "Multi-Cam" "Graphic Novel" "Essay"; do
        name=$(echo "${fixture#"$here/tests/data/"}--$sheet" | tr '/ ()' '____')
        QT_QPA_PLATFORM=offscreen "$render" "$fixture" "$out/$name.pdf" \
            --stylesheet "$sheet" "$@" >/dev/null 2>&1 || echo "failed: $fixture $sheet" >&2
    done
done
