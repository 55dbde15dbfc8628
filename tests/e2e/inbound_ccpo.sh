#!/bin/bash
# Inbound delivery into the post office stand-in: its IMPORT.EXE reads the
# import file the gateway writes, delivers to the users it knows with the
# attachment under its display name, and names the others in CCMAIL.UND,
# which the gateway turns into a non-delivery report. A refused login keeps
# the message queued until the password is right.
source "$(dirname "$0")/inbound_lib.sh"
ib_site_new
ib_use_ccpo "Jones, Ann"

printf '\x03\nTo: MAIL@GATE1 {Jones, Ann},\n MAIL@GATE1 {Nobody, Known}\nSend-to: MAIL@GATE1 {Jones, Ann},\n MAIL@GATE1 {Nobody, Known}\nFrom: jsmith@SALES (Smith, John)\nSubject: Figures\nDate: 12 Jan 96 10:30\nMessage-ID: ID-9\nAttachment: PARCEL01\nAttachment-name: "q1 figures.xls"\n\nHello Ann\r\n' \
    >"$GW/OUT/AAAA0001"
printf 'numbers' >"$GW/OPARCEL/PARCEL01"

# A wrong password: refused (3), nothing bounced, still queued, and the run
# says it left work undone (exit code 2).
sed -i 's/^cc:Mail-Post-Office-Password=.*/cc:Mail-Post-Office-Password=wrong\r/' "$PUB/ZVCCMAIL.INI"
ib_run
zv_expect_rc 2 "run"
zv_log_has "IMPORT returned error 3 (3h)"
[ -f "$GW/OUT/AAAA0001" ] && [ -f "$GW/OPARCEL/PARCEL01" ] || zv_fail "message or parcel gone after a refused login"
[ "$(ib_count_files "$GW/IN")" -eq 0 ] || zv_fail "a report after a refused login"

sed -i 's/^cc:Mail-Post-Office-Password=.*/cc:Mail-Post-Office-Password=popass\r/' "$PUB/ZVCCMAIL.INI"
ib_run
zv_expect_rc 0 "run"
inbox=$("$ZV_BIN/ccpo" inbox "$PO" "Jones, Ann")
echo "$inbox" | grep -q 'Figures' || zv_fail "not delivered: $inbox"
echo "$inbox" | grep -q 'q1-figur.xls' || zv_fail "attachment not under its display name: $inbox"
echo "$inbox" | grep -q 'Hello Ann' || zv_fail "text missing: $inbox"
report=$(ib_only_report)
grep -q '^Addresses-referred-to: MAIL@GATE1 {Nobody, Known}$' "$report" || zv_fail "report: $(cat "$report")"
grep -q '^In-reply-to: ID-9$' "$report" || zv_fail "report lacks In-reply-to"
[ "$(ib_count_files "$GW/OUT")" -eq 0 ] && [ "$(ib_count_files "$GW/OPARCEL")" -eq 0 ] || zv_fail "not removed"
zv_done
