#!/bin/bash
# SMF-71 updates sent to the directory partner: a user scan that adds users
# sends one incremental update with their create entries (and the changed
# table to the exchange partners); one that adds and removes users sends
# create and delete entries; the forced full update sends one full update per
# workgroup and records its date; with SMF71-Dir-Sync-With empty nothing is
# written or sent.
source "$(dirname "$0")/dirsync_exchange_lib.sh"
dx_site CCMAIL
dx_mapping "PO CCMAIL CCWG"
dx_partners "HOSTA 1" "HOSTB 0" "HOSTC 2"
zv_setting SMF71-Dir-Sync-With DIRAGENT@NOVELL
zv_setting cc:Mail-User-Scan-Frequency 1
zv_setting cc:Mail-Last-User-Scan ""
printf 'Name: Jones, Ann\r\nLocn: L\r\nAddr: PO\r\nName: Smith, Bob\r\nLocn: L\r\nAddr: PO\r\n' \
    >"$ZV_SITE/directory.exp"
preamble='[PREAMBLE]\r\nOrigin=CCMAIL\r\nVersion=1\r\n'

dx_run_at "1996-05-07 09:05:03"
zv_expect_rc 0 "first scan"
zv_expect_eq "$(dx_queued | wc -l)" 2 "messages after the first scan"
zv_expect_file_is "$ZV_PUBLIC/ZVCCMAIL.T71" "${preamble}Date= 7-May-1996  9:05:03\r\nType=Update\r\n\r\n[USER] (CREATE)\r\nSMF-Name=Ann Jones@CCWG\r\nFullName=Jones, Ann\r\nSMF-Short-Name=AJones@CCMAIL\r\n\r\n[USER] (CREATE)\r\nSMF-Name=Bob Smith@CCWG\r\nFullName=Smith, Bob\r\nSMF-Short-Name=BSmith@CCMAIL\r\n\r\n" "first update file"
dx_expect_smf71_message "$(dx_message_to "To: DIRAGENT@NOVELL")" CCMAIL
table=$(dx_message_to "To:-POST-@HOSTA,")
[ -n "$table" ] || zv_fail "no table broadcast"
zv_expect_file_is "$ZV_GATE/IN/$table" "\003\nTo:-POST-@HOSTA,\n -POST-@HOSTC\nFrom: -POST- @ CCMAIL\nSubject: Directory for Host CCMAIL\nAttachment: $(dx_parcel_of "$table")\n\n" "broadcast"
cmp -s "$ZV_GATE/IPARCEL/$(dx_parcel_of "$table")" "$ZV_PUBLIC/CCMAIL.TAB" || zv_fail "broadcast parcel"

# Two hours later: Smith has gone, Lee is new.
dx_clear_queues
printf 'Name: Jones, Ann\r\nLocn: L\r\nAddr: PO\r\nName: Lee, Cy\r\nLocn: R\r\nAddr: po more words\r\n' \
    >"$ZV_SITE/directory.exp"
dx_run_at "1996-05-07 11:05:00"
zv_expect_rc 0 "second scan"
zv_expect_file_is "$ZV_PUBLIC/ZVCCMAIL.T71" "${preamble}Date= 7-May-1996 11:05:00\r\nType=Update\r\n\r\n[USER] (CREATE)\r\nSMF-Name=Cy Lee@CCWG\r\nFullName=Lee, Cy\r\nSMF-Short-Name=CLee@CCMAIL\r\n\r\n[USER] (DELETE)\r\nSMF-Name=Bob Smith@CCWG\r\nFullName=Smith, Bob\r\nSMF-Short-Name=BSmith@CCMAIL\r\n\r\n" "second update file"
dx_expect_smf71_message "$(dx_message_to "To: DIRAGENT@NOVELL")" CCMAIL

# The forced full update, in a run without a due scan.
dx_clear_queues
zv_setting SMF71-Force-Directory-Update Y
dx_run_at "1996-05-07 11:30:00"
zv_expect_rc 0 "full update"
zv_expect_eq "$(dx_queued | wc -l)" 1 "messages of the full update"
zv_expect_file_is "$ZV_PUBLIC/ZVCCMAIL.T71" "${preamble}Date= 7-May-1996 11:30:00\r\nWork-Group=CCWG\r\nType=Full\r\n\r\n[USER]\r\nSMF-Name=Ann Jones@CCWG\r\nFullName=Jones, Ann\r\nSMF-Short-Name=AJones@CCMAIL\r\n\r\n[USER]\r\nSMF-Name=Cy Lee@CCWG\r\nFullName=Lee, Cy\r\nSMF-Short-Name=CLee@CCMAIL\r\n\r\n" "full update file"
dx_expect_smf71_message "$(dx_queued)" CCMAIL
zv_expect_has "$ZV_LOG" 'Generating full directory update to SMF-71...\nMHS:  Adding Jones, Ann (Jones, Ann@CCWG)\nMHS:  Adding Lee, Cy (Lee, Cy@CCWG)\nSMF-71 Directory Update Complete.\n'
zv_expect_lacks "$ZV_INI" 'SMF71-Force-Directory-Update' "force key cleared"
zv_expect_has "$ZV_INI" 'SMF71-Last-Directory-Update=1996-5-7\r\n' "date of the full update"

# Output off: the scan still broadcasts its changed table, but writes no update.
dx_clear_queues
rm -f "$ZV_PUBLIC/ZVCCMAIL.T71"
zv_setting SMF71-Dir-Sync-With ""
printf 'Name: Jones, Ann\r\nLocn: L\r\nAddr: PO\r\n' >"$ZV_SITE/directory.exp"
dx_run_at "1996-05-07 14:00:00"
zv_expect_rc 0 "scan with output off"
[ -e "$ZV_PUBLIC/ZVCCMAIL.T71" ] && zv_fail "ZVCCMAIL.T71 written with output off"
zv_expect_eq "$(dx_to_lines | tr '\n' ';')" "To:-POST-@HOSTA,;" "only the table is sent"
zv_done
