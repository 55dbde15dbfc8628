#!/bin/bash
# Messages bigger than usual, beside ordinary ones and binary junk: a message
# from MHS to 2000 recipients (50 post office users, the others unknown), one
# whose header is over 64 KB, subjects of 10 KB both ways, attachments of
# 50 MB both ways, and files of random bytes in OUT\, OPARCEL\ and the post
# office's message directory. No run may crash or hang; after the queues
# drain every recipient has the message or a report, once.
#
#   big_messages.sh [--seed S] [--megabytes N]   (attachment size, 50 by default)
source "$(dirname "$0")/faults_lib.sh"

SEED=1
MEGABYTES=50
while [ $# -gt 0 ]; do
    case $1 in
        --seed) SEED=$2; shift 2 ;;
        --megabytes) MEGABYTES=$2; shift 2 ;;
        *) ft_die "usage: big_messages.sh [--seed S] [--megabytes N]" ;;
    esac
done

ft_site
ft_seed "$SEED"
FAILED=0
fail() {
    ft_say "FAIL: $*"
    FAILED=$((FAILED + 1))
}

for ((i = 1; i <= 46; i++)); do
    FT_USERS+=("Many, User$i")
    "$ZV_BIN/ccpo" user add "$FT_PO" "Many, User$i" >/dev/null || ft_die "ccpo user add"
done

# big_in TAG KNOWN UNKNOWN NAME-PAD SUBJECT-PAD: a message from MHS; the
# unknown names are padded to make the header long.
big_in() {
    local tag=$1 known=$2 unknown=$3 pad=$4 subject=$5 i args=() user
    ft_body "$tag"
    for ((i = 0; i < known + unknown; i++)); do
        if ((i < known)); then
            user=${FT_USERS[$((i % ${#FT_USERS[@]}))]}
            printf 'IN\t%s\t%s\tknown\t-\n' "$tag" "$user" >>"$FT_MANIFEST"
        else
            user="Nobody, ${tag}x$i$pad"
            printf 'IN\t%s\t%s\tunknown\t-\n' "$tag" "$user" >>"$FT_MANIFEST"
        fi
        args+=($([ "$i" -eq 0 ] && echo --to || echo --cc) "MAIL@CCMAIL {$user}")
    done
    "$ZV_BIN/mhsim" send "$FT_MHS" CCMAIL --from "big@SALES" "${args[@]}" \
        --subject "[$tag] from MHS$subject" --body-file "$FT_FILES/$tag.txt" \
        --message-id "$tag" >/dev/null || fail "mhsim send $tag"
}

# big_attachment TAG INDEX: a file of MEGABYTES in the attachment pattern.
big_attachment() {
    local file=$FT_FILES/$1/f$2.dat
    mkdir -p "$FT_FILES/$1"
    yes "ATT $1 $2 xxxxxxxxxxxxxxxx" | head -c $((MEGABYTES * 1024 * 1024)) >"$file"
    FT_ATTACHED="f$2.dat:$((MEGABYTES * 1024 * 1024))"
    FT_ATTACH=(--attach "$file")
}

junk() {
    head -c $((1 + $2)) /dev/urandom >"$1"
}

pad=$(printf '%0100d' 0)
subject=$(printf ' %010000d' 0)
ft_queue_in I0-1 2 0 1
big_in I1-1 50 1950 "" ""
big_in I2-1 1 600 " $pad" ""
big_in I3-1 2 1 "" "$subject"
ft_body I4-1
big_attachment I4-1 1
printf 'IN\tI4-1\t%s\tknown\t%s\n' "${FT_USERS[0]}" "$FT_ATTACHED" >>"$FT_MANIFEST"
"$ZV_BIN/mhsim" send "$FT_MHS" CCMAIL --from big@SALES --to "MAIL@CCMAIL {${FT_USERS[0]}}" \
    "${FT_ATTACH[@]}" --subject "[I4-1] from MHS" --body-file "$FT_FILES/I4-1.txt" \
    --message-id I4-1 >/dev/null || fail "mhsim send I4-1"
junk "$FT_GATE/OUT/0BADF00D" 5000
junk "$FT_GATE/OUT/0BADF00E" 0
junk "$FT_GATE/OPARCEL/0BADF00F" 300
ft_queue_in I5-1 2 1 2

ft_queue_out O0-1 2 1
ft_body O1-1
printf 'OUT\tO1-1\tr1@SALES\t-\n' >>"$FT_MANIFEST"
"$ZV_BIN/ccpo" send "$FT_PO" --from "${FT_USERS[1]}" --to "r1@SALES at MHS" \
    --subject "[O1-1] to MHS$subject" --body-file "$FT_FILES/O1-1.txt" >/dev/null ||
    fail "ccpo send O1-1"
ft_body O2-1
big_attachment O2-1 1
printf 'OUT\tO2-1\tr2@SALES\t%s\n' "$FT_ATTACHED" >>"$FT_MANIFEST"
"$ZV_BIN/ccpo" send "$FT_PO" --from "${FT_USERS[1]}" --to "r2@SALES at MHS" "${FT_ATTACH[@]}" \
    --subject "[O2-1] to MHS" --body-file "$FT_FILES/O2-1.txt" >/dev/null || fail "ccpo send O2-1"
junk "$FT_PO/MSGS/0BADF00D" 700
junk "$FT_PO/MSGS/JUNK.BIN" 700
ft_queue_out O3-1 3 2

FT_IGNORE='0BADF00?*'
WRONG_EXIT=0
for ((run = 1; run <= 6; run++)); do
    ft_run
    case $FT_RC in
        0 | 2) ;;
        *)
            ft_say "run $run ended with $FT_RC: $(tail -c 300 "$FT_OUT")"
            WRONG_EXIT=$((WRONG_EXIT + 1))
            ;;
    esac
    ft_pickup
    ft_queues_empty && break
done
# the junk may stay where it was put, and only there
rm -f "$FT_GATE"/OUT/0BADF00* "$FT_GATE"/OPARCEL/0BADF00*
rm -f "$FT_PO"/MSGS/0BADF00D* "$FT_PO"/MSGS/JUNK.BIN*
ft_queues_empty || fail "the queues did not drain in $run runs"
ft_store_checks
ft_leftovers
ft_verify
ft_add
FT_CHECKS_FAILED=$FT_CHECK_FAILURES
FT_WRONG_EXIT=$WRONG_EXIT
FT_OTHER=$FAILED
ft_figures "big_messages(${MEGABYTES}MB)"
if [ "$(ft_failures)" -ne 0 ]; then
    echo "big_messages: FAILED"
    exit 1
fi
echo "big_messages: ok"
