#!/usr/bin/env bash
# Generates the benchmark inputs (deterministically, into bench/work), builds real German text
# from Debian's German manual pages, fortunes and system administration guide (installed here)
# and a real German HTML manual from the guide's pages, and measures, side by side and with
# several repetitions, the wall time and peak memory of sprachsieb with one worker and with all
# of the machine's cores, of `wc -w` (one pass that classifies every byte) and of the classic
# sort pipeline. Prints one table and the checksums of sprachsieb's files for each input (the
# same for both worker counts), compared with bench/checksums.txt.
#   bench/run.sh [REPETITIONS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
reps=${1:-3}
EXTRA_PACKAGES="libbenchmark-dev time manpages-de fortunes-de debian-reference-de" \
  bash "$root/scripts/setup.sh"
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
gen text 15000 text15k.txt
gen text 1000000 text1m.txt

# Real German text: the manual pages, the fortunes and the guide as text, one after the other,
# repeated up to about 200 MB; and the guide's HTML pages, three times over.
if [ ! -s "$work/real200.txt" ]; then
  {
    find /usr/share/man/de -name '*.gz' | LC_ALL=C sort | xargs zcat
    find /usr/share/games/fortunes/de -type f ! -name '*.dat' ! -name '*.u8' | LC_ALL=C sort |
      xargs cat
    zcat /usr/share/debian-reference/debian-reference.de.txt.gz
  } > "$work/german.txt"
  : > "$work/real200.txt"
  while [ "$(stat -c %s "$work/real200.txt")" -lt 200000000 ]; do
    cat "$work/german.txt" >> "$work/real200.txt"
  done
  rm "$work/german.txt"
fi
if [ ! -s "$work/manual.html" ]; then
  pages=$(ls /usr/share/debian-reference/index.de.html /usr/share/debian-reference/pr01.de.html \
            /usr/share/debian-reference/ch*.de.html /usr/share/debian-reference/apa.de.html)
  for _ in 1 2 3; do cat $pages; done > "$work/manual.html"
fi
cores=$(nproc)

# One measurement: prints "seconds peak_kb" of the command, run in directory $1; the seconds from
# a clock of nanoseconds, as short runs need.
measure() {
  local dir=$1; shift
  local start end
  start=$(date +%s%N)
  (cd "$dir" && env time -f '%M' -o "$work/time.out" "$@" >/dev/null 2>&1) || true
  end=$(date +%s%N)
  echo "$(awk -v s="$start" -v e="$end" 'BEGIN {printf "%.4f", (e - s) / 1e9}') $(tail -n 1 "$work/time.out")"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

pipeline() {
  LC_ALL=C tr 'A-Z' 'a-z' < "$1" | LC_ALL=C tr -cs 'a-z0-9-' '\n' | LC_ALL=C sort |
    LC_ALL=C uniq -c | LC_ALL=C sort -rn
}
export -f pipeline

echo "Cores: $cores (sprachsieb-1: one worker, sprachsieb-$cores: one for each core)"
printf '%-16s %-14s %9s %9s %9s\n' input tool seconds MB/s peak_MB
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
  printf '%-16s %-14s %9.3f %9.1f %9.1f\n' "$label" "$tool" "$t" \
    "$(awk -v b="$mb" -v t="$t" 'BEGIN {print (t > 0 ? b / 1e6 / t : 0)}')" \
    "$(awk -v m="$m" 'BEGIN {print m / 1024}')"
}

ss="$bin/sprachsieb"
all="sprachsieb-$cores"
# Both worker counts of sprachsieb on one input, the arguments after the input's label and path.
both() {
  local label=$1 input=$2; shift 2
  run_case "$label" "$input" sprachsieb-1 env SPRACHSIEB_WORKERS=1 "$ss" "$@"
  run_case "$label" "$input" "$all" env SPRACHSIEB_WORKERS="$cores" "$ss" "$@"
}
both real200 "$work/real200.txt" "$work/real200.txt"
run_case real200 "$work/real200.txt" wc-w wc -w "$work/real200.txt"
run_case real200 "$work/real200.txt" pipeline bash -c 'pipeline "$0"' "$work/real200.txt"
both manual "$work/manual.html" "$work/manual.html" -nohtml
run_case manual "$work/manual.html" wc-w wc -w "$work/manual.html"
both text200 "$work/text200.txt" "$work/text200.txt"
run_case text200 "$work/text200.txt" wc-w wc -w "$work/text200.txt"
run_case text200 "$work/text200.txt" pipeline bash -c 'pipeline "$0"' "$work/text200.txt"
both text20 "$work/text20.txt" "$work/text20.txt"
both distinct "$work/distinct.txt" "$work/distinct.txt"
run_case distinct "$work/distinct.txt" wc-w wc -w "$work/distinct.txt"
run_case distinct "$work/distinct.txt" pipeline bash -c 'pipeline "$0"' "$work/distinct.txt"
both html "$work/page.html" "$work/page.html" -nohtml
run_case html "$work/page.html" wc-w wc -w "$work/page.html"
both text3 "$work/text3.txt" "$work/text3.txt"
both text10 "$work/text10.txt" "$work/text10.txt"
both forbidden10 "$work/text10.txt" "$work/text10.txt"

