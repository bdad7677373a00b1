#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: Debian packages, configure, build.
# Usage: tools/setup.sh BUILD_DIR [extra cmake arguments]
#   JOBS             parallel build jobs (default: every processor)
#   SETUP_TARGETS    the targets to build (default: everything)
#   SETUP_LOCK_WAIT  seconds to wait for a busy package manager (default: 600)
set -euo pipefail

PACKAGES="build-essential cmake ninja-build pkg-config libglfw3-dev libglew-dev libopenal-dev \
libgtest-dev libbenchmark-dev libbullet-dev xvfb xauth x11-apps xdotool"
# Xlib and its composite extension: the window tests talk to the X server.
PACKAGES="$PACKAGES libx11-dev libxcomposite-dev"
# clang and its libFuzzer runtime build the loaders' fuzz targets (fuzz/run.sh).
PACKAGES="$PACKAGES clang clang-14 libclang-rt-14-dev"

# The package manager is often busy on a fresh machine (the daily update
# just after boot) or installing something of the user's: the set-up waits
# for its locks, up to SETUP_LOCK_WAIT seconds (10 minutes by default).
LOCK_WAIT="${SETUP_LOCK_WAIT:-600}"
if [ $((LOCK_WAIT % 60)) = 0 ]; then
  LOCK_WAIT_TEXT="$((LOCK_WAIT / 60)) minutes"
else
  LOCK_WAIT_TEXT="$LOCK_WAIT seconds"
fi
LISTS_LOCK=/var/lib/apt/lists/lock
APT_LOCKS="/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/cache/apt/archives/lock $LISTS_LOCK"

# lock_holder FILE...: "process PID (NAME) holds FILE" for the first FILE
# whose lock another process holds; nothing when all are free. apt and dpkg
# take record locks, which /proc/locks lists by device and inode.
lock_holder() {
  local f dev ino id pid
  for f in "$@"; do
    dev="$(stat -c %d "$f" 2>/dev/null)" && ino="$(stat -c %i "$f")" || continue
    id="$(printf '%02x:%02x:%s' $(((dev >> 8) & 0xfff)) $(((dev & 0xff) | ((dev >> 12) & 0xfff00))) "$ino")"
    pid="$(awk -v id="$id" '$2 != "->" && $6 == id { print $5; exit }' /proc/locks 2>/dev/null)"
    if [ -n "$pid" ]; then
      echo "process $pid ($(cat "/proc/$pid/comm" 2>/dev/null || echo "gone")) holds $f"
      return
    fi
  done
}

# still_busy PACKAGES...: the lock was not free in time; stops the set-up.
still_busy() {
  local holder
  holder="$(lock_holder $APT_LOCKS)"
  echo "The package manager is still busy after $LOCK_WAIT_TEXT${holder:+: $holder}." >&2
  echo "When it has finished, run ./run.sh or ./test.sh again, or install the packages yourself:" >&2
  echo "  apt-get install -y $*" >&2
  exit 1
}

# install_packages PACKAGES...: apt-get update and install, waiting for a
# busy package manager. apt-get install waits for dpkg's locks itself
# (DPkg::Lock::Timeout); apt-get update has no such wait for the package
# lists' lock, so the set-up waits for that one.
install_packages() {
  local deadline=$((SECONDS + LOCK_WAIT)) holder rc=0
  holder="$(lock_holder $APT_LOCKS)"
  if [ -n "$holder" ]; then
    echo "The package manager is busy ($holder): waiting for it, up to $LOCK_WAIT_TEXT."
  fi
  while :; do
    while [ -n "$(lock_holder $LISTS_LOCK)" ]; do
      [ $SECONDS -lt $deadline ] || still_busy "$@"
      sleep 1
    done
    rc=0
    apt-get update -qq || rc=$?
    [ "$rc" != 0 ] || break
    # Taken again between the look and apt's own attempt: wait on.
    [ -n "$(lock_holder $LISTS_LOCK)" ] || exit "$rc"
  done
  apt-get install -y -qq -o DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 1)) "$@" || rc=$?
  if [ "$rc" != 0 ]; then
    [ -z "$(lock_holder $APT_LOCKS)" ] || still_busy "$@"
    exit "$rc"
  fi
}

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
    install_packages $missing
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
