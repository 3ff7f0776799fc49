#!/usr/bin/env bash
# Checks a download as a distribution's maintainer would:
#   check_download.sh lintian DEB        lintian reports no error and no warning
#   check_download.sh hardening PROGRAM [OPTION...]
#       hardening-check finds no protection missing but those its OPTIONs leave out
#   check_download.sh control-flow ARCHITECTURE OBJECT...
#       every object carries the marks of control-flow protection: on amd64 IBT and SHSTK, on
#       arm64 branch target identification (BTI) and signed return addresses (PAC)
. "$(dirname "$0")/../lib.sh"

synopsis="check_download.sh lintian DEB | hardening PROGRAM [OPTION...] |"
synopsis+=" control-flow ARCHITECTURE OBJECT..."
(($# >= 2)) || usage "$synopsis"
case $1 in
  lintian)
    # Every tag lintian shows is printed; lintian itself fails on an error or a warning.
    if ! lintian --no-cfg --display-level '>=warning' --fail-on error,warning "$2"; then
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
  control-flow)
    # The linker marks a program protected only when every object in it is; these are the
    # objects compiled from the project's own sources.
    case $2 in
      amd64) marks='x86 feature: IBT, SHSTK' ;;
      arm64) marks='AArch64 feature: BTI, PAC' ;;
      *) usage "$synopsis" ;;
    esac
    (($# >= 3)) || usage "$synopsis"
    unmarked=0
    for object in "${@:3}"; do
      if ! readelf --notes --wide "$object" | grep -q -F "$marks"; then
        echo "not marked for control-flow protection ($marks): $object"
        unmarked=$((unmarked + 1))
      fi
    done
    ((unmarked == 0)) || exit 1
    echo "control-flow protection ($marks): all $(($# - 2)) objects of the sources are marked"
    ;;
  *)
    usage "$synopsis"
    ;;
esac
