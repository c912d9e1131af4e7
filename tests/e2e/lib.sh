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
