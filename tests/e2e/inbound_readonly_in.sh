#!/bin/bash
# IN\ read-only (a read-only bind mount; skipped when it cannot be made):
# the message is delivered but stays queued while its non-delivery report
# waits in PUBLIC\, the log says so and the run exits 2; the next run, with
# IN\ writable again, queues the report once and removes the message
# without importing it again.
source "$(dirname "$0")/inbound_lib.sh"
ib_site_new
mounted=""
zv_at_exit '[ -n "$mounted" ] && umount "$mounted" 2>/dev/null'
printf 'ACCOUNTING\xffCCHOST\xffCCWG\r\n' >"$PUB/ZVCCMAIL.MAP"

if ! { mount --bind "$GW/IN" "$GW/IN" 2>/dev/null && mounted=$GW/IN &&
    mount -o remount,bind,ro "$GW/IN" 2>/dev/null && ! touch "$GW/IN/probe" 2>/dev/null; }; then
    echo "inbound_readonly_in: no read-only bind mount here (needs root with mount rights); skipped"
    exit 0
fi

printf '\x03\nTo: ann@CCWG,\n zed@CCWG\nSend-to: ann@CCWG,\n zed@CCWG\nFrom: jones@SALES\nSubject: Plans\n\nBody line\r\n' \
    >"$GW/OUT/AAAA0001"
printf 'Recipient: zed at ACCOUNTING\r\n    Unknown message recipient\r\n' >"$REC/und"
printf '0 und\n0\n0 und\n0\n' >"$REC/plan"
ib_run
zv_expect_rc 2 "with IN read-only"
[ "$(cat "$REC/count")" -eq 2 ] || zv_fail "expected the import and the import-again pass"
[ -f "$GW/OUT/AAAA0001" ] || zv_fail "the message left the queue while its report waits"
zv_log_has "Error creating temp file in ${DOSGW}IN\\"
grep -q "^Report [0-9A-F]\{8\}\.RPT waits in .*PUBLIC.* for the next run$" "$PUB/ZVCCMAIL.LOG" ||
    zv_fail "the waiting report is not logged"

umount "$GW/IN" && mounted=""
ib_run
zv_expect_rc 0 "with IN writable"
[ "$(cat "$REC/count")" -eq 2 ] || zv_fail "delivered again: $(cat "$REC/count") imports"
grep -qx 'Addresses-referred-to: zed@CCWG' "$(ib_only_report)" || zv_fail "the report is not the one kept"
[ "$(ib_count_files "$GW/OUT")" -eq 0 ] || zv_fail "the message stayed queued"
[ -z "$(ib_waiting_in_public)" ] || zv_fail "left in PUBLIC: $(ib_waiting_in_public)"
zv_done
