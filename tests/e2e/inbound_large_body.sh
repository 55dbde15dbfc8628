#!/bin/bash
# Bodies of 64 KB and more travel as MESSAGE.TXT with a notice in the text
# item; the queued file is never changed, so a run that cannot start the
# import utility leaves the message, its body and its attachments intact for
# the next run. Also: a 100 MB body is streamed (peak memory under 32 MB).
source "$(dirname "$0")/inbound_lib.sh"
ib_site_new
printf 'ACCOUNTING\xffCCHOST\xffCCWG\r\n' >"$PUB/ZVCCMAIL.MAP"
NOTICE='Message larger than 64KB converted to file attachment:  MESSAGE.TXT\r\n'

header() {  # header SUBJECT SEND-TO...
    local subject=$1
    shift
    printf '\x03\nSend-to: %s' "$1"
    shift
    for r in "$@"; do printf ',\n %s' "$r"; done
    printf '\nFrom: jones@SALES\nSubject: %s\nDate: 12 Jan 96 10:30\nAttachment: %s\nAttachment-name: "my report.doc"\n\n' "$subject" "${PARCEL:-PARCEL01}"
}
expected_head() {  # expected_head SUBJECT TO-LINES
    printf 'Message:\r\nFrom: jones@SALES at MHSGATE\r\nDate: 1/12/96 10:30AM\r\n%bSubject: %s\r\nContents:\r\n\r\nText item: Text_1\r\n\r\n' "$2" "$1"
}

# 1. 65535 bytes stay text (binary bytes included); 65536 become MESSAGE.TXT.
head -c 65535 /dev/urandom >"$SITE/body.1"
head -c 65536 /dev/urandom >"$SITE/body.2"
{ header Small ann@CCWG; cat "$SITE/body.1"; } >"$GW/OUT/AAAA0001"
{ PARCEL=PARCEL02 header Big ann@CCWG; cat "$SITE/body.2"; } >"$GW/OUT/AAAA0002"
printf 'x' >"$GW/OPARCEL/PARCEL01"
printf 'y' >"$GW/OPARCEL/PARCEL02"
ib_run
{ expected_head Small 'Bcc: ann at ACCOUNTING\r\n'; cat "$SITE/body.1"; printf '\r\nFile item: %sOPARCEL\\my-repor.doc \r\n\r\n' "$DOSGW"; } >"$SITE/expected.1"
zv_expect_same_file "$REC/input.1" "$SITE/expected.1" "import file of a 65535-byte body"
{ expected_head Big 'Bcc: ann at ACCOUNTING\r\n'; printf "$NOTICE"; printf '\r\nFile item: MESSAGE.TXT \r\n\r\nFile item: %sOPARCEL\\my-repor.doc \r\n\r\n' "$DOSGW"; } >"$SITE/expected.2"
zv_expect_same_file "$REC/input.2" "$SITE/expected.2" "import file of a 65536-byte body"
zv_expect_same_file "$REC/message.2" "$SITE/body.2" "MESSAGE.TXT"
[ ! -e "$PUB/MESSAGE.TXT" ] || zv_fail "MESSAGE.TXT left behind"
zv_log_has "$(printf 'Message larger than 64KB converted to file attachment:  MESSAGE.TXT\r')"
zv_log_has "$(printf 'Attachment: MESSAGE.TXT (65536 bytes)\r')"

