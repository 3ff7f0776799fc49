#!/usr/bin/env bash
# Builds every download of this commit into one folder, FOLDER (build/downloads if none is
# given), with SHA256SUMS beside them: the Debian packages for amd64 and arm64, built by
# dpkg-buildpackage and checked with lintian and hardening-check (debian_packages.sh), the
# Windows zip and the web page. Installs what it needs when it is missing. The same commit
# gives the same bytes, wherever and whenever it is built: every time stamp is the date of the
# newest entry of debian/changelog, as in Debian's own builds (or SOURCE_DATE_EPOCH, when set).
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
  g++-mingw-w64-x86-64-posix zip emscripten npm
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
  "build/web-package/acpower-$version-web.html"
echo "The downloads of acpower $version, in $folder:"
cat "$folder/SHA256SUMS"
