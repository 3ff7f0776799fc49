#!/bin/sh
# Runs a 64-bit ARM Linux program under qemu-aarch64 with the target's C library from
# Debian's cross toolchain, as the tests of the cross-built program do.
if ! command -v qemu-aarch64 > /dev/null; then
  echo "qemu-aarch64.sh: qemu-aarch64 is not installed (Debian: apt-get install qemu-user)" >&2
  exit 127
fi
exec qemu-aarch64 -L /usr/aarch64-linux-gnu "$@"
