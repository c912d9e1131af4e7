#!/usr/bin/env bash
# The tutor starts full-screen on a 1024 x 768 display with its background and
# padded caption, and quits through the close box and Yes; started again, it
# shows its menu buttons and quits through Esc on the first button and Yes.
source "$(dirname "$0")/lib.sh"

start_xvfb 1024x768
DATA="$WORK/data"
mkdir -p "$DATA"
: >"$DATA/datatu.txt"
: >"$DATA/data.mtd"
: >"$DATA/Yes1"  # set up before: no first-run set-up
start_tutor "$DATA"

win=$("$XDRIVER" wait "LUMERAN 2.4" "$E2E_WAIT") || fail "no window"
expected="[$(printf '%110s' '')LUMERAN 2.4]"
captioned() { [ "$("$XDRIVER" name "$win")" = "$expected" ]; }
poll "$E2E_WAIT" captioned || fail "caption is $("$XDRIVER" name "$win")"
placed() { [ "$("$XDRIVER" geometry "$win")" = "0 0 1024 745" ]; }
poll "$E2E_WAIT" placed || true  # the checks below name what differs
read -r x y w h < <("$XDRIVER" geometry "$win")
# Without a window manager the window has no frame: it covers the full width
# and 97 % of the height (11174 twips = 745 pixels).
[ "$x" -eq 0 ] && [ "$y" -eq 0 ] || fail "window at $x,$y"
[ "$w" -eq 1024 ] || fail "window width $w"
[ "$h" -eq 745 ] || fail "window height $h"

# The background picture is shown (not a plain grey or black window), and the
# strip below the window is the bare screen.
background_shown() { local c; c=$(pixel "$1" 512 360); [ "$c" != "0,0,0" ] && [ "$c" != "212,208,200" ]; }
shot=$(shot_until startup "no background picture (see startup.png)" background_shown)
centre=$(pixel "$shot" 512 360)
[ "$centre" != "0,0,0" ] && [ "$centre" != "212,208,200" ] || fail "no background picture: $centre"
[ "$(pixel "$shot" 512 760)" = "0,0,0" ] || fail "the window reaches below 97 % of the screen"

# The close box: the quit question comes, Enter answers its default, Yes.
"$XDRIVER" close "$win"
box=$("$XDRIVER" waitexact "LUMERAN 2.4" "$E2E_WAIT") || fail "no quit question"
import -window root "$ARTIFACTS/startup-quit-question.png"
xdotool windowfocus --sync "$box" key Return
wait_tutor_exit 10
status=$TUTOR_STATUS
[ "$status" -eq 0 ] || fail "exit status $status"
[ "$(record32 "$DATA/data.Kcu" 6)" = "3" ] || fail "record 6 is $(record32 "$DATA/data.Kcu" 6)"
# Second start, on the small sample data: the buttons appear, the first one
# has the focus, Esc asks the question and Yes quits.
SAMPLE="$WORK/sample"
build_sample_data "$SAMPLE" --size tiny --tones
start_tutor "$SAMPLE"
win=$("$XDRIVER" wait "LUMERAN 2.4" "$E2E_WAIT") || fail "no window the second time"
# The first button (left column, first row) shows its face over the
# background once the dictionaries are loaded.
has_button_face() { [ "$(pixel "$1" 300 217)" != "$(pixel "$1" 150 217)" ]; }
shot_until startup-menu "no menu button" has_button_face >/dev/null
xdotool windowfocus --sync "$win"
wait_menu_ready
box=""
for ((i = 0; i < 5; i++)); do
  [ -n "$box" ] && break
  xdotool mousemove 476 217 key Escape
  box=$("$XDRIVER" waitexact "LUMERAN 2.4" 3) || box=""
done
[ -n "$box" ] || fail "no quit question after Esc"
xdotool windowfocus --sync "$box" key Return
wait_tutor_exit 10
status=$TUTOR_STATUS
[ "$status" -eq 0 ] || fail "exit status $status after Esc"
[ "$(record32 "$SAMPLE/data.Kcu" 6)" = "3" ] || fail "record 6 is $(record32 "$SAMPLE/data.Kcu" 6) after Esc"
echo "PASS"
