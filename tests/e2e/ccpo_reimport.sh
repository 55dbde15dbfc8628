# The gateway imports a message again for its remaining recipients after an
# import that named unknown ones, and again whole after a run that stopped
# before it took the message off its queue. The second import of the same
# message reaches nobody twice; a recipient still unknown is named again,
# exactly as the first time, unless the gateway shows it only; a message
# that differs is delivered as a new one.
source "$(dirname "$0")/ccpo_lib.sh"

PO="$WORK/po"
po_new "$PO"
export ZV_DRIVES="C=/,K=$PO"
po_enter_dir "$WORK/PUBLIC"
TAIL='NAME/1 ACCOUNTING Secret K:\ @INPUT.DAT'

# input_dat CC-PREFIX TEXT: a message to Ann, with a copy to an unknown user
# and a blind copy through the gateway.
input_dat() {
    printf '%s\r\n' "Message:" "From: jsmith@SALES at MHSGATE" "Date: 12/22/26 9:15AM" \
        "To: Jones, Ann" "$1 Nobody, Nemo" "Bcc: audit@HQ at MHSGATE" "Subject: Figures" \
        "Contents:" "" "Text item: Text_1" "" "$2" "" >INPUT.DAT
}

input_dat "Cc:" "The figures."
po_expect_code 0 "$ZV_BIN/IMPORT.EXE" "$TAIL"
po_expect_in CCMAIL.UND "Cc: Nobody, Nemo"
mv CCMAIL.UND "$WORK/first.und"

# Again with the unknown recipient shown only, as the gateway writes it after
# the report: nothing new. Again with it still a recipient, as after a stopped
# run: nothing delivered, the recipient named as the first time.
input_dat "*Cc:" "The figures."
po_expect_code 0 "$ZV_BIN/IMPORT.EXE" "$TAIL"
[ ! -e CCMAIL.UND ] || zv_fail "a recipient shown only was named unknown"
[ "$(po_message_count "$PO" "Jones, Ann")" = 1 ] || zv_fail "delivered twice (*Cc:)"
input_dat "Cc:" "The figures."
po_expect_code 0 "$ZV_BIN/IMPORT.EXE" "$TAIL"
cmp -s CCMAIL.UND "$WORK/first.und" || zv_fail "the repeat named other recipients: $(cat CCMAIL.UND)"
rm CCMAIL.UND
[ "$(po_message_count "$PO" "Jones, Ann")" = 1 ] || zv_fail "delivered twice (Cc:)"
po_expect_code 0 "$ZV_BIN/EXPORT.EXE" 'NAME/1 MHSGATE GwPass K:\ @EXPORT.DAT FILES/DETACH END/1'
po_expect_in EXPORT.DAT "Bcc: audit@HQ at MHSGATE"
po_expect_code 0 "$ZV_BIN/EXPORT.EXE" 'NAME/1 MHSGATE GwPass K:\ @EXPORT.DAT FILES/DETACH END/1'
[ ! -s EXPORT.DAT ] || zv_fail "queued twice"

# The same message with one more recipient reaches only that one.
printf '%s\r\n' "Message:" "From: jsmith@SALES at MHSGATE" "Date: 12/22/26 9:15AM" \
    "To: Jones, Ann" "To: late@SALES at MHSGATE" "*Cc: Nobody, Nemo" "Bcc: audit@HQ at MHSGATE" \
    "Subject: Figures" "Contents:" "" "Text item: Text_1" "" "The figures." "" >INPUT.DAT
po_expect_code 0 "$ZV_BIN/IMPORT.EXE" "$TAIL"
[ "$(po_message_count "$PO" "Jones, Ann")" = 1 ] || zv_fail "delivered twice with a new recipient"
po_expect_code 0 "$ZV_BIN/EXPORT.EXE" 'NAME/1 MHSGATE GwPass K:\ @EXPORT.DAT FILES/DETACH END/1'
po_expect_in EXPORT.DAT "To: late@SALES at MHSGATE"
po_expect_in EXPORT.DAT "*To: Jones, Ann"
po_expect_not_in EXPORT.DAT "audit@HQ"

# A message that only a gateway queue took is not queued again by a repeat
# once it has been exported.
only_gateway() {
    printf '%s\r\n' "Message:" "From: jsmith@SALES at MHSGATE" "Date: 12/22/26 9:20AM" \
        "To: relay@HQ at MHSGATE" "Subject: Relayed" "Contents:" "" "Text item: Text_1" "" \
        "Relayed once." "" >INPUT.DAT
    po_expect_code 0 "$ZV_BIN/IMPORT.EXE" "$TAIL"
}
only_gateway
po_expect_code 0 "$ZV_BIN/EXPORT.EXE" 'NAME/1 MHSGATE GwPass K:\ @EXPORT.DAT FILES/DETACH END/1'
po_expect_in EXPORT.DAT "To: relay@HQ at MHSGATE"
only_gateway
po_expect_code 0 "$ZV_BIN/EXPORT.EXE" 'NAME/1 MHSGATE GwPass K:\ @EXPORT.DAT FILES/DETACH END/1'
[ ! -s EXPORT.DAT ] || zv_fail "an exported message was queued again by a repeat"

# Another text is another message.
input_dat "*Cc:" "Corrected figures."
po_expect_code 0 "$ZV_BIN/IMPORT.EXE" "$TAIL"
[ "$(po_message_count "$PO" "Jones, Ann")" = 2 ] || zv_fail "a different message was not delivered"
zv_done
