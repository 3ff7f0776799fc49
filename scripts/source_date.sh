#!/bin/sh
# Prints the time, in seconds since 1970, that every time stamp of a download takes, so the
# same commit gives the same bytes whenever and wherever it is built: SOURCE_DATE_EPOCH when
# the environment sets it, else the time of the last commit, else (a source without git) the
# date of the newest entry of doc/changelog, as Debian's own builds take it.
#   source_date.sh SOURCE_DIR
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  echo "$SOURCE_DATE_EPOCH"
  exit 0
fi
if command -v git > /dev/null &&
  commit_time=$(git -C "$1" log -1 --format=%ct 2> /dev/null) && [ -n "$commit_time" ]; then
  echo "$commit_time"
  exit 0
fi
entry_date=$(sed -n 's/^ -- .*>  //p' "$1/doc/changelog" | head -n 1)
date --date="$entry_date" +%s
