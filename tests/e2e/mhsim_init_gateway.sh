# mhsim init and mhsim gateway: the mail root tables, the gateway tree, its
# settings file, the installed programs and the host registration.
source "$(dirname "$0")/mhsim_lib.sh"

"$MHSIM" init "$SITE/mhs" >/dev/null
zv_expect_eq "$(stat -c %s "$SITE/mhs/PUBLIC/NETDIR.TAB")" 128 "NETDIR.TAB size"
zv_expect_eq "$(dd if="$SITE/mhs/PUBLIC/NETDIR.TAB" bs=1 skip=117 count=1 2>/dev/null)" F "version letter"
zv_expect_eq "$(stat -c %s "$SITE/mhs/PUBLIC/NETMGR.QUE")" 128 "NETMGR.QUE size"
[ -d "$SITE/mhs/GATES" ] && [ -d "$SITE/mhs/ZVCFG" ] || zv_fail "GATES/ or ZVCFG/ missing"

# init again with another letter keeps the table and changes only the letter
"$MHSIM" init "$SITE/mhs" --version g >/dev/null
zv_expect_eq "$(dd if="$SITE/mhs/PUBLIC/NETDIR.TAB" bs=1 skip=117 count=1 2>/dev/null)" G "new letter"
"$MHSIM" init "$SITE/mhs" --version F >/dev/null
if "$MHSIM" init "$SITE/mhs" --version FF 2>/dev/null; then zv_fail "two letters accepted"; fi

ms_kit "$SITE/kit"
"$MHSIM" gateway "$SITE/mhs" ccmail --kit "$SITE/kit" --po-path "$SITE/po" --po-name ACCOUNTING \
    --po-password 'po secret' --gw-name MHS --gw-password gwsecret --smf 71 \
    --set Dir-Sync-Start=2 --set 'cc:Mail-Sort-by-last-name=Y' >"$SITE/out.txt"
if grep -q secret "$SITE/out.txt"; then zv_fail "a password was printed"; fi

GW="$SITE/mhs/GATES/CCMAIL"
for flag in MAIL.FLG IN/MAIL.FLG OUT/MAIL.FLG OPARCEL/MAIL.FLG IPARCEL/MAIL.FLG PUBLIC/MAIL.FLG; do
    [ -f "$GW/$flag" ] && [ ! -s "$GW/$flag" ] || zv_fail "$flag missing or not empty"
    zv_expect_eq "$(stat -c %A "$GW/$flag" | cut -c3)" - "$flag read-only"
done
[ -f "$GW/PUBLIC/ZVCCMAIL.DAT" ] || zv_fail "installed marker missing"
zv_expect_eq "$(stat -c %a "$GW/PUBLIC/ZVCCMAIL.INI")" 600 "settings file mode"
printf '%s\r\n' "cc:Mail-Path=$SITE/po" cc:Mail-Post-Office-Name=ACCOUNTING \
    'cc:Mail-Post-Office-Password=po secret' cc:Mail-Gateway-Name=MHS \
    cc:Mail-Gateway-Password=gwsecret SMF-version=71 Dir-Sync-Start=2 \
    cc:Mail-Sort-by-last-name=Y >"$SITE/expected.ini"
zv_expect_same_file "$GW/PUBLIC/ZVCCMAIL.INI" "$SITE/expected.ini"
for program in INPOST.EXE IMPORT.EXE EXPORT.EXE; do
    [ -x "$GW/PUBLIC/$program" ] || zv_fail "$program not installed executable"
done
cmp -s "$GW/PUBLIC/INPOST.EXE" "$SITE/kit/ZVCCIN.EXE" || zv_fail "INPOST.EXE is not ZVCCIN.EXE"

# registered: a type-4 NETDIR.TAB entry and a NETMGR.QUE slot, both upper case
zv_expect_eq "$(stat -c %s "$SITE/mhs/PUBLIC/NETDIR.TAB")" 256 "NETDIR.TAB with the host"
zv_expect_eq "$(od -An -c -j128 -N8 "$SITE/mhs/PUBLIC/NETDIR.TAB" | tr -s ' ')" \
    " 004 C C M A I L \0" "NETDIR.TAB entry"
