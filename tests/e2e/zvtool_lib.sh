# Helpers of the zvtool queue, show and check tests: a site made the way an
# administrator makes one (mhsim init and gateway, ccpo init, users and the
# gateway account), and runs of zvtool with their output kept. Not a test
# itself. Source it after lib.sh:
#
#   zt_site          # $ZT_MHS (mail root), $ZT_PO (post office), $ZT_GATE
#   zt_run 0 queue "$ZT_GATE"     # exit code, then zvtool's arguments
#   zt_has 'line of output'       # a whole line of the last standard output
#
# The gateway is set outside its directory-sync window, so directory
# messages are parked, and the full directory updates are never due.

# zt_site: the site under $ZV_SITE; MAIL names the mail root.
zt_site() {
    zv_cleanup
    ZV_SITE=$(mktemp -d "${TMPDIR:-/tmp}/zvtool.XXXXXX")
    ZT_MHS=$ZV_SITE/mhs
    ZT_PO=$ZV_SITE/po
    ZT_GATE=$ZT_MHS/GATES/CCMAIL
    export ZV_TICK_MS=0 ZV_DRIVES="C=/"
    export MAIL=$ZT_MHS
    unset MV NONETWARE ZV_NETWORK
    local away=$(((10#$(date +%H) + 12) % 24))
    {
        "$ZV_BIN/mhsim" init "$ZT_MHS" &&
            "$ZV_BIN/ccpo" init "$ZT_PO" --name ACCOUNTING --password PoSecret7 &&
            "$ZV_BIN/ccpo" gateway add "$ZT_PO" MHS --password GwSecret9 &&
            "$ZV_BIN/ccpo" user add "$ZT_PO" "Brown, Bob" &&
            "$ZV_BIN/mhsim" gateway "$ZT_MHS" CCMAIL --po-path "$ZT_PO" --po-name ACCOUNTING \
                --po-password PoSecret7 --gw-name MHS --gw-password GwSecret9 \
                --set "Dir-Sync-Start=$away" --set "Dir-Sync-End=$away" \
                --set cc:Mail-Dir-Sync-Frequency=Never --set cc:Mail-User-Scan-Frequency=24 \
                --set cc:Mail-Last-User-Scan=2026-1-1-0
    } >"$ZV_SITE/setup.log" 2>&1 || zv_fail "site set-up: $(cat "$ZV_SITE/setup.log")"
}

# zt_run CODE ARG...: zvtool with the arguments; output in $ZT_OUT, $ZT_ERR.
zt_run() {
    local want=$1
    shift
    ZT_OUT=$ZV_SITE/zvtool.out
    ZT_ERR=$ZV_SITE/zvtool.err
    "$ZV_BIN/zvtool" "$@" >"$ZT_OUT" 2>"$ZT_ERR"
    local got=$?
    [ "$got" -eq "$want" ] ||
        zv_fail "zvtool $*: exit code $got, expected $want: $(cat "$ZT_OUT" "$ZT_ERR")"
}

# zt_has LINE / zt_lacks TEXT: a whole line of the last output / no trace of TEXT.
zt_has() {
    grep -qxF -- "$1" "$ZT_OUT" || zv_fail "no line '$1' in: $(cat "$ZT_OUT")"
}
zt_lacks() {
    ! grep -qF -- "$1" "$ZT_OUT" "$ZT_ERR" || zv_fail "'$1' in: $(cat "$ZT_OUT" "$ZT_ERR")"
}

# zt_age HOURS FILE...: sets the files' modification time that many hours back.
zt_age() {
    local hours=$1
    shift
    touch -d "@$(($(date +%s) - hours * 3600))" "$@"
}

# zt_queued OUTPUT: the queue file named by a "Queued .../OUT/NAME ..." line.
zt_queued() { sed -n 's|^Queued .*/OUT/\([0-9A-F]*\) .*|\1|p' "$1"; }
