#!/usr/bin/env bash
# The release command writes its downloads only into a folder that is new, empty or holds an
# earlier release alone, replaces only that release's files, and otherwise stops at once,
# before building, having written and deleted nothing. Runs in scratch folders with stand-in
# downloads; no release is built.
set -euo pipefail
unset CDPATH
source_dir=$(cd "$(dirname "$0")/.." && pwd)
put=$source_dir/scripts/release/put_downloads.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAILED: $1"
  failures=$((failures + 1))
}

# Every name, kind and content under a folder, to compare before and after.
snapshot() {
  (cd "$1" && find . -printf '%y %p %l\n' | LC_ALL=C sort &&
    find . -type f -exec sha256sum {} + | LC_ALL=C sort)
}

# expect_refused DESCRIPTION FOLDER COMMAND...: the command fails, says why, and FOLDER is
# exactly as it was.
expect_refused() {
  local description=$1 folder=$2 before status=0
  shift 2
  before=$(snapshot "$folder")
  "$@" > "$scratch/out" 2>&1 || status=$?
  if ((status == 0)); then
    fail "$description: accepted"
  elif ! grep -q 'Nothing was written or deleted' "$scratch/out"; then
    fail "$description: no reason given"; cat "$scratch/out"
  elif [[ $(snapshot "$folder") != "$before" ]]; then
    fail "$description: the folder changed"
  else
    echo "refused, nothing changed: $description"
  fi
}

# Stand-in downloads of version 2.0.0.
mkdir "$scratch/new"
names=(acpower_2.0.0_amd64.deb acpower_2.0.0_arm64.deb acpower_2.0.0_armhf.deb
  acpower_2.0.0_i386.deb acpower-2.0.0-windows-x64.zip acpower-2.0.0-web.html
  acpower-2.0.0-site.zip)
downloads=()
for name in "${names[@]}"; do
  echo "new $name" > "$scratch/new/$name"
  downloads+=("$scratch/new/$name")
done
expected_sums=$(cd "$scratch/new" && sha256sum "${names[@]}")

# expect_release FOLDER: FOLDER holds the new downloads and their SHA256SUMS, and nothing else.
expect_release() {
  local description=$1 folder=$2
  if ! "$put" "$folder" "${downloads[@]}" > "$scratch/out" 2>&1; then
    fail "$description: refused"; cat "$scratch/out"
  elif [[ $(cd "$folder" && ls -A | LC_ALL=C sort | tr '\n' ' ') != \
    "$(printf '%s\n' SHA256SUMS "${names[@]}" | LC_ALL=C sort | tr '\n' ' ')" ]]; then
    fail "$description: holds $(ls -A "$folder")"
  elif [[ $(cat "$folder/SHA256SUMS") != "$expected_sums" ]] ||
    ! (cd "$folder" && sha256sum --check --quiet SHA256SUMS); then
    fail "$description: wrong SHA256SUMS"
  else
    echo "released: $description"
  fi
}

# The release command itself, given "." from a folder of the user's, and run with "." from a
# checkout (a copy of its scripts and build files): it stops before installing or building.
mkdir "$scratch/home" "$scratch/checkout"
echo "the user's letter" > "$scratch/home/letter.txt"
cp -R "$source_dir/scripts" "$source_dir/CMakeLists.txt" "$source_dir/CMakePresets.json" \
  "$scratch/checkout/"
expect_refused "release.sh . in a folder of the user's" "$scratch/home" \
  bash -c "cd '$scratch/home' && '$scratch/checkout/scripts/release.sh' ."
expect_refused "release.sh . in the checkout" "$scratch/checkout" \
  bash -c "cd '$scratch/checkout' && scripts/release.sh ."
expect_refused "release.sh with a file as the folder" "$scratch/home" \
  "$scratch/checkout/scripts/release.sh" "$scratch/home/letter.txt"
# A CDPATH in the environment changes nothing.
CDPATH=. expect_refused "release.sh . in the checkout, with CDPATH=." "$scratch/checkout" \
  bash -c "cd '$scratch/checkout' && scripts/release.sh ."
