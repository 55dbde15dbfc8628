# mhsim send, pickup, gateway and run stopped at their worst moments (ZV_STOP_AT
# ends the program there as a kill would, and one send is killed with
# SIGKILL while it copies an attachment), and a send on a full disk: no
# finished name ever holds part of a file, the next run removes the work
# files a stopped one left, and a pickup is finished without printing twice.
source "$(dirname "$0")/mhsim_lib.sh"
ms_site_new
OUT="$GW/OUT"
OPARCEL="$GW/OPARCEL"
head -c 20000 /dev/urandom >"$SITE/chart.bin"

# finished DIR: the names without extension in a queue directory; work DIR:
# the work files.
finished() {
    find "$1" -maxdepth 1 -type f ! -name '*.*' -printf '%f\n' | sort
}
work() {
    find "$1" -maxdepth 1 -type f -name '*.$$$' -printf '%f\n' | sort
}
send() {
    "$MHSIM" send "$SITE/mhs" CCMAIL --from jsmith@SALES --to 'MAIL@CCMAIL {Jones, Ann}' \
        --subject "$1" --attach "$SITE/chart.bin"
}

# Stopped with the parcel and the message written aside: nothing finished.
code=0
ZV_STOP_AT=mhsim-send-aside send Stopped >/dev/null || code=$?
zv_expect_eq "$code" 137 "exit code of the stopped send"
zv_expect_eq "$(finished "$OUT")$(finished "$OPARCEL")" "" "finished files of a stopped send"
[ -n "$(work "$OUT")" ] && [ -n "$(work "$OPARCEL")" ] || zv_fail "the stop point was not reached"

# Stopped with the parcel in place and the message still aside: no message.
code=0
ZV_STOP_AT=mhsim-send-parcels send Stopped >/dev/null || code=$?
zv_expect_eq "$code" 137 "exit code of the send stopped before its message"
zv_expect_eq "$(finished "$OUT")" "" "a message before its send was done"
[ -n "$(finished "$OPARCEL")" ] || zv_fail "no parcel in place: the stop point was not reached"

# Killed while it copies a large attachment (from a pipe that holds it
# back); it has removed the parcel of the send stopped before its message.
mkfifo "$SITE/big.dat"
"$MHSIM" send "$SITE/mhs" CCMAIL --from jsmith@SALES --to 'MAIL@CCMAIL {Jones, Ann}' \
    --subject Killed --attach "$SITE/big.dat" >/dev/null 2>&1 &
pid=$!
exec 7>"$SITE/big.dat"
head -c 100000 /dev/zero >&7
for _ in $(seq 1 400); do
    [ "$(find "$OPARCEL" -name '*.$$$' -size +60k | wc -l)" -gt 0 ] && break
    sleep 0.05
done
[ "$(find "$OPARCEL" -name '*.$$$' -size +60k | wc -l)" -gt 0 ] || zv_fail "the copy never began"
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
exec 7>&-
zv_expect_eq "$(finished "$OUT")" "" "a message of the killed send"
zv_expect_eq "$(finished "$OPARCEL")" "" "parcels of the stopped and the killed send"

# The next send removes the work files and queues one whole message.
send Whole >/dev/null
zv_expect_eq "$(work "$OUT")$(work "$OPARCEL")" "" "work files after the next send"
zv_expect_eq "$(finished "$OUT" | wc -l)" 1 "messages after the next send"
message="$OUT/$(finished "$OUT")"
grep -q '^Subject: Whole$' "$message" || zv_fail "the queued message is not the last one sent"
parcel="$(sed -n 's/^Attachment: //p' "$message")"
zv_expect_eq "$(finished "$OPARCEL")" "$parcel" "parcels after the next send"
cmp -s "$OPARCEL/$parcel" "$SITE/chart.bin" || zv_fail "the parcel differs from its file"

# A full disk (no file may grow beyond 8 KB): the send fails and leaves nothing.
before="$(ls "$OUT" "$OPARCEL")"
code=0
bash -c 'trap "" XFSZ; ulimit -f 8; exec "$@"' _ "$MHSIM" send "$SITE/mhs" CCMAIL \
    --from jsmith@SALES --to 'MAIL@CCMAIL {Jones, Ann}' --subject Full \
    --attach "$SITE/chart.bin" >/dev/null 2>&1 || code=$?
[ "$code" != 0 ] || zv_fail "a send on a full disk reported success"
zv_expect_eq "$(ls "$OUT" "$OPARCEL")" "$before" "files left by the send on a full disk"
rm -f "$OUT"/[0-9A-F]* "$OPARCEL"/[0-9A-F]*

# What the gateway queued in IN/: one message with a parcel, and the work
# files of a gateway still writing, which the pickup neither takes nor lists.
queue_for_mhs() {
    printf '\003\nFrom: MAIL@CCMAIL {Jones, Ann}\nSubject: %s\nAttachment: 0000B001\n\nText.\r\n' \
        "$1" >"$GW/IN/0000B000"
    head -c 300 /dev/zero >"$GW/IPARCEL/0000B001"
}
queue_for_mhs First
printf '\003\nFrom: x@Y\nSubject: half\n' >"$GW/IN/0000B0FF.\$\$\$"
head -c 10 /dev/zero >"$GW/IPARCEL/0000B100.\$\$\$"

