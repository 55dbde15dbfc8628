#!/bin/bash
# One run at a time per gateway: while another process holds the lock on the
# gateway's PUBLIC directory, a run says so and leaves with exit code 3,
# touching no queue; once the lock is free the next run works as usual.
source "$(dirname "$0")/lib.sh"

zv_site_new
zv_install_utility EXPORT.EXE 0
printf 'queued\n' >"$ZV_GATE/OUT/0000ABCD"
before=$(zv_tree_digest "$ZV_GATE")

# The holder waits for the lock (the probe below takes it for a moment) and
# keeps it in its own descriptor, so killing it frees it.
(exec 9<"$ZV_PUBLIC" && flock 9 && exec sleep 30) &
holder=$!
for _ in $(seq 50); do
    flock -n "$ZV_PUBLIC" true || break
    sleep 0.1
done
zv_run_gateway
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
zv_expect_rc 3 "run while another holds the lock"
zv_expect_has "$ZV_LOG" 'Another run of this gateway is in progress; this run ends.\n' "lock refusal logged"
zv_expect_lacks "$ZV_LOG" 'Started Processing' "refused run starts nothing"
[ -e "$ZV_PUBLIC/EXPORT.EXE.env" ] && zv_fail "refused run started a utility"
rm -f "$ZV_LOG"
zv_expect_eq "$(zv_tree_digest "$ZV_GATE")" "$before" "refused run leaves the tree"

rm "$ZV_GATE/OUT/0000ABCD"
zv_run_gateway
zv_expect_rc 0 "run after the lock is free"
zv_expect_has "$ZV_LOG" 'Stopped Processing\n' "run after the lock is free"
zv_done
