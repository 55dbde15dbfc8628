# The export loop and the utility's exit codes: a message written despite an
# error code is still delivered; codes 3 and 4 log the login message; a
# missing utility ends the gateway with exit code 1.
source "$(dirname "$0")/outbound_lib.sh"

ob_site_new 70
ob_serve_lines 1 EXPORT.DAT "From: JDOE" "To: kim@EAST at MHSGATE" "Subject: despite"
printf 3 >"$SERVE/1.exit"
printf 4 >"$SERVE/2.exit"
ob_run
zv_expect_rc 2 "exit code after the utility's errors"
zv_log_has "EXPORT returned error 3 (3h)"
zv_log_has "EXPORT returned error 4 (4h)"
zv_expect_eq "$(grep -c '^Invalid cc:Mail Gateway name, password, or post office is down.' \
    "$PUB/ZVCCMAIL.LOG")" 2 "login messages"
zv_expect_eq "$(ob_export_runs)" 2 "export runs"
message="$(ob_files_of "$GW/IN")"
grep -q '^Subject: despite$' "$GW/IN/$message" || zv_fail "message written with code 3 not delivered"
[ ! -e "$PUB/EXPORT.DAT" ] || zv_fail "EXPORT.DAT left behind"
grep -q 'Stopped Processing' "$PUB/ZVCCMAIL.LOG" || zv_fail "no stop line"

# Exit code 26 (1Ah): only the error line.
ob_site_new 70
printf 26 >"$SERVE/1.exit"
ob_run
zv_log_has "EXPORT returned error 26 (1Ah)"
zv_log_lacks "Invalid cc:Mail Gateway name"

# No utility: "Error Executing EXPORT.EXE." and exit code 1.
ob_site_new 70
rm "$PUB/EXPORT.EXE"
ob_run
zv_expect_rc 1 "exit code without EXPORT.EXE"
zv_log_has "Error Executing EXPORT.EXE."
zv_done
