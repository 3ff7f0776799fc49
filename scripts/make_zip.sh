#!/usr/bin/env bash
# Packs the Windows download ZIP: the given files side by side, in that order, with the
# source's time (source_date.sh) and no owner or other extra fields, so the same commit gives
# the same bytes.
#   make_zip.sh SOURCE_DIR ZIP FILE...
set -euo pipefail

source_dir=$1
zip=$2
epoch=$("$source_dir/scripts/source_date.sh" "$source_dir")
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT

shift 2
names=()
for file in "$@"; do
  cp "$file" "$files/"
  names+=("$(basename "$file")")
done
chmod 0644 "$files"/*
touch --date="@$epoch" "$files"/*
rm -f "$zip"
# -X: no owner or extra time fields; -D: no folder entries. Zip keeps local time: UTC here.
(cd "$files" && TZ=UTC zip -q -X -D "$zip" "${names[@]}")
