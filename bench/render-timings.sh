#!/bin/sh
# Whole-process timings of tw-render on three generated screenplays: two pages, a feature of
# about 93 pages, and about 1,450 pages (the feature's body repeated). For each: the median wall
# time of RUNS runs, the median CPU time (user + system) per printed page, and the median minor
# page faults per page, with the machine's load before and after.
#   bench/render-timings.sh build/ci/tools/tw-render [RUNS] [WORK]
set -eu
render=$1
runs=${2:-20}
here=$(cd "$(dirname "$0")/.." && pwd)
work=${3:-$(mktemp -d)}
mkdir -p "$work"
sample=$here/tests/data/pagination/sample-screenplay.fountain
# The sample's title page, then its body (about nine pages) as often as asked, then the first
# COPIES_TAIL lines of the body once more.
make_script() {
    copies=$1 tail_lines=$2 out=$3
    {
        head -n 5 "$sample"
        echo
        i=0
        while [ "$i" -lt "$copies" ]; do
            tail -n +6 "$sample"
            echo
            i=$((i + 1))
        done
        tail -n +6 "$sample" | head -n "$tail_lines"
    } >"$out"
}
head -n 70 "$sample" >"$work/two.fountain"
make_script 11 140 "$work/feature.fountain"
make_script 179 0 "$work/long.fountain"
echo "load before: $(uptime)"
for name in two feature long; do
    script=$work/$name.fountain
    QT_QPA_PLATFORM=offscreen "$render" "$script" "$work/$name.pdf" >/dev/null 2>&1
    pages=$(pdfinfo "$work/$name.pdf" | awk '/^Pages:/ { print $2 }')
    : >"$work/$name.times"
    i=0
    while [ "$i" -lt "$runs" ]; do
        i=$((i + 1))
        QT_QPA_PLATFORM=offscreen /usr/bin/time -f '%e %U %S %R' -a -o "$work/$name.times" \
            "$render" "$script" "$work/$name.pdf" >/dev/null 2>&1
    done
    awk -v pages="$pages" -v name="$name" '
        { wall[NR] = $1 * 1000; cpu[NR] = ($2 + $3) * 1000 / pages; faults[NR] = $4 / pages }
        function median(a, n,   i, j, t) {
            for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
            return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }
        END { printf "%-8s %5d pages  wall %7.1f ms  CPU %.3f ms/page  minor faults %.1f /page\n",
            name, pages, median(wall, NR), median(cpu, NR), median(faults, NR) }
    ' "$work/$name.times"
done
echo "load after: $(uptime)"
