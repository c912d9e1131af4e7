#!/usr/bin/env bash
# Builds the tutor and runs every test (unit tests offscreen, end-to-end tests under their own Xvfb).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/setup.sh"
build_targets
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
