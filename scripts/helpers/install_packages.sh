#!/usr/bin/env bash
# Installs the Debian or Ubuntu packages of the LISTs in scripts/packages.txt that are not
# installed yet: as root, or through sudo. Reads nothing from standard input and writes only to
# standard error, so a command that runs it can hand both streams on untouched. Where apt-get
# is not the package manager, names the packages and stops. With --names, prints the lists'
# packages, one a line, and installs nothing.
#   install_packages.sh [--names] LIST...
. "$(dirname "$0")/../lib.sh"

names_only=false
if [[ ${1-} == --names ]]; then
  names_only=true
  shift
fi
(($#)) || usage "install_packages.sh [--names] LIST..."
packages=()
for list in "$@"; do
  # The words from the line "[LIST]" to the next list's name, comments left out.
  listed=$(awk -v name="[$list]" '
    { sub(/#.*/, "") }
    /^\[/ { within = ($1 == name); found = found || within; next }
    within { for (i = 1; i <= NF; i++) print $i }
    END { exit !found }' "$root/scripts/packages.txt") ||
    die "scripts/packages.txt has no list [$list]"
  [[ -z $listed ]] || mapfile -t -O "${#packages[@]}" packages <<< "$listed"
done
if $names_only; then
  ((${#packages[@]} == 0)) || printf '%s\n' "${packages[@]}"
  exit 0
fi
set -- "${packages[@]}"

if ! command -v apt-get > /dev/null || ! command -v dpkg-query > /dev/null; then
  die "this system has no apt-get. Install the equivalents of these Debian packages," \
    "then run the CMake workflows yourself (see doc/DEVELOPING.md): $*"
fi
# A package counts as installed when an installed package provides it, as NodeSource's nodejs
# provides npm (and conflicts with Debian's).
provided=$(dpkg-query -W -f='${db:Status-Abbrev} ${Provides}\n' 2> /dev/null |
  awk '$1 == "ii" { $1 = ""; print }' | tr ',' '\n' | sed 's/([^)]*)//g; s/ //g')
missing=()
for package in "$@"; do
  dpkg-query -W -f='${Status}' "$package" 2> /dev/null | grep -q 'install ok installed' ||
    grep -qxF -- "$package" <<< "$provided" || missing+=("$package")
done
((${#missing[@]})) || exit 0

if [[ $(id -u) == 0 ]]; then
  as_root=()
elif command -v sudo > /dev/null; then
  as_root=(sudo)
else
  die "installing needs root or sudo; as root, run: apt-get install ${missing[*]}"
fi
# A package of another architecture (NAME:ARCHITECTURE, multiarch) needs that architecture
# added to dpkg first.
for package in "${missing[@]}"; do
  [[ $package == *:* ]] || continue
  architecture=${package#*:}
  dpkg --print-foreign-architectures | grep -q -x "$architecture" ||
    "${as_root[@]}" dpkg --add-architecture "$architecture"
done
say "installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq < /dev/null >&2
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}" < /dev/null >&2
