# Helpers for the mhsim end-to-end tests, on lib.sh: a scratch site that is
# removed on exit and a fake kit of programs. Checks report through zv_fail
# and the script ends with zv_done; set -e stops it where a step fails that
# later steps depend on.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
set -euo pipefail
export ZV_TICK_MS=0
MHSIM="$ZV_BIN/mhsim"
zv_scratch_dir
SITE=$ZV_SCRATCH_LAST

# ms_kit DIR: programs that record how they were started, under the kit
# names (ZVCCIN.EXE, IMPORT.EXE, EXPORT.EXE). INPOST writes its argv, cwd and
# environment to $RECORD_DIR/inpost.txt and exits with $INPOST_EXIT (0).
ms_kit() {
    mkdir -p "$1"
    cat >"$1/ZVCCIN.EXE" <<'SCRIPT'
#!/bin/bash
out="${RECORD_DIR:?}/inpost.txt"
{
    echo "argc=$#"
    i=1
    for arg in "$@"; do echo "argv$i=$arg"; i=$((i + 1)); done
    echo "cwd=$(pwd)"
    echo "MAIL=${MAIL-}"
    echo "ZV_DRIVES=${ZV_DRIVES-}"
} >"$out"
exit "${INPOST_EXIT:-0}"
SCRIPT
    printf '#!/bin/bash\necho import "$@"\n' >"$1/IMPORT.EXE"
    printf '#!/bin/bash\necho export "$@"\n' >"$1/EXPORT.EXE"
    chmod 755 "$1/ZVCCIN.EXE" "$1/IMPORT.EXE" "$1/EXPORT.EXE"
}

# A mail root with gateway CCMAIL installed from a fake kit.
ms_site_new() {
    ms_kit "$SITE/kit"
    "$MHSIM" init "$SITE/mhs" >/dev/null
    "$MHSIM" gateway "$SITE/mhs" CCMAIL --kit "$SITE/kit" --po-path "$SITE/po" \
        --po-name ACCOUNTING --po-password popw --gw-password gwpw >/dev/null
    GW="$SITE/mhs/GATES/CCMAIL"
}
