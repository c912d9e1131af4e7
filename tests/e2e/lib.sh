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
  # The tutor draws on our Xvfb, whatever platform the calling shell chose.
  (cd "$1" && QT_QPA_PLATFORM=xcb exec "$LUMERAN" >"$WORK/tutor.log" 2>&1) &
  APP_PID=$!
}

# Waits for the tutor to end and puts its exit status into TUTOR_STATUS
# (called directly, not in a subshell: only this shell can wait for it).
wait_tutor_exit() {
  local seconds="$1" i
  for ((i = 0; i < seconds * 10; i++)); do
    if ! kill -0 "$APP_PID" 2>/dev/null; then
      TUTOR_STATUS=0
      wait "$APP_PID" || TUTOR_STATUS=$?
      APP_PID=""
      return 0
    fi
    sleep 0.1
  done
  fail "the tutor did not end within $seconds s"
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

# Screenshots go to $SHOTS (set by the script; the artifacts folder unless),
# with the fastest compression: the same pixels in half the time, and a test
# takes many of them.
shot() { import -window root -quality 10 "${SHOTS:-$ARTIFACTS}/$1.png"; echo "${SHOTS:-$ARTIFACTS}/$1.png"; }
# Takes the screenshot NAME again and again until CHECK (a command given the
# file) holds, for up to 10 s; prints the file; fails with MESSAGE.
shot_until() {
  local name="$1" message="$2" f i
  shift 2
  for ((i = 0; i < 50; i++)); do
    f=$(shot "$name")
    if "$@" "$f"; then
      echo "$f"
      return 0
    fi
    sleep 0.2
  done
  fail "$message"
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
# Esc until the menu shows again (at most N times, 6 unless given), never on
# the menu itself, where Esc asks to quit.
back_to_menu() {
  local i f
  for ((i = 0; i < ${1:-6}; i++)); do
    f=$(shot back-to-menu)
    menu_on_show "$f" && return 0
    xdotool key Escape
    sleep 0.8
  done
  f=$(shot back-to-menu)
  menu_on_show "$f" || fail "the menu did not come back after Esc"
}
