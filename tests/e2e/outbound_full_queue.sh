# A queue MHS reads from that is full or read-only (a small tmpfs mounted
# over IN\ or IPARCEL\, or a read-only bind mount): the exported message is
# kept in EXPORT.DAT with its detached file, nothing is left in the queues,
# the log names the failure and the run exits 2. Once the directory takes
# files again, the next run delivers the message once, with its attachment
# under its real name. Needs root for the mounts; skipped otherwise.
source "$(dirname "$0")/outbound_lib.sh"
MHSIM="$ZV_BIN/mhsim"

if [ "$(id -u)" -ne 0 ]; then
    echo "outbound_full_queue: skipped, mounting a full or read-only queue needs root"
    exit 0
fi
MOUNTED=""
release() {
    if [ -n "$MOUNTED" ]; then
        umount "$MOUNTED" 2>/dev/null || true
        MOUNTED=""
    fi
}
zv_at_exit release

# mount_over DIR HOW: a full tmpfs (HOW = full:KB, then filled up) or a
# read-only bind mount of the directory itself (HOW = readonly).
mount_over() {
    case "$2" in
        full:*)
            mount -t tmpfs -o "size=${2#full:}k" tmpfs "$1" || return 1
            MOUNTED="$1"
            head -c 1048576 /dev/zero >"$1/FILLER.DAT" 2>/dev/null || true
            ;;
        readonly)
            mount --bind "$1" "$1" || return 1
            MOUNTED="$1"
            mount -o remount,ro,bind "$1" || return 1
            ;;
    esac
}

#   queue    how        attachment size
cases=(
    "IN      full:16    3000"
    "IPARCEL full:64    300000"
    "IN      readonly   3000"
    "IPARCEL readonly   3000"
)
for row in "${cases[@]}"; do
    read -r queue how size <<<"$row"
    what="$queue $how"
    ob_site_new 70
    ob_serve_lines 1 EXPORT.DAT "From: JDOE" "To: kim@EAST at MHSGATE" "Subject: held back" \
        "Contents:" "keep me" "File item: REPORT.DOC 1/2/97 3:04PM"
    head -c "$size" /dev/urandom >"$SERVE/1/REPORT.DOC"
    if ! mount_over "$GW/$queue" "$how"; then
        release
        echo "outbound_full_queue: skipped, this machine refuses the mount for $what"
        zv_done
    fi
    ob_run
    zv_expect_rc 2 "exit code with $what"
    ls "$GW/IN" "$GW/IPARCEL" | grep -q '\.\$\$\$$' && zv_fail "work file left with $what"
    [ -z "$(ls "$GW/IN" | grep -v '^FILLER.DAT$')" ] || zv_fail "IN not empty with $what"
    [ -z "$(ls "$GW/IPARCEL" | grep -v '^FILLER.DAT$')" ] || zv_fail "IPARCEL not empty with $what"
    cmp -s "$PUB/EXPORT.DAT" "$SERVE/1/EXPORT.DAT" || zv_fail "EXPORT.DAT not kept with $what"
    cmp -s "$PUB/REPORT.DOC" "$SERVE/1/REPORT.DOC" || zv_fail "detached file not kept with $what"
    grep -qE "^Error (creating temp file in|writing file) .*\\\\$queue\\\\" "$PUB/ZVCCMAIL.LOG" ||
        zv_fail "log does not name $queue with $what: $(tail -n 4 "$PUB/ZVCCMAIL.LOG")"
    tail -n 1 "$PUB/ZVCCMAIL.LOG" | grep -q ' \* Stopped Processing$' ||
        zv_fail "no stop line with $what"

    release
    ob_run
    zv_expect_rc 0 "exit code once $queue takes files again ($what)"
    zv_log_has "Delivering the message kept in EXPORT.DAT by an earlier run."
    [ ! -e "$PUB/EXPORT.DAT" ] && [ ! -e "$PUB/REPORT.DOC" ] || zv_fail "PUBLIC not cleaned ($what)"
    "$MHSIM" pickup "$MAIL" CCGATE >"$SITE/pickup.txt" || zv_fail "pickup failed ($what)"
    zv_expect_eq "$(grep -c '^=== Message IN/' "$SITE/pickup.txt")" 1 "messages delivered ($what)"
    grep -q '^Subject: held back$' "$SITE/pickup.txt" || zv_fail "kept message not delivered ($what)"
    grep -qE "^  \[parcel [0-9A-F]{8}\] \"REPORT.DOC\": $size bytes$" "$SITE/pickup.txt" ||
        zv_fail "attachment not under its real name ($what): $(grep parcel "$SITE/pickup.txt")"
done
zv_done
