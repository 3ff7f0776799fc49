#!/usr/bin/env bash
# Packs the installed tree STAGE (the program under usr/bin, its manual pages and its
# documents) into the Debian package DEB. Every file's time is the source's (source_date.sh),
# its owner root and its mode the usual one, so the same commit gives the same bytes.
#   make_deb.sh SOURCE_DIR STAGE ARCHITECTURE VERSION DEB
set -euo pipefail

source_dir=$1
stage=$2
architecture=$3
version=$4
deb=$5
epoch=$("$source_dir/scripts/source_date.sh" "$source_dir")

program=$stage/usr/bin/acpower

fail() {
  echo "make_deb.sh: $1; no package made." >&2
  exit 1
}

# The package depends on the C library alone (the C++ runtime is linked into the program), so
# a program that needs any other shared library is refused rather than packed into a package
# that installs and then cannot start.
needed=$(readelf --dynamic --wide "$program") || fail "$program is not a program readelf can read"
others=$(sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' <<< "$needed" |
  grep -v -x -E 'libc\.so\.6|ld-linux[-.a-z0-9_]*\.so\.[0-9]+' || true)
[[ -z $others ]] || fail "the program needs $(tr '\n' ' ' <<< "$others")besides the C library"
# The package needs at least the newest version of the C library whose symbols it uses.
glibc=$(readelf --dyn-syms --wide "$program" | { grep -o 'GLIBC_[0-9.]*' || true; } |
  sed 's/GLIBC_//' | sort -V | tail -n 1)
[[ -n $glibc ]] || fail "no version of the C library found in the program's symbols"
installed_size=$(du -sk --apparent-size "$stage/usr" | cut -f1)

mkdir -p "$stage/DEBIAN"
cat > "$stage/DEBIAN/control" << CONTROL
Package: acpower
Version: $version
Architecture: $architecture
Maintainer: acpower developers <maintainers@users.noreply.c-seed-094256d8.example>
Installed-Size: $installed_size
Depends: libc6 (>= $glibc)
Section: utils
Priority: optional
Description: estimate the air-conditioner power one room needs
 A console dialogue in Russian that adds up the heat gains of one room
 (glazing, walls, lighting and air; people; office equipment; kitchen
 appliances; heating) and shows the power its air conditioner needs.
CONTROL
(cd "$stage" && find usr -type f | LC_ALL=C sort | xargs md5sum) > "$stage/DEBIAN/md5sums"

find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$stage/usr/bin/acpower"
find "$stage" -exec touch --no-dereference --date="@$epoch" {} +
SOURCE_DATE_EPOCH=$epoch dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" > /dev/null
