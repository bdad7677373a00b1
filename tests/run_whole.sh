#!/usr/bin/env bash
# Each test program of build tree DIR run whole, one process for all its
# tests as a developer runs it by hand: in order, and shuffled with a fixed
# seed. A test that relies on what an earlier one left, or leaves what a
# later one trips on, fails here though it passes in a process of its own.
# The platform program runs alone first: its sound-stream tests play in real
# time. The keyed match-day window test is left to its own run alone (see
# test.sh): beside other programs a key can reach the window late. Needs a
# display (test.sh starts one).
# Usage: tests/run_whole.sh DIR   (WHOLE_SEEDS: "0" is in order; default "0 4242")
set -uo pipefail
dir="$1"
seeds="${WHOLE_SEEDS:-0 4242}"
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT

# whole_one PROGRAM SEED: one run, its failed tests listed when it fails.
whole_one() {
  local prog="$1" seed="$2" log="$logs/$1.$2.log" how="in order"
  local args=(--gtest_filter=-MatchDayWindow.*)
  if [ "$seed" != 0 ]; then
    args+=(--gtest_shuffle "--gtest_random_seed=$seed")
    how="shuffled, seed $seed"
  fi
  if (cd "$dir" && "tests/$prog" "${args[@]}") >"$log" 2>&1; then
    echo "$prog whole, $how: $(grep -m1 '^\[  PASSED  \]' "$log")"
    return 0
  fi
  echo "FAILED: $prog whole, $how:"
  grep -E '^\[  FAILED  \] [A-Za-z].*\)$' "$log" || tail -n 40 "$log"
  return 1
}

failed=0
for seed in $seeds; do
  whole_one test_platform "$seed" || failed=1
done
pids=()
for prog in "$dir"/tests/test_*; do
  [ -f "$prog" ] && [ -x "$prog" ] || continue
  prog="$(basename "$prog")"
  [ "$prog" = test_platform ] && continue
  for seed in $seeds; do
    whole_one "$prog" "$seed" &
    pids+=($!)
  done
done
for p in "${pids[@]}"; do
  wait "$p" || failed=1
done
exit "$failed"
