#!/bin/bash
# Every start-up failure with its message, where it shows, its exit code,
# and a gateway tree left as it was; the mail root from MAIL or MV; the MHS
# version letters; the database check; CCPODOWN.
source "$(dirname "$0")/lib.sh"

# fresh: a new site with a test EXPORT.EXE and a message queued in OUT\.
fresh() {
    zv_site_new
    zv_install_utility EXPORT.EXE 0
    printf 'From: A @ B\nTo: C @ D\n\nText\r\n' >"$ZV_GATE/OUT/0000ABCD"
    snapshot
}
snapshot() { before=$(zv_tree_digest "$ZV_GATE"); }
unchanged() {
    zv_expect_eq "$(zv_tree_digest "$ZV_GATE")" "$before" "$1: gateway tree unchanged"
    [ -e "$ZV_PUBLIC/EXPORT.EXE.args" ] && zv_fail "$1: utility ran"
}

# The gateway directory does not exist: the log cannot be opened, so the
# console shows the log's open failure instead of the message.
fresh
zv_run_gateway 'F:\MHS\MAIL\GATES\NOPE' "$ZV_TEMP_DOS"
zv_expect_rc 255 "missing gateway directory"
zv_expect_file_is "$ZV_OUT" 'Error opening log file:  F:\\MHS\\MAIL\\GATES\\NOPE\\PUBLIC\\ZVCCMAIL.LOG\n\a' "missing gateway directory"
[ -e "$ZV_MAILROOT/GATES/NOPE" ] && zv_fail "missing gateway directory created"

# A gateway directory without a settings file (or with a directory in its place).
for variant in none directory; do
    fresh
    rm "$ZV_INI"
    [ $variant = directory ] && mkdir "$ZV_INI"
    zv_run_gateway
    zv_expect_rc 255 "no settings file ($variant)"
    zv_expect_file_is "$ZV_OUT" 'Gateway directory parameter is invalid:\n  F:\\MHS\\MAIL\\GATES\\CCMAIL\\' "no settings file ($variant)"
    zv_expect_has "$ZV_LOG" 'Gateway directory parameter is invalid:\n  F:\\MHS\\MAIL\\GATES\\CCMAIL\\' "logged"
done

# The temporary directory is a file, or missing.
for temp in TEMPFILE NOTEMP; do
    fresh
    : >"$ZV_ROOT/TEMPFILE"
    zv_run_gateway "$ZV_GATE_DOS" "F:\\$temp"
    zv_expect_rc 255 "temporary directory $temp"
    zv_expect_has "$ZV_LOG" "Gateway temp path parameter is invalid:\n  F:\\\\$temp\\\\\n" "temporary directory $temp"
    unchanged "temporary directory $temp"
done

# Mail root: neither MAIL nor MV; MV alone (drive and host forms); MAIL wins over MV.
fresh
unset MAIL
zv_run_gateway
zv_expect_rc 255 "no MAIL, no MV"
zv_expect_has "$ZV_LOG" 'Cannot locate Pellam, please set the MV environmental variable.\n'
unchanged "no MAIL, no MV"
for mv in 'f:\' "$ZV_ROOT" 'F:'; do
    MV=$mv zv_run_gateway
    zv_expect_rc 0 "MV=$mv"
done
MV='F:\NOPE' zv_run_gateway
zv_expect_rc 255 "MV wrong"
zv_expect_has "$ZV_LOG" 'Error opening file F:\\NOPE\\MHS\\MAIL\\PUBLIC\\NETDIR.TAB\n' "MV wrong"
MAIL='f:\mhs\mail' MV='F:\NOPE' zv_run_gateway
zv_expect_rc 0 "MAIL before MV"
MAIL="$ZV_MAILROOT" zv_run_gateway
zv_expect_rc 0 "MAIL as a host path"
MAIL='F:\MHS\MAIL\\\' zv_run_gateway
zv_expect_rc 0 "MAIL with several trailing backslashes"

# NETDIR.TAB missing, short, or with each version letter.
fresh
rm "$ZV_MAILROOT/PUBLIC/NETDIR.TAB"
zv_run_gateway
zv_expect_rc 255 "no NETDIR.TAB"
zv_expect_has "$ZV_LOG" 'Error opening file F:\\MHS\\MAIL\\PUBLIC\\NETDIR.TAB\n' "no NETDIR.TAB"
unchanged "no NETDIR.TAB"
version_message='This program only supports MHS versions 1.2 thru 2.0.\n\n\a'
# Not readable as a file (a directory in its place): no version letter.
mkdir "$ZV_MAILROOT/PUBLIC/NETDIR.TAB"
zv_run_gateway
zv_expect_rc 255 "NETDIR.TAB a directory"
zv_contains "$ZV_LOG" "$version_message" || zv_contains "$ZV_LOG" 'Error opening file' ||
    zv_fail "NETDIR.TAB a directory: $(cat "$ZV_LOG")"
