// An allocator that fails on demand, put before the C library's (LD_PRELOAD) in a run of the
// real program: every request of 64 KiB or more fails, as on a machine out of memory, and
// smaller ones go to the C library's own allocator. The dialogue's buffers (72 KB) are the
// program's one request that large.
#include <cerrno>
#include <cstddef>

// The C library's allocator under its own name, which glibc exports for such wrappers.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" void* __libc_malloc(std::size_t size);

extern "C" void* malloc(std::size_t size) {
  constexpr std::size_t SMALLEST_REFUSED = std::size_t{64} * 1024;
  if (size >= SMALLEST_REFUSED) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}