# The build folder, where the release's own build writes and deletes.
for inside in build build/debian build/release-source.x/build; do
  expect_refused "release.sh $inside" "$scratch/checkout" \
    bash -c "cd '$scratch/checkout' && scripts/release.sh $inside"
done

# A folder holding an earlier release and a file of the user's; a folder; a link; a
# SHA256SUMS that lists a file of the user's or is not one at all.
make_earlier_release() {  # FOLDER: the release of version 1.0.0, put there as a release does
  mkdir -p "$scratch/old"
  echo "old deb" > "$scratch/old/acpower_1.0.0_amd64.deb"
  echo "old zip" > "$scratch/old/acpower-1.0.0-windows-x64.zip"
  "$put" "$1" "$scratch/old/acpower_1.0.0_amd64.deb" "$scratch/old/acpower-1.0.0-windows-x64.zip"
}
make_earlier_release "$scratch/mixed"
echo "the user's notes" > "$scratch/mixed/notes.txt"
expect_refused "an earlier release beside a file of the user's" "$scratch/mixed" \
  "$put" "$scratch/mixed" "${downloads[@]}"
make_earlier_release "$scratch/subfolder"
mkdir "$scratch/subfolder/photos"
expect_refused "an earlier release beside a folder" "$scratch/subfolder" \
  "$put" "$scratch/subfolder" "${downloads[@]}"
make_earlier_release "$scratch/link"
rm "$scratch/link/acpower_1.0.0_amd64.deb"
ln -s "$scratch/home/letter.txt" "$scratch/link/acpower_1.0.0_amd64.deb"
expect_refused "a link named as a listed download" "$scratch/link" \
  "$put" "$scratch/link" "${downloads[@]}"
mkdir "$scratch/forged"
echo "the user's notes" > "$scratch/forged/notes.txt"
(cd "$scratch/forged" && sha256sum notes.txt > SHA256SUMS)
expect_refused "a SHA256SUMS listing a file of the user's" "$scratch/forged" \
  "$put" "$scratch/forged" "${downloads[@]}"
mkdir "$scratch/hidden"
touch "$scratch/hidden/.profile"
expect_refused "a hidden file" "$scratch/hidden" "$put" "$scratch/hidden" "${downloads[@]}"
# A listed download the user has since replaced with a file of their own: refused, named.
make_earlier_release "$scratch/replaced"
echo "the user's own build" > "$scratch/replaced/acpower_1.0.0_amd64.deb"
expect_refused "a listed download whose bytes are no longer those listed" "$scratch/replaced" \
  "$put" "$scratch/replaced" "${downloads[@]}"
grep -q "replaced/acpower_1.0.0_amd64.deb is not the file its release put there" "$scratch/out" ||
  fail "the replaced download is not named"
# New downloads that are not there, or are not files: nothing of the earlier release deleted.
make_earlier_release "$scratch/missing"
expect_refused "a new download that is missing" "$scratch/missing" \
  "$put" "$scratch/missing" "${downloads[@]}" "$scratch/new/acpower-2.0.0-absent-web.html"
mkdir "$scratch/acpower-2.0.0-web.html"
expect_refused "a new download that is a folder" "$scratch/missing" \
  "$put" "$scratch/missing" "$scratch/acpower-2.0.0-web.html"
expect_refused "only checking a folder of the user's" "$scratch/home" \
  "$put" --check "$scratch/home"
# A name no release gives (a newline in its version) is not a download.
newline_name="$scratch/new/acpower_2.0.0
x_amd64.deb"
echo "new" > "$newline_name"
status=0
"$put" "$scratch/empty-for-names" "$newline_name" > "$scratch/out" 2>&1 || status=$?
((status == 2)) && grep -q "is not a download" "$scratch/out" && [[ ! -e $scratch/empty-for-names ]] ||
  fail "a download's name with a newline was taken"
