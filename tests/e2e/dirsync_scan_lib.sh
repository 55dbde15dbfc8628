# Helpers of the directory-sync end-to-end tests: a site (lib.sh) whose
# cc:Mail database is a ccpo post office, ccpo installed as EXPORT.EXE and
# IMPORT.EXE, the mapping table, and the bytes of stores and tables as the
# gateway must write them. Not a test itself. Source it after setting
# FAKE_NOW ("YYYY-MM-DD hh:mm:ss") when the run needs a fixed clock.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

CCPO="$ZV_BIN/ccpo"
export NO_FAKE_STAT=1
# faketime preloads itself in front of a sanitizer build's runtime.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

# ds_site: a fresh site, post office PO (password POPASS) with the gateway
# account MHS (GWPASS), ccpo as both utilities, the schedule's quiet
# settings removed (so the user scan is due in every run inside the window).
ds_site() {
    zv_site_new "${1:-CCMAIL}"
    rm -rf "$ZV_CCDATA"
    ds_ccpo init "$ZV_CCDATA" --name PO --password POPASS
    ds_ccpo gateway add "$ZV_CCDATA" MHS --password GWPASS
    ln -s "$CCPO" "$ZV_PUBLIC/EXPORT.EXE"
    ln -s "$CCPO" "$ZV_PUBLIC/IMPORT.EXE"
    zv_setting cc:Mail-User-Scan-Frequency ""
    zv_setting cc:Mail-Last-User-Scan ""
}

# ds_ccpo ARG...: an administrator's ccpo command; output discarded.
ds_ccpo() { "$CCPO" "$@" >/dev/null || zv_fail "ccpo $*"; }

# ds_map ROW...: writes ZVCCMAIL.MAP, each row "postoffice|host|workgroup".
ds_map() {
    local row
    : >"$ZV_PUBLIC/ZVCCMAIL.MAP"
    for row in "$@"; do
        printf '%s\r\n' "$row" | tr '|' '\377' >>"$ZV_PUBLIC/ZVCCMAIL.MAP"
    done
}

# ds_run: one gateway run (under faketime when FAKE_NOW is set).
ds_run() {
    if [ -n "${FAKE_NOW:-}" ]; then
        ZV_OUT=$ZV_SITE/stdout
        ZV_ERR=$ZV_SITE/stderr
        (cd "$ZV_SITE" && timeout 120 faketime -f "@$FAKE_NOW" "$ZV_BIN/zvccin" "$ZV_GATE_DOS" \
            "$ZV_TEMP_DOS" </dev/null >"$ZV_OUT" 2>"$ZV_ERR")
        ZV_RC=$?
    else
        zv_run_gateway
    fi
}

# ds_bytes PERL-EXPR OUTFILE: writes the bytes of a perl expression, with the
# record builders below available (all little-endian, zero padding):
#   hdr(host, postoffice, workgroup)  the 128-byte table header entry
#   usr(short, full)                  a 128-byte table user entry
#   rec(full, short, seen, inuse)     a 138-byte host user store record
#   idx(freehead, [recno, key]...)    a store index (record length 138)
ds_bytes() {
    perl -e '
        sub z { my ($t, $n) = @_; $t = substr($t, 0, $n - 1); return $t . ("\0" x ($n - length $t)); }
        sub hdr { my ($h, $p, $w) = @_; return "\0\x1A" . z($h, 19) . z("cc:Mail: $p", 25) . ("\0" x 71) . "F" . z($w, 10); }
        sub usr { my ($s, $f) = @_; return "\x02" . z($s, 9) . z($f, 118); }
        sub rec { my ($f, $s, $seen, $use) = @_; return z($f, 127) . z($s, 9) . chr($seen) . chr($use); }
        sub idx { my ($free, @e) = @_; my $o = pack("Vvv", $free, 138, 255);
                  while (@e) { my $n = shift @e; my $k = shift @e; $o .= pack("V", $n) . substr($k . ("\0" x 4), 0, 4); }
                  return $o; }
        binmode STDOUT; print eval($ARGV[0]); die $@ if $@;' "$1" >"$2"
}

# ds_expect_bytes FILE PERL-EXPR WHAT: the file holds exactly those bytes.
ds_expect_bytes() {
    local expected=$ZV_SITE/expected.bin
    ds_bytes "$2" "$expected"
    if ! cmp -s "$1" "$expected"; then
        zv_fail "$3: $(basename "$1") differs:
$(diff <(od -A d -c "$expected") <(od -A d -c "$1") | head -20)"
    fi
}

# ds_stamp FILE: the modification time at full precision.
ds_stamp() { stat -c '%y' "$1"; }

# ds_files DIR: the names of the files in DIR, one a line.
ds_files() { (cd "$1" && ls -1); }
