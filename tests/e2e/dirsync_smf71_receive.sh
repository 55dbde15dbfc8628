#!/bin/bash
# SMF-71 updates received from the directory partner ("NME-CMP-" messages):
# an incremental update adds its users to the ZVCC71 store and, through
# ZVCCMAIL.IMP, to cc:Mail, leaving out the gateway's own users; the same
# update again only verifies; a full update of a workgroup removes the users
# of that workgroup it no longer lists and leaves the others; the gateway's
# own update is ignored; unsubscribed workgroups are skipped.
source "$(dirname "$0")/dirsync_exchange_lib.sh"
dx_site CCMAIL
dx_mapping "PO CCMAIL CCWG"
ZVTOOL=$ZV_BIN/zvtool

send_update() {
    printf "$1" >"$ZV_SITE/update"
    "$ZV_BIN/mhsim" send "$ZV_MAILROOT" CCMAIL --from NME-CMP-@NOVELL --to NME-CMP-@CCMAIL \
        --subject "Novell SMF Directory Information Message" --attach "$ZV_SITE/update" \
        >/dev/null || zv_fail "mhsim send"
}
stored() { "$ZVTOOL" store list "$ZV_PUBLIC/ZVCC71" | grep -a '^smfName=' | sed 's/ inUse=1$//' | tr '\n' ';'; }
run() {
    : >"$ZV_SITE/imported"
    zv_run_gateway
    zv_expect_rc 0 "$1"
    zv_expect_eq "$(find "$ZV_GATE/OUT" "$ZV_GATE/OPARCEL" -type f | wc -l)" 0 "$1: message left"
}

incremental='[PREAMBLE]\r\nOrigin=NOVELL\r\nVersion=1\r\nType=Update\r\n\r\n[USER] (CREATE)\r\nSMF-Name=Ann Lee@SALES\r\nFullName=Lee, Ann\r\n\r\n[USER] (CREATE)\r\nSMF-Name=Bob Ray@SALES\r\nFullName=Ray, Bob\r\n\r\n[DLIST]\r\nSMF-Name=Team@MARKETING\r\nFullName=Team List\r\n\r\n[USER]\r\nSMF-Name=Own User@CCMAIL\r\nFullName=Own User\r\nMail-Server=ccmail\r\n\r\n'
send_update "$incremental"
run "incremental update"
zv_expect_has "$ZV_LOG" 'Processing SMF-71 Directory Update...\n'
zv_expect_file_is "$ZV_SITE/imported" "Name: Ann Lee\r\nLocn: L\r\nAddr: MHS Ann Lee@SALES\r\nName: Bob Ray\r\nLocn: L\r\nAddr: MHS Bob Ray@SALES\r\nName: Team List\r\nLocn: L\r\nAddr: MHS Team@MARKETING\r\n" "additions"
zv_expect_eq "$(stored)" 'smfName="Ann Lee@SALES" fullName="Ann Lee" removalMark=0;smfName="Bob Ray@SALES" fullName="Bob Ray" removalMark=0;smfName="Team@MARKETING" fullName="Team List" removalMark=0;' "store after the incremental update"
"$ZVTOOL" store check "$ZV_PUBLIC/ZVCC71" >/dev/null || zv_fail "ZVCC71 is not sound"
zv_expect_eq "$(head -c 8 "$ZV_PUBLIC/ZVCC71.ZVI" | od -An -tx1 | tr -d ' \n')" "ffffffff2001ff00" \
    "ZVCC71 header (record length 288, parameter 255)"

send_update "$incremental"
run "the same update again"
zv_expect_eq "$(wc -c <"$ZV_SITE/imported")" 0 "nothing imported the second time"
zv_expect_has "$ZV_LOG" 'cc:  Verifying Ann Lee (Ann Lee@SALES)\n'

# A full update of SALES that no longer lists Bob Ray.
send_update '[PREAMBLE]\r\nOrigin=NOVELL\r\nWork-Group=SALES\r\nType=Full\r\n\r\n[USER]\r\nSMF-Name=Ann Lee@SALES\r\nFullName=Lee, Ann\r\n\r\n'
run "full update"
zv_expect_file_is "$ZV_SITE/imported" "Name: Bob Ray\r\nLocn: DL\r\nAddr: MHS Bob Ray@SALES\r\n" "removal"
zv_expect_eq "$(stored)" 'smfName="Ann Lee@SALES" fullName="Ann Lee" removalMark=0;smfName="Team@MARKETING" fullName="Team List" removalMark=0;' "store after the full update"
zv_expect_has "$ZV_LOG" 'Completing full update of workgroup SALES...'

# The gateway's own full update is ignored whole.
send_update '[PREAMBLE]\r\nOrigin=CCMAIL\r\nWork-Group=CCMAIL\r\nType=FULL\r\n\r\n[USER]\r\nSMF-Name=Zed@CCMAIL\r\nFullName=Zed\r\n\r\n'
run "own update"
zv_expect_eq "$(wc -c <"$ZV_SITE/imported")" 0 "own update imported"
zv_expect_lacks "$ZV_LOG" 'Zed@CCMAIL' "own update"

# Subscribed to SALES only: a MARKETING entry is skipped, the removal of a
# SALES user still goes through.
printf 'SALES\r\n' >"$ZV_PUBLIC/ZVCCMAIL.WG"
send_update '[USER]\r\nSMF-Name=Cy Cox@MARKETING\r\nFullName=Cox, Cy\r\n[USER] (DELETE)\r\nSMF-Name=Ann Lee@SALES\r\n'
run "subscriptions"
zv_expect_has "$ZV_LOG" 'Cy Cox@MARKETING skipped, workgroup is not a subscribed workgroup.'
zv_expect_file_is "$ZV_SITE/imported" "Name: Ann Lee\r\nLocn: DL\r\nAddr: MHS Ann Lee@SALES\r\n" "subscribed removal"
zv_expect_eq "$(stored)" 'smfName="Team@MARKETING" fullName="Team List" removalMark=0;' "store at the end"
zv_done
