# Outbound delivery end to end: exported cc:Mail messages become SMF files in
# IN\ and parcels in IPARCEL\, byte for byte, for SMF-70 and SMF-71 sites;
# the export loop ends when the utility writes nothing or an empty file.
source "$(dirname "$0")/outbound_lib.sh"

CRLF=$'\r\n'

# Export 1: every header line kind, lists, receipt request, indentation, a
# missing attachment, two present ones.
prepare_exports() {
    ob_serve_lines 1 EXPORT.DAT "Message:" \
        "From: Jones, Ann" \
        "Date: 3/15/96 10:30PM" \
        "To: jsmith@SALES (John Smith) at MHSGATE" \
        "*To: JDOE" \
        "Cc: kim@EAST at MHSGATE" \
        "*Cc: Roe, Pat at BRANCH" \
        "Bcc: pat at WEST" \
        "Subject: Quarterly report" \
        "RRQ" \
        "Contents:" \
        "" \
        "Text item: Text_1" \
        "" \
        "   Dear John," \
        "" \
        "     the figures:" \
        "   Regards" \
        "File item: REPORT.DOC 3/15/96 10:30AM" \
        "File item: MISSING.TXT 1/2/97 12:05PM" \
        "File item: NOTES.TXT 12/31/99 12:05AM"
    ob_serve 1 REPORT.DOC $'report\r\n\x01\x02\xff end'
    ob_serve 1 NOTES.TXT "notes"
    # Export 2: a receipt with a non-delivery line and no date.
    ob_serve_lines 2 EXPORT.DAT "Message:" \
        "From: JDOE" \
        "To: kim@EAST at MHSGATE" \
        "Subject: Quarterly report" \
        "RRT: MSG-0042" \
        "Not deliverable: Mailbox full" \
        "Contents:" \
        "Text item: Text_1" \
        "Your message was received."
    # Export 3: one blind recipient, a month above 12, 12:05PM, and a header
    # that ends at its file item.
    ob_serve_lines 3 EXPORT.DAT "Message:" \
        "From: JDOE" \
        "Bcc: kim@EAST at MHSGATE" \
        "Date: 13/40/96 12:05PM" \
        "Subject: month thirteen" \
        "File item: PLAN.TXT 2/29/96 12:05AM"
    ob_serve 3 PLAN.TXT "plan"
    # Export 4: shown-only recipients: dropped, its detached file with it.
    ob_serve_lines 4 EXPORT.DAT "Message:" "From: JDOE" "*To: kim@EAST at MHSGATE" \
        "Contents:" "hello" "File item: DROP.TXT"
    ob_serve 4 DROP.TXT "drop"
}

