#!/bin/sh
# Peak memory and wall time of tw-export at its limits. First the refusals: a .textbundle whose
# text is a sparse 4 GiB file (refused from its size before a byte of it is read), a plain
# .fountain and a .textbundle of a text just over the typesetting limit (the first refused from
# its file, the second once the document is read), each exported to RTF. Then a text just under
# the limit (8,388,000 characters of screenplay paragraphs) exported to every format: what an
# export that is not refused costs at most. Last, the text over the limit exported as plain text,
# which takes any length and is written. Prints the load beside the figures.
#   bench/export-limits.sh build/dev/tools/tw-export [WORK]
set -eu
. "$(dirname "$0")/support/timed.sh"
export_tool=$1
work=${2:-$(mktemp -d)}
mkdir -p "$work/huge.textbundle" "$work/over.textbundle"
echo '{"version": 2}' >"$work/huge.textbundle/info.json"
echo '{"version": 2}' >"$work/over.textbundle/info.json"
rm -f "$work/huge.textbundle/text.fountain"
truncate -s 4G "$work/huge.textbundle/text.fountain"
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
limit = 8 * 1024 * 1024
scene = ("INT. BARN - DAY\n\nThe wind rises over the barn and the goats huddle by the door.\n\n"
         "HENRIETTA\nEat up, Clover. There is a storm coming.\n\n")
def text_of(length):
    whole = scene * (length // len(scene) + 1)
    return whole[:length]
open(work + "/under.fountain", "w").write(text_of(limit - 600))
open(work + "/over.fountain", "w").write(text_of(limit + 600))
open(work + "/over.textbundle/text.fountain", "w").write(text_of(limit + 600))
PY
echo "load: $(cut -d ' ' -f 1-3 /proc/loadavg)"
measure() {
    rm -f "$2"
    timed "$work" "$export_tool" "$1" "$2"
    written=no
    [ -e "$2" ] && written=yes
    echo "$3: exit $status, $seconds s, $megabytes MB peak, written: $written"
}
measure "$work/huge.textbundle" "$work/out.rtf" "4 GiB package text -> rtf (refused)"
measure "$work/over.fountain" "$work/out.rtf" "text over the limit, .fountain -> rtf (refused)"
measure "$work/over.textbundle" "$work/out.rtf" "text over the limit, .textbundle -> rtf (refused)"
for format in txt html fdx docx rtf; do
    measure "$work/under.fountain" "$work/out.$format" "text just under the limit -> $format"
done
measure "$work/over.fountain" "$work/out.txt" "text over the limit, .fountain -> txt (written)"
