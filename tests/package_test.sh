#!/usr/bin/env bash
# Checks both ways to install acpower: `cmake --install` of the dev workflow's build into a
# fresh prefix, and the Debian package that scripts/release/debian_packages.sh built. As root the
# package is installed for real (apt-get resolves what it depends on), `acpower` is run from
# PATH, and the package is removed and purged again, leaving no file of its own behind; while
# it is installed, tests/autopkgtest.sh must refuse to run over it and leave it as it is.
# Otherwise, or where acpower of the machine's own is installed (which this would replace), it
# is unpacked into a scratch folder and run from there.
set -euo pipefail
cd "$(dirname "$0")/.."

session=tests/transcripts/typical
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

check_run() {  # the program at $1 runs the typical session byte for byte, with status 0
  "$1" < "$session.in" > "$scratch/out"
  cmp "$session.out" "$scratch/out"
}

manual_pages=(share/man/man1/acpower.1.gz share/man/ru/man1/acpower.1.gz)
check_manual() {  # both manual pages are under $1
  for page in "${manual_pages[@]}"; do
    test -f "$1/$page" || { echo "missing: $1/$page"; return 1; }
  done
}

cmake --install build/dev --prefix "$scratch/prefix" > /dev/null
check_manual "$scratch/prefix"
check_run "$scratch/prefix/bin/acpower"
echo "cmake --install: bin/acpower and the English and Russian manual pages installed; the session runs"

package=$(ls build/debian/acpower_*_"$(dpkg --print-architecture)".deb)
own=$(dpkg-query -W -f='${db:Status-Status}' acpower 2> /dev/null || true)
if [[ $(id -u) == 0 && $own =~ ^(not-installed)?$ ]] && command -v apt-get > /dev/null; then
  files=$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ {print substr($6, 2)}')
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -qq "./$package" > /dev/null
  check_manual /usr
  check_run "$(command -v acpower)"
  if tests/autopkgtest.sh > "$scratch/refused" 2>&1 ||
    ! grep -q 'acpower is on this machine' "$scratch/refused"; then
    cat "$scratch/refused"
    echo "tests/autopkgtest.sh ran over the acpower installed"
    exit 1
  fi
  check_run "$(command -v acpower)"
  dpkg -r acpower > /dev/null
  # Purged too, where removing left the package known to dpkg (its configuration files).
  if dpkg-query -W acpower > /dev/null 2>&1; then dpkg -P acpower > /dev/null; fi
  left=$(for file in $files; do [[ -e $file || -L $file ]] && echo "$file"; done; true)
  [[ -z $left && -z $(dpkg-query -W -f='${Status}' acpower 2> /dev/null) ]] ||
    { echo "left behind after dpkg -P: ${left:-its record in dpkg}"; exit 1; }
  echo "$package: installed with apt-get; acpower runs from PATH; removed and purged, nothing left"
else
  dpkg-deb -x "$package" "$scratch/root"
  check_manual "$scratch/root/usr"
  PATH="$scratch/root/usr/bin:$PATH" check_run acpower
  why="not root: no system install"
  [[ $own =~ ^(not-installed)?$ ]] || why="acpower of this machine's own is installed, and left so"
  echo "$package: unpacked ($why); acpower runs from its bin folder"
fi
