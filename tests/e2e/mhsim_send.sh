# mhsim send: SMF-70 and SMF-71 messages with attachments, byte for byte,
# their parcels, the default Send-to: list, and refusals that queue nothing.
source "$(dirname "$0")/mhsim_lib.sh"
ms_site_new
OUT="$GW/OUT"
OPARCEL="$GW/OPARCEL"

printf 'Hello Ann,\nthe figures are attached.\n' >"$SITE/body.txt"
printf 'q1,q2\n1,2\n' >"$SITE/q4 plan.csv"
head -c 10000 /dev/urandom >"$SITE/chart.bin"
touch -d '2026-12-21 08:05' "$SITE/q4 plan.csv"
touch -d '2026-11-03 17:45' "$SITE/chart.bin"

only_file() {  # the one queue file in a directory, else fail
    local files=("$1"/*)
    local queued=()
    for f in "${files[@]}"; do [ "$(basename "$f")" == MAIL.FLG ] || queued+=("$f"); done
    [ ${#queued[@]} -eq "$2" ] || { zv_fail "expected $2 files in $1, found ${#queued[@]}"; return 1; }
    printf '%s\n' "${queued[@]}"
}

"$MHSIM" send "$SITE/mhs" CCMAIL --from 'jsmith@SALES (John Smith)' \
    --to 'MAIL@CCMAIL {Jones, Ann}' --to 'MAIL@CCMAIL {Brown, Bob}' --cc kim@SALES \
    --subject 'Q4 figures' --body-file "$SITE/body.txt" \
    --attach "$SITE/q4 plan.csv" --attach "$SITE/chart.bin" --mcb-options NYYNDDD \
    --date '22-Dec-26 9:05' --message-id M-1 >/dev/null
message="$(only_file "$OUT" 1)"
name="$(basename "$message")"
[[ "$name" =~ ^[0-9A-F]{8}$ ]] || zv_fail "message name $name is not 8 hex digits"
mapfile -t parcels < <(only_file "$OPARCEL" 2)
p1="$(basename "${parcels[0]}")"
p2="$(basename "${parcels[1]}")"
cmp -s "$OPARCEL/$p1" "$SITE/q4 plan.csv" || zv_fail "first parcel differs from its file"
cmp -s "$OPARCEL/$p2" "$SITE/chart.bin" || zv_fail "second parcel differs from its file"
{
    printf '\003\n'
    printf 'From: jsmith@SALES (John Smith)\n'
    printf 'To: MAIL@CCMAIL {Jones, Ann},\n MAIL@CCMAIL {Brown, Bob}\n'
    printf 'Copies-to: kim@SALES\n'
    printf 'Subject: Q4 figures\nDate: 22-Dec-26 9:05\nMessage-ID: M-1\nMCB-options: NYYNDDD\n'
    printf 'Send-to: MAIL@CCMAIL {Jones, Ann},\n MAIL@CCMAIL {Brown, Bob},\n kim@SALES\n'
    printf 'Attachment: %s,\n %s\n' "$p1" "$p2"
    printf 'Attachment-name: "q4 plan.csv",\n chart.bin\n'
    printf 'Attachment-date: 21-Dec-26 8:05,\n 3-Nov-26 17:45\n'
    printf '\n'
    printf 'Hello Ann,\r\nthe figures are attached.\r\n'
} >"$SITE/expected70"
zv_expect_same_file "$message" "$SITE/expected70"
rm -f "$OUT/$name" "$OPARCEL/$p1" "$OPARCEL/$p2"

# SMF-71, explicit Send-to:, one attachment, no body; the default
# Message-ID names the file.
"$MHSIM" send "$SITE/mhs" CCMAIL --smf 71 --from a@B --to x@Y --cc z@W --send-to x@Y \
    --subject 'Only x' --date '1-Jan-27 0:00' --attach "$SITE/chart.bin" >/dev/null
message="$(only_file "$OUT" 1)"
name="$(basename "$message")"
parcel="$(basename "$(only_file "$OPARCEL" 1)")"
cmp -s "$OPARCEL/$parcel" "$SITE/chart.bin" || zv_fail "SMF-71 parcel differs from its file"
grep -a -q "^Message-ID: MHSIM-[0-9]\{14\}-$name\$" "$message" || zv_fail "default Message-ID"
grep -a -v '^Message-ID:' "$message" >"$SITE/actual71"
{
    printf 'SMF-71\nFrom: a@B\nTo: x@Y\nCopies-to: z@W\nSubject: Only x\nDate: 1-Jan-27 0:00\n'
    printf 'Send-to: x@Y\nAttachment: %s\nAttachment-name: chart.bin\n' "$parcel"
    printf 'Attachment-date: 3-Nov-26 17:45\n\n'
} >"$SITE/expected71"
zv_expect_same_file "$SITE/actual71" "$SITE/expected71"
rm -f "$message" "$OPARCEL/$parcel"

# without --smf the gateway's SMF-version setting decides
"$MHSIM" gateway "$SITE/mhs" CCMAIL --kit "$SITE/kit" --smf 71 >/dev/null
"$MHSIM" send "$SITE/mhs" ccmail --from a@B --to x@Y --subject s >/dev/null
message="$(only_file "$OUT" 1)"
zv_expect_eq "$(head -c 7 "$message")" "SMF-71" "version from the settings"
rm -f "$message"
# read as the gateway reads it: a number above 71 counts as 71
"$MHSIM" gateway "$SITE/mhs" CCMAIL --kit "$SITE/kit" --set SMF-version=75 >/dev/null
"$MHSIM" send "$SITE/mhs" CCMAIL --from a@B --to x@Y --subject s >/dev/null
message="$(only_file "$OUT" 1)"
zv_expect_eq "$(head -c 7 "$message")" "SMF-71" "SMF-version 75"
rm -f "$message"

# refusals leave nothing behind
set +e
"$MHSIM" send "$SITE/mhs" CCMAIL --from a@B --to 'Jones, Ann@CCMAIL' --subject s 2>"$SITE/err"
zv_expect_eq $? 1 "comma in an address"
grep -q "two addresses" "$SITE/err" || zv_fail "comma message"
"$MHSIM" send "$SITE/mhs" CCMAIL --from a@B --to x@Y --subject $'two\nlines' 2>/dev/null
zv_expect_eq $? 1 "line break in the subject"
"$MHSIM" send "$SITE/mhs" CCMAIL --from a@B --to x@Y --subject s --attach "$SITE/chart.bin" \
    --attach "$SITE/missing.txt" 2>"$SITE/err"
zv_expect_eq $? 1 "missing attachment"
grep -q "missing.txt" "$SITE/err" || zv_fail "missing attachment message"
"$MHSIM" send "$SITE/mhs" CCMAIL --from a@B --to x@Y --subject s --body-file "$SITE/nobody" 2>/dev/null
zv_expect_eq $? 1 "missing body file"
"$MHSIM" send "$SITE/mhs" CCMAIL --from a@B --subject s 2>/dev/null
zv_expect_eq $? 2 "no --to"
"$MHSIM" send "$SITE/mhs" NOGATE --from a@B --to x@Y --subject s 2>"$SITE/err"
zv_expect_eq $? 1 "unknown gateway"
grep -q "run mhsim gateway first" "$SITE/err" || zv_fail "unknown gateway message"
set -e
only_file "$OUT" 0 >/dev/null
only_file "$OPARCEL" 0 >/dev/null
zv_done
