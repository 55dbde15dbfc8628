#!/bin/bash
# The log's daily rotation: a log from yesterday (or from the same day of
# another month) becomes ZVCCMAIL.BAK, replacing the older backup, and a new
# log starts with its creation line; a log from this day a year ago is not
# rotated; a PUBLIC\ that cannot hold a log shows the open failure.
source "$(dirname "$0")/lib.sh"

export NO_FAKE_STAT=1
zv_site_new
zv_install_utility EXPORT.EXE 0

run_on() {
    # The clock of the run: faketime when there, else the real one.
    if command -v faketime >/dev/null; then
        # (A sanitizer build's runtime must otherwise come before faketime's.)
        (cd "$ZV_SITE" && ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 faketime "$1" "$ZV_BIN/zvccin" "$ZV_GATE_DOS" "$ZV_TEMP_DOS" \
            </dev/null >"$ZV_SITE/stdout" 2>"$ZV_SITE/stderr")
        ZV_RC=$?
        ZV_OUT=$ZV_SITE/stdout
    else
        zv_run_gateway
    fi
}
day_before() { date -d "$today $1" +%Y-%m-%d; }

if ! command -v faketime >/dev/null; then
    echo "faketime missing: the fixed-date cases are skipped"
    today=$(date +%Y-%m-%d)
else
    today=2024-03-05
fi

echo "older backup" >"$ZV_PUBLIC/ZVCCMAIL.BAK"
printf 'yesterday\n' >"$ZV_LOG"
touch -d "$(day_before "-1 day") 12:00" "$ZV_LOG"
run_on "$today 09:07:03"
zv_expect_rc 0 "rotation run"
zv_expect_file_is "$ZV_PUBLIC/ZVCCMAIL.BAK" 'yesterday\n' "yesterday's log is the backup"
head -1 "$ZV_LOG" | grep -aq '^Log file created at ' || zv_fail "new log starts with the creation line"
if command -v faketime >/dev/null; then
    zv_expect_has "$ZV_LOG" 'Log file created at 9:07:03 on 3-5-2024.\r\n3/5/2024 9:07 * Pellam for cc:Mail v1.10 Started Processing\n' "creation and start lines"
fi

printf 'last month\n' >"$ZV_LOG"
touch -d "$(day_before "-1 month") 12:00" "$ZV_LOG"
run_on "$today 10:00:00"
zv_expect_file_is "$ZV_PUBLIC/ZVCCMAIL.BAK" 'last month\n' "same day of another month rotates"

printf 'last year\n' >"$ZV_LOG"
touch -d "$(day_before "-1 year") 08:00" "$ZV_LOG"
run_on "$today 10:00:00"
zv_expect_file_is "$ZV_PUBLIC/ZVCCMAIL.BAK" 'last month\n' "same day last year: no rotation"
head -1 "$ZV_LOG" | grep -aq '^last year$' || zv_fail "same day last year: appended"

# PUBLIC\ holds a directory where the log should be: every message shows
# as the open failure, and the run still goes through, but its exit code
# says that what it did was not recorded.
rm -f "$ZV_LOG"
mkdir "$ZV_LOG"
zv_run_gateway
zv_expect_rc 2 "log not openable"
zv_expect_has "$ZV_OUT" 'Error opening log file:  F:\\MHS\\MAIL\\GATES\\CCMAIL\\PUBLIC\\ZVCCMAIL.LOG\n\a' "log not openable"
zv_expect_lacks "$ZV_OUT" 'Started Processing' "log not openable: message not shown"

zv_done
