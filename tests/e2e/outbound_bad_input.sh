# Outbound delivery of damaged exports: binary junk, lines of thousands of
# bytes, 5000 recipients, 100 file items, no text item, missing files and
# garbage dates. No crash; the message is composed from what can be read,
# and every thing left out has its log line.
source "$(dirname "$0")/outbound_lib.sh"

ob_site_new 70
# Export 1: pure junk. Export 2: one recipient, then junk.
mkdir -p "$SERVE/1" "$SERVE/2" "$SERVE/3"
head -c 300000 /dev/urandom >"$SERVE/1/EXPORT.DAT"
{
    printf 'To: kim@EAST at MHSGATE\r\nContents:\r\n'
    head -c 300000 /dev/urandom
} >"$SERVE/2/EXPORT.DAT"
# Export 3: 5000 recipients, a 6000-byte subject line, garbage date, no
# text item, 100 file items of which every other one is missing.
{
    printf 'From: JDOE\r\nDate: ::garbage//%%%%\r\nSubject: %s\r\n' "$(head -c 6000 /dev/zero | tr '\0' s)"
    for ((i = 0; i < 5000; i++)); do printf 'To: u%d at MHSGATE\r\n' "$i"; done
    printf 'Contents:\r\n'
    for ((i = 0; i < 100; i++)); do printf 'File item: F%d.TXT 99/99/99 99:99XM\r\n' "$i"; done
} >"$SERVE/3/EXPORT.DAT"
for ((i = 0; i < 100; i += 2)); do printf 'file %d' "$i" >"$SERVE/3/F$i.TXT"; done
ob_run
zv_expect_rc 0 "exit code"
zv_expect_eq "$(ob_export_runs)" 4 "export runs"
mapfile -t messages < <(ob_files_of "$GW/IN")
[ "${#messages[@]}" -ge 2 ] || zv_fail "expected the junk-tailed and the large message, got ${#messages[@]}"
big="$GW/IN/${messages[-1]}"
grep -q "^Subject: $(head -c 140 /dev/zero | tr '\0' s)\$" "$big" || zv_fail "subject not cut to its line"
zv_expect_eq "$(grep -c '^ u[0-9]*,\?$' "$big")" 1998 "continuation lines of To: and Send-to:"
grep -q '^Send-to: u0,$' "$big" || zv_fail "first Send-to entry"
grep -q '^ u999$' "$big" || zv_fail "last Send-to entry"
zv_expect_eq "$(grep -c '^Too many recipients, address left out: ' "$PUB/ZVCCMAIL.LOG")" 4000 \
    "log lines for left-out recipients"
zv_expect_eq "$(grep -c '^Too many file items, attachment left out: ' "$PUB/ZVCCMAIL.LOG")" 36 \
    "log lines for left-out file items"
zv_expect_eq "$(grep -c '^Error opening file attachment:  F[0-9]*.TXT' "$PUB/ZVCCMAIL.LOG")" 32 \
    "log lines for missing files"
zv_expect_eq "$(ob_files_of "$GW/IPARCEL" | wc -l)" 32 "parcels"
grep -q '^Attachment-date: 22-Dec-26 99:99,$' "$big" || zv_fail "garbage attachment date"
grep -q '^Date: 22-Dec-26 0:00$' "$big" || zv_fail "garbage message date"
for ((i = 0; i < 100; i++)); do
    [ ! -e "$PUB/F$i.TXT" ] || zv_fail "detached file F$i.TXT left in PUBLIC"
done
[ ! -e "$PUB/EXPORT.DAT" ] || zv_fail "EXPORT.DAT left behind"
zv_done
