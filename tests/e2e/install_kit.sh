# The installed kit: `cmake --install` into a temporary prefix lays out the
# programs, the kit, the stand-ins apart from it, stripped; the manual pages
# render without a warning and name every option of their program's --help;
# a gateway installed with the kit's configuration program (utilities from
# the stand-ins' directory; zvccmail from the PATH finds the kit too) and `mhsim
# gateway --kit` runs one cycle the way the example systemd service starts it.
source "$ZV_SOURCE/tests/e2e/config_entry_lib.sh"

ce_site_new
BUILD_DIR=$(cd "$ZV_BIN/.." && pwd)
P=$ZV_SITE/prefix
KIT=$P/libexec/pellam-ccmail/kit
STANDINS=$P/libexec/pellam-ccmail/standins
UNITS=$P/share/doc/pellam-ccmail/examples/systemd

if ! cmake --install "$BUILD_DIR" --prefix "$P" >"$ZV_SITE/install.log" 2>&1; then
    zv_fail "cmake --install: $(tail -5 "$ZV_SITE/install.log")"
    zv_done
fi

# The layout: programs, kit, stand-ins, pages, documents, units.
for file in bin/ccpo bin/mhsim bin/zvtool bin/zvccin bin/zvccmail \
    libexec/pellam-ccmail/kit/ZVCCIN.EXE libexec/pellam-ccmail/kit/ZVCCMAIL.EXE \
    libexec/pellam-ccmail/standins/IMPORT.EXE libexec/pellam-ccmail/standins/EXPORT.EXE; do
    [ -f "$P/$file" ] && [ -x "$P/$file" ] || zv_fail "$file: not an installed program"
done
for file in libexec/pellam-ccmail/kit/ZVCCMAIL.HLP libexec/pellam-ccmail/standins/README \
    share/man/man1/ccpo.1 share/man/man1/mhsim.1 share/man/man8/zvccin.8 \
    share/man/man8/zvccmail.8 share/man/man8/zvtool.8 share/doc/pellam-ccmail/README.md \
    share/doc/pellam-ccmail/docs/host-contract.md \
    share/doc/pellam-ccmail/examples/systemd/pellam-ccmail@.service \
    share/doc/pellam-ccmail/examples/systemd/pellam-ccmail@.timer \
    share/doc/pellam-ccmail/examples/systemd/CCMAIL.conf; do
    [ -f "$P/$file" ] || zv_fail "$file: not installed"
done
# Nobody installs a stand-in as a utility by mistake: none in the kit or bin/.
for name in IMPORT.EXE EXPORT.EXE; do
    [ ! -e "$KIT/$name" ] || zv_fail "$name in the kit"
    [ ! -e "$P/bin/$name" ] || zv_fail "$name in bin/"
done
cmp -s "$KIT/ZVCCMAIL.HLP" "$ZV_BIN/ZVCCMAIL.HLP" || zv_fail "ZVCCMAIL.HLP differs"
[ "$(readlink -f "$P/bin/zvccmail")" = "$(readlink -f "$KIT/ZVCCMAIL.EXE")" ] ||
    zv_fail "bin/zvccmail is not the kit's ZVCCMAIL.EXE"

