#!/bin/bash
# One delivery cycle with both stand-ins, as an administrator would run it:
# mhsim queues SMF messages with attachments, the MHS host runs the gateway,
# ccpo's IMPORT.EXE delivers into the mailbox, and the report for an unknown
# recipient comes back through mhsim pickup.
source "$(dirname "$0")/lib.sh"
set -euo pipefail
export ZV_TICK_MS=0 NONETWARE=1
unset MAIL MV ZV_NETWORK ZV_DRIVES
for program in zvccin ccpo mhsim; do
    [ -x "$ZV_BIN/$program" ] || { zv_fail "$program not built"; exit 1; }
done
zv_scratch_dir
SITE=$ZV_SCRATCH_LAST

"$ZV_BIN/mhsim" init "$SITE/mhs" >/dev/null
"$ZV_BIN/ccpo" init "$SITE/po" --name HQ --password popw >/dev/null
"$ZV_BIN/ccpo" gateway add "$SITE/po" MHS --password gwpw >/dev/null
"$ZV_BIN/ccpo" user add "$SITE/po" "Jones, Ann" >/dev/null
"$ZV_BIN/mhsim" gateway "$SITE/mhs" ZVGATE --po-path "$SITE/po" --po-name HQ --po-password popw \
    --gw-name MHS --gw-password gwpw --kit "$ZV_BIN" >/dev/null
GW=$SITE/mhs/GATES/ZVGATE

printf 'Quarterly figures attached.\r\n' >"$SITE/body.txt"
printf 'q1,q2\r\n1,2\r\n' >"$SITE/figures.csv"
"$ZV_BIN/mhsim" send "$SITE/mhs" ZVGATE --from "jsmith@SALES (Smith, John)" \
    --to "MAIL@ZVGATE {Jones, Ann}" --to "MAIL@ZVGATE {Nobody, Known}" --subject "Figures" \
    --body-file "$SITE/body.txt" --attach "$SITE/figures.csv" --message-id ID-77 >/dev/null
"$ZV_BIN/mhsim" run "$SITE/mhs" ZVGATE >"$SITE/run.txt" 2>&1 || zv_fail "cycle failed: $(cat "$SITE/run.txt")"

inbox=$("$ZV_BIN/ccpo" inbox "$SITE/po" "Jones, Ann")
echo "$inbox" | grep -q 'Subject: Figures' || zv_fail "not delivered: $inbox"
echo "$inbox" | grep -q 'From: jsmith@SALES (John Smith) at MHS' || zv_fail "sender: $inbox"
echo "$inbox" | grep -q 'Quarterly figures attached.' || zv_fail "text: $inbox"
echo "$inbox" | grep -q 'figures.csv (12 bytes)' || zv_fail "attachment: $inbox"
pickup=$("$ZV_BIN/mhsim" pickup "$SITE/mhs" ZVGATE)
echo "$pickup" | grep -q 'Subject: Message not delivered' || zv_fail "no report: $pickup"
echo "$pickup" | grep -q 'MAIL@ZVGATE {Nobody, Known}' || zv_fail "report lacks the recipient: $pickup"
[ "$(ls "$GW/OUT" "$GW/OPARCEL" | grep -cv -e '^MAIL.FLG$' -e '^$' -e ':$')" -eq 0 ] ||
    zv_fail "queues not emptied: $(ls "$GW/OUT" "$GW/OPARCEL")"
zv_done
