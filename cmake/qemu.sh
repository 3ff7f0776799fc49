#!/bin/sh
# Runs a Linux program of another of Debian's architectures under qemu-user, on Debian's own C
# library and C++ runtime for that architecture, as the tests of a cross-built program do:
# one whole C library, the loader with the libraries of the same build and their code-set
# converters, where the cross toolchain's has no converters. ROOT is where the guest finds
# them: / when they are installed beside this machine's (multiarch: libc6:ARCHITECTURE,
# libstdc++6:ARCHITECTURE), or a folder they were unpacked into. The guest sees ROOT's files
# first and this machine's own folders behind them (-L ROOT).
#   qemu.sh ARCHITECTURE ROOT PROGRAM [ARGUMENT...]
me=qemu.sh
if [ $# -lt 3 ]; then
  echo "usage: $me ARCHITECTURE ROOT PROGRAM [ARGUMENT...]" >&2
  exit 2
fi
architecture=$1
root=$2
shift 2
# Each architecture's emulator, and the loader its programs ask for.
case $architecture in
  arm64) emulator=qemu-aarch64 loader=/lib/ld-linux-aarch64.so.1 ;;
  armhf) emulator=qemu-arm loader=/lib/ld-linux-armhf.so.3 ;;
  armel) emulator=qemu-arm loader=/lib/ld-linux.so.3 ;;
  i386) emulator=qemu-i386 loader=/lib/ld-linux.so.2 ;;
  mips64el) emulator=qemu-mips64el loader=/lib64/ld.so.1 ;;
  ppc64el) emulator=qemu-ppc64le loader=/lib64/ld64.so.2 ;;
  s390x) emulator=qemu-s390x loader=/lib/ld64.so.1 ;;
  *)
    echo "$me: no emulator for the architecture '$architecture'" >&2
    exit 2
    ;;
esac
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
