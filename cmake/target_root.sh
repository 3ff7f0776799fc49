#!/usr/bin/env bash
# Unpacks Debian 12's own C library and C++ runtime for ARCHITECTURE into ROOT, for qemu.sh to
# run that architecture's programs on, where they cannot be installed beside this machine's:
# multiarch needs each at this machine's version, and Debian's security archive builds its
# updates for fewer architectures than the release. The packages come from Debian 12's archive
# (the release, its updates and its security updates), through sources and lists of that
# architecture kept beside ROOT (ROOT.apt/), so the machine's own packages, lists and sources
# are left as they are, no root is needed, and a source another tool adds to the machine for a
# while (autopkgtest's, say, while this runs beside it) is never read. ROOT and
# ROOT.apt are this script's own: each run makes them anew, marked as its own, and a folder of
# either name that it did not make (a path given by mistake, another tool's) is refused, never
# emptied. Given PACKAGEs, it unpacks those instead (the Debian package's cross build reads the
# C library's, libc6, alone).
#   target_root.sh ARCHITECTURE ROOT [PACKAGE...]
set -euo pipefail
if (($# < 2)); then
  echo "usage: target_root.sh ARCHITECTURE ROOT [PACKAGE...]" >&2
  exit 2
fi
architecture=$1
root=$2
shift 2
packages=("$@")
((${#packages[@]})) || packages=(libc6 libgcc-s1 libstdc++6 gcc-12-base)
work=$root.apt
mark=.made-by-target_root.sh
# A folder that holds only folders, none of them with a file or a link, is taken as empty: the
# build makes the folders of the library it waits for before it runs this script.
for folder in "$root" "$work"; do
  [[ -e $folder || -L $folder ]] || continue
  [[ -d $folder && ! -L $folder ]] &&
    { [[ -f $folder/$mark ]] || [[ -z $(find "$folder" -mindepth 1 ! -type d -print -quit) ]]; } &&
    continue
  echo "target_root.sh: $folder was not made by this script: it is left as it is;" \
    "name another folder, or remove it yourself" >&2
  exit 1
done
rm -rf "$root" "$work"
mkdir -p "$root" "$work/lists/partial" "$work/archives/partial" "$work/sources.list.d" \
  "$work/preferences.d"
touch "$root/$mark" "$work/$mark"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat > "$work/sources.list" << EOF
deb [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb [signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main
deb [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
EOF
apt=(apt-get -q -o "APT::Architecture=$architecture" -o "APT::Architectures::=$architecture"
  -o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=$work/sources.list.d"
  -o "Dir::Etc::Preferences=$work/preferences" -o "Dir::Etc::PreferencesParts=$work/preferences.d"
  -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work" -o Debug::NoLocking=1)
"${apt[@]}" update > "$work/update.log" 2>&1 || {
  cat "$work/update.log" >&2
  echo "target_root.sh: apt could not read the lists of $architecture's packages" >&2
  exit 1
}
(cd "$work/archives" && "${apt[@]}" download "${packages[@]}")
for package in "$work"/archives/*.deb; do
  dpkg-deb -x "$package" "$root"
done
# Laid out as a Debian 12 system is (/usr merged): /lib and /lib64 lead into /usr.
for folder in lib lib64; do
  [[ -d $root/$folder && ! -L $root/$folder ]] || continue
  mkdir -p "$root/usr/$folder"
  cp -a "$root/$folder/." "$root/usr/$folder/"
  rm -rf "${root:?}/$folder"
  ln -s "usr/$folder" "$root/$folder"
done
# A link to an absolute path (the loader's, on some architectures) leads to the same file in
# ROOT, not to this machine's.
find "$root" -type l -lname '/*' -print0 | while IFS= read -r -d '' link; do
  ln -sfnr "$root$(readlink "$link")" "$link"
done
echo "target_root.sh: unpacked into $root: $(cd "$work/archives" && echo *.deb)"
