# Shared helpers of the end-to-end tests: a temporary site on drive F:, test
# utilities that record how they were started, a gateway run, and checks.
# Not a test itself (files named *lib.sh are not run). Source it:
#
#   source "$ZV_SOURCE/tests/e2e/lib.sh"
#   zv_site_new                       # F: = a fresh site, gateway CCMAIL
#   zv_install_utility EXPORT.EXE 0   # a test EXPORT.EXE in the gateway's PUBLIC
#   zv_run_gateway                    # zvccin F:\MHS\MAIL\GATES\CCMAIL\ F:\TEMP
#   zv_expect_rc 0
#   zv_expect_has "$ZV_LOG" ' * Stopped Processing\n'
#   zv_done                           # the last line: exit 1 if any check failed
#
# Every script reports through zv_fail and ends with zv_done, so one run
# shows all the checks that failed. The area libraries source this file and
# add their own site and runs, each under its own prefix beside this file's
# zv_: ad_ (addressing_lib.sh), ce_ (config_entry_lib.sh), ds_ and dx_
# (dirsync_scan_lib.sh, dirsync_exchange_lib.sh), ib_ (inbound_lib.sh), ms_
# (mhsim_lib.sh), ob_ (outbound_lib.sh), po_ (ccpo_lib.sh), tm_
# (terminal_lib.sh), zt_ (zvtool_lib.sh). The inbound and outbound runs keep
# the exit code in ZV_RC and the output in ZV_OUT / ZV_ERR, as
# zv_run_gateway does. A script stops
# early only where later steps depend on an earlier one (set -e in the
# inbound, outbound and mhsim libraries, or an explicit exit 1).
#
# zv_site_new [GATEWAY] makes, under a mktemp -d directory removed at exit:
#   F:\                        $ZV_ROOT      (ZV_DRIVES=C=/,F=$ZV_ROOT)
#   F:\MHS\MAIL\               $ZV_MAILROOT  the mail root (MAIL is set to it)
#     PUBLIC\NETDIR.TAB        128 bytes, version letter F at offset 0x75
#     GATES\<GATEWAY>\         $ZV_GATE      MAIL.FLG, IN\ OUT\ OPARCEL\ IPARCEL\
#       PUBLIC\                $ZV_PUBLIC    ZVCCMAIL.INI ($ZV_INI), ZVCCMAIL.LOG ($ZV_LOG)
#   F:\CCDATA\                 $ZV_CCDATA    the cc:Mail database, with CLANDATA
#   F:\TEMP\                   $ZV_TEMP      the gateway's temporary directory
# The settings file holds cc:Mail-Path=F:\CCDATA\ and the four required
# settings (post office PO / POPASS, gateway MHS / GWPASS), and the
# directory schedule kept quiet: a last user scan with a frequency that keeps
# the user scan from being due, and no weekly full cc:Mail update (directory
# tests set their own values). DOS forms of the
# gateway and temporary directories: $ZV_GATE_DOS and $ZV_TEMP_DOS.
# Also exported: ZV_TICK_MS=0; MV, NONETWARE and ZV_NETWORK are unset.
#
# Strings given to zv_expect_has / zv_expect_lacks / zv_printf are printf
# formats: write '\n', '\r', '\a' for the control bytes (and '%%' for %).

set -u

: "${ZV_BIN:?ZV_BIN must name the directory of the built programs (CTest sets it)}"
ZV_TESTS_FAILED=0
# Failures are also counted in a file, so that one reported inside a command
# substitution or a subshell fails the script too.
ZV_FAILURES=$(mktemp "${TMPDIR:-/tmp}/zvfail.XXXXXX")
# Scratch directories of the script (zv_scratch_dir), removed at exit.
ZV_SCRATCH=()
# Files shown (cat -A) when the script fails, set by an area library.
ZV_SHOW_ON_FAILURE=()
# Commands run at exit before the scratch directories are removed (zv_at_exit).
ZV_EXIT_STEPS=()

