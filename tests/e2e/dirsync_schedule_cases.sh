#!/bin/bash
# The directory schedule of zvccin at fixed clocks: the window wrapping past
# midnight, the interim force, the user-scan frequency and a failed scan,
# the full updates on their day names, "Day", "Never" with force, the
# cc:Mail switch, and the dates and force keys written back.
source "$(dirname "$0")/dirsync_scan_lib.sh"

ds_site
ds_ccpo user add "$ZV_CCDATA" "Jones, Bob"
ds_map "PO|CCMAIL|CCWG"

SCAN='Looking for cc:Mail User Directory Updates...\n'
CCFULL='Generating full directory update to cc:Mail...\n'
SMFFULL='Generating full directory update to SMF-71...\n'

# run_at "YYYY-MM-DD hh:mm:ss" KEY=VALUE...: sets the keys, runs once with a
# fresh log.
run_at() {
    FAKE_NOW=$1
    shift
    local pair
    for pair in "$@"; do
        zv_setting "${pair%%=*}" "${pair#*=}"
    done
    rm -f "$ZV_LOG"
    ds_run
    zv_expect_rc "${EXPECT_RC:-0}" "run at $FAKE_NOW"
}

# The window 22..5 wraps past midnight.
for at in "2026-12-22 23:10:00" "2026-12-23 04:59:00"; do
    run_at "$at" Dir-Sync-Start=22 Dir-Sync-End=5 cc:Mail-Last-User-Scan=
    zv_expect_has "$ZV_LOG" "$SCAN" "in the window at $at"
done
run_at "2026-12-23 06:00:00" cc:Mail-Last-User-Scan=
zv_expect_lacks "$ZV_LOG" "$SCAN" "outside the window at 06:00"
zv_expect_eq "$(zv_setting_value cc:Mail-Last-User-Scan)" "" "no scan outside the window"

# An interim force opens the window for one run and makes the scan due.
run_at "2026-12-22 20:00:00" Dir-Sync-Start=9 Dir-Sync-End=17 Force-Interim-Dir-Sync=y \
    cc:Mail-Last-User-Scan=2026-12-22-19
zv_expect_has "$ZV_LOG" "$SCAN" "forced scan"
zv_expect_eq "$(zv_setting_value Force-Interim-Dir-Sync)" "" "force key cleared"
zv_expect_eq "$(zv_setting_value cc:Mail-Last-User-Scan)" "2026-12-22-20" "last scan of the forced run"
run_at "2026-12-22 20:30:00" cc:Mail-Last-User-Scan=
zv_expect_lacks "$ZV_LOG" "$SCAN" "the force held for one run only"

# Scan frequency: 4 hours since 22:00 the day before.
zv_setting Dir-Sync-Start ""
zv_setting Dir-Sync-End ""
run_at "1996-05-18 01:00:00" cc:Mail-Last-User-Scan=1996-5-17-22 cc:Mail-User-Scan-Frequency=4
zv_expect_lacks "$ZV_LOG" "$SCAN" "3 hours"
run_at "1996-05-18 02:00:00"
zv_expect_has "$ZV_LOG" "$SCAN" "4 hours"
zv_expect_eq "$(zv_setting_value cc:Mail-Last-User-Scan)" "1996-5-18-2" "last scan written"
# A clock set back makes it due; garbage numbers do not break the test.
run_at "1996-05-18 01:00:00" cc:Mail-User-Scan-Frequency=junk
zv_expect_has "$ZV_LOG" "$SCAN" "stored hour later than now"
run_at "1996-05-18 01:30:00" Dir-Sync-Start=xx Dir-Sync-End=-7 cc:Mail-Last-User-Scan=
zv_expect_has "$ZV_LOG" "$SCAN" "unreadable start counts as 0, -7 as 23"

# A failed scan logs the utility's error and leaves the last scan as it was;
# the run ends with 2 (work left undone).
mv "$ZV_PUBLIC/EXPORT.EXE" "$ZV_PUBLIC/CCPO.EXE"
zv_install_utility EXPORT.EXE 3
printf 'Name: Old, Export\r\n' >"$ZV_PUBLIC/ZVCCMAIL.EXP"
EXPECT_RC=2 run_at "1996-05-18 05:00:00" cc:Mail-Last-User-Scan=1996-5-18-1 cc:Mail-User-Scan-Frequency=1 \
    Dir-Sync-Start= Dir-Sync-End=
