# A gateway killed (SIGKILL) while it writes a message with a large
# attachment for MHS: no empty or partial file is left in IN\ under a name
# MHS picks up, and the next run delivers the message exactly once, whole.
# The test EXPORT.EXE leaves the export and starts a watcher that kills the
# gateway as soon as a file matching a pattern appears: a work file in IN\
# or IPARCEL\ (the kill lands while the message or its parcel is written),
# or the delivery record or a journal entry in PUBLIC\ (it lands around the
# hand-over).
source "$(dirname "$0")/outbound_lib.sh"
MHSIM="$ZV_BIN/mhsim"
SIZE=$((40 * 1024 * 1024))

# killing_export PATTERN: EXPORT.EXE whose first run serves serve/1 and kills
# the gateway once a file matches the host path pattern; later runs serve
# nothing.
killing_export() {
    printf '%s' "$1" >"$SERVE/pattern"
    cat >"$PUB/EXPORT.EXE" <<SCRIPT
#!/bin/bash
serve="$SERVE"
case "\$1" in *DIRECTORY/PROP*) : >ZVCCMAIL.EXP; exit 0 ;; esac
[ -e "\$serve/served" ] && exit 0
: >"\$serve/served"
cp -p "\$serve/1/"* .
gateway=\$PPID
pattern="\$(cat "\$serve/pattern")"
(
    while kill -0 "\$gateway" 2>/dev/null; do
        if compgen -G "\$pattern" >/dev/null; then
            kill -9 "\$gateway"
            : >"\$serve/killed"
            exit 0
        fi
    done
) </dev/null >/dev/null 2>&1 &
exit 0
SCRIPT
    chmod 755 "$PUB/EXPORT.EXE"
}

for trigger in 'IN/*.$$$' 'IPARCEL/*.$$$' 'PUBLIC/EXPORT.SNT' 'PUBLIC/*.SNT'; do
    queue="${trigger%%/*}"
    ob_site_new 70
    ob_serve_lines 1 EXPORT.DAT "From: JDOE" "To: kim@EAST at MHSGATE" "Subject: big" "Contents:" \
        "a large file" "File item: BIG.BIN 1/2/97 3:04PM"
    head -c "$SIZE" /dev/urandom >"$SERVE/1/BIG.BIN"
    killing_export "$GW/$trigger"
    ob_run
    # The watcher ends with the gateway; wait for it to be done with its note.
    while pgrep -f "$PUB/EXPORT.EXE" >/dev/null 2>&1; do :; done
    if [ -e "$SERVE/killed" ]; then
        # faketime reports the killed gateway as a failure of its own.
        [ "$ZV_RC" -ne 0 ] || zv_fail "the killed gateway exited 0 ($queue)"
    else
        echo "outbound_killed_writing: the gateway finished before the kill ($queue)"
    fi
    # Whatever MHS could pick up now is whole.
    for name in $(ls "$GW/IN" | grep -v '\.'); do
        grep -q $'^a large file\r$' "$GW/IN/$name" || zv_fail "partial message IN/$name ($queue)"
        parcel="$(sed -n 's/^Attachment: //p' "$GW/IN/$name")"
        zv_expect_eq "$(stat -c %s "$GW/IPARCEL/$parcel" 2>/dev/null)" "$SIZE" \
            "parcel of IN/$name ($queue)"
    done

    ob_run
    zv_expect_rc 0 "exit code of the run after the kill ($queue)"
    ls "$GW/IN" "$GW/IPARCEL" "$PUB" | grep -q '\.\$\$\$$' && zv_fail "work file left ($queue)"
    [ ! -e "$PUB/EXPORT.DAT" ] && [ ! -e "$PUB/BIG.BIN" ] || zv_fail "PUBLIC not cleaned ($queue)"
    mapfile -t messages < <(ob_files_of "$GW/IN")
    zv_expect_eq "${#messages[@]}" 1 "messages after the kill ($queue)"
    parcel="$(sed -n 's/^Attachment: //p' "$GW/IN/${messages[0]}")"
    cmp -s "$GW/IPARCEL/$parcel" "$SERVE/1/BIG.BIN" || zv_fail "parcel not whole ($queue)"
    zv_expect_eq "$(ob_files_of "$GW/IPARCEL")" "$parcel" "parcels after the kill ($queue)"
done
zv_done
