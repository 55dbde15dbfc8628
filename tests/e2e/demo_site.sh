# make demo's script: one cycle on the sample site moves mail both ways and
# ends with exit code 0; a second demo starts over and keeps the site the
# user was experimenting in as demo-site.old, with its files.
source "$ZV_SOURCE/tests/e2e/lib.sh"

zv_site_new
BUILD=$ZV_SITE/build
mkdir "$BUILD"
ln -s "$ZV_BIN" "$BUILD/bin"
OUT=$ZV_SITE/demo.out

demo() { (cd "$ZV_SITE" && bash "$ZV_SOURCE/examples/demo.sh" build </dev/null >"$OUT" 2>&1); }

demo
ZV_RC=$?
ZV_OUT=$OUT
zv_expect_rc 0 "first demo"
zv_expect_lacks "$OUT" 'starting over' "first demo"
zv_expect_has "$OUT" '* Stopped Processing\n' "the cycle"
zv_expect_has "$OUT" 'Subject: Q4 figures\n' "Ann's mailbox"
zv_expect_has "$OUT" 'Subject: Re: Q4 figures\n' "what MHS receives"
zv_expect_lacks "$OUT" '(exit code' "no step failed"
zv_expect_lacks "$OUT" 'secret' "no password shown"
[ -f "$BUILD/demo-site/mhs/GATES/CCMAIL/PUBLIC/ZVCCMAIL.LOG" ] || zv_fail "no log on the site"

# The user's experiment survives the next demo.
echo "my notes" >"$BUILD/demo-site/experiment.txt"
demo
ZV_RC=$?
zv_expect_rc 0 "second demo"
zv_expect_has "$OUT" 'demo: starting over on a new site; the site of the last demo, as you left it,\n      is now build/demo-site.old/' "second demo says so"
zv_expect_file_is "$BUILD/demo-site.old/experiment.txt" 'my notes\n' "the experiment kept"
[ ! -e "$BUILD/demo-site/experiment.txt" ] || zv_fail "the new site holds the old files"
zv_expect_has "$OUT" 'Subject: Q4 figures\n' "second demo's cycle"

zv_done
