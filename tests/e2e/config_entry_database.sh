# The cc:Mail database and utilities at the console: the -D option, the
# database prompt until a directory with CLANDATA or NFTCHECK is given, Esc
# and an empty answer; the utilities prompt until both are found.
source "$ZV_SOURCE/tests/e2e/config_entry_lib.sh"

DBPROMPT='\nEnter Directory path for cc:Mail Database:\n  '
UTILPROMPT='Enter path to locate cc:Mail IMPORT.EXE & EXPORT.EXE:\n'
dos() { printf 'C:%s\\' "$1" | tr '/a-z' '\\A-Z'; }

# -D with a host path: no database prompt.
ce_site_new
ce_run 'Y%s\nPO\nPOPASS\n\033' "$ZV_BIN" -- NEWGW "-D$CE_PO"
ce_expect_rc 0 "-D option"
zv_expect_lacks "$CE_ERR" 'Enter Directory path' "-D: no database prompt"
zv_expect_has "$CE_GATES/NEWGW/PUBLIC/ZVCCMAIL.INI" "cc:Mail-Path=$(dos "$CE_PO" | sed 's/\\/\\\\/g')\r\n" "-D path stored"

# -DF names the drive F: (here the post office directory itself).
ZV_DRIVES="C=/,F=$CE_PO" ce_run '\033' -- NEWGW -DF
ce_expect_rc 0 "-DF"
zv_expect_lacks "$CE_ERR" 'Enter Directory path' "-DF: no database prompt"
zv_expect_lacks "$CE_OUT" 'Unknown error' "-DF: EXPORT.EXE on F:"
zv_expect_has "$CE_GATES/NEWGW/PUBLIC/ZVCCMAIL.INI" 'cc:Mail-Path=F:\\\r\n' "-DF stored as F:\\"

# A -D option overrides the stored path for this run (here: a wrong one, so
# the prompt follows), and a path without CLANDATA is asked for again.
mkdir -p "$ZV_SITE/empty" "$ZV_SITE/nft"
: >"$ZV_SITE/nft/NFTCHECK"
ce_run '%s\n%s\n\033' "$ZV_SITE/empty" "$ZV_SITE/nft" -- NEWGW "/d$ZV_SITE/missing"
ce_expect_rc 0 "prompt loop, NFTCHECK accepted"
zv_expect_has "$CE_ERR" "${DBPROMPT}$ZV_SITE/empty\n${DBPROMPT}$ZV_SITE/nft\n" "asked until found"
zv_expect_has "$CE_GATES/NEWGW/PUBLIC/ZVCCMAIL.INI" "cc:Mail-Path=$(dos "$ZV_SITE/nft" | sed 's/\\/\\\\/g')\r\n" "NFTCHECK directory stored"

# Esc at the database prompt ends with 1, an empty answer with 255.
ce_run '\033' -- NEWGW "-D$ZV_SITE/missing"
ce_expect_rc 1 "Esc at the database prompt"
ce_run '\n' -- NEWGW "-D$ZV_SITE/missing"
ce_expect_rc 255 "empty database path"

# The utilities: asked for until a directory with both is given; Esc ends with 1.
ce_site_new
mkdir -p "$ZV_SITE/half"
cp "$ZV_BIN/IMPORT.EXE" "$ZV_SITE/half/IMPORT.EXE"
ce_run 'Y%s\n%s\n%s\n%s\nPO\nPOPASS\n\033' "$CE_PO" "$ZV_SITE/none" "$ZV_SITE/half" "$ZV_BIN" -- NEWGW
ce_expect_rc 0 "utilities prompt loop"
NONE=$(dos "$ZV_SITE/none")
HALF=$(dos "$ZV_SITE/half")
zv_expect_has "$CE_ERR" "${UTILPROMPT}$ZV_SITE/none\nCannot locate file:  ${NONE//\\/\\\\}IMPORT.EXE\n${UTILPROMPT}$ZV_SITE/half\nCannot locate file:  ${HALF//\\/\\\\}EXPORT.EXE\n${UTILPROMPT}" "asked until both found"
[ -f "$CE_GATES/NEWGW/PUBLIC/EXPORT.EXE" ] || zv_fail "EXPORT.EXE not copied"

ce_site_new
ce_run 'Y%s\n\033' "$CE_PO" -- NEWGW
ce_expect_rc 1 "Esc at the utilities prompt"

zv_done
