# Shared set-up of the end-to-end tests: an Xvfb of their own, a data folder,
# the tutor started in it, and clean-up whatever happens.
# Arguments of every test script: LUMERAN XDRIVER ARTIFACTS_DIR SOURCE_DIR MKDATA.
set -euo pipefail
LUMERAN="$1"
XDRIVER="$2"
ARTIFACTS="$3"
SOURCE="$4"
MKDATA="$5"
mkdir -p "$ARTIFACTS"
WORK="$(mktemp -d)"
XVFB_PID=""
APP_PID=""
# How long (s) a test waits for the tutor to show what it checks, to start or
# to end: generous, so that a machine busy with other work slows a test down
# without failing it. A test never sleeps a fixed time before it looks: it
# looks again and again until the state is there or this limit has passed.
E2E_WAIT=20

cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$WORK/tutor.log" ]; then
    echo "--- the tutor's output:" >&2
    tail -n 20 "$WORK/tutor.log" >&2
  fi
  [ -n "${DISPLAY:-}" ] && import -window root "$ARTIFACTS/$(basename "$0" .sh)-failure.png" 2>/dev/null || true
  exit 1
}

# Milliseconds since the epoch.
now_ms() { local t=${EPOCHREALTIME//[.,]/}; echo $((10#$t / 1000)); }
# Runs the command (a check) again and again, a fifth of a second apart,
# until it holds or SECONDS have passed; 0 when it held. The check is tried
# once more after the limit, so a slow try never ends a wait unseen.
poll() {
  local seconds="$1" end
  shift
  end=$(($(now_ms) + seconds * 1000))
  while :; do
    if "$@"; then return 0; fi
    [ "$(now_ms)" -lt "$end" ] || break
    sleep 0.2
  done
  if "$@"; then return 0; fi
  return 1
}

# Starts Xvfb WIDTHxHEIGHT on a free display number.
start_xvfb() {
  local size="$1"
  local fifo="$WORK/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp 5>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local n
  read -r -t 20 n <"$fifo" || fail "Xvfb did not start"
  export DISPLAY=":$n"
}

# Builds the sample data into folder $1 (extra options follow).
build_sample_data() {
  local out="$1"
  shift
  "$MKDATA" build --source "$SOURCE/data/sample" --out "$out" "$@" >"$WORK/mkdata.log" 2>&1 ||
    { cat "$WORK/mkdata.log" >&2; fail "the sample data did not build"; }
}

# Starts the tutor in the data folder $1.
start_tutor() {
  # The pointer away from the first menu button, where a tutor run before may
  # have left it: wait_menu_ready knows the start by the pointer put there.
  xdotool mousemove 0 0
  # The tutor draws on our Xvfb, whatever platform the calling shell chose.
  (cd "$1" && QT_QPA_PLATFORM=xcb exec "$LUMERAN" >"$WORK/tutor.log" 2>&1) &
  APP_PID=$!
}

# Where the tutor puts the pointer, on the first menu button, as the last
# step of its start, once its dictionaries are loaded and the menu answers
# keys and clicks (before that the buttons ignore them): "x y" on each
# designed screen.
first_button_spot() {
  case "$1" in
    1024x768) echo "476 217" ;;
    800x600) echo "384 167" ;;
    *) fail "no first-button spot known for a screen of $1" ;;
  esac
}
pointer_at() { [ "$(xdotool getmouselocation | sed 's/x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/')" = "$1" ]; }
# Waits until the tutor started last is ready for the learner's keys and
# clicks on its menu (a screen of SIZE, 1024x768 unless given): the pointer
# rests on the first button.
wait_menu_ready() {
  local spot
  spot=$(first_button_spot "${1:-1024x768}")
  poll "$E2E_WAIT" pointer_at "$spot" || fail "the tutor did not finish its start (the pointer is not at $spot)"
}

# Waits for the tutor to end and puts its exit status into TUTOR_STATUS
# (called directly, not in a subshell: only this shell can wait for it).
tutor_ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
wait_tutor_exit() {
  local seconds="${1:-$E2E_WAIT}"
  [ "$seconds" -ge "$E2E_WAIT" ] || seconds=$E2E_WAIT
  poll "$seconds" tutor_ended || fail "the tutor did not end within $seconds s"
  TUTOR_STATUS=0
  wait "$APP_PID" || TUTOR_STATUS=$?
  APP_PID=""
}

# A 4-byte little-endian record (from 1) of a file, as a signed number.
record32() {
  local file="$1" rec="$2"
  od -An -t d4 -j $(((rec - 1) * 4)) -N 4 "$file" | tr -d ' '
}

# The colour of a pixel of a screenshot, as "r,g,b".
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

# "width height left top" of the red frame of a message or pop-up on a
# 1024 x 768 screen (the message bar below left out), or nothing.
red_frame() {
  local g w h x y
  g=$(convert "$1" -crop 1024x745+0+0 +repage -fill black +opaque 'rgb(255,0,0)' -trim -format '%w %h %X %Y' info: \
    2>/dev/null) || return 0
  read -r w h x y <<<"$g"
  [ "$w" -gt 20 ] && [ "$h" -gt 20 ] && echo "$w $h ${x#+} ${y#+}"
  return 0
}
# A timed message: a red frame centred across the screen.
has_message() {
  local frame w h x y
  frame=$(red_frame "$1")
  [ -n "$frame" ] || return 1
  read -r w h x y <<<"$frame"
  local off=$((2 * x + w - 1024))
  [ "${off#-}" -le 4 ]
}

