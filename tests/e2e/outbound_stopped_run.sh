# What a stopped run leaves behind, seen by the next run. Work files in IN\,
# IPARCEL\ and PUBLIC\ are never picked up by MHS and are removed at the
# start of the next run. A message kept in EXPORT.DAT whose SMF file had
# already reached IN\ (the run stopped before it removed EXPORT.DAT) is not
# delivered a second time; when MHS had taken it already, the run cannot
# tell, delivers it again and says so in the log.
source "$(dirname "$0")/outbound_lib.sh"
MHSIM="$ZV_BIN/mhsim"

# 1. Work files of a stopped run.
ob_site_new 70
printf '\x03\nFrom: x@Y\nTo: a@B\nSubj' >"$GW/IN/0000AAAA.\$\$\$"
printf 'half a parcel' >"$GW/IPARCEL/0000AAAB.\$\$\$"
printf 'Name: Half' >"$PUB/ZVCCMAIL.\$\$\$"
"$MHSIM" pickup "$MAIL" CCGATE >"$SITE/pickup.txt" || zv_fail "pickup failed"
grep -q '^=== Message' "$SITE/pickup.txt" && zv_fail "pickup took a work file as a message"
[ -e "$GW/IN/0000AAAA.\$\$\$" ] || zv_fail "pickup removed the work file"
ob_run
zv_expect_rc 0 "exit code after a stopped run"
for dir in IN IPARCEL PUBLIC; do
    ls "$GW/$dir" | grep -q '\.\$\$\$$' && zv_fail "work file left in $dir"
    zv_log_has "Removed 1 unfinished file(s) left in $(echo "$GW" | tr / '\\' | sed 's/^/C:/')\\$dir\\ by a stopped run."
done
zv_expect_eq "$(ob_files_of "$GW/IN")" "" "IN after the clean-up"

# 2. A message whose SMF file and parcel reached IN\ and IPARCEL\, with
# EXPORT.DAT, its detached file and the delivery record still in PUBLIC\, as
# a run killed right after the hand-over leaves them.
ob_site_new 70
ob_serve_lines 1 EXPORT.DAT "From: JDOE" "To: kim@EAST at MHSGATE" "Subject: once" "Contents:" \
    "only once" "File item: NOTES.TXT 1/2/97 3:04PM"
ob_serve 1 NOTES.TXT "the notes"
ob_run
zv_expect_rc 0 "exit code of the first delivery"
message="$(ob_files_of "$GW/IN")"
parcel="$(ob_files_of "$GW/IPARCEL")"
[ -n "$message" ] && [ -n "$parcel" ] || zv_fail "first delivery wrote nothing"
restore_stopped_state() {
    cp "$SERVE/1/EXPORT.DAT" "$SERVE/1/NOTES.TXT" "$PUB/"
    printf 'Message: %s %s\r\nParcel: %s\r\nFile: NOTES.TXT\r\nEnd\r\n' "$message" \
        "$(stat -c %s "$GW/IN/$message")" "$parcel" >"$PUB/EXPORT.SNT"
}
restore_stopped_state
rm "$PUB/ZVCCMAIL.LOG"
ob_run
zv_expect_rc 0 "exit code after a stop behind the hand-over"
zv_log_has "The message kept in EXPORT.DAT is already queued for MHS as $message: not delivered again."
zv_expect_eq "$(ob_files_of "$GW/IN")" "$message" "IN after a stop behind the hand-over"
for file in EXPORT.DAT NOTES.TXT EXPORT.SNT; do
    [ ! -e "$PUB/$file" ] || zv_fail "$file left in PUBLIC"
done

# 3. The same, but MHS has taken the message meanwhile: delivered again.
restore_stopped_state
"$MHSIM" pickup "$MAIL" CCGATE >/dev/null || zv_fail "pickup failed"
ob_run
zv_expect_rc 0 "exit code of the delivery again"
zv_log_has "It may have reached MHS before that run stopped: delivered again."
"$MHSIM" pickup "$MAIL" CCGATE >"$SITE/pickup.txt" || zv_fail "pickup failed"
zv_expect_eq "$(grep -c '^=== Message IN/' "$SITE/pickup.txt")" 1 "messages delivered again"
grep -qE '^  \[parcel [0-9A-F]{8}\] "NOTES.TXT": 9 bytes$' "$SITE/pickup.txt" ||
    zv_fail "attachment of the message delivered again"
for file in EXPORT.DAT NOTES.TXT EXPORT.SNT; do
    [ ! -e "$PUB/$file" ] || zv_fail "$file left in PUBLIC after the delivery again"
done
zv_done
