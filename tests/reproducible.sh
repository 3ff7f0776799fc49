#!/usr/bin/env bash
# Builds every download of the last commit twice and requires the same bytes; on a difference,
# names the file and shows where it differs (diffoscope). The first build is made in a clone
# whose working tree has uncommitted changes (a tracked file edited, one deleted, an untracked
# one added), which a release leaves out: it is the commit's. As reprotest does, the second build
# varies everything that must not matter: it is made a second later from a source export
# without .git, in a folder of another name, in a time zone 26 hours away, with another
# umask, under a locale that sorts names differently (Czech: "ch" after "h") and with another
# number of build jobs.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The Czech locale, built into the scratch folder, so that no system locale need be installed.
mkdir "$scratch/locales"
localedef -i cs_CZ -f UTF-8 "$scratch/locales/cs_CZ.UTF-8" ||
  { echo "localedef could not build cs_CZ.UTF-8 (Debian's package 'locales')"; exit 1; }
commit=$(git -C "$source_dir" rev-parse HEAD)

# release FOLDER DOWNLOADS ENVIRONMENT...: builds the downloads of the source in FOLDER.
release() {
  local folder=$1 downloads=$2
  shift 2
  (cd "$folder" && env "$@" scripts/release.sh "$downloads" > /dev/null 2> "$scratch/release.log") ||
    { cat "$scratch/release.log" >&2; return 1; }
}

git clone --quiet "$source_dir" "$scratch/first"
git -C "$scratch/first" checkout --quiet "$commit"
echo "not in the commit" >> "$scratch/first/src/app/main.cpp"
echo "not in the commit" >> "$scratch/first/web/page.js"
rm "$scratch/first/LICENSE"
echo "a stray file" > "$scratch/first/stray.txt"
(umask 022 && release "$scratch/first" "$scratch/downloads-1" -u SOURCE_DATE_EPOCH \
  TZ=GMT+12 LC_ALL=C.UTF-8 CMAKE_BUILD_PARALLEL_LEVEL=2 DEB_BUILD_OPTIONS=parallel=2)
grep -q "building the downloads of commit $commit" "$scratch/release.log" ||
  { echo "release.sh did not say which commit it built"; exit 1; }
grep -q "uncommitted changes (4 files) are left out" "$scratch/release.log" ||
  { echo "release.sh did not say that it left the uncommitted changes out"; exit 1; }
sleep 1
export_folder=$scratch/a-second/and-longer-folder-name/acpower
mkdir -p "$export_folder"
git -C "$source_dir" archive "$commit" | tar -x -C "$export_folder"
(umask 002 && release "$export_folder" "$scratch/downloads-2" -u SOURCE_DATE_EPOCH \
  TZ=GMT-14 LOCPATH="$scratch/locales" LC_ALL=cs_CZ.UTF-8 CMAKE_BUILD_PARALLEL_LEVEL=3 \
  DEB_BUILD_OPTIONS=parallel=3)

# The site's files carry the commit's time (to the two seconds a zip keeps: zip rounds an odd
# second up), so that a later build of the same version is new to a web host that tells files
# apart by their time.
commit_time=$(git -C "$source_dir" log -1 --format=%ct "$commit")
stamp=$(TZ=UTC date --date="@$(((commit_time + 1) / 2 * 2))" +%Y%m%d.%H%M%S)
site_times=$(zipinfo -T "$scratch/downloads-1"/acpower-*-site.zip |
  awk '$8 ~ /^acpower\// { print $7 }' | sort -u)
[[ $site_times == "$stamp" ]] ||
  { echo "the site's files carry the times $site_times, not the commit's, $stamp"; exit 1; }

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
echo "Two builds of ${commit:0:7}, from a clone with uncommitted changes and from an export," \
  "gave the same downloads"
