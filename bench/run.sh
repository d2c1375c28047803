#!/usr/bin/env bash
# Generates the benchmark inputs (deterministically, into bench/work), builds real German text
# from Debian's German manual pages, fortunes and system administration guide (installed here)
# and a real German HTML manual from the guide's pages, and measures, side by side and with
# several repetitions, the wall time and peak memory of sprachsieb with one worker and with the
# default number, of `wc -w` (one pass that classifies every byte) and of the classic sort
# pipeline, and with SPRACHSIEB_MESSUNG the CPU time of sprachsieb's counting thread for each
# word it counts. Prints one table as it goes, then for each input and worker setting the ratio
# to `wc -w` (to the pipeline for the distinct words) with its spread over the repetitions;
# checks that the console and the files are the same for 1, 2, 3, 8, 16 and 64 workers on every
# input, and compares the checksums of sprachsieb's files with bench/checksums.txt.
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

# One measurement: prints "seconds peak_kb count_ns registrations" of the command, run in
# directory $1; the seconds from a clock of nanoseconds, as short runs need; the last two from
# sprachsieb's measurement line on standard error ("- -" for the other commands).
measure() {
  local dir=$1; shift
  local start end
  start=$(date +%s%N)
  (cd "$dir" && env time -f '%M' -o "$work/time.out" "$@" >/dev/null 2>"$work/stderr.out") || true
  end=$(date +%s%N)
  local counting
  counting=$(awk '/^sprachsieb: Messung: Zaehlen / {print $4, $7}' "$work/stderr.out")
  echo "$(awk -v s="$start" -v e="$end" 'BEGIN {printf "%.4f", (e - s) / 1e9}')" \
    "$(tail -n 1 "$work/time.out") ${counting:-- -}"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# The smallest and the largest value, in the format $1 ("-" for none).
spread() {
  sort -n | awk -v f="$1" '{a[NR]=$1} END {if (NR) printf f "-" f, a[1], a[NR]; else printf "-"}'
}
# The median, in the format $1 ("-" for none).
median_as() { median | awk -v f="$1" '{if ($1 != "") printf f, $1; else printf "-"}'; }

pipeline() {
  LC_ALL=C tr 'A-Z' 'a-z' < "$1" | LC_ALL=C tr -cs 'a-z0-9-' '\n' | LC_ALL=C sort |
    LC_ALL=C uniq -c | LC_ALL=C sort -rn
}
export -f pipeline

# The default number of workers, as the program picks it: one a core, up to 12.
default_workers=$((cores < 12 ? cores : 12))
all="sprachsieb-default"
echo "Cores: $cores (sprachsieb-1: one worker, $all: the default, $default_workers workers here;" \
     "ns/reg: CPU time of the counting thread per word counted)"
printf '%-16s %-18s %9s %9s %9s %9s %8s\n' input tool seconds MB/s peak_MB count_s ns/reg
# By "label/tool": the values of the repetitions, in their order, separated by spaces.
declare -A times mems counts regs
declare -A seconds
# One repetition of a tool on an input, its values appended to those before.
measure_once() {
  local label=$1 tool=$2; shift 2
  local t m c r
  read -r t m c r < <(measure "$work/run-$label-$tool" "$@")
  times[$label/$tool]+="$t "; mems[$label/$tool]+="$m "
  counts[$label/$tool]+="$c "; regs[$label/$tool]+="$r "
}
new_dir() {
  local dir="$work/run-$1-$2"
  rm -rf "$dir"; mkdir -p "$dir"
  [ "$1" = "forbidden10" ] && cp "$work/forbidden.txt" "$dir/woerter.nicht"
  return 0
}
# The row of a tool on an input: the medians of its repetitions.
print_case() {
  local label=$1 input=$2 tool=$3
  local t m mb cpu per
  t=$(printf '%s\n' ${times[$label/$tool]} | median)
  m=$(printf '%s\n' ${mems[$label/$tool]} | median)
  mb=$(stat -c %s "$input")
  seconds[$label/$tool]=$t
  cpu=$(printf '%s\n' ${counts[$label/$tool]} | awk '$1 != "-" {print $1 / 1e9}' | median_as %.3f)
  per=$(per_registration "$label/$tool" | median_as %.1f)
  printf '%-16s %-18s %9.3f %9.1f %9.1f %9s %8s\n' "$label" "$tool" "$t" \
    "$(awk -v b="$mb" -v t="$t" 'BEGIN {print (t > 0 ? b / 1e6 / t : 0)}')" \
    "$(awk -v m="$m" 'BEGIN {print m / 1024}')" "$cpu" "$per"
}
# The counting thread's nanoseconds per word counted, one line per repetition.
per_registration() {
  paste -d' ' <(printf '%s\n' ${counts[$1]}) <(printf '%s\n' ${regs[$1]}) |
    awk '$1 != "-" && $2 > 0 {print $1 / $2}'
}
run_case() {
  local label=$1 input=$2 tool=$3; shift 3
  new_dir "$label" "$tool"
  for _ in $(seq "$reps"); do measure_once "$label" "$tool" "$@"; done
  print_case "$label" "$input" "$tool"
}

ss="$bin/sprachsieb"
# The inputs that `both` measured, in their order, with the arguments sprachsieb had.
inputs=()
declare -A input_of arguments_of
# The inputs whose words the pipeline is measured on as well.
declare -A with_pipeline=([real200]=1 [text200]=1 [distinct]=1)
# Both worker settings of sprachsieb on one input, the arguments after the input's label and
# path, side by side with `wc -w` on the input (and the pipeline where it is asked for): each
# repetition runs each of them once, so that their ratios are taken in the same conditions.
both() {
  local label=$1 input=$2; shift 2
  inputs+=("$label"); input_of[$label]=$input; arguments_of[$label]=$(printf '%q ' "$@")
  local tools=(sprachsieb-1 "$all" wc-w)
  if [ -n "${with_pipeline[$label]:-}" ]; then tools+=(pipeline); fi
  for tool in "${tools[@]}"; do new_dir "$label" "$tool"; done
  for _ in $(seq "$reps"); do
    measure_once "$label" sprachsieb-1 env SPRACHSIEB_WORKERS=1 SPRACHSIEB_MESSUNG=1 "$ss" "$@"
    measure_once "$label" "$all" env -u SPRACHSIEB_WORKERS SPRACHSIEB_MESSUNG=1 "$ss" "$@"
    measure_once "$label" wc-w wc -w "$input"
    if [ -n "${with_pipeline[$label]:-}" ]; then
      measure_once "$label" pipeline bash -c 'pipeline "$0"' "$input"
    fi
  done
  for tool in "${tools[@]}"; do print_case "$label" "$input" "$tool"; done
}
both real200 "$work/real200.txt" "$work/real200.txt"
both manual "$work/manual.html" "$work/manual.html" -nohtml
both text200 "$work/text200.txt" "$work/text200.txt"
both text20 "$work/text20.txt" "$work/text20.txt"
both distinct "$work/distinct.txt" "$work/distinct.txt"
both html "$work/page.html" "$work/page.html" -nohtml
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
# The ratios of two tools on an input, one a repetition: they ran side by side.
ratios() {
  paste -d' ' <(printf '%s\n' ${times[$1/$2]}) <(printf '%s\n' ${times[$1/$3]}) |
    awk '$2 > 0 {print $1 / $2}'
}
echo
echo "For each input: sprachsieb's time against the reference (wc -w; the pipeline for the" \
     "distinct words), median and spread of the repetitions side by side; the counting thread's" \
     "ns per word counted, median and spread"
printf '%-12s %-18s %9s %-9s %6s %11s %9s %8s %11s\n' input tool seconds reference ratio spread \
  peak_MB ns/reg spread
for label in "${inputs[@]}"; do
  reference=wc-w
  [ "$label" = distinct ] && reference=pipeline
  for tool in sprachsieb-1 "$all"; do
    printf '%-12s %-18s %9.3f %-9s %6s %11s %9.1f %8s %11s\n' "$label" "$tool" \
      "${seconds[$label/$tool]}" "$reference" \
      "$(ratios "$label" "$tool" "$reference" | median_as %.2f)" \
      "$(ratios "$label" "$tool" "$reference" | spread %.2f)" \
      "$(printf '%s\n' ${mems[$label/$tool]} | median | awk '{print $1 / 1024}')" \
      "$(per_registration "$label/$tool" | median_as %.1f)" \
      "$(per_registration "$label/$tool" | spread %.1f)"
  done
done
for n in 1 default; do
  t="sprachsieb-$n"
  echo "With $n worker(s):" \
       "real200 pipeline / sprachsieb = $(ratio "${seconds[real200/pipeline]}" "${seconds[real200/$t]}")," \
       "text200 pipeline / sprachsieb = $(ratio "${seconds[text200/pipeline]}" "${seconds[text200/$t]}")," \
       "forbidden list of 100,000 entries on 10 MB: $(ratio "${seconds[forbidden10/$t]}" "${seconds[text10/$t]}") times the run without"
done

# The console (its elapsed seconds aside) and the files of sprachsieb, for a run directory.
output_of() {
  (cd "$1" && sed 's/^Es wurden [0-9]* Sekunden benoetigt$/Es wurden - Sekunden benoetigt/' console.out &&
   cat woerter.anzahl woerter.liste woerter.laenge woerter.sonderzeichen) | md5sum | cut -d' ' -f1
}
echo
worker_counts="1 2 3 8 16 64"
echo "Console and files with $worker_counts workers:"
differ=0
for label in "${inputs[@]}"; do
  first=""
  for n in $worker_counts; do
    dir="$work/run-$label-workers-$n"
    new_dir "$label" "workers-$n"
    eval "args=(${arguments_of[$label]})"
    (cd "$dir" && SPRACHSIEB_WORKERS=$n "$ss" "${args[@]}" > console.out 2>/dev/null) || true
    sum=$(output_of "$dir")
    [ -n "$first" ] || first=$sum
    if [ "$sum" != "$first" ]; then echo "  $label: DIFFERENT with $n workers"; differ=1; fi
  done
  rm -rf "$work"/run-"$label"-workers-*
done
[ "$differ" = 0 ] && echo "  identical on every input"

echo
echo "Checksums of sprachsieb's files:"
sums="$work/checksums.txt"
: > "$sums"
sum_of() {
  (cd "$work/run-$1-$2" &&
   cat woerter.anzahl woerter.liste woerter.laenge woerter.sonderzeichen | md5sum | cut -d' ' -f1)
}
for label in "${inputs[@]}"; do
  one=$(sum_of "$label" sprachsieb-1)
  [ "$(sum_of "$label" "$all")" = "$one" ] || echo "$label: DIFFERENT files with the default workers"
  printf '%s %s\n' "$label" "$one" >> "$sums"
done
cat "$sums"
if [ -f "$root/bench/checksums.txt" ]; then
  if diff -q "$root/bench/checksums.txt" "$sums" >/dev/null; then echo "identical to bench/checksums.txt"
  else echo "DIFFERENT from bench/checksums.txt"; fi
fi