rm "$newline_name"
# A folder others may write to, where one of them could plant a link.
mkdir -m 777 "$scratch/shared"
expect_refused "a folder others may write to" "$scratch/shared" \
  "$put" "$scratch/shared" "${downloads[@]}"

# A folder inside one that others may write to, without the sticky bit: one of them could put
# another folder in its place while a release is put.
mkdir -m 777 "$scratch/open" && mkdir "$scratch/open/downloads"
expect_refused "a folder inside one others may write to" "$scratch/open/downloads" \
  "$put" "$scratch/open/downloads" "${downloads[@]}"
expect_refused "a new folder inside one others may write to" "$scratch/open" \
  "$put" "$scratch/open/new/downloads" "${downloads[@]}"
# A folder inside another user's: that user may rename it. (Only root can give a folder away.)
if ((EUID == 0)); then
  mkdir "$scratch/theirs" && mkdir "$scratch/theirs/downloads" && chown 65534 "$scratch/theirs"
  expect_refused "a folder inside another user's" "$scratch/theirs/downloads" \
    "$put" "$scratch/theirs/downloads" "${downloads[@]}"
else
  echo "not checked as user $EUID: a folder inside another user's (only root can make one)"
fi
# A folder whose access list lets another user (65534) write, though its mode does not show
# it: the list set as the kernel takes it, an extended attribute (version 2; the owner, that
# user, the group, the mask and the others, each a tag, the permissions and an id).
mkdir "$scratch/listed"
python3 - "$scratch/listed" << 'ACL'
import os, struct, sys
entries = [(0x01, 7, 0xFFFFFFFF), (0x02, 7, 65534), (0x04, 5, 0xFFFFFFFF),
           (0x10, 7, 0xFFFFFFFF), (0x20, 5, 0xFFFFFFFF)]
acl = struct.pack("<I", 2) + b"".join(struct.pack("<HHI", *entry) for entry in entries)
os.setxattr(sys.argv[1], "system.posix_acl_access", acl)
ACL
expect_refused "a folder with an access list that lets another user write" "$scratch/listed" \
  "$put" "$scratch/listed" "${downloads[@]}"

# Folders that take a release: new, empty, an earlier release's (its downloads replaced, the
# older version's gone), one left halfway (SHA256SUMS lists a download not there), the same
# release again.
expect_release "a new folder" "$scratch/downloads/new"
mkdir -m 1777 "$scratch/sticky"
expect_release "a new folder inside one anyone may write to with the sticky bit (/tmp)" \
  "$scratch/sticky/downloads"
mkdir "$scratch/empty"
expect_release "an empty folder" "$scratch/empty"
make_earlier_release "$scratch/earlier"
expect_release "an earlier release's folder" "$scratch/earlier"
make_earlier_release "$scratch/halfway"
rm "$scratch/halfway/acpower-1.0.0-windows-x64.zip"
expect_release "an earlier release stopped halfway" "$scratch/halfway"
expect_release "the same release again" "$scratch/earlier"
CDPATH=. expect_release "with CDPATH=." "$scratch/earlier"

# Hooks that act between the steps of a run, put first on PATH: cp plants links where the
# run will write, to a file of the user's (as someone could in a folder they may write to,
# after the checks); mv checks, before each move, that the folder holds every download of the
# release being put again and may take a release.
mkdir "$scratch/hooks"
real_cp=$(command -v cp) real_mv=$(command -v mv)
cat > "$scratch/hooks/cp" << HOOK
#!/bin/sh
for name in SHA256SUMS .SHA256SUMS.part acpower_2.0.0_amd64.deb .acpower_2.0.0_amd64.deb.part; do
  [ -e "\$PLANT_IN/\$name" ] || [ -L "\$PLANT_IN/\$name" ] ||
    ln -s "$scratch/home/letter.txt" "\$PLANT_IN/\$name" 2> /dev/null
done
exec "$real_cp" "\$@"
HOOK
cat > "$scratch/hooks/mv" << HOOK
#!/bin/sh
for download in ${downloads[*]}; do
  [ -e "\$WATCHED/\${download##*/}" ] || echo "missing: \${download##*/}" >> "$scratch/moves"
