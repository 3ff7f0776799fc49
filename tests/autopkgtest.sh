#!/usr/bin/env bash
# Runs the package's own tests (debian/tests) with autopkgtest, as Debian's CI runs them, on
# the amd64 package that scripts/release/debian_packages.sh built, against the package
# installed on this machine (the null runner: apt installs it and what the tests depend on).
# Then runs the test each fault is for on two copies of the package with a fault put in, which
# that test must fail: one whose program is not on PATH, one without the Russian manual page.
# The runner installs each package under test in turn, and what the tests depend on: a
# machine with acpower of its own installed would be left with the last copy tested, a broken
# one, so the run is refused there. Afterwards every package the run installed is removed
# again, and the apt source and pin the runner writes are taken out, even when the run is cut
# short; each of these steps is tried, and one that fails is said, without changing the
# tests' verdict. A run that ends as it should then checks that dpkg knows every package in
# the state it was in before. Needs root (or sudo), as installing does.
export ACPOWER_COMMAND=${0##*/}
. "$(dirname "$0")/../scripts/lib.sh"
cd "$root"
export LC_ALL=C # the lists of packages sorted as comm compares them

own=$(dpkg-query -W -f='${db:Status-Status}' acpower 2> /dev/null || true)
[[ $own =~ ^(not-installed)?$ ]] ||
  die "acpower is on this machine (dpkg says: $own), and these tests install the copies they" \
    "test over it: remove it first (apt-get purge acpower), or run them on another machine"

version=$(dpkg-parsechangelog -S Version)
architecture=$(dpkg --print-architecture)
source_package=build/debian/acpower_$version.dsc
package=build/debian/acpower_${version}_$architecture.deb
[[ -f $source_package && -f $package ]] ||
  die "no package to test: run scripts/release/debian_packages.sh $architecture first"
as_root=()
[[ $(id -u) == 0 ]] || as_root=(sudo)
# Each package dpkg knows (by its name, with its architecture where several may be installed)
# and its state ("installed", "config-files", ...), sorted; and those installed.
states() {
  dpkg-query -W -f='${binary:Package} ${db:Status-Status}\n' | grep -v ' not-installed$' | sort
}
installed() { states | awk '$2 == "installed" { print $1 }'; }
states_before=$(states)
installed_before=$(installed)
# The null runner hands the package to apt through a source and a pin it writes into this
# machine's apt configuration, and takes them out when it ends. A run cut short (Ctrl-C, a
# killed CI job) leaves them, and every later apt update then fails on a folder that is gone.
# Those two files are taken out here too, unless they were there before this run.
apt_files=()
for file in /etc/apt/sources.list.d/autopkgtest.list /etc/apt/preferences.d/90autopkgtest; do
  [[ -e $file ]] || apt_files+=("$file")
done
scratch=$(mktemp -d "$root/build/autopkgtest.XXXXXX")
# The machine as it was found: what the run installed removed (and purged, if dpkg did not
# know it before), the runner's apt files taken out. Each step is tried, whatever the others
# did.
cleanup() {
  local - added
  set +e
  mapfile -t added < <(comm -13 <(echo "$installed_before") <(installed))
  if ((${#added[@]})); then
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq "${added[@]}" \
      < /dev/null > "$scratch/remove.log" 2>&1 ||
      { cat "$scratch/remove.log" >&2; say "could not remove what the run installed: ${added[*]}"; }
  fi
  # Purged too where removing left configuration files, unless dpkg knew the package before.
  mapfile -t added < <(comm -13 <(echo "$states_before" | cut -d ' ' -f 1) \
    <(states | awk '$2 == "config-files" { print $1 }'))
  ((${#added[@]} == 0)) || "${as_root[@]}" dpkg --purge "${added[@]}" > /dev/null ||
    say "could not purge what the run installed: ${added[*]}"
  ((${#apt_files[@]} == 0)) || "${as_root[@]}" rm -f "${apt_files[@]}" ||
    say "could not take out the runner's apt files: ${apt_files[*]}"
  # The runner, run as root, wrote some of what is in it.
  "${as_root[@]}" rm -rf "$scratch" || say "could not remove $scratch"
  scratch=
}
trap '[[ -z $scratch ]] || cleanup' EXIT

# autopkgtest's summary of one run of the tests on the package PACKAGE (all of them, or those
# named after it), each test with its verdict; its status says how it went.
run_tests() {
  local package=$1 name names=()
  shift
  for name in "$@"; do names+=(--test-name="$name"); done
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive autopkgtest --quiet "${names[@]}" \
    --summary-file="$scratch/summary" "$source_package" "$package" -- null \
    > "$scratch/log" 2>&1
}

if ! run_tests "$package"; then
  cat "$scratch/log" "$scratch/summary"
  die "autopkgtest: the installed package failed its tests"
fi
cat "$scratch/summary"

# A copy of the package with `change` run in its unpacked tree.
faulty() {
  local name=$1 change=$2 tree=$scratch/$1
  dpkg-deb -R "$package" "$tree"
  (cd "$tree" && eval "$change")
  dpkg-deb --root-owner-group -b "$tree" "$scratch/acpower_${version}_${name}_$architecture.deb" > /dev/null
  echo "$scratch/acpower_${version}_${name}_$architecture.deb"
}
for fault in "no-program-on-path:transcripts:mv usr/bin usr/libexec" \
  "no-russian-manual:manual-pages:rm -r usr/share/man/ru"; do
  IFS=: read -r name failing change <<< "$fault"
  deb=$(faulty "$name" "$change")
  if run_tests "$deb" "$failing"; then
    cat "$scratch/summary"
    die "autopkgtest passed a package with a fault put in ($name)"
  fi
  grep -Eq "^$failing +FAIL" "$scratch/summary" || {
    cat "$scratch/summary"
    die "autopkgtest: with the fault $name, the test $failing did not fail"
  }
  echo "with the fault $name put in: $(grep -E "^$failing " "$scratch/summary")"
done

# The machine left as it was found: each package dpkg knows in the same state, no apt file of
# the runner's.
cleanup
[[ $(states) == "$states_before" ]] ||
  die "the packages differ from before the run:" \
    "$(diff <(echo "$states_before") <(states) | grep '^[<>]' | tr '\n' ' ')"
for file in "${apt_files[@]}"; do
  [[ ! -e $file ]] || die "the runner's $file is left"
done
echo "the machine left as it was: the packages the run installed removed, no apt file of the runner's"
