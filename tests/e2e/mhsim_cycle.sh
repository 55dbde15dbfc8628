# A whole delivery cycle on a site made with mhsim and ccpo and the built
# gateway: mail from MHS to post office users (attachment, receipt request,
# large body, delivery confirmation, an unknown recipient) and from a post
# office user to MHS (attachment, a local copy, a blind copy), each arriving
# whole and once.
source "$(dirname "$0")/mhsim_lib.sh"
CCPO="$ZV_BIN/ccpo"
MHS="$SITE/mhs"
PO="$SITE/po"
GW="$MHS/GATES/CCMAIL"
[ -x "$ZV_BIN/zvccin" ] && [ -x "$CCPO" ] || zv_fail "this test needs the built zvccin and ccpo in $ZV_BIN"

"$MHSIM" init "$MHS" >/dev/null
"$CCPO" init "$PO" --name ACCOUNTING --password popw >/dev/null
"$CCPO" gateway add "$PO" MHS --password gwpw >/dev/null
"$CCPO" user add "$PO" "Jones, Ann" >/dev/null
"$CCPO" user add "$PO" "Brown, Bob" >/dev/null
"$MHSIM" gateway "$MHS" CCMAIL --po-path "$PO" --po-name ACCOUNTING --po-password popw \
    --gw-name MHS --gw-password gwpw >/dev/null

printf 'q1,q2\n1,2\n' >"$SITE/figures.csv"
printf 'Hello Ann,\nthe figures.\n' >"$SITE/body.txt"
"$MHSIM" send "$MHS" CCMAIL --from 'jsmith@SALES (John Smith)' --to 'MAIL@CCMAIL {Jones, Ann}' \
    --subject 'Q4 figures' --body-file "$SITE/body.txt" --attach "$SITE/figures.csv" \
    --mcb-options NYYNDDD --message-id Q4-1 >/dev/null
# known and unknown recipients: the import runs again for the known ones
"$MHSIM" send "$MHS" CCMAIL --from 'jsmith@SALES (John Smith)' --to 'MAIL@CCMAIL {Brown, Bob}' \
    --cc 'MAIL@CCMAIL {Nobody, Nemo}' --subject 'For Bob and Nemo' --body-file "$SITE/body.txt" \
    >/dev/null
awk 'BEGIN { for (i = 0; i < 2000; i++) printf "line %04d of a long report.................\n", i }' \
    >"$SITE/long.txt"
"$MHSIM" send "$MHS" CCMAIL --from kim@SALES --to 'MAIL@CCMAIL {Brown, Bob}' --subject 'Long' \
    --body-file "$SITE/long.txt" --mcb-options NNYNNY >/dev/null
printf 'John,\nmy notes.\n' >"$SITE/reply.txt"
printf 'notes\n' >"$SITE/notes.txt"
"$CCPO" send "$PO" --from 'Jones, Ann' --to 'jsmith@SALES at MHS' --cc 'Brown, Bob' \
    --bcc 'kim@SALES at MHS' \
    --subject 'Re: Q4 figures' --body-file "$SITE/reply.txt" --attach "$SITE/notes.txt" >/dev/null

"$MHSIM" run "$MHS" CCMAIL >"$SITE/run.txt" 2>&1 || zv_fail "gateway exit $?: $(cat "$SITE/run.txt")"
for queue in OUT OPARCEL; do
    left="$(find "$GW/$queue" -type f ! -name MAIL.FLG | wc -l)"
    zv_expect_eq "$left" 0 "files left in $queue/"
done

"$CCPO" inbox "$PO" "Jones, Ann" >"$SITE/ann.txt"
zv_expect_eq "$(grep -c '^Subject: Q4 figures' "$SITE/ann.txt")" 1 "copies of Q4 figures in Ann's mailbox"
grep -q 'the figures.' "$SITE/ann.txt" || zv_fail "Ann's text"
grep -q 'figures.csv (10 bytes)' "$SITE/ann.txt" || zv_fail "Ann's attachment: $(cat "$SITE/ann.txt")"
grep -q '^Receipt requested: Q4-1' "$SITE/ann.txt" || zv_fail "receipt request: $(cat "$SITE/ann.txt")"
"$CCPO" inbox "$PO" "Brown, Bob" >"$SITE/bob.txt"
zv_expect_eq "$(grep -c '^Subject: Long' "$SITE/bob.txt")" 1 "copies of Long in Bob's mailbox"
crlf_size=$(($(stat -c %s "$SITE/long.txt") + $(wc -l <"$SITE/long.txt")))  # text lines end in CR LF
grep -q "MESSAGE.TXT ($crlf_size bytes)" "$SITE/bob.txt" ||
    zv_fail "the long body did not arrive whole: $(grep -i -E 'file|message.txt' "$SITE/bob.txt")"
zv_expect_eq "$(grep -c '^Subject: Re: Q4 figures' "$SITE/bob.txt")" 1 "Bob's local copy"
zv_expect_eq "$(grep -c '^Subject: For Bob and Nemo' "$SITE/bob.txt")" 1 "Bob's copy of the mixed message"

"$MHSIM" pickup "$MHS" CCMAIL >"$SITE/pickup.txt"
zv_expect_eq "$(grep -c '^=== Message' "$SITE/pickup.txt")" 3 "messages queued for MHS"
zv_expect_eq "$(grep -c '^From: -MaiSer-@CCMAIL' "$SITE/pickup.txt")" 2 "reports"
grep -q '^Subject: Message not delivered' "$SITE/pickup.txt" || zv_fail "no non-delivery report"
grep -q '^MAIL@CCMAIL {Nobody, Nemo}' "$SITE/pickup.txt" || zv_fail "report does not name Nemo"
grep -q '^Subject: Delivered: Long' "$SITE/pickup.txt" || zv_fail "no delivery confirmation"
grep -q '^Subject: Re: Q4 figures' "$SITE/pickup.txt" || zv_fail "no message for MHS"
sed -n '/^Subject: Re: Q4 figures/,/^$/p' "$SITE/pickup.txt" >"$SITE/reply-header.txt"
grep -q '^To: jsmith@SALES$' "$SITE/reply-header.txt" || zv_fail "To: of the message for MHS"
grep -q '^Send-to: jsmith@SALES,$' "$SITE/reply-header.txt" || zv_fail "first MHS recipient"
grep -q '^ kim@SALES$' "$SITE/reply-header.txt" || zv_fail "blind copy recipient"
zv_expect_eq "$(grep -c 'kim@SALES' "$SITE/reply-header.txt")" 1 "blind copy shown only in Send-to:"
grep -q '"notes.txt": 6 bytes' "$SITE/pickup.txt" || zv_fail "parcel of the message for MHS"

# a second cycle finds nothing more to do
"$MHSIM" run "$MHS" CCMAIL >/dev/null 2>&1
zv_expect_eq "$("$MHSIM" pickup "$MHS" CCMAIL)" "No messages queued for MHS by gateway CCMAIL." \
    "second cycle"
zv_expect_eq "$("$CCPO" inbox "$PO" "Jones, Ann" | grep -c '^Subject:')" 1 "Ann's mailbox after two cycles"
zv_done
