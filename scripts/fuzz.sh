#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a fixed time: 30 seconds,
# or as many as given (scripts/fuzz.sh 3600). A finding fails the run; its
# input is kept in build/fuzz/findings/. Inputs that reach new code are kept
# in build/fuzz/corpus/, so that the next run starts from them; the seeds in
# fuzz/corpus/ are only read.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
case $seconds in
  '' | *[!0-9]* | 0)
    echo "usage: scripts/fuzz.sh [seconds per target]" >&2
    exit 2
    ;;
esac

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

# The targets' files go to a private folder, in memory where there is one,
# removed however the run ends.
base=/dev/shm
[ -w "$base" ] || base=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$base/updater-fuzz-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# A sanitizer's report and every finding of libFuzzer exit with 86, a code
# the updater never returns.
export ASAN_OPTIONS=exitcode=86:detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=exitcode=86:halt_on_error=1:print_stacktrace=1

mkdir -p build/fuzz/findings build/fuzz/logs
failed=()
for binary in build/fuzz/fuzz/*_fuzz; do
  target=$(basename "$binary" _fuzz)
  mkdir -p "build/fuzz/corpus/$target"
  args=(-max_total_time="$seconds" -timeout=10 -error_exitcode=86 -timeout_exitcode=86
    -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$target-")
  [ -f "fuzz/$target.dict" ] && args+=(-dict="fuzz/$target.dict")
  log=build/fuzz/logs/$target.log
  status=0
  TMPDIR=$scratch "$binary" "${args[@]}" "build/fuzz/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1 ||
    status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  if [ "$status" -eq 0 ]; then
    printf 'fuzz %-16s %10s executions in %s s\n' "$target" "${executions:-?}" "$seconds"
  else
    printf 'fuzz %-16s FAILED (exit %s); from %s:\n' "$target" "$status" "$log"
    first=$(grep -n -m1 -E 'property broken|ERROR: |runtime error' "$log" | cut -d: -f1 || true)
    tail -n +"${first:-1}" "$log" | head -n 30
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]}; inputs in build/fuzz/findings/" >&2
  exit 1
fi
