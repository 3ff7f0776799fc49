#!/usr/bin/env bash
# Builds every download of the last commit twice, from two clones in folders of different names
# and the second at least a second after the first, and requires the same bytes; on a
# difference, names the file and shows where it differs (diffoscope).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

build() {  # build CLONE_FOLDER DOWNLOADS_FOLDER
  git clone --quiet "$source_dir" "$1"
  "$1/scripts/release.sh" "$2" > /dev/null
}
build "$scratch/first" "$scratch/downloads-1"
sleep 1
build "$scratch/a-second-and-longer-folder-name" "$scratch/downloads-2"

differences=0
for file in "$scratch/downloads-1"/*; do
  name=$(basename "$file")
  if cmp --quiet "$file" "$scratch/downloads-2/$name"; then
    echo "same bytes: $name"
  else
    echo "DIFFERENT: $name"
    diffoscope --text - "$file" "$scratch/downloads-2/$name" | head -n 200 || true
    differences=$((differences + 1))
  fi
done
((differences == 0)) || { echo "$differences downloads differ between two builds of one commit"; exit 1; }
echo "Two builds of $(git -C "$source_dir" rev-parse --short HEAD) gave the same downloads"