# zv_fail MESSAGE: reports a failure; the script goes on and exits 1 at the
# end. A step that later steps depend on stops the script itself (set -e, or
# "|| exit 1" after the check).
zv_fail() {
    echo "FAIL: $*" >&2
    ZV_TESTS_FAILED=1
    echo "$*" >>"$ZV_FAILURES"
}

# zv_done: the script's last line; exit status 1 when anything failed.
zv_done() {
    if [ "$ZV_TESTS_FAILED" -ne 0 ] || [ -s "$ZV_FAILURES" ]; then
        local shown
        for shown in "${ZV_SHOW_ON_FAILURE[@]}"; do
            if [ -f "$shown" ]; then
                echo "--- $shown" >&2
                cat -A "$shown" >&2
            fi
        done
        echo "$(basename "$0"): FAILED" >&2
        exit 1
    fi
    echo "$(basename "$0"): ok"
    exit 0
}

# zv_scratch_dir: a fresh mktemp -d directory, named in $ZV_SCRATCH_LAST and
# removed at exit. Call it in the script itself (not in a command
# substitution): zv_scratch_dir; WORK=$ZV_SCRATCH_LAST
zv_scratch_dir() {
    ZV_SCRATCH_LAST=$(mktemp -d "${TMPDIR:-/tmp}/zve2e.XXXXXX")
    ZV_SCRATCH+=("$ZV_SCRATCH_LAST")
}

zv_cleanup() {
    if [ -n "${ZV_SITE:-}" ] && [ -d "$ZV_SITE" ]; then
        chmod -R u+rwx "$ZV_SITE" 2>/dev/null
        rm -rf "$ZV_SITE"
    fi
}
# zv_at_exit COMMAND: runs the command (eval) at exit, before the site and
# the scratch directories are removed: unmounting, releasing a lock.
zv_at_exit() { ZV_EXIT_STEPS+=("$1"); }

zv_cleanup_all() {
    local step dir
    for step in "${ZV_EXIT_STEPS[@]}"; do
        eval "$step" || true
    done
    zv_cleanup
    for dir in "${ZV_SCRATCH[@]}"; do
        chmod -R u+rwx "$dir" 2>/dev/null
        rm -rf "$dir"
    done
    rm -f "$ZV_FAILURES"
}
trap zv_cleanup_all EXIT

# zv_printf FORMAT: the bytes of a printf format (no arguments), for checks.
zv_printf() { printf -- "$1"; }

# zv_netdir_tab FILE LETTER [SIZE]: an MHS NETDIR.TAB of SIZE bytes (128 by
# default) with the version letter at offset 0x75 (when SIZE reaches it).
zv_netdir_tab() {
    local file=$1 letter=$2 size=${3:-128}
    head -c "$size" /dev/zero >"$file"
    if [ "$size" -gt $((0x75)) ]; then
        printf '%s' "$letter" | dd of="$file" bs=1 seek=$((0x75)) conv=notrunc status=none
    fi
}

