#!/usr/bin/env bash
# Puts a release's downloads into FOLDER with SHA256SUMS beside them. FOLDER must be new, empty,
# or hold an earlier release alone: its SHA256SUMS and downloads that SHA256SUMS lists, each
# still the bytes it lists. Those are replaced; anything else in FOLDER (a file of the user's,
# a folder, a link, a listed download the user has since replaced) and nothing is written or
# deleted. Nor is anything when a new download is missing or not a readable file.
# A file is put whole or not at all: each is copied into FOLDER under a name of its own
# (.NAME.part) and then renamed to NAME, SHA256SUMS too. So a file under its final name is
# always whole, and a link to an earlier one (a backup made with cp -al or rsync --link-dest)
# keeps its bytes. Every step leaves FOLDER holding a release alone, so a run stopped halfway
# does not keep the next from replacing it; the next one deletes the parts it left. One run at
# a time: a second waits, saying so, until the first has finished (flock on FOLDER).
#   put_downloads.sh --check FOLDER   only checks that FOLDER may take a release
#   put_downloads.sh FOLDER FILE...   puts the FILEs (downloads of this release) into FOLDER
. "$(dirname "$0")/../lib.sh"
synopsis="put_downloads.sh --check FOLDER | put_downloads.sh FOLDER FILE..."

# The names a release gives its downloads.
is_download_name() {
  [[ $1 =~ ^acpower_[^/]+_(amd64|arm64)\.deb$ || $1 =~ ^acpower-[^/]+-windows-x64\.zip$ ||
     $1 =~ ^acpower-[^/]+-web\.html$ || $1 =~ ^acpower-[^/]+-site\.zip$ ]]
}

# The name of a part this command copies a file under: .NAME.part, for SHA256SUMS or a download.
is_part_name() {
  [[ $1 =~ ^\.(.+)\.part$ ]] &&
    { [[ ${BASH_REMATCH[1]} == SHA256SUMS ]] || is_download_name "${BASH_REMATCH[1]}"; }
}

refuse() {
  say "$1"
  echo "Nothing was written or deleted. Give a new or empty folder, or one that holds an" >&2
  echo "earlier release of acpower alone (its downloads and SHA256SUMS)." >&2
  exit 1
}

# Fills `earlier` with the downloads an earlier release's SHA256SUMS in FOLDER lists (and
# `earlier_sums` with their checksums) and `parts` with the parts a run stopped halfway left,
# and stops unless FOLDER may take a release.
earlier=()
earlier_sums=()
parts=()
check_folder() {
  local folder=$1 line name entry checksum
  [[ -e $folder || -L $folder ]] || return 0
  [[ -d $folder ]] || refuse "$folder is not a folder."
  if [[ -e $folder/SHA256SUMS || -L $folder/SHA256SUMS ]]; then
    [[ -f $folder/SHA256SUMS && ! -L $folder/SHA256SUMS ]] ||
      refuse "$folder/SHA256SUMS is not a file of checksums."
    while IFS= read -r line || [[ -n $line ]]; do
      # sha256sum writes a line as CHECKSUM, a blank, a blank or '*', and the name.
      name= checksum=
      [[ $line =~ ^([0-9a-f]{64})\ [\ *](.+)$ ]] &&
        checksum=${BASH_REMATCH[1]} name=${BASH_REMATCH[2]}
      is_download_name "$name" ||
        refuse "$folder/SHA256SUMS has a line that no release of acpower writes: $line"
      earlier+=("$name")
      earlier_sums+=("$checksum")
    done < "$folder/SHA256SUMS"
  fi
  shopt -s nullglob dotglob
  for entry in "$folder"/*; do
    name=${entry##*/}
    if [[ -f $entry && ! -L $entry ]] && is_part_name "$name"; then
      parts+=("$entry")
      continue
    fi
    [[ -f $entry && ! -L $entry ]] && { [[ $name == SHA256SUMS ]] || is_listed "$name"; } ||
      refuse "$folder holds '$name', which no release of acpower put there."
    [[ $name == SHA256SUMS ]] && continue
    checksum=$(sha256sum < "$entry")
    [[ ${checksum%% *} == "$(listed_sum "$name")" ]] ||
      refuse "$folder/$name is not the file its release put there: its bytes are not those SHA256SUMS lists."
  done
  shopt -u nullglob dotglob
}

is_listed() {
  local listed
  for listed in "${earlier[@]}"; do [[ $listed == "$1" ]] && return 0; done
  return 1
}

# The checksum SHA256SUMS lists for a name it lists (its last line for that name).
listed_sum() {
  local at sum=
  for at in "${!earlier[@]}"; do [[ ${earlier[at]} == "$1" ]] && sum=${earlier_sums[at]}; done
  echo "$sum"
}

# Holds FOLDER for this run alone until the run ends: a second run waits.
hold_folder() {
  exec {held}< "$1"
  flock --nonblock "$held" && return
  say "another run is putting a release into $1; waiting for it to end"
  flock "$held"
}

(($# >= 2)) || usage "$synopsis"
if [[ $1 == --check ]]; then
  (($# == 2)) || usage "$synopsis"
  check_folder "$2"
  exit 0
fi

folder=$1
shift
for file in "$@"; do
  is_download_name "${file##*/}" || { say "$file is not a download"; exit 2; }
  [[ -f $file && -r $file ]] ||
    refuse "the download $file is not there to put, or is not a file that can be read."
done
check_folder "$folder"
# A new folder is made (an empty one may take a release) so that it can be held.
[[ -e $folder || -L $folder ]] || mkdir -p -- "$folder"
hold_folder "$folder"
# Checked again: another run may have changed it while this one waited.
earlier=() earlier_sums=() parts=()
check_folder "$folder"
((${#parts[@]} == 0)) || rm -f -- "${parts[@]}"

# The new files, whole, under names of their own. Then the earlier downloads go (SHA256SUMS
# still lists them, so a folder left so is still a release's), the new SHA256SUMS, in the
# order the downloads are given, takes its name, and the downloads theirs.
for file in "$@"; do
  cp -- "$file" "$folder/.${file##*/}.part"
done
for file in "$@"; do
  checksum=$(sha256sum < "$file")
  printf '%s  %s\n' "${checksum%% *}" "${file##*/}"
done > "$folder/.SHA256SUMS.part"
for name in "${earlier[@]}"; do rm -f -- "${folder:?}/$name"; done
mv -f -- "$folder/.SHA256SUMS.part" "$folder/SHA256SUMS"
for file in "$@"; do
  mv -f -- "$folder/.${file##*/}.part" "$folder/${file##*/}"
done
