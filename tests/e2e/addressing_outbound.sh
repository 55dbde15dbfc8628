#!/bin/bash
# Outbound addresses on an SMF-70 site: a cc:Mail user of the own post office
# goes out under the short name its host user store gives it (found under
# the name as written or one of its name forms), a name that is no SMF-70
# name and a post office without a route fall back to the braced "MAIL@"
# form, MHS users addressed through the gateway come back as they were, and
# a cc:Mail-style Send-to recipient becomes an MHS address.
source "$(dirname "$0")/outbound_lib.sh"
source "$(dirname "$0")/addressing_lib.sh"

ob_site_new 70
ad_host_store "$PUB" CCGATE "Jones, Ann=AJONES"
ob_serve_lines 1 EXPORT.DAT "Message:" \
    "From: Jones, Ann" \
    "To: jsmith@SALES (John Smith) at MHSGATE" \
    "*To: ann jones" \
    "*To: Smith, Robert" \
    "*Cc: Roe, Pat at BRANCH" \
    "Bcc: pat at WEST" \
    "Subject: Addresses" \
    "Contents:" \
    "" \
    "Text item: Text_1" \
    "" \
    "Hello"
ob_run
zv_expect_rc 0 "exit code"
mapfile -t messages < <(ob_files_of "$GW/IN")
zv_expect_eq "${#messages[@]}" 1 "messages in IN"
smf="$GW/IN/${messages[0]}"
header=$(sed -n '2,/^$/p' "$smf" | grep -v '^Date:')
expected='From: AJONES@SALES (Jones, Ann)
Subject: Addresses
MCB-options: NNYNDDD
To: jsmith@SALES (John Smith),
 AJONES@SALES (ann jones),
 MAIL@CCGATE {Smith, Robert}
Copies-to: MAIL@CCGATE {Roe, Pat at BRANCH}
Send-to: jsmith@SALES (John Smith),
 pat @  WEST'
zv_expect_eq "$header" "$expected" "SMF header"
zv_done
