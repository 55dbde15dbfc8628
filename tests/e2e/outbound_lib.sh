# Helpers for the outbound end-to-end tests: a scratch site with an MHS mail
# root, one gateway (CCGATE, cc:Mail gateway name MHSGATE, own post office HQ
# mapped to host CCGATE and workgroup SALES) and a test EXPORT.EXE that
# serves prepared exports, one per run, then nothing. On lib.sh: checks
# report through zv_fail and the script ends with zv_done; set -e stops it
# where a step fails that later steps depend on.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
set -euo pipefail
export ZV_TICK_MS=0 NONETWARE=1 NO_FAKE_STAT=1
unset MV ZV_DRIVES ZV_NETWORK
# faketime preloads its library; a sanitizer build must accept that.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
ZVCCIN="$ZV_BIN/zvccin"
zv_scratch_dir
BASE=$ZV_SCRATCH_LAST
SITES=0
# The clock of every run: a fixed start that then runs on.
FAKE_NOW="2026-12-22 14:30:00"

# ob_expect_bytes FILE EXPECTED-TEXT (printf escapes interpreted by the caller)
ob_expect_bytes() {
    printf '%s' "$2" >"$BASE/expected"
    zv_expect_same_file "$1" "$BASE/expected"
}

# Files of a directory in name order (unique names grow with time).
ob_files_of() {
    ls "$1" | LC_ALL=C sort
}

# ob_site_new [SMF-VERSION]: a fresh site; SITE, MAIL, GW, PUB and SERVE name its parts.
ob_site_new() {
    local version="${1:-70}"
    SITES=$((SITES + 1))
    SITE="$BASE/site$SITES"
    export MAIL="$SITE/mhs/MAIL"
    GW="$MAIL/GATES/CCGATE"
    PUB="$GW/PUBLIC"
    SERVE="$SITE/serve"
    ZV_OUT=$SITE/stdout ZV_ERR=$SITE/stderr ZV_LOG=$PUB/ZVCCMAIL.LOG
    mkdir -p "$MAIL/PUBLIC" "$SITE/po" "$SITE/tmp" "$SERVE"
    for d in IN OUT IPARCEL OPARCEL PUBLIC; do mkdir -p "$GW/$d"; done
    # NETDIR.TAB: 128-byte header record with the version letter at 0x75.
    { head -c 117 /dev/zero; printf 'G'; head -c 10 /dev/zero; } >"$MAIL/PUBLIC/NETDIR.TAB"
    : >"$SITE/po/CLANDATA"
    printf '%s\r\n' \
        "cc:Mail-Path=$SITE/po" \
        "cc:Mail-Post-Office-Name=HQ" \
        "cc:Mail-Post-Office-Password=popw" \
        "cc:Mail-Gateway-Name=MHSGATE" \
        "cc:Mail-Gateway-Password=gwsecret" \
        "SMF-version=$version" \
        "Dir-Sync-Start=2" \
        "Dir-Sync-End=3" \
        "cc:Mail-Dir-Sync-Active=N" \
        "cc:Mail-Dir-Sync-Frequency=Never" >"$PUB/ZVCCMAIL.INI"
    printf 'HQ\377CCGATE\377SALES\r\n' >"$PUB/ZVCCMAIL.MAP"
    # The test export utility: run N copies serve/N/* (EXPORT.DAT and the
    # detached files) into the working directory and exits with serve/N.exit
    # (0 when absent); every command tail is kept in serve/commands.
    cat >"$PUB/EXPORT.EXE" <<SCRIPT
#!/bin/bash
ulimit -S -f unlimited 2>/dev/null || true
serve="$SERVE"
printf '%s\n' "\$1" >>"\$serve/commands"
case "\$1" in *DIRECTORY/PROP*) : >ZVCCMAIL.EXP; exit 0 ;; esac
n=\$(( \$(cat "\$serve/count" 2>/dev/null || echo 0) + 1 ))
echo \$n >"\$serve/count"
if [ -d "\$serve/\$n" ]; then cp -rp "\$serve/\$n/." .; fi
exit "\$(cat "\$serve/\$n.exit" 2>/dev/null || echo 0)"
SCRIPT
    printf '#!/bin/bash\nexit 0\n' >"$PUB/IMPORT.EXE"
    chmod 755 "$PUB/EXPORT.EXE" "$PUB/IMPORT.EXE"
}

# ob_serve N FILE CONTENT: a file that export run N leaves in PUBLIC.
ob_serve() {
    mkdir -p "$SERVE/$1"
    printf '%s' "$3" >"$SERVE/$1/$2"
}

# ob_serve_lines N FILE LINE...: a file of CR LF ended lines for export run N.
ob_serve_lines() {
    local n="$1" name="$2"
    shift 2
    mkdir -p "$SERVE/$n"
    printf '%s\r\n' "$@" >"$SERVE/$n/$name"
}

# ob_run: one delivery cycle; its exit code in ZV_RC (zv_expect_rc checks
# it), its output in $ZV_OUT and $ZV_ERR.
ob_run() {
    set +e
    faketime -f "@$FAKE_NOW" "$ZVCCIN" "$GW" "$SITE/tmp" >"$SITE/stdout" 2>"$SITE/stderr"
    ZV_RC=$?
    set -e
}

ob_export_runs() {
    cat "$SERVE/count" 2>/dev/null || echo 0
}