# Screenshots go to $SHOTS (set by the script; the artifacts folder unless),
# with the fastest compression: the same pixels in half the time, and a test
# takes many of them.
shot() { import -window root -quality 10 "${SHOTS:-$ARTIFACTS}/$1.png"; echo "${SHOTS:-$ARTIFACTS}/$1.png"; }
# Takes the screenshot NAME again and again until CHECK (a command given the
# file) holds, for up to E2E_WAIT s; prints the file; fails with MESSAGE.
shot_holds() { SHOT_FILE=$(shot "$SHOT_NAME") && "$@" "$SHOT_FILE"; }
shot_until() {
  SHOT_NAME="$1"
  local message="$2"
  shift 2
  poll "$E2E_WAIT" shot_holds "$@" || fail "$message"
  echo "$SHOT_FILE"
}

# The text area of the panes on a 1024 x 768 screen (pixels): the central
# area (76 % of the width, 80 % of 97 % of the height), inside the panes'
# borders and left of their scroll bars.
TEXT_X=130 TEXT_Y=80 TEXT_W=750 TEXT_H=580

# Prints "y0 y1" for each line of text (dark pixels) in the text area.
text_lines() {
  convert "$1" -crop "${TEXT_W}x${TEXT_H}+${TEXT_X}+${TEXT_Y}" +repage -colorspace gray -threshold 50% -negate \
    -scale "1x${TEXT_H}!" -depth 8 txt:- |
    awk -v top="$TEXT_Y" -F'[,:() ]+' '/^[0-9]/ {
        y = $2 + top; ink = ($3 > 0)
        if (ink && !inside) { start = y; inside = 1 }
        if (!ink && inside) { print start, y - 1; inside = 0 }
      }
      END { if (inside) print start, top + '"$TEXT_H"' - 1 }'
}

# The mean colour "r g b" (0..255) of a rectangle WxH+X+Y.
mean_colour() {
  convert "$1" -crop "$2" +repage -scale '1x1!' -depth 8 txt:- |
    awk -F'[,:() ]+' '/^0,0/ { print $3, $4, $5 }'
}

# The menu on a 1024 x 768 screen without a window manager (the window's
# client area at 0,0): the centre of button N (rows 44.7 pixels apart from
# y 223; the left column's centre at x 373, the right one's at 650).
menu_button_xy() {
  local n="$1" row
  row=$((n <= 9 ? n - 1 : n - 10))
  echo "$((n <= 9 ? 373 : 650)) $((223 + row * 447 / 10))"
}
click_menu_button() {
  local x y
  read -r x y < <(menu_button_xy "$1")
  xdotool mousemove "$x" "$y" click 1
}
# Whether the screenshot shows the menu: the left ends of buttons 1, 5 and 9
# show coloured faces (two of them at least: the animated one may be in its
# white glow); a pane over them is white or grey there.
menu_on_show() {
  convert "$1" -format '%[fx:int(255*p{248,223}.r)] %[fx:int(255*p{248,223}.g)] %[fx:int(255*p{248,223}.b)] %[fx:int(255*p{248,402}.r)] %[fx:int(255*p{248,402}.g)] %[fx:int(255*p{248,402}.b)] %[fx:int(255*p{248,580}.r)] %[fx:int(255*p{248,580}.g)] %[fx:int(255*p{248,580}.b)]' info: |
    awk '{ n = 0
           for (i = 1; i <= 9; i += 3) {
             hi = $i; lo = $i
             for (j = i + 1; j < i + 3; j++) { if ($j > hi) hi = $j; if ($j < lo) lo = $j }
             if (hi - lo > 80) n++
           }
           exit !(n >= 2) }'
}
# Runs the command (a key or a click) and waits, up to E2E_WAIT s, until
# the screen answers: more than a blinking caret changes from how it was
# just before. 1 when nothing changed.
answered_by() {
  local fd line
  exec {fd}< <(exec "$XDRIVER" changes "$E2E_WAIT")
  read -r -t "$E2E_WAIT" -u "$fd" line || line=""
  [ "$line" = ready ] || fail "xdriver did not start to watch the screen"
  "$@"
  read -r -t $((E2E_WAIT + 10)) -u "$fd" line || line=""
  exec {fd}<&-
  [ "$line" = changed ]
}
# Waits until the screen holds still for MS milliseconds (300 unless
# given; no more change than a blinking caret): what a key or click started
# is drawn to the end. 1 when it still moves after E2E_WAIT s (the menu's
# animated button never holds still).
drawn() { "$XDRIVER" still "${1:-300}" "$E2E_WAIT"; }
# Presses Esc until CHECK holds for a screenshot (at most MAX presses); fails
# with MESSAGE when it does not hold then. After each press it waits until
# the screen has answered and, unless CHECK holds, until it is drawn to the
# end: so each press reaches what is then on top and no press is left over
# (on the menu Esc asks to quit). A press that changes nothing on the screen
# only lets the wait run out. ESC_PRESSES counts the presses made.
esc_until() {
  local name="$1" message="$2" max="$3" f
  shift 3
  ESC_PRESSES=0
  f=$(shot "$name-esc0")
  while ! "$@" "$f"; do
    if [ "$ESC_PRESSES" -ge "$max" ]; then
      shot_until "$name-end" "$message" "$@" >/dev/null
      return 0
    fi
    answered_by xdotool key Escape || true
    ESC_PRESSES=$((ESC_PRESSES + 1))
    f=$(shot "$name-esc$ESC_PRESSES")
    "$@" "$f" && break
    drawn || true
    f=$(shot "$name-esc$ESC_PRESSES")
  done
}
# Esc until the menu shows again (at most N times, 6 unless given), never on
# the menu itself, where Esc asks to quit.
back_to_menu() { esc_until back-to-menu "the menu did not come back after Esc" "${1:-6}" menu_on_show; }