check_site() {
    local version="$1" versionLine="$2" ann="$3"
    zv_expect_rc 0 "exit code (SMF-$version)"
    local messages parcels
    mapfile -t messages < <(ob_files_of "$GW/IN")
    mapfile -t parcels < <(ob_files_of "$GW/IPARCEL")
    zv_expect_eq "${#messages[@]}" 3 "messages in IN (SMF-$version)"
    zv_expect_eq "${#parcels[@]}" 3 "parcels in IPARCEL (SMF-$version)"
    ob_expect_bytes "$GW/IN/${messages[0]}" "${versionLine}\
From: $ann
Subject: Quarterly report
Date: 15-Mar-96 22:30
MCB-options: NYYNDDD
To: jsmith@SALES (John Smith),
 JDOE@SALES (JDOE)
Copies-to: kim@EAST,
 MAIL@CCGATE {Roe, Pat at BRANCH}
Send-to: jsmith@SALES (John Smith),
 kim@EAST,
 pat @  WEST
Attachment: ${parcels[0]},
 ${parcels[1]}
Attachment-name: REPORT.DOC,
 NOTES.TXT
Attachment-date: 15-Mar-96 10:30,
 31-Dec-99 0:05

Dear John,$CRLF$CRLF  the figures:${CRLF}Regards$CRLF"
    ob_expect_bytes "$GW/IN/${messages[1]}" "${versionLine}\
From: JDOE@SALES (JDOE)
Subject: RCPT: Quarterly report
Date: 
MCB-options: NNYNDDD
To: kim@EAST
Send-to: kim@EAST
In-reply-to: MSG-0042
Ret-Message: <MSG-0042>
MCB-Type: 1

Not deliverable: Mailbox full$CRLF${CRLF}Your message was received.$CRLF"
    ob_expect_bytes "$GW/IN/${messages[2]}" "${versionLine}\
From: JDOE@SALES (JDOE)
To: JDOE@SALES (JDOE)
Subject: month thirteen
Date: 22-Dec-26 12:05
MCB-options: NNYNDDD
Send-to: kim@EAST
Attachment: ${parcels[2]}
Attachment-name: PLAN.TXT
Attachment-date: 29-Feb-96 0:05

"
    cmp -s "$GW/IPARCEL/${parcels[0]}" "$SERVE/1/REPORT.DOC" || zv_fail "REPORT.DOC parcel"
    cmp -s "$GW/IPARCEL/${parcels[1]}" "$SERVE/1/NOTES.TXT" || zv_fail "NOTES.TXT parcel"
    cmp -s "$GW/IPARCEL/${parcels[2]}" "$SERVE/3/PLAN.TXT" || zv_fail "PLAN.TXT parcel"
    for f in EXPORT.DAT REPORT.DOC NOTES.TXT PLAN.TXT DROP.TXT; do
        [ ! -e "$PUB/$f" ] || zv_fail "$f left in PUBLIC (SMF-$version)"
    done
    zv_log_has "Error opening file attachment:  MISSING.TXT"
    zv_log_has "From: $ann"
    zv_log_has "Subject: Quarterly report"
    zv_log_has "Send-to: pat @  WEST"
    zv_log_has "Send-to: kim@EAST"
    # One scan line per pass: four messages and the pass that found none.
    zv_expect_eq "$(grep -c '^Scanning for messages from cc:Mail\.\.\.$' "$PUB/ZVCCMAIL.LOG")" 5 \
        "outbound passes (SMF-$version)"
    if grep -q gwsecret "$PUB/ZVCCMAIL.LOG" "$SITE/stdout" "$SITE/stderr"; then
        zv_fail "the gateway password reached the log or the console"
    fi
}

# SMF-70: the utility writes nothing on its fifth run.
ob_site_new 70
prepare_exports
ob_run
check_site 70 $'\x03\n' "MAIL@CCGATE {Jones, Ann}"
zv_expect_eq "$(ob_export_runs)" 5 "export runs (SMF-70)"
ccpath="$(grep -v DIRECTORY/PROP "$SERVE/commands" | head -1)"
case "$ccpath" in
"NAME/1 MHSGATE gwsecret "*"\\PO\\ @EXPORT.DAT FILES/DETACH END/1 FORMAT/FAN" | \
    "NAME/1 MHSGATE gwsecret "*"\\po\\ @EXPORT.DAT FILES/DETACH END/1 FORMAT/FAN") ;;
*) zv_fail "export command tail: [$ccpath]" ;;
esac

# SMF-71, with ExportMsgParms: the fifth run leaves an empty EXPORT.DAT.
ob_site_new 71
printf 'ExportMsgParms=DEBUG/1 X\r\n' >>"$PUB/ZVCCMAIL.INI"
prepare_exports
ob_serve 5 EXPORT.DAT ""
ob_run
check_site 71 $'SMF-71\n' "Jones, Ann@SALES (Jones, Ann)"
zv_expect_eq "$(ob_export_runs)" 5 "export runs (SMF-71)"
grep -v DIRECTORY/PROP "$SERVE/commands" | grep -q ' FORMAT/FAN DEBUG/1 X$' ||
    zv_fail "ExportMsgParms not appended: $(cat "$SERVE/commands")"
zv_done
