#!/usr/bin/env bash
# Builds the tutor, prepares the sample data folder and starts the tutor in it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/setup.sh"
build_targets lumeran mkdata
datadir="${LUMERAN_DATA_DIR:-$root/build/data}"
mkdir -p "$datadir"
if [ -x "$build/mkdata" ]; then
  "$build/mkdata" build --source "$root/data/sample" --out "$datadir" --if-changed
fi
cd "$datadir"
exec "$build/lumeran"
