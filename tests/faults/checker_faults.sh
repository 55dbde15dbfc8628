#!/bin/bash
# The fault tests' own check, shown to see faults: after a clean cycle, each
# case plants one fault of the kind the gateway could make (a message for MHS
# that never arrived, one that arrived twice or cut short, an attachment under
# its parcel name, a report for a known recipient or none for an unknown one,
# an empty file in IN\) and the count must name exactly that fault; the
# strays check names a parcel no queued message names, and only that.
source "$(dirname "$0")/faults_lib.sh"

FAILED=0
# case | what is done after the cycle | figures that must be 1 (the others 0)
CASES='lost_out|rm "$(first_out)"|lost
duplicate_out|m=$(first_out); cp "$m" "$FT_ARCHIVE/999999"; cp "$m.P1" "$FT_ARCHIVE/999999.P1"|duplicates unlogged_duplicates
partial_out|cut_text "$(first_out)"|partial_copies lost
parcel_name|sed -i "s/^Attachment-name: f1.dat/Attachment-name: 6B2E0001/" "$(first_out)"|wrong_names
false_bounce|report "I1" "$(known_of I1)"|false_bounces
missing_report|rm "$(first_report)"|missing_reports
repeated_report|cp "$(first_report)" "$FT_ARCHIVE/999998"|repeated_reports
empty_in|: >"$FT_GATE/IN/6B2E0002"; ft_pickup|queue_problems'

# the archived message for MHS of the message O1, and the report of I1
first_out() { grep -l '^Subject: \[O1\]' "$FT_ARCHIVE"/[0-9]* | head -1; }
first_report() { grep -l '^In-reply-to: I1' "$FT_ARCHIVE"/[0-9]* | head -1; }
known_of() { awk -F'\t' -v t="$1" '$1 == "IN" && $2 == t && $4 == "known" { print $3; exit }' "$FT_MANIFEST"; }
cut_text() { grep -v '^END ' "$1" >"$1.cut" && mv "$1.cut" "$1"; }
report() {
    printf '\x03\nTo: s1@SALES\nFrom: -MaiSer-@CCMAIL\nSubject: Message not delivered\nAddresses-referred-to: MAIL@CCMAIL {%s}\nIn-reply-to: %s\n\ntext\r\n' \
        "$2" "$1" >"$FT_ARCHIVE/999997"
}

while IFS='|' read -r name action figure; do
    [ -n "$name" ] || continue
    ft_site
    ft_seed 3
    ft_queue_in I1 2 1 1
    ft_queue_out O1 1 1
    ft_run
    ft_pickup
    eval "$action"
    ft_verify
    for key in lost duplicates unlogged_duplicates partial_copies wrong_names false_bounces \
        missing_reports repeated_reports queue_problems; do
        value=FT_FIG_$key
        want=0
        [[ " $figure " == *" $key "* ]] && want=1
        if [ "${!value}" -ne "$want" ]; then
            echo "FAIL: $name: $key is ${!value}, expected $want" >&2
            FAILED=1
        fi
    done
    ft_cleanup
done <<<"$CASES"

# strays: a parcel no queued message names is one; the parcel of a handled
# message a stopped run left as NAME.DON is not (the next run removes it)
ft_site
printf '\x03\nFrom: s1@SALES\nTo: MAIL@CCMAIL {Jones, Ann}\nAttachment: 6B2E0011\n\ntext\r\n' \
    >"$FT_GATE/OUT/6B2E0010.DON"
: >"$FT_GATE/OPARCEL/6B2E0011"
: >"$FT_GATE/OPARCEL/6B2E0012"
strays=$(perl "$FT_CHECK" strays "$FT_GATE")
if [ "$strays" != OPARCEL/6B2E0012 ]; then
    echo "FAIL: strays: '$strays', expected 'OPARCEL/6B2E0012'" >&2
    FAILED=1
fi
ft_cleanup
if [ "$FAILED" -ne 0 ]; then
    echo "checker_faults: FAILED"
    exit 1
fi
echo "checker_faults: ok"
