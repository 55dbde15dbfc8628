#!/bin/bash
# make demo: builds the sample site of examples/site/ under BUILD/demo-site/
# (an MHS mail root with the gateway installed, a post office with users),
# queues mail both ways, runs one delivery cycle of the gateway and shows
# what happened. Usage: examples/demo.sh [BUILD-DIRECTORY]
set -uo pipefail

HERE="$(cd "$(dirname "$0")" && pwd)"
BUILD="$(cd "${1:-build}" && pwd)" || { echo "demo: no build directory ${1:-build}" >&2; exit 1; }
BIN="$BUILD/bin"
SITE_SOURCE="$HERE/site"
SITE="$BUILD/demo-site"
MHS="$SITE/mhs"
PO="$SITE/postoffice"
# shellcheck source=site/site.conf
source "$SITE_SOURCE/site.conf"
GW_DIR="$MHS/GATES/$GATEWAY"

failures=0
bold=""
plain=""
if [ -t 1 ]; then
    bold=$'\e[1m'
    plain=$'\e[0m'
fi

chapter() {
    echo
    echo "${bold}== $1 ==${plain}"
}

say() {
    fmt -w 78 <<<"$*"
}

# The command as one would type it: arguments with spaces or shell
# characters in single quotes.
quoted() {
    local out="" arg
    for arg in "$@"; do
        if [[ "$arg" =~ ^[A-Za-z0-9_./:=@,+-]+$ ]]; then
            out+=" $arg"
        else
            out+=" '${arg//\'/\'\\\'\'}'"
        fi
    done
    echo "${out# }"
}

