#!/usr/bin/env bash
# Builds everything and runs the whole suite twice: once in the normal build,
# once in a second tree under AddressSanitizer and UndefinedBehaviorSanitizer.
# Window tests need a display; without one the suite runs under xvfb-run.
# Last, every loader's fuzz target runs for a bounded time (fuzz/run.sh;
# FUZZ_SECONDS=600 ./test.sh gives each target ten minutes instead of 20 s).
# JOBS sets the number of parallel build and test jobs (default: every
# processor). At its end, however it ends, the run lists the tests that
# skipped, each with the reason it gave.
set -euo pipefail
cd "$(dirname "$0")"
jobs="${JOBS:-$(nproc)}"
export JOBS="$jobs"

tools/setup.sh build
tools/setup.sh build-asan -DKORVELL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

# The sound-stream tests play through OpenAL's wave-file backend in real
# time; a starved feeder would be a real gap, so they run alone before the
# rest of the suite rather than beside a machine full of other tests.
REALTIME='^SoundStream\.'

# The in-window match day test sends its keys through the X server; beside a
# machine full of other tests a key event can reach the window late enough to
# change what the next key means, so it too runs alone.
KEYED='^MatchDayWindow\.'

# Every test that skipped, with the reason it gave, is listed at the end of
# the run, whatever ends it, so that a skip is never silent.
SKIPPED="$(mktemp)"
list_skipped() {
  echo "== Skipped tests =="
  if [ -s "$SKIPPED" ]; then
    cat "$SKIPPED"
  else
    echo "none"
  fi
  rm -f "$SKIPPED"
}
trap list_skipped EXIT

# ctest_x DIR [ctest options]: the tests of build tree DIR; the skipped ones
# are taken from the run's log as "DIR: test: reason".
ctest_x() {
  local dir="$1" log="$1/Testing/Temporary/LastTest.log" rc=0
  shift
  rm -f "$log"
  if [ -z "${DISPLAY:-}" ]; then
    # -noreset: the server otherwise resets whenever its last client leaves,
    # and a window test that connects during that reset finds no display.
    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest --test-dir "$dir" "$@" || rc=$?
  else
    ctest --test-dir "$dir" "$@" || rc=$?
  fi
  if [ -f "$log" ]; then
    awk -v tree="$dir" '
      /^[0-9]+\/[0-9]+ Test: / { name = $3; reason = "" }
      /: Skipped$/ { if ((getline line) > 0 && line !~ /^\[  SKIPPED \]/) reason = line }
      /^Skip regular expression found in output/ { print tree ": " name ": " reason }
    ' "$log" >>"$SKIPPED"
  fi
  return "$rc"
}

# The build's data folder is also the player's: the game run from the tree
# saves its options, careers and reels in ASSTS/KVDB. Every test works in a
# folder of its own, so a run must leave ASSTS (names, kinds, modes, sizes,
# contents) and the names in the build folder itself as it found them.
tree_state() {
  (
    cd "$1"
    find ASSTS -printf '%y %m %s %p\n' | LC_ALL=C sort
    find ASSTS -type f -print0 | LC_ALL=C sort -z | xargs -0 -r md5sum
    find . -mindepth 1 -maxdepth 1 ! -name Testing -printf '%y %p\n' | LC_ALL=C sort
  )
}

run_suite() {
  local dir="$1" whole="${2:-}" before after failed=0
  before="$(tree_state "$dir")"
  ctest_x "$dir" --output-on-failure -R "$REALTIME" || failed=1
  ctest_x "$dir" --output-on-failure -R "$KEYED" || failed=1
  ctest_x "$dir" -j "$jobs" --output-on-failure -E "$REALTIME|$KEYED" || failed=1
  if [ -n "$whole" ]; then
    # Each program as one process too, as a developer runs it by hand.
    echo "== Each test program run whole =="
    if [ -z "${DISPLAY:-}" ]; then
      xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" tests/run_whole.sh "$dir" || failed=1
    else
      tests/run_whole.sh "$dir" || failed=1
    fi
  fi
  after="$(tree_state "$dir")"
  if [ "$before" != "$after" ]; then
    echo "FAILED: the tests changed $dir/ASSTS or left files in $dir" \
      "(< before the run, > after it):"
    diff <(echo "$before") <(echo "$after") | grep '^[<>]' || true
    failed=1
  fi
  return "$failed"
}

echo "== Test suite =="
run_suite build whole
echo "== Test suite under AddressSanitizer and UndefinedBehaviorSanitizer =="
# intercept_tls_get_addr=0: g++ 12's runtime guesses the extent of a loaded
# module's thread-local block (the GL driver's LLVM, in every window test)
# from the 16 bytes before it, as older C libraries laid them out. About one
# start in 256 the block begins 16 bytes into a page, the guess reads the
# allocator's own header instead, and the exit-time leak scan reads from a
# small address and dies ("Tracer caught signal 11"). This C library
# allocates those blocks from the loader, and the leak check counts every
# loader block as reachable and scans it, so nothing they point to is lost.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_suite build-asan

echo "== Fuzz targets of the loaders, a bounded run =="
fuzz/run.sh
