#!/usr/bin/env bash
# Builds the Debian packages of this source tree with dpkg-buildpackage, as Debian builds
# them, into build/debian/: the source package and, for each ARCHITECTURE given, the binary
# package and its debug symbols (-dbgsym). This machine's own architecture is built with the
# unit tests run by dh_auto_test; another is cross-built (profiles cross,nocheck). Each
# package is then checked as a distribution checks it: lintian on the .changes (source and
# binaries) reports no error and no warning, and hardening-check finds every protection the
# packaged program can have on Debian 12 (see doc/RELEASING.md: The Debian package).
# dpkg-buildpackage writes beside the source folder, so the source is copied into
# build/debian/ first, and the work tree is left as it is.
#   debian_packages.sh ARCHITECTURE...
. "$(dirname "$0")/../lib.sh"
(($#)) || usage "debian_packages.sh ARCHITECTURE..."

version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
folder=$root/build/debian
source_copy=$folder/acpower-$version
rm -rf "$folder"
mkdir -p "$source_copy"
# The files of the work tree that git does not ignore; a source without git (an export) whole.
if [[ $(git -C "$root" rev-parse --show-toplevel 2> /dev/null) -ef $root ]]; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 cp --parents --no-dereference -t "$source_copy")
else
  (cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name build ! -name .git \
    -exec cp -R -t "$source_copy" {} +)
fi

native=$(dpkg --print-architecture)
built_source=0
for architecture in "$@"; do
  options=(-us -uc)
  if [[ $architecture != "$native" ]]; then
    options+=(-a"$architecture" -Pcross,nocheck)
  fi
  if ((built_source)); then
    options+=(-B)  # the source package is built once
  fi
  # dpkg-shlibdeps reads the dependency on the C library from the symbols of libc6 for the
  # architecture as installed. Where multiarch cannot install it here, Debian's own package is
  # unpacked with its control files, for the build to read it from (ACPOWER_LIBC_TREE in
  # debian/rules).
  libc_tree=
  if [[ $(dpkg-query -W -f '${db:Status-Status}' "libc6:$architecture" 2> /dev/null) != installed ]]
  then
    libc_tree=$folder/libc6-$architecture
    "$root/cmake/target_root.sh" "$architecture" "$libc_tree" libc6
    dpkg-deb -e "$libc_tree".apt/archives/libc6_*.deb "$libc_tree/DEBIAN"
  fi
  echo "== dpkg-buildpackage ${options[*]}"
  (cd "$source_copy" && ACPOWER_LIBC_TREE=$libc_tree dpkg-buildpackage "${options[@]}")
  built_source=1

  changes=$folder/acpower_${version}_$architecture.changes
  "$root/scripts/release/check_download.sh" lintian "$changes"
  deb=$folder/acpower_${version}_$architecture.deb
  dpkg-deb -x "$deb" "$folder/unpacked-$architecture"
  "$root/scripts/release/check_download.sh" hardening "$folder/unpacked-$architecture/usr/bin/acpower" \
    --nocfprotection
done
