#!/usr/bin/env bash
# Runs every input file of the given folders (a file NAME.out is an expected output, not an
# input) through two programs and requires byte-identical output and exit status 0 from both.
#   compare_programs.sh FIRST_COMMAND SECOND_COMMAND FOLDER...
# A command may hold words separated by blanks (an emulator and its program). The programs
# run one at a time; a failure is reported, never retried.
set -uo pipefail

read -ra first <<< "$1"
read -ra second <<< "$2"
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

inputs=0
failures=0
for folder in "$@"; do
  for input in "$folder"/*; do
    [[ -f $input && $input != *.out ]] || continue
    inputs=$((inputs + 1))
    "${first[@]}" < "$input" > "$scratch/first" 2> "$scratch/first_errors"
    first_status=$?
    "${second[@]}" < "$input" > "$scratch/second" 2> "$scratch/second_errors"
    second_status=$?
    if ((first_status != 0 || second_status != 0)); then
      echo "$input: exit status $first_status and $second_status, not 0"
      cat "$scratch/first_errors" "$scratch/second_errors"
      failures=$((failures + 1))
    elif ! cmp "$scratch/first" "$scratch/second"; then
      echo "$input: the outputs differ"
      failures=$((failures + 1))
    fi
  done
done
echo "$inputs inputs, $failures differences"
((inputs > 0 && failures == 0))
