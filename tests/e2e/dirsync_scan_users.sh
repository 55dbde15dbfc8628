#!/bin/bash
# The cc:Mail user scan through zvccin and the post office stand-in: users of
# the mapped post office are added to the host's store and table (exact
# bytes), reported in an incremental SMF-71 update and the changed table is
# sent to the exchange partner; an unchanged second scan verifies everyone
# and writes nothing; a removed user is deleted from store and table (its slot
# freed), a hand-made table entry is cleaned away; a table deleted by hand is
# made again from the store.
FAKE_NOW="2026-12-22 10:30:00"
source "$(dirname "$0")/dirsync_scan_lib.sh"

ds_site
ds_ccpo user add "$ZV_CCDATA" "Jones, Bob"
ds_ccpo user add "$ZV_CCDATA" "Lee, Ann"
ds_map "PO|CCMAIL|CCWG" "OTHERPO|HOSTB|EAST"
zv_setting SMF71-Dir-Sync-With "DIRAGENT@HUB"
printf 'PARTNER 1\r\n' >"$ZV_PUBLIC/ZVCCMAIL.DA"
STORE=$ZV_PUBLIC/CCMAIL

# First scan: both users added.
ds_run
zv_expect_rc 0 "first scan"
zv_expect_has "$ZV_LOG" 'Looking for cc:Mail User Directory Updates...\n'
zv_expect_has "$ZV_LOG" 'Scanning post office PO for updated users... \n'
zv_expect_has "$ZV_LOG" 'MHS:  Adding user Jones, Bob (BJones)\nMHS:  Adding user Lee, Ann (ALee)\nCompleting scan of Post Office PO... \n'
ds_expect_bytes "$STORE.ZVD" 'rec("Jones, Bob", "BJones", 1, 1) . rec("Lee, Ann", "ALee", 1, 1)' "store data"
ds_expect_bytes "$STORE.ZVI" 'idx(0xFFFFFFFF, 0, "Jone", 1, "Lee,")' "store index"
ds_expect_bytes "$STORE.TAB" 'hdr("CCMAIL", "PO", "CCWG") . usr("ALee", "Lee, Ann") . usr("BJones", "Jones, Bob")' "table"
# The other row's post office has no users: its table holds the header only.
ds_expect_bytes "$ZV_PUBLIC/HOSTB.TAB" 'hdr("HOSTB", "OTHERPO", "EAST")' "empty table"
ds_expect_bytes "$ZV_PUBLIC/HOSTB.ZVD" '""' "empty store"
zv_expect_file_is "$ZV_PUBLIC/ZVCCMAIL.T71" '[PREAMBLE]\r\nOrigin=CCMAIL\r\nVersion=1\r\nDate=22-Dec-2026 10:30:00\r\nType=Update\r\n\r\n[USER] (CREATE)\r\nSMF-Name=Bob Jones@CCWG\r\nFullName=Jones, Bob\r\nSMF-Short-Name=BJones@CCMAIL\r\n\r\n[USER] (CREATE)\r\nSMF-Name=Ann Lee@CCWG\r\nFullName=Lee, Ann\r\nSMF-Short-Name=ALee@CCMAIL\r\n\r\n' "SMF-71 update"
zv_expect_has "$ZV_INI" 'cc:Mail-Last-User-Scan=2026-12-22-10\r\n' "last scan"
# The spinner turns on a terminal only (terminal_spinner.sh): standard
# output here is a file, so nothing but the console lines; never in the log.
zv_expect_has "$ZV_OUT" 'Completing scan of Post Office PO... \n' "console line"
zv_expect_lacks "$ZV_OUT" '\b' "spinner with standard output a file"
zv_expect_lacks "$ZV_LOG" '\b' "spinner in the log"
in_messages() { grep -la "$1" "$ZV_GATE"/IN/* 2>/dev/null | wc -l; }
zv_expect_eq "$(in_messages 'Subject: Novell SMF Directory Information Message')" 1 "SMF-71 messages"
zv_expect_eq "$(in_messages 'Subject: Directory for Host CCMAIL')" 1 "table sent for CCMAIL"
zv_expect_eq "$(in_messages 'Subject: Directory for Host HOSTB')" 1 "table sent for HOSTB"

# Second scan, nothing changed: every user verified, no file written, nothing sent.
rm -f "$ZV_GATE"/IN/* "$ZV_GATE"/IPARCEL/* "$ZV_LOG"
zv_setting cc:Mail-Last-User-Scan ""
before=$(for f in "$STORE".ZVD "$STORE".ZVI "$STORE".TAB; do ds_stamp "$f"; md5sum <"$f"; done)
ds_run
zv_expect_rc 0 "second scan"
zv_expect_has "$ZV_LOG" 'MHS:  Verifying user Jones, Bob (BJones)\nMHS:  Verifying user Lee, Ann (ALee)\n'
zv_expect_lacks "$ZV_LOG" 'Adding user'
after=$(for f in "$STORE".ZVD "$STORE".ZVI "$STORE".TAB; do ds_stamp "$f"; md5sum <"$f"; done)
zv_expect_eq "$after" "$before" "store and table untouched"
zv_expect_eq "$(ds_files "$ZV_GATE/IN" | wc -l)" 0 "nothing sent by an unchanged scan"

# Third scan: Lee, Ann has left, Smith, John has come, and an entry made by
# hand for a user the store does not know is cleaned away.
ds_ccpo user remove "$ZV_CCDATA" "Lee, Ann"
ds_ccpo user add "$ZV_CCDATA" "Smith, John"
perl -e 'binmode STDOUT; print "\x02" . "GGhost\0\0\0" . "Ghost, Gus" . ("\0" x 108)' >>"$STORE.TAB"
rm -f "$ZV_LOG"
zv_setting cc:Mail-Last-User-Scan ""
ds_run
zv_expect_rc 0 "third scan"
zv_expect_has "$ZV_LOG" 'MHS:  Adding user Smith, John (JSmith)\n'
zv_expect_has "$ZV_LOG" 'Completing scan of Post Office PO... \nMHS:  Deleting Lee, Ann (ALee)  \n'
zv_expect_has "$ZV_LOG" 'MHS:  Deleting Ghost, Gus (GGhost)\n'
ds_expect_bytes "$STORE.ZVD" 'my $lee = rec("Lee, Ann", "ALee", 0, 0); substr($lee, 0, 4) = pack("V", 0xFFFFFFFF);
    rec("Jones, Bob", "BJones", 1, 1) . $lee . rec("Smith, John", "JSmith", 1, 1)' "store data after removal"
ds_expect_bytes "$STORE.ZVI" 'idx(1, 0, "Jone", 2, "Smit")' "store index after removal"
ds_expect_bytes "$STORE.TAB" 'hdr("CCMAIL", "PO", "CCWG") . usr("BJones", "Jones, Bob") . usr("JSmith", "Smith, John")' "table after removal"
zv_expect_file_is "$ZV_PUBLIC/ZVCCMAIL.T71" '[PREAMBLE]\r\nOrigin=CCMAIL\r\nVersion=1\r\nDate=22-Dec-2026 10:30:00\r\nType=Update\r\n\r\n[USER] (CREATE)\r\nSMF-Name=John Smith@CCWG\r\nFullName=Smith, John\r\nSMF-Short-Name=JSmith@CCMAIL\r\n\r\n[USER] (DELETE)\r\nSMF-Name=Ann Lee@CCWG\r\nFullName=Lee, Ann\r\nSMF-Short-Name=ALee@CCMAIL\r\n\r\n' "SMF-71 create and delete"
zv_expect_eq "$(in_messages 'Subject: Directory for Host CCMAIL')" 1 "changed table sent"
zv_expect_eq "$(in_messages 'Subject: Directory for Host HOSTB')" 0 "unchanged table not sent"

# A table deleted by hand is made again from the store's users and sent.
rm -f "$STORE.TAB" "$ZV_GATE"/IN/* "$ZV_GATE"/IPARCEL/*
zv_setting cc:Mail-Last-User-Scan ""
ds_run
zv_expect_rc 0 "scan after the table was deleted"
ds_expect_bytes "$STORE.TAB" 'hdr("CCMAIL", "PO", "CCWG") . usr("BJones", "Jones, Bob") . usr("JSmith", "Smith, John")' "table made again"
zv_expect_eq "$(in_messages 'Subject: Directory for Host CCMAIL')" 1 "table made again is sent"
# Nothing changed for the SMF-71 partner: no update sent.
zv_expect_eq "$(in_messages 'Subject: Novell SMF Directory Information Message')" 0 "no SMF-71 update"
zv_done
