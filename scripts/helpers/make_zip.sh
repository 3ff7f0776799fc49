#!/usr/bin/env bash
# Packs a download ZIP: the given files side by side, in that order (with --base, each at its
# place under the folder BASE, so that the ZIP unpacks as BASE's folders), with the source's
# time (source_date.sh) and no owner or other extra fields, so the same commit gives the same
# bytes.
#   make_zip.sh [--base BASE] SOURCE_DIR ZIP FILE...
. "$(dirname "$0")/../lib.sh"

base=
if [[ ${1-} == --base ]]; then
  base=${2%/}
  shift 2
fi
source_dir=$1
zip=$2
epoch=$("$source_dir/scripts/helpers/source_date.sh" "$source_dir")
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT

shift 2
names=()
for file in "$@"; do
  name=$(basename "$file")
  if [[ -n $base ]]; then
    [[ $file == "$base"/* ]] || { say "$file is not under $base"; exit 2; }
    name=${file#"$base"/}
  fi
  mkdir -p "$(dirname "$files/$name")"
  cp "$file" "$files/$name"
  names+=("$name")
done
chmod 0644 "${names[@]/#/$files/}"
touch --date="@$epoch" "${names[@]/#/$files/}"
rm -f "$zip"
# -X: no owner or extra time fields; -D: no folder entries. Zip keeps local time: UTC here.
(cd "$files" && TZ=UTC zip -q -X -D "$zip" "${names[@]}")
