# Gateway names at the console: N to the create question and a host name
# typed instead, names with other characters refused, a lower-case name taken
# in upper case, a first argument longer than 8 characters, Esc and an empty
# name, and a name on the command line that is not a host name.
source "$ZV_SOURCE/tests/e2e/config_entry_lib.sh"

BAD='Gateway names must contain only A-Z, 0-9, -, # and $ characters.\n\a'
PROMPT='Enter MHS host name for Pellam for cc:Mail Gateway: '

ce_site_new
ce_run 'nNEW*GW\nnewgw\n%s\n%s\nPO\nPOPASS\n\033' "$CE_PO" "$ZV_BIN" -- NEWGW
ce_expect_rc 0 "N, a bad name, then newgw"
zv_expect_has "$CE_OUT" 'Gateway NEWGW does not exist.\n' "question"
zv_expect_has "$CE_ERR" "Create this gateway? (Y/N)  N\n${PROMPT}NEW*GW\n${BAD}${PROMPT}newgw\n" "prompt sequence"
[ -f "$CE_GATES/NEWGW/PUBLIC/ZVCCMAIL.DAT" ] || zv_fail "NEWGW not installed in upper case"
zv_expect_has "$CE_OUT" 'Adding host NEWGW to NETDIR.TAB.\n' "registered in upper case"

# A scripted answer may carry its line end: y, CR LF, then the next prompt.
ce_run 'y\r\n%s\n\033' "$CE_PO" -- SECOND
ce_expect_rc 1 "y with its line end, then Esc at the utilities prompt"
zv_expect_has "$CE_ERR" 'Create this gateway? (Y/N)  Y\n' "y answered"
zv_expect_has "$CE_ERR" 'Enter path to locate cc:Mail IMPORT.EXE & EXPORT.EXE:\n' "database path taken"
rm -rf "$CE_GATES/SECOND"

# A first argument of more than 8 characters is no name: the installed
# gateway is used.
ce_run '\033' -- TOOLONGNAME
ce_expect_rc 0 "long argument"
zv_expect_has "$CE_OUT" 'Pellam for cc:Mail Gateway is installed as host NEWGW.\n' "installed gateway used"
zv_expect_lacks "$CE_ERR" "$PROMPT" "no prompt"

# A name on the command line that could leave GATES\ is refused and asked for.
ce_run '\033' -- '../X'
ce_expect_rc 1 "path-like name, then Esc"
zv_expect_has "$CE_ERR" "${BAD}${PROMPT}" "path-like name refused"
[ ! -e "$CE_MHS/X" ] || zv_fail "a directory outside GATES was made"

# No gateway installed and no name: the prompt; Esc ends with 1 (Ctrl-C,
# typed part-way through a name, acts as Esc), an empty name with 255.
ce_site_new
ce_run '\033'
ce_expect_rc 1 "Esc at the name prompt"
zv_expect_has "$CE_ERR" "$PROMPT\n" "prompt"
ce_run 'NEW\003GW\n'
ce_expect_rc 1 "Ctrl-C at the name prompt"
[ -z "$(ls "$CE_GATES")" ] || zv_fail "a gateway was installed after Ctrl-C"
ce_run '\n'
ce_expect_rc 255 "empty name"
[ -z "$(ls "$CE_GATES")" ] || zv_fail "something was installed"

zv_done
