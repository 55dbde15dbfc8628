# The post office account and its proof with EXPORT.EXE: a wrong password
# asked again, an empty one explained, Esc, a post office shut down (exit 4),
# another exit code shown and passed over, the utility's command line and
# its output kept off the screen; and the fatal start-up conditions.
source "$ZV_SOURCE/tests/e2e/config_entry_lib.sh"

ce_site_new
# Wrong password: the message box (a key closes it), then the prompts again.
ce_run 'Y%s\n%s\nPO\nWRONG\n PO\n\nPOPASS\n\033' "$CE_PO" "$ZV_BIN" -- NEWGW
ce_expect_rc 0 "wrong, then empty, then right password"
zv_expect_has "$CE_OUT" 'Invalid post office name or password' "rejected account"
zv_expect_has "$CE_OUT" 'Press any key to continue' "message box"
zv_expect_has "$CE_ERR" 'Enter cc:Mail Post Office Password:  \nA Post Office Password is required.\nIf the post office does not have a password,\nplease run cc:Mail ADMIN to assign one,\nand press Escape to cancel this installation.\n\nEnter cc:Mail Post Office Password:  ******\n' "empty password explained"
ce_expect_no_password "verification"
zv_expect_lacks "$CE_ERR" 'WRONG' "typed password echoed"
zv_expect_has "$CE_GATES/NEWGW/PUBLIC/ZVCCMAIL.INI" 'cc:Mail-Post-Office-Password=POPASS\r\n' "password stored"

# Esc at the password prompt.
sed -i '/^cc:Mail-Post-Office/d' "$CE_GATES/NEWGW/PUBLIC/ZVCCMAIL.INI"
ce_run 'PO\n\033' -- NEWGW
ce_expect_rc 1 "Esc at the password prompt"

# Post office shut down at start: exit 4 after the message.
ce_run 'PO\nPOPASS\n' -- NEWGW
ce_expect_rc 0 "account stored again"
"$ZV_BIN/ccpo" down "$CE_PO" >/dev/null
ce_run '\033' -- NEWGW
ce_expect_rc 4 "post office down"
zv_expect_has "$CE_OUT" 'cc:Mail post office is currently shut down.' "down message"
"$ZV_BIN/ccpo" up "$CE_PO" >/dev/null

# The utility's command line, its standard output sent to NUL, an unknown
# exit code shown and passed over.
PUB=$CE_GATES/NEWGW/PUBLIC
mv "$PUB/EXPORT.EXE" "$PUB/EXPORT.REAL"
cat >"$PUB/EXPORT.EXE" <<EOS
#!/bin/bash
printf '%s|%s\n' "\$1" "\$(pwd)" >"$ZV_SITE/export.args"
echo "NOISE FROM EXPORT"
exit 7
EOS
chmod +x "$PUB/EXPORT.EXE"
ce_run ' \033' -- NEWGW
ce_expect_rc 0 "unknown exit code"
zv_expect_has "$CE_OUT" 'Unknown error 7 executing EXPORT' "unknown error shown"
zv_expect_has "$CE_OUT" 'Pellam for cc:Mail Configuration Options : NEWGW' "menu after the unknown error"
zv_expect_lacks "$CE_OUT" 'NOISE FROM EXPORT' "utility output on the screen"
PO_DOS=$(printf 'C:%s\\' "$CE_PO" | tr '/a-z' '\\A-Z')
zv_expect_file_is "$ZV_SITE/export.args" "NAME/1 PO POPASS ${PO_DOS//\\/\\\\} @NUL DIRECTORY/LL|$PUB\n" "EXPORT command line"
mv "$PUB/EXPORT.REAL" "$PUB/EXPORT.EXE"

# Fatal conditions at start (exit 255).
unset MAIL
ce_run '\033' -- NEWGW
ce_expect_rc 255 "no mail root"
zv_expect_has "$CE_OUT" 'Cannot locate Pellam or MHS, please set the MV environmental variable.\n\a' "no mail root"
mkdir -p "$ZV_SITE/vol/MHS"
export MV=$ZV_SITE/vol
ce_run '\033' -- NEWGW
ce_expect_rc 255 "MV without NETDIR.TAB"
MAIL_DOS=$(printf 'C:%s\\MHS\\MAIL\\' "$ZV_SITE/vol" | tr '/a-z' '\\A-Z')
zv_expect_has "$CE_OUT" "Error opening file ${MAIL_DOS//\\/\\\\}PUBLIC\\\\NETDIR.TAB\n" "mail root from MV"
unset MV
export MAIL=$CE_MHS

"$ZV_BIN/mhsim" init "$CE_MHS" --version X >/dev/null
ce_run '\033' -- NEWGW
ce_expect_rc 255 "unsupported version"
zv_expect_has "$CE_OUT" 'This program only supports MHS versions 1.2 thru 2.0.\n\n\a' "version message"
"$ZV_BIN/mhsim" init "$CE_MHS" --version F >/dev/null

mkdir "$ZV_SITE/kit"
ln -s "$ZV_BIN/ZVCCMAIL.EXE" "$ZV_SITE/kit/ZVCCMAIL.EXE"
CE_PROGRAM=$ZV_SITE/kit/ZVCCMAIL.EXE ce_run '\033' -- NEWGW
ce_expect_rc 255 "no ZVCCIN.EXE beside the program"
zv_expect_has "$CE_OUT" "Cannot locate required file:  $ZV_SITE/kit/ZVCCIN.EXE\n" "required file"

# Global MHS: nothing is made or registered; an undefined gateway stops.
"$ZV_BIN/mhsim" init "$CE_MHS" --version G >/dev/null
cp "$CE_MHS/PUBLIC/NETDIR.TAB" "$ZV_SITE/netdir.before"
ce_run 'Y' -- OTHERGW
ce_expect_rc 255 "Global MHS, gateway not defined"
zv_expect_has "$CE_OUT" '\n\aPLEASE DEFINE THE PELLAMcc:MAIL GATEWAY TO NETWARE GLOBAL MHS!\a\n' "Global MHS message"
zv_expect_lacks "$CE_OUT" 'Adding host' "Global MHS registration"
[ ! -e "$CE_GATES/OTHERGW" ] || zv_fail "Global MHS: gateway directory made"
cmp -s "$ZV_SITE/netdir.before" "$CE_MHS/PUBLIC/NETDIR.TAB" || zv_fail "Global MHS: NETDIR.TAB changed"

zv_done