# Small texts, where starting up and writing the files take most of the time: sprachsieb with
# its default number of workers against `wc -w`, in turn, pair by pair, each a whole process;
# the median of the ratios and their spread.
small() {
  local label=$1 input=$2 pairs=$((reps * 7))
  local dir="$work/run-$label-default"
  rm -rf "$dir"; mkdir -p "$dir"
  local ratios=() own=() theirs=() t0 t1 t2
  for _ in $(seq "$pairs"); do
    t0=${EPOCHREALTIME/,/.}
    (cd "$dir" && unset SPRACHSIEB_WORKERS && exec "$ss" "$input" >/dev/null 2>&1)
    t1=${EPOCHREALTIME/,/.}
    (cd "$dir" && exec wc -w "$input" >/dev/null)
    t2=${EPOCHREALTIME/,/.}
    own+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.4f", b - a}')")
    theirs+=("$(awk -v a="$t1" -v b="$t2" 'BEGIN {printf "%.4f", b - a}')")
    ratios+=("$(awk -v a="$t0" -v b="$t1" -v c="$t2" 'BEGIN {printf "%.3f", (b - a) / (c - b)}')")
  done
  printf '%-16s sprachsieb %.4f s, wc -w %.4f s: sprachsieb / wc -w = %s (%s to %s, %d pairs)\n' \
    "$label" "$(printf '%s\n' "${own[@]}" | median)" "$(printf '%s\n' "${theirs[@]}" | median)" \
    "$(printf '%s\n' "${ratios[@]}" | median)" "$(printf '%s\n' "${ratios[@]}" | sort -n | head -n 1)" \
    "$(printf '%s\n' "${ratios[@]}" | sort -n | tail -n 1)" "$pairs"
}
echo
echo "Small texts, default workers:"
small text15k "$work/text15k.txt"
small text1m "$work/text1m.txt"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}'; }
echo
for n in 1 "$cores"; do
  t="sprachsieb-$n"
  echo "With $n worker(s):"
  echo "  real200:  sprachsieb / wc -w = $(ratio "${seconds[real200/$t]}" "${seconds[real200/wc-w]}")," \
       "pipeline / sprachsieb = $(ratio "${seconds[real200/pipeline]}" "${seconds[real200/$t]}")"
  echo "  manual:   sprachsieb -nohtml / wc -w = $(ratio "${seconds[manual/$t]}" "${seconds[manual/wc-w]}")"
  echo "  text200:  sprachsieb / wc -w = $(ratio "${seconds[text200/$t]}" "${seconds[text200/wc-w]}")," \
       "pipeline / sprachsieb = $(ratio "${seconds[text200/pipeline]}" "${seconds[text200/$t]}")"
  echo "  distinct: sprachsieb / pipeline = $(ratio "${seconds[distinct/$t]}" "${seconds[distinct/pipeline]}")," \
       "sprachsieb / wc -w = $(ratio "${seconds[distinct/$t]}" "${seconds[distinct/wc-w]}")"
  echo "  html:     sprachsieb / wc -w = $(ratio "${seconds[html/$t]}" "${seconds[html/wc-w]}")"
  echo "  forbidden list of 100,000 entries on 10 MB: $(ratio "${seconds[forbidden10/$t]}" "${seconds[text10/$t]}") times the run without"
done

echo
echo "Checksums of sprachsieb's files:"
sums="$work/checksums.txt"
: > "$sums"
sum_of() {
  (cd "$work/run-$1-$2" &&
   cat woerter.anzahl woerter.liste woerter.laenge woerter.sonderzeichen | md5sum | cut -d' ' -f1)
}
for label in real200 manual text200 text20 distinct html text3 text10 forbidden10; do
  one=$(sum_of "$label" sprachsieb-1)
  [ "$(sum_of "$label" "$all")" = "$one" ] || echo "$label: DIFFERENT files with $cores workers"
  printf '%s %s\n' "$label" "$one" >> "$sums"
done
cat "$sums"
if [ -f "$root/bench/checksums.txt" ]; then
  if diff -q "$root/bench/checksums.txt" "$sums" >/dev/null; then echo "identical to bench/checksums.txt"
  else echo "DIFFERENT from bench/checksums.txt"; fi
fi