# Stopped after printing, before taking: printed again, whole, next time.
code=0
ZV_STOP_AT=mhsim-pickup-printed "$MHSIM" pickup "$SITE/mhs" CCMAIL >"$SITE/out.txt" || code=$?
zv_expect_eq "$code" 137 "exit code of the stopped pickup"
[ -e "$GW/IN/0000B000" ] && [ -e "$GW/IPARCEL/0000B001" ] || zv_fail "taken before the stop"
"$MHSIM" pickup "$SITE/mhs" CCMAIL >"$SITE/out.txt"
grep -qF '  [parcel 0000B001] "UNKNOWN": 300 bytes' "$SITE/out.txt" || zv_fail "not printed whole again"
if grep -q "half\|0000B0FF\|0000B100" "$SITE/out.txt"; then zv_fail "a work file was picked up"; fi
[ -e "$GW/IN/0000B0FF.\$\$\$" ] && [ -e "$GW/IPARCEL/0000B100.\$\$\$" ] || zv_fail "work files removed"
zv_expect_eq "$(ls "$GW/IN" "$GW/IPARCEL" | grep -c 0000B00)" 0 "a picked-up message left"

# Stopped after taking, before its parcel was removed: the next pickup
# finishes the removal and prints nothing.
queue_for_mhs Second
code=0
ZV_STOP_AT=mhsim-pickup-taken "$MHSIM" pickup "$SITE/mhs" CCMAIL >"$SITE/out.txt" || code=$?
zv_expect_eq "$code" 137 "exit code of the pickup stopped after taking"
[ -e "$GW/IPARCEL/0000B001" ] || zv_fail "the stop point was not reached"
"$MHSIM" pickup "$SITE/mhs" CCMAIL >"$SITE/out.txt" 2>"$SITE/err.txt"
zv_expect_eq "$(cat "$SITE/out.txt")" "No messages queued for MHS by gateway CCMAIL." "second pickup"
grep -q "IN/0000B000.PCK was taken by a pickup that stopped" "$SITE/err.txt" || zv_fail "not noted"
zv_expect_eq "$(ls "$GW/IN" "$GW/IPARCEL" | grep -c 0000B00)" 0 "a taken message left"

# A set-up stopped with a program copied aside: the program is not there in
# part, and the next set-up installs it whole.
rm -f "$GW/PUBLIC/INPOST.EXE"
code=0
ZV_STOP_AT=mhsim-gateway-copied "$MHSIM" gateway "$SITE/mhs" CCMAIL --kit "$SITE/kit" \
    >/dev/null || code=$?
zv_expect_eq "$code" 137 "exit code of the stopped set-up"
[ ! -e "$GW/PUBLIC/INPOST.EXE" ] || zv_fail "INPOST.EXE in place before it was whole"
"$MHSIM" gateway "$SITE/mhs" CCMAIL --kit "$SITE/kit" >/dev/null
cmp -s "$GW/PUBLIC/INPOST.EXE" "$SITE/kit/ZVCCIN.EXE" || zv_fail "INPOST.EXE not installed whole"
[ -x "$GW/PUBLIC/INPOST.EXE" ] || zv_fail "INPOST.EXE lost its executable bits"
zv_expect_eq "$(work "$GW/PUBLIC")" "" "work files after the set-up"
# A run stopped while its scratch directory was there: the next run removes
# it, but not the scratch directory that a live run holds locked.
mkdir -p "$SITE/tmp/mhsim.LIVE01"
exec 8<"$SITE/tmp/mhsim.LIVE01"
flock -x 8
code=0
TMPDIR="$SITE/tmp" RECORD_DIR="$SITE" ZV_STOP_AT=mhsim-run-ready \
    "$MHSIM" run "$SITE/mhs" CCMAIL || code=$?
zv_expect_eq "$code" 137 "exit code of the stopped run"
zv_expect_eq "$(ls "$SITE/tmp" | wc -l)" 2 "scratch directories after the stopped run"
# A scratch directory made a moment ago may belong to a run that is about to
# lock it: only one that has stood for a minute is taken for abandoned.
TMPDIR="$SITE/tmp" RECORD_DIR="$SITE" "$MHSIM" run "$SITE/mhs" CCMAIL
zv_expect_eq "$(ls "$SITE/tmp" | wc -l)" 2 "a fresh scratch directory is kept"
for dir in "$SITE"/tmp/mhsim.*; do touch -d '-2 minutes' "$dir"; done
TMPDIR="$SITE/tmp" RECORD_DIR="$SITE" "$MHSIM" run "$SITE/mhs" CCMAIL
zv_expect_eq "$(ls "$SITE/tmp")" "mhsim.LIVE01" "scratch directories after the next run"
exec 8<&-
zv_done