# zv_site_new [GATEWAY]: a fresh site (see the top of this file).
zv_site_new() {
    local name=${1:-CCMAIL}
    zv_cleanup
    ZV_SITE=$(mktemp -d "${TMPDIR:-/tmp}/zve2e.XXXXXX")
    ZV_ROOT=$ZV_SITE/root
    ZV_MAILROOT=$ZV_ROOT/MHS/MAIL
    ZV_GATEWAY=$name
    ZV_GATE=$ZV_MAILROOT/GATES/$name
    ZV_PUBLIC=$ZV_GATE/PUBLIC
    ZV_INI=$ZV_PUBLIC/ZVCCMAIL.INI
    ZV_LOG=$ZV_PUBLIC/ZVCCMAIL.LOG
    ZV_CCDATA=$ZV_ROOT/CCDATA
    ZV_TEMP=$ZV_ROOT/TEMP
    ZV_GATE_DOS="F:\\MHS\\MAIL\\GATES\\$name\\"
    ZV_TEMP_DOS="F:\\TEMP"
    mkdir -p "$ZV_MAILROOT/PUBLIC" "$ZV_CCDATA" "$ZV_TEMP"
    local dir
    for dir in IN OUT OPARCEL IPARCEL PUBLIC; do
        mkdir -p "$ZV_GATE/$dir"
    done
    : >"$ZV_GATE/MAIL.FLG"
    zv_netdir_tab "$ZV_MAILROOT/PUBLIC/NETDIR.TAB" F
    : >"$ZV_CCDATA/CLANDATA"
    printf 'cc:Mail-Path=F:\\CCDATA\\\r\ncc:Mail-Post-Office-Name=PO\r\ncc:Mail-Post-Office-Password=POPASS\r\ncc:Mail-Gateway-Name=MHS\r\ncc:Mail-Gateway-Password=GWPASS\r\ncc:Mail-User-Scan-Frequency=9999\r\ncc:Mail-Last-User-Scan=1996-1-1-0\r\ncc:Mail-Dir-Sync-Frequency=Never\r\n' >"$ZV_INI"
    export ZV_DRIVES="C=/,F=$ZV_ROOT"
    export MAIL='F:\MHS\MAIL'
    export ZV_TICK_MS=0
    unset MV NONETWARE ZV_NETWORK
}

# zv_setting KEY VALUE: sets one line of the gateway's settings file (an
# earlier line for the key is removed; an empty VALUE only removes it).
zv_setting() {
    local key=$1 value=$2 kept=$ZV_INI.kept
    if [ -f "$ZV_INI" ]; then
        ZV_KEY=$key LC_ALL=C awk 'BEGIN { RS = "\r\n"; ORS = "\r\n"; k = tolower(ENVIRON["ZV_KEY"]) }
            length($0) && tolower(substr($0, 1, length(k))) != k' "$ZV_INI" >"$kept"
    else
        : >"$kept"
    fi
    if [ -n "$value" ]; then
        printf '%s=%s\r\n' "$key" "$value" >>"$kept"
    fi
    mv "$kept" "$ZV_INI"
}

# zv_setting_value KEY: the value of the settings file's line for KEY (the
# line as written, "KEY=VALUE", CR removed; nothing when there is none).
zv_setting_value() { grep -a "^$1=" "$ZV_INI" | tr -d '\r' | sed "s/^$1=//"; }

# zv_install_utility NAME CODE [SHELL-SNIPPET] [DIR]: a test utility NAME
# (IMPORT.EXE, EXPORT.EXE) in DIR (the gateway's PUBLIC by default) that runs
# the snippet (bash), records its call and exits with CODE. Each call appends
# its single argument (the command tail) as one line to DIR/NAME.args, and
# writes DIR/NAME.env: ARGC=, ARG0=, PWD=, the open descriptors (FD lines,
# "FD n -> target") and the environment (env output).
zv_install_utility() {
    local name=$1 code=$2 snippet=${3:-} dir=${4:-$ZV_PUBLIC}
    local script=$dir/$name
    {
        echo '#!/bin/bash'
        echo "record=$(printf %q "$dir/$name")"
        cat <<'EOF'
{
    echo "ARGC=$#"
    echo "ARG0=$(basename "$0")"
    echo "PWD=$(pwd)"
    for fd in /proc/$$/fd/*; do
        echo "FD ${fd##*/} -> $(readlink "$fd")"
    done
    env
} >"$record.env"
printf '%s\n' "$1" >>"$record.args"
EOF
        printf '%s\n' "$snippet"
        echo "exit $code"
    } >"$script"
    chmod 755 "$script"
}

# zv_run_zvccin [ARG...]: runs zvccin with exactly these arguments, from
# the site's directory (drive C:), standard input not a terminal. Sets ZV_RC;
# standard output and error are in $ZV_OUT and $ZV_ERR.
zv_run_zvccin() {
    ZV_OUT=$ZV_SITE/stdout
    ZV_ERR=$ZV_SITE/stderr
    (cd "$ZV_SITE" && timeout 120 "$ZV_BIN/zvccin" "$@" </dev/null >"$ZV_OUT" 2>"$ZV_ERR")
    ZV_RC=$?
}

