#!/usr/bin/env bash
# How fast Esc and the close box take down a timed message: the lesson "Good
# Night" of the sample opens with a ten-second message about its missing
# recording, and the key (or the close box) is timed on the screen, from the
# press to the message's frame changing. Goal: within 500 ms.
#
#   bench/timed_message_bench.sh [RUNS] [BUILD_DIR]
#
# Each run is one run of the end-to-end test tests/e2e/timed_message_e2e.sh
# (an Xvfb of its own, the sample data built afresh), which prints both
# times; this prints their minimum, median and maximum.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-5}"
build="$(realpath "${2:-$root/build}")"
for exe in lumeran tests/e2e/xdriver mkdata; do
  [ -x "$build/$exe" ] || { echo "SKIPPED: $build/$exe is not built"; exit 0; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

esc=() close=()
for ((i = 1; i <= runs; i++)); do
  out=$(bash "$root/tests/e2e/timed_message_e2e.sh" "$build/lumeran" "$build/tests/e2e/xdriver" "$work/artifacts" "$root" \
    "$build/mkdata" 2>&1) || { echo "$out" >&2; echo "run $i failed" >&2; exit 1; }
  esc+=("$(sed -n 's/^Esc answered in \([0-9]*\) ms$/\1/p' <<<"$out")")
  close+=("$(sed -n 's/^the close box answered in \([0-9]*\) ms$/\1/p' <<<"$out")")
done

# "min median max" of the numbers given.
spread() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[1], v[int((NR + 1) / 2)], v[NR]}'; }
read -r lo mid hi <<<"$(spread "${esc[@]}")"
echo "Esc over a timed message:       min $lo  median $mid  max $hi ms  (goal <= 500 ms, $runs runs)"
read -r lo mid hi <<<"$(spread "${close[@]}")"
echo "close box over a timed message: min $lo  median $mid  max $hi ms  (goal <= 500 ms, $runs runs)"
