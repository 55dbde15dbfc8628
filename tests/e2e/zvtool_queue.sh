#!/bin/bash
# zvtool queue and show on a site with mail both ways, as an administrator
# uses them: messages from MHS waiting in OUT\ (mhsim send), a directory
# message parked by a gateway run, the report and the cc:Mail message the
# run queued in IN\ for MHS (ccpo send), a cc:Mail export file, a damaged
# file, a work file and a file its writer holds. Listing takes nothing
# away: the gateway and mhsim pickup still take every message afterwards.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/zvtool_lib.sh"

zt_site
W=$ZV_SITE
printf 'The figures\r\n' >"$W/figures.txt"
"$ZV_BIN/mhsim" send "$ZT_MHS" CCMAIL --from 'jsmith@SALES (John Smith)' \
    --to 'MAIL@CCMAIL {Brown, Bob}' --to 'x@CCMAIL {Nobody, Zed}' --subject 'Q4 figures' \
    --attach "$W/figures.txt" >"$W/sent1" || zv_fail "mhsim send"
"$ZV_BIN/mhsim" send "$ZT_MHS" CCMAIL --from '-POST-@SALES' --to '-POST-@CCMAIL' \
    --subject 'Directory for Host SALES' >"$W/sent2" || zv_fail "mhsim send -POST-"
printf 'Thanks\r\n' >"$W/reply.txt"
"$ZV_BIN/ccpo" send "$ZT_PO" --from 'Brown, Bob' --to 'jsmith@SALES at MHS' \
    --subject 'Re: Q4' --attach "$W/reply.txt" >/dev/null || zv_fail "ccpo send"
ordinary=$(zt_queued "$W/sent1")
post=$(zt_queued "$W/sent2")
parcel=$(ls "$ZT_GATE/OPARCEL" | grep -v MAIL.FLG)
zt_age 3 "$ZT_GATE/OUT/$ordinary"
zt_age 50 "$ZT_GATE/OUT/$post"
size=$(stat -c %s "$ZT_GATE/OUT/$ordinary")

# Before the cycle: two messages from MHS, nothing for MHS.
zt_run 0 queue "$ZT_GATE"
zt_has '-- OUT\ waiting for the post office: 2 messages'
zt_has "$(printf '%-12s %4s %8s  %s' "$ordinary" 3h "$size" \
    'jsmith@SALES (John Smith) -> MAIL@CCMAIL {Brown, Bob} and 1 more  "Q4 figures"  parcels: figures.txt 13')"
zt_has '-- IN\ waiting for MHS: 0 messages'
zt_has '-- 2 messages queued, 0 work files being written (*.$$$), 0 busy, 0 damaged'
zt_run 0 queue -v "$ZT_GATE"
zt_has '    send-to: x@CCMAIL {Nobody, Zed}'
zt_run 0 show "$ZT_GATE/OUT/$ordinary"
zt_has "*** SMF message $ZT_GATE/OUT/$ordinary ($size bytes, SMF-70)"
zt_has '  Send-to: MAIL@CCMAIL {Brown, Bob}'
zt_has "  figures.txt  parcel $parcel, 13 bytes, dated $(sed -n 's/^Attachment-date: //p' "$ZT_GATE/OUT/$ordinary")"

# The cycle imports the ordinary message (one recipient unknown: a report
# for MHS), parks the directory message and exports Bob's message.
"$ZV_BIN/mhsim" run "$ZT_MHS" CCMAIL >/dev/null 2>&1 || zv_fail "gateway run"
[ -f "$ZT_GATE/OUT/00000001.DIR" ] || zv_fail "the directory message was not parked"
zt_run 0 queue "$ZT_GATE"
zt_has '-- OUT\ waiting for the post office: 0 messages'
zt_has '-- OUT\ parked directory messages: 1 message'
zt_has "$(printf '%-12s %4s %8s  %s' 00000001.DIR 2d "$(stat -c %s "$ZT_GATE/OUT/00000001.DIR")" \
    '-POST-@SALES -> -POST-@CCMAIL  "Directory for Host SALES"  no parcels')"
zt_has '-- IN\ waiting for MHS: 2 messages'
grep -q -- '-MaiSer-@CCMAIL -> jsmith@SALES (John Smith)  "Message not delivered"  no parcels$' \
    "$ZT_OUT" || zv_fail "no report line: $(cat "$ZT_OUT")"
grep -q -- 'MAIL@CCMAIL {Brown, Bob} -> jsmith@SALES  "Re: Q4"  parcels: reply.txt 8$' "$ZT_OUT" ||
    zv_fail "no line for Bob's message: $(cat "$ZT_OUT")"
