#!/usr/bin/env bash
# Builds and runs every test. With the argument "sanitize" it does so in the build with
# AddressSanitizer and UndefinedBehaviorSanitizer; with "tsan" it runs the tests of the worker
# threads in the build with ThreadSanitizer.
#   test.sh [-v] [default|sanitize|tsan]
# One line per step and the tests' summary; the log of a step that fails, and the output of the
# tests that fail. With -v (or VERBOSE=1) the whole build log and every test line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
verbose=${VERBOSE:-0}
if [ "${1:-}" = -v ]; then
  verbose=1
  shift
fi
preset=${1:-default}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
step() {
  local what=$1
  shift
  echo "$what"
  if [ "$verbose" = 1 ]; then
    "$@" || { echo "test.sh: failed: $what" >&2; exit 1; }
    return
  fi
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "test.sh: failed: $what" >&2
    exit 1
  fi
}

if [ "$preset" = tsan ]; then
  EXTRA_PACKAGES="libtsan2 ${EXTRA_PACKAGES:-}" bash "$root/scripts/setup.sh"
else
  bash "$root/scripts/setup.sh"
fi
cd "$root"
step "Configuring the build in build/$preset" cmake --preset "$preset"
step "Building everything in build/$preset" cmake --build --preset "$preset"
echo "Running the tests of build/$preset"
if [ "$verbose" = 1 ]; then
  ctest --preset "$preset" -j2
  exit
fi
status=0
ctest --preset "$preset" -j2 >"$log" 2>&1 || status=$?
# The lines of the tests that passed go; what failed keeps its output, and the summary stays.
grep -vE '^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed +[0-9.]+ sec$' "$log" |
  sed '/./,$!d' || true
exit "$status"
