# Helpers of the ccpo end-to-end tests, on lib.sh: a temporary work area, a
# post office in it, and checks that report through zv_fail (the script ends
# with zv_done).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

export ZV_TICK_MS=0

CCPO="$ZV_BIN/ccpo"
zv_scratch_dir
WORK=$ZV_SCRATCH_LAST

# po_expect_code CODE COMMAND...: runs the command (output to $WORK/out and
# $WORK/err) and checks its exit code.
po_expect_code() {
    local want=$1
    shift
    "$@" >"$WORK/out" 2>"$WORK/err"
    local got=$?
    if [ "$got" != "$want" ]; then
        echo "--- stdout" >&2
        cat "$WORK/out" >&2
        echo "--- stderr" >&2
        cat "$WORK/err" >&2
        zv_fail "exit code $got, expected $want: $*"
    fi
}

# po_expect_in FILE TEXT: the file holds the text (fixed string).
po_expect_in() {
    grep -qF -- "$2" "$1" || { cat "$1" >&2; zv_fail "\"$2\" not in $1"; }
}

po_expect_not_in() {
    if grep -qF -- "$2" "$1"; then
        cat "$1" >&2
        zv_fail "\"$2\" unexpectedly in $1"
    fi
}

# po_enter_dir DIR: makes DIR and works in it; the script stops when it cannot.
po_enter_dir() {
    mkdir -p "$1" && cd "$1" || {
        zv_fail "cannot work in $1"
        exit 1
    }
}

# po_new DIR: post office ACCOUNTING (password Secret) with the
# gateway MHSGATE (password GwPass) and the users Jones, Ann and Smith, Bob.
po_new() {
    po_expect_code 0 "$CCPO" init "$1" --name ACCOUNTING --password Secret
    po_expect_code 0 "$CCPO" gateway add "$1" MHSGATE --password GwPass
    po_expect_code 0 "$CCPO" user add "$1" "Jones, Ann"
    po_expect_code 0 "$CCPO" user add "$1" "Smith, Bob"
}

# po_message_count DIR USER: the number of messages in the user's mailbox.
po_message_count() {
    "$CCPO" inbox "$1" "$2" | sed -n 's/^Mailbox of .*: \([0-9]*\) message(s)$/\1/p'
}
