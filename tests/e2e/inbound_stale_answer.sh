#!/bin/bash
# An answer of an earlier import that cannot be removed: CCMAIL.UND in
# PUBLIC is one the gateway cannot delete (here a directory of that name).
# The import does not run, since the old answer would be taken for its
# own: the message stays queued, the run says why and exits 2, and once
# the old answer is gone the next run imports and reports as usual.
source "$(dirname "$0")/inbound_lib.sh"
ib_site_new
printf '\x03\nSend-to: ann@CCWG,\n zed@CCWG\nFrom: jones@SALES\nSubject: s\n\nbody\n' >"$GW/OUT/AAAA0001"
printf 'Name: zed\nUnknown message recipient\n' >"$REC/und"
printf '0 und\n' >"$REC/plan"
mkdir "$PUB/CCMAIL.UND"

ib_run
zv_expect_rc 2 "with an old answer in the way"
zv_log_has "Error deleting ${DOSGW}PUBLIC\\CCMAIL.UND (DOS error 5)"
zv_log_has "Message AAAA0001 stays queued: an old CCMAIL.UND cannot be removed"
[ ! -e "$REC/count" ] || zv_fail "the import ran with an old answer in the way"
[ -f "$GW/OUT/AAAA0001" ] || zv_fail "the message left the queue"
[ "$(ib_count_files "$GW/IN")" -eq 0 ] || zv_fail "something was queued for MHS: $(ls "$GW/IN")"

rmdir "$PUB/CCMAIL.UND"
ib_run
zv_expect_rc 0 "once the old answer is gone"
[ "$(cat "$REC/count")" -eq 2 ] || zv_fail "not imported, then again without the unknown recipient"
grep -q '^Addresses-referred-to: zed@CCWG$' "$(ib_only_report)" || zv_fail "the unknown recipient was not reported"
[ "$(ib_count_files "$GW/OUT")" -eq 0 ] || zv_fail "the message stayed queued"
zv_done
