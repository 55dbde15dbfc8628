# Outbound delivery when the message cannot be written for MHS: nothing is
# lost. A message file or parcel that cannot be created or written whole is
# removed, the run ends with its stop line and exit code 2 (work left
# undone), EXPORT.DAT and the detached files stay, and the next run delivers
# them before it asks the utility for more.
# Also: file item names that are not plain file names are refused.
source "$(dirname "$0")/outbound_lib.sh"


# Run 1 fails in the way the caller arranged; checks what it must leave.
expect_kept_after_failure() {
    local what="$1"
    zv_expect_rc 2 "exit code after $what"
    zv_expect_eq "$(ob_files_of "$GW/IN")" "" "IN after $what"
    zv_expect_eq "$(ob_files_of "$GW/IPARCEL")" "" "IPARCEL after $what"
    cmp -s "$PUB/EXPORT.DAT" "$SERVE/1/EXPORT.DAT" || zv_fail "EXPORT.DAT not kept after $what"
    cmp -s "$PUB/BIG.BIN" "$SERVE/1/BIG.BIN" || zv_fail "BIG.BIN not kept after $what"
    zv_expect_eq "$(ob_export_runs)" 1 "export runs after $what"
    zv_expect_eq "$(grep -c '^Scanning for messages' "$PUB/ZVCCMAIL.LOG")" 1 "passes after $what"
    tail -n 1 "$PUB/ZVCCMAIL.LOG" | grep -q ' \* Stopped Processing$' ||
        zv_fail "run after $what does not end with the stop line: $(tail -n 3 "$PUB/ZVCCMAIL.LOG")"
}

# Run 2 delivers the kept message first, then export 2, then stops.
expect_kept_delivered() {
    local what="$1" messages parcels
    ob_run
    zv_expect_rc 0 "exit code of the run after $what"
    zv_log_has "Delivering the message kept in EXPORT.DAT by an earlier run."
    mapfile -t messages < <(ob_files_of "$GW/IN")
    mapfile -t parcels < <(ob_files_of "$GW/IPARCEL")
    zv_expect_eq "${#messages[@]}" 2 "messages after $what"
    zv_expect_eq "${#parcels[@]}" 1 "parcels after $what"
    grep -q '^Subject: kept$' "$GW/IN/${messages[0]}" || zv_fail "kept message not first ($what)"
    grep -q '^Subject: second$' "$GW/IN/${messages[1]}" || zv_fail "second message ($what)"
    grep -q "^Attachment: ${parcels[0]}$" "$GW/IN/${messages[0]}" || zv_fail "kept attachment"
    cmp -s "$GW/IPARCEL/${parcels[0]}" "$SERVE/1/BIG.BIN" || zv_fail "kept parcel bytes ($what)"
    zv_expect_eq "$(grep -c '^line ' "$GW/IN/${messages[0]}")" "$2" "kept text lines ($what)"
    zv_expect_eq "$(ob_export_runs)" 3 "export runs after $what"
    [ ! -e "$PUB/EXPORT.DAT" ] && [ ! -e "$PUB/BIG.BIN" ] || zv_fail "PUBLIC not cleaned ($what)"
}

prepare() {  # text lines of the kept message, size of its detached file
    ob_site_new 70
    mkdir -p "$SERVE/1"
    {
        printf 'From: JDOE\r\nTo: kim@EAST at MHSGATE\r\nSubject: kept\r\nContents:\r\n'
        for ((i = 0; i < $1; i++)); do printf 'line %04d %069d\r\n' "$i" 0; done
        printf 'File item: BIG.BIN 1/2/97 3:04PM\r\n'
    } >"$SERVE/1/EXPORT.DAT"
    head -c "$2" /dev/urandom >"$SERVE/1/BIG.BIN"
    ob_serve_lines 2 EXPORT.DAT "From: JDOE" "To: kim@EAST at MHSGATE" "Subject: second"
}

run_limited() {  # ob_run with files limited to $1 KB (the utility lifts it)
    (
        trap '' XFSZ
        ulimit -S -f "$1"
        ob_run
        exit "$ZV_RC"
    ) && ZV_RC=0 || ZV_RC=$?
}

