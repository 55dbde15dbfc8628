#!/bin/bash
# The configuration program in a real terminal (tmux with extended-keys on):
# Ctrl-Enter accepts the General Gateway Configuration form, which needs the
# terminal to report modified keys (asked for at start; plain Enter only goes
# to the next field); at the end, by Esc or by a signal, in the screens or at
# a console prompt, the main screen, the cursor, the terminal's line modes
# and plain keys are back. The help of every form says that F10 does
# the same as Ctrl-Enter.
source "$ZV_SOURCE/tests/e2e/config_entry_lib.sh"
source "$ZV_SOURCE/tests/e2e/terminal_lib.sh"

tm_site
ZV_INI=$TM_INI zv_setting cc:Mail-Last-User-Scan 2026-12-22-9

# Ctrl-Enter in the form: accepted, saved (a save empties the user scan date).
tm_start 80 25 NEWGW
tm_wait_for 'Pellam for cc:Mail Configuration Options' "main menu"
tm_keys 1
tm_wait_for '[ Gateway Configuration Settings ]' "general form"
tm_keys C-Enter
tm_wait_gone '[ Gateway Configuration Settings ]' "Ctrl-Enter accepts the form"
tm_expect_shows 'Pellam for cc:Mail Configuration Options' "back in the main menu"
zv_expect_lacks "$TM_INI" 'cc:Mail-Last-User-Scan' "form saved by Ctrl-Enter"
tm_keys Escape
tm_wait_exit "Esc in the main menu"
[ "$TM_RC" = 0 ] || zv_fail "Esc in the main menu: exit code $TM_RC"
tm_expect_restored "after Esc"

# Ended by SIGTERM in the middle of a form: restored all the same.
tm_start 80 25 NEWGW
tm_wait_for 'Pellam for cc:Mail Configuration Options' "main menu (second run)"
tm_keys 1
tm_wait_for '[ Gateway Configuration Settings ]' "general form (second run)"
pid=$(tm_program_pid)
[ -n "$pid" ] && kill -TERM "$pid"
tm_wait_exit "SIGTERM"
[ "$TM_RC" = 143 ] || zv_fail "SIGTERM: exit code $TM_RC, expected 143"
tm_expect_restored "after SIGTERM"

# The console prompts before the screens: a new gateway's question and the
# database prompt (Esc ends the run with 1), and SIGTERM at the question.
tm_start 80 25 OTHER
tm_wait_for 'Create this gateway? (Y/N)' "question"
tm_type Y
tm_wait_for 'Enter Directory path for cc:Mail Database:' "database prompt"
tm_type 'AB'
tm_keys Escape
tm_wait_exit "Esc at the database prompt"
[ "$TM_RC" = 1 ] || zv_fail "Esc at the database prompt: exit code $TM_RC"
tm_expect_restored "after Esc at a prompt"
tm_start 80 25 THIRD
tm_wait_for 'Create this gateway? (Y/N)' "question (second run)"
pid=$(tm_program_pid)
[ -n "$pid" ] && kill -TERM "$pid"
tm_wait_exit "SIGTERM at the question"
[ "$TM_RC" = 143 ] || zv_fail "SIGTERM at the question: exit code $TM_RC, expected 143"
tm_expect_restored "after SIGTERM at a prompt"

# Every form's help names F10 as the other key for Ctrl-Enter.
for category in 300 510 610 620 625 630; do
    awk -v c="@$category" '{ sub(/\r$/, "") } $0 == c { on = 1; next } /^@/ { on = 0 } on' \
        "$ZV_BIN/ZVCCMAIL.HLP" | grep -q 'F10' ||
        zv_fail "help $category does not mention F10"
done

zv_done
