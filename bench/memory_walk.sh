#!/usr/bin/env bash
# Resident memory of the tutor after a learner's walk through every section,
# on the full-size data, the real executable under an Xvfb of its own
# (1024 x 768, no window manager). Goal: at most 150 MB.
#
#   bench/memory_walk.sh [DATA_FOLDER] [RUNS] [LUMERAN]
#
# With SHOTS=DIR in the environment, a screenshot of each section as the walk
# leaves it is kept there, to look at.
#
# DATA_FOLDER defaults to build/data (made by scripts/run.sh, or
# build/mkdata build --source data/sample --out build/data); each run works
# on a copy of it, since the tutor writes its settings and opens every data
# file for writing. The walk: each button in turn, doing there what a learner
# does first (the first lesson with a letter typed for the headword pane, a
# topic, unit 1 of listening, the speaking list's first text, the study
# guide, the first exercise of units 1 to 8 and unit 9's list), back to the
# menu with Esc. Then the resident set (VmRSS) and its peak (VmHWM) are read.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
data="$(realpath "${1:-$root/build/data}")"
runs="${2:-3}"
exe="$(realpath "${3:-$root/build/lumeran}")"
[ -f "$data/datatu.txt" ] && [ -f "$data/Yes1" ] || {
  echo "SKIPPED: $data is no prepared data folder"
  exit 0
}
work="$(mktemp -d)"
xvfb="" app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/displayfd"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$work/displayfd" >/dev/null 2>&1 &
xvfb=$!
read -r -t 20 n <"$work/displayfd" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$n"

# The menu is on show when the left ends of buttons 1, 5 and 9 show their
# coloured faces (at least two of them: the animated one may be in its white
# glow); any pane over them is white or grey there.
at_menu() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -format '%[fx:int(255*p{248,223}.r)] %[fx:int(255*p{248,223}.g)] %[fx:int(255*p{248,223}.b)] %[fx:int(255*p{248,402}.r)] %[fx:int(255*p{248,402}.g)] %[fx:int(255*p{248,402}.b)] %[fx:int(255*p{248,580}.r)] %[fx:int(255*p{248,580}.g)] %[fx:int(255*p{248,580}.b)]' info: |
    awk '{ n = 0
           for (i = 1; i <= 9; i += 3) {
             hi = $i; lo = $i
             for (j = i + 1; j < i + 3; j++) { if ($j > hi) hi = $j; if ($j < lo) lo = $j }
             if (hi - lo > 80) n++
           }
           exit !(n >= 2) }'
}
# Esc until the menu shows again, never on the menu itself (it would ask to
# quit).
section=0
back_to_menu() {
  local i
  section=$((section + 1))
  [ -n "${SHOTS:-}" ] && import -window root "$SHOTS/walk$run-$(printf %02d "$section").png"
  for ((i = 0; i < 6; i++)); do
    at_menu && return 0
    xdotool key Escape
    sleep 0.8
  done
  [ -n "${SHOTS:-}" ] && cp "$work/shot.png" "$SHOTS/walk$run-failed.png"
  echo "run $run, section $section: the menu did not come back" >&2
  return 1
}
# The centre of button n on the screen (the window's client area at 0,0).
button() {
  local n="$1" col=373 row
  row=$((n <= 9 ? n - 1 : n - 10))
  ((n > 9)) && col=650
  xdotool mousemove "$col" $((223 + row * 447 / 10)) click 1
}
kib() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$app/status"; }

rss=() hwm=()
for ((run = 1; run <= runs; run++)); do
  rm -rf "$work/data"
  cp -r "$data" "$work/data"
  section=0
  (cd "$work/data" && QT_QPA_PLATFORM=xcb exec "$exe" >"$work/tutor.log" 2>&1) &
  app=$!
  for ((i = 0; i < 100; i++)); do at_menu && break; sleep 0.2; done
  sleep 1
  button 1; sleep 1.5; xdotool key Return; sleep 2.5; xdotool type a; sleep 3; back_to_menu
  button 2; sleep 2.5; back_to_menu
  button 3; sleep 1.5; xdotool key Down Return; sleep 2.5; back_to_menu
  button 4; sleep 1.5; xdotool key Return; sleep 2.5; back_to_menu
  button 5; sleep 1.5; back_to_menu
  button 6; sleep 1.5; back_to_menu
  button 7; sleep 1.5; xdotool key Return; sleep 2.5; back_to_menu
  button 8; sleep 1.5; back_to_menu
  button 9; sleep 2.5; back_to_menu
  for ((b = 10; b <= 17; b++)); do button "$b"; sleep 1.5; xdotool key Return; sleep 2; back_to_menu; done
  # Unit 9's list only: its exercise may begin with a word-order question,
  # and Esc there closes the question and gives the focus to the lesson
  # pane, which is not open, so the list no longer takes Esc.
  button 18; sleep 1.5; back_to_menu
  rss+=("$(kib VmRSS)") hwm+=("$(kib VmHWM)")
  printf 'run %d: resident %6.1f MB, peak %6.1f MB\n' "$run" "$(echo "${rss[-1]} / 1024" | bc -l)" \
    "$(echo "${hwm[-1]} / 1024" | bc -l)"
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=""
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1024 }'; }
echo "after the walk: resident median $(median "${rss[@]}") MB, peak median $(median "${hwm[@]}") MB (goal: 150)"
