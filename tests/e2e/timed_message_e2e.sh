#!/usr/bin/env bash
# A long timed message answers Esc and the close box at once (1024 x 768, the
# sample data): the lesson "Good Night", last of the reading list, has no
# recording, and opening it shows a message for ten seconds. Esc pressed
# while it shows takes it down at once (timed on the screen, from the key
# press to the message's frame changing) and does nothing else: the lesson
# opens and stays open, and the next Esc leaves it for the list. Started
# again, the same message gives way to the close box at once, and the tutor
# ends with status 0 (with a section open it asks nothing).
# "At once" is checked here only against the message's own ten seconds, so
# that a busy machine cannot fail the test; how fast the answer comes (its
# aim is half a second) is measured by bench/timed_message_bench.sh, which
# runs this script and reads the times it prints.
source "$(dirname "$0")/lib.sh"

SHOTS="$ARTIFACTS/timed-message"
mkdir -p "$SHOTS"
LIST_FRAME="255,255,255" LESSON_FRAME="255,224,192" HIGHLIGHT='rgb(48,140,198)'
# An answer later than this (ms) came from the message's own end, not from
# the key or the close box.
ANSWER_MS=5000

# Takes the screenshot NAME until CHECK (a command given the file) holds, for
# up to 20 s; prints the file; fails with MESSAGE.
wait_screen() {
  local name="$1" message="$2" f
  shift 2
  local until=$((SECONDS + 20))
  while ((SECONDS < until)); do
    f=$(shot "$name")
    if "$@" "$f"; then
      echo "$f"
      return 0
    fi
    sleep 0.2
  done
  fail "$message"
}

is_list() { [ "$(pixel "$1" 117 400)" = "$LIST_FRAME" ] && [ -z "$(red_frame "$1")" ]; }
is_lesson() { [ "$(pixel "$1" 117 400)" = "$LESSON_FRAME" ] && [ -z "$(red_frame "$1")" ]; }
# The list's last line is selected: the highlight lies in the lowest band of
# the text area.
last_line_selected() {
  local n
  n=$(convert "$1" -crop 760x90+130+580 +repage -fill black +opaque "$HIGHLIGHT" -fill white -opaque "$HIGHLIGHT" \
    -format '%[fx:int(mean*w*h+0.5)]' info:)
  [ "$n" -gt 1000 ]
}

# From the start to the message of "Good Night"; FX FY: a point on the
# message's frame.
open_good_night() {
  local f w h x y
  "$XDRIVER" wait "LUMERAN 2.4" 20 >/dev/null || fail "no window"
  wait_screen menu "no menu" menu_on_show >/dev/null
  xdotool key Return  # the first button has the focus
  wait_screen list "no reading list after Enter on the first button" is_list >/dev/null
  xdotool key ctrl+End
  wait_screen list-end "Ctrl+End did not reach the list's last line" last_line_selected >/dev/null
  xdotool key Return
  f=$(wait_screen message "no message about the missing recording" has_message)
  read -r w h x y <<<"$(red_frame "$f")"
  FX=$((x + 2)) FY=$((y + h / 2))
}

start_xvfb 1024x768
DATA="$WORK/data"
build_sample_data "$DATA"

# ---- Esc --------------------------------------------------------------------
start_tutor "$DATA"
open_good_night
ms=$("$XDRIVER" answer "$FX" "$FY" 20 key Escape) || fail "the message was still on show 20 s after Esc"
echo "Esc answered in $ms ms"
[ "$ms" -lt "$ANSWER_MS" ] || fail "Esc was answered in $ms ms"
wait_screen lesson "the lesson did not open after its message" is_lesson >/dev/null
# The lesson stays: the next Esc leaves it for the list, the one after for
# the menu.
xdotool key Escape
wait_screen esc-lesson "no list after Esc in the lesson" is_list >/dev/null
xdotool key Escape
wait_screen esc-list "no menu after Esc in the list" menu_on_show >/dev/null
xdotool key Escape
box=$("$XDRIVER" waitexact "LUMERAN 2.4" 20) || fail "no quit question"
xdotool windowfocus --sync "$box" key Return
wait_tutor_exit 20
[ "$TUTOR_STATUS" -eq 0 ] || fail "exit status $TUTOR_STATUS after Esc and Yes"

# ---- the close box ----------------------------------------------------------
start_tutor "$DATA"
win=$("$XDRIVER" wait "LUMERAN 2.4" 20) || fail "no window the second time"
open_good_night
ms=$("$XDRIVER" answer "$FX" "$FY" 20 close "$win") || fail "the message was still on show 20 s after the close box"
echo "the close box answered in $ms ms"
[ "$ms" -lt "$ANSWER_MS" ] || fail "the close box was answered in $ms ms"
# A section is open: the close box ends the tutor without a question.
wait_tutor_exit 20
[ "$TUTOR_STATUS" -eq 0 ] || fail "exit status $TUTOR_STATUS after the close box"
echo "PASS"
