# Cross-building for another of Debian's architectures, ACPOWER_DEBIAN_ARCHITECTURE (arm64,
# armhf, armel, i386, mips64el, ppc64el, s390x), with Debian's GNU cross toolchain for it
# (crossbuild-essential-ARCHITECTURE). Tests of the built programs run them under qemu-user
# (qemu.sh) on Debian's own C library and C++ runtime for the architecture: installed beside
# this machine's (multiarch) when ACPOWER_TARGET_ROOT is /, as by default, or else unpacked from
# Debian's packages into that folder, which the build makes (target_root.sh).
set(ACPOWER_TARGET_ROOT / CACHE PATH
    "Where the emulated programs find the target's C library: / (multiarch) or a folder the build fills")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ACPOWER_DEBIAN_ARCHITECTURE ACPOWER_TARGET_ROOT)

# Each architecture: its GNU triplet, CMake's name for its processor, qemu-user's emulator of it
# and the loader its programs ask for.
set(architectures
    "arm64 aarch64-linux-gnu aarch64 qemu-aarch64 /lib/ld-linux-aarch64.so.1"
    "armhf arm-linux-gnueabihf armv7l qemu-arm /lib/ld-linux-armhf.so.3"
    "armel arm-linux-gnueabi armv5tel qemu-arm /lib/ld-linux.so.3"
    "i386 i686-linux-gnu i686 qemu-i386 /lib/ld-linux.so.2"
    "mips64el mips64el-linux-gnuabi64 mips64 qemu-mips64el /lib64/ld.so.1"
    "ppc64el powerpc64le-linux-gnu ppc64le qemu-ppc64le /lib64/ld64.so.2"
    "s390x s390x-linux-gnu s390x qemu-s390x /lib/ld64.so.1")
list(FILTER architectures INCLUDE REGEX "^${ACPOWER_DEBIAN_ARCHITECTURE} ")
if(NOT architectures)
  message(FATAL_ERROR "No cross toolchain for the Debian architecture '${ACPOWER_DEBIAN_ARCHITECTURE}'")
endif()
separate_arguments(architecture UNIX_COMMAND "${architectures}")
list(GET architecture 1 triplet)
list(GET architecture 2 CMAKE_SYSTEM_PROCESSOR)
list(GET architecture 3 emulator)
list(GET architecture 4 loader)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/qemu.sh ${ACPOWER_DEBIAN_ARCHITECTURE}
    ${emulator} ${loader} ${ACPOWER_TARGET_ROOT})
