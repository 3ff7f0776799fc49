#!/usr/bin/env bash
# Puts a release's downloads into FOLDER with SHA256SUMS beside them. FOLDER must be new, empty,
# or hold an earlier release alone: its SHA256SUMS and downloads that SHA256SUMS lists, each
# still the bytes it lists. Those are replaced; anything else in FOLDER (a file of the user's,
# a folder, a link, a listed download the user has since replaced) and nothing is written or
# deleted. Nor is anything when a new download is missing or not a readable file.
# FOLDER must be this user's, and no one else may write to it (its group only when the group is
# the user's own and has no other member; no access list granting more), so no one can plant a
# link that turns a write aside; nor may anyone else write to a folder above it (unless it has
# the sticky bit, as /tmp has), where they could put another folder in its place. Once checked,
# the command works inside FOLDER itself, entered once, by names relative to it: what is done
# to the path afterwards changes nothing it writes. (It checks FOLDER again once inside.)
# A file is put whole or not at all: each is copied into a private folder made inside FOLDER
# (.put.XXXXXX, mode 700) and then renamed to NAME, SHA256SUMS too, which lists the checksums
# of the bytes copied. So a file under its final name is always whole, a name being replaced is
# never missing, and a link to an earlier file (a backup made with cp -al or rsync --link-dest)
# keeps its bytes. Every step leaves FOLDER holding a release alone, so a run stopped halfway
# does not keep the next from replacing it; a run that fails deletes its private folder, and
# the next deletes one a killed run left. One run at a time: a second waits, saying so, until
# the first has finished (flock on FOLDER).
#   put_downloads.sh --check FOLDER   only checks that FOLDER may take a release
#   put_downloads.sh FOLDER FILE...   puts the FILEs (downloads of this release) into FOLDER
. "$(dirname "$0")/../lib.sh"
synopsis="put_downloads.sh --check FOLDER | put_downloads.sh FOLDER FILE..."

# The names a release gives its downloads: the version is made of the characters a Debian
# version may have in a file name.
version='[A-Za-z0-9.+~-]+'
released=$(IFS='|' && echo "${released_architectures[*]}")
is_download_name() {
  [[ $1 =~ ^acpower_${version}_(${released})\.deb$ ||
     $1 =~ ^acpower-${version}-windows-x64\.zip$ || $1 =~ ^acpower-${version}-web\.html$ ||
     $1 =~ ^acpower-${version}-site\.zip$ ]]
}

# The private folder a run copies the files into, and the parts of an earlier version of this
# command (.NAME.part).
is_private_folder_name() { [[ $1 =~ ^\.put\.[A-Za-z0-9]{6}$ ]]; }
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

