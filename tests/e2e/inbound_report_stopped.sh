#!/bin/bash
# A report that waited in PUBLIC\ is moved into IN\, not copied: a run
# stopped just after the move leaves the report queued once and nothing
# waiting, so the next run neither loses it nor queues it a second time,
# and removes the work file the stopped run reserved its name with.
source "$(dirname "$0")/inbound_lib.sh"
ib_site_new
printf '\x03\nSend-to: ann@CCWG,\n zed@CCWG\nFrom: jones@SALES\nSubject: s\n\nbody\n' >"$GW/OUT/AAAA0001"
printf 'Name: zed\nUnknown message recipient\n' >"$REC/und"
printf '0 und\n' >"$REC/plan"

ZV_STOP_AT=zvccin-report-moved ib_run
zv_expect_rc 137 "stopped after the report was moved"
[ -z "$(ls "$PUB" | grep -E '\.RPT$')" ] || zv_fail "the report still waits: $(ls "$PUB")"

ib_run
zv_expect_rc 0 "the next run"
grep -q '^Addresses-referred-to: zed@CCWG$' "$(ib_only_report)" || zv_fail "the unknown recipient was not reported once"
[ -z "$(ib_waiting_in_public)" ] || zv_fail "left waiting in PUBLIC: $(ib_waiting_in_public)"
[ "$(ib_count_files "$GW/OUT")" -eq 0 ] || zv_fail "the message stayed queued"
zv_done
