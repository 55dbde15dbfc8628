#!/bin/bash
# Write errors: a report that does not fit on the disk of IN\ is removed and
# logged, never left half written; an import file that does not fit is
# removed, logged, and its message stays queued. Needs a small tmpfs (root
# with mount rights); those two are skipped otherwise. A report that cannot be created at
# all is logged with the IN\ path.
source "$(dirname "$0")/inbound_lib.sh"
make_site
mounts=()
trap 'for m in "${mounts[@]}"; do umount "$m" 2>/dev/null; done; rm -rf "$SITE"' EXIT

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
run_gateway
log_has "Error creating temp file in ${DOSGW}IN\\"
[ "$(cat "$REC/count")" -eq 2 ] || fail "the evaluation did not go on without the report"
rm "$GW/IN" && mv "$SITE/IN.away" "$GW/IN"

if small_disk "$GW/IN"; then
    reset_run
    big_message AAAA0002
    printf 'Name: zed\nUnknown message recipient\n' >"$REC/und"
    printf '0 und\n0\n' >"$REC/plan"
    run_gateway
    [ "$RUN_CODE" -eq 0 ] || fail "exit code $RUN_CODE"
    [ "$(count_files "$GW/IN")" -eq 0 ] || fail "a half-written report is left in IN: $(ls -l "$GW/IN")"
    grep -q "^Error writing report ${DOSGW//\\/\\\\}IN\\\\[0-9A-F]\{8\}: the report is removed" "$PUB/ZVCCMAIL.LOG" ||
        fail "the lost report is not logged"
    [ "$(cat "$REC/count")" -eq 2 ] || fail "the other recipient was not imported again"
else
    echo "inbound_write_errors: no tmpfs mount, report write errors not tested"
fi

if small_disk "$PUB"; then
    reset_run
    big_message AAAA0003
    run_gateway
    [ "$RUN_CODE" -eq 0 ] || fail "exit code $RUN_CODE"
    log_has "Error writing INPUT.DAT"
    [ ! -e "$PUB/INPUT.DAT" ] || fail "a half-written INPUT.DAT is left"
    [ ! -e "$REC/count" ] || fail "the utility ran on a half-written import file"
    [ -f "$GW/OUT/AAAA0003" ] || fail "the message did not stay queued"
else
    echo "inbound_write_errors: no tmpfs mount, import file write errors not tested"
fi
echo "inbound_write_errors: ok"