zv_expect_has "$ZV_LOG" "$SCAN"'EXPORT returned error 3 (3h)\nInvalid post office name, password, or post office is down.\a\n' "failed scan"
zv_expect_eq "$(zv_setting_value cc:Mail-Last-User-Scan)" "1996-5-18-1" "failed scan writes nothing"
[ -e "$ZV_PUBLIC/ZVCCMAIL.EXP" ] && zv_fail "the old export was not deleted"
zv_expect_eq "$(head -1 "$ZV_PUBLIC/EXPORT.EXE.args")" 'NAME/1 PO POPASS F:\CCDATA\ @ZVCCMAIL.EXP DIRECTORY/PROP' "scan command tail"
rm "$ZV_PUBLIC/EXPORT.EXE"
mv "$ZV_PUBLIC/CCPO.EXE" "$ZV_PUBLIC/EXPORT.EXE"
zv_setting cc:Mail-User-Scan-Frequency 9999

# The full cc:Mail update: Sunday when no day is set, once a day.
zv_setting cc:Mail-Dir-Sync-Frequency ""
run_at "2026-12-21 12:00:00"
zv_expect_lacks "$ZV_LOG" "$CCFULL" "Monday"
run_at "2026-12-20 12:00:00"
zv_expect_has "$ZV_LOG" "$CCFULL"'cc:Mail Directory Update Complete.\n' "Sunday by default"
zv_expect_eq "$(zv_setting_value cc:Mail-Last-Directory-Update)" "2026-12-20" "cc:Mail update date"
run_at "2026-12-20 13:00:00"
zv_expect_lacks "$ZV_LOG" "$CCFULL" "once a day"
run_at "2026-12-22 13:00:00" cc:Mail-Dir-Sync-Frequency=tuesday
zv_expect_has "$ZV_LOG" "$CCFULL" "day name in any case"
# Off: not even when forced, and the force stays for later.
run_at "2026-12-22 14:00:00" cc:Mail-Dir-Sync-Active=No cc:Mail-Force-Directory-Update=Y
zv_expect_lacks "$ZV_LOG" "$CCFULL" "cc:Mail updates off"
zv_expect_eq "$(zv_setting_value cc:Mail-Force-Directory-Update)" "Y" "force kept while off"
run_at "2026-12-22 15:00:00" cc:Mail-Dir-Sync-Active=Y
zv_expect_has "$ZV_LOG" "$CCFULL" "forced the same day"
zv_expect_eq "$(zv_setting_value cc:Mail-Force-Directory-Update)" "" "force cleared"
zv_setting cc:Mail-Dir-Sync-Frequency Never

# The full SMF-71 update: "Day" and names that match no day run daily.
zv_setting SMF71-Dir-Sync-With "DIRAGENT@HUB"
for value in Day daily; do
    run_at "2026-12-23 08:00:00" SMF71-Dir-Sync-Frequency=$value SMF71-Last-Directory-Update=2026-12-22
    zv_expect_has "$ZV_LOG" "$SMFFULL" "$value: first run of the day"
    zv_expect_eq "$(zv_setting_value SMF71-Last-Directory-Update)" "2026-12-23" "$value: date written"
    run_at "2026-12-23 09:00:00"
    zv_expect_lacks "$ZV_LOG" "$SMFFULL" "$value: not again that day"
done
# "Never" runs only when forced; the force key is cleared after the update.
run_at "2026-12-24 08:00:00" SMF71-Dir-Sync-Frequency=Never
zv_expect_lacks "$ZV_LOG" "$SMFFULL" "Never"
run_at "2026-12-24 09:00:00" SMF71-Force-Directory-Update=Y
zv_expect_has "$ZV_LOG" "$SMFFULL" "Never with force"
zv_expect_eq "$(zv_setting_value SMF71-Force-Directory-Update)" "" "SMF-71 force cleared"
zv_expect_eq "$(zv_setting_value SMF71-Last-Directory-Update)" "2026-12-24" "SMF-71 date"
zv_done
