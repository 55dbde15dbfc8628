# Stray files in the post office's message directory: a message number is
# never taken from a file that is no message, never collides with a name
# taken in another letter case, and the stray files are left alone, as is a
# damaged message file.
source "$(dirname "$0")/ccpo_lib.sh"

PO="$WORK/po"
po_new "$PO"
MSGS="$PO/MSGS"
echo "not a message" >"$MSGS/FFFFFFF0"
echo "not a message" >"$MSGS/00000002"
echo "not a message" >"$MSGS/0000000a"
echo "notes" >"$MSGS/README.TXT"
echo "notes" >"$PO/JUNK"

sent_id() {
    po_expect_code 0 "$CCPO" send "$PO" --from "Jones, Ann" --to "Smith, Bob" --subject "$1"
    sed -n 's/^Message \([0-9A-F]*\) sent.*/\1/p' "$WORK/out"
}
# The numbers as they come: the names 00000002 and 0000000a are passed over.
ids=""
for n in 1 2 3 4 5 6 7 8 9 10; do
    ids="$ids $(sent_id "Note $n")"
done
[ "$ids" = " 00000001 00000003 00000004 00000005 00000006 00000007 00000008 00000009 0000000B 0000000C" ] ||
    zv_fail "message numbers:$ids"
po_expect_code 0 "$CCPO" inbox "$PO" "Smith, Bob"
po_expect_in "$WORK/out" "Mailbox of Smith, Bob: 10 message(s)"
po_expect_in "$WORK/out" "Subject: Note 10"
for junk in FFFFFFF0 00000002 0000000a; do
    [ "$(cat "$MSGS/$junk")" = "not a message" ] || zv_fail "the stray file $junk was changed"
done
[ -e "$MSGS/README.TXT" ] || zv_fail "the stray file README.TXT was removed"
[ -e "$PO/JUNK" ] || zv_fail "a stray file of the post office was removed"
# A message file cut short behind a whole head is left alone and named; the
# export takes the next waiting message.
printf 'ccpo message 1\nFrom: x\nDate: 2026-12-22 10:00\nSubject: Cut\nQueue: MHSGATE\nText: 100\nshort' \
    >"$MSGS/00000000"
po_expect_code 0 "$CCPO" send "$PO" --from "Jones, Ann" --to "kim@SALES at MHSGATE" --subject Whole
po_enter_dir "$WORK/PUBLIC"
export ZV_DRIVES="C=/,K=$PO"
po_expect_code 0 "$ZV_BIN/EXPORT.EXE" 'NAME/1 MHSGATE GwPass K:\ @EXPORT.DAT FILES/DETACH END/1'
po_expect_in EXPORT.DAT "Subject: Whole"
po_expect_in "$WORK/err" "00000000 is damaged"
zv_done