done
"$put" --check "\$WATCHED" >> "$scratch/moves" 2>&1 || echo "not a release" >> "$scratch/moves"
exec "$real_mv" "\$@"
HOOK
chmod +x "$scratch/hooks/cp" "$scratch/hooks/mv"
mkdir "$scratch/planted"
cp "$scratch/home/letter.txt" "$scratch/letter-before"
PATH=$scratch/hooks:$PATH PLANT_IN=$scratch/planted WATCHED=$scratch/planted \
  "$put" "$scratch/planted" "${downloads[@]}" > "$scratch/out" 2>&1 || {
  fail "links planted after the checks: refused"
  cat "$scratch/out"
}
if ! cmp -s "$scratch/home/letter.txt" "$scratch/letter-before"; then
  fail "a link planted after the checks turned a write aside, onto a file of the user's"
elif [[ -L $scratch/planted/acpower_2.0.0_amd64.deb || -L $scratch/planted/SHA256SUMS ]] ||
  ! (cd "$scratch/planted" && sha256sum --check --quiet SHA256SUMS); then
  fail "links planted after the checks: the release is not in the folder"
else
  echo "released beside links planted after the checks"
fi
: > "$scratch/moves"
PATH=$scratch/hooks:$PATH PLANT_IN=/nowhere WATCHED=$scratch/earlier \
  expect_release "the same release again, watched at each move" "$scratch/earlier"
[[ ! -s $scratch/moves ]] || {
  fail "a step left a name missing or no release"
  cat "$scratch/moves"
}

# A run stopped halfway, as by a full disk (a file size limit): every file under its final
# name is whole, and the next run replaces the release, deleting the parts left.
make_earlier_release "$scratch/stopped"
head -c 200000 /dev/urandom > "$scratch/new/acpower-2.0.0-site.zip"
(ulimit -f 40 && "$put" "$scratch/stopped" "${downloads[@]}") > "$scratch/out" 2>&1 &&
  fail "the run limited to 40 KB a file did not stop"
(cd "$scratch/stopped" && sha256sum --check --quiet SHA256SUMS) ||
  fail "a run stopped halfway left a file that is not whole under its name"
[[ -z $(find "$scratch/stopped" -name '.*' ! -name .) ]] ||
  fail "a run that failed left its parts: $(ls -A "$scratch/stopped")"
echo "new acpower-2.0.0-site.zip" > "$scratch/new/acpower-2.0.0-site.zip"
expect_release "after a run stopped halfway" "$scratch/stopped"
# A backup of the folder made with hard links keeps the earlier release's bytes.
make_earlier_release "$scratch/linked"
cp -al "$scratch/linked" "$scratch/backup"
expect_release "a folder with a backup of hard links" "$scratch/linked"
(cd "$scratch/backup" && sha256sum --check --quiet SHA256SUMS &&
  grep -q "old deb" acpower_1.0.0_amd64.deb) || fail "the backup made with hard links changed"
# Two runs at once: the second waits for the first, saying so, and the folder holds one
# release, which the next run takes.
make_earlier_release "$scratch/busy"
exec {busy}< "$scratch/busy"
flock "$busy"
"$put" "$scratch/busy" "$scratch/old/acpower_1.0.0_amd64.deb" > "$scratch/waiting" 2>&1 &
waiting=$!
sleep 1
kill -0 "$waiting" 2> /dev/null || fail "a run did not wait for the one holding the folder"
flock --unlock "$busy"
wait "$waiting" || fail "the run that waited failed"
grep -q "another run is putting a release into $scratch/busy; waiting" "$scratch/waiting" ||
  fail "the run that waited did not say so"
"$put" "$scratch/busy" "${downloads[@]}" > "$scratch/out" 2>&1 &
first=$!
"$put" "$scratch/busy" "$scratch/old/acpower_1.0.0_amd64.deb" > "$scratch/out2" 2>&1 || fail "a second run at once failed"
wait "$first" || fail "a first run at once failed"
expect_release "after two runs at once" "$scratch/busy"

