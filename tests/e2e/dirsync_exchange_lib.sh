# Helpers of the table exchange and SMF-71 end-to-end tests, on top of
# lib.sh and dirsync_scan_lib.sh: host table entries written byte for byte, the mapping table and
# host list, a recording IMPORT.EXE, and readers of what the gateway queued
# in IN\ and IPARCEL\. Sourced, not run.
source "$(dirname "${BASH_SOURCE[0]}")/dirsync_scan_lib.sh"

# dx_header HOST POSTOFFICE WORKGROUP / dx_user SHORT FULL [KIND] /
# dx_host NAME TITLE: one 128-byte table entry on standard output.
dx_entry() {
    perl -e 'my ($kind, @fields) = @ARGV; my $e = "\0" x 128; substr($e, 0, 1) = chr($kind);
        while (@fields) { my ($at, $text) = splice(@fields, 0, 2); substr($e, $at, length $text) = $text; }
        print $e' "$@"
}
dx_header() { dx_entry 0 1 $'\x1a' 2 "$1" 21 "cc:Mail: $2" 117 F 118 "$3"; }
dx_user() { dx_entry "${3:-2}" 1 "$1" 10 "$2"; }
dx_host() { dx_entry 4 1 "$1" 12 "$2"; }

# dx_mapping ROW...: ZVCCMAIL.MAP, each row "PO HOST WORKGROUP" (blank separated).
dx_mapping() {
    local row
    : >"$ZV_PUBLIC/ZVCCMAIL.MAP"
    for row in "$@"; do
        set -- $row
        printf '%s\xff%s\xff%s\r\n' "$1" "$2" "$3" >>"$ZV_PUBLIC/ZVCCMAIL.MAP"
    done
}

# dx_partners LINE...: ZVCCMAIL.DA, each line "HOST LEVEL".
dx_partners() { printf '%s\r\n' "$@" >"$ZV_PUBLIC/ZVCCMAIL.DA"; }

# dx_recording_import: an IMPORT.EXE that appends each ZVCCMAIL.IMP it is
# given to $ZV_SITE/imported and exits 0.
dx_recording_import() {
    zv_install_utility IMPORT.EXE 0 "cat ZVCCMAIL.IMP >>$(printf %q "$ZV_SITE/imported")"
    : >"$ZV_SITE/imported"
}

# dx_export_utility: an EXPORT.EXE that has no message to export and, asked
# for the directory, writes $ZV_SITE/directory.exp (empty when missing) as
# ZVCCMAIL.EXP.
dx_export_utility() {
    zv_install_utility EXPORT.EXE 0 "case \$1 in *DIRECTORY/PROP*) cat $(printf %q "$ZV_SITE/directory.exp") >ZVCCMAIL.EXP 2>/dev/null || : >ZVCCMAIL.EXP ;; esac"
}

# dx_site GATEWAY: a lib.sh site with the two test utilities above.
dx_site() {
    zv_site_new "$1"
    dx_recording_import
    dx_export_utility
}

# dx_queued: the message files in IN\, in name order (one a line).
dx_queued() { ls "$ZV_GATE/IN" | sort; }

# dx_parcel_of MESSAGE: the parcel name its "Attachment:" line names.
dx_parcel_of() { sed -n 's/^Attachment: //p' "$ZV_GATE/IN/$1" | head -n 1; }

# dx_to_lines: the "To:" line of every queued message, in name order.
dx_to_lines() {
    local name
    for name in $(dx_queued); do
        grep -a '^To:' "$ZV_GATE/IN/$name"
    done
}

# dx_clear_queues: empties IN\ and IPARCEL\ (as MHS would take them).
dx_clear_queues() { rm -f "$ZV_GATE"/IN/* "$ZV_GATE"/IPARCEL/*; }

# dx_run_at "YYYY-MM-DD HH:MM:SS": one gateway run with the clock fixed there.
dx_run_at() { FAKE_NOW=$1 ds_run; }

# dx_message_to ADDRESS-LINE: the name of the queued message whose first
# "To:" line is exactly that (empty when none).
dx_message_to() {
    local name
    for name in $(dx_queued); do
        if [ "$(grep -a -m1 '^To:' "$ZV_GATE/IN/$name")" = "$1" ]; then
            echo "$name"
            return
        fi
    done
}

# dx_expect_smf71_message NAME: the message is the directory information
# message to DIRAGENT@NOVELL from LONGNAME, and its parcel holds the bytes of
# ZVCCMAIL.T71.
dx_expect_smf71_message() {
    local name=$1 longname=$2 parcel
    parcel=$(dx_parcel_of "$name")
    zv_expect_file_is "$ZV_GATE/IN/$name" "\003\nTo: DIRAGENT@NOVELL\nFrom: NME-CMP-@$longname\nSubject: Novell SMF Directory Information Message\nAttachment: $parcel\nAttachment-type: CMP-ASCII\nAttachment-encoding: IBM-437\n\nThis message contains an attachment holding\r\nNovell SMF directory information data.\r\n\r\n" "SMF-71 message"
    cmp -s "$ZV_GATE/IPARCEL/$parcel" "$ZV_PUBLIC/ZVCCMAIL.T71" || zv_fail "SMF-71 parcel is not ZVCCMAIL.T71"
}
