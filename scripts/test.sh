#!/usr/bin/env bash
# Builds and runs every test. With the argument "sanitize" it does so in the build with
# AddressSanitizer and UndefinedBehaviorSanitizer; with "tsan" it runs the tests of the worker
# threads in the build with ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-default}
if [ "$preset" = tsan ]; then
  EXTRA_PACKAGES="libtsan2 ${EXTRA_PACKAGES:-}" bash "$root/scripts/setup.sh"
else
  bash "$root/scripts/setup.sh"
fi
cd "$root"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" -j2
