#!/bin/bash
# The configuration program in terminals of other sizes (tmux): one smaller
# than 80 x 25 shows only the centred notice "needs 80x25, now WxH" and drops
# the keys typed meanwhile; a resize brings the screen back, drawn in full;
# in a larger terminal the screen stands at the top left and the rest stays
# blank; getting small again brings the notice back.
source "$ZV_SOURCE/tests/e2e/config_entry_lib.sh"
source "$ZV_SOURCE/tests/e2e/terminal_lib.sh"

MENU='Pellam for cc:Mail Configuration Options'
TITLE='Pellam for cc:Mail Gateway v1.10'

tm_site

# tm_line N: line N (from 1) of the pane. tm_columns FROM [COUNT]: the
# characters of each line from column FROM (from 1) on.
tm_line() { tm_screen | sed -n "${1}p"; }
tm_columns() { perl -CSD -ne "chomp; print substr(\$_, $1 - 1, ${2:-100000}), qq(\\n)"; }

tm_start 60 20 NEWGW
tm_wait_for 'needs 80x25, now 60x20' "notice in 60x20"
# Centred: row 10 of 20, 19 blanks before its 22 characters in 60 columns.
zv_expect_eq "$(tm_line 10)" "$(printf '%19s%s' '' 'needs 80x25, now 60x20')" "notice centred"
zv_expect_eq "$(tm_screen | grep -c .)" 1 "nothing but the notice"
tm_keys 1  # would open the general form: dropped, nobody saw the menu

tm resize-window -t zv -x 100 -y 30
tm_wait_for "$MENU" "menu after growing to 100x30"
tm_expect_lacks 'needs 80x25' "notice after the resize"
tm_expect_lacks '[ Gateway Configuration Settings ]' "key typed under the notice"
# Top left: the title centred in the header's 80 columns, nothing beyond
# column 80 or below row 25.
zv_expect_eq "$(tm_line 2 | tm_columns 25 32)" "$TITLE" "title at the top left"
beyond=$(tm_screen | tm_columns 81 | grep -c '[^ ]')
zv_expect_eq "$beyond" 0 "nothing right of column 80"
below=$(tm_screen | sed -n '26,$p' | grep -c '[^ ]')
zv_expect_eq "$below" 0 "nothing below row 25"

tm resize-window -t zv -x 79 -y 25
tm_wait_for 'needs 80x25, now 79x25' "notice again in 79x25"
tm resize-window -t zv -x 80 -y 25
tm_wait_for "$MENU" "menu in exactly 80x25"
zv_expect_eq "$(tm_line 2 | tm_columns 25 32)" "$TITLE" "title in 80x25"
tm_keys Escape
tm_wait_exit "Esc"
[ "$TM_RC" = 0 ] || zv_fail "Esc: exit code $TM_RC"

zv_done
