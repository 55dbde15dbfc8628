#!/bin/bash
# Tables sent to the exchange partners by level: the forced exchange sends
# every table to every level 1 and level 2 partner (none to level 0), the
# gateway's own table with one host entry per other mapped host; a table
# request is answered to the sender's workgroup, and a request for anything
# but a plain host name is refused.
source "$(dirname "$0")/dirsync_exchange_lib.sh"
dx_site CCMAIL
dx_mapping "PO CCMAIL CCWG" "REMOTEPO SALES SALESWG" "THIRDPO ACCT ACCTWG"
dx_partners "HOSTA 1" "HOSTB 0" "HOSTC 2"
{ dx_header CCMAIL PO CCWG; dx_user AJONES "Jones, Ann"; } >"$ZV_PUBLIC/CCMAIL.TAB"
{ dx_header SALES REMOTEPO SALESWG; dx_user BSMITH "Smith, Bob"; } >"$ZV_PUBLIC/SALES.TAB"
cp "$ZV_PUBLIC/CCMAIL.TAB" "$ZV_SITE/own.tab"
{ cat "$ZV_SITE/own.tab"; dx_host ACCT "+cc:Mail: THIRDPO"; dx_host SALES "+cc:Mail: REMOTEPO"; } \
    >"$ZV_SITE/own.parcel"

# Forced exchange: two tables (ACCT has none) to HOSTA and HOSTC.
zv_setting OVRIN-Force-Directory-Update Y
zv_run_gateway
zv_expect_rc 0 "forced exchange"
zv_expect_eq "$(dx_queued | wc -l)" 4 "messages of the forced exchange"
zv_expect_eq "$(dx_to_lines | sort | uniq -c | sed 's/^ *//' | tr '\n' ';')" \
    "2 To: -POST- @ HOSTA;2 To: -POST- @ HOSTC;" "partners addressed"
zv_expect_lacks "$ZV_INI" 'OVRIN-Force-Directory-Update' "force key cleared"
zv_expect_has "$ZV_LOG" 'Sending CCMAIL.TAB user list to HOSTA...\n'
zv_expect_has "$ZV_LOG" 'Sending SALES.TAB user list to HOSTC...\n'
for name in $(dx_queued); do
    parcel=$(dx_parcel_of "$name")
    [ -f "$ZV_GATE/IPARCEL/$parcel" ] || zv_fail "message $name names no parcel"
    if grep -aq '^From: -POST- @ CCMAIL$' "$ZV_GATE/IN/$name"; then
        zv_expect_file_is "$ZV_GATE/IN/$name" "\003\nTo: $(grep -a '^To:' "$ZV_GATE/IN/$name" | cut -c5-)\nFrom: -POST- @ CCMAIL\nSubject: Directory for Host CCMAIL\nAttachment: $parcel\n\n" "own table message"
        cmp -s "$ZV_GATE/IPARCEL/$parcel" "$ZV_SITE/own.parcel" || zv_fail "own table parcel bytes"
    else
        cmp -s "$ZV_GATE/IPARCEL/$parcel" "$ZV_PUBLIC/SALES.TAB" || zv_fail "SALES parcel bytes"
    fi
done
cmp -s "$ZV_PUBLIC/CCMAIL.TAB" "$ZV_SITE/own.tab" || zv_fail "the own table was changed"

# No force: nothing is sent.
dx_clear_queues
zv_run_gateway
zv_expect_eq "$(dx_queued | wc -l)" 0 "messages without force"

# A request from HOSTA for the SALES table, and refused requests.
request() {
    "$ZV_BIN/mhsim" send "$ZV_MAILROOT" CCMAIL --from "-POST-@$1" --to -POST-@CCMAIL \
        --subject "$2" >/dev/null || zv_fail "mhsim send"
}
request HOSTA "Send Directory for Host SALES"
request HOSTA 'Send Directory for Host ..\ZVCCMAIL'
request HOSTA "Send Directory for Host ZVCCMAIL.INI"
rm -f "$ZV_LOG"
zv_run_gateway
zv_expect_rc 0 "requests"
zv_expect_eq "$(ls "$ZV_GATE/OUT" | wc -l)" 0 "requests left in OUT"
zv_expect_eq "$(dx_to_lines)" "To: -POST- @ HOSTA" "answer addressed to the requester"
name=$(dx_queued)
parcel=$(dx_parcel_of "$name")
zv_expect_file_is "$ZV_GATE/IN/$name" "\003\nTo: -POST- @ HOSTA\nFrom: -POST- @ SALES\nSubject: Directory for Host SALES\nAttachment: $parcel\n\n" "answer"
cmp -s "$ZV_GATE/IPARCEL/$parcel" "$ZV_PUBLIC/SALES.TAB" || zv_fail "answer parcel bytes"
zv_expect_eq "$(grep -ac 'Table not sent: its name is not a plain host name.' "$ZV_LOG")" 2 \
    "refused requests"
zv_done
