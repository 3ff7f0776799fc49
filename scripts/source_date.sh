#!/bin/sh
# Prints the time, in seconds since 1970, that every time stamp of a download takes: the
# SOURCE_DATE_EPOCH of the environment, else the time of the source's last commit, else 0.
# So the same commit gives the same bytes, whenever and wherever it is built.
#   source_date.sh SOURCE_DIR
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  echo "$SOURCE_DATE_EPOCH"
elif commit_time=$(git -C "$1" log -1 --format=%ct 2> /dev/null) && [ -n "$commit_time" ]; then
  echo "$commit_time"
else
  echo 0
fi