# zv_run_gateway [ARG...]: zvccin with the arguments given, or with the
# site's gateway and temporary directories when none are given.
zv_run_gateway() {
    if [ $# -eq 0 ]; then
        set -- "$ZV_GATE_DOS" "$ZV_TEMP_DOS"
    fi
    zv_run_zvccin "$@"
}

# zv_expect_rc CODE [WHAT]: the last run's exit code.
zv_expect_rc() {
    if [ "$ZV_RC" -ne "$1" ]; then
        zv_fail "${2:-run}: exit code $ZV_RC, expected $1 (stdout: $(head -c 400 "$ZV_OUT"))"
    fi
}

# zv_contains FILE FORMAT: true when the file holds the bytes of FORMAT.
zv_contains() {
    [ -f "$1" ] || return 1
    local needle
    needle=$(zv_printf "$2"; echo x) # the x keeps trailing line ends
    perl -e 'open(my $f, "<:raw", $ARGV[0]) or exit 2; local $/; my $d = <$f>;
        exit(index($d, $ARGV[1]) >= 0 ? 0 : 1)' "$1" "${needle%x}"
}

# zv_expect_has FILE FORMAT [WHAT] / zv_expect_lacks FILE FORMAT [WHAT]
zv_expect_has() {
    if ! zv_contains "$1" "$2"; then
        zv_fail "${3:-check}: $(basename "$1") lacks '$2'"
    fi
}
zv_expect_lacks() {
    if zv_contains "$1" "$2"; then
        zv_fail "${3:-check}: $(basename "$1") has '$2'"
    fi
}

# zv_log_has TEXT / zv_log_lacks TEXT: the log ($ZV_LOG) holds or lacks the
# text, taken as it is (a fixed string, no printf escapes).
zv_log_has() { grep -qF -- "$1" "$ZV_LOG" || zv_fail "log lacks: $1"; }
zv_log_lacks() { ! grep -qF -- "$1" "$ZV_LOG" || zv_fail "log has: $1"; }

# zv_expect_file_is FILE FORMAT [WHAT]: the file holds exactly those bytes.
zv_expect_file_is() {
    local expected=$ZV_SITE/expected.$$
    zv_printf "$2" >"$expected"
    if ! cmp -s "$1" "$expected"; then
        zv_fail "${3:-check}: $(basename "$1") is '$(cat -A "$1" 2>/dev/null | head -c 600)'"
    fi
    rm -f "$expected"
}

# zv_expect_same_file ACTUAL EXPECTED-FILE [WHAT]: byte for byte; a failure
# shows both in od -c form (< expected, > actual).
zv_expect_same_file() {
    if ! cmp -s "$1" "$2"; then
        diff <(od -c "$2") <(od -c "$1") >&2 || true
        zv_fail "${3:-check}: $1 differs from the expected bytes (< expected, > actual)"
    fi
}

# zv_expect_eq ACTUAL EXPECTED [WHAT]
zv_expect_eq() {
    if [ "$1" != "$2" ]; then
        zv_fail "${3:-check}: '$1', expected '$2'"
    fi
}

# zv_tree_digest DIR: one line per file below DIR (path and checksum), to
# show that a failed run changed nothing; the log and its backup are left out.
zv_tree_digest() {
    (cd "$1" && find . -type f ! -name ZVCCMAIL.LOG ! -name ZVCCMAIL.BAK -print0 | sort -z |
        xargs -0 -r md5sum; find . -type d | sort)
}

# zv_log_lines: the log without its creation line, for exact comparisons.
zv_log_lines() { grep -av '^Log file created at ' "$ZV_LOG"; }

# zv_network_file LINE...: writes a network file, one statement an argument,
# and points ZV_NETWORK at it.
zv_network_file() {
    export ZV_NETWORK=$ZV_SITE/network
    printf '%s\n' "$@" >"$ZV_NETWORK"
    chmod 600 "$ZV_NETWORK"
}
