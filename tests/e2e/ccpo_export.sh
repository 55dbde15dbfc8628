# EXPORT.EXE as the gateway and the configuration program run it: one
# waiting message per END/1 run with its files detached, the directory
# export, the account checks with @NUL, and what happens when a step fails.
source "$(dirname "$0")/ccpo_lib.sh"

PO="$WORK/po"
PUB="$WORK/PUBLIC"
po_new "$PO"
export ZV_DRIVES="C=/,K=$PO"
po_enter_dir "$PUB"

EXPORT="$ZV_BIN/EXPORT.EXE"
TAIL='NAME/1 MHSGATE GwPass K:\ @EXPORT.DAT FILES/DETACH END/1 FORMAT/FAN'

# A message to MHS users (To, Cc, Bcc) and a local user, with files whose
# names would replace files of the working directory or hold a space.
head -c 5000 /dev/urandom >"$WORK/data.bin"
echo "a report" >"$WORK/my report.doc"
echo "not the settings" >"$WORK/ZVCCMAIL.INI"
echo "not the export" >"$WORK/EXPORT.DAT"
echo "Gateway=settings" >ZVCCMAIL.INI
printf 'Hello,\n  indented line\nBye\n' >"$WORK/body.txt"
po_expect_code 0 "$CCPO" send "$PO" --from "Jones, Ann" --to "jsmith@SALES (John Smith) at MHSGATE" \
    --to "Smith, Bob" --cc "boss@HQ at mhsgate" --bcc "secret@X at MHSGATE" --subject "Figures" \
    --body-file "$WORK/body.txt" --attach "$WORK/data.bin" --attach "$WORK/my report.doc" \
    --attach "$WORK/ZVCCMAIL.INI" --attach "$WORK/EXPORT.DAT" --receipt
po_expect_code 0 "$CCPO" send "$PO" --from "Smith, Bob" --to "second@SALES at MHSGATE" --subject "Second"
po_expect_code 0 "$CCPO" send "$PO" --from "Smith, Bob" --to "Jones, Ann" --subject "Local only"

# A failing write (a full disk: no file may grow beyond 4 KB) leaves the
# message queued and nothing detached.
po_expect_code 7 bash -c 'trap "" XFSZ; ulimit -f 4; exec "$0" "$1"' "$EXPORT" "$TAIL"
po_expect_in "$WORK/err" "the message stays queued"
[ "$(ls | sort | tr '\n' ' ')" = "ZVCCMAIL.INI " ] || zv_fail "a failed export left files: $(ls)"

po_expect_code 0 "$EXPORT" "$TAIL"
tr -d '\r' <EXPORT.DAT >"$WORK/export.txt"
po_expect_in "$WORK/export.txt" "From: Jones, Ann"
po_expect_in "$WORK/export.txt" "To: jsmith@SALES (John Smith) at MHSGATE"
po_expect_in "$WORK/export.txt" "*To: Smith, Bob"
po_expect_in "$WORK/export.txt" "Cc: boss@HQ at MHSGATE"
po_expect_in "$WORK/export.txt" "Bcc: secret@X at MHSGATE"
po_expect_in "$WORK/export.txt" "Subject: Figures"
po_expect_in "$WORK/export.txt" "Receipt Requested"
po_expect_in "$WORK/export.txt" "  indented line"
grep -q $'^Date: [0-9]*/[0-9]*/[0-9][0-9] [0-9]*:[0-9][0-9][AP]M\r$' EXPORT.DAT || zv_fail "bad Date: line"
[ "$(grep -c $'\r$' EXPORT.DAT)" = "$(wc -l <EXPORT.DAT)" ] || zv_fail "a line of EXPORT.DAT without CR LF"
items=$(sed -n 's/^File item: \([^ ]*\) .*/\1/p' "$WORK/export.txt" | tr '\n' ' ')
[ "$items" = "data.bin my_report.doc ZVCCMAIL~1.INI EXPORT~1.DAT " ] || zv_fail "file items: $items"
cmp -s data.bin "$WORK/data.bin" || zv_fail "data.bin differs"
cmp -s my_report.doc "$WORK/my report.doc" || zv_fail "my_report.doc differs"
cmp -s ZVCCMAIL~1.INI "$WORK/ZVCCMAIL.INI" || zv_fail "ZVCCMAIL~1.INI differs"
cmp -s EXPORT~1.DAT "$WORK/EXPORT.DAT" || zv_fail "EXPORT~1.DAT differs"
[ "$(cat ZVCCMAIL.INI)" = "Gateway=settings" ] || zv_fail "a detached file replaced ZVCCMAIL.INI"
rm -f EXPORT.DAT data.bin my_report.doc ZVCCMAIL~1.INI EXPORT~1.DAT

