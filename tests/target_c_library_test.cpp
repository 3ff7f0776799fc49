// A cross-built suite runs under the emulator on one C library: Debian's own for the target,
// installed beside this machine's (multiarch) or unpacked from Debian's packages where the
// emulator looks first, with the loader that comes with it. Every shared
// library the suite loaded must come from there, never from another build of the same
// libraries, such as the cross toolchain's.
#include <gtest/gtest.h>
#include <link.h>

#include <filesystem>
#include <string>
#include <vector>

namespace acpower {
namespace {

std::vector<std::string> loaded_libraries() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* context) {
        // The program itself has no name; the loader (ld-linux*.so, ld.so.1, ld64.so.*) goes
        // by the name the program asks for.
        const std::string name = info->dlpi_name;
        const std::string file = name.substr(name.rfind('/') + 1);
        if (name.find('/') != std::string::npos && file.rfind("ld", 0) != 0) {
          static_cast<std::vector<std::string>*>(context)->push_back(name);
        }
        return 0;
      },
      &names);
  return names;
}

TEST(TargetCLibrary, EveryLibraryComesFromTheTargetsOwnFolder) {
  namespace fs = std::filesystem;
  const std::string folder = fs::canonical(ACPOWER_TARGET_LIBRARIES).string() + "/";
  bool c_library = false;
  for (const std::string& name : loaded_libraries()) {
    const std::string library = fs::canonical(name).string();
    EXPECT_EQ(folder, library.substr(0, folder.size())) << name << " is " << library;
    c_library = c_library || fs::path(name).filename() == "libc.so.6";
  }
  EXPECT_TRUE(c_library) << "libc.so.6 not loaded from " << folder;
}

}  // namespace
}  // namespace acpower
