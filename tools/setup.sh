#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: Debian packages, configure, build.
# Usage: tools/setup.sh BUILD_DIR [extra cmake arguments]
#   JOBS            parallel build jobs (default: every processor)
#   SETUP_TARGETS   the targets to build (default: everything)
set -euo pipefail

PACKAGES="build-essential cmake ninja-build pkg-config libglfw3-dev libglew-dev libopenal-dev \
libgtest-dev libbenchmark-dev libbullet-dev xvfb xauth x11-apps xdotool"
# clang and its libFuzzer runtime build the loaders' fuzz targets (fuzz/run.sh).
PACKAGES="$PACKAGES clang clang-14 libclang-rt-14-dev"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" = "0" ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq $missing
  else
    echo "Missing Debian packages. Run as root:"
    echo "  apt-get install -y$missing"
    exit 1
  fi
fi

build_dir="$1"
shift
jobs="${JOBS:-$(nproc)}"
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja "$@"
fi
targets=()
for t in ${SETUP_TARGETS:-}; do
  targets+=(--target "$t")
done
cmake --build "$build_dir" -j "$jobs" "${targets[@]}"
