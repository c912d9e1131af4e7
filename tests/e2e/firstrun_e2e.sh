#!/usr/bin/env bash
# A first start in a data folder without "\Yes1": the tutor shows where the
# README is (the folder holds it), checks that speech works, leaves nothing
# but the empty marker behind, ends with status 0 before any window of its
# own, and writes nothing on its error output; the next start runs.
source "$(dirname "$0")/lib.sh"

start_xvfb 1024x768
DATA="$WORK/data"
build_sample_data "$DATA" --size tiny --tones
[ -s "$DATA/README.md" ] || fail "the data folder holds no README.md"
rm "$DATA/Yes1"
before=$(cd "$DATA" && find . | sort)
start_tutor "$DATA"

box=$("$XDRIVER" waitexact "LUMERAN 2.4" "$E2E_WAIT") || fail "no first-run box"
drawn || fail "the screen did not hold still with the first-run box"
shot=$(shot firstrun-box)
# Only the box: no window of the tutor's own behind it (its name would be
# padded with blanks, and the screen around the box stays bare).
[ "$(pixel "$shot" 20 20)" = "0,0,0" ] || fail "something besides the box is on the screen"
xdotool windowfocus --sync "$box" key Return
# With espeak-ng's data installed no second box follows: the tutor ends.
second_box() { second=$("$XDRIVER" waitexact "LUMERAN 2.4" 0.1) && [ "$second" != "$box" ]; }
ended_or_second_box() { tutor_ended || second_box; }
poll "$E2E_WAIT" ended_or_second_box || fail "the first run neither ended nor showed a box"
if ! tutor_ended && second_box; then
  shot firstrun-second-box >/dev/null
  xdotool windowfocus --sync "$second" key Return
  fail "a second box came although espeak-ng is installed"
fi
wait_tutor_exit 10
[ "$TUTOR_STATUS" -eq 0 ] || fail "the first run ended with status $TUTOR_STATUS"
[ -f "$DATA/Yes1" ] && [ ! -s "$DATA/Yes1" ] || fail "no empty marker"
after=$(cd "$DATA" && find . | sort)
[ "$after" = "$(printf '%s\n./Yes1' "$before" | sort)" ] || fail "the first run changed the folder: $(diff <(echo "$before") <(echo "$after"))"
[ ! -s "$WORK/tutor.log" ] || fail "the first run wrote on its error output: $(cat "$WORK/tutor.log")"

# The next start runs: the window comes, and quits through its close box.
start_tutor "$DATA"
win=$("$XDRIVER" wait "LUMERAN 2.4" "$E2E_WAIT") || fail "no window at the next start"
padded_title() { "$XDRIVER" name "$win" | grep -q "^\[ \{110\}LUMERAN 2.4\]$"; }
poll "$E2E_WAIT" padded_title || fail "the next start shows $("$XDRIVER" name "$win")"
shot firstrun-next-start >/dev/null
"$XDRIVER" close "$win"
quit=$("$XDRIVER" waitexact "LUMERAN 2.4" "$E2E_WAIT") || fail "no quit question"
xdotool windowfocus --sync "$quit" key Return
wait_tutor_exit 10
[ "$TUTOR_STATUS" -eq 0 ] || fail "the next start ended with status $TUTOR_STATUS"
[ ! -s "$WORK/tutor.log" ] || fail "the tutor wrote on its error output: $(cat "$WORK/tutor.log")"
echo "PASS"
