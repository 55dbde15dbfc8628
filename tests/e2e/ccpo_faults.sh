# IMPORT.EXE, EXPORT.EXE and the administrator commands stopped at their
# worst moments (ZV_STOP_AT ends the program there as a kill would) and on a
# full disk: nothing half-written is left, the next run cleans up after the
# stopped one, a repeated import names the unknown recipient exactly as an
# uninterrupted one, and nothing is delivered or exported twice.
source "$(dirname "$0")/ccpo_lib.sh"

PO="$WORK/po"
mkdir -p "$WORK/ref"
po_new "$PO"
po_new "$WORK/po2"
export ZV_DRIVES="C=/,K=$PO,L=$WORK/po2"
po_enter_dir "$WORK/PUBLIC"
IMPORT="$ZV_BIN/IMPORT.EXE"
EXPORT="$ZV_BIN/EXPORT.EXE"
TAIL='NAME/1 ACCOUNTING Secret K:\ @INPUT.DAT'
ETAIL='NAME/1 MHSGATE GwPass K:\ @EXPORT.DAT FILES/DETACH END/1 FORMAT/FAN'

# work_files: the work files anywhere in the post office and the working directory.
work_files() {
    find "$PO" "$WORK/PUBLIC" -name '*.$$$' | sort
}
expect_no_work_files() {
    [ -z "$(work_files)" ] || zv_fail "work files left ($1): $(work_files)"
}

# input_dat TO TEXT: a message to TO with a copy to an unknown user.
input_dat() {
    printf '%s\r\n' "Message:" "From: jsmith@SALES at MHSGATE" "Date: 12/22/26 9:15AM" \
        "To: $1" "Cc: Nobody, Nemo" "Subject: Figures" "Contents:" "" "Text item: Text_1" "" \
        "$2" "" >INPUT.DAT
}

# What an uninterrupted import names in CCMAIL.UND, from another post office.
input_dat "Jones, Ann" "The figures."
(cd "$WORK/ref" && cp "$WORK/PUBLIC/INPUT.DAT" . &&
    "$IMPORT" 'NAME/1 ACCOUNTING Secret L:\ @INPUT.DAT' >/dev/null) || zv_fail "reference import"
[ -s "$WORK/ref/CCMAIL.UND" ] || zv_fail "the reference import named nobody"

# Stopped after delivering, before CCMAIL.UND was in place: the import is
# repeated as the gateway does and names the unknown recipient as the first would.
ZV_STOP_AT=ccpo-import-delivered po_expect_code 137 "$IMPORT" "$TAIL"
[ ! -e CCMAIL.UND ] || zv_fail "CCMAIL.UND in place before the import was done"
[ "$(po_message_count "$PO" "Jones, Ann")" = 1 ] || zv_fail "the stopped import did not deliver"
po_expect_code 0 "$IMPORT" "$TAIL"
cmp -s CCMAIL.UND "$WORK/ref/CCMAIL.UND" || zv_fail "the repeat named: $(cat CCMAIL.UND)"
[ "$(po_message_count "$PO" "Jones, Ann")" = 1 ] || zv_fail "the repeat delivered again"
expect_no_work_files "after the repeated import"
rm CCMAIL.UND

# Stopped with the message file written aside: nothing delivered, and the
# next import delivers it once.
input_dat "Smith, Bob" "Other figures."
ZV_STOP_AT=ccpo-message-aside po_expect_code 137 "$IMPORT" "$TAIL"
[ -n "$(find "$PO/MSGS" -name '*.$$$')" ] || zv_fail "no work file: the stop point was not reached"
[ "$(po_message_count "$PO" "Smith, Bob")" = 0 ] || zv_fail "a message half-stored was delivered"
po_expect_code 0 "$IMPORT" "$TAIL"
[ "$(po_message_count "$PO" "Smith, Bob")" = 1 ] || zv_fail "not delivered after the stopped import"
po_expect_in CCMAIL.UND "Cc: Nobody, Nemo"
expect_no_work_files "after the import that followed a stop"
[ "$(find "$PO/MSGS" -type f | wc -l)" = 2 ] || zv_fail "message files: $(ls "$PO/MSGS")"
rm CCMAIL.UND

