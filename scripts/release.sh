#!/usr/bin/env bash
# Builds every download of this commit into one folder, FOLDER (build/downloads if none is
# given), with SHA256SUMS beside them: the Debian packages for amd64 and arm64, built by
# dpkg-buildpackage and checked with lintian and hardening-check (debian_packages.sh), the
# Windows zip, the web page and the site. Installs what it needs when it is missing.
# A release is the commit: in a git checkout the downloads are built from an export of HEAD
# (in build/release-source/), whatever the working tree holds, and the command says which
# commit, and that uncommitted changes were left out, if there are any; a source without git
# (an export, a source package) is built as it is. The same commit gives the same bytes,
# wherever and whenever it is built: every time stamp is the date of the newest entry of
# debian/changelog, as in Debian's own builds (or SOURCE_DATE_EPOCH, when set).
# FOLDER must be new, empty, or hold an earlier release alone, which is replaced; with anything
# else in it the command stops before building and deletes nothing (put_downloads.sh).
#   release.sh [FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# FOLDER is where the user means it: relative to the folder the command was typed in.
folder=$(realpath -m -- "${1:-$root/build/downloads}")
"$root/scripts/put_downloads.sh" --check "$folder"
cd "$root"

# What the Debian packages build with (their tests, run at build time, included), what checks
# them, the Windows cross toolchain and emscripten.
scripts/install_packages.sh cmake ninja-build build-essential dpkg-dev debhelper libgtest-dev \
  libgmock-dev locales groff-base file lintian devscripts crossbuild-essential-arm64 libc6:arm64 \
  g++-mingw-w64-x86-64-posix zip emscripten npm librsvg2-bin git

# The source to build: HEAD's files, exported into a folder this command makes for itself.
if commit=$(git -C "$root" rev-parse --verify --quiet HEAD 2> /dev/null) &&
  [[ $(git -C "$root" rev-parse --show-toplevel) -ef $root ]]; then
  source=$root/build/release-source
  rm -rf "$source"
  mkdir -p "$source"
  git -C "$root" archive "$commit" | tar -x -C "$source"
  echo "acpower: building the downloads of commit $commit" >&2
  changes=$(git -C "$root" status --porcelain | wc -l)
  if ((changes > 0)); then
    echo "acpower: the working tree's uncommitted changes ($changes files) are left out" >&2
  fi
  cd "$source"
else
  echo "acpower: not a git checkout: building the downloads of this source tree as it is" >&2
fi
version=$(dpkg-parsechangelog -S Version)
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -S Timestamp)}
export SOURCE_DATE_EPOCH
mkdir -p build
# Only a failing build's output is shown; the downloads and checksums go to stdout.
quietly() {
  "$@" > build/release.log 2>&1 || {
    cat build/release.log >&2
    echo "release.sh: $* failed" >&2
    exit 1
  }
}
quietly scripts/debian_packages.sh amd64 arm64
quietly cmake --workflow --preset windows-package
quietly cmake --workflow --preset web-package

scripts/put_downloads.sh "$folder" "build/debian/acpower_${version}_amd64.deb" \
  "build/debian/acpower_${version}_arm64.deb" \
  "build/windows-package/acpower-$version-windows-x64.zip" \
  "build/web-package/acpower-$version-web.html" "build/web-package/acpower-$version-site.zip"
echo "The downloads of acpower $version, in $folder:"
cat "$folder/SHA256SUMS"