# The same listing through the gateway directory's DOS path.
# The ages may have grown by a second meanwhile: they are left out.
without_ages() { sed -E '/^-- /!s/^([^ ]+ +)[0-9]+[smhd]/\1AGE/' "$1"; }
without_ages "$ZT_OUT" >"$W/by-host-path"
ZV_DRIVES="C=/,F=$ZV_SITE" zt_run 0 queue 'F:\mhs\gates\ccmail'
without_ages "$ZT_OUT" | cmp -s "$W/by-host-path" - || zv_fail "DOS path listing: $(cat "$ZT_OUT")"
report=$(grep -l 'Message not delivered' "$ZT_GATE"/IN/[0-9A-F]*)
zt_run 0 show "$report"
zt_has '  Addresses-referred-to: x@CCMAIL {Nobody, Zed}'
zt_has '  x@CCMAIL {Nobody, Zed}'

# A damaged file, a work file and a message held by its writer.
printf 'MZ\x90\x00\x03\x00\x00\x00\x04\x00' >"$ZT_GATE/OUT/DEADBEEF"
zt_age 1 "$ZT_GATE/OUT/DEADBEEF"
printf '\x03\nFrom: half' >"$ZT_GATE/IN/0BADF00D.\$\$\$"
held=$(ls "$ZT_GATE/IN" | grep -v -e MAIL.FLG -e '\$' | head -1)
cp "$ZT_GATE/IN/$held" "$W/held"
( exec 9<"$ZT_GATE/IN/$held" && flock -x 9 && : >"$W/locked" && exec sleep 300 ) &
holder=$!
for _ in $(seq 100); do [ -e "$W/locked" ] && break; sleep 0.1; done
zt_run 0 queue "$ZT_GATE"
zt_has "$(printf '%-12s %4s %8s  %s' DEADBEEF 1h "$(stat -c %s "$ZT_GATE/OUT/DEADBEEF")" \
    'damaged: binary bytes in the header (offset 3)')"
grep -q "^$held .* busy: held by a writer\$" "$ZT_OUT" || zv_fail "no busy line: $(cat "$ZT_OUT")"
cmp -s "$W/held" "$ZT_GATE/IN/$held" || zv_fail "the held file changed"
zt_has '-- 2 messages queued, 1 work file being written (*.$$$), 1 busy, 1 damaged'
zt_run 2 show "$ZT_GATE/IN/$held"
zv_expect_eq "$(cat "$ZT_ERR")" "zvtool: $ZT_GATE/IN/$held is held by a writer; try again when it is written" "show of a held file"
kill "$holder"
wait "$holder" 2>/dev/null
zt_run 1 show "$ZT_GATE/OUT/DEADBEEF"
zv_expect_eq "$(cat "$ZT_ERR")" "zvtool: $ZT_GATE/OUT/DEADBEEF is not an SMF message or a cc:Mail export file: binary bytes in the header (offset 3)" "show of junk"
[ -s "$ZT_OUT" ] && zv_fail "junk shown: $(cat "$ZT_OUT")"

# Nothing was taken away: pickup takes both messages for MHS.
rm -f "$ZT_GATE/OUT/DEADBEEF" "$ZT_GATE/IN/0BADF00D.\$\$\$"
"$ZV_BIN/mhsim" pickup "$ZT_MHS" CCMAIL >"$W/pickup" 2>&1 || zv_fail "pickup"
[ "$(grep -c '^Subject: ' "$W/pickup")" -eq 2 ] || zv_fail "pickup: $(cat "$W/pickup")"

# An export file, made by the post office's EXPORT.EXE as the gateway runs it.
mkdir "$W/export"
printf 'Plan\r\n' >"$W/plan.txt"
"$ZV_BIN/ccpo" send "$ZT_PO" --from 'Brown, Bob' --to 'jsmith@SALES at MHS' --cc 'Brown, Bob' \
    --subject 'Plan' --attach "$W/plan.txt" >/dev/null || zv_fail "ccpo send"
(cd "$W/export" && ZV_DRIVES="C=/,K=$ZT_PO" "$ZV_BIN/EXPORT.EXE" \
    'NAME/1 MHS GwSecret9 K:\ @EXPORT.DAT FILES/DETACH END/1 FORMAT/FAN' >/dev/null) ||
    zv_fail "EXPORT.EXE"
zt_run 0 show "$W/export/EXPORT.DAT"
zt_has "*** cc:Mail export file $W/export/EXPORT.DAT ($(stat -c %s "$W/export/EXPORT.DAT") bytes)"
zt_has '  From: Brown, Bob'
zt_has '  Subject: Plan'
zt_has '*** Recipients (sent through MHS: 1)'
zt_has '  Cc: Brown, Bob'
zt_has '  Send-to: jsmith@SALES at MHS'
zt_has "  plan.txt  6 bytes, dated $(sed -n 's/^File item: plan.txt //p' "$W/export/EXPORT.DAT" | tr -d '\r')"

# Usage and paths as given.
zt_run 2 queue
zt_run 2 queue "$W/nowhere"
zv_expect_eq "$(cat "$ZT_ERR")" "zvtool: $W/nowhere is not a gateway directory (it has no OUT and IN queues); give the directory under GATES that holds them" "queue of a missing directory"
zt_run 2 show "$W/nowhere"
zv_expect_eq "$(cat "$ZT_ERR")" "zvtool: cannot open $W/nowhere" "show of a missing file"

zv_done
