#!/bin/bash
# Tables received from the exchange partners: a "Directory for Host" message
# is applied as the difference from the partner's .TA2 copy (the entries
# reach IMPORT.EXE through ZVCCMAIL.IMP) and the parcel becomes the new copy
# with its date and time stamp; a level 2 partner's host entries add unknown
# hosts to the host list at level 2 and send them every table, once; a level
# 0 partner's table in the MHS PUBLIC directory is read when its stamp
# changed; hosts the list does not know are not applied.
source "$(dirname "$0")/dirsync_exchange_lib.sh"
dx_site CCMAIL
dx_mapping "PO CCMAIL CCWG" "REMOTEPO SALES SALESWG"
dx_partners "HOSTA 1" "HOSTB 0" "HOSTC 2"
{ dx_header CCMAIL PO CCWG; dx_user AJONES "Jones, Ann"; } >"$ZV_PUBLIC/CCMAIL.TAB"
{ dx_header SALES REMOTEPO SALESWG; dx_user BSMITH "Smith, Bob"; } >"$ZV_PUBLIC/SALES.TAB"

# HOSTC's copy as last applied, and the table it sends now.
{ dx_header HOSTC CPO CWG; dx_user BBROWN "Brown, Bob"; dx_user CCOX "Cox, Cy"; } \
    >"$ZV_PUBLIC/HOSTC.TA2"
{
    dx_header HOSTC CPO CWG
    dx_user CCOX "Cox, Cy"
    dx_user DDEAN "Dean, Di"
    dx_user -POST- "Post Office"
    dx_host CCMAIL "+cc:Mail: PO"
    dx_host NEWHOST "+cc:Mail: NEWPO"
    dx_host SALES "+cc:Mail: REMOTEPO"
    dx_host 'BAD HOST' "+cc:Mail: X"
} >"$ZV_SITE/hostc.tab"
touch -d '1996-05-07 10:30:00' "$ZV_SITE/hostc.tab"
send_table() {
    "$ZV_BIN/mhsim" send "$ZV_MAILROOT" CCMAIL --from "-POST-@$1" --to -POST-@CCMAIL \
        --subject "Directory for Host $1" --attach "$2" >/dev/null || zv_fail "mhsim send"
}
send_table HOSTC "$ZV_SITE/hostc.tab"
parcel_stamp=$(stat -c %Y "$ZV_GATE"/OPARCEL/*)
zv_run_gateway
zv_expect_rc 0 "received table"
zv_expect_eq "$(find "$ZV_GATE/OUT" "$ZV_GATE/OPARCEL" -type f | wc -l)" 0 "message and parcel removed"
zv_expect_has "$ZV_LOG" 'Receving directory update from MHS host HOSTC\n'
cmp -s "$ZV_PUBLIC/HOSTC.TA2" "$ZV_SITE/hostc.tab" || zv_fail "HOSTC.TA2 is not the received table"
zv_expect_eq "$(stat -c %Y "$ZV_PUBLIC/HOSTC.TA2")" "$parcel_stamp" "copy stamp"
zv_expect_file_is "$ZV_SITE/imported" "Name: Bob Brown\r\nLocn: DL\r\nAddr: MHS BBROWN@CWG\r\nName: Di Dean\r\nLocn: L\r\nAddr: MHS DDEAN@CWG\r\n" "differences imported"
zv_expect_file_is "$ZV_PUBLIC/ZVCCMAIL.DA" "HOSTA 1\r\nHOSTB 0\r\nHOSTC 2\r\nNEWHOST 2\r\n" "host list"
zv_expect_eq "$(dx_to_lines | tr '\n' ';')" "To: -POST- @ NEWHOST;To: -POST- @ NEWHOST;" \
    "tables sent to the new host"
zv_expect_has "$ZV_LOG" 'Host entry in the table of HOSTC skipped: not a host name.\n'
[ -e "$ZV_PUBLIC/ZVCCMAIL.IMP" ] && zv_fail "ZVCCMAIL.IMP left after a successful import"

# The same table again: nothing to import, NEWHOST is known now.
dx_clear_queues
: >"$ZV_SITE/imported"
send_table HOSTC "$ZV_SITE/hostc.tab"
zv_run_gateway
zv_expect_eq "$(wc -c <"$ZV_SITE/imported")" 0 "nothing imported for an unchanged table"
zv_expect_eq "$(dx_queued | wc -l)" 0 "nothing sent for known hosts"
zv_expect_file_is "$ZV_PUBLIC/ZVCCMAIL.DA" "HOSTA 1\r\nHOSTB 0\r\nHOSTC 2\r\nNEWHOST 2\r\n" "host list kept"

# A level 1 partner's table is applied but propagates nothing; a table from
# a host the list does not know (under its subject or header) is dropped.
{ dx_header HOSTA APO AWG; dx_user EEVE "Eve, Em"; dx_host OTHER "+cc:Mail: O"; } >"$ZV_SITE/hosta.tab"
{ dx_header STRANGER SPO SWG; dx_user FFOX "Fox, Flo"; } >"$ZV_SITE/stranger.tab"
send_table HOSTA "$ZV_SITE/hosta.tab"
send_table STRANGER "$ZV_SITE/stranger.tab"
zv_run_gateway
zv_expect_file_is "$ZV_SITE/imported" "Name: Em Eve\r\nLocn: L\r\nAddr: MHS EEVE@AWG\r\n" "level 1 table"
zv_expect_lacks "$ZV_PUBLIC/ZVCCMAIL.DA" "OTHER" "level 1 propagation"
[ -e "$ZV_PUBLIC/STRANGER.TA2" ] && zv_fail "a table from an unknown host was applied"
zv_expect_eq "$(ls "$ZV_GATE/OUT" | wc -l)" 0 "received messages removed"

# Level 0: HOSTB's table in the MHS PUBLIC directory.
: >"$ZV_SITE/imported"
{ dx_header HOSTB BPO BWG; dx_user GGRAY "Gray, Gus"; } >"$ZV_MAILROOT/PUBLIC/HOSTB.TAB"
zv_run_gateway
zv_expect_has "$ZV_LOG" 'Processing Directory update for HOSTB\n'
zv_expect_file_is "$ZV_SITE/imported" "Name: Gus Gray\r\nLocn: L\r\nAddr: MHS GGRAY@BWG\r\n" "level 0 table"
cmp -s "$ZV_PUBLIC/HOSTB.TA2" "$ZV_MAILROOT/PUBLIC/HOSTB.TAB" || zv_fail "HOSTB.TA2 not copied"
rm -f "$ZV_LOG"
: >"$ZV_SITE/imported"
zv_run_gateway
zv_expect_lacks "$ZV_LOG" 'Processing Directory update for HOSTB' "unchanged level 0 table"
zv_expect_eq "$(wc -c <"$ZV_SITE/imported")" 0 "nothing imported for an unchanged level 0 table"

# Outside the window a received table waits parked; the next run inside the
# window applies it.
zv_setting Dir-Sync-Start 8
zv_setting Dir-Sync-End 17
{ dx_header HOSTA APO AWG; dx_user HHILL "Hill, Hal"; } >"$ZV_SITE/hosta2.tab"
send_table HOSTA "$ZV_SITE/hosta2.tab"
: >"$ZV_SITE/imported"
dx_run_at "1996-05-07 03:00:00"
zv_expect_eq "$(ls "$ZV_GATE/OUT")" "00000001.DIR" "parked outside the window"
zv_expect_eq "$(wc -c <"$ZV_SITE/imported")" 0 "nothing applied outside the window"
dx_run_at "1996-05-07 09:00:00"
zv_expect_eq "$(find "$ZV_GATE/OUT" "$ZV_GATE/OPARCEL" -type f | wc -l)" 0 "released and applied"
zv_expect_file_is "$ZV_SITE/imported" "Name: Em Eve\r\nLocn: DL\r\nAddr: MHS EEVE@AWG\r\nName: Hal Hill\r\nLocn: L\r\nAddr: MHS HHILL@AWG\r\n" "parked table applied"
zv_done
