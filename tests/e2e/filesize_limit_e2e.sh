#!/usr/bin/env bash
# The tutor under a file-size limit (ulimit -f), started with the limit's
# signal at its default, as a login shell leaves it (1024 x 768, the sample
# data). With no room at all it starts, shows its menu and quits through Esc
# and Yes with status 0. With a limit of 1 KiB and a word list 16 bytes short
# of it, a word added in a lesson is refused and told in a message; the word
# list keeps its length, the tutor goes on and quits with status 0.
source "$(dirname "$0")/lib.sh"

SHOTS="$ARTIFACTS/filesize-limit"
mkdir -p "$SHOTS"
LIST_FRAME="255,255,255" LESSON_FRAME="255,224,192"

# Starts the tutor in folder $1 under a limit of $2 blocks of 1 KiB.
start_tutor_limited() {
  (cd "$1" && ulimit -f "$2" && QT_QPA_PLATFORM=xcb exec env --default-signal=SIGXFSZ "$LUMERAN" \
    >"$WORK/tutor.log" 2>&1) &
  APP_PID=$!
}

# Takes the screenshot NAME until CHECK (a command given the file) holds, for
# up to 20 s; fails with MESSAGE, or at once when the tutor has ended.
wait_screen() {
  local name="$1" message="$2" f
  shift 2
  local until=$((SECONDS + 20))
  while ((SECONDS < until)); do
    kill -0 "$APP_PID" 2>/dev/null || { wait_tutor_exit 1; fail "the tutor ended with status $TUTOR_STATUS: $message"; }
    f=$(shot "$name")
    "$@" "$f" && return 0
    sleep 0.2
  done
  fail "$message"
}

has_popup() { [ -n "$(red_frame "$1")" ]; }
is_list() { [ "$(pixel "$1" 117 400)" = "$LIST_FRAME" ] && [ -z "$(red_frame "$1")" ]; }
is_lesson() { [ "$(pixel "$1" 117 400)" = "$LESSON_FRAME" ] && [ -z "$(red_frame "$1")" ]; }

# Esc on the menu and Yes: the tutor ends with status 0.
quit_from_menu() {
  local box
  xdotool key Escape
  box=$("$XDRIVER" waitexact "LUMERAN 2.4" 20) || fail "no quit question ($1)"
  xdotool windowfocus --sync "$box" key Return
  wait_tutor_exit 20
  [ "$TUTOR_STATUS" -eq 0 ] || fail "exit status $TUTOR_STATUS ($1)"
}

start_xvfb 1024x768
SAMPLE="$WORK/sample"
build_sample_data "$SAMPLE"

# ---- no room at all -----------------------------------------------------------
NONE="$WORK/none"
cp -r "$SAMPLE" "$NONE"
start_tutor_limited "$NONE" 0
"$XDRIVER" wait "LUMERAN 2.4" 20 >/dev/null || { wait_tutor_exit 1; fail "no window (status $TUTOR_STATUS)"; }
wait_screen menu-none "no menu under a limit of nothing" menu_on_show
quit_from_menu "under a limit of nothing"

# ---- a word list at the limit ---------------------------------------------------
FULL="$WORK/full"
cp -r "$SAMPLE" "$FULL"
# Records of 24 bytes (a word of 20 and a position of 4) up to 1008 bytes.
words=$(stat -c %s "$FULL/data.c")
for ((i = words / 24; i < 42; i++)); do printf '%-20s\0\0\0\0' "pad$i"; done >>"$FULL/data.c"
[ "$(stat -c %s "$FULL/data.c")" -eq 1008 ] || fail "the word list was not made 1008 bytes long"
start_tutor_limited "$FULL" 1
"$XDRIVER" wait "LUMERAN 2.4" 20 >/dev/null || { wait_tutor_exit 1; fail "no window (status $TUTOR_STATUS)"; }
wait_screen menu-full "no menu under a limit of 1 KiB" menu_on_show
xdotool key Return  # the first button has the focus: the reading list
wait_screen list "no reading list" is_list
# The last lesson of the list; its recording is missing, and Esc takes the
# message about it down.
xdotool key ctrl+End Return
wait_screen missing-recording "no message about the missing recording" has_message
xdotool key Escape
wait_screen lesson "the lesson did not open" is_lesson
# "late" in the first line, looked up, and Enter adds it to the word list.
xdotool mousemove 300 128 click 1
wait_screen looked-up "no entry for the word clicked" has_popup
xdotool key Return
wait_screen refused "the refused word was not told" has_message
[ "$(stat -c %s "$FULL/data.c")" -eq 1008 ] || fail "the word list is $(stat -c %s "$FULL/data.c") bytes long"
wait_screen after-refusal "the lesson did not stay after the message" is_lesson
xdotool key Escape
wait_screen back-to-list "no list after Esc in the lesson" is_list
xdotool key Escape
wait_screen back-to-menu "no menu after Esc in the list" menu_on_show
quit_from_menu "with the word list at the limit"
[ "$(stat -c %s "$FULL/data.c")" -eq 1008 ] || fail "the word list ended $(stat -c %s "$FULL/data.c") bytes long"
echo "PASS"
