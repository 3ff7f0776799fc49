#!/usr/bin/env bash
# Prints the time, in seconds since 1970, that every time stamp of a download takes, so the
# same commit gives the same bytes whenever and wherever it is built: SOURCE_DATE_EPOCH when
# the environment sets it, else the time of the last commit when SOURCE_DIR is a git work tree
# of its own, or when it is an export that git archive made (which writes the commit's time
# into this script: .gitattributes), else (a source copied without git) the date of the newest
# entry of debian/changelog, as Debian's own builds take it. With none of these it fails,
# printing nothing: a download stamped with the time of its build would not be reproducible.
# The commit's time, unlike the change log's, differs between two builds of one version, so a
# web host that tells files apart by their time sees the later build's files as new.
#   source_date.sh SOURCE_DIR
. "$(dirname "$0")/../lib.sh"
source_dir=$1

fail() { die "$1; the downloads would not be reproducible."; }

if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  case $SOURCE_DATE_EPOCH in
    *[!0-9]*) fail "SOURCE_DATE_EPOCH is '$SOURCE_DATE_EPOCH', not a number of seconds" ;;
  esac
  echo "$SOURCE_DATE_EPOCH"
  exit 0
fi
# Git is asked only when SOURCE_DIR is the top of a work tree: an export unpacked inside some
# other checkout must not take that checkout's last commit.
if command -v git > /dev/null &&
  top=$(git -C "$source_dir" rev-parse --show-toplevel 2> /dev/null) &&
  [ "$(cd "$top" && pwd -P)" = "$(cd "$source_dir" && pwd -P)" ]; then
  commit_time=$(git -C "$source_dir" log -1 --format=%ct) ||
    fail "git has no last commit in $source_dir"
  echo "$commit_time"
  exit 0
fi
# git archive puts the exported commit's time in place of the pattern below.
exported_commit_time='$Format:%ct$'
case $exported_commit_time in
  '' | *[!0-9]*) ;;
  *)
    echo "$exported_commit_time"
    exit 0
    ;;
esac
changelog=$source_dir/debian/changelog
[ -r "$changelog" ] || fail "no git work tree and no $changelog"
entry_date=$(sed -n '/^ -- .*>  /{s///p;q}' "$changelog")
[ -n "$entry_date" ] || fail "no dated entry in $changelog"
date --date="$entry_date" +%s 2> /dev/null ||
  fail "the newest entry of $changelog has the date '$entry_date', which cannot be read"
