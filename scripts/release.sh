#!/usr/bin/env bash
# Builds every download of this commit into one folder, FOLDER (build/downloads if none is
# given), with SHA256SUMS beside them: the Debian packages for amd64 and arm64, each checked
# with lintian and hardening-check, and the Windows zip. Installs what it needs when it is
# missing. The same commit gives the same bytes, wherever and whenever it is built.
# FOLDER must be new, empty, or hold an earlier release alone, which is replaced; with anything
# else in it the command stops before building and deletes nothing (put_downloads.sh).
#   release.sh [FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# FOLDER is where the user means it: relative to the folder the command was typed in.
folder=$(realpath -m -- "${1:-$root/build/downloads}")
"$root/scripts/put_downloads.sh" --check "$folder"
cd "$root"

scripts/install_packages.sh cmake ninja-build g++ dpkg-dev file lintian devscripts \
  g++-aarch64-linux-gnu g++-mingw-w64-x86-64-posix zip git
mkdir -p build
for workflow in package arm64-package windows-package; do
  # Only a failing workflow's output is shown; the downloads and checksums go to stdout.
  cmake --workflow --preset "$workflow" > "build/$workflow.log" 2>&1 || {
    cat "build/$workflow.log" >&2
    echo "release.sh: the $workflow workflow failed" >&2
    exit 1
  }
done

version=$(sed -n 's/^project(acpower VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
scripts/put_downloads.sh "$folder" "build/package/acpower_${version}_amd64.deb" \
  "build/arm64-package/acpower_${version}_arm64.deb" \
  "build/windows-package/acpower-$version-windows-x64.zip"
echo "The downloads of acpower $version, in $folder:"
cat "$folder/SHA256SUMS"
