#!/bin/bash
# Directory messages ("-POST-" and "NME-CMP-" recipients) outside the
# directory-sync window are parked as OUT\%08lX.DIR, skipping names already
# taken; the first run inside the window releases them under free names
# without extension, and the same run hands them to directory
# synchronisation; one it cannot apply stays queued, never lost. Ordinary
# messages are never parked.
source "$(dirname "$0")/inbound_lib.sh"
ib_site_new

outside_window() {
    local away=$(((10#$(date +%H) + 12) % 24))
    sed -i '/^Dir-Sync-/d' "$PUB/ZVCCMAIL.INI"
    ib_setting Dir-Sync-Start "$away"
    ib_setting Dir-Sync-End "$away"
}
inside_window() { sed -i '/^Dir-Sync-/d' "$PUB/ZVCCMAIL.INI"; }

printf '\x03\nSend-to: -POST-@ZVGATE\nFrom: x@HOSTB\nSubject: Directory for Host HOSTB\nAttachment: TAB00001\n\n' >"$GW/OUT/AAAA0001"
printf 'table' >"$GW/OPARCEL/TAB00001"
printf '\x03\nSend-to: nme-cmp-@ZVGATE\nFrom: x@HOSTB\nSubject: update\nAttachment: UPD00001\n\n' >"$GW/OUT/AAAA0002"
printf 'update' >"$GW/OPARCEL/UPD00001"
printf '\x03\nSend-to: ann@CCWG\nFrom: jones@SALES\nSubject: ordinary\n\nB\r\n' >"$GW/OUT/AAAA0003"
cp "$GW/OUT/AAAA0001" "$GW/OUT/00000001.DIR"
cp "$GW/OUT/AAAA0001" "$SITE/post"
cp "$GW/OUT/AAAA0002" "$SITE/update"

outside_window
ib_run
zv_expect_rc 0 "run"
[ "$(ls "$GW/OUT" | tr '\n' ' ')" = "00000001.DIR 00000002.DIR 00000003.DIR " ] ||
    zv_fail "parked names: $(ls "$GW/OUT")"
zv_expect_same_file "$GW/OUT/00000002.DIR" "$SITE/post" "parked -POST- message"
zv_expect_same_file "$GW/OUT/00000003.DIR" "$SITE/update" "parked NME-CMP- message"
[ "$(ls "$GW/OPARCEL" | tr '\n' ' ')" = "TAB00001 UPD00001 " ] || zv_fail "parcels: $(ls "$GW/OPARCEL")"
[ "$(cat "$REC/count")" -eq 1 ] || zv_fail "the ordinary message was not imported"
[ "$(grep -c 'Queueing Dir Sync Message for Later Processing.' "$PUB/ZVCCMAIL.LOG")" -eq 2 ] ||
    zv_fail "expected two parking lines"
zv_log_lacks "Retrieving Previously Queued Dir Sync Messages."

# A second run outside the window: nothing is found again.
rm -f "$PUB/ZVCCMAIL.LOG"
ib_run
zv_log_lacks "Processing Message from MHS..."
[ "$(ib_count_files "$GW/OUT")" -eq 3 ] || zv_fail "parked messages changed"

# Inside the window: released under the first free names, then read by the
# same run's scan and handed to directory synchronisation, which applies each
# one (message and parcel removed) or leaves it queued under its new name.
rm -f "$PUB/ZVCCMAIL.LOG"
inside_window
ib_run
[ "$(grep -c 'Retrieving Previously Queued Dir Sync Messages.' "$PUB/ZVCCMAIL.LOG")" -eq 1 ] ||
    zv_fail "expected one retrieving line"
[ "$(sed -n '/Retrieving Previously Queued/,$p' "$PUB/ZVCCMAIL.LOG" | grep -c 'Processing Message from MHS...')" -eq 3 ] ||
    zv_fail "the released messages were not read by the same run"
zv_log_has "Processing SMF-71 Directory Update..."
zv_log_lacks "Queueing Dir Sync Message"
for name in $(ls "$GW/OUT"); do
    case $name in
    00000001 | 00000002 | 00000003) zv_log_has "Directory message $name stays queued" ;;
    *) zv_fail "unexpected name in OUT: $name" ;;
    esac
done
if [ -f "$GW/OUT/00000002" ]; then
    zv_expect_same_file "$GW/OUT/00000002" "$SITE/post" "released -POST- message"
    [ -f "$GW/OPARCEL/TAB00001" ] || zv_fail "the parcel of a message still queued is gone"
fi

# A further run inside the window with nothing parked logs nothing of parking.
rm -f "$PUB/ZVCCMAIL.LOG"
ib_run
zv_log_lacks "Retrieving Previously Queued Dir Sync Messages."
zv_log_lacks "Queueing Dir Sync Message"

# A forced interim sync opens the window outside the hours and clears the key.
rm -f "$GW"/OUT/* "$PUB/ZVCCMAIL.LOG"
printf 'x' >"$GW/OUT/0000000A.DIR"
outside_window
ib_setting Force-Interim-Dir-Sync y
ib_setting cc:Mail-Last-User-Scan 1996-5-17-22
ib_run
zv_log_has "Retrieving Previously Queued Dir Sync Messages."
! grep -qi '^Force-Interim-Dir-Sync\|^cc:Mail-Last-User-Scan=1996-5-17-22' "$PUB/ZVCCMAIL.INI" ||
    zv_fail "force keys not cleared"
# Inside the window a -POST- message with any other subject is dropped with
# its parcels; a table request is answered or stays queued.
rm -f "$GW"/OUT/* "$GW"/OPARCEL/* "$PUB/ZVCCMAIL.LOG"
inside_window
printf '\x03\nSend-to: -post-@ZVGATE\nFrom: x@HOSTB\nSubject: Hello\nAttachment: JUNK0001\n\n' >"$GW/OUT/AAAA0001"
printf 'junk' >"$GW/OPARCEL/JUNK0001"
printf '\x03\nSend-to: -POST-@ZVGATE\nFrom: x@HOSTB\nSubject: send directory for host ZVGATE\n\n' >"$GW/OUT/AAAA0002"
ib_run
[ ! -e "$GW/OUT/AAAA0001" ] && [ ! -e "$GW/OPARCEL/JUNK0001" ] || zv_fail "the dropped message or its parcel is left"
[ ! -e "$GW/OUT/AAAA0002" ] || zv_log_has "Directory message AAAA0002 stays queued"
[ "$(grep -c -- '^----------$' "$PUB/ZVCCMAIL.LOG")" -eq 2 ] || zv_fail "expected two separator lines"
# A table whose first attachment name is refused: the message is refused, and
# no other attachment is taken for the table.
rm -f "$GW"/OUT/* "$GW"/OPARCEL/* "$PUB/ZVCCMAIL.LOG"
printf '\x03\nSend-to: -POST-@ZVGATE\nFrom: x@HOSTB\nSubject: Directory for Host HOSTB\nAttachment: ../T TAB00001\n\n' >"$GW/OUT/AAAA0001"
printf 'table' >"$GW/OPARCEL/TAB00001"
ib_run
zv_log_has "Attachment ../T refused: not a plain file name"
zv_log_has "Directory message refused: its parcel name is not a file name."
zv_done
