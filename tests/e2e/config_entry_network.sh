# A mail root and a cc:Mail database on NetWare servers: the database's
# server attached at the database prompt with the NetWare user and password
# asked for (a failed login asks again), the path stored in UNC form with the
# account, the database and the gateway reached through mapped drives for
# EXPORT.EXE; the next run logs in from the settings without asking.
source "$ZV_SOURCE/tests/e2e/config_entry_lib.sh"

ce_site_new
S1=$ZV_SITE/server1
S2=$ZV_SITE/server2
mkdir -p "$S1/SYS" "$S2/VOL1"
"$ZV_BIN/mhsim" init "$S1/SYS/MHS" >/dev/null || zv_fail "mhsim init"
"$ZV_BIN/ccpo" init "$S2/VOL1/CCDATA" --name PO --password POPASS >/dev/null || zv_fail "ccpo init"
cat >"$ZV_SITE/network" <<EOF2
server SERVER1 $S1
server SERVER2 $S2
user SERVER2 ADMIN nwsecret
login SERVER1
EOF2
export ZV_NETWORK=$ZV_SITE/network
export MAIL='\\SERVER1\SYS\MHS'
DB='\\server2\vol1\ccdata'

ce_run 'Y%s\nadmin\nwrong\n%s\nadmin  \nnwsecret\n%s\nPO\nPOPASS\n\033' "$DB" "$DB" "$ZV_BIN" -- NEWGW
ce_expect_rc 0 "network install"
zv_expect_has "$CE_OUT" 'Not attached to server server2\nError attaching to server server2 as User ADMIN.\nNot attached to server server2\n' "attach, failed login, attach again (the server as typed)"
zv_expect_has "$CE_ERR" "Enter NetWare User ID:  admin\nEnter NetWare Password:  *****\n" "first login prompts"
zv_expect_has "$CE_ERR" "Enter NetWare Password:  ********\n" "second password masked"
for stream in "$CE_OUT" "$CE_ERR"; do
    zv_expect_lacks "$stream" 'nwsecret' "NetWare password shown"
    zv_expect_lacks "$stream" 'wrong' "NetWare password shown"
done
ce_expect_no_password "network install"
INI=$S1/SYS/MHS/GATES/NEWGW/PUBLIC/ZVCCMAIL.INI
zv_expect_has "$INI" 'cc:Mail-Path=\\\\SERVER2\\VOL1\\CCDATA\\\r\n' "UNC path stored"
zv_expect_has "$INI" 'NetWare-User=ADMIN\r\nNetWare-Password=NWSECRET\r\n' "account stored upper case"
zv_expect_has "$CE_OUT" 'Pellam for cc:Mail Configuration Options : NEWGW' "verified through the mapped drives"
zv_expect_lacks "$CE_OUT" 'Unknown error' "EXPORT.EXE through the mapped drives"
zv_expect_lacks "$CE_OUT" 'Invalid post office' "EXPORT.EXE through the mapped drives"
[ -f "$S1/SYS/MHS/GATES/NEWGW/PUBLIC/INPOST.EXE" ] || zv_fail "gateway installed on SERVER1"
zv_expect_has "$CE_OUT" 'Adding host NEWGW to NETMGR.QUE.\n' "registered on the server"

# Esc at the NetWare user or password prompt lets the server go again: the
# same path typed once more attaches anew and asks for the account.
ce_run 'Y%s\n\033%s\nadmin\n\033%s\nadmin\nnwsecret\n%s\nPO\nPOPASS\n\033' "$DB" "$DB" "$DB" "$ZV_BIN" -- NEW2
ce_expect_rc 0 "Esc at the NetWare prompts"
zv_expect_has "$CE_OUT" 'Not attached to server server2\nNot attached to server server2\nNot attached to server server2\n' "attached anew after each Esc"
zv_expect_has "$S1/SYS/MHS/GATES/NEW2/PUBLIC/ZVCCMAIL.INI" 'NetWare-User=ADMIN\r\n' "logged in after the Esc"
zv_expect_lacks "$CE_OUT" 'Error attaching' "login after the Esc"

# Next run: logged in from the settings, no prompt.
ce_run '\033' -- NEWGW
ce_expect_rc 0 "second network run"
zv_expect_lacks "$CE_ERR" 'Enter' "second run prompts"
zv_expect_lacks "$CE_OUT" 'Error attaching' "second run login"

# Every drive letter taken: the database cannot be mapped, exit 255.
ALL=C=/
for letter in D E F G H I J K L M N O P Q R S T U V W X Y Z; do ALL="$ALL,$letter=$ZV_SITE"; done
ZV_DRIVES=$ALL ce_run '\033' -- NEWGW
ce_expect_rc 255 "no free drive"
zv_expect_has "$CE_OUT" 'ZVcc:Mail requires one free drive mapping!\n' "no free drive message"

# NONETWARE: no server is taken from the path, so nothing is attached; the
# UNC path is still mapped by redirection and the check runs.
NONETWARE=1 ce_run '\033' -- NEWGW
ce_expect_rc 0 "NONETWARE"
zv_expect_lacks "$CE_ERR" 'Enter' "NONETWARE prompts"

zv_done
