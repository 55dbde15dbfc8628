#!/bin/bash
# The user scan through zvccin when things are not as they should be: no
# mapping table (the scan succeeds and changes nothing), an export full of
# junk and 300-character names (the run completes, names cut to the store's
# 126 characters), a table that can be neither opened nor created (exit 255
# with the message), mapping rows whose host is missing or no plain file name.
source "$(dirname "$0")/dirsync_scan_lib.sh"

ds_site
ds_ccpo user add "$ZV_CCDATA" "Jones, Bob"

# No mapping table: success, nothing made.
ds_run
zv_expect_rc 0 "no mapping table"
[ -n "$(zv_setting_value cc:Mail-Last-User-Scan)" ] || zv_fail "a scan without mapping table counts as done"
ls "$ZV_PUBLIC" | grep -qi '\.TAB$\|\.ZVI$' && zv_fail "files made without a mapping table"

# A junk export: the stand-in's export replaced by a utility writing bytes.
ds_map "PO|CCMAIL|CCWG" "PO|..\\..\\EVIL|CCWG" "" "PO||CCWG"
mv "$ZV_PUBLIC/EXPORT.EXE" "$ZV_PUBLIC/CCPO.EXE"
long=$(printf 'N%.0s' $(seq 300))
zv_install_utility EXPORT.EXE 0 "case \"\$1\" in *DIRECTORY/PROP*)
    { printf 'Name: Long, %s\r\nLocn: L\r\nAddr: PO\r\n' '$long'; head -c 30000 /dev/urandom
      printf '\r\nName: Jones, Bob\r\nLocn: L\r\nAddr: PO\r\nName: Cut, Off\r\nLocn:'; } >ZVCCMAIL.EXP;; esac"
zv_setting cc:Mail-Last-User-Scan ""
ds_run
zv_expect_rc 0 "junk export"
zv_expect_has "$ZV_LOG" 'MHS:  Adding user Jones, Bob (BJones)\n'
zv_expect_has "$ZV_LOG" 'Host name "..\\..\\EVIL" of post office PO is not a plain file name: skipped\n'
zv_expect_has "$ZV_LOG" 'Host name "" of post office PO is not a plain file name: skipped\n' "row without host"
zv_expect_eq "$(grep -ac 'is not a plain file name' "$ZV_LOG")" 2 "a blank line is no row"
[ -e "$ZV_ROOT/MHS/MAIL/EVIL.TAB" ] && zv_fail "a file outside PUBLIC was made"
key=$(perl -e 'open(my $f, "<:raw", $ARGV[0]); local $/; my $d = <$f>;
    print length($1) if $d =~ /(Long, N+)\0/' "$ZV_PUBLIC/CCMAIL.ZVD")
zv_expect_eq "$key" 126 "long name cut to the store key"
rm "$ZV_PUBLIC/EXPORT.EXE"
mv "$ZV_PUBLIC/CCPO.EXE" "$ZV_PUBLIC/EXPORT.EXE"

# The table cannot be opened or created.
rm -f "$ZV_PUBLIC/CCMAIL.TAB"
mkdir "$ZV_PUBLIC/CCMAIL.TAB"
zv_setting cc:Mail-Last-User-Scan ""
rm -f "$ZV_LOG"
ds_run
zv_expect_rc 255 "table not creatable"
zv_expect_has "$ZV_LOG" 'Error creating data file CCMAIL.TAB\n\a'
zv_expect_eq "$(zv_setting_value cc:Mail-Last-User-Scan)" "" "no last scan after a fatal end"
zv_done