# 2. 70000 bytes, one of two recipients unknown: the second import again
# carries the notice and MESSAGE.TXT; the report quotes the notice.
ib_reset_run
head -c 70000 /dev/urandom >"$SITE/body.3"
{ header Again ann@CCWG zed@CCWG; cat "$SITE/body.3"; } >"$GW/OUT/AAAA0003"
printf 'x' >"$GW/OPARCEL/PARCEL01"
printf 'Name: zed at ACCOUNTING\nUnknown message recipient\n' >"$REC/und"
printf '0 und\n0\n' >"$REC/plan"
ib_run
[ "$(cat "$REC/count")" -eq 2 ] || zv_fail "no import-again pass"
{ expected_head Again 'Bcc: ann at ACCOUNTING\r\n'; printf "$NOTICE"; printf '\r\nFile item: MESSAGE.TXT \r\n\r\nFile item: %sOPARCEL\\my-repor.doc \r\n\r\n' "$DOSGW"; } >"$SITE/expected.3"
zv_expect_same_file "$REC/input.2" "$SITE/expected.3" "second import file of a converted body"
zv_expect_same_file "$REC/message.2" "$SITE/body.3" "MESSAGE.TXT of the second import"
printf "=========================\r\n$NOTICE" >"$SITE/quoted"
tail -c "$(stat -c %s "$SITE/quoted")" "$(ib_only_report)" | cmp -s - "$SITE/quoted" ||
    zv_fail "the report does not quote the notice"

# 3. The import utility cannot be started: exit code 1, the queued file is
# byte for byte what MHS queued, the parcel keeps its own name only.
ib_reset_run
head -c 70000 /dev/urandom >"$SITE/body.4"
{ header Later ann@CCWG; cat "$SITE/body.4"; } >"$GW/OUT/AAAA0004"
cp "$GW/OUT/AAAA0004" "$SITE/queued.4"
printf 'attachment' >"$GW/OPARCEL/PARCEL01"
mv "$PUB/IMPORT.EXE" "$SITE/IMPORT.EXE"
ib_run
zv_expect_rc 1 "without the import utility"
zv_log_has "Error Executing IMPORT.EXE."
zv_expect_same_file "$GW/OUT/AAAA0004" "$SITE/queued.4" "the queued message after a failed start"
[ "$(ls "$GW/OPARCEL")" = "PARCEL01" ] || zv_fail "OPARCEL holds $(ls "$GW/OPARCEL")"
mv "$SITE/IMPORT.EXE" "$PUB/IMPORT.EXE"
ib_run
zv_expect_rc 0 "on the next run"
zv_expect_same_file "$REC/message.1" "$SITE/body.4" "MESSAGE.TXT on the next run"
grep -qx 'my-repor.doc' "$REC/parcels.1" || zv_fail "attachment lost on the next run"
zv_log_has "$(printf 'Attachment: my-repor.doc (10 bytes)\r')"
[ "$(ib_count_files "$GW/OUT")" -eq 0 ] && [ "$(ib_count_files "$GW/OPARCEL")" -eq 0 ] || zv_fail "not removed"

# 4. A 100 MB body: streamed, peak memory of the gateway under 32 MB.
ib_reset_run
head -c 100000000 /dev/zero | tr '\0' 'a' >"$SITE/body.5"
{ header Huge ann@CCWG; cat "$SITE/body.5"; } >"$GW/OUT/AAAA0005"
rm -f "$SITE/body.5"
touch "$REC/no-message-copy"
echo 'stat -c %s MESSAGE.TXT >"$ZVTEST_REC/size.$1"' >"$REC/import-hook"
set +e
# The peak resident size of the child as the kernel reports it; it includes
# the launcher's own size before the exec, so it is an upper bound.
python3 - "$SITE/peak" "$ZV_BIN/zvccin" /NS "$GW" "$SITE/tmp" >"$SITE/out.txt" 2>&1 <<'PEAK'
import resource, subprocess, sys
code = subprocess.run(sys.argv[2:]).returncode
open(sys.argv[1], "w").write("%d\n" % resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
sys.exit(code)
PEAK
ZV_RC=$?
set -e
zv_expect_rc 0 "with a 100 MB body"
[ "$(cat "$REC/size.1")" -eq 100000000 ] || zv_fail "MESSAGE.TXT holds $(cat "$REC/size.1") bytes"
peak=$(tail -1 "$SITE/peak")
echo "peak memory with a 100 MB body: ${peak} KB"
# A sanitizer build carries its shadow memory: the bound holds for plain builds.
if ! ldd "$ZV_BIN/zvccin" 2>/dev/null | grep -q 'libasan'; then
    [ "$peak" -lt 32768 ] || zv_fail "peak memory ${peak} KB"
fi
zv_done
