# IMPORT.EXE as the gateway runs it: from its PUBLIC directory, with the
# post office on a mapped drive, one argument holding the whole tail.
# Message import with file items and a large body, CCMAIL.UND for unknown
# recipients, the exit codes of the contract, and directory import.
source "$(dirname "$0")/ccpo_lib.sh"

PO="$WORK/po"
ROOT="$WORK/mhs"
PUB="$ROOT/GATES/MHSGATE/PUBLIC"
mkdir -p "$ROOT/GATES/MHSGATE/OPARCEL"
po_new "$PO"
export ZV_DRIVES="C=/,F=$ROOT,K=$PO"
po_enter_dir "$PUB"

IMPORT="$ZV_BIN/IMPORT.EXE"
TAIL='NAME/1 ACCOUNTING SECRET K:\ @INPUT.DAT'

# The gateway's INPUT.DAT: a known To:, a shown-only *Cc:, a Cc: through the
# gateway, an unknown Bcc:, a receipt request, the large body moved to
# MESSAGE.TXT and one parcel.
head -c 70000 /dev/urandom >MESSAGE.TXT
printf 'parcel bytes\r\n' >"$ROOT/GATES/MHSGATE/OPARCEL/0000A1B2"
printf '%s\r\n' "Message:" "From: jsmith@SALES (John Smith) at MHSGATE" "Date: 1/12/96 1:30PM" \
    "To: Jones, Ann at ACCOUNTING" "*Cc: boss@SALES (The Boss) at MHSGATE" \
    "Cc: audit@HQ at MHSGATE" "Bcc: Nobody, Zed" "Subject: Quarterly figures" "RRQ: MSG-0042" \
    "Contents:" "" "Text item: Text_1" "" \
    "Message larger than 64KB converted to file attachment:  MESSAGE.TXT" "" \
    "File item: MESSAGE.TXT " "" 'File item: F:\GATES\MHSGATE\OPARCEL\0000A1B2 ' "" >INPUT.DAT
po_expect_code 0 "$IMPORT" "$TAIL"
[ -f CCMAIL.UND ] || zv_fail "no CCMAIL.UND for the unknown recipient"
# The line before the report line names the recipient behind its first word.
name=$(grep -B1 "Unknown message recipient" CCMAIL.UND | head -1 | tr -d '\r' | sed 's/^[^ ]* *//')
[ "$name" = "Nobody, Zed" ] || zv_fail "CCMAIL.UND names \"$name\""
[ "$(grep -c "Unknown message recipient" CCMAIL.UND)" = 1 ] || zv_fail "CCMAIL.UND: $(cat CCMAIL.UND)"
po_expect_code 0 "$CCPO" inbox "$PO" "Jones, Ann"
po_expect_in "$WORK/out" "Mailbox of Jones, Ann: 1 message(s)"
po_expect_in "$WORK/out" "From: jsmith@SALES (John Smith) at MHSGATE"
po_expect_in "$WORK/out" "Date: 1996-01-12 13:30"
po_expect_in "$WORK/out" "Cc: boss@SALES (The Boss) at MHSGATE"
po_expect_in "$WORK/out" "Subject: Quarterly figures"
po_expect_in "$WORK/out" "Receipt requested: MSG-0042"
po_expect_in "$WORK/out" "  Message larger than 64KB converted to file attachment:  MESSAGE.TXT"
po_expect_in "$WORK/out" "File: MESSAGE.TXT (70000 bytes)"
po_expect_in "$WORK/out" "File: 0000A1B2 (14 bytes)"
po_expect_not_in "$WORK/out" "Nobody, Zed"
# The Cc: through the gateway waits in its queue, with the large body whole.
rm -f CCMAIL.UND
po_expect_code 0 "$ZV_BIN/EXPORT.EXE" 'NAME/1 MHSGATE GWPASS K:\ @EXPORT.DAT FILES/DETACH END/1 FORMAT/FAN'
po_expect_in EXPORT.DAT "Cc: audit@HQ at MHSGATE"
# MESSAGE.TXT is still in the working directory, so the detached copy gets another name.
po_expect_in EXPORT.DAT "File item: MESSAGE~1.TXT "
cmp -s MESSAGE.TXT MESSAGE~1.TXT || zv_fail "detached large body differs from MESSAGE.TXT"
rm -f EXPORT.DAT MESSAGE~1.TXT 0000A1B2

