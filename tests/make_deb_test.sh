#!/usr/bin/env bash
# The Debian package is made only of a program that needs nothing but the C library: a program
# that needs another shared library, or no versioned C library symbol, gives no package and a
# message that says why.
#   make_deb_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# refused DESCRIPTION PROGRAM REASON: packing a stage whose program is PROGRAM fails, naming
# REASON, and makes no package.
refused() {
  local stage=$scratch/$1 status=0
  mkdir -p "$stage/usr/bin"
  cp "$2" "$stage/usr/bin/acpower"
  "$source_dir/scripts/make_deb.sh" "$source_dir" "$stage" amd64 1.0.0 "$scratch/acpower.deb" \
    > "$scratch/out" 2>&1 || status=$?
  if ((status == 0)) || [[ -e $scratch/acpower.deb ]] || ! grep -q -- "$3" "$scratch/out"; then
    echo "FAILED: $1: status $status, said:"
    cat "$scratch/out"
    failures=$((failures + 1))
  else
    echo "refused ($(cat "$scratch/out")): $1"
  fi
}

# ls needs libselinux; ldconfig is linked statically.
refused "a program needing another library" "$(command -v ls)" "needs libselinux.so.1"
refused "a program without C library symbols" /sbin/ldconfig "no version of the C library"
refused "a file that is no program" "$source_dir/LICENSE" "not a program"

((failures == 0)) || exit 1
