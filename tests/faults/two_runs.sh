#!/bin/bash
# Two runs at once: while a run of the gateway is held inside its EXPORT.EXE,
# a second run started on the same gateway refuses with exit code 3, names
# the other run in the log and leaves the queues and the post office as they
# were; the held run then completes. Then rounds of two "mhsim run" started
# together, in any order the machine gives them. At the end nothing is lost
# or doubled.
#
#   two_runs.sh [--seed S] [--rounds N]
source "$(dirname "$0")/faults_lib.sh"

SEED=1
ROUNDS=20
while [ $# -gt 0 ]; do
    case $1 in
        --seed) SEED=$2; shift 2 ;;
        --rounds) ROUNDS=$2; shift 2 ;;
        *) ft_die "usage: two_runs.sh [--seed S] [--rounds N]" ;;
    esac
done

ft_site
ft_seed "$SEED"
FAILED=0
FT_WRONG_EXIT=0
fail() {
    ft_say "FAIL: $*"
    FAILED=$((FAILED + 1))
}

queue_some() {
    local round=$1 n
    for n in 1 2 3; do
        ft_rand 3
        ft_queue_in "I$round-$n" $((FT_R + 1)) $((n == 2 ? 1 : 0)) $((n - 1))
        ft_queue_out "O$round-$n" "$n" $((n - 1))
    done
}

# The state of everything a run may change, without the log.
state() {
    (cd "$FT_WORK" && find mhs po -type f ! -name ZVCCMAIL.LOG ! -name ZVCCMAIL.BAK -print0 |
        sort -z | xargs -0 -r md5sum)
}

# 1. A held run and a second run beside it.
queue_some 1
hold=$FT_WORK/hold
mkdir -p "$hold"
mv "$FT_PUBLIC/EXPORT.EXE" "$FT_WORK/EXPORT.real"
cat >"$FT_PUBLIC/EXPORT.EXE" <<EOF
#!/bin/bash
# holds the first export of a run until the test lets it go
if [ ! -e "$hold/entered" ]; then
    : >"$hold/entered"
    while [ ! -e "$hold/go" ]; do sleep 0.05; done
fi
exec -a EXPORT.EXE "$FT_WORK/EXPORT.real" "\$@"
EOF
chmod 755 "$FT_PUBLIC/EXPORT.EXE"
ft_run &
first=$!
for ((i = 0; i < 600; i++)); do
    [ -e "$hold/entered" ] && break
    sleep 0.05
done
if [ ! -e "$hold/entered" ]; then
    : >"$hold/go"
    wait "$first"
    ft_die "the first run never reached EXPORT.EXE"
fi
before=$(state)
log_lines=$(wc -l <"$FT_PUBLIC/ZVCCMAIL.LOG")
(
    cd "$FT_PUBLIC" && MAIL="$(ft_dos "$FT_MHS")\\" ./INPOST.EXE "$(ft_dos "$FT_GATE")\\" \
        "$(ft_dos "$FT_WORK/temp")\\" </dev/null >"$FT_WORK/second.out" 2>&1
)
second=$?
if [ "$second" -ne 3 ]; then
    ft_say "FAIL: the second run ended with $second, not 3: $(head -c 300 "$FT_WORK/second.out")"
    FT_WRONG_EXIT=$((FT_WRONG_EXIT + 1))
fi
[ "$(state)" == "$before" ] || fail "the second run changed the queues or the post office"
tail -n +$((log_lines + 1)) "$FT_PUBLIC/ZVCCMAIL.LOG" | grep -qi 'another run' ||
    fail "the log does not name the other run"
: >"$hold/go"
wait "$first"
mv "$FT_WORK/EXPORT.real" "$FT_PUBLIC/EXPORT.EXE"
ft_pickup

# 2. Rounds of two mhsim runs started together.
BOTH=0
REFUSED=0
for ((round = 2; round <= ROUNDS + 1; round++)); do
    queue_some "$round"
    "$ZV_BIN/mhsim" run "$FT_MHS" CCMAIL >"$FT_WORK/a.out" 2>&1 &
    a=$!
    "$ZV_BIN/mhsim" run "$FT_MHS" CCMAIL >"$FT_WORK/b.out" 2>&1 &
    b=$!
    wait "$a"
    rc_a=$?
    wait "$b"
    rc_b=$?
    for run in "a $rc_a" "b $rc_b"; do
        set -- $run
        if [ "$2" -ne 0 ] && [ "$2" -ne 3 ]; then
            ft_say "FAIL: round $round: a run ended with $2: $(tail -c 400 "$FT_WORK/$1.out")"
            FT_WRONG_EXIT=$((FT_WRONG_EXIT + 1))
        fi
    done
    if [ "$rc_a" -eq 3 ] || [ "$rc_b" -eq 3 ]; then
        REFUSED=$((REFUSED + 1))
    fi
    [ "$rc_a" -eq 3 ] && [ "$rc_b" -eq 3 ] && fail "round $round: both runs refused"
    ((round % 2)) && ft_pickup
done
ft_drain 10
ft_queues_empty || fail "the queues did not drain"
FT_WRONG_EXIT=$((FT_WRONG_EXIT + FT_DRAIN_WRONG))
ft_store_checks
ft_leftovers
ft_verify
ft_add
# nothing doubled: with one run at a time there is no crash window
FT_OTHER=$((FAILED + FT_FIG_duplicates + FT_FIG_repeated_reports))
FT_CHECKS_FAILED=$FT_CHECK_FAILURES
ft_figures "two_runs(rounds=$ROUNDS,refused=$REFUSED)"
if [ "$(ft_failures)" -ne 0 ]; then
    echo "two_runs: FAILED"
    exit 1
fi
echo "two_runs: ok"
