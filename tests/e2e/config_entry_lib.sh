# Helpers of the configuration program's end-to-end tests (not a test
# itself). Source it after setting ZV_BIN and ZV_SOURCE:
#
#   source "$ZV_SOURCE/tests/e2e/config_entry_lib.sh"
#   ce_site_new            # mail root (mhsim init) and post office PO (ccpo init)
#   ce_run 'Y%s\n' ... -- NEWGW   # zvccmail NEWGW with those keys on standard input
#   ce_expect_rc 0 "what"
#
# ce_site_new [VERSION] makes, under a mktemp -d directory removed at exit:
#   $CE_MHS      the MHS mail root (MAIL is set to it), version letter F
#   $CE_GATES    its GATES directory
#   $CE_PO       a post office PO with the password POPASS (CLANDATA)
# ce_run FORMAT [ARG...] [-- PROGRAM-ARG...] feeds printf FORMAT ARG... to
# ZVCCMAIL.EXE of $ZV_BIN (standard input is not a terminal: keys are read as
# bytes; Enter at a prompt is \n, in the screens \r; the end of the input
# reads as Esc). Standard output goes to $CE_OUT, standard error to $CE_ERR,
# the exit code to $CE_RC. ZV_SCRIPTED=1 is exported: the program runs
# although standard output is not a terminal.

source "$ZV_SOURCE/tests/e2e/lib.sh"

ce_site_new() {
    local version=${1:-F}
    zv_cleanup
    ZV_SITE=$(mktemp -d "${TMPDIR:-/tmp}/zvcfg.XXXXXX")
    CE_MHS=$ZV_SITE/mhs
    CE_GATES=$CE_MHS/GATES
    CE_PO=$ZV_SITE/po
    CE_OUT=$ZV_SITE/stdout
    CE_ERR=$ZV_SITE/stderr
    unset MV NONETWARE ZV_NETWORK ZV_DRIVES
    export ZV_TICK_MS=0 MAIL=$CE_MHS ZV_SCRIPTED=1
    "$ZV_BIN/mhsim" init "$CE_MHS" --version "$version" >/dev/null ||
        zv_fail "mhsim init"
    "$ZV_BIN/ccpo" init "$CE_PO" --name PO --password POPASS >/dev/null ||
        zv_fail "ccpo init"
}

ce_run() {
    local format=$1
    shift
    local values=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        values+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    # shellcheck disable=SC2059
    printf -- "$format" "${values[@]}" >"$ZV_SITE/stdin"
    (cd "$ZV_SITE" && "${CE_PROGRAM:-$ZV_BIN/ZVCCMAIL.EXE}" "$@" <"$ZV_SITE/stdin" \
        >"$CE_OUT" 2>"$CE_ERR")
    CE_RC=$?
}

ce_expect_rc() {
    if [ "$CE_RC" -ne "$1" ]; then
        zv_fail "${2:-run}: exit code $CE_RC, expected $1 (stderr: $(head -c 600 "$CE_ERR" | cat -A))"
    fi
}

# ce_expect_no_password WHAT: neither POPASS nor the NetWare password on
# the console.
ce_expect_no_password() {
    for stream in "$CE_OUT" "$CE_ERR"; do
        zv_expect_lacks "$stream" 'POPASS' "$1: password on the console"
        zv_expect_lacks "$stream" 'NWSECRET' "$1: NetWare password on the console"
    done
}

# ce_install NAME: a gateway installed with the post office account, ending
# with Esc in the main menu.
ce_install() {
    ce_run 'Y%s\n%s\nPO\nPOPASS\n\033' "$CE_PO" "$ZV_BIN" -- "$1"
}

# ce_mode FILE: the file's permission bits, octal.
ce_mode() { stat -c %a "$1"; }
