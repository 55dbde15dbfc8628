#!/bin/bash
# Settings files of every shape: case-blind keys, spaces and "=" around the
# value, binary bytes and NULs, lines of thousands of characters, no line
# ends at all, megabytes of noise. The gateway reads what it can and ends
# with the right message; it never crashes.
source "$(dirname "$0")/lib.sh"

zv_site_new
zv_install_utility EXPORT.EXE 0

required() {
    printf 'cc:Mail-Path=F:\\CCDATA\\\r\ncc:Mail-Post-Office-Name=PO\r\ncc:Mail-Post-Office-Password=POPASS\r\ncc:Mail-Gateway-Name=MHS\r\ncc:Mail-Gateway-Password=GWPASS\r\n'
}
repeat() { head -c "$2" /dev/zero | tr '\0' "$1"; }

printf 'CC:MAIL-PATH = F:\\CCDATA\r\ncc:mail-post-office-name==PO\ncc:Mail-Post-Office-Password   =  POPASS\n\ncc:Mail-Gateway-Name=MHS\r\r\ncc:Mail-Gateway-Password=GWPASS' >"$ZV_INI"
zv_run_gateway
zv_expect_rc 0 "loose spelling"
zv_expect_has "$ZV_PUBLIC/EXPORT.EXE.args" 'NAME/1 MHS GWPASS F:\\CCDATA\\ @EXPORT.DAT' "values read"

{
    printf '\0\001\376\377 garbage\r\n'
    repeat x 5000
    printf '\r\n\0\0\0\r\n'
    required
} >"$ZV_INI"
zv_run_gateway
zv_expect_rc 0 "binary and long lines"

# A line of 149 bytes and more: only its first 149 bytes are the value.
{
    printf 'cc:Mail-Gateway-Password='
    repeat p 300
    printf '\r\n'
    required
} >"$ZV_INI"
rm -f "$ZV_PUBLIC/EXPORT.EXE.args"
zv_run_gateway
zv_expect_rc 0 "long password line"
zv_expect_has "$ZV_PUBLIC/EXPORT.EXE.args" "NAME/1 MHS $(repeat p 124) F:" "value cut at 149 bytes"

# No line ends: the first key takes the rest of the piece as its value.
printf 'cc:Mail-Path=F:\\CCDATA\\cc:Mail-Post-Office-Name=PO cc:Mail-Gateway-Name=MHS' >"$ZV_INI"
rm -f "$ZV_LOG"
zv_run_gateway
zv_expect_rc 255 "no line ends"
zv_expect_has "$ZV_LOG" 'Invalid path to cc:Mail Database:\n F:\\CCDATA\\cc:Mail-Post-Office-Name=PO cc:Mail-Gateway-Name=MHS\\\n\a' "no line ends"
# ... and when a password key is among them, the message stops before it:
# a password never reaches the log or the console.
printf 'cc:Mail-Path=F:\\CCDATA\\cc:Mail-Post-Office-Name=PO cc:Mail-Post-Office-Password=Secret77 cc:Mail-Gateway-Name=MHS' >"$ZV_INI"
rm -f "$ZV_LOG"
zv_run_gateway
zv_expect_rc 255 "no line ends, password"
zv_expect_has "$ZV_LOG" 'Invalid path to cc:Mail Database:\n F:\\CCDATA\\cc:Mail-Post-Office-Name=PO \n\a' "no line ends, password"
for file in "$ZV_LOG" "$ZV_OUT" "$ZV_ERR"; do
    zv_expect_lacks "$file" 'Secret77' "no line ends: password in $(basename "$file")"
done

# Megabytes of noise: no setting found, no crash.
head -c $((3 << 20)) /dev/urandom >"$ZV_INI"
rm -f "$ZV_LOG"
zv_run_gateway
zv_expect_rc 255 "random bytes"
zv_expect_has "$ZV_LOG" 'Invalid path to cc:Mail Database:\n' "random bytes"

# An empty settings file is a settings file: the database check fails.
: >"$ZV_INI"
zv_run_gateway
zv_expect_rc 255 "empty settings file"

# SMF-version out of range is clamped, not refused.
zv_site_new
zv_install_utility EXPORT.EXE 0
for version in 69 72 abc 71; do
    zv_setting SMF-version "$version"
    zv_run_gateway
    zv_expect_rc 0 "SMF-version $version"
done

# An unreadable settings file gives defaults; as root every file is readable.
if [ "$(id -u)" -ne 0 ]; then
    chmod 000 "$ZV_INI"
    zv_run_gateway
    zv_expect_rc 255 "unreadable settings file"
    zv_expect_has "$ZV_LOG" 'Invalid path to cc:Mail Database:\n' "unreadable settings file"
fi

zv_done
