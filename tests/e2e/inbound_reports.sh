#!/bin/bash
# Reports to the MHS sender: the non-delivery report and the delivery
# confirmation byte for byte, the import-again pass for the recipients that
# remain, a failed import without CCMAIL.UND kept and then returned after
# its lifetime, the sender's "no report"
# option, and the pass that removes no Send-to: recipient.
source "$(dirname "$0")/inbound_lib.sh"
ib_site_new
printf 'ACCOUNTING\xffCCHOST\xffCCWG\r\n' >"$PUB/ZVCCMAIL.MAP"

reports() { ls "$GW/IN" | sort; }

# 1. One unknown recipient: report, import again for the other, confirmation.
printf '\x03\nTo: ann@CCWG,\n zed@CCWG\nSend-to: ann@CCWG,\n zed@CCWG\nFrom: jones@SALES\nSubject: Plans\nMessage-ID: ID-7\nMCB-options: NNYNNY\n\nBody line\r\n' \
    >"$GW/OUT/AAAA0001"
printf 'Recipient: zed at ACCOUNTING\r\n    Unknown message recipient\r\n' >"$REC/und1"
printf '0 und1\n0\n' >"$REC/plan"
ib_run
zv_expect_rc 0 "run"
[ "$(cat "$REC/count")" -eq 2 ] || zv_fail "expected an import-again pass"
grep -q $'^To: ann at ACCOUNTING\r$' "$REC/input.2" &&
    grep -q $'^\*To: zed@CCWG at MHSGATE\r$' "$REC/input.2" || zv_fail "second import file: $(cat -A "$REC/input.2")"