zv_expect_eq "$(stat -c %s "$SITE/mhs/PUBLIC/NETMGR.QUE")" 512 "NETMGR.QUE with the host"
zv_expect_eq "$(od -An -tu1 -j10 -N2 "$SITE/mhs/PUBLIC/NETMGR.QUE" | tr -s ' ')" " 1 0" "slot count"
zv_expect_eq "$(dd if="$SITE/mhs/PUBLIC/NETMGR.QUE" bs=1 skip=128 count=6 2>/dev/null)" CCMAIL "slot name"

# set up again: the given keys move to the end, the others stay, tables unchanged
cp "$SITE/mhs/PUBLIC/NETDIR.TAB" "$SITE/netdir.before"
"$MHSIM" gateway "$SITE/mhs" CCMAIL --kit "$SITE/kit" --smf 70 --set Dir-Sync-Start= >/dev/null
printf '%s\r\n' "cc:Mail-Path=$SITE/po" cc:Mail-Post-Office-Name=ACCOUNTING \
    'cc:Mail-Post-Office-Password=po secret' cc:Mail-Gateway-Name=MHS \
    cc:Mail-Gateway-Password=gwsecret cc:Mail-Sort-by-last-name=Y SMF-version=70 \
    >"$SITE/expected.ini"
zv_expect_same_file "$GW/PUBLIC/ZVCCMAIL.INI" "$SITE/expected.ini"
zv_expect_same_file "$SITE/mhs/PUBLIC/NETDIR.TAB" "$SITE/netdir.before"

# a second gateway sorts before the first and takes the next slot
"$MHSIM" gateway "$SITE/mhs" AAGATE --kit "$SITE/kit" >/dev/null
zv_expect_eq "$(dd if="$SITE/mhs/PUBLIC/NETDIR.TAB" bs=1 skip=129 count=6 2>/dev/null)" AAGATE "sorted entry"
zv_expect_eq "$(dd if="$SITE/mhs/PUBLIC/NETDIR.TAB" bs=1 skip=257 count=6 2>/dev/null)" CCMAIL "shifted entry"
zv_expect_eq "$(od -An -tu1 -j521 -N2 "$SITE/mhs/PUBLIC/NETMGR.QUE" | tr -s ' ')" " 2 0" "slot number"
printf '%s\r\n' cc:Mail-Gateway-Name=MHS SMF-version=70 >"$SITE/expected.ini"
zv_expect_same_file "$SITE/mhs/GATES/AAGATE/PUBLIC/ZVCCMAIL.INI" "$SITE/expected.ini"

# refusals: bad name, no mail root, a setting with a line break, missing programs
set +e
"$MHSIM" gateway "$SITE/mhs" 'BAD*NAME' --kit "$SITE/kit" 2>/dev/null
zv_expect_eq $? 2 "bad gateway name"
"$MHSIM" gateway "$SITE/nowhere" GW --kit "$SITE/kit" 2>"$SITE/err.txt"
zv_expect_eq $? 1 "no mail root"
grep -q "not a mail root" "$SITE/err.txt" || zv_fail "no mail root message"
"$MHSIM" gateway "$SITE/mhs" GW2 --kit "$SITE/kit" --set $'Key=a\nb' 2>/dev/null
zv_expect_eq $? 2 "line break in a setting"
mkdir -p "$SITE/empty-kit"
"$MHSIM" gateway "$SITE/mhs" GW3 --kit "$SITE/empty-kit" 2>"$SITE/err.txt" >/dev/null
zv_expect_eq $? 1 "missing programs"
grep -q "INPOST.EXE not installed" "$SITE/err.txt" || zv_fail "missing program message"
cp "$SITE/mhs/PUBLIC/NETDIR.TAB" "$SITE/netdir.before"
chmod a-w "$SITE/mhs/PUBLIC/NETDIR.TAB"
"$MHSIM" gateway "$SITE/mhs" GW4 --kit "$SITE/kit" 2>"$SITE/err.txt" >/dev/null
zv_expect_eq $? 1 "read-only NETDIR.TAB"
grep -q "cannot write .*NETDIR.TAB" "$SITE/err.txt" || zv_fail "read-only NETDIR.TAB message"
chmod u+w "$SITE/mhs/PUBLIC/NETDIR.TAB"
zv_expect_same_file "$SITE/mhs/PUBLIC/NETDIR.TAB" "$SITE/netdir.before"
set -e
[ -f "$SITE/mhs/GATES/GW3/PUBLIC/ZVCCMAIL.INI" ] || zv_fail "tree not made without programs"
zv_done
