#!/bin/bash
# A cc:Mail database on another NetWare server: attach and log in with the
# NetWare user, map the first free drive (K: when C: to J: are taken), and
# hand the utilities the drive path and the drive table; the NetWare form of
# the path; no account; NONETWARE; all letters taken; a failed login; a
# gateway directory on the network; bad lines of the network file. The
# password never shows.
source "$(dirname "$0")/lib.sh"

# site: a site whose drives C: to J: are taken (F: is the site root), with
# servers SERVER1 (logged in) and SERVER2 (the database on its volume VOL1).
site() {
    zv_site_new
    local drives="C=/" letter
    for letter in D E G H I J; do
        mkdir -p "$ZV_SITE/drive$letter"
        drives="$drives,$letter=$ZV_SITE/drive$letter"
    done
    export ZV_DRIVES="$drives,F=$ZV_ROOT"
    mkdir -p "$ZV_SITE/server1/SYS" "$ZV_SITE/server2/VOL1/CCDATA"
    : >"$ZV_SITE/server2/VOL1/CCDATA/CLANDATA"
    zv_network_file "server SERVER1 $ZV_SITE/server1" "server SERVER2 $ZV_SITE/server2" \
        "user SERVER2 ADMIN Secret99" "login SERVER1"
    zv_setting cc:Mail-Path '\\SERVER2\VOL1\CCDATA\'
    zv_setting NetWare-User ADMIN
    zv_setting NetWare-Password Secret99
    zv_install_utility EXPORT.EXE 0
}
no_password() {
    local file
    for file in "$ZV_LOG" "$ZV_OUT" "$ZV_ERR"; do
        zv_expect_lacks "$file" 'Secret99' "$1: password in $(basename "$file")"
        zv_expect_lacks "$file" 'secret99' "$1: password in $(basename "$file")"
    done
}
mapped_to_k() {
    zv_expect_rc 0 "$1"
    zv_expect_file_is "$ZV_PUBLIC/EXPORT.EXE.args" \
        'NAME/1 MHS GWPASS K:\\CCDATA\\ @EXPORT.DAT FILES/DETACH END/1 FORMAT/FAN\n' "$1: tail"
    zv_expect_has "$ZV_PUBLIC/EXPORT.EXE.env" ",K=$ZV_SITE/server2/VOL1" "$1: K in ZV_DRIVES"
    no_password "$1"
}

site
zv_run_gateway
mapped_to_k "network path with a NetWare user"

site
zv_setting cc:Mail-Path 'server2/VOL1:ccdata'
zv_run_gateway
mapped_to_k "NetWare form"

site
zv_setting NetWare-User ''
zv_setting NetWare-Password ''
zv_run_gateway
mapped_to_k "no NetWare account"

site
zv_setting NetWare-Password 'wrong'
export NONETWARE=1
zv_run_gateway
mapped_to_k "NONETWARE: redirection only, no login"
unset NONETWARE

# The database server is the one logged in already: the attach answers
# "already attached", no login is tried, the drive is still mapped.
site
zv_network_file "server SERVER2 $ZV_SITE/server2" "user SERVER2 ADMIN other" "login SERVER2"
zv_run_gateway
mapped_to_k "already attached"

# A failed login: the message with server and user, a pause, exit 255.
site
zv_setting NetWare-Password 'Secret98'
zv_run_gateway
zv_expect_rc 255 "failed login"
zv_expect_has "$ZV_LOG" 'Error attaching to server SERVER2 as User ADMIN.\n\a' "failed login"
zv_expect_lacks "$ZV_LOG" 'Secret98' "failed login: password in the log"
zv_expect_lacks "$ZV_OUT" 'Secret98' "failed login: password on the console"
[ -e "$ZV_PUBLIC/EXPORT.EXE.args" ] && zv_fail "failed login: utility ran"

# A last line without its line end: the NetWare user takes in the password
# key after it; the login fails and the message shows the user only.
site
zv_setting NetWare-User ''
zv_setting NetWare-Password ''
printf 'NetWare-User=ADMINNetWare-Password=Secret99' >>"$ZV_INI"
zv_run_gateway
zv_expect_rc 255 "user without line end"
zv_expect_has "$ZV_LOG" 'Error attaching to server SERVER2 as User ADMIN.\n\a' "user without line end"
no_password "user without line end"

# Every letter taken.
site
drives="C=/"
for letter in D E G H I J K L M N O P Q R S T U V W X Y Z; do
    drives="$drives,$letter=$ZV_SITE/drive$letter"
    mkdir -p "$ZV_SITE/drive$letter"
done
export ZV_DRIVES="$drives,F=$ZV_ROOT"
zv_run_gateway
zv_expect_rc 255 "all letters taken"
zv_expect_file_is "$ZV_OUT" 'ZVcc:Mail requires one free drive mapping!\n' "all letters taken"

# The gateway directory itself on the network: mapped after the database (L:).
site
mkdir -p "$ZV_SITE/server2/VOL1/GATES"
mv "$ZV_GATE" "$ZV_SITE/server2/VOL1/GATES/CCMAIL"
public=$ZV_SITE/server2/VOL1/GATES/CCMAIL/PUBLIC
zv_install_utility EXPORT.EXE 0 "" "$public"
zv_run_gateway '\\SERVER2\VOL1\GATES\CCMAIL' "$ZV_TEMP_DOS"
zv_expect_rc 0 "gateway directory on the network"
zv_expect_has "$public/EXPORT.EXE.env" ",L=$ZV_SITE/server2/VOL1" "gateway directory mapped to L:"
zv_expect_has "$public/EXPORT.EXE.env" "PWD=$public\n" "utility runs in the mapped PUBLIC"
zv_expect_has "$public/ZVCCMAIL.LOG" 'Stopped Processing\n' "log in the mapped PUBLIC"

# Bad lines of the network file: each once, with its number; the rest is used.
site
zv_network_file "server SERVER1 $ZV_SITE/server1" "frobnicate all" "server SERVER2 $ZV_SITE/server2" \
    "user SERVER2 ADMIN" "server SERVER3 $ZV_SITE/nowhere" "user SERVER2 ADMIN Secret99" \
    "login SERVER1"
zv_run_gateway
mapped_to_k "network file with bad lines"
for number in 2 4 5; do
    zv_expect_eq "$(grep -ac "network file line $number: " "$ZV_LOG")" 1 "bad line $number reported once"
done
zv_expect_eq "$(grep -ac 'network file line' "$ZV_LOG")" 3 "only the bad lines"

zv_done
