# Helpers of the end-to-end tests that run the configuration program in a
# real terminal: a private tmux server (its own socket, no user config, no
# status line, extended-keys on) with one pane. Not a test itself. Source it
# after config_entry_lib.sh:
#
#   tm_site                  # ce_site_new, gateway NEWGW installed with both accounts
#   tm_start 80 25 NEWGW     # zvccmail NEWGW in a pane of 80 x 25
#   tm_wait_for 'Configuration Options'
#   tm_keys 1 C-Enter
#   tm_wait_exit; tm_expect_restored "after Esc"
#
# In the pane a wrapper runs the program from $ZV_SITE with ZV_SCRIPTED unset
# (the real terminal path), writes its pid to $TM_PID_FILE, the terminal's
# modes after it (stty -a) to $TM_STTY_FILE, its exit code to $TM_RC_FILE,
# and then runs `cat -v`, so that what the terminal sends after the program
# has ended can be seen on the pane. Waits poll the pane with a
# generous deadline; no check depends on how long something takes.

command -v tmux >/dev/null || zv_fail "tmux is needed (make test installs it)"
unset TMUX  # a test run from inside tmux still gets its own server

TM_SOCKET=zvterm.$$
TM_DEADLINE=${TM_DEADLINE:-30}

tm() { tmux -L "$TM_SOCKET" -f "$TM_CONF" "$@"; }

tm_stop() {
    [ -n "${TM_CONF:-}" ] && tmux -L "$TM_SOCKET" kill-server 2>/dev/null
    return 0
}
zv_at_exit tm_stop

# tm_site: a site with gateway NEWGW installed (scripted) and the gateway
# account MHS / GWPASS known to the post office and stored.
tm_site() {
    ce_site_new
    "$ZV_BIN/ccpo" gateway add "$CE_PO" MHS --password GWPASS >/dev/null ||
        zv_fail "ccpo gateway add"
    ce_install NEWGW
    ce_expect_rc 0 "installation"
    TM_PUBLIC=$CE_GATES/NEWGW/PUBLIC
    TM_INI=$TM_PUBLIC/ZVCCMAIL.INI
    ZV_INI=$TM_INI zv_setting cc:Mail-Gateway-Name MHS
    ZV_INI=$TM_INI zv_setting cc:Mail-Gateway-Password GWPASS
    TM_CONF=$ZV_SITE/tmux.conf
    printf 'set -g extended-keys on\nset -g status off\nset -g escape-time 0\n' >"$TM_CONF"
}

# tm_start COLUMNS ROWS ARG...: a new pane (the server is started anew)
# running ZVCCMAIL.EXE ARG... in the wrapper.
tm_start() {
    local columns=$1 rows=$2
    shift 2
    tm_stop
    TM_PID_FILE=$ZV_SITE/pane.pid
    TM_RC_FILE=$ZV_SITE/pane.rc
    TM_STTY_FILE=$ZV_SITE/pane.stty
    rm -f "$TM_PID_FILE" "$TM_RC_FILE" "$TM_STTY_FILE"
    local wrapper=$ZV_SITE/pane.sh
    {
        echo '#!/bin/bash'
        echo "cd $(printf %q "$ZV_SITE")"
        echo 'unset ZV_SCRIPTED'
        printf 'bash -c %q' 'echo $$ >"$0"; exec "$@"'
        printf ' %q' "$TM_PID_FILE" "$ZV_BIN/ZVCCMAIL.EXE" "$@"
        echo
        echo 'rc=$?'
        echo "stty -a >$(printf %q "$TM_STTY_FILE") 2>&1"
        echo "echo \"rc=\$rc\" >$(printf %q "$TM_RC_FILE")"
        echo 'exec cat -v'
    } >"$wrapper"
    chmod 755 "$wrapper"
    tm new-session -d -s zv -x "$columns" -y "$rows" "$wrapper" || zv_fail "tmux new-session"
}

# tm_screen: the pane's text as shown now.
tm_screen() { tm capture-pane -p -t zv 2>/dev/null; }

# tm_keys KEY...: tmux send-keys (key names such as C-Enter, Escape, F10);
# tm_type TEXT: the text as it is.
tm_keys() { tm send-keys -t zv "$@"; }
tm_type() { tm send-keys -t zv -l "$1"; }

# tm_wait_for TEXT [WHAT] / tm_wait_gone TEXT [WHAT]: until the pane shows
# the text (does not show it any more); a failure past the deadline.
tm_wait_for() {
    local tries=$((TM_DEADLINE * 10))
    while [ "$tries" -gt 0 ]; do
        tm_screen | grep -qF -- "$1" && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    zv_fail "${2:-wait}: the pane never showed '$1':
$(tm_screen)"
    return 1
}
tm_wait_gone() {
    local tries=$((TM_DEADLINE * 10))
    while [ "$tries" -gt 0 ]; do
        tm_screen | grep -qF -- "$1" || return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    zv_fail "${2:-wait}: the pane still shows '$1':
$(tm_screen)"
    return 1
}

# tm_wait_exit [WHAT]: until the program has ended; TM_RC is its exit code.
tm_wait_exit() {
    local tries=$((TM_DEADLINE * 10))
    while [ "$tries" -gt 0 ] && [ ! -s "$TM_RC_FILE" ]; do
        sleep 0.1
        tries=$((tries - 1))
    done
    TM_RC=$(sed -n 's/^rc=//p' "$TM_RC_FILE" 2>/dev/null)
    [ -n "$TM_RC" ] || zv_fail "${1:-exit}: the program did not end"
}

# tm_program_pid: the pid of the program in the pane (written by the wrapper).
tm_program_pid() { cat "$TM_PID_FILE" 2>/dev/null; }

# tm_expect_shows TEXT WHAT / tm_expect_lacks TEXT WHAT: the pane now.
tm_expect_shows() {
    tm_screen | grep -qF -- "$1" || zv_fail "$2: the pane lacks '$1':
$(tm_screen)"
}
tm_expect_lacks() {
    if tm_screen | grep -qF -- "$1"; then
        zv_fail "$2: the pane shows '$1':
$(tm_screen)"
    fi
}

# tm_expect_restored WHAT: after the program has ended the pane is back on
# the main screen with the cursor shown, the terminal's line modes are on
# again (canonical input, echo, signal keys), and the terminal no longer
# reports modified keys: Ctrl-Enter reaches `cat -v` as a plain line end.
tm_expect_restored() {
    local mode
    for mode in icanon echo isig icrnl; do
        grep -qE "(^| )-$mode( |;|$)" "$TM_STTY_FILE" && zv_fail "$1: terminal left with -$mode"
    done
    [ "$(tm display -p -t zv '#{alternate_on}')" = 0 ] || zv_fail "$1: still on the alternate screen"
    [ "$(tm display -p -t zv '#{cursor_flag}')" = 1 ] || zv_fail "$1: cursor hidden"
    tm_keys C-Enter
    tm_type 'END-OF-KEYS'
    tm_keys Enter
    tm_wait_for 'END-OF-KEYS' "$1: cat -v" || return
    tm_expect_lacks '^[[' "$1: modified keys still reported"
}
