#!/bin/bash
# A failed import is no verdict on the recipients: an IMPORT.EXE that fails
# with 7 (post office full) or is killed by a signal (255) leaves the
# message queued with its parcels, reports nobody, lets the queue go on with
# the next message, and the run exits 2; the next run delivers it.
source "$(dirname "$0")/inbound_lib.sh"
ib_site_new

for how in 7 kill; do
    ib_reset_run
    printf '\x03\nSend-to: ann@CCWG\nFrom: jones@SALES\nSubject: One\nAttachment: PARCEL01\nAttachment-name: notes.txt\n\nB1\r\n' >"$GW/OUT/AAAA0001"
    printf 'n' >"$GW/OPARCEL/PARCEL01"
    printf '\x03\nSend-to: bob@CCWG\nFrom: jones@SALES\nSubject: Two\n\nB2\r\n' >"$GW/OUT/AAAA0002"
    cp "$GW/OUT/AAAA0001" "$SITE/q1"
    if [ "$how" = kill ]; then
        printf '0\n0\n0\n' >"$REC/plan"
        printf '[ "$1" = 1 ] && kill -9 $PPID\n' >"$REC/import-hook"
        code=255
    else
        printf '7\n0\n0\n' >"$REC/plan"
        code=7
    fi
    ib_run
    zv_expect_rc 2 "$how"
    [ "$(cat "$REC/count")" -eq 2 ] || zv_fail "$how: the next message was not imported"
    [ "$(ls "$GW/OUT" | tr '\n' ' ')" = "AAAA0001 " ] || zv_fail "$how: OUT holds $(ls "$GW/OUT")"
    zv_expect_same_file "$GW/OUT/AAAA0001" "$SITE/q1" "$how: the queued message"
    [ "$(ls "$GW/OPARCEL")" = "PARCEL01" ] || zv_fail "$how: OPARCEL holds $(ls "$GW/OPARCEL")"
    [ "$(ib_count_files "$GW/IN")" -eq 0 ] || zv_fail "$how: a report was written"
    zv_log_has "IMPORT returned error $code ($(printf '%X' $code)h)"
    zv_log_has "Message AAAA0001 stays queued: the import failed"

    rm -f "$REC/import-hook"
    ib_run
    zv_expect_rc 0 "$how of the next run"
    [ "$(cat "$REC/count")" -eq 3 ] || zv_fail "$how: the next run imported $(cat "$REC/count")"
    grep -qx 'notes.txt' "$REC/parcels.3" || zv_fail "$how: attachment missing on the next run"
    [ "$(ib_count_files "$GW/OUT")" -eq 0 ] && [ "$(ib_count_files "$GW/IN")" -eq 0 ] ||
        zv_fail "$how: the next run left files"
    [ -z "$(ib_waiting_in_public)" ] || zv_fail "$how: left in PUBLIC: $(ib_waiting_in_public)"
done

# Killed just after its CCMAIL.UND named the only recipient: that answer
# settles the message (reported, out of the queue), but the run still says
# that the post office met a fault.
ib_reset_run
printf '\x03\nSend-to: zed@CCWG\nFrom: jones@SALES\nSubject: Three\n\nB3\r\n' >"$GW/OUT/AAAA0003"
printf 'Name: zed\nUnknown message recipient\n' >"$REC/und"
printf '0\n' >"$REC/plan"
printf '[ "$1" = 1 ] && cp "$ZVTEST_REC/und" CCMAIL.UND && kill -9 $PPID\n' >"$REC/import-hook"
ib_run
zv_expect_rc 2 "killed after its answer"
grep -q '^Addresses-referred-to: zed@CCWG$' "$(ib_only_report)" || zv_fail "the unknown recipient was not reported"
[ "$(ib_count_files "$GW/OUT")" -eq 0 ] || zv_fail "the answered message stayed queued"
rm -f "$REC/import-hook"
zv_done
