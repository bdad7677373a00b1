#!/usr/bin/env bash
# Sets up what is missing, builds the game and its data folder (nothing
# else: the tests, benchmarks and developer tools wait for ./test.sh), and
# runs it. JOBS sets the number of parallel build jobs (default: every
# processor).
set -euo pipefail
cd "$(dirname "$0")"
SETUP_TARGETS="korvell" tools/setup.sh build
cd build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running the game under xvfb-run."
  exec xvfb-run -a -s "-screen 0 1920x1080x24" ./korvell "$@"
fi
exec ./korvell "$@"
