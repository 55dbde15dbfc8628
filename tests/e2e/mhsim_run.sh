# mhsim run: the gateway's PUBLIC/INPOST.EXE started as the MHS host does,
# with the gateway and temporary directories, cwd PUBLIC/, MAIL and
# ZV_DRIVES set, and its exit code passed through.
source "$(dirname "$0")/mhsim_lib.sh"
ms_site_new
export RECORD_DIR="$SITE"
unset MAIL

export ZV_DRIVES="C=/,M=$SITE/mhs"
INPOST_EXIT=0 "$MHSIM" run "$SITE/mhs" ccmail
record="$SITE/inpost.txt"
[ -f "$record" ] || zv_fail "INPOST.EXE did not run"
grep -qx 'argc=2' "$record" || zv_fail "argument count: $(cat "$record")"
grep -qx 'argv1=M:\\GATES\\CCMAIL\\' "$record" || zv_fail "gateway directory: $(grep argv1 "$record")"
temp="$(sed -n 's/^argv2=//p' "$record")"
[[ "$temp" =~ ^C:\\.*\\$ ]] || zv_fail "temporary directory $temp"
grep -qx "cwd=$SITE/mhs/GATES/CCMAIL/PUBLIC" "$record" || zv_fail "cwd: $(grep cwd "$record")"
grep -qx 'MAIL=M:\\' "$record" || zv_fail "MAIL: $(grep MAIL "$record")"
grep -q "^ZV_DRIVES=.*M=$SITE/mhs" "$record" || zv_fail "ZV_DRIVES: $(grep ZV_DRIVES "$record")"
host_temp="/$(echo "${temp:3}" | tr '\\' /)"
[ ! -e "$host_temp" ] || zv_fail "temporary directory $host_temp left behind"

# without ZV_DRIVES every path is on C:
unset ZV_DRIVES
"$MHSIM" run "$SITE/mhs" CCMAIL
expected="C:$(echo "$SITE/mhs/GATES/CCMAIL/" | tr / '\\')"
grep -qxF "argv1=$expected" "$record" || zv_fail "C: form: $(grep argv1 "$record")"

set +e
INPOST_EXIT=5 "$MHSIM" run "$SITE/mhs" CCMAIL
zv_expect_eq $? 5 "exit code passed through"
rm "$SITE/mhs/GATES/CCMAIL/PUBLIC/INPOST.EXE"
"$MHSIM" run "$SITE/mhs" CCMAIL 2>"$SITE/err"
zv_expect_eq $? 1 "missing INPOST.EXE"
grep -q "INPOST.EXE" "$SITE/err" || zv_fail "missing INPOST.EXE message"
set -e
zv_done
