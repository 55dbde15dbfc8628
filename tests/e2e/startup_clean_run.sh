#!/bin/bash
# A clean run on empty queues: banner on standard error, the start line,
# the outbound scan, the stop line, exit 0; the utilities run in PUBLIC\; the
# gateway and temporary directories may be given in any of their forms.
source "$(dirname "$0")/lib.sh"

zv_site_new
zv_install_utility EXPORT.EXE 0
zv_run_gateway
zv_expect_rc 0 "clean run"
zv_expect_file_is "$ZV_ERR" '\nPellam for cc:Mail Gateway v1.10\n' "banner"
zv_expect_has "$ZV_LOG" 'Log file created at ' "creation line"
mapfile -t lines < <(zv_log_lines)
zv_expect_eq "${#lines[@]}" 3 "log lines"
[[ ${lines[0]} =~ ^[0-9]+/[0-9]+/[0-9]{4}\ [0-9]+:[0-9]{2}\ \*\ Pellam\ for\ cc:Mail\ v1\.10\ Started\ Processing$ ]] ||
    zv_fail "start line: ${lines[0]}"
zv_expect_eq "${lines[1]}" "Scanning for messages from cc:Mail..." "scan line"
[[ ${lines[2]} =~ ^[0-9]+/[0-9]+/[0-9]{4}\ [0-9]+:[0-9]{2}\ \*\ Stopped\ Processing$ ]] ||
    zv_fail "stop line: ${lines[2]}"
# Everything logged is echoed on standard output, byte for byte.
zv_expect_eq "$(cat "$ZV_OUT")" "$(zv_log_lines)" "echo"
zv_expect_has "$ZV_PUBLIC/EXPORT.EXE.env" "PWD=$ZV_PUBLIC\n" "utility runs in PUBLIC"
for dir in IN OUT OPARCEL IPARCEL; do
    [ -z "$(ls -A "$ZV_GATE/$dir")" ] || zv_fail "queue $dir not empty"
done
ls "$ZV_TEMP" | grep -q . && zv_fail "probe file left in the temporary directory"

# A second run the same day appends to the same log.
zv_run_gateway
zv_expect_rc 0 "second run"
zv_expect_eq "$(grep -ac 'Started Processing' "$ZV_LOG")" 2 "second run appended"
zv_expect_eq "$(grep -ac '^Log file created' "$ZV_LOG")" 1 "one creation line"
[ -e "$ZV_PUBLIC/ZVCCMAIL.BAK" ] && zv_fail "no rotation on the same day"

# Host paths, no trailing backslash, several, lower case: the same gateway.
for gate in "$ZV_GATE" "$ZV_GATE///" 'F:\MHS\MAIL\GATES\ccmail' 'F:\MHS\MAIL\GATES\CCMAIL\\\'; do
    rm -f "$ZV_LOG"
    zv_run_gateway "$gate" "$ZV_TEMP"
    zv_expect_rc 0 "gateway directory $gate"
    zv_expect_has "$ZV_LOG" 'Stopped Processing\n' "gateway directory $gate"
done

zv_done
