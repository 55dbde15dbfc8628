#!/bin/bash
# Inbound messages become cc:Mail import files: the import file byte for byte
# (recipient kinds, date, receipt request, attachment under its display
# name with its date), the header parsing cases, the command line, the
# removal of the handled messages and their parcels, and the return of a
# message that names no recipient.
source "$(dirname "$0")/inbound_lib.sh"
ib_site_new
printf 'ACCOUNTING\xffCCHOST\xffCCWG\r\n' >"$PUB/ZVCCMAIL.MAP"
ib_setting ImportMsgParms "LOG/ON"

printf '\x03\nTo: ann@CCWG,\n peter@SALES (Peter Brown)\nCopies-to: mary@SALES\nSend-to: ann@CCWG,\n bob@CCWG\nFrom: jones@SALES (Jones, Bob)\nSubject: Quarterly figures\nDate: Tue, 12 Jan 96 13:30:00 GMT\nMessage-ID: ID-42\nMCB-options: NYNNNN\nAttachment: A1B2C3D4 B2C3D4E5\nAttachment-name: figures.final.xls, notes.txt\nAttachment-date: 12 Jan 96 10:30\n\nHello Ann,\r\nthe figures.\r\n' \
    >"$GW/OUT/AAAA0001"
printf 'spreadsheet' >"$GW/OPARCEL/A1B2C3D4"
printf 'notes' >"$GW/OPARCEL/B2C3D4E5"
touch -d '2001-02-03 04:05:06' "$GW/OPARCEL/B2C3D4E5"
printf '\x03\nto:ann@CCWG (Jones, Ann), bob@CCWG {Bob, B}\nSend-to: ann@CCWG (Jones, Ann),\n bob@CCWG {Bob, B}\nCopies-to: John\n Smith@SALES\nFrom: mary@SALES\n (Mary Major)\n01Subject:Hi there\nDate: Thu, 1 Feb 79 00:05\n\nx\r\n' \
    >"$GW/OUT/AAAA0002"
# No Send-to: not imported; returned to its sender with a report that says
# why, and removed with its parcel.
printf '\x03\nTo: ann@CCWG\nFrom: x@Y\nAttachment: P0000001\n\nnothing\r\n' >"$GW/OUT/AAAA0003"
printf 'p' >"$GW/OPARCEL/P0000001"
# Not a queue file: has an extension.
printf 'keep' >"$GW/OUT/NOTES.TXT"
cat >"$REC/import-hook" <<'HOOK'
date -r ../OPARCEL/figures.xls "+%Y-%m-%d %H:%M:%S" >"$ZVTEST_REC/stamp.$1" 2>/dev/null || true
date -r ../OPARCEL/notes.txt "+%Y-%m-%d %H:%M:%S" >"$ZVTEST_REC/stamp2.$1" 2>/dev/null || true
HOOK

ib_run
zv_expect_rc 0 "zvccin"
[ "$(cat "$REC/count")" -eq 2 ] || zv_fail "expected two import runs"

printf 'Message:\r\nFrom: jones@SALES (Bob Jones) at MHSGATE\r\nDate: 1/12/96 1:30PM\r\nTo: ann at ACCOUNTING\r\n*To: peter@SALES (Peter Brown) at MHSGATE\r\n*Cc: mary@SALES at MHSGATE\r\nBcc: bob at ACCOUNTING\r\nSubject: Quarterly figures\r\nRRQ: ID-42\r\nContents:\r\n\r\nText item: Text_1\r\n\r\nHello Ann,\r\nthe figures.\r\n\r\nFile item: %sOPARCEL\\figures.xls \r\n\r\nFile item: %sOPARCEL\\notes.txt \r\n\r\n' \
    "$DOSGW" "$DOSGW" >"$SITE/expected.1"
zv_expect_same_file "$REC/input.1" "$SITE/expected.1" "import file of the first message"
printf 'Message:\r\nFrom: mary@SALES (Mary Major) at MHSGATE\r\nDate: 2/1/79 12:05AM\r\nTo: ann at ACCOUNTING\r\nTo: Bob, B\r\n*Cc: John Smith@SALES at MHSGATE\r\nSubject: Hi there\r\nContents:\r\n\r\nText item: Text_1\r\n\r\nx\r\n\r\n' \
    >"$SITE/expected.2"
zv_expect_same_file "$REC/input.2" "$SITE/expected.2" "import file of the second message"

DOSPO="C:$(printf '%s' "$PO" | tr / '\\')\\"
[ "$(cat "$REC/args.1")" = "NAME/1 ACCOUNTING popass $DOSPO @INPUT.DAT LOG/ON" ] ||
    zv_fail "command line: $(cat "$REC/args.1")"
grep -qx 'figures.xls' "$REC/parcels.1" && grep -qx 'A1B2C3D4' "$REC/parcels.1" ||
    zv_fail "the parcel was not under both names during the import"
