#!/bin/bash
# The spinner of the cc:Mail user scan turns on a terminal (zvccin under
# script(1), standard output a pseudo-terminal) and writes nothing when
# standard output is a file, as under cron.
FAKE_NOW="2026-12-22 10:30:00"
source "$(dirname "$0")/dirsync_scan_lib.sh"

ds_site
ds_ccpo user add "$ZV_CCDATA" "Jones, Bob"
ds_ccpo user add "$ZV_CCDATA" "Lee, Ann"
ds_map "PO|CCMAIL|CCWG"

# scan_on_terminal: one run with standard output a terminal; the bytes the
# terminal received are in $ZV_OUT.
scan_on_terminal() {
    local command
    command=$(printf '%q ' faketime -f "@$FAKE_NOW" "$ZV_BIN/zvccin" "$ZV_GATE_DOS" "$ZV_TEMP_DOS")
    ZV_OUT=$ZV_SITE/terminal.out
    (cd "$ZV_SITE" && timeout 120 script -qec "$command" /dev/null </dev/null >"$ZV_OUT" 2>&1)
    ZV_RC=$?
}

scan_on_terminal
zv_expect_rc 0 "scan on a terminal"
zv_expect_has "$ZV_OUT" 'Completing scan of Post Office PO...|\b/\b' "spinner on a terminal"

zv_setting cc:Mail-Last-User-Scan ""
ds_run
zv_expect_rc 0 "scan with standard output a file"
zv_expect_has "$ZV_OUT" 'Completing scan of Post Office PO... \n' "console line"
zv_expect_lacks "$ZV_OUT" '\b' "spinner with standard output a file"
zv_expect_lacks "$ZV_LOG" '\b' "spinner in the log"

zv_done