# run COMMAND...: shows the command, runs it, indents its output, and notes a failure.
run() {
    local shown=("$@") i
    shown[0]="$(basename "$1")"
    for ((i = 1; i < ${#shown[@]}; i++)); do  # passwords are not shown
        case "${shown[i - 1]}" in --password | --po-password | --gw-password) shown[i]="********" ;; esac
    done
    echo "\$ $(quoted "${shown[@]}")" | sed -e "s|$SITE/|demo-site/|g" -e "s|$HERE/|examples/|g"
    "$@" 2>&1 | sed -e 's/^/    /' -e "s|$SITE/|demo-site/|g" -e "s|$HERE/|examples/|g"
    local code=${PIPESTATUS[0]}
    if [ "$code" -ne 0 ]; then
        echo "    (exit code $code)"
        failures=$((failures + 1))
    fi
    return "$code"
}

for program in mhsim ccpo zvccin; do
    if [ ! -x "$BIN/$program" ]; then
        echo "demo: $BIN/$program is missing; build first (make build)" >&2
        exit 1
    fi
done

# A site from an earlier demo may hold a user's experiments: it is moved
# aside, not deleted.
if [ -e "$SITE" ]; then
    rm -rf "$SITE.old"
    mv "$SITE" "$SITE.old"
    echo "demo: starting over on a new site; the site of the last demo, as you left it,"
    echo "      is now ${SITE#"$PWD"/}.old/ (it replaces an older copy there)"
fi
mkdir -p "$SITE"
export ZV_TICK_MS=0

chapter "The sample site"
say "This demo plays one delivery cycle of the gateway between an MHS mail
host and a cc:Mail post office, on this machine. Two stand-ins play the
peers: mhsim is the MHS host (it keeps its mail root in demo-site/mhs) and
ccpo is the post office (demo-site/postoffice) together with its IMPORT.EXE
and EXPORT.EXE utilities, the only way the gateway reaches it. The site is
described in examples/site/."

chapter "1. The MHS host and its gateway"
say "An MHS host keeps its tables in the mail root's PUBLIC directory; the
gateway learns the MHS version from NETDIR.TAB. Each gateway gets a
directory under GATES/, named after its MHS host name, with the queues
OUT/ and OPARCEL/ (mail MHS hands to the gateway), IN/ and IPARCEL/ (mail
the gateway hands to MHS) and PUBLIC/, where the settings, the log and the
installed programs live: INPOST.EXE is the gateway, IMPORT.EXE and
EXPORT.EXE are the post office's utilities."
run "$BIN/mhsim" init "$MHS" --version "$MHS_VERSION"
run "$BIN/mhsim" gateway "$MHS" "$GATEWAY" --po-path "$PO" --po-name "$PO_NAME" \
    --po-password "$PO_PASSWORD" --gw-name "$GW_ACCOUNT" --gw-password "$GW_PASSWORD" \
    --smf "$SMF_VERSION"
say "The post office mapping table ties the post office to an MHS host and
workgroup (examples/site/mappings.txt, written as PUBLIC/ZVCCMAIL.MAP):"
grep -v '^#' "$SITE_SOURCE/mappings.txt" | sed 's/^/    /'
grep -v '^#' "$SITE_SOURCE/mappings.txt" | sed 's/|/\xff/g; s/$/\r/' >"$GW_DIR/PUBLIC/ZVCCMAIL.MAP"

chapter "2. The post office"
say "The post office $PO_NAME has the users of examples/site/users.txt and an
account $GW_ACCOUNT for the gateway: cc:Mail users address MHS users as
\"MHS-address at $GW_ACCOUNT\", and such mail waits in that account's queue
until the gateway collects it."
run "$BIN/ccpo" init "$PO" --name "$PO_NAME" --password "$PO_PASSWORD"
run "$BIN/ccpo" gateway add "$PO" "$GW_ACCOUNT" --password "$GW_PASSWORD"
while IFS= read -r user; do
    [ -n "$user" ] && run "$BIN/ccpo" user add "$PO" "$user"
done <"$SITE_SOURCE/users.txt"
run "$BIN/ccpo" user list "$PO"

chapter "3. Mail from MHS to the post office"
say "John Smith, an MHS user, writes to Ann Jones and copies Nemo Nobody, who
is not a user of the post office. MHS queues the message as an SMF file in
the gateway's OUT/ and the attachment as a parcel in OPARCEL/:"
run "$BIN/mhsim" send "$MHS" "$GATEWAY" --from "$MHS_USER" --to "$PO_ADDRESS_ANN" \
    --cc "$PO_ADDRESS_NOBODY" --subject "Q4 figures" \
    --body-file "$SITE_SOURCE/messages/from-john.txt" \
    --attach "$SITE_SOURCE/files/q4 figures.csv"
say "The queued file, as the gateway will read it (its first line, the byte
03 shown as \".\", says SMF-70; header lines end in LF, text lines in CR LF):"
for message in "$GW_DIR"/OUT/*; do
    [ "$(basename "$message")" == MAIL.FLG ] && continue
    echo "    --- OUT/$(basename "$message") ---"
    tr -d '\r' <"$message" | tr '\003' '.' | sed 's/^/    | /'
done

chapter "4. Mail from the post office to MHS"
say "Ann answers John through the gateway account and copies Bob Brown, her
colleague in the same post office. Bob's copy is delivered at once; John's
waits in the queue of the account $GW_ACCOUNT:"
run "$BIN/ccpo" send "$PO" --from "Jones, Ann" --to "$MHS_ADDRESS_JOHN" --cc "Brown, Bob" \
    --subject "Re: Q4 figures" --body-file "$SITE_SOURCE/messages/from-ann.txt" \
    --attach "$SITE_SOURCE/files/notes.txt"

chapter "5. One delivery cycle"
say "The MHS host starts the gateway once a cycle: PUBLIC/INPOST.EXE with the
gateway directory and a temporary directory (mhsim run does the same). The
gateway imports every message from OUT/ into the post office with
IMPORT.EXE, reports recipients the post office did not know back to the
sender, then collects the post office's mail for MHS with EXPORT.EXE, one
message at a time, and queues it in IN/. Within the hours set for
directory synchronisation (all day unless set otherwise) it also keeps the
two user directories in step, before and after the mail. Everything it does
goes to its log, which it also prints:"
run "$BIN/mhsim" run "$MHS" "$GATEWAY"

chapter "6. The log"
say "PUBLIC/ZVCCMAIL.LOG keeps the same lines for the administrator (a new
log each day; the day before is kept as ZVCCMAIL.BAK):"
if [ -f "$GW_DIR/PUBLIC/ZVCCMAIL.LOG" ]; then
    tr -d '\a' <"$GW_DIR/PUBLIC/ZVCCMAIL.LOG" | sed 's/^/    /'
else
    echo "    (no log was written)"
    failures=$((failures + 1))
fi

chapter "7. Ann's mailbox"
say "The post office delivered John's message to Ann, with its attachment
under a DOS file name made from its name (eight characters, a dot, the
extension), and with John's MHS address followed by \"at $GW_ACCOUNT\" so that
Ann can reply through the gateway. Nemo Nobody's copy could not be
delivered:"
run "$BIN/ccpo" inbox "$PO" "Jones, Ann"

chapter "8. What MHS receives"
say "In IN/ the gateway left two SMF messages for MHS: the non-delivery
report for Nemo Nobody, from the gateway's mail service \"-MaiSer-\" to
John, and Ann's answer to John with her notes as a parcel in IPARCEL/. MHS
picks them up and routes them on (mhsim pickup prints them and takes them
away):"
run "$BIN/mhsim" pickup "$MHS" "$GATEWAY" >"$SITE/pickup.txt"
cat "$SITE/pickup.txt"
if grep -q "^    From: MAIL@$GATEWAY {" "$SITE/pickup.txt"; then
    say "Ann's address reaches MHS as MAIL@$GATEWAY {Jones, Ann}: the user MAIL at
the gateway's host, with her cc:Mail name in braces, so that a reply from
John comes back through the gateway to her. Once directory synchronisation
has published the post office's users to MHS, the gateway writes short MHS
names instead (SMF-70 names of up to eight characters)."
else
    say "Ann's address reaches MHS as her short MHS name at the workgroup of her
post office (the mapping table above): directory synchronisation gave the
post office's users SMF-70 names of up to eight characters and published
them to MHS at the start of the cycle."
fi
left="$(find "$GW_DIR/OUT" "$GW_DIR/OPARCEL" -type f ! -name MAIL.FLG | wc -l)"
echo
if [ "$left" -ne 0 ]; then
    say "Note: $left file(s) are still queued in OUT/ or OPARCEL/ for the next cycle."
fi

chapter "The end"
if [ "$failures" -eq 0 ]; then
    say "One cycle moved mail both ways. The site stays in demo-site/ under the
build directory: run \"mhsim send\" and \"ccpo send\" again, then \"mhsim run\",
to watch another cycle, or open the configuration program on it. README.md
shows how, and how to run the gateway against real directories. The next
\"make demo\" starts over on a new site and keeps this one as demo-site.old/."
    exit 0
fi
say "$failures step(s) failed; see the exit codes above."
exit 1
