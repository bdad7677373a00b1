#!/usr/bin/env bash
# Builds the loaders' fuzz targets in build-fuzz (clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every target for a
# bounded time, side by side on the machine's cores. A crash, a sanitizer
# report or a failed check fails the run; the input that caused it is left in
# build-fuzz/fuzz-run/crashes/<target>/.
#
#   FUZZ_SECONDS  seconds per target (default 20); set it higher for a long run
#   FUZZ_JOBS     targets run at once (default: JOBS, else the number of cores)
#   FUZZ_TARGETS  the targets to run, e.g. "wav reels" (default: all)
#   FUZZ_ARGS     more libFuzzer options, e.g. "-fork=1 -ignore_crashes=1" to go
#                 on past a finding and collect every one
#
# Each target starts from its generated seeds (build-fuzz/seeds/<target>), the
# regression inputs kept in fuzz/regressions/<target>, and what earlier runs
# in this tree found (build-fuzz/fuzz-run/corpus/<target>).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="$root/build-fuzz"

CC=clang CXX=clang++ tools/setup.sh build-fuzz -DKORVELL_FUZZ=ON

seconds="${FUZZ_SECONDS:-20}"
jobs="${FUZZ_JOBS:-${JOBS:-$(nproc)}}"
targets="${FUZZ_TARGETS:-$(cd "$build/fuzz" && ls fuzz_* | sed 's/^fuzz_//' | sort)}"
run="$build/fuzz-run"
rm -rf "$run/logs" "$run/status" "$run/tmp"
mkdir -p "$run/logs" "$run/status" "$run/tmp"

fuzz_one() {
  local name="$1"
  local dirs=("$run/corpus/$name" "$build/seeds/$name")
  [ -d "$root/fuzz/regressions/$name" ] && dirs+=("$root/fuzz/regressions/$name")
  mkdir -p "$run/corpus/$name" "$run/crashes/$name"
  # The pad mappings go to GLFW, which needs an X display.
  local display=()
  if [ "$name" = pad_mappings ] && [ -z "${DISPLAY:-}" ]; then
    display=(xvfb-run -a -s "-screen 0 640x480x24")
  fi
  local rc=0
  TMPDIR="$run/tmp" "${display[@]}" "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$run/crashes/$name/" ${FUZZ_ARGS:-} "${dirs[@]}" \
    >"$run/logs/$name.log" 2>&1 || rc=$?
  echo "$rc" >"$run/status/$name"
}
export -f fuzz_one
export root build run seconds
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

echo "== Fuzzing: $(echo $targets | wc -w) targets, ${seconds} s each, $jobs at a time =="
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'fuzz_one {}'

failed=0
for name in $targets; do
  rc="$(cat "$run/status/$name" 2>/dev/null || echo missing)"
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/logs/$name.log" | tail -1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$run/logs/$name.log" | tail -1)"
  if [ "$rc" = "0" ]; then
    printf '%-14s ok      %10s runs %8s runs/s\n' "$name" "${execs:-?}" "${rate:-?}"
  else
    failed=1
    printf '%-14s FAILED (exit %s); log: %s\n' "$name" "$rc" "$run/logs/$name.log"
    grep -E 'ERROR|runtime error|fuzz check failed|SUMMARY|Test unit written' "$run/logs/$name.log" | head -20 || true
  fi
done
exit "$failed"
