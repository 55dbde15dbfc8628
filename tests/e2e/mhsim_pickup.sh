# mhsim pickup: a message the gateway queued in IN/ with parcels in IPARCEL/
# is printed (header, text, parcel names and sizes) and then removed.
source "$(dirname "$0")/mhsim_lib.sh"
ms_site_new

{
    printf '\003\n'
    printf 'From: MAIL@CCMAIL {Jones, Ann at ACCOUNTING}\n'
    printf 'Subject: Re: Q4 figures\nDate: 22-Dec-26 10:00\nMCB-options: NNYNDDD\n'
    printf 'To: jsmith@SALES (John Smith),\n kim@SALES\n'
    printf 'Send-to: jsmith@SALES (John Smith),\n kim@SALES\n'
    printf 'Attachment: 0000B001,\n 0000B002\n'
    printf 'Attachment-name: "my notes.txt",\n sheet.xls\n'
    printf 'Attachment-date: 22-Dec-26 9:58,\n 22-Dec-26 9:59\n'
    printf '\n'
    printf 'Thanks John.\r\nAnn\r\n'
} >"$GW/IN/0000B000"
head -c 1234 /dev/zero >"$GW/IPARCEL/0000B001"
head -c 56 /dev/zero >"$GW/IPARCEL/0000B002"
head -c 7 /dev/zero >"$GW/IPARCEL/0000C001"

"$MHSIM" pickup "$SITE/mhs" CCMAIL >"$SITE/out.txt"
for line in '=== Message IN/0000B000 (SMF-70, ' 'From: MAIL@CCMAIL {Jones, Ann at ACCOUNTING}' \
    'Subject: Re: Q4 figures' ' kim@SALES' 'Thanks John.' 'Ann' \
    '  [parcel 0000B001] "my notes.txt": 1234 bytes' '  [parcel 0000B002] "sheet.xls": 56 bytes' \
    'IPARCEL/0000C001 (7 bytes) is named by no message picked up; left in place'; do
    grep -qF -- "$line" "$SITE/out.txt" || zv_fail "pickup output lacks [$line]"
done
if grep -q $'\r' "$SITE/out.txt"; then zv_fail "CR left in the printed text"; fi
[ ! -e "$GW/IN/0000B000" ] || zv_fail "message not removed"
[ ! -e "$GW/IPARCEL/0000B001" ] && [ ! -e "$GW/IPARCEL/0000B002" ] || zv_fail "parcels not removed"
[ -e "$GW/IPARCEL/0000C001" ] || zv_fail "a parcel of no message was removed"
[ -e "$GW/IN/MAIL.FLG" ] || zv_fail "MAIL.FLG removed"

# a message naming a parcel outside IPARCEL/ does not reach it
printf 'keep' >"$GW/victim"
printf '\003\nFrom: x@Y\nAttachment: ../victim\n\nbody\r\n' >"$GW/IN/0000B010"
"$MHSIM" pickup "$SITE/mhs" CCMAIL >"$SITE/out.txt"
grep -q "not a plain file name" "$SITE/out.txt" || zv_fail "unsafe parcel name not reported"
[ -e "$GW/victim" ] || zv_fail "pickup removed a file outside IPARCEL/"

# a message the gateway still holds locked stays for the next pickup
printf '\003\nFrom: x@Y\nSubject: busy\n\ntext\r\n' >"$GW/IN/0000B020"
exec 9<"$GW/IN/0000B020"
flock -x 9
"$MHSIM" pickup "$SITE/mhs" CCMAIL >"$SITE/out.txt" 2>"$SITE/err.txt"
exec 9<&-
grep -q "IN/0000B020 is in use" "$SITE/err.txt" || zv_fail "locked message not reported"
[ -e "$GW/IN/0000B020" ] || zv_fail "a locked message was removed"
"$MHSIM" pickup "$SITE/mhs" CCMAIL >"$SITE/out.txt"
grep -q '^Subject: busy' "$SITE/out.txt" || zv_fail "the message was not picked up once free"

rm -f "$GW/IPARCEL/0000C001"
zv_expect_eq "$("$MHSIM" pickup "$SITE/mhs" CCMAIL)" "No messages queued for MHS by gateway CCMAIL." \
    "empty queue"
zv_done
