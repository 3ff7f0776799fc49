#!/usr/bin/env bash
# The lists of scripts/packages.txt that build the Debian packages (tests and release) hold
# every package debian/control names to build them, and build-essential, which Debian's build
# tools take as given: otherwise a fresh machine would stop in dpkg-buildpackage, for want of a
# package the set-up did not install. The check is also run once for each build dependency
# with that package struck out of a scratch copy of the lists, and must then find it lacking,
# wherever it stood on its line.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The packages the control file's Build-Depends names for a build with its tests, one a line,
# as dpkg's own parser reads them; debhelper-compat is debhelper's.
build_dependencies() {
  perl -MDpkg::Control::Info -MDpkg::Deps -e '
    my $source = Dpkg::Control::Info->new($ARGV[0])->get_source();
    my $deps = deps_parse($source->{"Build-Depends"}, build_dep => 1, reduce_profiles => 1,
                          build_profiles => []);
    deps_iterate($deps, sub { print $_[0]->{package} =~ s/^debhelper-compat$/debhelper/r, "\n" });
  ' "$source_dir/debian/control"
  echo build-essential
}

# missing FOLDER LIST: the build dependencies that LIST, in FOLDER's scripts/packages.txt, lacks.
missing() {
  local listed
  listed=$("$1/scripts/helpers/install_packages.sh" --names "$2")
  grep -vxF -f <(echo "$listed") <<< "$dependencies" || true
}

perl -MDpkg::Deps -e 1 2> /dev/null || {
  echo "FAILED: reading debian/control needs dpkg's parser (package libdpkg-perl)"
  exit 1
}
dependencies=$(build_dependencies)
failures=0
for list in tests release; do
  lacking=$(missing "$source_dir" "$list")
  if [[ -n $lacking ]]; then
    echo "FAILED: the list [$list] of scripts/packages.txt lacks what debian/control builds with:" \
      "${lacking//$'\n'/ }"
    failures=$((failures + 1))
  fi
done

mkdir -p "$scratch/scripts/helpers"
cp "$source_dir/scripts/lib.sh" "$scratch/scripts/"
cp "$source_dir/scripts/helpers/install_packages.sh" "$scratch/scripts/helpers/"
while read -r package; do
  # The package struck out of every list, wherever it stands on its line.
  awk -v gone="$package" '{ for (i = 1; i <= NF; i++) if ($i == gone) $i = ""; print }' \
    "$source_dir/scripts/packages.txt" > "$scratch/scripts/packages.txt"
  if ! missing "$scratch" tests | grep -qxF -- "$package"; then
    echo "FAILED: with $package struck out of the lists, the check did not find it lacking"
    failures=$((failures + 1))
  fi
done <<< "$dependencies"

((failures == 0)) || exit 1
echo "the lists tests and release hold all $(wc -l <<< "$dependencies") packages debian/control" \
  "builds with: ${dependencies//$'\n'/ }"
