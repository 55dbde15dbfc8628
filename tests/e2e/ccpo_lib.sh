# Helpers of the ccpo end-to-end tests, on lib.sh: a temporary work area, a
# post office in it, and checks that report through zv_fail (the script ends
# with zv_done).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

export ZV_TICK_MS=0

CCPO="$ZV_BIN/ccpo"
zv_scratch_dir
WORK=$ZV_SCRATCH_LAST

# expect_code CODE COMMAND...: runs the command (output to $WORK/out and
# $WORK/err) and checks its exit code.
expect_code() {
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

# expect_in FILE TEXT: the file holds the text (fixed string).
expect_in() {
    grep -qF -- "$2" "$1" || { cat "$1" >&2; zv_fail "\"$2\" not in $1"; }
}

expect_not_in() {
    if grep -qF -- "$2" "$1"; then
        cat "$1" >&2
        zv_fail "\"$2\" unexpectedly in $1"
    fi
}

# enter_dir DIR: makes DIR and works in it; the script stops when it cannot.
enter_dir() {
    mkdir -p "$1" && cd "$1" || {
        zv_fail "cannot work in $1"
        exit 1
    }
}

# make_post_office DIR: post office ACCOUNTING (password Secret) with the
# gateway MHSGATE (password GwPass) and the users Jones, Ann and Smith, Bob.
make_post_office() {
    expect_code 0 "$CCPO" init "$1" --name ACCOUNTING --password Secret
    expect_code 0 "$CCPO" gateway add "$1" MHSGATE --password GwPass
    expect_code 0 "$CCPO" user add "$1" "Jones, Ann"
    expect_code 0 "$CCPO" user add "$1" "Smith, Bob"
}

# message_count DIR USER: the number of messages in the user's mailbox.
message_count() {
    "$CCPO" inbox "$1" "$2" | sed -n 's/^Mailbox of .*: \([0-9]*\) message(s)$/\1/p'
}
