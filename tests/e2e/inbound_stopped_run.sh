#!/bin/bash
# The clean-up after a stopped run, at the next start: the display-name
# links a stopped import left in OPARCEL\ are removed (a queued message's
# attachment then gets its display name again instead of its parcel name),
# never a parcel that a queued message names (one held by MHS too), nor a
# file of another program; the import work files and a report that no
# journal names are removed from PUBLIC\; a report that a journal names is
# queued once, and the journal of a message that is gone is removed.
source "$(dirname "$0")/inbound_lib.sh"
ib_site_new

# A queued message whose import was stopped: its parcel and the stale link.
printf '\x03\nSend-to: ann@CCWG\nFrom: jones@SALES\nSubject: One\nAttachment: PARCEL01\nAttachment-name: notes.txt\n\nB1\r\n' >"$GW/OUT/AAAA0001"
printf 'n' >"$GW/OPARCEL/PARCEL01"
ln "$GW/OPARCEL/PARCEL01" "$GW/OPARCEL/notes.txt"
# A queued message (held by MHS during the run) whose parcel is a second
# name of PARCEL01 too: named by a queued message, so it stays.
printf '\x03\nSend-to: bob@CCWG\nFrom: x@HOST2\nSubject: Held\nAttachment: KEEP0001,\n PARCEL04\n\n' >"$GW/OUT/AAAA0009"
ln "$GW/OPARCEL/PARCEL01" "$GW/OPARCEL/KEEP0001"
# A parcel of a message MHS has not queued yet, and a file nobody names.
printf 'x' >"$GW/OPARCEL/PARCEL02"
printf 'y' >"$GW/OPARCEL/OTHER.TXT"
# Work files of a stopped import, a report no journal names, and a journal
# of a message that is gone, whose report still waits.
printf 'half' >"$PUB/INPUT.\$\$\$"
printf 'half' >"$PUB/MESSAGE.\$\$\$"
printf 'half' >"$PUB/1A2B3C4D.RPT"
printf '\x03\nTo: jones@SALES\nSubject: Message not delivered\n\nkept\r\n' >"$PUB/1A2B3C4E.RPT"
printf 'Unknown: zed\r\nReport: 1A2B3C4E.RPT\r\n' >"$PUB/AAAA0002.JNL"
cp "$PUB/1A2B3C4E.RPT" "$SITE/kept"
# A handled message taken out of OUT\ (its display-name links went first)
# by a run that stopped before its parcel PARCEL03 went. The run had already
# removed its parcels PARCEL04 and PARCEL05, and MHS has since given those
# names to newer messages: PARCEL04 to the held queued one above, PARCEL05
# to one not queued yet (written after the handled message was retired).
# Both stay.
printf 'd' >"$GW/OPARCEL/PARCEL03"
touch -d '-1 hour' "$GW/OPARCEL/PARCEL03"
printf '\x03\nSend-to: cy@CCWG\nFrom: jones@SALES\nSubject: Done\nAttachment: PARCEL03,\n PARCEL04,\n PARCEL05\nAttachment-name: done.txt,\n a.txt,\n b.txt\n\nB3\r\n' >"$GW/OUT/AAAA0003.DON"
printf 'new4' >"$GW/OPARCEL/PARCEL04"
touch -d '-1 hour' "$GW/OPARCEL/PARCEL04"
printf 'new5' >"$GW/OPARCEL/PARCEL05"
touch -d '+1 hour' "$GW/OPARCEL/PARCEL05"
printf '0\n' >"$REC/plan"

ib_run_under flock "$GW/OUT/AAAA0009"
zv_expect_rc 0 "run"
zv_log_has "OPARCEL\\notes.txt: a second name of a queued parcel"
zv_log_has "OUT\\AAAA0003.DON, handled by a run that stopped"
grep -q $'^File item: .*OPARCEL\\\\notes.txt \r$' "$REC/input.1" ||
    zv_fail "the attachment did not get its display name: $(grep -a 'File item' "$REC/input.1")"
[ "$(ls "$GW/OPARCEL" | tr '\n' ' ')" = "KEEP0001 OTHER.TXT PARCEL02 PARCEL04 PARCEL05 " ] ||
    zv_fail "OPARCEL holds $(ls "$GW/OPARCEL" | tr '\n' ' ')"
for f in 'INPUT.$$$' 'MESSAGE.$$$' 1A2B3C4D.RPT 1A2B3C4E.RPT AAAA0002.JNL; do
    [ ! -e "$PUB/$f" ] || zv_fail "$f left in PUBLIC"
done
zv_expect_same_file "$(ib_only_report)" "$SITE/kept" "the waiting report"
[ "$(ls "$GW/OUT")" = "AAAA0009" ] || zv_fail "OUT holds $(ls "$GW/OUT")"
zv_done