# 1. The message file cannot be written whole (files are limited to 64 KB).
prepare 1200 1000
run_limited 64
zv_log_has "Error writing file $(echo "$GW" | tr / '\\' | sed 's/^/C:/')\\IN\\"
expect_kept_after_failure "a message write failure"
expect_kept_delivered "a message write failure" 1200

# 2. A parcel cannot be written whole.
prepare 3 200000
run_limited 64
zv_log_has "Error writing file $(echo "$GW" | tr / '\\' | sed 's/^/C:/')\\IPARCEL\\"
expect_kept_after_failure "a parcel write failure"
expect_kept_delivered "a parcel write failure" 3

# 3. No message file can be created in IN\.
prepare 3 1000
rmdir "$GW/IN"
: >"$GW/IN"
ob_run
zv_log_has "Error creating temp file in $(echo "$GW" | tr / '\\' | sed 's/^/C:/')\\IN\\"
rm "$GW/IN"
mkdir "$GW/IN"
expect_kept_after_failure "a failed create"
expect_kept_delivered "a failed create" 3

# 4. File item names with a path, a drive or ".." are refused and not touched.
ob_site_new 70
printf 'secret' >"$GW/SECRET.TXT"
printf 'drive' >"$PUB/X.TXT"
ob_serve_lines 1 EXPORT.DAT "From: JDOE" "To: kim@EAST at MHSGATE" "Subject: names" "Contents:" \
    "hi" "File item: ..\\SECRET.TXT" "File item: C:X.TXT" "File item: ../SECRET.TXT" \
    "File item: OK.TXT"
ob_serve 1 OK.TXT "ok"
ob_run
zv_expect_rc 0 "exit code with refused names"
zv_log_has "File item name refused, attachment left out: ..\\SECRET.TXT"
zv_log_has "File item name refused, attachment left out: C:X.TXT"
zv_log_has "File item name refused, attachment left out: ../SECRET.TXT"
zv_expect_eq "$(cat "$GW/SECRET.TXT")" secret "file outside PUBLIC"
zv_expect_eq "$(cat "$PUB/X.TXT")" drive "file named with a drive"
message="$(ob_files_of "$GW/IN")"
grep -q '^Attachment-name: OK.TXT$' "$GW/IN/$message" || zv_fail "OK.TXT not attached"
zv_expect_eq "$(ob_files_of "$GW/IPARCEL" | wc -l)" 1 "parcels with refused names"
# 5. EXPORT.DAT that cannot be deleted after its message went out (PUBLIC
# made immutable behind the utility's back) is emptied, so a later run does
# not deliver the message a second time.
probe="$BASE/probe"
mkdir "$probe"
if chattr +i "$probe" 2>/dev/null; then
    chattr -i "$probe"
    ob_site_new 70
    zv_at_exit "chattr -i $(printf %q "$PUB") 2>/dev/null"
    ob_serve_lines 1 EXPORT.DAT "From: JDOE" "To: kim@EAST at MHSGATE" "Subject: once" "Contents:" "hi"
    mv "$PUB/EXPORT.EXE" "$PUB/SERVE.EXE"
    printf '#!/bin/bash\n"%s/SERVE.EXE" "$@"\nrc=$?\n[ -e "%s/locked" ] || { : >"%s/locked"; chattr +i .; }\nexit $rc\n' \
        "$PUB" "$SERVE" "$SERVE" "$SERVE" >"$PUB/EXPORT.EXE"
    chmod 755 "$PUB/EXPORT.EXE"
    ob_run
    chattr -i "$PUB"
    # The phase ends there, leaving later messages in the post office: exit 2.
    zv_expect_rc 2 "exit code with an undeletable EXPORT.DAT"
    zv_log_has "Error deleting file $(echo "$PUB" | tr / '\\' | sed 's/^/C:/')\\EXPORT.DAT"
    zv_expect_eq "$(stat -c %s "$PUB/EXPORT.DAT")" 0 "size of the undeletable EXPORT.DAT"
    ob_run
    zv_expect_eq "$(ob_files_of "$GW/IN" | wc -l)" 1 "messages after an undeletable EXPORT.DAT"
    zv_log_lacks "Delivering the message kept in EXPORT.DAT"
else
    echo "outbound_mends: no immutable files here, undeletable EXPORT.DAT not tested"
fi
zv_done
