#!/usr/bin/env bash
# Packs a download ZIP: the given files side by side, in that order (with --in, in a folder
# NAME, which unpacks as that folder), with the source's time (source_date.sh) and no owner or
# other extra fields, so the same commit gives the same bytes.
#   make_zip.sh [--in NAME] SOURCE_DIR ZIP FILE...
set -euo pipefail

inside=
if [[ ${1-} == --in ]]; then
  inside=$2
  shift 2
fi
source_dir=$1
zip=$2
epoch=$("$source_dir/scripts/source_date.sh" "$source_dir")
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT

shift 2
mkdir -p "$files/${inside:-.}"
names=()
for file in "$@"; do
  cp "$file" "$files/${inside:-.}/"
  names+=("${inside:+$inside/}$(basename "$file")")
done
chmod 0644 "${names[@]/#/$files/}"
touch --date="@$epoch" "${names[@]/#/$files/}"
rm -f "$zip"
# -X: no owner or extra time fields; -D: no folder entries. Zip keeps local time: UTC here.
(cd "$files" && TZ=UTC zip -q -X -D "$zip" "${names[@]}")
