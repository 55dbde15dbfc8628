#!/bin/bash
# Inbound addresses through the mapping table, a host user store and a host
# user table: Send-to recipients become the cc:Mail names the stores and
# tables give them, a To: address that names the same user by its host counts
# as delivered, braced cc:Mail addresses and "MHS:" addresses are unwrapped,
# and the sender's display name is put in first-name-first form.
source "$(dirname "$0")/inbound_lib.sh"
source "$(dirname "$0")/addressing_lib.sh"
ib_site_new
printf 'ACCOUNTING\xffZVGATE\xffSALES\r\nMARKETING\xffHOST2\xffSALES\r\nFINANCE\xffHOST3\xff\r\n' \
    >"$PUB/ZVCCMAIL.MAP"
ad_host_store "$PUB" ZVGATE "Jones, Ann=AJONES"
ad_host_table "$PUB" HOST2 MARKETING SALES "JDOE=Doe, Jane" "KLEE=Lee, Kim"

printf '\x03\nTo: JDOE@HOST2,\n ann jones@SALES,\n peter@EAST (Peter Brown)\nSend-to: jdoe@SALES,\n ann jones@SALES,\n nobody@SALES,\n MAIL@GATE1 {MHS:klee@HOST2},\n MAIL@GATE1 {Roe, Pat at FINANCE}\nFrom: jsmith @ sales (smith, john)\nSubject: Addresses\nDate: Tue, 12 Jan 96 13:30:00 GMT\n\nHello\r\n' \
    >"$GW/OUT/AAAA0001"

ib_run
zv_expect_rc 0 "zvccin"
[ "$(cat "$REC/count")" -eq 1 ] || zv_fail "expected one import run"

printf 'Message:\r\nFrom: jsmith@sales (John Smith) at MHSGATE\r\nDate: 1/12/96 1:30PM\r\nTo: Doe, Jane at MARKETING\r\nTo: Jones, Ann at ACCOUNTING\r\n*To: peter@EAST (Peter Brown) at MHSGATE\r\nBcc: nobody at ACCOUNTING\r\nBcc: Lee, Kim at MARKETING\r\nBcc: Roe, Pat at FINANCE\r\nSubject: Addresses\r\nContents:\r\n\r\nText item: Text_1\r\n\r\nHello\r\n\r\n' \
    >"$SITE/expected"
zv_expect_same_file "$REC/input.1" "$SITE/expected" "import file"
[ "$(ib_count_files "$GW/OUT")" -eq 0 ] || zv_fail "the message is still queued"
zv_done
