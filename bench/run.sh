#!/usr/bin/env bash
# Generates the benchmark inputs (deterministically, into bench/work) and measures, side by side
# and with several repetitions, the wall time and peak memory of sprachsieb, of `wc -w` (one pass
# that classifies every byte) and of the classic sort pipeline. Prints one table and the
# checksums of sprachsieb's files for each input, compared with bench/checksums.txt.
#   bench/run.sh [REPETITIONS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
reps=${1:-3}
EXTRA_PACKAGES="libbenchmark-dev time" bash "$root/scripts/setup.sh"
cmake --preset bench -S "$root" >/dev/null
cmake --build "$root/build/bench" >/dev/null
bin="$root/build/bench"
work="$root/bench/work"
mkdir -p "$work"

gen() { [ -s "$work/$3" ] || "$bin/generate_corpus" "$1" "$2" "$work/$3"; }
gen text 200000000 text200.txt
gen distinct 50000000 distinct.txt
gen html 20000000 page.html
gen forbidden 100000 forbidden.txt
gen text 20000000 text20.txt
gen text 3000000 text3.txt
gen text 10000000 text10.txt

# One measurement: prints "seconds peak_kb" of the command, run in directory $1.
measure() {
  local dir=$1; shift
  (cd "$dir" && env time -f '%e %M' -o "$work/time.out" "$@" >/dev/null 2>&1) || true
  tail -n 1 "$work/time.out"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

pipeline() {
  LC_ALL=C tr 'A-Z' 'a-z' < "$1" | LC_ALL=C tr -cs 'a-z0-9-' '\n' | LC_ALL=C sort |
    LC_ALL=C uniq -c | LC_ALL=C sort -rn
}
export -f pipeline

printf '%-16s %-12s %9s %9s %9s\n' input tool seconds MB/s peak_MB
declare -A seconds
run_case() {
  local label=$1 input=$2 tool=$3; shift 3
  local dir="$work/run-$label-$tool"
  rm -rf "$dir"; mkdir -p "$dir"
  [ "$label" = "forbidden10" ] && cp "$work/forbidden.txt" "$dir/woerter.nicht"
  local times=() mems=()
  for _ in $(seq "$reps"); do
    read -r t m < <(measure "$dir" "$@")
    times+=("$t"); mems+=("$m")
  done
  local t m mb
  t=$(printf '%s\n' "${times[@]}" | median)
  m=$(printf '%s\n' "${mems[@]}" | median)
  mb=$(stat -c %s "$input")
  seconds[$label/$tool]=$t
  printf '%-16s %-12s %9.2f %9.1f %9.1f\n' "$label" "$tool" "$t" \
    "$(awk -v b="$mb" -v t="$t" 'BEGIN {print (t > 0 ? b / 1e6 / t : 0)}')" \
    "$(awk -v m="$m" 'BEGIN {print m / 1024}')"
}

ss="$bin/sprachsieb"
run_case text200 "$work/text200.txt" sprachsieb "$ss" "$work/text200.txt"
run_case text200 "$work/text200.txt" wc-w wc -w "$work/text200.txt"
run_case text200 "$work/text200.txt" pipeline bash -c 'pipeline "$0"' "$work/text200.txt"
run_case text20 "$work/text20.txt" sprachsieb "$ss" "$work/text20.txt"
run_case distinct "$work/distinct.txt" sprachsieb "$ss" "$work/distinct.txt"
run_case distinct "$work/distinct.txt" wc-w wc -w "$work/distinct.txt"
run_case distinct "$work/distinct.txt" pipeline bash -c 'pipeline "$0"' "$work/distinct.txt"
run_case html "$work/page.html" sprachsieb "$ss" "$work/page.html" -nohtml
run_case html "$work/page.html" wc-w wc -w "$work/page.html"
run_case text3 "$work/text3.txt" sprachsieb "$ss" "$work/text3.txt"
run_case text10 "$work/text10.txt" sprachsieb "$ss" "$work/text10.txt"
run_case forbidden10 "$work/text10.txt" sprachsieb "$ss" "$work/text10.txt"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}'; }
echo
echo "text200:  sprachsieb / wc -w = $(ratio "${seconds[text200/sprachsieb]}" "${seconds[text200/wc-w]}")," \
     "pipeline / sprachsieb = $(ratio "${seconds[text200/pipeline]}" "${seconds[text200/sprachsieb]}")"
echo "distinct: sprachsieb / pipeline = $(ratio "${seconds[distinct/sprachsieb]}" "${seconds[distinct/pipeline]}")," \
     "sprachsieb / wc -w = $(ratio "${seconds[distinct/sprachsieb]}" "${seconds[distinct/wc-w]}")"
echo "html:     sprachsieb / wc -w = $(ratio "${seconds[html/sprachsieb]}" "${seconds[html/wc-w]}")"
echo "forbidden list of 100,000 entries on 10 MB: $(ratio "${seconds[forbidden10/sprachsieb]}" "${seconds[text10/sprachsieb]}") times the run without"

echo
echo "Checksums of sprachsieb's files:"
sums="$work/checksums.txt"
: > "$sums"
for label in text200 text20 distinct html text3 text10 forbidden10; do
  (cd "$work/run-$label-sprachsieb" &&
   printf '%s %s\n' "$label" "$(cat woerter.anzahl woerter.liste woerter.laenge woerter.sonderzeichen | md5sum | cut -d' ' -f1)") >> "$sums"
done
cat "$sums"
if [ -f "$root/bench/checksums.txt" ]; then
  if diff -q "$root/bench/checksums.txt" "$sums" >/dev/null; then echo "identical to bench/checksums.txt"
  else echo "DIFFERENT from bench/checksums.txt"; fi
fi