# Stripped: no symbol table, no debugging sections, and the configuration
# program copies under 4 MB into a gateway (a sanitizer build is bigger).
total=0
for file in "$P"/bin/ccpo "$P"/bin/mhsim "$P"/bin/zvtool "$KIT"/*.EXE "$STANDINS"/*.EXE; do
    if LC_ALL=C readelf -S --wide "$file" | grep -Eq '\.(symtab|debug_info)'; then
        zv_fail "$(basename "$file") is not stripped"
    fi
done
for file in "$KIT/ZVCCIN.EXE" "$KIT/ZVCCMAIL.EXE" "$STANDINS/IMPORT.EXE" "$STANDINS/EXPORT.EXE"; do
    total=$((total + $(stat -L -c %s "$file")))
done
if ! grep -q '^ZV_SANITIZE:BOOL=ON' "$BUILD_DIR/CMakeCache.txt"; then
    [ "$total" -lt $((4 * 1024 * 1024)) ] || zv_fail "the programs a gateway receives take $total bytes"
fi

# The manual pages: no groff warning, every long option and command word
# that the program's --help names is in its page, and every long option of
# the page's synopsis is in --help.
for page in man1/ccpo.1 man1/mhsim.1 man8/zvccin.8 man8/zvccmail.8 man8/zvtool.8; do
    file=$P/share/man/$page
    program=$(basename "$page" | cut -d. -f1)
    warnings=$(groff -ww -man -z "$file" 2>&1)
    [ -z "$warnings" ] || zv_fail "$page: groff: $warnings"
    text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\c$//' "$file")
    "$P/bin/$program" --help >"$ZV_SITE/help.txt" 2>&1
    for word in $(grep -oE -- '--[a-z][a-z0-9-]*' "$ZV_SITE/help.txt" | sort -u) \
        $(grep -oE "$program [a-z][a-z]+" "$ZV_SITE/help.txt" | cut -d' ' -f2 | sort -u); do
        grep -qwe "$word" <<<"$text" || zv_fail "$page lacks $word of $program --help"
    done
    for word in $(sed -n '/^\.SH SYNOPSIS/,/^\.SH /p' <<<"$text" | grep -oE -- '--[a-z][a-z0-9-]*' |
        sort -u); do
        grep -qwe "$word" "$ZV_SITE/help.txt" || zv_fail "$page: $word is not in $program --help"
    done
done

# The kit's configuration program installs gateway CCMAIL, with the
# post office utilities from the stand-ins' directory.
CE_PROGRAM=$KIT/ZVCCMAIL.EXE ce_run 'Y%s\n%s\nPO\nPOPASS\n\033' "$CE_PO" "$STANDINS" -- CCMAIL
ce_expect_rc 0 "ZVCCMAIL.EXE from the kit"
GW=$CE_GATES/CCMAIL
cmp -s "$KIT/ZVCCIN.EXE" "$GW/PUBLIC/INPOST.EXE" || zv_fail "INPOST.EXE is not the kit's ZVCCIN.EXE"
cmp -s "$KIT/ZVCCMAIL.EXE" "$GW/PUBLIC/GWCONFIG.EXE" || zv_fail "GWCONFIG.EXE"
cmp -s "$STANDINS/IMPORT.EXE" "$GW/PUBLIC/IMPORT.EXE" || zv_fail "IMPORT.EXE not from the stand-ins"

# The same from bin/ by its bare name, as from the PATH: the link finds
# the kit.
(export PATH=$P/bin:$PATH && CE_PROGRAM=zvccmail ce_run 'Y%s\n%s\nPO\nPOPASS\n\033' \
    "$CE_PO" "$STANDINS" -- SECOND && echo "$CE_RC" >"$ZV_SITE/second.rc")
zv_expect_eq "$(cat "$ZV_SITE/second.rc" 2>/dev/null)" 0 "zvccmail from the PATH"
cmp -s "$KIT/ZVCCIN.EXE" "$CE_GATES/SECOND/PUBLIC/INPOST.EXE" ||
    zv_fail "zvccmail from the PATH: INPOST.EXE is not the kit's ZVCCIN.EXE"
cmp -s "$KIT/ZVCCMAIL.HLP" "$CE_GATES/SECOND/PUBLIC/GWCONFIG.HLP" ||
    zv_fail "zvccmail from the PATH: help file"

# The gateway account, set by the installed mhsim with the installed programs.
"$P/bin/ccpo" gateway add "$CE_PO" MHS --password GWPASS >/dev/null || zv_fail "ccpo gateway add"
"$P/bin/ccpo" user add "$CE_PO" 'Jones, Ann' >/dev/null || zv_fail "ccpo user add"
"$P/bin/mhsim" gateway "$CE_MHS" CCMAIL --gw-name MHS --gw-password GWPASS --kit "$P/bin" \
    >"$ZV_SITE/gateway.out" 2>&1 || zv_fail "mhsim gateway --kit: $(cat "$ZV_SITE/gateway.out")"
cmp -s "$KIT/ZVCCIN.EXE" "$GW/PUBLIC/INPOST.EXE" || zv_fail "mhsim --kit: INPOST.EXE"
cmp -s "$STANDINS/EXPORT.EXE" "$GW/PUBLIC/EXPORT.EXE" || zv_fail "mhsim --kit: EXPORT.EXE"

# Mail both ways.
"$P/bin/mhsim" send "$CE_MHS" CCMAIL --from 'jsmith@SALES' --to 'MAIL@CCMAIL {Jones, Ann}' \
    --subject 'From MHS' >/dev/null || zv_fail "mhsim send"
"$P/bin/ccpo" send "$CE_PO" --from 'Jones, Ann' --to 'jsmith@SALES at MHS' \
    --subject 'From cc:Mail' >/dev/null || zv_fail "ccpo send"

# One cycle as the service runs it: the example environment file with this
# site's paths, the service's ExecStart with its variables filled in, from
# the root directory, with nothing else in the environment.
conf=$ZV_SITE/CCMAIL.conf
sed -e "s|^ZV_DRIVES=.*|ZV_DRIVES=C=/|" -e "s|/srv/mhs/MHS/MAIL|$CE_MHS|" \
    -e "s|^TEMP_DIR=.*|TEMP_DIR=$ZV_SITE|" "$UNITS/CCMAIL.conf" >"$conf"
exec_start=$(sed -n 's/^ExecStart=//p' "$UNITS/pellam-ccmail@.service")
[ "${exec_start%% *}" = "$P/bin/zvccin" ] || zv_fail "ExecStart runs ${exec_start%% *}"
for variable in $(grep -oE '\$\{[A-Z_]+\}' <<<"$exec_start" | tr -d '${}'); do
    grep -q "^$variable=" "$conf" || zv_fail "ExecStart's $variable is not in CCMAIL.conf"
done
(
    cd / && env -i PATH=/usr/bin:/bin ZV_TICK_MS=0 bash -c \
        'set -a; source "$1"; set +a; eval "exec $2"' service "$conf" "$exec_start"
) >"$ZV_SITE/cycle.out" 2>&1
rc=$?
zv_expect_eq "$rc" 0 "the service's cycle exit code ($(tail -3 "$ZV_SITE/cycle.out"))"
zv_expect_has "$ZV_SITE/cycle.out" '* Stopped Processing\n' "the cycle ran to its end"
"$P/bin/ccpo" inbox "$CE_PO" 'Jones, Ann' >"$ZV_SITE/inbox.txt" 2>&1
zv_expect_has "$ZV_SITE/inbox.txt" 'Subject: From MHS' "delivered to the post office"
"$P/bin/mhsim" pickup "$CE_MHS" CCMAIL >"$ZV_SITE/pickup.txt" 2>&1
zv_expect_has "$ZV_SITE/pickup.txt" 'Subject: From cc:Mail' "queued for MHS"

# The units as systemd reads them, where systemd's analyser is installed.
if command -v systemd-analyze >/dev/null; then
    mkdir "$ZV_SITE/units"
    cp "$UNITS/pellam-ccmail@.service" "$ZV_SITE/units/pellam-ccmail@CCMAIL.service"
    cp "$UNITS/pellam-ccmail@.timer" "$ZV_SITE/units/pellam-ccmail@CCMAIL.timer"
    verify=$(cd "$ZV_SITE/units" && systemd-analyze verify --man=no \
        ./pellam-ccmail@CCMAIL.service ./pellam-ccmail@CCMAIL.timer 2>&1)
    [ -z "$verify" ] || zv_fail "systemd-analyze verify: $verify"
fi

zv_done
