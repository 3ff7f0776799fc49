# The Windows download, acpower-<version>-windows-x64.zip: the program, its README and its
# licence, byte for byte the same from the same commit. (The Debian packages are built from
# debian/ by dpkg-buildpackage: scripts/release/debian_packages.sh.)
if(NOT ACPOWER_DOWNLOAD)
  return()
endif()
if(NOT WIN32)
  message(FATAL_ERROR "ACPOWER_DOWNLOAD makes the Windows download; Debian packages are built "
                      "with scripts/release/debian_packages.sh")
endif()

# Nothing of the build folder's place ends up in the program, and its header carries no time.
foreach(target acpower_core acpower)
  target_compile_options(${target} PRIVATE -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
endforeach()
target_link_options(acpower PRIVATE -Wl,--no-insert-timestamp)

set(download ${PROJECT_BINARY_DIR}/acpower-${PROJECT_VERSION}-windows-x64.zip)
# Packed at every build: the time stamps inside are the last commit's, which can change when
# no file of the download does.
add_custom_target(download ALL
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/helpers/make_zip.sh ${PROJECT_SOURCE_DIR} ${download}
    $<TARGET_FILE:acpower> ${ACPOWER_WINDOWS_DOCUMENTS}
  BYPRODUCTS ${download}
  COMMENT "Packing ${download}")
add_dependencies(download acpower)
