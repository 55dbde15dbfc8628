#!/bin/bash
# Big headers into the post office stand-in: a message to 2000 recipients
# (two of them known) is delivered to the two and reports the other 1998 in
# one non-delivery report; a 64 KB header (its Send-to: line behind 63 KB
# of other lines) is delivered; a header of more than 256 KB goes back
# to its sender with a report that says why. No recipient vanishes.
source "$(dirname "$0")/inbound_lib.sh"
ib_site_new
ib_use_ccpo "Jones, Ann" "Brown, Bob"

# 2000 recipients, one a line; the known two are the 1st and the 2000th.
{
    printf '\x03\nFrom: jsmith@SALES\nSubject: Many\nSend-to: MAIL@GATE1 {Jones, Ann}'
    for i in $(seq 2 1999); do printf ',\n MAIL@GATE1 {User %04d}' "$i"; done
    printf ',\n MAIL@GATE1 {Brown, Bob}\n\nTo all\r\n'
} >"$GW/OUT/AAAA0001"
ib_run
zv_expect_rc 0 "2000 recipients"
for user in "Jones, Ann" "Brown, Bob"; do
    "$ZV_BIN/ccpo" inbox "$PO" "$user" | grep -q 'Many' || zv_fail "not delivered to $user"
done
report=$(ib_only_report)
[ "$(sed '/^$/q' "$report" | grep -c 'User [0-9]\{4\}')" -eq 1998 ] ||
    zv_fail "the report's header lists $(sed '/^$/q' "$report" | grep -c 'User [0-9]') addresses, not 1998"
grep -q $'^MAIL@GATE1 {User 1999}\r$' "$report" || zv_fail "the last unknown recipient is not listed"
! grep -q 'Jones, Ann\|Brown, Bob' "$report" || zv_fail "a known recipient was reported"
[ "$(ib_count_files "$GW/OUT")" -eq 0 ] || zv_fail "2000 recipients: message not removed"

# A 64 KB header.
ib_reset_run
{
    printf '\x03\nFrom: jsmith@SALES\nSubject: Padded\n'
    for i in $(seq 1 1300); do printf 'X-Pad-%04d: %s\n' "$i" "$(head -c 38 /dev/zero | tr '\0' p)"; done
    printf 'Send-to: MAIL@GATE1 {Jones, Ann}\n\nPadded text\r\n'
} >"$GW/OUT/AAAA0002"
[ "$(stat -c %s "$GW/OUT/AAAA0002")" -gt 65536 ] || zv_fail "the fixture is not 64 KB"
ib_run
zv_expect_rc 0 "64 KB header"
"$ZV_BIN/ccpo" inbox "$PO" "Jones, Ann" | grep -q 'Padded text' || zv_fail "64 KB header not delivered"
[ "$(ib_count_files "$GW/IN")" -eq 0 ] && [ "$(ib_count_files "$GW/OUT")" -eq 0 ] || zv_fail "64 KB header: files left"

# More than 256 KB of header: returned, the reason in the report, nothing
# of the header quoted.
ib_reset_run
{
    printf '\x03\nFrom: jsmith@SALES\nSubject: Huge\nMessage-ID: H-1\nSend-to: MAIL@GATE1 {Jones, Ann}'
    for i in $(seq 1 12000); do printf ',\n MAIL@GATE1 {User %05d}' "$i"; done
    printf '\n\nHuge text\r\n'
} >"$GW/OUT/AAAA0003"
ib_run
zv_expect_rc 0 "huge header"
[ ! -e "$REC/count" ] || zv_fail "a huge header was imported"
report=$(ib_only_report)
printf '\x03\nTo: jsmith@SALES\nFrom: -MaiSer-@GATE1\nSubject: Message not delivered\nError-report: 101\nMCB-Type: 1\nIn-reply-to: H-1\nRet-Message: <H-1>\n\nMessage could not be delivered: its header is larger than the gateway\r\nreads (262144 bytes).\r\n\r\nOriginal Message Follows:\r\n=========================\r\n' \
    >"$SITE/huge"
zv_expect_same_file "$report" "$SITE/huge" "report of a huge header"
zv_log_has "Message AAAA0003 has a header larger than 262144 bytes"
[ "$(ib_count_files "$GW/OUT")" -eq 0 ] || zv_fail "huge header: message not removed"
zv_done
