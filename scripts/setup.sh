#!/usr/bin/env bash
# Installs what the tutor needs on a Debian machine (only what is missing)
# and configures the build. Sourced by run.sh and test.sh, which then build
# what they need with build_targets.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LUMERAN_BUILD_DIR:-$root/build}"

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-multimedia-dev libespeak-ng-dev espeak-ng-data espeak-ng
  libsndfile1-dev googletest libgtest-dev fonts-dejavu-core
  xvfb xdotool x11-apps imagemagick libx11-dev
  wamerican-huge wamerican-insane wordnet-base
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ ! -f "$build/build.ninja" ]; then
  echo "Configuring the build in $build ..."
fi
if ! configure_log="$(cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo 2>&1)"; then
  echo "$configure_log" >&2
  exit 1
fi

# Builds the named targets (all of them without names), showing progress.
build_targets() {
  cmake --build "$build" -j"$(nproc)" ${1:+--target "$@"}
}
