# Helpers of the inbound end-to-end tests: a temporary MHS mail root with one
# gateway (ZVGATE) and a post office directory, test utilities in the
# gateway's PUBLIC directory, and byte-for-byte checks, on lib.sh: checks
# report through zv_fail and the script ends with zv_done; set -e stops it
# where a step fails that later steps depend on. Sourced, not run.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
set -euo pipefail
export ZV_TICK_MS=0 NONETWARE=1
unset MV ZV_NETWORK ZV_DRIVES

# ib_site_new: sets SITE ROOT GW PUB PO REC and DOSGW (the gateway directory in
# the gateway's own drive form) and removes the site at exit; the log is
# shown when the script fails.
ib_site_new() {
    zv_scratch_dir
    SITE=$ZV_SCRATCH_LAST
    ROOT=$SITE/mhs
    GW=$ROOT/GATES/ZVGATE
    PUB=$GW/PUBLIC
    PO=$SITE/po
    REC=$SITE/rec
    mkdir -p "$ROOT/PUBLIC" "$GW/IN" "$GW/OUT" "$GW/OPARCEL" "$GW/IPARCEL" "$PUB" "$PO" "$REC" \
        "$SITE/tmp"
    # NETDIR.TAB: 128 bytes, the MHS version letter at offset 0x75.
    python3 -c 'import sys; b=bytearray(128); b[0x75]=ord("G"); sys.stdout.buffer.write(b)' \
        >"$ROOT/PUBLIC/NETDIR.TAB"
    : >"$PO/CLANDATA"
    DOSGW="C:$(printf '%s' "$GW" | tr / '\\')\\"
    ib_setting cc:Mail-Path "$PO"
    ib_setting cc:Mail-Post-Office-Name ACCOUNTING
    ib_setting cc:Mail-Post-Office-Password popass
    ib_setting cc:Mail-Gateway-Name MHSGATE
    ib_setting cc:Mail-Gateway-Password gwpass
    ib_setting SMF71-Gateway-long-name GATE1
    ib_install_import
    ib_install_export
    export MAIL=$ROOT ZVTEST_REC=$REC
    ZV_SHOW_ON_FAILURE=("$PUB/ZVCCMAIL.LOG")
    ZV_OUT=$SITE/out.txt ZV_ERR=$SITE/out.txt ZV_LOG=$PUB/ZVCCMAIL.LOG
}

# ib_use_ccpo USER...: the post office becomes one of the post office
# stand-in (ACCOUNTING / popass, gateway MHSGATE / gwpass) with these users,
# and its IMPORT.EXE the gateway's.
ib_use_ccpo() {
    rm -f "$PO/CLANDATA"
    "$ZV_BIN/ccpo" init "$PO" --name ACCOUNTING --password popass >/dev/null
    "$ZV_BIN/ccpo" gateway add "$PO" MHSGATE --password gwpass >/dev/null
    local user
    for user in "$@"; do
        "$ZV_BIN/ccpo" user add "$PO" "$user" >/dev/null
    done
    ln -sf "$ZV_BIN/ccpo" "$PUB/IMPORT.EXE"
}

ib_setting() { printf '%s=%s\r\n' "$1" "$2" >>"$PUB/ZVCCMAIL.INI"; }

# The test IMPORT.EXE: records each run (INPUT.DAT, the argument text, the
# parcels present, MESSAGE.TXT) as $REC/<what>.<run number>, then answers
# as line <run number> of $REC/plan says: "<exit code> [<file copied to CCMAIL.UND>]".
ib_install_import() {
    cat >"$PUB/IMPORT.EXE" <<'SCRIPT'
#!/bin/bash
rec=$ZVTEST_REC
n=$(($(cat "$rec/count" 2>/dev/null || echo 0) + 1))
echo "$n" >"$rec/count"
cp INPUT.DAT "$rec/input.$n"
printf '%s' "$1" >"$rec/args.$n"
ls ../OPARCEL >"$rec/parcels.$n"
if [ -f MESSAGE.TXT ] && [ ! -f "$rec/no-message-copy" ]; then cp MESSAGE.TXT "$rec/message.$n"; fi
[ -f "$rec/import-hook" ] && bash "$rec/import-hook" "$n"
line=$(sed -n "${n}p" "$rec/plan" 2>/dev/null || true)
code=${line%% *}
und=""
[ "$line" != "${line#* }" ] && und=${line#* }
[ -n "$und" ] && cp "$rec/$und" CCMAIL.UND
exit "${code:-0}"
SCRIPT
    chmod +x "$PUB/IMPORT.EXE"
}

# The test EXPORT.EXE: no message is waiting in cc:Mail.
ib_install_export() {
    printf '#!/bin/bash\nexit 0\n' >"$PUB/EXPORT.EXE"
    chmod +x "$PUB/EXPORT.EXE"
}

# ib_run: one delivery cycle; output in $SITE/out.txt ($ZV_OUT), exit
# code in ZV_RC (zv_expect_rc checks it).
ib_run() { ib_run_under; }

# ib_run_under COMMAND...: the same cycle started through a wrapper
# command (flock FILE: a queue file locked by another program meanwhile).
ib_run_under() {
    set +e
    "$@" "$ZV_BIN/zvccin" /NS "$GW" "$SITE/tmp" >"$SITE/out.txt" 2>&1
    ZV_RC=$?
    set -e
}

# The only report queued in IN\ (a failure, and status 1, unless there is
# exactly one).
ib_only_report() {
    local files=("$GW"/IN/*)
    if ! [ ${#files[@]} -eq 1 ] || ! [ -f "${files[0]}" ]; then
        zv_fail "expected one report in IN, found: $(ls "$GW/IN")"
        return 1
    fi
    printf '%s' "${files[0]}"
}

ib_count_files() { find "$1" -maxdepth 1 -type f | wc -l; }

# Empties the queues, the records, the log, and the journals and waiting
# reports in PUBLIC between scenarios of one site.
ib_reset_run() {
    rm -rf "$GW"/IN/* "$GW"/OUT/* "$GW"/OPARCEL/* "$REC"/* "$PUB/ZVCCMAIL.LOG" \
        "$PUB"/*.JNL "$PUB"/*.RPT
}

# Journals and reports waiting in PUBLIC, one name a line.
ib_waiting_in_public() { ls "$PUB" | grep -E '\.(JNL|RPT)$' || true; }
