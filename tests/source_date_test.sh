#!/usr/bin/env bash
# The downloads' time: SOURCE_DATE_EPOCH when set; the last commit when the source is a git
# work tree of its own or an export git archive made of one; the change log's newest entry for
# a copy without git, even one unpacked inside another checkout; and a loud failure, printing
# nothing, when none can be found.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# check DESCRIPTION EXPECTED FOLDER [ENVIRONMENT...]: source_date.sh for FOLDER prints
# EXPECTED, or, when EXPECTED is "fails", prints nothing and fails with a message.
check() {
  local description=$1 expected=$2 folder=$3 output status=0
  shift 3
  output=$(env -u SOURCE_DATE_EPOCH "$@" "$folder/scripts/helpers/source_date.sh" "$folder" \
    2> "$scratch/errors") || status=$?
  if [[ $expected == fails ]]; then
    if ((status == 0)) || [[ -n $output || ! -s $scratch/errors ]]; then
      echo "FAILED: $description: status $status, printed '$output'"
      failures=$((failures + 1))
      return
    fi
  elif ((status != 0)) || [[ $output != "$expected" ]]; then
    echo "FAILED: $description: printed '$output' (status $status), not $expected"
    cat "$scratch/errors"
    failures=$((failures + 1))
    return
  fi
  echo "as expected ($expected): $description"
}

# export FOLDER CHANGELOG_DATE_LINE: the script and a change log whose entry has that line.
export_to() {
  mkdir -p "$1/scripts/helpers" "$1/debian"
  cp "$source_dir/scripts/lib.sh" "$1/scripts/"
  cp "$source_dir/scripts/helpers/source_date.sh" "$1/scripts/helpers/"
  printf 'acpower (1.0.0) unstable; urgency=medium\n\n  * A release.\n\n%s\n' "$2" > "$1/debian/changelog"
}
dated=' -- A Maintainer <someone@example.org>  Sat, 12 Dec 2026 08:04:12 +0000'
in_changelog=1797062652  # that date in seconds

git_quietly() { git -c init.defaultBranch=main -c user.name=test -c user.email=test@example.org "$@" > /dev/null; }

# A checkout: the time of its last commit (made with a time of its own), whatever the change log.
export_to "$scratch/checkout" "$dated"
cp "$source_dir/.gitattributes" "$scratch/checkout/"
git_quietly -C "$scratch/checkout" init
git_quietly -C "$scratch/checkout" add .
GIT_COMMITTER_DATE='@1700000000 +0000' git_quietly -C "$scratch/checkout" commit -m release
check "a git work tree" 1700000000 "$scratch/checkout"
check "SOURCE_DATE_EPOCH given" 1234567890 "$scratch/checkout" SOURCE_DATE_EPOCH=1234567890
check "SOURCE_DATE_EPOCH not a number" fails "$scratch/checkout" SOURCE_DATE_EPOCH=yesterday

# An export that git archive made of it: the commit's time, which git wrote into the script.
mkdir -p "$scratch/archived/acpower-1.0.0"
git -C "$scratch/checkout" archive HEAD | tar -x -C "$scratch/archived/acpower-1.0.0"
check "an export made by git archive" 1700000000 "$scratch/archived/acpower-1.0.0"

# Copies without .git, one of them inside the checkout above.
export_to "$scratch/export" "$dated"
check "a copy without git" "$in_changelog" "$scratch/export"
export_to "$scratch/checkout/unpacked/acpower-1.0.0" "$dated"
check "an export inside another checkout" "$in_changelog" "$scratch/checkout/unpacked/acpower-1.0.0"
export_to "$scratch/undated" ' -- A Maintainer <someone@example.org>'
check "an export whose change log has no date" fails "$scratch/undated"
export_to "$scratch/bad-date" ' -- A Maintainer <someone@example.org>  the day before release'
check "an export whose change log's date cannot be read" fails "$scratch/bad-date"
export_to "$scratch/no-changelog" "$dated"
rm "$scratch/no-changelog/debian/changelog"
check "an export without a change log" fails "$scratch/no-changelog"

((failures == 0)) || { echo "$failures checks of the downloads' time failed"; exit 1; }
echo "The downloads' time is found, or the release stops"
