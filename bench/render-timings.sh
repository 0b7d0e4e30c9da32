#!/bin/sh
# Whole-process timings of tw-render on three generated screenplays: two pages, a feature of
# about 93 pages, and about 1,450 pages (the feature's body repeated). For each: the median wall
# time of RUNS runs in milliseconds, the median CPU time (user + system) in milliseconds and per
# printed page, the cores used (CPU over wall) and the median minor page faults per page, with the
# machine's load before and after, and the stages of one render of the longest script. Then,
# where valgrind is installed, the instructions one two-page render executes (callgrind's count,
# every thread and the loader included; perf's hardware counters are not available in every
# virtual machine) and the ten programs and libraries that execute most of them.
# Times come from wait4()'s resource use in microseconds (python3), not /usr/bin/time's 10 ms steps.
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
    QT_QPA_PLATFORM=offscreen python3 - "$name" "$pages" "$runs" "$render" "$script" "$work/$name.pdf" <<'PY'
import os, statistics, subprocess, sys, time
name, pages, runs, command = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
wall, cpu, faults = [], [], []
for _ in range(runs):
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall.append((time.perf_counter() - start) * 1000)
    if status != 0:
        sys.exit(f"{name}: tw-render failed ({status})")
    cpu.append((usage.ru_utime + usage.ru_stime) * 1000)
    faults.append(usage.ru_minflt)
w, c = statistics.median(wall), statistics.median(cpu)
print(f"{name:<8} {pages:5d} pages  wall {w:7.1f} ms (min {min(wall):.1f})  CPU {c:7.1f} ms"
      f" = {c / pages:.3f} ms/page, {c / w:.2f} cores  minor faults {statistics.median(faults) / pages:.1f} /page")
PY
done
echo "load after: $(uptime)"
# Where one render of the longest script spends its time, stage by stage (tw-render's phase log).
echo "stages of one render of $(basename "$work/long.fountain"):"
TW_RENDER_PHASES=1 QT_QPA_PLATFORM=offscreen "$render" "$work/long.fountain" "$work/long.pdf" 2>&1 >/dev/null |
    sed -n 's/^tw-render: */  /p'
if command -v valgrind >/dev/null 2>&1; then
    QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file="$work/two.callgrind" \
        "$render" "$work/two.fountain" "$work/two.pdf" 2>"$work/two.valgrind" >/dev/null
    awk '/Collected/ { printf "two-page render: %\047d instructions (callgrind)\n", $NF }' "$work/two.valgrind"
    # Where they go, by the program or library that executes them (the loader's relocations
    # count under ld-linux, fontconfig's start under libfontconfig and libexpat).
    callgrind_annotate --inclusive=no --threshold=100 "$work/two.callgrind" 2>/dev/null | python3 -c '
import collections, re, sys
totals = collections.Counter()
for line in sys.stdin:
    match = re.match(r"\s*([\d,]+)\s+\(\s*[\d.]+%\)\s+(.*)$", line)
    if not match or "PROGRAM TOTALS" in line:
        continue
    where = re.search(r"\[([^\]]+)\]\s*$", match.group(2))
    totals[where.group(1).rsplit("/", 1)[-1] if where else "?"] += int(match.group(1).replace(",", ""))
whole = sum(totals.values()) or 1
for name, count in totals.most_common(10):
    print(f"  {count / 1e6:7.1f} M  {100 * count / whole:4.1f}%  {name}")
'
fi
