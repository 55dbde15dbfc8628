#!/bin/bash
# zvtool check on a whole installation: a site set up as an administrator
# sets one up is in order (exit code 0); a broken one gets one line per
# problem, each saying what to do, and exit code 1; the passwords of the
# settings are never shown; a wrong mail root is found; a gateway directory
# on an unmapped drive or a missing one is a usage-level error (2).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/zvtool_lib.sh"

zt_site
P=$ZT_GATE/PUBLIC
zt_run 0 check "$ZT_GATE"
zv_expect_eq "$(cat "$ZT_OUT")" "zvtool check: $ZT_GATE is in order" "a sound site"

# The same through relative paths, the mail root's as well.
(cd "$ZV_SITE" && MAIL=mhs "$ZV_BIN/zvtool" check mhs/GATES/ccmail >"$ZV_SITE/relative" 2>&1) ||
    zv_fail "relative paths: $(cat "$ZV_SITE/relative")"
zv_expect_eq "$(cat "$ZV_SITE/relative")" "zvtool check: mhs/GATES/ccmail is in order" "relative paths"

# The site after one cycle, with its stores and tables, is still in order.
"$ZV_BIN/zvtool" store create "$P/HOST1" host >/dev/null &&
    "$ZV_BIN/zvtool" store put "$P/HOST1" "Lee, Ann" ALee >/dev/null || zv_fail "store set-up"
printf 'ACCOUNTING\377HOST1\377SALES\r\n' >"$P/ZVCCMAIL.MAP"
printf 'HOST1 1\r\n' >"$P/ZVCCMAIL.DA"
"$ZV_BIN/mhsim" run "$ZT_MHS" CCMAIL >/dev/null 2>&1 || zv_fail "gateway run"
zt_run 0 check "$ZT_GATE"

# A broken installation: every problem on its own line, in the order the
# gateway meets them.
rm "$ZT_GATE/OUT/MAIL.FLG"
rm -r "$ZT_GATE/IPARCEL"
chmod -x "$P/IMPORT.EXE"
rm "$P/EXPORT.EXE"
chmod 644 "$P/ZVCCMAIL.INI"
sed -i '/^cc:Mail-Gateway-Password=/d; s/^SMF-version=.*/SMF-version=72/; s/^Dir-Sync-End=.*/Dir-Sync-End=25/' "$P/ZVCCMAIL.INI"
printf 'xyz' >>"$P/HOST1.ZVI"
: >"$P/HOST2.ZVD"
head -c 200 /dev/zero >"$P/HOST2.TAB"
printf 'ACCOUNTING\377HOST1\377\r\nSALESPO\377BAD/NAME\377SALES\r\n' >"$P/ZVCCMAIL.MAP"
printf 'HOST1 1\r\nHOST9 7\r\n' >"$P/ZVCCMAIL.DA"
"$ZV_BIN/ccpo" down "$ZT_PO" >/dev/null
po=$(printf 'C:%s\\' "$ZT_PO" | tr '/' '\\')
zt_run 1 check "$ZT_GATE"
expected=$ZV_SITE/expected
cat >"$expected" <<END
OUT\\MAIL.FLG is missing; make it (an empty file) or run zvccmail with the gateway's name to repair the tree
IPARCEL\\ is missing; run zvccmail with the gateway's name to repair the tree
PUBLIC\\ZVCCMAIL.INI holds the passwords and other users may read it; chmod 600 it
setting cc:Mail-Gateway-Password is empty, so the gateway will not start; set it in zvccmail's settings
setting SMF-version is "72", not 70 or 71; correct it in zvccmail's settings or in PUBLIC\\ZVCCMAIL.INI
setting Dir-Sync-End is "25", not an hour from 0 to 23; correct it in zvccmail's settings or in PUBLIC\\ZVCCMAIL.INI
the post office is shut down (${po}CCPODOWN), so every run ends with exit code 5; start the post office again (ccpo up for the stand-in)
PUBLIC\\ZVCCMAIL.MAP: post office "ACCOUNTING" has no workgroup, so it routes nothing; give it a workgroup in zvccmail's post office mapping
PUBLIC\\ZVCCMAIL.MAP: host "BAD/NAME" is not a plain file name; correct the row in zvccmail's post office mapping
PUBLIC\\ZVCCMAIL.DA: line "HOST9 7" is not a host name and a level 0, 1 or 2; correct it in zvccmail's directory exchange list
store PUBLIC\\HOST1: index length 19 is not 8 + 8n: 3 bytes after entry 1; remove its two files; the next user scan builds them again
store PUBLIC\\HOST2 has only its .ZVD file; remove it; the next user scan builds the store again
table PUBLIC\\HOST2.TAB: 72 bytes after the last whole entry; remove it; the next user scan or exchange writes it again
PUBLIC\\IMPORT.EXE is not executable; make it executable (chmod +x)
PUBLIC\\EXPORT.EXE is missing; copy the post office's utility into PUBLIC\\
zvtool check: 15 problems in $ZT_GATE
END
diff "$expected" "$ZT_OUT" >"$ZV_SITE/diff" || zv_fail "broken installation: $(cat "$ZV_SITE/diff")"
zt_lacks PoSecret7
zt_lacks GwSecret9

