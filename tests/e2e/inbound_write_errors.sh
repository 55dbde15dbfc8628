#!/bin/bash
# Write errors: a report that IN\ cannot take (it cannot be created there,
# or it does not fit on the disk) is never left half written in IN\: it
# waits in PUBLIC\, the message stays queued, the run exits 2, and the next
# run that can write IN\ queues the report once without importing again. An
# import file that does not fit is removed, logged, and its message stays
# queued. The disk-full cases need a small tmpfs (root with mount rights)
# and are skipped otherwise.
source "$(dirname "$0")/inbound_lib.sh"
ib_site_new
mounts=()
zv_at_exit 'for m in "${mounts[@]}"; do umount "$m" 2>/dev/null; done'

small_disk() {  # small_disk DIR: DIR becomes a 16 KB tmpfs holding what it held
    cp -a "$1" "$SITE/saved" && rm -rf "$1" && mkdir "$1" || return 1
    if ! mount -t tmpfs -o size=16k tmpfs "$1" 2>/dev/null; then
        rmdir "$1" && mv "$SITE/saved" "$1"
        return 1
    fi
    mounts+=("$1")
    cp -a "$SITE/saved/." "$1/" && rm -rf "$SITE/saved"
}

big_message() {  # 60000 body bytes, one recipient the utility does not know
    { printf '\x03\nSend-to: ann@CCWG,\n zed@CCWG\nFrom: jones@SALES\nSubject: big\n\n'; head -c 60000 /dev/zero | tr '\0' x; } >"$GW/OUT/$1"
}

# A report that cannot be created at all.
big_message AAAA0001
printf 'Name: zed\nUnknown message recipient\n' >"$REC/und"
printf '0 und\n0\n' >"$REC/plan"
mv "$GW/IN" "$SITE/IN.away"
: >"$GW/IN"  # a file where the directory should be: nothing can be created in it
ib_run
zv_log_has "Error creating temp file in ${DOSGW}IN\\"
zv_expect_rc 2 "with a report kept"
[ "$(cat "$REC/count")" -eq 2 ] || zv_fail "the evaluation did not go on without the report"
[ -f "$GW/OUT/AAAA0001" ] || zv_fail "the message left the queue while its report waits"
[ "$(ib_waiting_in_public | grep -c 'RPT$')" -eq 1 ] || zv_fail "no report waits in PUBLIC: $(ls "$PUB")"
rm "$GW/IN" && mv "$SITE/IN.away" "$GW/IN"
ib_run
zv_expect_rc 0 "once IN can be written"
[ "$(cat "$REC/count")" -eq 2 ] || zv_fail "delivered again once IN can be written"
grep -q '^Addresses-referred-to: zed@CCWG$' "$(ib_only_report)" || zv_fail "the waiting report was not queued"
[ "$(ib_count_files "$GW/OUT")" -eq 0 ] || zv_fail "the message stayed queued"
[ -z "$(ib_waiting_in_public)" ] || zv_fail "left in PUBLIC: $(ib_waiting_in_public)"

if small_disk "$GW/IN"; then
    ib_reset_run
    big_message AAAA0002
    printf 'Name: zed\nUnknown message recipient\n' >"$REC/und"
    printf '0 und\n0\n' >"$REC/plan"
    ib_run
    zv_expect_rc 2 "run"
    [ "$(ib_count_files "$GW/IN")" -eq 0 ] || zv_fail "a half-written report is left in IN: $(ls -l "$GW/IN")"
    grep -q "^Error writing report ${DOSGW//\\/\\\\}IN\\\\[0-9A-F]\{8\} (DOS error [0-9]*): it waits in ${DOSGW//\\/\\\\}PUBLIC" "$PUB/ZVCCMAIL.LOG" ||
        zv_fail "the waiting report is not logged"
    [ -f "$GW/OUT/AAAA0002" ] || zv_fail "the message left the queue while its report waits"
    [ "$(cat "$REC/count")" -eq 2 ] || zv_fail "the other recipient was not imported again"
else
    echo "inbound_write_errors: no tmpfs mount, report write errors not tested"
fi

if small_disk "$PUB"; then
    ib_reset_run
    big_message AAAA0003
    ib_run
    zv_expect_rc 2 "run"
    zv_log_has "Error writing INPUT.DAT"
    [ ! -e "$PUB/INPUT.DAT" ] || zv_fail "a half-written INPUT.DAT is left"
    [ ! -e "$REC/count" ] || zv_fail "the utility ran on a half-written import file"
    [ -f "$GW/OUT/AAAA0003" ] || zv_fail "the message did not stay queued"
else
    echo "inbound_write_errors: no tmpfs mount, import file write errors not tested"
fi
zv_done
