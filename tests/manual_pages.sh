#!/usr/bin/env bash
# Renders each manual page as `man` would on a UTF-8 terminal and fails on any warning.
#   manual_pages.sh PAGE...
set -uo pipefail

status=0
for page in "$@"; do
  # -k: the page is UTF-8 (the Russian one); -t: its tables, as man runs tbl for a page whose
  # first line asks for it; -ww: every warning; -z: no output.
  if ! warnings=$(groff -k -t -ww -z -man -Tutf8 "$page" 2>&1) || [[ -n $warnings ]]; then
    echo "$page does not render cleanly:"
    echo "$warnings"
    status=1
  fi
done
((status == 0)) && echo "$# manual pages render without warnings"
exit $status
