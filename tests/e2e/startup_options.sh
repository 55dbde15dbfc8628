#!/bin/bash
# The command line: --help and --version alone, too few arguments, the swap
# options (logged before the start line, in either case, with any of the
# three lead characters) and arguments in option position that are ignored.
source "$(dirname "$0")/lib.sh"

zv_site_new
zv_install_utility EXPORT.EXE 0

zv_run_zvccin --version
zv_expect_rc 0 "--version"
zv_expect_has "$ZV_OUT" 'v1.10\n' "--version"
zv_run_zvccin --help
zv_expect_rc 0 "--help"
zv_expect_has "$ZV_OUT" 'Usage: zvccin' "--help"

for args in "" "one"; do
    # shellcheck disable=SC2086
    zv_run_zvccin $args
    zv_expect_rc 255 "arguments '$args'"
    zv_expect_file_is "$ZV_OUT" 'Invalid command-line parameters!\n\aThis program should be run by MHS or Pellam!\n\n' "arguments '$args'"
    zv_expect_has "$ZV_ERR" 'Pellam for cc:Mail Gateway v1.10' "banner first"
done
[ -e "$ZV_LOG" ] && zv_fail "no log for a bad command line"

# --help among other arguments is not an option: two arguments run the gateway.
zv_run_gateway --help "$ZV_GATE_DOS" "$ZV_TEMP_DOS"
zv_expect_rc 0 "--help in option position"

run_with() {
    rm -f "$ZV_LOG"
    zv_run_gateway "$@" "$ZV_GATE_DOS" "$ZV_TEMP_DOS"
    zv_expect_rc 0 "options $*"
}

run_with /ne
mapfile -t lines < <(zv_log_lines)
zv_expect_eq "${lines[0]}" "Swapping to expanded memory disabled." "/ne first line"
[[ ${lines[1]} == *"Started Processing" ]] || zv_fail "/ne before the start line"

run_with -NX /Ns \\nE
zv_expect_eq "$(zv_log_lines | head -3 | tr '\n' '|')" \
    "Swapping to extended memory disabled.|Gateway memory swapping function disabled.|Swapping to expanded memory disabled.|" \
    "three options in order"

run_with /NEXTRA /q -n x /N
zv_expect_eq "$(zv_log_lines | head -1)" "Swapping to expanded memory disabled." "extra characters ignored"
zv_expect_eq "$(grep -ac disabled "$ZV_LOG")" 1 "others ignored"

# /NS: the utility still runs (no swapping here in any case).
run_with /NS
zv_expect_has "$ZV_PUBLIC/EXPORT.EXE.args" 'NAME/1 MHS GWPASS F:\\CCDATA\\ @EXPORT.DAT FILES/DETACH END/1 FORMAT/FAN\n' "/NS runs the utility"

zv_done