# The release command in a checkout that git cannot read (here a .git that leads nowhere, as
# one owned by another user does for git): it stops with git's own words and builds nothing.
mkdir "$scratch/broken"
cp -R "$source_dir/scripts" "$scratch/broken/"
echo "gitdir: $scratch/nowhere" > "$scratch/broken/.git"
if (cd "$scratch/broken" && scripts/release.sh "$scratch/broken-downloads") > "$scratch/out" 2>&1; then
  fail "release.sh built from a checkout git cannot read"
elif ! grep -q "fatal: not a git repository" "$scratch/out" ||
  ! grep -q "git cannot read the checkout" "$scratch/out" || grep -q "not a git checkout" "$scratch/out"; then
  fail "release.sh did not stop with git's words"; cat "$scratch/out"
elif [[ -e $scratch/broken/build || -e $scratch/broken-downloads ]]; then
  fail "release.sh wrote something from a checkout git cannot read"
else
  echo "stopped with git's words: a checkout git cannot read"
fi

# The release command stopped by a signal while it builds: in a checkout whose build is a
# stand-in that starts a process of its own and waits, the command stops the build and all it
# started, and leaves no export behind.
mkdir "$scratch/stubbed"
cp -R "$source_dir/scripts" "$source_dir/debian" "$scratch/stubbed/"
printf '#!/bin/sh\nexit 0\n' > "$scratch/stubbed/scripts/helpers/install_packages.sh"
cat > "$scratch/stubbed/scripts/release/debian_packages.sh" << 'STUB'
#!/bin/sh
sleep 1000 &
echo "$! $$ $PWD" > "$STEP_MARKS.part"
mv "$STEP_MARKS.part" "$STEP_MARKS"
wait
STUB
git -C "$scratch/stubbed" init -q
git -C "$scratch/stubbed" add -A
git -C "$scratch/stubbed" -c user.name=test -c user.email=test@invalid commit -qm stub
for signal in TERM HUP INT; do
  marks=$scratch/step-$signal
  # A job of its own process group, so that INT is not ignored as for a background command.
  set -m
  STEP_MARKS=$marks "$scratch/stubbed/scripts/release.sh" "$scratch/signalled" > /dev/null \
    2> "$marks.said" &
  release=$!
  set +m
  for _ in $(seq 300); do [[ -e $marks ]] && break; sleep 0.1; done
  if [[ ! -e $marks ]]; then
    fail "release.sh never reached its build"
    kill -KILL -- "-$release"
    continue
  fi
  read -r started step export < "$marks"
  kill -"$signal" "$release"
  for _ in $(seq 300); do
    kill -0 "$release" 2> /dev/null || break
    sleep 0.1
  done
  kill -0 "$release" 2> /dev/null && kill -KILL -- "-$release" "$started" "$step"
  status=0
  wait "$release" || status=$?
  if ((status != 128 + $(kill -l "$signal"))); then
    fail "release.sh stopped by SIG$signal exited with $status"
  elif kill -0 "$started" 2> /dev/null || kill -0 "$step" 2> /dev/null; then
    fail "release.sh stopped by SIG$signal left its build running"
    kill -KILL "$started" "$step" 2> /dev/null || true
  elif [[ -e $export || -n $(find "$scratch/stubbed/build" -mindepth 1 -maxdepth 1 -name 'release-source.*') ]]; then
    fail "release.sh stopped by SIG$signal left its export behind"
  elif ! grep -q "stopped by SIG$signal; the downloads were not put" "$marks.said"; then
    fail "release.sh stopped by SIG$signal did not say so"
  else
    echo "stopped by SIG$signal: no process and no export left, and said so"
  fi
done

((failures == 0)) || { echo "$failures checks of the release folder failed"; exit 1; }
echo "The release command writes only into folders that hold nothing of the user's"
