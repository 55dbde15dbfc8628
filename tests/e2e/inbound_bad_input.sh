#!/bin/bash
# Bad input: binary junk, NUL bytes, no header end, overlong lines, too many
# header lines, addresses and attachments, garbage dates, missing parcels,
# parcel names that point outside OPARCEL\, an empty file and a file that
# another program holds locked. No crash, every message handled or left
# queued as it should be, no recipient left out, and the log says what
# happened.
source "$(dirname "$0")/inbound_lib.sh"
ib_site_new

# Binary junk (no Send-to: recipient, no sender to return it to): set aside
# as AAAA0001.BAD, out of the queue; the run exits 2.
head -c 40000 /dev/urandom >"$GW/OUT/AAAA0001"
cp "$GW/OUT/AAAA0001" "$SITE/junk.1"
# No header end at all: the whole file is header, the body is empty.
{
    printf '\x03\nSend-to: ann@CCWG\nFrom: jones@SALES\nSubject: %s\nDate: Garbage, 99 Foo 12345 77:88\n' "$(head -c 2000 /dev/zero | tr '\0' s)"
    for i in $(seq 1 1200); do printf 'X-Pad-%04d: %s\n' "$i" "$(head -c 40 /dev/zero | tr '\0' p)"; done
} >"$GW/OUT/AAAA0002"
cp "$GW/OUT/AAAA0002" "$SITE/queued.2"
# NUL bytes in the header, far too many recipients and attachments, unsafe
# and missing parcels.
{
    printf '\x03\nFrom: jones@SALES\nSubject: many\nAttachment: ..\\..\\PUBLIC\\ZVCCMAIL.INI, ../IN/X C:EVIL'
    for i in $(seq 1 70); do printf ' P%07d' "$i"; done
    printf '\nSend-to: ann@CCWG\0\0'
    for i in $(seq 1 1004); do
        [ $((i % 50)) -eq 0 ] && printf ',\n u%d@CCWG' "$i" || printf ', u%d@CCWG' "$i"
    done
    printf '\n\nbody\0with NUL\r\n'
} >"$GW/OUT/AAAA0003"
for i in $(seq 1 70); do printf 'p' >"$GW/OPARCEL/$(printf 'P%07d' "$i")"; done
rm "$GW/OPARCEL/P0000002"
# Empty: stays queued.
: >"$GW/OUT/AAAA0004"
# Locked by another program while the gateway runs: skipped, stays queued.
printf '\x03\nSend-to: ann@CCWG\nFrom: jones@SALES\nSubject: locked\n\nB\r\n' >"$GW/OUT/AAAA0005"

ib_run_under flock "$GW/OUT/AAAA0005"
zv_expect_rc 2 "run"
[ "$(ls "$GW/OUT" | tr '\n' ' ')" = "AAAA0001.BAD AAAA0004 AAAA0005 " ] || zv_fail "OUT holds $(ls "$GW/OUT")"
cmp -s "$SITE/junk.1" "$GW/OUT/AAAA0001.BAD" || zv_fail "the junk set aside is not the queued file"
zv_log_has "Message AAAA0001 names no sender to return it to: set aside as AAAA0001.BAD"
[ -f "$PUB/ZVCCMAIL.INI" ] || zv_fail "an unsafe parcel name reached the settings file"
[ "$(cat "$REC/count")" -eq 2 ] || zv_fail "expected two imports"

# Message 2: all header, so the text item is empty and no header line
# after the 31744th byte is lost; the overlong subject is cut to 99
# characters; the garbage date gives the clock.
grep -q $'^Text item: Text_1\r$' "$REC/input.1" &&
    [ "$(sed -n '/^Text item: Text_1/,$p' "$REC/input.1" | cat -A | tr -d '\n')" = 'Text item: Text_1^M$^M$^M$' ] ||
    zv_fail "the body of a header without end is not empty: $(cat -A "$REC/input.1" | tail -3)"
grep -q "^Subject: $(head -c 99 /dev/zero | tr '\0' s)"$'\r$' "$REC/input.1" || zv_fail "subject not cut to 99"
grep -qE $'^Date: [0-9]{1,2}/[0-9]{1,2}/[0-9]{2} [0-9]{1,2}:[0-9]{2}(AM|PM)\r$' "$REC/input.1" || zv_fail "date line: $(grep '^Date' "$REC/input.1")"
zv_log_has "Header lines cut to 1024 characters: 1"

# Message 3: all 1005 recipients kept, NUL bytes read as spaces, 64
# attachments at most, the unsafe names refused, a missing parcel reported
# with 0 bytes.
[ "$(grep -c '^Bcc: ' "$REC/input.2")" -eq 1005 ] || zv_fail "expected 1005 Bcc lines"
grep -q $'^Bcc: u1004\r$' "$REC/input.2" || zv_fail "the last recipient is missing"
grep -q $'^Bcc: ann\r$' "$REC/input.2" || zv_fail "NUL bytes not read as spaces"
[ "$(grep -c '^File item: ' "$REC/input.2")" -eq 61 ] || zv_fail "expected 61 file items"
! grep -q 'ZVCCMAIL.INI\|EVIL\|\.\./' "$REC/input.2" || zv_fail "an unsafe parcel name was used"
zv_log_lacks "Too many addresses"
zv_log_has "Attachment ..\\..\\PUB refused: not a plain file name"
zv_log_has "Attachment ../IN/X refused: not a plain file name"
zv_log_has "Attachment C:EVIL refused: not a plain file name"
zv_log_has "More than 64 attachments: 9 attachments refused"
zv_log_has "$(printf 'Attachment: UNKNOWN (0 bytes)\r')"
# The parcels of the refused attachments beyond the limit are left alone.
[ "$(ls "$GW/OPARCEL" | tr '\n' ' ')" = "P0000062 P0000063 P0000064 P0000065 P0000066 P0000067 P0000068 P0000069 P0000070 " ] ||
    zv_fail "OPARCEL holds $(ls "$GW/OPARCEL" | tr '\n' ' ')"

# More than 1000 header lines: every line is read, the Send-to: field behind
# them too, and the message is delivered.
ib_reset_run
{
    printf '\x03\n'
    for i in $(seq 1 999); do printf 'X-Pad-%04d: p\n' "$i"; done
    printf 'Send-to: ann@CCWG\nFrom: jones@SALES\n\nB\r\n'
} >"$GW/OUT/AAAA0006"
ib_run
zv_expect_rc 0 "run"
[ "$(cat "$REC/count")" -eq 1 ] && [ "$(ib_count_files "$GW/OUT")" -eq 0 ] ||
    zv_fail "the message was not imported or was kept"
grep -q $'^Bcc: ann\r$' "$REC/input.1" || zv_fail "recipient: $(grep -a Bcc "$REC/input.1")"
grep -q $'^From: jones@SALES at MHSGATE\r$' "$REC/input.1" || zv_fail "sender lost behind the 1000th line"
zv_done