# Whether only this user may write to FOLDER: it is the user's, no one else may write to it,
# and its group may only when the group is the user's own (named as the user, the user's
# primary group, with no other member), as on systems that give each user a group; and it has
# no access list, which may grant others more than its mode shows (ls marks one with "+").
only_mine() {
  local owner group mode members
  read -r owner group mode < <(stat -c '%u %g %a' -- "$1")
  ((owner == EUID)) || return 1
  [[ $(ls -ld -- "$1" | cut -c 11) != + ]] || return 1
  ((8#$mode & 8#002)) && return 1
  ((8#$mode & 8#020)) || return 0
  ((group == $(id -g))) && [[ $(id -gn) == "$(id -un)" ]] || return 1
  members=$(getent group "$group" | cut -d: -f4)
  [[ -z $members || $members == "$(id -un)" ]] || return 1
  # No other user has it as a primary group.
  [[ $(getent passwd | awk -F: -v gid="$group" '$4 == gid' | wc -l) -le 1 ]]
}

# Whether no one but this user (and root) may put another folder in the place of FOLDER: each
# folder above it, up to /, is this user's or root's, and no one else may write to it unless
# it has the sticky bit (which lets only an entry's owner rename it).
parents_mine() {
  local above owner mode
  above=$(realpath -m -- "$1/..")
  while :; do
    if [[ -e $above ]]; then
      read -r owner mode < <(stat -c '%u %a' -- "$above")
      ((owner == EUID || owner == 0)) || return 1
      if ! ((8#$mode & 8#1000)); then
        ((8#$mode & 8#002)) && return 1
        ((8#$mode & 8#020)) && ! only_mine "$above" && return 1
      fi
    fi
    [[ $above == / ]] && return 0
    above=$(dirname -- "$above")
  done
}

# Fills `earlier` with the downloads an earlier release's SHA256SUMS in FOLDER lists (and
# `earlier_sums` with their checksums) and `leftovers` with what a run stopped halfway left
# (its private folder, or an earlier version's parts), and stops unless FOLDER may take a
# release.
earlier=()
earlier_sums=()
leftovers=()
shown_folder=
check_folder() {
  local folder=$1 line name entry checksum
  # Inside the folder (shown_folder set), its messages name it as it was given.
  local named=${shown_folder:-$folder}
  [[ -n $shown_folder ]] || parents_mine "$folder" ||
    refuse "others may write to a folder above $named, and so put another folder in its place; give a folder inside folders of your own."
  [[ -e $folder || -L $folder ]] || return 0
  [[ -d $folder && ! -L $folder ]] || refuse "$named is not a folder."
  only_mine "$folder" ||
    refuse "others may write to $named, and so turn a file written there aside; give a folder of your own."
  if [[ -e $folder/SHA256SUMS || -L $folder/SHA256SUMS ]]; then
    [[ -f $folder/SHA256SUMS && ! -L $folder/SHA256SUMS ]] ||
      refuse "$named/SHA256SUMS is not a file of checksums."
    while IFS= read -r line || [[ -n $line ]]; do
      # sha256sum writes a line as CHECKSUM, a blank, a blank or '*', and the name.
      name= checksum=
      [[ $line =~ ^([0-9a-f]{64})\ [\ *](.+)$ ]] &&
        checksum=${BASH_REMATCH[1]} name=${BASH_REMATCH[2]}
      is_download_name "$name" ||
        refuse "$named/SHA256SUMS has a line that no release of acpower writes: $line"
      earlier+=("$name")
      earlier_sums+=("$checksum")
    done < "$folder/SHA256SUMS"
  fi
  shopt -s nullglob dotglob
  for entry in "$folder"/*; do
    name=${entry##*/}
    if { [[ -f $entry && ! -L $entry ]] && is_part_name "$name"; } ||
      { [[ -d $entry && ! -L $entry && -O $entry ]] && is_private_folder_name "$name"; }; then
      leftovers+=("$entry")
      continue
    fi
    [[ -f $entry && ! -L $entry ]] && { [[ $name == SHA256SUMS ]] || is_listed "$name"; } ||
      refuse "$named holds '$name', which no release of acpower put there."
    [[ $name == SHA256SUMS ]] && continue
    checksum=$(sha256sum < "$entry")
    is_listed "$name" "${checksum%% *}" ||
      refuse "$named/$name is not the file its release put there: its bytes are not those SHA256SUMS lists."
  done
  shopt -u nullglob dotglob
}

# Whether SHA256SUMS lists NAME [with CHECKSUM]. While a release replaces another it lists
# both, so a name both have may be listed twice.
is_listed() {
  local at
  for at in "${!earlier[@]}"; do
    [[ ${earlier[at]} == "$1" && (-z ${2-} || ${earlier_sums[at]} == "$2") ]] && return 0
  done
  return 1
}

# Holds FOLDER for this run alone until the run ends: a second run waits.
hold_folder() {
  exec {held}< "$1"
  flock --nonblock "$held" && return
  say "another run is putting a release into ${shown_folder:-$1}; waiting for it to end"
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
files=()
for file in "$@"; do
  is_download_name "${file##*/}" || { say "$file is not a download"; exit 2; }
  [[ -f $file && -r $file ]] ||
    refuse "the download $file is not there to put, or is not a file that can be read."
  files+=("$(realpath -- "$file")") # still found once the command works inside FOLDER
done
check_folder "$folder"
# A new folder is made (an empty one may take a release) so that it can be held.
[[ -e $folder || -L $folder ]] || mkdir -p -m 755 -- "$folder"
# From here on, inside FOLDER, by relative names only.
cd -P -- "$folder"
shown_folder=$folder
folder=.
hold_folder "$folder"
# Checked again, inside it: another run may have changed it while this one waited, and what
# was entered is what is checked.
earlier=() earlier_sums=() leftovers=()
check_folder "$folder"
((${#leftovers[@]} == 0)) || rm -rf -- "${leftovers[@]}"

# The new files, copied into this run's private folder, which it deletes however it ends.
private=$(mktemp -d -- "$folder/.put.XXXXXX")
trap 'rm -rf -- "$private"' EXIT
names=()
for file in "${files[@]}"; do
  cp -- "$file" "$private/${file##*/}"
  names+=("${file##*/}")
done
new_sums=$(cd -- "$private" && sha256sum -- "${names[@]}")
# Renamed in, never deleted first, in steps that each leave FOLDER holding a release alone:
# SHA256SUMS listing the earlier release and the new one, the new downloads (each replacing its
# namesake at once), the earlier downloads the new release does not have, and SHA256SUMS
# listing the new release alone.
move_in() { mv -f -T -- "$private/$1" "$folder/$1"; }
{
  [[ ! -f $folder/SHA256SUMS ]] || cat -- "$folder/SHA256SUMS"
  printf '%s\n' "$new_sums"
} > "$private/SHA256SUMS"
move_in SHA256SUMS
for name in "${names[@]}"; do move_in "$name"; done
for name in "${earlier[@]}"; do
  [[ " ${names[*]} " == *" $name "* ]] || rm -f -- "${folder:?}/$name"
done
printf '%s\n' "$new_sums" > "$private/SHA256SUMS"
move_in SHA256SUMS
