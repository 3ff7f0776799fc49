#!/usr/bin/env bash
# Checks a download as a distribution's maintainer would:
#   check_download.sh lintian DEB        lintian reports no error and no warning
#   check_download.sh hardening PROGRAM  hardening-check finds no protection missing
#   check_download.sh hardening PROGRAM --nocfprotection
#       the same, but for the control-flow marks, which hardening-check knows only on x86
set -uo pipefail

case $1 in
  lintian)
    # Every tag lintian shows is printed; informational ones ("I:") pass, the rest fail.
    report=$(lintian --no-cfg --display-level '>=warning' "$2" 2>&1)
    status=$?
    echo "$report"
    if ((status != 0)) || grep -q '^[EW]: ' <<< "$report"; then
      echo "lintian: errors or warnings in $2"
      exit 1
    fi
    echo "lintian: no error or warning in $2"
    ;;
  hardening)
    # hardening-check fails on any protection missing; one left out with an option (as
    # --nocfprotection) is still shown but not counted.
    if ! hardening-check "${@:3}" "$2"; then
      echo "hardening-check: a protection is missing from $2"
      exit 1
    fi
    ;;
  *)
    echo "usage: check_download.sh lintian DEB | hardening PROGRAM" >&2
    exit 2
    ;;
esac
