#!/bin/bash
# An import refused at login (exit code 3) or by a post office that is down
# (4) bounces nobody: the message stays queued with its parcels, no report
# is written, the rest of the queue waits for the next run, which delivers
# everything, and the run ends with exit code 2 (work left undone).
source "$(dirname "$0")/inbound_lib.sh"
ib_site_new

queue_two() {
    printf '\x03\nSend-to: ann@CCWG\nFrom: jones@SALES\nSubject: One\nAttachment: PARCEL01\nAttachment-name: notes.txt\n\nB1\r\n' >"$GW/OUT/AAAA0001"
    printf 'n' >"$GW/OPARCEL/PARCEL01"
    printf '\x03\nSend-to: bob@CCWG\nFrom: jones@SALES\nSubject: Two\n\nB2\r\n' >"$GW/OUT/AAAA0002"
    cp "$GW/OUT/AAAA0001" "$SITE/q1"
}

for code in 3 4; do
    ib_reset_run
    queue_two
    # The utility leaves a CCMAIL.UND naming the recipient: it must not count.
    printf 'Name: ann\nUnknown message recipient\n' >"$REC/und"
    printf '%s und\n' "$code" >"$REC/plan"
    ib_run
    zv_expect_rc 2 "after import code $code"
    [ "$(cat "$REC/count")" -eq 1 ] || zv_fail "the rest of the queue was imported after code $code"
    [ "$(ls "$GW/OUT" | tr '\n' ' ')" = "AAAA0001 AAAA0002 " ] || zv_fail "OUT holds $(ls "$GW/OUT")"
    zv_expect_same_file "$GW/OUT/AAAA0001" "$SITE/q1" "queued message after code $code"
    [ "$(ls "$GW/OPARCEL")" = "PARCEL01" ] || zv_fail "OPARCEL holds $(ls "$GW/OPARCEL") after code $code"
    [ "$(ib_count_files "$GW/IN")" -eq 0 ] || zv_fail "a report was written after code $code"
    [ ! -e "$PUB/CCMAIL.UND" ] || zv_fail "CCMAIL.UND of the refused import left behind"
    zv_log_has "IMPORT returned error $code (${code}h)"
    zv_log_has "$(printf 'Invalid post office name, password, or post office is down.\a')"

    # The next run delivers both, with the attachment.
    rm -f "$REC"/*
    ib_run
    zv_expect_rc 0 "of the run that delivers"
    [ "$(cat "$REC/count")" -eq 2 ] || zv_fail "next run imported $(cat "$REC/count") messages"
    grep -qx 'notes.txt' "$REC/parcels.1" || zv_fail "attachment missing on the next run"
    [ "$(ib_count_files "$GW/OUT")" -eq 0 ] && [ "$(ib_count_files "$GW/IN")" -eq 0 ] || zv_fail "next run left files"
done
zv_done