# The local recipient keeps the message; the blind copy to MHS is not shown.
po_expect_code 0 "$CCPO" inbox "$PO" "Smith, Bob"
po_expect_in "$WORK/out" "Subject: Figures"
po_expect_in "$WORK/out" "File: my report.doc (9 bytes)"
po_expect_not_in "$WORK/out" "secret@X"

# The next run gives the next message, then nothing: an empty file.
po_expect_code 0 "$EXPORT" "$TAIL"
po_expect_in EXPORT.DAT "Subject: Second"
echo "left over" >EXPORT.DAT
po_expect_code 0 "$EXPORT" "$TAIL"
[ -f EXPORT.DAT ] && [ ! -s EXPORT.DAT ] || zv_fail "nothing waiting: EXPORT.DAT not empty"
[ "$(po_message_count "$PO" "Jones, Ann")" = 1 ] || zv_fail "the local message was touched"

# A message for two gateways leaves each queue once.
po_expect_code 0 "$CCPO" gateway add "$PO" GATE2 --password Two
po_expect_code 0 "$CCPO" send "$PO" --from "Jones, Ann" --to "a@X at MHSGATE" --to "b@Y at GATE2" --subject "Both"
po_expect_code 0 "$EXPORT" 'NAME/1 gate2 two K:\ @EXPORT.DAT FILES/DETACH END/1 FORMAT/FAN'
po_expect_in EXPORT.DAT "To: b@Y at GATE2"
po_expect_in EXPORT.DAT "*To: a@X at MHSGATE"
po_expect_code 0 "$EXPORT" "$TAIL"
po_expect_in EXPORT.DAT "To: a@X at MHSGATE"
po_expect_in EXPORT.DAT "*To: b@Y at GATE2"
po_expect_code 0 "$EXPORT" 'NAME/1 GATE2 Two K:\ @EXPORT.DAT FILES/DETACH END/1 FORMAT/FAN'
[ ! -s EXPORT.DAT ] || zv_fail "a message left a queue twice"
[ "$(ls "$PO/MSGS" | wc -l)" = 2 ] || zv_fail "store: $(ls "$PO/MSGS")"

# An address named twice is delivered once.
po_expect_code 0 "$CCPO" send "$PO" --from "Jones, Ann" --to "twice@X at MHSGATE" --cc "TWICE@x at mhsgate" \
    --bcc "twice@X at MHSGATE" --subject "Twice"
po_expect_code 0 "$EXPORT" "$TAIL"
[ "$(grep -ci '^to: twice@x at mhsgate' EXPORT.DAT)" = 1 ] || zv_fail "twice: $(cat EXPORT.DAT)"
po_expect_in EXPORT.DAT "*Cc: TWICE@x at MHSGATE"
po_expect_not_in EXPORT.DAT "Bcc:"

# Refused command lines change nothing.
po_expect_code 0 "$CCPO" send "$PO" --from "Jones, Ann" --to "c@Z at MHSGATE" --subject "Filed" \
    --attach "$WORK/data.bin"
