# Messages for MHS handed over as a group, and a gateway stopped inside the
# hand-over (ZV_STOP_AT ends it there as a kill would). Until a group is
# durable in IN\ and IPARCEL\, its exports are kept in PUBLIC\ as journal
# entries (NAME.SNT, NAME.SN0); the next run delivers what did not reach MHS
# and drops the rest. Stopped before the renames: each message reaches MHS once. Stopped
# after them, with MHS taking the group before the next run: the group is
# delivered again, and the log says so for each message.
source "$(dirname "$0")/outbound_lib.sh"
MHSIM="$ZV_BIN/mhsim"

# Three exports, the first with an attachment.
serve_three() {
    local n
    for n in 1 2 3; do
        ob_serve_lines "$n" EXPORT.DAT "From: JDOE" "To: kim@EAST at MHSGATE" "Subject: group $n" \
            "Contents:" "text of $n"
    done
    printf 'File item: NOTES.TXT 1/2/97 3:04PM\r\n' >>"$SERVE/1/EXPORT.DAT"
    ob_serve 1 NOTES.TXT "the notes"
}

# pickup_into FILE: what MHS takes from IN\ and IPARCEL\, added to FILE.
pickup_into() {
    "$MHSIM" pickup "$MAIL" CCGATE >>"$1" || zv_fail "pickup failed"
}

expect_clean_public() {
    local left
    left="$(ls "$PUB" | grep -vxE 'EXPORT.EXE|IMPORT.EXE|ZVCCMAIL\.(INI|MAP|LOG|BAK)' || true)"
    zv_expect_eq "$left" "" "left in PUBLIC ($1)"
}

for case in "zvccin-group-flushed 1" "zvccin-journal-entry 1" "zvccin-group-handed 2"; do
    read -r point copies <<<"$case"
    ob_site_new 70
    serve_three
    ZV_STOP_AT=$point ob_run
    zv_expect_rc 137 "exit code of the run stopped at $point"
    if [ "$point" = zvccin-group-handed ]; then
        zv_expect_eq "$(ob_files_of "$GW/IN" | wc -l)" 3 "messages in IN at $point"
        ls -d "$PUB"/*.SNT >/dev/null 2>&1 || zv_fail "no journal entry at $point"
    else
        zv_expect_eq "$(ob_files_of "$GW/IN" | grep -cv '\.')" 0 "messages in IN at $point"
    fi
    pickup_into "$SITE/taken.txt"
    ob_run
    zv_expect_rc 0 "exit code of the run after $point"
    pickup_into "$SITE/taken.txt"
    for n in 1 2 3; do
        zv_expect_eq "$(grep -c "^Subject: group $n\$" "$SITE/taken.txt")" "$copies" \
            "copies of message $n after $point"
    done
    zv_expect_eq "$(grep -cE '^  \[parcel [0-9A-F]{8}\] "NOTES.TXT": 9 bytes$' "$SITE/taken.txt")" \
        "$copies" "attachments after $point"
    if [ "$copies" -gt 1 ]; then
        zv_expect_eq "$(grep -c '^It may have reached MHS before that run stopped: delivered again.$' \
            "$ZV_LOG")" 3 "messages said to be delivered again"
        zv_log_has "Delivering the message kept in "
    else
        zv_log_lacks "delivered again"
    fi
    expect_clean_public "$point"
    zv_expect_eq "$(find "$GW/IN" "$GW/IPARCEL" -type f | wc -l)" 0 "left in IN and IPARCEL ($point)"
done
zv_done
