# Cross-building for another of Debian's architectures, ACPOWER_DEBIAN_ARCHITECTURE (arm64,
# armhf, armel, i386, mips64el, ppc64el, s390x), with Debian's GNU cross toolchain for it
# (crossbuild-essential-ARCHITECTURE). Tests of the built programs run them under qemu-user
# (qemu.sh) on Debian's own C library and C++ runtime for the architecture: installed beside
# this machine's (multiarch) when ACPOWER_TARGET_ROOT is /, as by default, or else unpacked from
# Debian's packages into that folder, which the build makes (target_root.sh).
set(ACPOWER_TARGET_ROOT / CACHE PATH
    "Where the emulated programs find the target's C library: / (multiarch) or a folder the build fills")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ACPOWER_DEBIAN_ARCHITECTURE ACPOWER_TARGET_ROOT)

# Each architecture: its GNU triplet and CMake's name for its processor.
set(triplets arm64=aarch64-linux-gnu armhf=arm-linux-gnueabihf armel=arm-linux-gnueabi
    i386=i686-linux-gnu mips64el=mips64el-linux-gnuabi64 ppc64el=powerpc64le-linux-gnu
    s390x=s390x-linux-gnu)
set(processors arm64=aarch64 armhf=armv7l armel=armv5tel i386=i686 mips64el=mips64
    ppc64el=ppc64le s390x=s390x)
list(FILTER triplets INCLUDE REGEX "^${ACPOWER_DEBIAN_ARCHITECTURE}=")
list(FILTER processors INCLUDE REGEX "^${ACPOWER_DEBIAN_ARCHITECTURE}=")
if(NOT triplets)
  message(FATAL_ERROR "No cross toolchain for the Debian architecture '${ACPOWER_DEBIAN_ARCHITECTURE}'")
endif()
string(REGEX REPLACE "^[^=]*=" "" triplet "${triplets}")
string(REGEX REPLACE "^[^=]*=" "" CMAKE_SYSTEM_PROCESSOR "${processors}")

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/qemu.sh ${ACPOWER_DEBIAN_ARCHITECTURE} ${ACPOWER_TARGET_ROOT})