po_expect_code 1 "$EXPORT" 'NAME/1 MHSGATE GwPass K:\ @EXPORT.DAT END/1'
po_expect_in "$WORK/err" "FILES/DETACH"
po_expect_code 1 "$EXPORT" 'NAME/1 ACCOUNTING Secret K:\ @EXPORT.DAT FILES/DETACH END/1'
po_expect_code 1 "$EXPORT" 'NAME/1 MHSGATE GwPass K:\ @EXPORT.DAT FILES/DETACH END/2'
po_expect_code 1 "$EXPORT" 'NAME/1 MHSGATE GwPass K:\ @EXPORT.DAT END/1 HEADINGS'
po_expect_code 1 "$EXPORT" 'NAME/1 MHSGATE GwPass K:\ @EXPORT.DAT FILES/DETACH'
po_expect_code 1 "$EXPORT" 'NAME/1 MHSGATE GwPass K:\ @EXPORT.DAT FILES/DETACH END/1 FORMAT/XYZ'
po_expect_code 0 "$EXPORT" 'NAME/1 MHSGATE GwPass K:\ @NUL FILES/DETACH END/1 FORMAT/FAN'
po_expect_code 0 "$EXPORT" 'NAME/1 MHSGATE GwPass K:\ @HEADS.TXT HEADINGS'
po_expect_in HEADS.TXT "Subject: Filed"
po_expect_code 0 "$EXPORT" "$TAIL"
po_expect_in EXPORT.DAT "Subject: Filed"

# Directory export in the grammar the user scan reads.
po_expect_code 0 "$ZV_BIN/IMPORT.EXE" 'NAME/1 ACCOUNTING Secret K:\ @NUL DIRECTORY/PROP'
printf '%s\r\n' "Name: John Smith" "Locn: L" "Addr: MHSGATE JSMITH@SALES" >ZVCCMAIL.IMP
po_expect_code 0 "$ZV_BIN/IMPORT.EXE" 'NAME/1 ACCOUNTING Secret K:\ @ZVCCMAIL.IMP DIRECTORY/PROP'
po_expect_code 0 "$EXPORT" 'NAME/1 ACCOUNTING Secret K:\ @ZVCCMAIL.EXP DIRECTORY/PROP'
printf '%s\r\n' "Name: Jones, Ann" "Locn: L" "Addr: ACCOUNTING" "Cmts:" "" \
    "Name: Smith, Bob" "Locn: L" "Addr: ACCOUNTING" "Cmts:" "" \
    "Name: John Smith" "Locn: R" "Addr: MHSGATE JSMITH@SALES" "Cmts:" "" |
    cmp -s - ZVCCMAIL.EXP || zv_fail "directory export: $(cat -A ZVCCMAIL.EXP)"

# Account checks: only the exit code counts, nothing is written.
check() {
    po_expect_code "$1" "$EXPORT" "$2"
    [ ! -e NUL ] || zv_fail "a file named NUL was written"
}
for function in "DIRECTORY/LL" "DIRECTORY/PROP" "HEADINGS"; do
    check 0 "NAME/1 ACCOUNTING Secret K:\\ @NUL $function"
    check 0 "NAME/1 MHSGATE GwPass K:\\ @NUL $function"
    check 3 "NAME/1 ACCOUNTING wrong K:\\ @NUL $function"
    check 3 "NAME/1 MHSGATE Secret K:\\ @NUL $function"
done
check 3 'NAME/1 MHSGATE  K:\ @NUL HEADINGS'
po_expect_code 0 "$CCPO" down "$PO"
check 4 'NAME/1 ACCOUNTING Secret K:\ @NUL DIRECTORY/LL'
check 4 'NAME/1 ACCOUNTING wrong K:\ @NUL DIRECTORY/LL'
po_expect_code 0 "$CCPO" up "$PO"
check 6 "NAME/1 ACCOUNTING Secret C:${WORK//\//\\}\\ @NUL DIRECTORY/LL"
zv_done
