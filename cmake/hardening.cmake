# Compiling and linking the release programs as Debian builds its packages (`dpkg-buildflags`
# with DEB_BUILD_MAINT_OPTIONS=hardening=+all), with the stack clash and control-flow
# protection that newer dpkg adds to Debian 12's, for every processor the downloads are built
# for. Where the build's own flags already carry a protection (a Debian package build passes
# dpkg-buildflags' flags in CXXFLAGS and LDFLAGS), it is not given twice: only what they lack
# is added, and the configuration says which.
#
# The project's own code gets the control-flow protection; the program as a whole is not
# marked protected, since Debian 12's C library start files, linked into every program, lack
# it. MinGW-w64 gives Windows programs the stack protector (its library linked in statically).
if(NOT ACPOWER_HARDENED)
  return()
endif()

if(WIN32)
  add_compile_options(-fstack-protector-strong)
  add_link_options(-fstack-protector-strong)
  return()
endif()

set(compile_flags -fstack-protector-strong -fstack-clash-protection -Wformat
                  -Werror=format-security -D_FORTIFY_SOURCE=2 -fPIE)
if(ACPOWER_ARCHITECTURE STREQUAL amd64)
  list(APPEND compile_flags -fcf-protection)
elseif(ACPOWER_ARCHITECTURE STREQUAL arm64)
  list(APPEND compile_flags -mbranch-protection=standard)
endif()
set(link_flags -pie -Wl,-z,relro -Wl,-z,now)

# The flags the build already has, of each kind.
set(compile_flags_given "${CMAKE_CXX_FLAGS}")
set(link_flags_given "${CMAKE_EXE_LINKER_FLAGS}")
set(given)
set(added)
foreach(kind IN ITEMS compile link)
  foreach(flag IN LISTS ${kind}_flags)
    if(" ${${kind}_flags_given} " MATCHES " ${flag} ")
      list(APPEND given ${flag})
    else()
      cmake_language(CALL add_${kind}_options ${flag})
      list(APPEND added ${flag})
    endif()
  endforeach()
endforeach()
list(JOIN given " " given)
list(JOIN added " " added)
if(NOT given)
  set(given none)
endif()
if(NOT added)
  set(added none)
endif()
message(STATUS "Hardening given by the build's flags: ${given}")
message(STATUS "Hardening added: ${added}")
