#!/bin/sh
# Runs a 64-bit ARM Linux program under qemu-aarch64 on the target's C library from Debian's
# cross toolchain, as the tests of the cross-built program do, and on that C library alone.
# -L gives the program the toolchain's loader, but the loader searches the target's standard
# folders first, and qemu finds those on this machine too: where Debian's own arm64 libraries
# are installed (multiarch libc6:arm64), the program would get another build of the C library
# than its loader's. LD_LIBRARY_PATH sends the loader to the toolchain's libraries first.
target=/usr/aarch64-linux-gnu
if ! command -v qemu-aarch64 > /dev/null; then
  echo "qemu-aarch64.sh: qemu-aarch64 is not installed (Debian: apt-get install qemu-user)" >&2
  exit 127
fi
exec qemu-aarch64 -L "$target" -E "LD_LIBRARY_PATH=$target/lib" "$@"