# All recipients known: a CCMAIL.UND left from before does not survive.
echo "stale" >CCMAIL.UND
printf '%s\r\n' "Message:" "From: a@B at MHSGATE" "To: Smith, Bob" "Subject: short" "Contents:" "" \
    "Text item: Text_1" "" "Hello Bob" "" >INPUT.DAT
po_expect_code 0 "$IMPORT" "$TAIL"
[ ! -e CCMAIL.UND ] || zv_fail "stale CCMAIL.UND kept"
po_expect_code 0 "$CCPO" inbox "$PO" "Smith, Bob"
po_expect_in "$WORK/out" "  Hello Bob"

# Bad import files deliver nothing and leave no CCMAIL.UND behind.
messages_before=$(ls "$PO/MSGS" | wc -l)
bad_input() {
    po_expect_code 5 "$IMPORT" "$TAIL"
    po_expect_in "$WORK/err" "$1"
    [ "$(ls "$PO/MSGS" | wc -l)" = "$messages_before" ] || zv_fail "a bad import file delivered"
    [ ! -e CCMAIL.UND ] || zv_fail "a bad import file left CCMAIL.UND"
}
printf '%s\r\n' "Message:" "From: a" "To: Smith, Bob" "Bcc: Nobody, Zed" "Subject: s" "Contents:" "" \
    "Text item: Text_1" "" "text" "" 'File item: F:\GATES\MHSGATE\OPARCEL\MISSING ' "" >INPUT.DAT
bad_input 'the file item F:\GATES\MHSGATE\OPARCEL\MISSING cannot be read'
printf '%s\r\n' "Message:" "From: a" "To: Smith, Bob" "Priority: high" "Subject: s" >INPUT.DAT
bad_input 'INPUT.DAT line 4: unknown header line "Priority: high"'
printf '%s\r\n' "Message:" "To: Smith, Bob" "Subject: s" >INPUT.DAT
bad_input "has no From: line"
rm INPUT.DAT
bad_input "cannot read the import file INPUT.DAT"

# Every recipient unknown: nothing stored, all of them in CCMAIL.UND.
printf '%s\r\n' "Message:" "From: a" "To: Ghost, One" "Cc: Ghost, Two at ACCOUNTING" "Subject: s" >INPUT.DAT
po_expect_code 0 "$IMPORT" "$TAIL"
[ "$(ls "$PO/MSGS" | wc -l)" = "$messages_before" ] || zv_fail "a message without known recipients was kept"
po_expect_in CCMAIL.UND "To: Ghost, One"
po_expect_in CCMAIL.UND "Cc: Ghost, Two at ACCOUNTING"
rm CCMAIL.UND

