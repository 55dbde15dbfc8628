#!/bin/bash
# The import files of an import that a stopped run left (INPUT.DAT and
# MESSAGE.TXT in PUBLIC\) are removed at the next start, also when nothing
# is queued, so no stale import file is left for the post office's utility.
source "$(dirname "$0")/lib.sh"

zv_site_new
zv_install_utility EXPORT.EXE 0
printf 'Message:\r\nFrom: someone\r\n' >"$ZV_PUBLIC/INPUT.DAT"
printf 'a large body\r\n' >"$ZV_PUBLIC/MESSAGE.TXT"
zv_run_gateway
zv_expect_rc 0 "run after a stopped import"
for f in INPUT.DAT MESSAGE.TXT; do
    [ ! -e "$ZV_PUBLIC/$f" ] || zv_fail "$f of the stopped import left in PUBLIC"
done
zv_done
