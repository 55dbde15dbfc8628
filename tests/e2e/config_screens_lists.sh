# The list editors and the gateway selection list driven from standard
# input: a directory partner added and a level refused, a workgroup added
# through F2 in the SMF-71 form (which itself writes nothing), a mapping row
# deleted, an unwritable mapping table reported and kept, an unreadable one
# left alone, and main menu item 4 switching to another installed gateway.
source "$ZV_SOURCE/tests/e2e/config_entry_lib.sh"

ce_site_new
"$ZV_BIN/ccpo" gateway add "$CE_PO" MHS --password GWPASS >/dev/null || zv_fail "ccpo gateway add"
# Installed, and the form shown first for a new gateway saved with the
# gateway password, so that the next runs start in the main menu.
ce_run 'Y%s\n%s\nPO\nPOPASS\n\r\r\r\r\r\r\rGWPASS\n\033' "$CE_PO" "$ZV_BIN" -- NEWGW
ce_expect_rc 0 "install NEWGW"
PUB=$CE_GATES/NEWGW/PUBLIC
INS='\033[2~'
DEL='\033[3~'
F2='\033OQ'

# Directory menu item 1: Ins, HUB with level 3 (refused, a key closes the
# message), level 1, Ctrl-Enter; Esc. Item 2: the SMF-71 form, a long name
# typed, F2: Ins, SALES, Ctrl-Enter, Esc; back in the form Esc (unchanged
# since it reopened). Esc to the main menu.
PARTNER="1${INS}HUB\r3\n 1\n\033"
WORKGROUP="2Long Name${F2}${INS}SALES\n\033\033"
ce_run "3${PARTNER}${WORKGROUP}\033\033" -- NEWGW
ce_expect_rc 0 "partner and workgroup lists"
zv_expect_has "$CE_OUT" 'Directory Assistance Level must be 0, 1 or 2' "level refused"
zv_expect_has "$CE_OUT" '[ MHS Workgroups allowed in cc:Mail Directory ]' "workgroup list shown"
zv_expect_file_is "$PUB/ZVCCMAIL.DA" 'HUB 1\r\n' "partner list"
zv_expect_file_is "$PUB/ZVCCMAIL.WG" 'SALES\r\n' "workgroup list"
zv_expect_lacks "$PUB/ZVCCMAIL.INI" 'SMF71-Gateway-long-name' "F2 wrote the form"

# Mapping list: Del on the only row, Esc: an empty table. The next visit
# starts with the default row again.
ce_run "2${DEL}\033\033" -- NEWGW
ce_expect_rc 0 "mapping row deleted"
zv_expect_file_is "$PUB/ZVCCMAIL.MAP" '' "empty mapping table"
ce_run '2\033\033' -- NEWGW
zv_expect_file_is "$PUB/ZVCCMAIL.MAP" 'PO\377NEWGW\377NEWGW\r\n' "default row"

# A mapping table that cannot be written (a directory holds the name of its
# work file): Del and Esc report it, a key goes on to the main menu and Esc
# ends the program; the table keeps its row. Once the work file can be made,
# the same keys write it. The message's words are drawn apart where its
# blanks fall on blank cells, so the screen is read with the cursor moves as
# blanks.
SCREEN=$ZV_SITE/screen
mkdir "$PUB/ZVCCMAIL.\$MA"
ce_run "2${DEL}\033 \033" -- NEWGW
ce_expect_rc 0 "unwritable mapping table"
sed 's/\x1b\[[0-9;]*H/ /g' "$CE_OUT" >"$SCREEN"
zv_expect_has "$SCREEN" 'Error Creating Temporary File!' "unwritable table reported"
zv_expect_file_is "$PUB/ZVCCMAIL.MAP" 'PO\377NEWGW\377NEWGW\r\n' "unwritable table kept"
rmdir "$PUB/ZVCCMAIL.\$MA"
ce_run "2${DEL}\033\033" -- NEWGW
ce_expect_rc 0 "mapping table writable again"
sed 's/\x1b\[[0-9;]*H/ /g' "$CE_OUT" >"$SCREEN"
zv_expect_lacks "$SCREEN" 'Error Creating Temporary File!' "writable table reported"
zv_expect_file_is "$PUB/ZVCCMAIL.MAP" '' "table written once writable"
ce_run '2\033\033' -- NEWGW  # the default row again, for what follows

# A mapping table that cannot be read (a directory in its place) is
# reported and left as it is: no list, no default row written over it.
mv "$PUB/ZVCCMAIL.MAP" "$PUB/MAP.SAV"
mkdir "$PUB/ZVCCMAIL.MAP"
ce_run '2 \033' -- NEWGW
ce_expect_rc 0 "unreadable mapping table"
zv_expect_has "$CE_OUT" 'Error reading file ' "unreadable table reported"
zv_expect_lacks "$CE_OUT" '[ cc:Mail to MHS Name Mappings ]' "list shown over an unreadable table"
[ -d "$PUB/ZVCCMAIL.MAP" ] || zv_fail "unreadable mapping table replaced"
rmdir "$PUB/ZVCCMAIL.MAP"
mv "$PUB/MAP.SAV" "$PUB/ZVCCMAIL.MAP"

# Item 4 with a second gateway: the list (GW2 first, NEWGW highlighted), Up,
# Enter: the program goes on with GW2.
ce_install GW2
ce_expect_rc 0 "install GW2"
ce_run '4\033[A\r\033\033' -- NEWGW
ce_expect_rc 0 "gateway switch"
zv_expect_has "$CE_OUT" '[ Select Gateway to Configure ]' "gateway list shown"
zv_expect_has "$CE_OUT" 'Pellam for cc:Mail Configuration Options : GW2' "main menu of GW2"

zv_done
