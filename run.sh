#!/usr/bin/env bash
# Sets up what is missing, builds the game and its data folder, and runs it.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh build
cd build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running the game under xvfb-run."
  exec xvfb-run -a -s "-screen 0 1920x1080x24" ./korvell "$@"
fi
exec ./korvell "$@"
