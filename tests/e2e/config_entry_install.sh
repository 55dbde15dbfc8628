# The configuration program creating a new gateway: the tree with its
# read-only MAIL.FLG files, the marker, the host in NETDIR.TAB and NETMGR.QUE,
# the program files, the settings, the utilities; a second run changes
# nothing; the copy in PUBLIC as GWCONFIG.EXE copies nothing.
source "$ZV_SOURCE/tests/e2e/config_entry_lib.sh"

ce_site_new
ce_install NEWGW
ce_expect_rc 0 "new gateway, Esc in the main menu"
zv_expect_has "$CE_OUT" 'Gateway NEWGW does not exist.\nAdding host NEWGW to NETDIR.TAB.\nAdding host NEWGW to NETMGR.QUE.\nUpdating Gateway INPOST.EXE\nUpdating Gateway GWCONFIG.EXE\nUpdating Gateway GWCONFIG.HLP\n' "install lines"
zv_expect_has "$CE_ERR" '\nPellam for cc:Mail Gateway v1.10\nCreate this gateway? (Y/N)  Y\n' "banner and question"
zv_expect_has "$CE_ERR" '\nEnter Directory path for cc:Mail Database:\n  ' "database prompt"
zv_expect_has "$CE_ERR" 'Enter path to locate cc:Mail IMPORT.EXE & EXPORT.EXE:\n' "utilities prompt"
zv_expect_has "$CE_ERR" 'Enter cc:Mail Post Office Name:  PO\nEnter cc:Mail Post Office Password:  ******\n' "post office prompts"
zv_expect_has "$CE_OUT" 'Pellam for cc:Mail Configuration Options : NEWGW' "main menu shown"
ce_expect_no_password "install"

GW=$CE_GATES/NEWGW
for flag in MAIL.FLG IN/MAIL.FLG OUT/MAIL.FLG OPARCEL/MAIL.FLG IPARCEL/MAIL.FLG PUBLIC/MAIL.FLG; do
    if [ ! -f "$GW/$flag" ] || [ -s "$GW/$flag" ]; then
        zv_fail "$flag: not an empty file"
    fi
    case $(ce_mode "$GW/$flag") in
        *[2367]*) zv_fail "$flag has write bits ($(ce_mode "$GW/$flag"))" ;;
    esac
done
[ -f "$GW/PUBLIC/ZVCCMAIL.DAT" ] && [ ! -s "$GW/PUBLIC/ZVCCMAIL.DAT" ] || zv_fail "marker"
cmp -s "$ZV_BIN/ZVCCIN.EXE" "$GW/PUBLIC/INPOST.EXE" || zv_fail "INPOST.EXE is not ZVCCIN.EXE"
cmp -s "$ZV_BIN/ZVCCMAIL.EXE" "$GW/PUBLIC/GWCONFIG.EXE" || zv_fail "GWCONFIG.EXE"
cmp -s "$ZV_BIN/ZVCCMAIL.HLP" "$GW/PUBLIC/GWCONFIG.HLP" || zv_fail "GWCONFIG.HLP"
[ -x "$GW/PUBLIC/INPOST.EXE" ] || zv_fail "INPOST.EXE not executable"
[ "$(stat -L -c %Y "$ZV_BIN/ZVCCIN.EXE")" = "$(stat -c %Y "$GW/PUBLIC/INPOST.EXE")" ] ||
    zv_fail "INPOST.EXE lost its date"
cmp -s "$ZV_BIN/EXPORT.EXE" "$GW/PUBLIC/EXPORT.EXE" || zv_fail "EXPORT.EXE not copied"
cmp -s "$ZV_BIN/IMPORT.EXE" "$GW/PUBLIC/IMPORT.EXE" || zv_fail "IMPORT.EXE not copied"

PO_DOS=$(printf 'C:%s\\' "$CE_PO" | tr '/a-z' '\\A-Z')
zv_expect_file_is "$GW/PUBLIC/ZVCCMAIL.INI" "cc:Mail-Path=${PO_DOS//\\/\\\\}\r\ncc:Mail-Post-Office-Name=PO\r\ncc:Mail-Post-Office-Password=POPASS\r\n" "settings"
[ "$(ce_mode "$GW/PUBLIC/ZVCCMAIL.INI")" = 600 ] || zv_fail "settings file readable by others"

