# ccpo's administrator commands on a fresh post office: making it, its
# accounts and users, what is refused and how, and that no password is kept.
source "$(dirname "$0")/ccpo_lib.sh"

PO="$WORK/po"
po_new "$PO"

# The post office file holds no password, and only its owner may read it.
[ -f "$PO/CLANDATA" ] || zv_fail "no CLANDATA"
po_expect_not_in "$PO/CLANDATA" "Secret"
po_expect_not_in "$PO/CLANDATA" "GwPass"
[ "$(stat -c %a "$PO/CLANDATA")" = 600 ] || zv_fail "CLANDATA is not mode 0600"

po_expect_code 0 "$CCPO" user list "$PO"
printf 'Jones, Ann\nSmith, Bob\n' | cmp -s - "$WORK/out" || zv_fail "user list: $(cat "$WORK/out")"

# Refusals: exit code (2 for a usage error, 1 for a refused request) and a
# message that says what is wrong; nothing changes.
cp "$PO/CLANDATA" "$WORK/before"
po_expect_code 1 "$CCPO" init "$PO" --name OTHER --password x
po_expect_in "$WORK/err" "already holds a post office"
po_expect_code 1 "$CCPO" user add "$PO" "jones, ann"
po_expect_in "$WORK/err" "exists already"
po_expect_code 2 "$CCPO" user add "$PO" "Lee at Home"
po_expect_in "$WORK/err" '" at "'
po_expect_code 1 "$CCPO" gateway add "$PO" MHSGATE --password x
po_expect_code 1 "$CCPO" gateway add "$PO" ACCOUNTING --password x
po_expect_code 2 "$CCPO" gateway add "$PO" NEWGATE
po_expect_in "$WORK/err" "needs DIR, NAME and --password"
po_expect_code 1 "$CCPO" user remove "$PO" "Nobody, Zed"
po_expect_code 2 "$CCPO" send "$PO" --from "Jones, Ann" --subject S
po_expect_in "$WORK/err" "at least one --to"
po_expect_code 1 "$CCPO" send "$PO" --from "Jones, Ann" --to "Nobody, Zed" --to "Smith, Bob" --subject S
po_expect_in "$WORK/err" 'unknown recipient "Nobody, Zed"'
po_expect_code 5 "$CCPO" send "$PO" --from "Jones, Ann" --to "Smith, Bob" --subject S --attach "$WORK/missing"
po_expect_code 1 "$CCPO" send "$PO" --from "Nobody, Zed" --to "Smith, Bob" --subject S
po_expect_code 2 "$CCPO" inbox "$PO"
po_expect_code 2 "$CCPO" frobnicate "$PO"
po_expect_code 2 "$CCPO" user list "$PO" --verbose
po_expect_in "$WORK/err" "unknown option --verbose"
po_expect_code 2 "$CCPO"
cmp -s "$PO/CLANDATA" "$WORK/before" || zv_fail "a refused command changed CLANDATA"
[ "$(po_message_count "$PO" "Smith, Bob")" = 0 ] || zv_fail "a refused send delivered"

mkdir "$WORK/empty"
po_expect_code 6 "$CCPO" user list "$WORK/empty"
po_expect_in "$WORK/err" "is not a post office"
echo "not ours" >"$WORK/empty/CLANDATA"
po_expect_code 6 "$CCPO" directory "$WORK/empty"
po_expect_in "$WORK/err" "not a usable post office"

# Mail between two users, then the sender's own account is removed: the
# recipient keeps the message; removing the recipient drops the mailbox.
printf 'Line one\r\nLine two\r\n' >"$WORK/body.txt"
po_expect_code 0 "$CCPO" send "$PO" --from "Jones, Ann" --to "smith, bob at accounting" \
    --subject "Lunch" --body-file "$WORK/body.txt"
po_expect_code 0 "$CCPO" inbox "$PO" "Smith, Bob"
po_expect_in "$WORK/out" "Mailbox of Smith, Bob: 1 message(s)"
po_expect_in "$WORK/out" "From: Jones, Ann"
po_expect_in "$WORK/out" "Subject: Lunch"
po_expect_in "$WORK/out" "  Line two"
po_expect_code 0 "$CCPO" user remove "$PO" "Jones, Ann"
[ "$(po_message_count "$PO" "Smith, Bob")" = 1 ] || zv_fail "message lost with its sender"
po_expect_code 0 "$CCPO" user remove "$PO" "Smith, Bob"
[ -z "$(ls "$PO/MSGS")" ] || zv_fail "message of a removed user kept: $(ls "$PO/MSGS")"

# Directory listing and shut-down marker.
po_expect_code 0 "$CCPO" directory "$PO"
po_expect_in "$WORK/out" "Post office ACCOUNTING"
po_expect_in "$WORK/out" "Gateway  MHSGATE"
po_expect_code 0 "$CCPO" down "$PO"
[ -f "$PO/CCPODOWN" ] || zv_fail "down left no CCPODOWN"
po_expect_code 0 "$CCPO" up "$PO"
[ ! -e "$PO/CCPODOWN" ] || zv_fail "up left CCPODOWN"

# Concurrent senders never lose or mangle a message, with the tick at 0 and
# at its standard length: the post office lock is waited for in real time.
for tick in 0 standard; do
    user="Lee, Kim $tick"
    po_expect_code 0 "$CCPO" user add "$PO" "$user"
    for i in $(seq 1 12); do
        if [ "$tick" = standard ]; then
            env -u ZV_TICK_MS "$CCPO" send "$PO" --from "$user" --to "$user" \
                --subject "parallel $i" >/dev/null &
        else
            "$CCPO" send "$PO" --from "$user" --to "$user" --subject "parallel $i" >/dev/null &
        fi
    done
    wait
    count=$(po_message_count "$PO" "$user")
    [ "$count" = 12 ] || zv_fail "parallel sends, tick $tick: $count of 12"
    for i in $(seq 1 12); do
        "$CCPO" inbox "$PO" "$user" | grep -qx "Subject: parallel $i" ||
            zv_fail "parallel $i missing, tick $tick"
    done
done
zv_done
