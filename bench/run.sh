#!/usr/bin/env bash
# Measures a whole scripted session of the release program side by side with `cat` printing
# the same session's text, and prints each figure and ratio:
#   1. instructions (valgrind's callgrind), input from a file, output to /dev/null;
#   2. peak resident memory of that session (GNU time, the median of many runs);
#   3. 100 MB of blank lines before the session: wall time (hyperfine) against cat reading the
#      same file to /dev/null, and peak memory against that cat;
# and 1 and 2 again where the locale "Russian" that the program sets exists; and 1 and 2 of the
# same program built without hardening, for what hardening costs.
# Then runs the number micro-benchmarks (Google Benchmark).
# Both programs run in the same fixed environment: LANG=C.UTF-8 (BENCH_LANG overrides it).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/helpers/install_packages.sh bench

cmake --workflow --preset release > /dev/null
cmake --preset bench > /dev/null && cmake --build --preset bench > /dev/null
# The release program as it would be without hardening, in a folder of its own.
cmake --preset release -B build/release-unhardened -DACPOWER_HARDENED=OFF > /dev/null &&
  cmake --build build/release-unhardened > /dev/null

program=$PWD/build/release/acpower
session=$PWD/tests/transcripts/typical
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clean_env=(env -i PATH=/usr/bin:/bin "LANG=${BENCH_LANG:-C.UTF-8}")

# instructions INPUT COMMAND...: the instructions COMMAND executes with INPUT on stdin.
instructions() {
  local input=$1
  shift
  (cd "$work" && "${clean_env[@]}" valgrind --tool=callgrind --callgrind-out-file="$work/cg" \
    "$@" < "$input" 2>&1 > /dev/null | sed -n 's/.*Collected : //p')
}

# peak_memory INPUT_A INPUT_B [OTHER]: the median peak resident memory in KB of acpower reading
# INPUT_A and of `cat INPUT_B` (or of OTHER, another acpower, reading INPUT_B), over 51 runs
# each, taken in turns so that both see the same machine. Where the C library's pages fall
# differs from run to run by a few pages.
peak_memory() {
  local runs=$work/memory
  local other=(cat "$2")
  [[ -n ${3:-} ]] && other=("$3")
  for _ in $(seq 51); do
    "${clean_env[@]}" /usr/bin/time -f 'acpower %M' "$program" < "$1" 2>&1 > /dev/null
    "${clean_env[@]}" /usr/bin/time -f 'cat %M' "${other[@]}" < "$2" 2>&1 > /dev/null
  done > "$runs"
  for name in acpower cat; do
    sed -n "s/^$name //p" "$runs" | sort -n | sed -n 26p
  done
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v r="$1" -v limit="$2" 'BEGIN { print (r <= limit ? "met" : "NOT MET") }'; }

report() {  # name, ours, cat's, unit, limit
  local r
  r=$(ratio "$2" "$3")
  printf '%-44s %12s %12s %8sx  (at most %sx: %s)\n' "$1" "$2 $4" "$3 $4" "$r" "$5" \
    "$(verdict "$r" "$5")"
}

printf '%-44s %15s %12s %9s\n' "" "acpower" "cat" "ratio"
report "1. instructions, typical session" \
  "$(instructions "$session.in" "$program")" \
  "$(instructions /dev/null cat "$session.out")" "" 1.0
memory=($(peak_memory "$session.in" "$session.out"))
report "2. peak memory, typical session (median)" "${memory[0]}" "${memory[1]}" KB 1.0

flood=$work/flood.in
head -c $((100 * 1024 * 1024)) /dev/zero | tr '\0' '\n' > "$flood"
cat "$session.in" >> "$flood"
cmp -s <("$program" < "$flood") "$session.out" || { echo "the flooded session differs" >&2; exit 1; }
hyperfine --style none --warmup 3 --runs 40 --export-json "$work/times.json" \
  "${clean_env[*]} cat $flood > /dev/null" "${clean_env[*]} $program < $flood > /dev/null" \
  > /dev/null
means=($(sed -n 's/.*"mean": *\([0-9.e-]*\).*/\1/p' "$work/times.json"))
report "3. 100 MB of blank lines: wall time (mean)" \
  "$(awk -v s="${means[1]}" 'BEGIN { printf "%.1f", s * 1000 }')" \
  "$(awk -v s="${means[0]}" 'BEGIN { printf "%.1f", s * 1000 }')" ms 2.0
memory=($(peak_memory "$flood" "$flood"))
report "   100 MB of blank lines: peak memory (median)" "${memory[0]}" "${memory[1]}" KB 1.0

# The locale "Russian" the program sets exists on few systems; where it does (glibc maps the
# name to ru_RU.KOI8-R), setting it loads the whole locale. The same two measurements there:
# that locale and C.UTF-8 built into a folder of the run's own (LOCPATH).
locales=$work/locales
mkdir -p "$locales"
localedef -i ru_RU -f KOI8-R "$locales/ru_RU.KOI8-R"
localedef -i C -f UTF-8 "$locales/C.UTF-8"
echo
echo "Where the locale \"Russian\" exists (ru_RU.KOI8-R):"
(
  clean_env+=("LOCPATH=$locales")
  report "1. instructions, typical session" \
    "$(instructions "$session.in" "$program")" \
    "$(instructions /dev/null cat "$session.out")" "" 1.0
  memory=($(peak_memory "$session.in" "$session.out"))
  report "2. peak memory, typical session (median)" "${memory[0]}" "${memory[1]}" KB 1.0
)

echo
echo "For comparison, in the C locale (cat then loads no locale data, while acpower must still"
echo "look up the locale \"Russian\" it sets):"
report "   instructions, typical session, LANG=C" \
  "$(BENCH_LANG=C; clean_env=(env -i PATH=/usr/bin:/bin LANG=C); instructions "$session.in" "$program")" \
  "$(clean_env=(env -i PATH=/usr/bin:/bin LANG=C); instructions /dev/null cat "$session.out")" "" 1.0

echo
echo "What hardening costs: the release program against the same program built without it:"
unhardened=$PWD/build/release-unhardened/acpower
printf '%-44s %15s %12s %9s\n' "" "hardened" "unhardened" "ratio"
ratio_row() {  # name, hardened, unhardened, unit
  printf '%-44s %12s %12s %8sx\n' "$1" "$2 $4" "$3 $4" "$(ratio "$2" "$3")"
}
ratio_row "   instructions, typical session" "$(instructions "$session.in" "$program")" \
  "$(instructions "$session.in" "$unhardened")" ""
memory=($(peak_memory "$session.in" "$session.in" "$unhardened"))
ratio_row "   peak memory, typical session (median)" "${memory[0]}" "${memory[1]}" KB

echo
build/bench/number_benchmark --benchmark_min_time=0.2