! grep -q 'Bcc' "$REC/input.2" || zv_fail "second import has a Bcc line"
[ ! -e "$PUB/CCMAIL.UND" ] || zv_fail "CCMAIL.UND left behind"
set -- $(reports)
[ $# -eq 2 ] || zv_fail "expected two reports, found $#"
printf '\x03\nTo: jones@SALES\nFrom: -MaiSer-@GATE1\nSubject: Message not delivered\nError-report: 101\nMCB-Type: 1\nAddresses-referred-to: zed@CCWG\nIn-reply-to: ID-7\nRet-Message: <ID-7>\n\nMessage could not be delivered to the following recipients which are\r\nnot known to cc:Mail:\r\n\r\nzed@CCWG\r\n\r\nOriginal Message Follows:\r\n=========================\r\nBody line\r\n' \
    >"$SITE/ndr"
zv_expect_same_file "$GW/IN/$1" "$SITE/ndr" "non-delivery report"
printf '\x03\nTo: jones@SALES\nFrom: -MaiSer-@GATE1\nSubject: Delivered: Plans\nError-report: 0\nMCB-Type: 1\nIn-reply-to: ID-7\nRet-Message: <ID-7>\n\nThe message you sent has been delivered to a cc:Mail Post Office.\r\ncc:Mail is now responsible for message delivery to the following recipients:\r\n\r\nann@CCWG\r\n\r\n' \
    >"$SITE/confirmation"
zv_expect_same_file "$GW/IN/$2" "$SITE/confirmation" "delivery confirmation"
[ "$(ib_count_files "$GW/OUT")" -eq 0 ] || zv_fail "message not removed"

# 2. A failed import (exit code 1) without CCMAIL.UND is no verdict on the
# recipients: the message stays queued, nobody is reported, the run exits 2.
# Once the queued file is older than cc:Mail-Import-Lifetime-Days (5 by
# default) a failing import returns it to the sender, every recipient listed
# (two list lines), SMF-71 version line, no Message-ID, no confirmation.
ib_reset_run
ib_setting SMF-version 71
printf '\x03\nTo: ann@CCWG\nSend-to: ann@CCWG,\n bob@CCWG\nFrom: jones@SALES\n (Bob Jones)\nSubject: S\nMCB-options: NNYNNY\n\nB\r\n' \
    >"$GW/OUT/AAAA0002"
printf '1\n1\n' >"$REC/plan"
ib_run
zv_expect_rc 2 "after a failed import"
[ "$(cat "$REC/count")" -eq 1 ] || zv_fail "a failed import was repeated"
[ "$(ib_count_files "$GW/IN")" -eq 0 ] || zv_fail "a failed import was reported"
[ -f "$GW/OUT/AAAA0002" ] || zv_fail "the message of a failed import left the queue"
zv_log_has "IMPORT returned error 1 (1h)"
zv_log_has "Message AAAA0002 stays queued: the import failed"
zv_log_lacks "Invalid post office name"
touch -d '6 days ago' "$GW/OUT/AAAA0002"
ib_run
zv_expect_rc 0 "when the message is returned"
printf 'SMF-71\nTo: jones@SALES (Bob Jones)\nFrom: -MaiSer-@GATE1\nSubject: Message not delivered\nError-report: 101\nMCB-Type: 1\nAddresses-referred-to: ann@CCWG,\n bob@CCWG\n\nMessage could not be delivered to the following recipients: the cc:Mail\r\nimport kept failing (IMPORT returned error 1) for more than 5 days:\r\n\r\nann@CCWG\r\nbob@CCWG\r\n\r\nOriginal Message Follows:\r\n=========================\r\nB\r\n' \
    >"$SITE/ndr2"
zv_expect_same_file "$(ib_only_report)" "$SITE/ndr2" "report of a message whose import kept failing"
[ "$(ib_count_files "$GW/OUT")" -eq 0 ] || zv_fail "returned message not removed"
[ -z "$(ls "$PUB" | grep -E '\.(JNL|RPT)$')" ] || zv_fail "journal or report left in PUBLIC: $(ls "$PUB")"

# 3. "N" in the third place of MCB-options: no report, the others imported again.
ib_reset_run
printf '\x03\nSend-to: ann@CCWG,\n zed@CCWG\nFrom: jones@SALES\nSubject: S\nMCB-options: NNN\n\nB\r\n' \
    >"$GW/OUT/AAAA0003"
printf 'Name: zed at ACCOUNTING\nMessage recipient is UNKNOWN\n' >"$REC/und3"
printf '0 und3\n0\n' >"$REC/plan"
ib_run
[ "$(cat "$REC/count")" -eq 2 ] || zv_fail "no import-again pass without report"
[ "$(ib_count_files "$GW/IN")" -eq 0 ] || zv_fail "a report was written although not wanted"

# 4. The unknown name is only a To: entry (not delivered here): the report is
# written and the passes end instead of repeating the same import.
ib_reset_run
printf '\x03\nTo: ann@CCWG,\n peter@SALES\nSend-to: ann@CCWG\nFrom: jones@SALES\nSubject: S\n\nB\r\n' \
    >"$GW/OUT/AAAA0004"
printf 'Name: peter@SALES at MHSGATE\nUnknown message recipient\n' >"$REC/und4"
printf '0 und4\n0 und4\n0 und4\n' >"$REC/plan"
ib_run
[ "$(cat "$REC/count")" -eq 1 ] || zv_fail "a pass that removed nobody was repeated"
grep -q '^Addresses-referred-to: peter@SALES$' "$(ib_only_report)" || zv_fail "report lacks peter"
[ "$(ib_count_files "$GW/OUT")" -eq 0 ] || zv_fail "message not removed"

# 5. A report line in the first line of CCMAIL.UND has no name: ignored.
ib_reset_run
printf '\x03\nSend-to: ann@CCWG\nFrom: jones@SALES\nSubject: S\n\nB\r\n' >"$GW/OUT/AAAA0005"
printf 'Unknown message recipient\n' >"$REC/und5"
printf '0 und5\n' >"$REC/plan"
ib_run
[ "$(cat "$REC/count")" -eq 1 ] && [ "$(ib_count_files "$GW/IN")" -eq 0 ] || zv_fail "first-line report line not ignored"

# 6. A CCMAIL.UND of binary junk: nothing undeliverable, the message is handled.
ib_reset_run
printf '\x03\nSend-to: ann@CCWG\nFrom: jones@SALES\nSubject: S\nMCB-options: NNNNNY\n\nB\r\n' >"$GW/OUT/AAAA0006"
head -c 20000 /dev/urandom >"$REC/und6"
printf '0 und6\n' >"$REC/plan"
ib_run
zv_expect_rc 0 "on a junk CCMAIL.UND"
[ "$(ib_count_files "$GW/OUT")" -eq 0 ] || zv_fail "message not handled"
zv_done