# The host in both tables: NETDIR.TAB record 1, NETMGR.QUE slot 1.
entry=$(od -A n -t x1 -j 128 -N 25 "$CE_MHS/PUBLIC/NETDIR.TAB" | tr -d ' \n')
[ "$entry" = "044e45574757000000000000$(printf 'Pellamcc:Mail' | od -A n -t x1 | tr -d ' \n')" ] ||
    zv_fail "NETDIR.TAB entry $entry"
[ "$(stat -c %s "$CE_MHS/PUBLIC/NETDIR.TAB")" = 256 ] || zv_fail "NETDIR.TAB size"
[ "$(stat -c %s "$CE_MHS/PUBLIC/NETMGR.QUE")" = 512 ] || zv_fail "NETMGR.QUE size"
slot=$(od -A n -t x1 -j 128 -N 19 "$CE_MHS/PUBLIC/NETMGR.QUE" | tr -d ' \n')
[ "$slot" = "4e455747570000000001000000040101000046" ] || zv_fail "NETMGR.QUE slot $slot"
[ "$(od -A n -t x1 -j 10 -N 2 "$CE_MHS/PUBLIC/NETMGR.QUE" | tr -d ' \n')" = 0100 ] ||
    zv_fail "NETMGR.QUE slot count"
[ -z "$(ls "$CE_MHS/ZVCFG")" ] || zv_fail "lock files left behind"

# Again with the gateway installed: nothing to register, nothing to copy, no prompt.
cp "$CE_MHS/PUBLIC/NETDIR.TAB" "$ZV_SITE/netdir.before"
ce_run '\033' -- NEWGW
ce_expect_rc 0 "second run"
zv_expect_lacks "$CE_OUT" 'Adding host' "second run"
zv_expect_lacks "$CE_OUT" 'Updating Gateway' "second run"
zv_expect_lacks "$CE_ERR" 'Enter' "second run prompts"
cmp -s "$ZV_SITE/netdir.before" "$CE_MHS/PUBLIC/NETDIR.TAB" || zv_fail "NETDIR.TAB rewritten"

# A newer gateway program in the kit is copied again.
mkdir "$ZV_SITE/kit"
for f in ZVCCMAIL.EXE ZVCCMAIL.HLP; do ln -s "$ZV_BIN/$f" "$ZV_SITE/kit/$f"; done
cp -p "$ZV_BIN/ZVCCIN.EXE" "$ZV_SITE/kit/ZVCCIN.EXE"
touch -d '2030-01-01 12:00' "$ZV_SITE/kit/ZVCCIN.EXE"
CE_PROGRAM=$ZV_SITE/kit/ZVCCMAIL.EXE ce_run '\033' -- NEWGW
ce_expect_rc 0 "newer kit"
zv_expect_has "$CE_OUT" 'Updating Gateway INPOST.EXE\n' "newer ZVCCIN.EXE"
zv_expect_lacks "$CE_OUT" 'Updating Gateway GWCONFIG' "newer kit: the rest unchanged"

# Run from the gateway's PUBLIC directory as GWCONFIG.EXE, without a name:
# the installed gateway is found, nothing is copied.
CE_PROGRAM=$GW/PUBLIC/GWCONFIG.EXE ce_run '\033'
ce_expect_rc 0 "GWCONFIG.EXE"
zv_expect_has "$CE_OUT" 'Pellam for cc:Mail Gateway is installed as host NEWGW.\n' "installed gateway found"
zv_expect_lacks "$CE_OUT" 'Updating Gateway' "GWCONFIG.EXE copies nothing"

# Started by its bare name from the PATH: the kit beside the program is found.
PATH=$ZV_BIN:$PATH CE_PROGRAM=zvccmail ce_run '\033' -- NEWGW
ce_expect_rc 0 "started from the PATH"
zv_expect_lacks "$CE_OUT" 'Cannot locate required file' "started from the PATH"

zv_done
