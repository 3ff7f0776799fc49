#!/bin/sh
# Runs a Linux program of another of Debian's architectures under qemu-user, on Debian's own C
# library and C++ runtime for that architecture, as the tests of a cross-built program do:
# one whole C library, the loader with the libraries of the same build and their code-set
# converters, where the cross toolchain's has no converters. ROOT is where the guest finds
# them: / when they are installed beside this machine's (multiarch: libc6:ARCHITECTURE,
# libstdc++6:ARCHITECTURE), or a folder they were unpacked into. The guest sees ROOT's files
# first and this machine's own folders behind them (-L ROOT). EMULATOR is qemu-user's program for
# the architecture, LOADER the loader its programs ask for (debian_cross.cmake names both).
#   qemu.sh ARCHITECTURE EMULATOR LOADER ROOT PROGRAM [ARGUMENT...]
me=qemu.sh
if [ $# -lt 5 ]; then
  echo "usage: $me ARCHITECTURE EMULATOR LOADER ROOT PROGRAM [ARGUMENT...]" >&2
  exit 2
fi
architecture=$1
emulator=$2
loader=$3
root=$4
shift 4
if ! command -v "$emulator" > /dev/null; then
  echo "$me: $emulator is not installed (Debian: apt-get install qemu-user)" >&2
  exit 127
fi
if [ ! -e "$root$loader" ]; then
  if [ "$root" = / ]; then
    echo "$me: Debian's $architecture C library is not installed (as root: dpkg" \
      "--add-architecture $architecture; apt-get update; apt-get install libc6:$architecture" \
      "libstdc++6:$architecture)" >&2
  else
    echo "$me: $root holds no C library for $architecture ($loader)" >&2
  fi
  exit 127
fi
exec "$emulator" -L "$root" "$@"
