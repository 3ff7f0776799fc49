#!/usr/bin/env bash
# Builds every download of this commit into one folder, FOLDER (build/downloads if none is
# given), with SHA256SUMS beside them: the Debian packages for the released architectures
# (lib.sh names them: amd64, arm64, armhf and i386), built by dpkg-buildpackage and checked
# with lintian and hardening-check (release/debian_packages.sh), the Windows zip, the web page
# and the site. Installs what it needs when it is missing.
# A release is the commit: in a git checkout the downloads are built from an export of HEAD
# (in a new folder under build/, deleted at the end), whatever the working tree holds, and the
# command says which commit, and that uncommitted changes were left out, if there are any; a
# source without git (an export, a source package: no .git) is built as it is. When git cannot
# read the checkout (a repository another user owns, a broken .git), the command stops with
# git's own message. The same commit gives the same bytes, wherever and whenever it is built:
# every time stamp is the commit's time (the Debian packages: the date of the newest entry of
# debian/changelog, as in Debian's own builds), or SOURCE_DATE_EPOCH, when set.
# FOLDER must be new, empty, or hold an earlier release alone, which is replaced; with anything
# else in it, when others may write to it, or when it lies in the build folder that the
# release's own build writes (build/downloads and what is in it excepted), the command stops
# before building and deletes nothing (release/put_downloads.sh). Stopped by a signal (INT,
# TERM, HUP), it stops the step it is running, with all that step started, before it deletes
# its export.
#   release.sh [FOLDER]
export ACPOWER_COMMAND=${0##*/}
. "$(dirname "$0")/lib.sh"
# FOLDER is where the user means it: relative to the folder the command was typed in.
folder=$(realpath -m -- "${1:-$root/build/downloads}")
builds=$(realpath -m -- "$root/build")
if [[ $folder == "$builds" || ($folder == "$builds"/* && $folder != "$builds/downloads" &&
  $folder != "$builds/downloads"/*) ]]; then
  say "$folder is in the build folder, which the release's build writes and deletes in."
  echo "Nothing was written or deleted. Give a folder outside $builds, or $builds/downloads." >&2
  exit 1
fi
"$root/scripts/release/put_downloads.sh" --check "$folder"
cd "$root"

# Each long step runs in a process group of its own, so that a signal to this command stops
# the step and everything it started (cmake, ninja, the compilers) before the export it
# builds in is deleted; a step that does not stop within five seconds is killed.
# What the command says when it is stopped goes to its own standard error, kept here: the
# signal comes while a step's output goes into a log that is then deleted with the export.
step=
exec {said}>&2
run_step() {
  set -m
  "$@" &
  step=$!
  set +m
  local status=0
  wait "$step" || status=$?
  step=
  return "$status"
}
stop() {
  trap - INT TERM HUP
  if [[ -n $step ]]; then
    kill -"$1" -- "-$step" 2> /dev/null || true
    local waited=0
    while kill -0 -- "-$step" 2> /dev/null; do
      ((waited++ < 50)) || kill -KILL -- "-$step" 2> /dev/null || true
      sleep 0.1
    done
  fi
  say "stopped by SIG$1; the downloads were not put" 2>&"$said"
  exit $((128 + $(kill -l "$1")))
}
for signal in INT TERM HUP; do
  trap "stop $signal" "$signal"
done

# The source to build: HEAD's files, exported into a folder this command makes for itself.
if [[ -e $root/.git ]]; then
  command -v git > /dev/null || scripts/helpers/install_packages.sh checkout
  commit=$(git -C "$root" rev-parse --verify HEAD) ||
    die "git cannot read the checkout $root (what it said is above); nothing was built"
  # One entry for each file changed, added or deleted (a new folder's every file).
  changes=$(git -C "$root" status --porcelain -z --untracked-files=all --no-renames | tr -cd '\0' | wc -c)
  mkdir -p "$root/build"
  source=$(mktemp -d "$root/build/release-source.XXXXXX")
  trap 'rm -rf "$source"' EXIT
  git -C "$root" archive "$commit" | tar -x -C "$source"
  say "building the downloads of commit $commit"
  if ((changes > 0)); then
    say "the working tree's uncommitted changes ($changes files) are left out"
  fi
  cd "$source"
else
  say "not a git checkout: building the downloads of this source tree as it is"
fi

# What the downloads are built and checked with (the list is in scripts/packages.txt).
scripts/helpers/install_packages.sh release

version=$(dpkg-parsechangelog -S Version)
mkdir -p build
# Only a failing build's output is shown; the downloads and checksums go to stdout.
quietly() {
  run_step "$@" > build/release.log 2>&1 || {
    cat build/release.log >&2
    die "$* failed"
  }
}
quietly scripts/release/debian_packages.sh "${released_architectures[@]}"
quietly cmake --workflow --preset windows-package
quietly cmake --workflow --preset web-package

packages=()
for architecture in "${released_architectures[@]}"; do
  packages+=("build/debian/acpower_${version}_$architecture.deb")
done
scripts/release/put_downloads.sh "$folder" "${packages[@]}" \
  "build/windows-package/acpower-$version-windows-x64.zip" \
  "build/web-package/acpower-$version-web.html" "build/web-package/acpower-$version-site.zip"
echo "The downloads of acpower $version, in $folder:"
cat "$folder/SHA256SUMS"