# The exit codes of the contract, before anything is read.
printf '%s\r\n' "Message:" "From: a" "To: Smith, Bob" "Subject: s" >INPUT.DAT
echo "stale" >CCMAIL.UND
po_expect_code 3 "$IMPORT" 'NAME/1 ACCOUNTING WRONG K:\ @INPUT.DAT'
po_expect_not_in "$WORK/err" "WRONG"
[ ! -e CCMAIL.UND ] || zv_fail "a CCMAIL.UND of an earlier run outlived a rejected import"
po_expect_code 3 "$IMPORT" 'NAME/1 NOSUCHPO SECRET K:\ @INPUT.DAT'
po_expect_code 0 "$CCPO" down "$PO"
po_expect_code 4 "$IMPORT" "$TAIL"
po_expect_in "$WORK/err" "shut down"
po_expect_code 0 "$CCPO" up "$PO"
po_expect_code 6 "$IMPORT" 'NAME/1 ACCOUNTING SECRET F:\GATES\ @INPUT.DAT'
po_expect_in "$WORK/err" 'F:\GATES\ is not a post office'
po_expect_code 1 "$IMPORT" 'NAME/1 ACCOUNTING SECRET K:\ @INPUT.DAT /VERBOSE'
po_expect_in "$WORK/err" 'unknown keyword "/VERBOSE"'
po_expect_code 1 "$IMPORT" 'NAME/1 ACCOUNTING SECRET @INPUT.DAT'
po_expect_code 1 "$IMPORT"
po_expect_code 0 "$IMPORT" 'NAME/1 ACCOUNTING SECRET K:\ @NUL'
[ "$(ls "$PO/MSGS" | wc -l)" = "$messages_before" ] || zv_fail "a refused import delivered"

# The tail split over several arguments, and a copy of the program under a
# lower-case name in the working directory, as an installation makes it.
cp "$ZV_BIN/ccpo" ./import.exe
po_expect_code 0 ./import.exe NAME/1 ACCOUNTING SECRET 'K:\' @INPUT.DAT
[ "$(po_message_count "$PO" "Smith, Bob")" = 2 ] || zv_fail "split tail: not delivered"
rm import.exe

# Directory import: additions (L), a removal (DL), refused entries (exit 2),
# and mail to a remote entry's name waits in the gateway's queue.
printf '%s\r\n' "Name: John Smith" "Locn: L" "Addr: MHSGATE JSMITH@SALES" \
    "Name: Mary Major" "Locn: L" "Addr: MHSGATE MMAJOR@SALES" \
    "Name: Jones, Ann" "Locn: L" "Addr: MHSGATE ANN@ELSEWHERE" \
    "Name: Lost Soul" "Locn: L" "Addr: NOGATE LOST@X" >ZVCCMAIL.IMP
po_expect_code 2 "$IMPORT" 'NAME/1 ACCOUNTING SECRET K:\ @ZVCCMAIL.IMP DIRECTORY/PROP'
po_expect_in "$WORK/err" '"Jones, Ann" is a user of this post office'
po_expect_in "$WORK/err" '"NOGATE" is not a gateway of this post office'
po_expect_code 0 "$CCPO" gateway add "$PO" GATE2 --password Two
printf '%s\r\n' "Name: Mary Major" "Locn: DL" "Addr: MHSGATE MMAJOR@SALES" \
    "Name: John Smith" "Locn: DL" "Addr: GATE2 JSMITH@SALES" >ZVCCMAIL.IMP
po_expect_code 0 "$IMPORT" 'NAME/1 ACCOUNTING SECRET K:\ @ZVCCMAIL.IMP DIRECTORY/PROP'
po_expect_in "$WORK/err" '"John Smith" is reached through MHSGATE, not GATE2; not removed'
po_expect_code 0 "$CCPO" directory "$PO"
po_expect_in "$WORK/out" "R  John Smith"
po_expect_in "$WORK/out" "MHSGATE JSMITH@SALES"
po_expect_not_in "$WORK/out" "Mary Major"
po_expect_not_in "$WORK/out" "Lost Soul"
po_expect_code 0 "$CCPO" send "$PO" --from "Smith, Bob" --to "John Smith" --subject "Via directory"
po_expect_in "$WORK/out" "0 mailbox(es), 1 gateway queue(s)"
po_expect_code 0 "$ZV_BIN/EXPORT.EXE" 'NAME/1 MHSGATE GWPASS K:\ @EXPORT.DAT FILES/DETACH END/1 FORMAT/FAN'
po_expect_in EXPORT.DAT "To: JSMITH@SALES at MHSGATE"
zv_done
