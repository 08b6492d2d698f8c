#pragma once

// What the helper programs beside the executables share: exit statuses, their resource ceilings and
// the little-endian numbers of their answers on standard output.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

constexpr int KExitWritten = 0;
constexpr int KExitUsage = 2;
constexpr int KExitUnreadable = 3;
// The input needs more memory than the helper may take.
constexpr int KExitTooLarge = 4;

#if defined(__SANITIZE_ADDRESS__)
#define VANTREL_HELPER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_HELPER_SANITIZED 1
#endif
#endif
#ifdef VANTREL_HELPER_SANITIZED
constexpr bool KHelperSanitized = true;

extern "C" const char* __asan_default_options()
{
  return "max_allocation_size_mb=1024:hard_rss_limit_mb=2048";
}
#else
constexpr bool KHelperSanitized = false;
#endif

// A CPU ceiling, and the given memory ceiling. A sanitizer maps terabytes of shadow memory, so there
// the CPU ceiling stays and the sanitizer's own limits hold the memory.
inline void LimitHelperResources(__rlimit_resource_t memoryKind, rlim_t memoryBytes, rlim_t cpuSeconds = 60)
{
  const rlimit cpu{cpuSeconds, cpuSeconds};
  setrlimit(RLIMIT_CPU, &cpu);
  if (!KHelperSanitized) {
    const rlimit memory{memoryBytes, memoryBytes};
    setrlimit(memoryKind, &memory);
  }
}

// Leaves without exit handlers: nothing of the library's state matters once the answer is out.
[[noreturn]] inline void Finish(int status)
{
  std::fflush(stdout);
  _exit(std::ferror(stdout) ? KExitUnreadable : status);
}

inline void PutU32(uint32_t value)
{
  unsigned char bytes[4];
  for (int i = 0; i < 4; ++i)
    bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  std::fwrite(bytes, 1, 4, stdout);
}

inline void PutDouble(double value)
{
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  PutU32(static_cast<uint32_t>(bits));
  PutU32(static_cast<uint32_t>(bits >> 32));
}