rmdir "$ZV_MAILROOT/PUBLIC/NETDIR.TAB"
for letter in A B F G; do
    zv_netdir_tab "$ZV_MAILROOT/PUBLIC/NETDIR.TAB" $letter
    zv_run_gateway
    zv_expect_rc 0 "version $letter"
done
for version_case in C:128 f:128 H:4096 F:127 F:0 F:100; do
    zv_netdir_tab "$ZV_MAILROOT/PUBLIC/NETDIR.TAB" "${version_case%%:*}" "${version_case##*:}"
    rm -f "$ZV_LOG"
    zv_run_gateway
    zv_expect_rc 255 "version $version_case"
    zv_expect_has "$ZV_LOG" "$version_message" "version $version_case"
    zv_expect_lacks "$ZV_LOG" 'Started Processing' "version $version_case"
done

# The cc:Mail database: CLANDATA or NFTCHECK, else the message.
fresh
rm "$ZV_CCDATA/CLANDATA"
zv_run_gateway
zv_expect_rc 255 "no CLANDATA"
zv_expect_has "$ZV_LOG" 'Invalid path to cc:Mail Database:\n F:\\CCDATA\\\n\a' "no CLANDATA"
unchanged "no CLANDATA"
: >"$ZV_CCDATA/NFTCHECK"
zv_run_gateway
zv_expect_rc 0 "NFTCHECK"
rm "$ZV_CCDATA/NFTCHECK"
mkdir "$ZV_CCDATA/CLANDATA"
zv_run_gateway
zv_expect_rc 255 "CLANDATA a directory"
rmdir "$ZV_CCDATA/CLANDATA"
: >"$ZV_CCDATA/CLANDATA"
zv_setting cc:Mail-Path ""
rm -f "$ZV_LOG"
: >"$ZV_SITE/CLANDATA" # in the directory the gateway is started from
zv_run_gateway
zv_expect_rc 255 "no cc:Mail-Path"
rm "$ZV_SITE/CLANDATA"
zv_expect_has "$ZV_LOG" 'Invalid path to cc:Mail Database:\n' "no cc:Mail-Path"
zv_setting cc:Mail-Path "$ZV_CCDATA"
zv_run_gateway
zv_expect_rc 0 "cc:Mail-Path as a host path"

# The four required settings, checked in this order; standard error only.
keys=(cc:Mail-Post-Office-Name cc:Mail-Post-Office-Password cc:Mail-Gateway-Name cc:Mail-Gateway-Password)
messages=('A Post Office Name' 'A Post Office Password' 'A cc:Mail Gateway Name' 'A cc:Mail Gateway Password')
for i in 0 1 2 3; do
    fresh
    for key in "${keys[@]:$i}"; do
        zv_setting "$key" ""
    done
    snapshot
    zv_run_gateway
    zv_expect_rc 255 "${keys[$i]} empty"
    zv_expect_file_is "$ZV_ERR" "\nPellam for cc:Mail Gateway v1.10\n${messages[$i]} has not been configured.  Please run ZVCCMAIL.EXE\n\a" "${keys[$i]} empty"
    zv_expect_file_is "$ZV_OUT" '' "${keys[$i]} empty: nothing on standard output"
    [ -e "$ZV_LOG" ] && zv_fail "${keys[$i]} empty: logged"
    unchanged "${keys[$i]} empty"
done

# A gateway directory that does not end in drive form (a UNC path of a
# share unknown to the network) never gets past the log.
fresh
zv_run_gateway '\\NOSERVER\VOL\GATES\CCMAIL' "$ZV_TEMP_DOS"
zv_expect_rc 255 "unknown share"

# The waits: 270 ticks after the temporary directory message, 1080 after a
# missing account (at 1 ms a tick: 0.27 and 1.08 seconds).
elapsed_ms() {
    local start
    start=$(date +%s%N)
    ZV_TICK_MS=1 zv_run_gateway "$@"
    echo $((($(date +%s%N) - start) / 1000000))
}
fresh
ms=$(elapsed_ms "$ZV_GATE_DOS" 'F:\NOTEMP')
[ "$ms" -ge 260 ] || zv_fail "temporary directory wait: $ms ms"
zv_setting cc:Mail-Gateway-Password ''
ms=$(elapsed_ms)
[ "$ms" -ge 1070 ] || zv_fail "missing account wait: $ms ms"

# CCPODOWN: exit 5 after the start line, no scan, the queue untouched.
fresh
: >"$ZV_CCDATA/CCPODOWN"
zv_run_gateway
zv_expect_rc 5 "CCPODOWN"
zv_expect_has "$ZV_LOG" 'Started Processing\ncc:Mail Post Office is down.\a\n' "CCPODOWN"
zv_expect_lacks "$ZV_LOG" 'Scanning' "CCPODOWN"
zv_expect_lacks "$ZV_LOG" 'Stopped Processing' "CCPODOWN"
unchanged "CCPODOWN"

zv_done
