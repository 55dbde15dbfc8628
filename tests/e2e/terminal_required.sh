#!/bin/bash
# zvccmail with nowhere to show its screens (standard output not a terminal,
# no ZV_SCRIPTED, as from cron) says that it needs a terminal on standard
# error and ends with 255 before anything else: no banner, no escape codes,
# nothing installed. With ZV_SCRIPTED the same run is a scripted session,
# and with standard output a terminal (script(1)) keys may still come from a
# file.
source "$ZV_SOURCE/tests/e2e/config_entry_lib.sh"

NEEDS='The configuration program needs a terminal: standard output is not one.\n'

ce_site_new
for scripted in unset empty; do
    if [ "$scripted" = unset ]; then unset ZV_SCRIPTED; else export ZV_SCRIPTED=; fi
    ce_run 'Y\n' -- NEWGW
    ce_expect_rc 255 "ZV_SCRIPTED $scripted"
    zv_expect_file_is "$CE_ERR" "$NEEDS" "ZV_SCRIPTED $scripted: message"
    zv_expect_file_is "$CE_OUT" '' "ZV_SCRIPTED $scripted: standard output"
    [ -z "$(ls "$CE_GATES")" ] || zv_fail "ZV_SCRIPTED $scripted: something was installed"
done

# Standard output a terminal, keys from a file: the session runs (the
# gateway is created, Esc at the database prompt ends it with 1).
unset ZV_SCRIPTED
printf 'Y\n\033' >"$ZV_SITE/keys"
command=$(printf '%q ' "$ZV_BIN/ZVCCMAIL.EXE" NEWGW)
(cd "$ZV_SITE" && timeout 60 script -qec "$command <keys" /dev/null </dev/null >"$CE_OUT" 2>&1)
CE_RC=$?
ce_expect_rc 1 "standard output a terminal"
zv_expect_has "$CE_OUT" 'Pellam for cc:Mail Gateway v1.10' "banner on the terminal"
zv_expect_has "$CE_OUT" 'Enter Directory path for cc:Mail Database:' "database prompt"
zv_expect_lacks "$CE_OUT" 'needs a terminal' "no complaint on a terminal"

export ZV_SCRIPTED=1
ce_run '\033' -- NEWGW
ce_expect_rc 1 "scripted session"
zv_expect_has "$CE_ERR" 'Enter Directory path for cc:Mail Database:' "scripted database prompt"
zv_expect_lacks "$CE_ERR" 'needs a terminal' "no complaint in a scripted session"

zv_done
