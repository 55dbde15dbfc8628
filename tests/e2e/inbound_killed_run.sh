#!/bin/bash
# A run killed in the middle of a message: the unknown recipient gets its
# non-delivery report exactly once and the known one is never reported,
# whether the gateway dies during the first import (before CCMAIL.UND is
# read) or during the import-again pass (after the report was queued); the
# next run delivers what is left and imports nothing that was done.
source "$(dirname "$0")/inbound_lib.sh"
ib_site_new
printf 'ACCOUNTING\xffCCHOST\xffCCWG\r\n' >"$PUB/ZVCCMAIL.MAP"

# Kill at import N; the plan of every import (a post office names zed as
# unknown whenever it is asked again); imports expected in all.
cases=(
    "1|0 und|0 und|0|3"
    "2|0 und|0|0 und|2"
)
for c in "${cases[@]}"; do
    IFS='|' read -r at p1 p2 p3 total <<<"$c"
    ib_reset_run
    printf 'Recipient: zed at ACCOUNTING\r\n    Unknown message recipient\r\n' >"$REC/und"
    printf '%s\n%s\n%s\n' "$p1" "$p2" "$p3" >"$REC/plan"
    # The hook runs inside IMPORT.EXE, whose parent is the gateway.
    printf '[ "$1" = %s ] && kill -9 "$(ps -o ppid= -p $PPID)"\nexit 0\n' "$at" >"$REC/import-hook"
    printf '\x03\nTo: ann@CCWG,\n zed@CCWG\nSend-to: ann@CCWG,\n zed@CCWG\nFrom: jones@SALES\nSubject: Plans\nMessage-ID: ID-7\n\nBody line\r\n' \
        >"$GW/OUT/AAAA0001"
    ib_run
    zv_expect_rc 137 "kill at $at: the gateway was not killed"
    [ -f "$GW/OUT/AAAA0001" ] || zv_fail "kill at $at: the message left the queue"
    rm -f "$REC/import-hook"
    ib_run
    zv_expect_rc 0 "kill at $at of the next run"
    [ "$(cat "$REC/count")" -eq "$total" ] || zv_fail "kill at $at: $(cat "$REC/count") imports, expected $total"
    report=$(ib_only_report)
    grep -qx 'Addresses-referred-to: zed@CCWG' "$report" || zv_fail "kill at $at: report: $(cat "$report")"
    [ "$(ib_count_files "$GW/OUT")" -eq 0 ] || zv_fail "kill at $at: the message stayed queued"
    [ -z "$(ib_waiting_in_public)" ] || zv_fail "kill at $at: left in PUBLIC: $(ib_waiting_in_public)"
done
zv_done
