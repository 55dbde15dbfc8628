#!/bin/bash
# The directory import of zvccin: a full cc:Mail update from a received
# table writes ZVCCMAIL.IMP (exact lines; a user of a served post office is
# refused), and the import run at the end of the run hands it to IMPORT.EXE:
# 0 and 2 delete it, 5 and 3 keep it for the next run (which appends and
# imports both; the run ends with 2), an IMPORT.EXE that cannot be started
# ends the run with 1. The post office stand-in takes the entries into its
# directory; a file a stopped run left unfinished is given whole entries
# only; a full update that could not be written is due again.
FAKE_NOW="2026-12-22 10:30:00"
source "$(dirname "$0")/dirsync_scan_lib.sh"

ds_site
ds_ccpo user add "$ZV_CCDATA" "Jones, Bob"
ds_map "PO|CCMAIL|CCWG"
zv_setting cc:Mail-Dir-Sync-Frequency Never
zv_setting cc:Mail-User-Scan-Frequency 9999
zv_setting cc:Mail-Last-User-Scan 2026-12-22-9
IMP=$ZV_PUBLIC/ZVCCMAIL.IMP

# The store of the served post office, made by a first run's user scan.
zv_setting cc:Mail-Last-User-Scan ""
ds_run
zv_expect_rc 0 "user scan"
zv_setting cc:Mail-User-Scan-Frequency 9999

ds_bytes 'hdr("HOSTB", "REMOTE", "EAST") . usr("AKING", "King, Al") . usr("BJONES", "Jones, Bob") .
    usr("-POST-", "Post") . usr("CDOE", "")' "$ZV_PUBLIC/HOSTB.TA2"

# full_update CODE: a forced full cc:Mail update, IMPORT.EXE answering CODE.
full_update() {
    rm -f "$ZV_PUBLIC/IMPORT.EXE" "$ZV_PUBLIC/IMPORT.EXE.args" "$ZV_LOG"
    zv_install_utility IMPORT.EXE "$1" "cp ZVCCMAIL.IMP \"$ZV_SITE/seen.imp\""
    zv_setting cc:Mail-Force-Directory-Update Y
    ds_run
}
ENTRIES='Name: Al King\r\nLocn: L\r\nAddr: MHS AKING@EAST\r\nName: CDOE\r\nLocn: L\r\nAddr: MHS CDOE@EAST\r\n'

full_update 0
zv_expect_rc 0 "import 0"
zv_expect_file_is "$ZV_SITE/seen.imp" "$ENTRIES" "import file"
zv_expect_has "$ZV_LOG" 'cc:Mail:  Adding Bob Jones (BJONES@EAST)\nUser Bob Jones, not added, already defined on a cc:Mail Post Office.\n' "served user"
zv_expect_file_is "$ZV_PUBLIC/IMPORT.EXE.args" 'NAME/1 PO POPASS F:\\CCDATA\\ @ZVCCMAIL.IMP DIRECTORY/PROP\n' "command tail"
[ -e "$IMP" ] && zv_fail "import 0 keeps the file"

full_update 2
zv_expect_rc 0 "import 2"
zv_expect_has "$ZV_LOG" 'IMPORT returned error 2 (2h)\n'
[ -e "$IMP" ] && zv_fail "import 2 keeps the file"

# Any other code keeps the entries for a later run: work left undone, exit 2.
full_update 5
zv_expect_rc 2 "import 5"
zv_expect_has "$ZV_LOG" 'IMPORT returned error 5 (5h)\n'
zv_expect_lacks "$ZV_LOG" 'Invalid post office name'
zv_expect_file_is "$IMP" "$ENTRIES" "kept after 5"

full_update 3
zv_expect_rc 2 "import 3"
zv_expect_has "$ZV_LOG" 'IMPORT returned error 3 (3h)\nInvalid post office name, password, or post office is down.\a\n'
zv_expect_file_is "$IMP" "$ENTRIES$ENTRIES" "kept after 3, the new entries appended"

# No IMPORT.EXE: the run ends with 1 and the entries wait.
rm -f "$ZV_PUBLIC/IMPORT.EXE" "$ZV_PUBLIC/IMPORT.EXE.args"
ds_run
zv_expect_rc 1 "IMPORT.EXE missing"
zv_expect_has "$ZV_LOG" 'Error Executing IMPORT.EXE.\n'
zv_expect_file_is "$IMP" "$ENTRIES$ENTRIES" "kept when IMPORT.EXE cannot start"

# The post office stand-in imports them; without an import file no import runs.
ln -s "$CCPO" "$ZV_PUBLIC/IMPORT.EXE"
rm -f "$ZV_LOG"
ds_run
zv_expect_rc 0 "import by the post office"
[ -e "$IMP" ] && zv_fail "imported file kept"
directory=$("$CCPO" directory "$ZV_CCDATA")
grep -q 'Al King' <<<"$directory" || zv_fail "Al King not in the directory: $directory"
grep -q 'CDOE' <<<"$directory" || zv_fail "CDOE not in the directory: $directory"
rm -f "$ZV_PUBLIC/IMPORT.EXE" "$ZV_PUBLIC/IMPORT.EXE.args"
zv_install_utility IMPORT.EXE 0
ds_run
zv_expect_rc 0 "nothing to import"
[ -e "$ZV_PUBLIC/IMPORT.EXE.args" ] && zv_fail "IMPORT.EXE ran without an import file"

# An import file a stopped run left with half an entry at its end: IMPORT.EXE
# is given the whole entries only.
zv_printf "${ENTRIES}Name: Half\r\nLocn: L\r\nAddr: MHS HA" >"$IMP"
rm -f "$ZV_PUBLIC/IMPORT.EXE" "$ZV_SITE/seen.imp" "$ZV_LOG"
zv_install_utility IMPORT.EXE 0 "cp ZVCCMAIL.IMP \"$ZV_SITE/seen.imp\""
ds_run
zv_expect_rc 0 "import after a stopped run"
zv_expect_file_is "$ZV_SITE/seen.imp" "$ENTRIES" "import file after a stopped run"
zv_expect_has "$ZV_LOG" 'ZVCCMAIL.IMP: an incomplete entry left by a stopped run is taken out.\n' \
    "import file after a stopped run"

# A full update whose entries cannot be written (ZVCCMAIL.IMP is taken by a
# directory): exit 2, and it is still due; the next run writes and imports it.
mkdir "$IMP"
full_update 0
zv_expect_rc 2 "full update that cannot be written"
zv_expect_has "$ZV_LOG" 'Error creating ZVCCMAIL.IMP\a\n' "full update that cannot be written"
grep -aq '^cc:Mail-Force-Directory-Update=Y' "$ZV_INI" || zv_fail "force key cleared by a failed update"
rmdir "$IMP"
rm -f "$ZV_SITE/seen.imp"
ds_run
zv_expect_rc 0 "full update written at the next run"
zv_expect_file_is "$ZV_SITE/seen.imp" "$ENTRIES" "full update written at the next run"
grep -aq '^cc:Mail-Force-Directory-Update=' "$ZV_INI" && zv_fail "force key kept after the update"
zv_done
