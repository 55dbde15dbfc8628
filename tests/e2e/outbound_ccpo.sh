# Outbound delivery from the post office stand-in: a message that a cc:Mail
# user sends to MHS users through the gateway account, exported by ccpo run
# as EXPORT.EXE, arrives in IN\ with its attachment in IPARCEL\; the next
# run finds the gateway's queue empty.
source "$(dirname "$0")/outbound_lib.sh"
CCPO="$ZV_BIN/ccpo"

ob_site_new 70
rm -rf "$SITE/po"
ccpo() { faketime -f "@$FAKE_NOW" "$CCPO" "$@" >/dev/null; }
ccpo init "$SITE/po" --name HQ --password popw
ccpo gateway add "$SITE/po" MHSGATE --password gwsecret
ccpo user add "$SITE/po" "Jones, Ann"
printf 'Hello\n  indented\n' >"$SITE/body"
printf 'attach\0bytes\r\n' >"$SITE/REPORT.DOC"
touch -d "$FAKE_NOW" "$SITE/REPORT.DOC"
ccpo send "$SITE/po" --from "Jones, Ann" --to "jsmith@SALES (John Smith) at MHSGATE" \
    --bcc "kim@EAST at MHSGATE" --subject "Hi there" --body-file "$SITE/body" \
    --attach "$SITE/REPORT.DOC" --receipt
rm "$PUB/EXPORT.EXE"
ln -s "$CCPO" "$PUB/EXPORT.EXE"

ob_run
zv_expect_rc 0 "exit code"
mapfile -t messages < <(ob_files_of "$GW/IN")
mapfile -t parcels < <(ob_files_of "$GW/IPARCEL")
zv_expect_eq "${#messages[@]}" 1 "messages in IN"
zv_expect_eq "${#parcels[@]}" 1 "parcels in IPARCEL"
ob_expect_bytes "$GW/IN/${messages[0]}" $'\x03\n'"From: MAIL@CCGATE {Jones, Ann}
Subject: Hi there
Date: 22-Dec-26 14:30
MCB-options: NYYNDDD
To: jsmith@SALES (John Smith)
Send-to: jsmith@SALES (John Smith),
 kim@EAST
Attachment: ${parcels[0]}
Attachment-name: REPORT.DOC
Attachment-date: 22-Dec-26 14:30

Hello"$'\r\n'"  indented"$'\r\n'
cmp -s "$GW/IPARCEL/${parcels[0]}" "$SITE/REPORT.DOC" || zv_fail "parcel bytes"
[ ! -e "$PUB/EXPORT.DAT" ] && [ ! -e "$PUB/REPORT.DOC" ] || zv_fail "PUBLIC not cleaned"

ob_run
zv_expect_rc 0 "exit code of the second run"
zv_expect_eq "$(ob_files_of "$GW/IN" | wc -l)" 1 "messages after the second run"
zv_done
