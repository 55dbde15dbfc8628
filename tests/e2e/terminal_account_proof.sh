#!/bin/bash
# The post office account proof (EXPORT.EXE) run from the configuration
# program in a real terminal (tmux): a failing utility that writes garbage on
# its standard output, its standard error and the terminal itself leaves a
# clean screen with the program's message; while a gateway run holds the run
# lock (the gateway's PUBLIC directory) the proof is refused with a message
# and the utility is not started, in the terminal and in a scripted session;
# once the lock is free the proof runs again.
source "$ZV_SOURCE/tests/e2e/config_entry_lib.sh"
source "$ZV_SOURCE/tests/e2e/terminal_lib.sh"

MENU='Pellam for cc:Mail Configuration Options'
RUNNING='The gateway is running; try again when its run has ended.'

tm_site
EXPORT=$TM_PUBLIC/EXPORT.EXE
CALLS=$ZV_SITE/export.calls

# export_utility CODE: EXPORT.EXE records each start in $CALLS, writes
# garbage everywhere it can and ends with CODE.
export_utility() {
    rm -f "$EXPORT"
    cat >"$EXPORT" <<EOF
#!/bin/bash
echo started >>$(printf %q "$CALLS")
printf 'GARBAGE-OUT\\n\\033[2J\\033[31m'
printf 'GARBAGE-ERR\\n' >&2
printf '\\033[5;5HGARBAGE-TTY\\n' >/dev/tty
exit $1
EOF
    chmod 755 "$EXPORT"
}

# hold_run_lock: a stand-in for a gateway run holding the run lock, as
# $holder; returns once the lock is held.
hold_run_lock() {
    rm -f "$ZV_SITE/locked"
    (exec 9<"$TM_PUBLIC" && flock -n 9 && : >"$ZV_SITE/locked" && exec sleep 30) &
    holder=$!
    local tries=$((TM_DEADLINE * 10))
    while [ "$tries" -gt 0 ] && [ ! -e "$ZV_SITE/locked" ]; do
        sleep 0.1
        tries=$((tries - 1))
    done
    [ -e "$ZV_SITE/locked" ] || zv_fail "run lock not taken"
}

# A failing, noisy utility: the message box on an intact screen.
export_utility 9
tm_start 80 25 NEWGW
tm_wait_for 'Unknown error 9 executing EXPORT' "failing EXPORT.EXE"
tm_expect_lacks 'GARBAGE' "utility output on the screen"
tm_expect_shows 'Pellam for cc:Mail Gateway v1.10' "title after the utility"
tm_expect_shows 'Press any key to continue' "message box"
tm_keys Enter
tm_wait_for "$MENU" "main menu after the message"
tm_expect_lacks 'GARBAGE' "utility output after the message"
tm_keys Escape
tm_wait_exit "Esc"
[ "$TM_RC" = 0 ] || zv_fail "Esc: exit code $TM_RC"
zv_expect_eq "$(wc -l <"$CALLS")" 1 "EXPORT.EXE started once"

# A gateway run holds the run lock: no utility, the message instead; the
# menus open without the proof. Then, the lock free, the General Gateway
# Configuration form's save proves the accounts again.
export_utility 0
rm -f "$CALLS"
hold_run_lock
tm_start 80 25 NEWGW
tm_wait_for "$RUNNING" "proof while the gateway runs"
[ ! -e "$CALLS" ] || zv_fail "EXPORT.EXE started while the run lock was held"
tm_keys Enter
tm_wait_for "$MENU" "main menu after the refusal"
tm_keys 1
tm_wait_for '[ Gateway Configuration Settings ]' "general form"
tm_keys C-Enter
tm_wait_for "$RUNNING" "form proof while the gateway runs"
tm_keys Enter
tm_wait_for '[ Gateway Configuration Settings ]' "form kept after the refusal"
[ ! -e "$CALLS" ] || zv_fail "EXPORT.EXE started from the form while the run lock was held"
kill "$holder"
wait "$holder" 2>/dev/null
tm_keys C-Enter
tm_wait_gone '[ Gateway Configuration Settings ]' "form saved once the lock is free"
[ -s "$CALLS" ] || zv_fail "EXPORT.EXE not started once the lock was free"
tm_keys Escape
tm_wait_exit "Esc after the form"

# The same refusal in a scripted session.
rm -f "$CALLS"
hold_run_lock
ce_run '\r\033' -- NEWGW
kill "$holder"
wait "$holder" 2>/dev/null
ce_expect_rc 0 "scripted session while the gateway runs"
zv_expect_has "$CE_OUT" "$RUNNING" "scripted refusal"
[ ! -e "$CALLS" ] || zv_fail "EXPORT.EXE started in the scripted session"

zv_done
