# Helpers for the mhsim end-to-end tests: a scratch site that is removed on
# exit, a fake kit of programs, and checks that stop the test with a reason.
set -euo pipefail
export ZV_TICK_MS=0
MHSIM="${ZV_BIN:?ZV_BIN must name the directory of the built programs}/mhsim"
SITE="$(mktemp -d)"
trap 'chmod -R u+w "$SITE" 2>/dev/null; rm -rf "$SITE"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# expect_eq ACTUAL EXPECTED WHAT
expect_eq() {
    [ "$1" == "$2" ] || fail "$3: expected [$2], got [$1]"
}

# expect_file_bytes FILE EXPECTED-FILE: byte for byte, with a hex diff on failure.
expect_file_bytes() {
    if ! cmp -s "$1" "$2"; then
        diff <(od -c "$2") <(od -c "$1") >&2 || true
        fail "$1 differs from the expected bytes (< expected, > actual)"
    fi
}

# make_kit DIR: programs that record how they were started, under the kit
# names (ZVCCIN.EXE, IMPORT.EXE, EXPORT.EXE). INPOST writes its argv, cwd and
# environment to $RECORD_DIR/inpost.txt and exits with $INPOST_EXIT (0).
make_kit() {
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
make_site() {
    make_kit "$SITE/kit"
    "$MHSIM" init "$SITE/mhs" >/dev/null
    "$MHSIM" gateway "$SITE/mhs" CCMAIL --kit "$SITE/kit" --po-path "$SITE/po" \
        --po-name ACCOUNTING --po-password popw --gw-password gwpw >/dev/null
    GW="$SITE/mhs/GATES/CCMAIL"
}