# A full disk (no file may grow beyond 64 KB): nothing delivered, no
# CCMAIL.UND, exit 7; the same import succeeds once there is room.
head -c 200000 /dev/urandom >BIG.BIN
input_dat "Jones, Ann" "Big figures."
printf '%s\r\n' "File item: BIG.BIN " "" >>INPUT.DAT
po_expect_code 7 bash -c 'trap "" XFSZ; ulimit -f 64; exec "$0" "$1"' "$IMPORT" "$TAIL"
[ ! -e CCMAIL.UND ] || zv_fail "CCMAIL.UND after an import that delivered nothing"
[ "$(po_message_count "$PO" "Jones, Ann")" = 1 ] || zv_fail "a full disk delivered a message"
expect_no_work_files "after the full disk"
po_expect_code 0 "$IMPORT" "$TAIL"
[ "$(po_message_count "$PO" "Jones, Ann")" = 2 ] || zv_fail "not delivered once there was room"
rm -f CCMAIL.UND BIG.BIN

# Export stopped with everything written aside: nothing handed over; the next
# export hands over the message under its files' own names, once.
head -c 3000 /dev/urandom >"$WORK/data.bin"
po_expect_code 0 "$CCPO" send "$PO" --from "Jones, Ann" --to "kim@SALES at MHSGATE" --subject "Data" \
    --attach "$WORK/data.bin"
ZV_STOP_AT=ccpo-export-aside po_expect_code 137 "$EXPORT" "$ETAIL"
[ ! -e EXPORT.DAT ] && [ ! -e data.bin ] || zv_fail "handed over before the export was whole: $(ls)"
[ -n "$(work_files)" ] || zv_fail "no work file: the stop point was not reached"
po_expect_code 0 "$EXPORT" "$ETAIL"
po_expect_in EXPORT.DAT "File item: data.bin "
cmp -s data.bin "$WORK/data.bin" || zv_fail "data.bin differs"
expect_no_work_files "after the export that followed a stop"
rm EXPORT.DAT data.bin
po_expect_code 0 "$EXPORT" "$ETAIL"
[ ! -s EXPORT.DAT ] || zv_fail "exported twice"

# Export stopped with its files detached but no EXPORT.DAT yet: the next
# export removes them and detaches them again under their own names.
po_expect_code 0 "$CCPO" send "$PO" --from "Jones, Ann" --to "kim@SALES at MHSGATE" --subject "Half" \
    --attach "$WORK/data.bin"
rm -f EXPORT.DAT
ZV_STOP_AT=ccpo-export-detached po_expect_code 137 "$EXPORT" "$ETAIL"
[ -e data.bin ] && [ ! -e EXPORT.DAT ] || zv_fail "not stopped between the files and EXPORT.DAT: $(ls)"
po_expect_code 0 "$EXPORT" "$ETAIL"
po_expect_in "$WORK/out" "1 file(s) detached by an export that was stopped removed"
po_expect_in EXPORT.DAT "Subject: Half"
po_expect_in EXPORT.DAT "File item: data.bin "
[ "$(LC_ALL=C ls | tr '\n' ' ')" = "EXPORT.DAT INPUT.DAT data.bin " ] ||
    zv_fail "files after the export that followed a stop: $(ls)"
rm EXPORT.DAT data.bin

# Export stopped after handing over, before the message left the queue: the
# message is still queued and is exported again, whole, then no more.
po_expect_code 0 "$CCPO" send "$PO" --from "Jones, Ann" --to "kim@SALES at MHSGATE" --subject "Again" \
    --attach "$WORK/data.bin"
ZV_STOP_AT=ccpo-export-handed po_expect_code 137 "$EXPORT" "$ETAIL"
po_expect_in EXPORT.DAT "Subject: Again"
cmp -s data.bin "$WORK/data.bin" || zv_fail "a handed-over file is not whole"
rm EXPORT.DAT data.bin
po_expect_code 0 "$EXPORT" "$ETAIL"
po_expect_in EXPORT.DAT "Subject: Again"
po_expect_in EXPORT.DAT "File item: data.bin "
rm EXPORT.DAT data.bin
po_expect_code 0 "$EXPORT" "$ETAIL"
[ ! -s EXPORT.DAT ] || zv_fail "still queued after a whole export"

# An administrator command stopped with the post office file written aside:
# the post office is unchanged and the next command works.
ZV_STOP_AT=ccpo-office-aside po_expect_code 137 "$CCPO" user add "$PO" "Lee, Kim"
[ -n "$(work_files)" ] || zv_fail "no work file: the stop point was not reached"
po_expect_code 0 "$CCPO" user list "$PO"
po_expect_not_in "$WORK/out" "Lee, Kim"
expect_no_work_files "after the command that followed a stop"
po_expect_code 0 "$CCPO" user add "$PO" "Lee, Kim"
zv_done
