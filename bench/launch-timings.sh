#!/bin/sh
# Start-up timings of the program under a virtual X server, in a private home: for each run the
# milliseconds from exec to the first painted window and to the end of the first document build,
# with the resident memory at those two moments and half a second after the build (from the
# program's TARNWICK_STARTUP_LOG). Each run starts on its own, never handing its file to an
# application already running.
#   bench/launch-timings.sh PROGRAM [FILE] [RUNS]
# Without FILE the launch window shows. Prints one line per run, then the medians.
set -eu
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$@"
fi
program=$1
file=${2:-}
runs=${3:-10}
# With a file: until its first build is done; without one: until the launch window is painted.
mode=paint
[ -n "$file" ] && mode=quit
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
i=0
while [ "$i" -lt "$runs" ]; do
    i=$((i + 1))
    start=$(date +%s%3N)
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
        TARNWICK_SINGLE_INSTANCE=0 TARNWICK_STARTUP_LOG=$mode "$program" $file 2>"$home/log" >/dev/null || true
    awk -v start="$start" '
        /^startup .* window painted/ && !painted { painted = $2 - start; paintRss = $(NF-1) }
        /^startup .* first document build finished/ { built = $2 - start; builtRss = $(NF-1) }
        /^startup .* first document build settled/ { settledRss = $(NF-1) }
        END { printf "paint %d ms rss %s MB | build %d ms rss %s MB | settled rss %s MB\n", painted, paintRss, built, builtRss, settledRss }
    ' "$home/log"
done | tee "$home/all"
sort -n -k2 "$home/all" | awk '{ a[NR] = $2 } END { printf "median paint %d ms\n", a[int((NR + 1) / 2)] }'
sort -n -k9 "$home/all" | awk '{ a[NR] = $9 } END { printf "median build %d ms\n", a[int((NR + 1) / 2)] }'
