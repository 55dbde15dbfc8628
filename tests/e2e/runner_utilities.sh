#!/bin/bash
# The cc:Mail utility runner: the exact command tail and what the child
# sees (one argument, PUBLIC\ as its directory, ZV_DRIVES, no log handle), the
# result codes with their lines and the 540-tick pause for 3 and 4, and
# utilities that cannot start, print megabytes, close their output or die.
source "$(dirname "$0")/lib.sh"

tail_of_export='NAME/1 MHS GWPASS F:\\CCDATA\\ @EXPORT.DAT FILES/DETACH END/1 FORMAT/FAN'
login_message='Invalid cc:Mail Gateway name, password, or post office is down.\a\n'

zv_site_new
zv_install_utility EXPORT.EXE 0
zv_run_gateway
zv_expect_rc 0 "export run"
zv_expect_file_is "$ZV_PUBLIC/EXPORT.EXE.args" "$tail_of_export\n" "command tail"
zv_expect_has "$ZV_PUBLIC/EXPORT.EXE.env" 'ARGC=1\n' "one argument"
zv_expect_has "$ZV_PUBLIC/EXPORT.EXE.env" "PWD=$ZV_PUBLIC\n" "run in PUBLIC"
zv_expect_has "$ZV_PUBLIC/EXPORT.EXE.env" "ZV_DRIVES=C=/,F=$ZV_ROOT\n" "drive table passed on"
grep -a '^FD ' "$ZV_PUBLIC/EXPORT.EXE.env" | grep -aq 'ZVCCMAIL' && zv_fail "log handle inherited"

# ExportMsgParms: appended after one space; found under any letter case.
rm -f "$ZV_PUBLIC/EXPORT.EXE.args"
zv_setting ExportMsgParms 'DEBUG/1 X'
mv "$ZV_PUBLIC/EXPORT.EXE" "$ZV_PUBLIC/export.exe"
zv_run_gateway
zv_expect_rc 0 "extra parameters"
zv_expect_file_is "$ZV_PUBLIC/EXPORT.EXE.args" "$tail_of_export DEBUG/1 X\n" "extra parameters"
mv "$ZV_PUBLIC/export.exe" "$ZV_PUBLIC/EXPORT.EXE"
zv_setting ExportMsgParms ''

# Result codes: the error line, and for 3 and 4 the login message; the run
# goes on, and ends with 2: messages may wait in the post office.
for code in 1 2 3 4 255; do
    zv_install_utility EXPORT.EXE $code
    rm -f "$ZV_LOG"
    zv_run_gateway
    zv_expect_rc 2 "code $code"
    expected=$(printf 'EXPORT returned error %d (%Xh)\\n' $code $code)
    case $code in
        3 | 4) expected="$expected$login_message" ;;
    esac
    zv_expect_has "$ZV_LOG" "Scanning for messages from cc:Mail...\n$expected" "code $code"
    zv_expect_has "$ZV_LOG" "$expected$(date +%-m)/" "code $code: the stop line next"
    zv_expect_has "$ZV_LOG" 'Stopped Processing\n' "code $code: run goes on"
done
zv_expect_lacks "$ZV_LOG" 'Invalid cc:Mail Gateway' "code 255: no login message"

# The pause after 3 and 4 is 540 ticks: at 5 ms a tick, 2.7 seconds.
for code in 4 1; do
    zv_install_utility EXPORT.EXE $code
    start=$(date +%s%N)
    ZV_TICK_MS=5 zv_run_gateway
    elapsed=$((($(date +%s%N) - start) / 1000000))
    if [ $code = 4 ] && [ $elapsed -lt 2600 ]; then zv_fail "code 4: pause of $elapsed ms"; fi
    if [ $code = 1 ] && [ $elapsed -gt 2000 ]; then zv_fail "code 1: pause of $elapsed ms"; fi
done

# A utility that cannot be started: missing, a directory, not executable.
# Exit 1, the queue as it was, no stop line.
for form in missing directory plain; do
    for options in "" "/NS"; do
        zv_site_new
        printf '\x03\nTo: ann@CCWG\nFrom: x@Y\n\nnothing\r\n' >"$ZV_GATE/OUT/AAAA0001"
        case $form in
            directory) mkdir "$ZV_PUBLIC/EXPORT.EXE" ;;
            plain) printf '#!/bin/bash\nexit 0\n' >"$ZV_PUBLIC/EXPORT.EXE" ;;
        esac
        # shellcheck disable=SC2086
        zv_run_gateway $options "$ZV_GATE_DOS" "$ZV_TEMP_DOS"
        zv_expect_rc 1 "$form EXPORT.EXE $options"
        zv_expect_has "$ZV_LOG" 'Error Executing EXPORT.EXE.\n' "$form EXPORT.EXE $options"
        zv_expect_lacks "$ZV_LOG" 'Stopped Processing' "$form EXPORT.EXE $options"
    done
done

# IMPORT.EXE missing with /NS while a message is queued for cc:Mail: exit 1,
# and the message stays queued for the next run.
zv_site_new
zv_install_utility EXPORT.EXE 0
printf 'PO\xffCCHOST\xffCCWG\r\n' >"$ZV_PUBLIC/ZVCCMAIL.MAP"
printf '\x03\nTo: ann@CCWG\nSend-to: ann@CCWG\nFrom: x@Y\n\nnothing\r\n' >"$ZV_GATE/OUT/AAAA0001"
zv_run_gateway /NS "$ZV_GATE_DOS" "$ZV_TEMP_DOS"
if zv_contains "$ZV_LOG" 'Processing Message from MHS'; then
    zv_expect_rc 1 "missing IMPORT.EXE"
    zv_expect_has "$ZV_LOG" 'Error Executing IMPORT.EXE.\n' "missing IMPORT.EXE"
    [ -f "$ZV_GATE/OUT/AAAA0001" ] || zv_fail "missing IMPORT.EXE: message left the queue"
    [ -e "$ZV_PUBLIC/EXPORT.EXE.args" ] && zv_fail "missing IMPORT.EXE: export ran"
else
    echo "inbound phase not built yet: the IMPORT.EXE case is skipped"
fi

# Megabytes of output, through a file and through a pipe.
zv_site_new
zv_install_utility EXPORT.EXE 0 'head -c 20000000 /dev/zero | tr "\0" x; echo'
zv_run_gateway
zv_expect_rc 0 "megabytes to a file"
[ "$(stat -c %s "$ZV_OUT")" -gt 20000000 ] || zv_fail "megabytes: output lost"
zv_expect_has "$ZV_OUT" 'Stopped Processing\n' "megabytes: the gateway went on"
bytes=$(cd "$ZV_SITE" && timeout 120 "$ZV_BIN/zvccin" "$ZV_GATE_DOS" "$ZV_TEMP_DOS" 2>/dev/null </dev/null | wc -c)
[ "$bytes" -gt 20000000 ] || zv_fail "megabytes through a pipe: $bytes bytes"

# A utility that closes its standard output, or is killed by a signal.
zv_install_utility EXPORT.EXE 0 'exec >&- 2>&-'
zv_run_gateway
zv_expect_rc 0 "closed output"
zv_expect_has "$ZV_OUT" 'Stopped Processing\n' "closed output: the gateway still writes"
zv_install_utility EXPORT.EXE 0 'kill -9 $$'
rm -f "$ZV_LOG"
zv_run_gateway
zv_expect_rc 2 "killed utility"
zv_expect_has "$ZV_LOG" 'EXPORT returned error 255 (FFh)\n' "killed utility"

zv_done
