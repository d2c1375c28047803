#!/usr/bin/env bash
# A stream against the same file: generates about 1 GB of German-like text (deterministically,
# into WORKDIR, by default a folder under $TMPDIR), then runs `cat text | sprachsieb -` and
# `sprachsieb text` in turn, pair by pair, and prints each pair's wall times, peak memory (GNU
# time) and ratio stream / file, then the median ratio with its range, and whether both runs'
# files are the same. The machine's own load moves single figures; the pairs keep the ratio.
#   bench/stream.sh [PAIRS] [WORKDIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pairs=${1:-5}
work=${2:-${TMPDIR:-/tmp}/sprachsieb-stream-bench}
EXTRA_PACKAGES="libbenchmark-dev time" bash "$root/scripts/setup.sh"
cmake --preset bench -S "$root" >/dev/null
cmake --build "$root/build/bench" >/dev/null
bin="$root/build/bench"
mkdir -p "$work/file" "$work/stream"
text="$work/text1000.txt"
[ -s "$text" ] || "$bin/generate_corpus" text 1000000000 "$text"

# Prints "seconds peak_kb" of the command, run in directory $1.
measure() {
  local dir=$1; shift
  local start end
  start=$(date +%s%N)
  (cd "$dir" && env time -f '%M' -o "$work/time.out" "$@" >/dev/null 2>&1) || true
  end=$(date +%s%N)
  echo "$(awk -v s="$start" -v e="$end" 'BEGIN {printf "%.3f", (e - s) / 1e9}') $(tail -n 1 "$work/time.out")"
}

ss="$bin/sprachsieb"
measure "$work/file" "$ss" "$text" >/dev/null  # warm-up: the text in the page cache
printf '%-5s %9s %9s %9s %9s %7s\n' pair stream_s file_s stream_MB file_MB ratio
ratios=()
for i in $(seq "$pairs"); do
  read -r ts ms < <(measure "$work/stream" sh -c 'cat "$0" | "$1" -' "$text" "$ss")
  read -r tf mf < <(measure "$work/file" "$ss" "$text")
  r=$(awk -v a="$ts" -v b="$tf" 'BEGIN {printf "%.3f", a / b}')
  ratios+=("$r")
  printf '%-5s %9s %9s %9.1f %9.1f %7s\n' "$i" "$ts" "$tf" \
    "$(awk -v m="$ms" 'BEGIN {print m / 1024}')" "$(awk -v m="$mf" 'BEGIN {print m / 1024}')" "$r"
done
printf '%s\n' "${ratios[@]}" | sort -n |
  awk '{a[NR]=$1} END {printf "stream / file: median %s (%s to %s)\n", a[int((NR+1)/2)], a[1], a[NR]}'
same=yes
for f in woerter.anzahl woerter.liste woerter.laenge woerter.sonderzeichen; do
  cmp -s "$work/stream/$f" "$work/file/$f" || same=no
done
echo "files of both runs the same: $same"
