# The configuration program's screens driven from standard input: a new
# gateway's General Gateway Configuration form proves both cc:Mail accounts
# and saves the settings, the Directory Synchronization menu sets request
# keys, the cc:Mail directory form saves its keys, the mapping list adds a
# row and writes ZVCCMAIL.MAP. A rejected gateway password saves nothing.
source "$ZV_SOURCE/tests/e2e/config_entry_lib.sh"

ce_site_new
"$ZV_BIN/ccpo" gateway add "$CE_PO" MHS --password GWPASS >/dev/null || zv_fail "ccpo gateway add"
PUB=$CE_GATES/NEWGW/PUBLIC
INI=$PUB/ZVCCMAIL.INI

# Installation, then the form (shown first for a new gateway): Enter to the
# gateway password, the password, Ctrl-Enter (LF). Main menu 3: item 4, the
# Force menu's item 2, Esc twice. Main menu 2: Ins, a row, Ctrl-Enter, Esc.
# Main menu 3, item 3: cc:Mail directory form, N, Ctrl-Enter. Esc twice.
FORM='\r\r\r\r\r\r\rGWPASS\n'
DIRSYNC='34'"52"'\033\033'
MAPPING='2\033[2~EAST\rHOSTE\rEASTWG\n\033'
CCMAIL='33N\n\033'
ce_run "Y%s\n%s\nPO\nPOPASS\n$FORM$DIRSYNC$MAPPING$CCMAIL\033" "$CE_PO" "$ZV_BIN" -- NEWGW
ce_expect_rc 0 "screens session"
ce_expect_no_password "screens session"
zv_expect_lacks "$CE_OUT" 'GWPASS' "gateway password on the screen"
zv_expect_has "$CE_OUT" '[ Gateway Configuration Settings ]' "general form shown"
zv_expect_has "$INI" 'cc:Mail-Gateway-Name=MHS\r\ncc:Mail-Gateway-Password=GWPASS\r\n' "gateway account saved"
zv_expect_has "$INI" 'SMF-version=70\r\nDir-Sync-Start=0\r\nDir-Sync-End=23\r\n' "window saved"
zv_expect_has "$INI" 'cc:Mail-User-Scan-Frequency=1\r\n' "scan frequency saved"
zv_expect_has "$INI" 'Force-Interim-Dir-Sync=Y\r\n' "interim request"
zv_expect_has "$INI" 'SMF71-Force-Directory-Update=Y\r\n' "SMF-71 full update request"
zv_expect_lacks "$INI" 'OVRIN-Force-Directory-Update' "other force key"
zv_expect_has "$INI" 'cc:Mail-Dir-Sync-Frequency=Sunday\r\ncc:Mail-Dir-Sync-Active=N\r\ncc:Mail-Sort-by-last-name=N\r\n' "cc:Mail directory form"
zv_expect_file_is "$PUB/ZVCCMAIL.MAP" 'PO\377NEWGW\377NEWGW\r\nEAST\377HOSTE\377EASTWG\r\n' "mapping table"

# The user scan date is emptied by every save of the form.
zv_setting_file() { ZV_INI=$INI zv_setting "$@"; }
zv_setting_file cc:Mail-Last-User-Scan 2026-12-22-9
ce_run '1\n\033' -- NEWGW
ce_expect_rc 0 "form saved unchanged"
zv_expect_lacks "$INI" 'cc:Mail-Last-User-Scan' "user scan date after a save"

# A gateway password that EXPORT.EXE rejects: the message, the form again;
# Esc and N leave the settings as they were.
cp "$INI" "$ZV_SITE/ini.before"
ce_run '1\r\r\r\r\r\r\rBADPASS\n \033N\033' -- NEWGW
ce_expect_rc 0 "rejected gateway password"
zv_expect_has "$CE_OUT" 'Invalid gateway name or password' "rejection shown"
cmp -s "$ZV_SITE/ini.before" "$INI" || zv_fail "settings changed after the rejection"

zv_done
