# Another gateway of the same MHS host from the main menu (item 4): Esc in
# the selection list returns to the same gateway's menu after the post office
# check has run again; choosing the other gateway sets that one up and shows
# its menu. With one gateway installed and no name, no list is shown.
source "$ZV_SOURCE/tests/e2e/config_entry_lib.sh"

ce_site_new
ce_install GW1
ce_expect_rc 0 "install GW1"
# With a single gateway installed, no name: straight to it, no list.
ce_run '\033'
ce_expect_rc 0 "single gateway"
zv_expect_has "$CE_OUT" 'Pellam for cc:Mail Gateway is installed as host GW1.\n' "single gateway found"
zv_expect_has "$CE_OUT" 'Configuration Options : GW1' "single gateway's menu"
ce_install GW2
ce_expect_rc 0 "install GW2"
for gw in GW1 GW2; do
    printf 'cc:Mail-Gateway-Name=MHS\r\n' >>"$CE_GATES/$gw/PUBLIC/ZVCCMAIL.INI"
done

# Count the post office checks of GW1 with a recording EXPORT.EXE.
PUB=$CE_GATES/GW1/PUBLIC
mv "$PUB/EXPORT.EXE" "$PUB/EXPORT.REAL"
cat >"$PUB/EXPORT.EXE" <<EOS
#!/bin/bash
echo "\$1" >>"$ZV_SITE/checks"
exit 0
EOS
chmod +x "$PUB/EXPORT.EXE"

ce_run '4\033\033' -- GW1
ce_expect_rc 0 "item 4, Esc in the list, Esc in the menu"
[ "$(wc -l <"$ZV_SITE/checks")" = 2 ] || zv_fail "post office checks: $(wc -l <"$ZV_SITE/checks"), expected 2"
zv_expect_lacks "$CE_OUT" 'Configuration Options : GW2' "stayed on GW1"

rm -f "$ZV_SITE/checks"
ce_run '4\033[B\r\033' -- GW1
ce_expect_rc 0 "item 4, the other gateway chosen"
zv_expect_has "$CE_OUT" 'Configuration Options : GW2' "GW2's menu"
[ "$(wc -l <"$ZV_SITE/checks")" = 1 ] || zv_fail "GW1 checked $(wc -l <"$ZV_SITE/checks") times"
zv_expect_lacks "$CE_OUT" 'Adding host' "GW2 already registered"

# No name with two gateways: the selection list at start. Esc there ends the
# run with 0 before any check; choosing GW2 sets GW2 up.
rm -f "$ZV_SITE/checks"
ce_run '\033\033'
ce_expect_rc 0 "Esc in the list at start"
zv_expect_has "$CE_OUT" 'Pellam for cc:Mail Gateway is installed as host GW1.\n' "first gateway named"
[ ! -e "$ZV_SITE/checks" ] || zv_fail "post office checked before the list was left"
ce_run '\033[B\r\033'
ce_expect_rc 0 "GW2 chosen at start"
zv_expect_has "$CE_OUT" 'Configuration Options : GW2' "GW2's menu after the list at start"
zv_expect_lacks "$CE_OUT" 'Configuration Options : GW1' "GW1's menu not shown"

# F1 in the main menu shows the help file's category 200.
ce_run '\033OP\033\033' -- GW2
ce_expect_rc 0 "help in the main menu"
zv_expect_has "$CE_OUT" 'Press the item' "main menu help shown"

zv_done