# An empty post office password: named, its old value never shown.
sed -i 's/^cc:Mail-Post-Office-Password=.*/cc:Mail-Post-Office-Password=/' "$P/ZVCCMAIL.INI"
zt_run 1 check "$ZT_GATE"
zt_has "setting cc:Mail-Post-Office-Password is empty, so the gateway will not start; set it in zvccmail's settings"
zt_lacks PoSecret7

# The mail root: none named, one of another installation, one of an MHS
# version the gateway does not run under.
zt_site
unset MAIL
zt_run 1 check "$ZT_GATE"
zv_expect_eq "$(head -1 "$ZT_OUT")" 'neither MAIL nor MV is set, so the gateway cannot find the mail root; set MAIL to the mail root (for example F:\MHS\MAIL)' "no MAIL"
"$ZV_BIN/mhsim" init "$ZV_SITE/other" --version C >/dev/null
export MAIL=$ZV_SITE/other
zt_run 1 check "$ZT_GATE"
root=$(printf 'C:%s\\' "$ZV_SITE/other" | tr '/' '\\' | tr '[:lower:]' '[:upper:]')
zt_has "${root}PUBLIC\\NETDIR.TAB does not name MHS 1.2 to 2.0 (version letter A, B, F or G), so every run ends with exit code 255; run the gateway with a supported MHS"
zt_has "the gateway directory is not ${root}GATES\\CCMAIL\\ under the mail root; set MAIL to the mail root this gateway is installed in"

# The network file, which holds the server passwords.
export MAIL=$ZT_MHS
printf 'login SERVER1\n' >"$ZV_SITE/network"
chmod 644 "$ZV_SITE/network"
ZV_NETWORK=$ZV_SITE/network zt_run 1 check "$ZT_GATE"
zv_expect_eq "$(cat "$ZT_OUT")" "the network file $ZV_SITE/network holds the server passwords and other users may read it; chmod 600 it
zvtool check: 1 problem in $ZT_GATE" "readable network file"
chmod 600 "$ZV_SITE/network"
ZV_NETWORK=$ZV_SITE/network zt_run 0 check "$ZT_GATE"
ZV_NETWORK=$ZV_SITE/nothing zt_run 1 check "$ZT_GATE"
zt_has "ZV_NETWORK names $ZV_SITE/nothing, which is no file; point ZV_NETWORK at the network file, or unset it"

# Not a gateway directory at all.
zt_run 2 check 'Q:\MHS\MAIL\GATES\CCMAIL'
zv_expect_eq "$(cat "$ZT_ERR")" 'zvtool: Q:\MHS\MAIL\GATES\CCMAIL is on a drive ZV_DRIVES does not map' "unmapped drive"
zt_run 2 check "$ZV_SITE/nowhere"
zv_expect_eq "$(cat "$ZT_ERR")" "zvtool: $ZV_SITE/nowhere is not a directory" "missing directory"

zv_done
