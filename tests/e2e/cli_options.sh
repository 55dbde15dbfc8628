#!/bin/bash
# The command line of all five programs: --help and --version (and -h where
# it cannot be an argument) answer on standard output with exit code 0 and
# one shape; a usage error of the stand-ins and zvtool prints the problem,
# the usage lines and the pointer to --help on standard error, exit code 2;
# zvccin keeps its message for too few arguments and adds the pointer; paths
# in messages are the paths given.
source "$(dirname "$0")/lib.sh"

zv_site_new
W=$ZV_SITE
cd "$W" || exit 1

# run PROGRAM ARG...: output in $W/out and $W/err, exit code in $rc.
run() {
    local program=$1
    shift
    "$ZV_BIN/$program" "$@" </dev/null >"$W/out" 2>"$W/err"
    rc=$?
}

for program in zvccin zvccmail ccpo mhsim zvtool; do
    words="--help"
    [ "$program" != zvccmail ] && words="--help -h" # -h is a gateway name to zvccmail
    for word in $words; do
        run "$program" "$word"
        zv_expect_eq "$rc" 0 "$program $word exit code"
        zv_expect_eq "$(head -1 "$W/out" | cut -d' ' -f1-2)" "Usage: $program" "$program $word first line"
        grep -q '^Exit codes: ' "$W/out" || zv_fail "$program $word names no exit codes"
        [ -s "$W/err" ] && zv_fail "$program $word wrote on standard error: $(cat "$W/err")"
    done
    run "$program" --version
    zv_expect_eq "$rc" 0 "$program --version exit code"
    zv_expect_eq "$(cat "$W/out")" "$program (Pellam for cc:Mail Gateway) v1.10" "$program --version"
done

# Usage errors: problem, usage lines, pointer; nothing on standard output.
while IFS='|' read -r program args problem; do
    # shellcheck disable=SC2086
    run "$program" $args
    zv_expect_eq "$rc" 2 "$program $args exit code"
    [ -s "$W/out" ] && zv_fail "$program $args wrote on standard output"
    if [ -n "$problem" ]; then
        zv_expect_eq "$(head -1 "$W/err")" "$program: $problem" "$program $args problem"
    fi
    grep -q "^Usage: $program " "$W/err" || zv_fail "$program $args: no usage line: $(cat "$W/err")"
    zv_expect_eq "$(tail -1 "$W/err")" "Try '$program --help' for more information." "$program $args pointer"
done <<'CASES'
ccpo||no command
ccpo|frobnicate|unknown command "frobnicate"
ccpo|inbox /tmp|inbox needs DIR and USER
ccpo|user list /tmp --verbose|unknown option --verbose
mhsim||
mhsim|frobnicate|unknown command "frobnicate"
mhsim|send /tmp CCMAIL --from a --to b|send needs --subject
mhsim|run /tmp BAD.NAME|"BAD.NAME" is not a gateway name (1 to 8 of A-Z, 0-9, -, #, $)
zvtool||
zvtool|frobnicate|unknown command "frobnicate"
zvtool|queue|queue takes one GATEWAY-DIR
zvtool|show a b|show takes one FILE
zvtool|check|check takes one GATEWAY-DIR
CASES

# zvccin: too few arguments keep their message on standard output; the
# pointer follows the banner on standard error.
for args in "" "one"; do
    # shellcheck disable=SC2086
    run zvccin $args
    zv_expect_eq "$rc" 255 "zvccin '$args' exit code"
    zv_expect_file_is "$W/out" 'Invalid command-line parameters!\n\aThis program should be run by MHS or Pellam!\n\n' "zvccin '$args'"
    zv_expect_file_is "$W/err" '\nPellam for cc:Mail Gateway v1.10\nTry '"'"'zvccin --help'"'"' for more information.\n' "zvccin '$args' standard error"
done
# --help or --version first, with at most one more argument, is help: no
# log is looked for under a directory named --help.
for args in "--help --bogus" "-h x" "--version F:\\"; do
    # shellcheck disable=SC2086
    run zvccin $args
    zv_expect_eq "$rc" 0 "zvccin $args"
    [ -s "$W/err" ] && zv_fail "zvccin $args: $(cat "$W/err")"
done
run zvccin --help --bogus
grep -q '^Usage: zvccin' "$W/out" || zv_fail "zvccin --help --bogus printed no help"
[ -e "$W/--help" ] && zv_fail "zvccin made something under --help"
run zvccin --help
grep -q '^undone by a fault, 3 another run of this gateway in progress, 5 post office$' "$W/out" ||
    zv_fail "zvccin --help lacks the exit codes: $(cat "$W/out")"
# In option position before the two directories --help is a run, as MHS may
# start the gateway with options it does not know.
zv_install_utility EXPORT.EXE 0
zv_run_gateway --help "$ZV_GATE_DOS" "$ZV_TEMP_DOS"
zv_expect_rc 0 "--help in option position"
zv_expect_has "$ZV_LOG" 'Stopped Processing\n' "--help in option position runs"

# Paths in messages are the paths given.
run ccpo inbox /nonexistent 'Brown, Bob'
zv_expect_eq "$(cat "$W/err")" "ccpo: /nonexistent is not a post office (it has no CLANDATA)" "ccpo path"
run ccpo user list nowhere
zv_expect_eq "$(cat "$W/err")" "ccpo: nowhere is not a post office (it has no CLANDATA)" "ccpo relative path"
run mhsim pickup nowhere CCMAIL
zv_expect_eq "$(cat "$W/err")" "mhsim: no gateway CCMAIL under nowhere (no IN/ and IPARCEL/; run mhsim gateway first)" "mhsim relative path"
run mhsim run "$W/nowhere" CCMAIL
zv_expect_eq "$(cat "$W/err")" "mhsim: no $W/nowhere/GATES/CCMAIL/PUBLIC/INPOST.EXE (run mhsim gateway to install the gateway)" "mhsim absolute path"
run zvtool queue nowhere
zv_expect_eq "$(cat "$W/err")" "zvtool: nowhere is not a gateway directory (it has no OUT and IN queues); give the directory under GATES that holds them" "zvtool relative path"
run zvtool store list /nonexistent/HOST1
zv_expect_eq "$(cat "$W/err")" "zvtool: cannot open the store /nonexistent/HOST1 (/nonexistent/HOST1.ZVI, /nonexistent/HOST1.ZVD)" "zvtool path"

zv_done