[ "$(cat "$REC/stamp.1")" = "1996-01-12 10:30:00" ] || zv_fail "parcel date $(cat "$REC/stamp.1")"
[ "$(cat "$REC/stamp2.1")" = "2001-02-03 04:05:06" ] || zv_fail "undated parcel's time changed: $(cat "$REC/stamp2.1")"

[ "$(ls "$GW/OUT")" = "NOTES.TXT" ] || zv_fail "OUT holds $(ls "$GW/OUT")"
[ "$(ib_count_files "$GW/OPARCEL")" -eq 0 ] || zv_fail "OPARCEL holds $(ls "$GW/OPARCEL")"
printf '\x03\nTo: x@Y\nFrom: -MaiSer-@GATE1\nSubject: Message not delivered\nError-report: 101\nMCB-Type: 1\n\nMessage could not be delivered: no recipient could be found in its\r\nheader (it has no Send-to: address).\r\n\r\nOriginal Message Follows:\r\n=========================\r\nnothing\r\n' \
    >"$SITE/returned.3"
zv_expect_same_file "$(ib_only_report)" "$SITE/returned.3" "report of the message without Send-to:"
zv_log_has "Message AAAA0003 names no recipient (no Send-to: address)"
[ ! -e "$PUB/INPUT.DAT" ] || zv_fail "INPUT.DAT left behind"
zv_log_has "Processing Message from MHS..."
zv_log_has "From: jones@SALES (Jones, Bob)"
zv_log_has "Subject: Quarterly figures"
zv_log_has "$(printf 'Attachment: figures.xls (11 bytes)\r')"
zv_log_has "$(printf 'To: ann at ACCOUNTING\r')"
zv_log_lacks "popass"

# A Copies-to: recipient delivered here gets "Cc:"; without ImportMsgParms the
# command line ends with "@INPUT.DAT". A long display name gives the parcel its
# last 12 characters; of two attachments without a name the first gets
# UNKNOWN and the second keeps its parcel name, UNKNOWN being taken. An unknown
# name that is the cc:Mail form of a Copies-to: entry reports that entry.
ib_reset_run
sed -i '/^ImportMsgParms=/d' "$PUB/ZVCCMAIL.INI"
printf '\x03\nTo: ann@CCWG\nCopies-to: BOB@ccwg\nSend-to: ann@CCWG,\n bob@CCWG\nFrom: jones@SALES\nSubject: Names\nDate: 12 Jan 96 12:00\nAttachment: P1 P2 P3\nAttachment-name: mylongfilename.html\n\nx\r\n' \
    >"$GW/OUT/AAAA0004"
for p in P1 P2 P3; do printf '%s' "$p" >"$GW/OPARCEL/$p"; done
printf 'Recipient: bob at ACCOUNTING\r\nUnknown message recipient\r\n' >"$REC/und"
printf '0 und\n0\n' >"$REC/plan"
ib_run
[ "$(cat "$REC/count")" -eq 2 ] || zv_fail "expected an import-again pass"
printf 'Message:\r\nFrom: jones@SALES at MHSGATE\r\nDate: 1/12/96 12:00PM\r\nTo: ann at ACCOUNTING\r\nCc: BOB at ACCOUNTING\r\nSubject: Names\r\nContents:\r\n\r\nText item: Text_1\r\n\r\nx\r\n\r\nFile item: %sOPARCEL\\ylongfi.html \r\n\r\nFile item: %sOPARCEL\\UNKNOWN \r\n\r\nFile item: %sOPARCEL\\P3 \r\n\r\n' \
    "$DOSGW" "$DOSGW" "$DOSGW" >"$SITE/expected.4"
zv_expect_same_file "$REC/input.1" "$SITE/expected.4" "import file with a delivered Copies-to: recipient"
[ "$(tr '\n' ' ' <"$REC/parcels.1")" = "P1 P2 P3 UNKNOWN ylongfi.html " ] ||
    zv_fail "parcels during the import: $(cat "$REC/parcels.1")"
[ "$(cat "$REC/args.1")" = "NAME/1 ACCOUNTING popass $DOSPO @INPUT.DAT" ] ||
    zv_fail "command line without ImportMsgParms: $(cat "$REC/args.1")"
grep -q $'^\*Cc: BOB@ccwg at MHSGATE\r$' "$REC/input.2" || zv_fail "second import: $(cat -A "$REC/input.2")"
grep -qx 'Addresses-referred-to: BOB@ccwg' "$(ib_only_report)" || zv_fail "report: $(cat -A "$(ib_only_report)")"
[ "$(ib_count_files "$GW/OPARCEL")" -eq 0 ] || zv_fail "OPARCEL holds $(ls "$GW/OPARCEL")"
zv_done
