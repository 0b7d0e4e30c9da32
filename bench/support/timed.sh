# Sourced by the bench scripts: timed WORK COMMAND... runs COMMAND offscreen under GNU time,
# its output dropped and its errors kept in WORK/errors, and sets `status` (its exit status),
# `seconds` (wall time) and `megabytes` (peak resident set).
timed() {
    timed_work=$1
    shift
    QT_QPA_PLATFORM=offscreen /usr/bin/time -f "%e %M" -o "$timed_work/time" "$@" >/dev/null \
        2>"$timed_work/errors" && status=0 || status=$?
    read -r seconds kilobytes <<EOT
$(tail -n 1 "$timed_work/time")
EOT
    megabytes=$((kilobytes / 1024))
}
