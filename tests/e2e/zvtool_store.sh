#!/bin/bash
# zvtool on a small host user store and table, as an administrator runs it:
# create, put, list, find (host and DOS paths), remove with slot reuse,
# check on a sound and a damaged store, table list and check, exit codes.
source "$(dirname "$0")/lib.sh"
ZVTOOL="$ZV_BIN/zvtool"
zv_scratch_dir
SITE=$ZV_SCRATCH_LAST
export ZV_DRIVES="C=/,F=$SITE" ZV_TICK_MS=0

# expect CODE COMMAND...: runs zvtool, keeps its output in $out.
expect() {
    local want=$1
    shift
    out=$("$ZVTOOL" "$@" 2>&1)
    local got=$?
    [ "$got" -eq "$want" ] || zv_fail "zvtool $* exited $got, wanted $want: $out"
}
has() { case "$out" in *"$1"*) ;; *) zv_fail "output lacks '$1': $out" ;; esac; }
sums() { cat "$SITE"/HOST1.ZVI "$SITE"/HOST1.ZVD | md5sum; }

expect 0 store create "$SITE/HOST1" host
[ "$(stat -c %s "$SITE/HOST1.ZVI")" -eq 8 ] || zv_fail "a new index is not 8 bytes"
expect 2 store create "$SITE/HOST1" host
expect 0 store put "$SITE/HOST1" "Smith, John" JSmith
expect 0 store put "$SITE/HOST1" "Lee, Ann" ALee 1
expect 0 store put 'F:\HOST1' "Z_Org, Bob" ZOrg
expect 0 store put "$SITE/HOST1" "Zack, Al" AZack

before=$(sums)
expect 0 store list "$SITE/HOST1"
want='fullName="Lee, Ann" shortName="ALee" seen=1 inUse=1
fullName="Smith, John" shortName="JSmith" seen=0 inUse=1
fullName="Z_Org, Bob" shortName="ZOrg" seen=0 inUse=1
fullName="Zack, Al" shortName="AZack" seen=0 inUse=1'
[ "$(echo "$out" | tail -n +2)" = "$want" ] || zv_fail "list in key order: $out"
expect 0 store find 'F:\host1.zvi' "SMITH, JOHN"
has 'shortName="JSmith"'
expect 1 store find "$SITE/HOST1" "Nobody, At All"
expect 0 store check "$SITE/HOST1"
has "4 entries, 0 free records, no faults"
[ "$(sums)" = "$before" ] || zv_fail "list, find or check changed the store"

expect 0 store remove "$SITE/HOST1" "lee, ann"
expect 1 store remove "$SITE/HOST1" "lee, ann"
expect 0 store check "$SITE/HOST1"
has "1 free records, no faults"
expect 0 store put "$SITE/HOST1" "Brown, Ed" EBrown
[ "$(stat -c %s "$SITE/HOST1.ZVD")" -eq $((4 * 138)) ] || zv_fail "the freed slot was not reused"

printf 'xyz' >>"$SITE/HOST1.ZVI"
expect 1 store check "$SITE/HOST1"
has "is not 8 + 8n"
expect 0 store list "$SITE/HOST1"
expect 2 store list "$SITE/MISSING"

# A table: header entry and one user entry of 128 bytes each.
entry() { printf "$1"; head -c $((128 - $2)) /dev/zero; }
{
    printf '\0\032HOST1'; head -c 14 /dev/zero; printf 'cc:Mail: SALESPO'; head -c 80 /dev/zero
    printf 'FSALES'; head -c 5 /dev/zero
    entry '\002JSmith\0\0\0Smith, John' 21
} >"$SITE/HOST1.TAB"
expect 0 table list "$SITE/HOST1.TAB"
has 'header host="HOST1" postOffice="SALESPO" workgroup="SALES"'
has 'user shortName="JSmith" fullName="Smith, John"'
expect 0 table check 'F:\HOST1.TAB'
head -c 200 "$SITE/HOST1.TAB" >"$SITE/CUT.TAB"
expect 1 table check "$SITE/CUT.TAB"
has "72 bytes after the last whole entry"

expect 2
has "Usage: zvtool"
expect 0 --help
expect 2 store frob "$SITE/HOST1"

zv_done
