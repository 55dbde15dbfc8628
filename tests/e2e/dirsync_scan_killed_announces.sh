# A gateway killed (SIGKILL) in front of each file change of a user scan
# that removes one user and adds two, with SMF-71 output on and one exchange
# partner: after the next clean run, the SMF-71 updates that reached MHS,
# applied in order, hold exactly the post office's users, the last table
# broadcast is the host user table as it is, the stores and tables pass
# their checks, and no parcel is left in IPARCEL\ once MHS took the queue.
# No kill may lose an announcement; one may repeat it.
source "$(dirname "$0")/lib.sh"
source "$ZV_SOURCE/tests/faults/faults_lib.sh"

ft_site
trap zv_cleanup_all EXIT
zv_at_exit ft_cleanup
SNAP=$FT_WORK/snapshot
"$ZV_BIN/mhsim" gateway "$FT_MHS" CCMAIL --set SMF71-Dir-Sync-With=DIRAGENT@NOVELL >/dev/null ||
    zv_fail "settings not set"
printf 'PARTNER 1\r\n' >"$FT_PUBLIC/ZVCCMAIL.DA"

scan_due() { sed -i '/^cc:Mail-Last-User-Scan=/d' "$FT_PUBLIC/ZVCCMAIL.INI"; }

# check WHAT: what MHS received against the post office's users.
check() {
    local what=$1 name value missing stale stale_table left
    "$ZV_BIN/ccpo" user list "$FT_PO" >"$FT_WORK/users"
    while IFS='=' read -r name value; do
        case $name in missing) missing=$value ;; stale) stale=$value ;; stale_table) stale_table=$value ;; esac
    done < <(perl "$ZV_SOURCE/tests/faults/announcement_check.pl" "$FT_ARCHIVE" "$FT_WORK/users" \
        "$FT_PUBLIC/CCMAIL.TAB" 2>"$FT_WORK/announced.err")
    [ "${missing:-1}${stale:-1}${stale_table:-1}" = 000 ] ||
        zv_fail "$what: missing $missing, stale $stale, stale table $stale_table: $(head -3 "$FT_WORK/announced.err" | tr '\n' ' ')"
    ft_store_checks 2>"$FT_WORK/checks.txt"
    [ "$FT_CHECK_FAILURES" -eq 0 ] || zv_fail "$what: $(cat "$FT_WORK/checks.txt")"
    left=$(find "$FT_GATE/IPARCEL" "$FT_GATE/IN" -type f ! -name MAIL.FLG)
    [ -z "$left" ] || zv_fail "$what: left in the queues: $left"
    # a scan that ended sent everything: its journal is gone
    [ ! -e "$FT_PUBLIC/ZVCCMAIL.ANN" ] || zv_fail "$what: ZVCCMAIL.ANN left after a clean run"
}

ft_run
ft_pickup
check "first scan"
"$ZV_BIN/ccpo" user remove "$FT_PO" "Brown, Bob" >/dev/null &&
    "$ZV_BIN/ccpo" user add "$FT_PO" "Young, Zoe" >/dev/null &&
    "$ZV_BIN/ccpo" user add "$FT_PO" "Ames, Al" >/dev/null || zv_fail "users not changed"
scan_due
mkdir -p "$SNAP" && cp -a "$FT_MHS" "$FT_PO" "$FT_ARCHIVE" "$SNAP/"

restore() {
    rm -rf "$FT_MHS" "$FT_PO" "$FT_ARCHIVE"
    cp -a "$SNAP/mhs" "$SNAP/po" "$SNAP/archive" "$FT_WORK/"
}

restore
ft_run
changes=$(sed -n 's/^INPOST.EXE 1 \([0-9]*\)$/\1/p' "$FT_WORK/calls/calls")
[ -n "$changes" ] || zv_fail "the clean run did not end"
store_hits=0
for ((n = 1; n <= ${changes:-0}; n++)); do
    restore
    ft_run INPOST.EXE 1 "$n" 0
    killed_on=$(sed -n 's/^INPOST.EXE 1 KILLED [0-9]* before //p' "$FT_WORK/calls/calls")
    case "$killed_on" in *PUBLIC/CCMAIL.ZV*) store_hits=$((store_hits + 1)) ;; esac
    ft_pickup
    ft_run
    ft_pickup
    check "killed at $n ($killed_on)"
done
# The sweep reached the store, or it proves nothing.
[ "$store_hits" -gt 0 ] || zv_fail "no kill in front of a change of the store"
zv_done
