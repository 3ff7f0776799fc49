#!/usr/bin/env bash
# The folder that target_root.sh unpacks into, and the one of its lists beside it, are its
# own: a folder of either name that it did not make is refused before anything is fetched,
# and left as it was.
set -euo pipefail
script=$(cd "$(dirname "$0")/.." && pwd)/cmake/target_root.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# refused DESCRIPTION ROOT: target_root.sh fails for ROOT with a message, and the scratch
# folder holds afterwards what it held before.
refused() {
  local before status=0
  before=$(cd "$scratch" && find . -printf '%p %y %m %s\n' | sort)
  "$script" arm64 "$2" > "$scratch.out" 2>&1 || status=$?
  if ((status == 0)) || ! grep -q 'was not made by this script' "$scratch.out"; then
    echo "FAILED: $1: status $status"
    cat "$scratch.out"
    failures=$((failures + 1))
  elif [[ $(cd "$scratch" && find . -printf '%p %y %m %s\n' | sort) != "$before" ]]; then
    echo "FAILED: $1: the folder was changed"
    failures=$((failures + 1))
  fi
  rm -f "$scratch.out"
}

mkdir "$scratch/home" && echo keep > "$scratch/home/notes.txt"
refused 'a folder of files of its own' "$scratch/home"
mkdir -p "$scratch/build/root.apt" && echo keep > "$scratch/build/root.apt/lists"
refused 'lists beside it that the script did not make' "$scratch/build/root"
echo keep > "$scratch/file"
refused 'a file' "$scratch/file"
ln -s home "$scratch/link"
refused 'a link to a folder' "$scratch/link"
mkdir -p "$scratch/deep/usr/lib" && ln -s /etc/passwd "$scratch/deep/usr/lib/passwd"
refused 'folders with a link deep inside' "$scratch/deep"

((failures == 0)) || exit 1
echo "target_root.sh: every folder it did not make refused and left as it was"
