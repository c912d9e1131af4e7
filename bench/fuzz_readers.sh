#!/usr/bin/env bash
# The long robustness run of the readers of outside data: builds the fuzz
# driver (bench/fuzz_readers.cpp) with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of its own, then feeds every
# reader mutated copies of the sample files.
#
# Usage: bench/fuzz_readers.sh [inputs] [reader ...]
#   inputs   per reader (default 1000000)
#   reader   names as `bench_fuzz_readers --list` prints them (default all)
# Environment:
#   FUZZ_BUILD  the sanitizer build folder (default build-sanitize)
#   FUZZ_OUT    where findings are kept (default fuzz-out)
#   FUZZ_JOBS   readers run side by side, and build jobs (default 4)
#   FUZZ_SEED   base seed (default 1): input i of a reader is seed + i
#   FUZZ_SECONDS  a time budget per reader: it stops there even short of
#               its inputs (default none)
#
# A crash or sanitizer report ends the driver after it kept the input in
# $FUZZ_OUT/<reader>/crash-<n>/; the script notes it and goes on from the
# next input. At the end it prints, per reader, the inputs run, the time and
# the findings (sound-check faults, crashes, hangs, unbounded growth), and
# how many inputs the program refused with its own error report (not a
# finding: the loaders end the program so on a store they cannot use).
# Replay a kept input with
#   $FUZZ_BUILD/bench_fuzz_readers --replay $FUZZ_OUT/<reader>/<kind>-<n> '<reader>'
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
inputs=${1:-1000000}
[ $# -gt 0 ] && shift
build=${FUZZ_BUILD:-$src/build-sanitize}
out=$(realpath -m "${FUZZ_OUT:-fuzz-out}")
jobs=${FUZZ_JOBS:-4}
seed=${FUZZ_SEED:-1}
budget=${FUZZ_SECONDS:-0}

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j"$jobs" --target bench_fuzz_readers
driver=$build/bench_fuzz_readers

if [ $# -gt 0 ]; then
  readers=("$@")
else
  mapfile -t readers < <(QT_QPA_PLATFORM=offscreen "$driver" --list)
fi

# Leaks at exit are Qt's and the process's; growth per input is measured by
# the driver itself.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
mkdir -p "$out"

# One reader, from input 0 to $inputs, around its crashes and hangs.
run_reader() {
  local reader=$1 dir=$out/${1// /-}
  local start=0 crashes=0 hangs=0 faults=0 growth=0 peak=0 reported=0 began=$SECONDS
  rm -rf "$dir"
  mkdir -p "$dir"
  while [ "$start" -lt "$inputs" ]; do
    local left=0
    if [ "$budget" -gt 0 ]; then
      left=$((budget - (SECONDS - began)))
      [ "$left" -le 0 ] && break
    fi
    rm -f "$dir/stopped-at" "$dir/summary"
    set +e
    "$driver" --inputs $((inputs - start)) --start "$start" --seed "$seed" --out "$out" --seconds "$left" "$reader" \
      >>"$dir/driver.log" 2>>"$dir/driver.err"
    set -e
    if [ -f "$dir/summary" ]; then
      read -r n f g p r <"$dir/summary"
      faults=$((faults + f)); growth=$((growth + g)); reported=$((reported + r))
      [ "$p" -gt "$peak" ] && peak=$p
      start=$((start + n))
      break
    elif [ -f "$dir/stopped-at" ]; then
      read -r at kind <"$dir/stopped-at"
      if [ "$kind" = hang ]; then hangs=$((hangs + 1)); else crashes=$((crashes + 1)); fi
      start=$((at + 1))
    else
      echo "$reader: the driver stopped with no input on trial (see $dir/driver.err)" >&2
      break
    fi
  done
  printf '%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n' "$reader" "$start" $((SECONDS - began)) "$faults" "$crashes" \
    "$hangs" "$growth" "$peak" "$reported" >"$dir/result"
}
export -f run_reader
export out inputs seed driver budget

printf '%s\n' "${readers[@]}" | xargs -d '\n' -P "$jobs" -I{} bash -c 'run_reader "$1"' _ {}

printf '%-18s %9s %8s %7s %8s %6s %7s %12s %9s\n' reader inputs seconds faults crashes hangs growth peak-growth reported
status=0
for reader in "${readers[@]}"; do
  dir=$out/${reader// /-}
  if [ ! -f "$dir/result" ]; then
    printf '%-18s  (no result)\n' "$reader"
    status=1
    continue
  fi
  IFS=$'\t' read -r name n secs f c h g p r <"$dir/result"
  printf '%-18s %9d %8d %7d %8d %6d %7d %12d %9d\n' "$name" "$n" "$secs" "$f" "$c" "$h" "$g" "$p" "$r"
  [ $((f + c + h + g)) -gt 0 ] && status=1
  for kept in "$dir"/*-[0-9]*; do
    [ -e "$kept" ] || continue
    note=$( [ -f "$kept/what.txt" ] && head -c 160 "$kept/what.txt" | head -1 || echo "see $dir/driver.err")
    printf '    %s: %s\n' "$(basename "$kept")" "$note"
  done
done
exit $status
