#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 30) on a copy of its seed
# corpus. Any crash stops the script with a non-zero status.
#   tests/fuzz/run.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-30}
command -v clang++ >/dev/null || { echo "missing: clang (Debian package clang)" >&2; exit 1; }
cmake --preset fuzz -S "$root" >/dev/null
cmake --build "$root/build/fuzz" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in analysis line_reader command_line first_item gap_sort; do
  cp -r "$root/tests/fuzz/corpus/$target" "$work/$target"
  "$root/build/fuzz/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=4096 \
    -timeout=10 -print_final_stats=1 -artifact_prefix="$work/" "$work/$target" 2>"$work/$target.log" ||
    { tail -n 40 "$work/$target.log"; echo "fuzz target $target failed" >&2; exit 1; }
  printf '%-14s %s\n' "$target" "$(grep -E '^stat::number_of_executed_units' "$work/$target.log" | awk '{print $2}') runs, no crash"
done
