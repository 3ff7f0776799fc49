#!/bin/sh
# Runs a 64-bit ARM Linux program under qemu-aarch64 on Debian's own arm64 C library and
# C++ runtime, installed beside this machine's (multiarch: libc6:arm64, libstdc++6:arm64), as
# the tests of the cross-built program do. That is one whole C library, the loader with the
# libraries of the same build and their code-set converters, where the cross toolchain's has
# no converters. The guest sees this machine's own folders (-L /).
if ! command -v qemu-aarch64 > /dev/null; then
  echo "qemu-aarch64.sh: qemu-aarch64 is not installed (Debian: apt-get install qemu-user)" >&2
  exit 127
fi
if [ ! -e /lib/ld-linux-aarch64.so.1 ]; then
  echo "qemu-aarch64.sh: Debian's arm64 C library is not installed (as root: dpkg" \
    "--add-architecture arm64; apt-get update; apt-get install libc6:arm64 libstdc++6:arm64)" >&2
  exit 127
fi
exec qemu-aarch64 -L / "$@"
