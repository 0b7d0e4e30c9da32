#!/bin/sh
# Peak memory and wall time of the tools on package folders over their limits, each made of
# sparse files (nothing is written to disk): a .tarnwick folder whose text is 4 GiB, .textbundle
# folders with a picture of 1 GiB and of 4 GiB, and one whose info.json is 1 GiB. Each is given
# to tw-export (to RTF), tw-render and tw-convert; every one should be refused from its sizes
# (exit 1, nothing written). Prints the load beside the figures.
#   bench/package-limits.sh build/ci/tools [WORK]
set -eu
. "$(dirname "$0")/support/timed.sh"
tools=$1
work=${2:-$(mktemp -d)}
package() {
    rm -rf "$work/$1"
    mkdir -p "$work/$1/assets"
    echo '{"version": 2}' >"$work/$1/info.json"
    echo 'INT. BARN - DAY' >"$work/$1/text.fountain"
    truncate -s "$3" "$work/$1/$2"
}
package text.tarnwick text.fountain 4G
package picture1.textbundle assets/pic.png 1G
package picture4.textbundle assets/pic.png 4G
package info.textbundle info.json 1G
echo "load: $(cut -d ' ' -f 1-3 /proc/loadavg)"
measure() {
    label=$1
    output=$2
    shift 2
    rm -rf "$output"
    timed "$work" "$@"
    written=no
    [ -e "$output" ] && written=yes
    echo "$label: exit $status, $seconds s, $megabytes MB peak, written: $written"
    head -n 1 "$work/errors" | sed 's/^/    /'
}
for input in text.tarnwick picture1.textbundle picture4.textbundle info.textbundle; do
    measure "$input -> tw-export rtf" "$work/out.rtf" "$tools/tw-export" "$work/$input" "$work/out.rtf"
    measure "$input -> tw-render pdf" "$work/out.pdf" "$tools/tw-render" "$work/$input" "$work/out.pdf"
    measure "$input -> tw-convert md" "$work/out.md" "$tools/tw-convert" "$work/$input" "$work/out.md"
done
echo "load: $(cut -d ' ' -f 1-3 /proc/loadavg)"
