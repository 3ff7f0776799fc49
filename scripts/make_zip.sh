#!/usr/bin/env bash
# Packs the Windows download ZIP: the program and its README, side by side, with the source's
# time (source_date.sh) and no owner or other extra fields, so the same commit gives the same
# bytes.
#   make_zip.sh SOURCE_DIR ZIP PROGRAM README
set -euo pipefail

source_dir=$1
zip=$2
epoch=$("$source_dir/scripts/source_date.sh" "$source_dir")
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT

cp "$3" "$4" "$files/"
chmod 0644 "$files"/*
touch --date="@$epoch" "$files"/*
rm -f "$zip"
# -X: no owner or extra time fields; -D: no folder entries. Zip keeps local time: UTC here.
(cd "$files" && TZ=UTC zip -q -X -D "$zip" "$(basename "$3")" "$(basename "$4")")
