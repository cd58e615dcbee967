#pragma once

// Checks run in a child process under an address-space limit (`ulimit -v`), so that the test
// process keeps its own memory. The sanitizers' shadow memory alone passes any such limit, and
// their allocations then fail: tests that use these skip under them
// (`sanitizers_take_the_address_space`).

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool sanitizers_take_the_address_space = true;
#else
inline constexpr bool sanitizers_take_the_address_space = false;
#endif

// The first line of a test that sets an address-space limit.
#define SKIP_WHERE_SANITIZERS_TAKE_THE_ADDRESS_SPACE()                                              \
   if (sanitizers_take_the_address_space)                                                          \
   GTEST_SKIP() << "an address-space limit leaves the sanitizers no room"

// The address space this process holds now, in bytes.
inline std::uint64_t address_space_in_use()
{
   std::ifstream statm("/proc/self/statm");
   std::uint64_t uPages = 0;
   statm >> uPages;
   return uPages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// From now on an allocation of `uLarge` bytes or more takes address space of its own, and the heap
// grows by no more than a small allocation needs: under a limit a large allocation then fails
// while small ones go on, whatever the heap kept free before.
inline void allocate_large_blocks_apart(std::size_t uLarge)
{
   ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(uLarge));
   ::mallopt(M_TOP_PAD, 0);
}

// Whether `check` returns true in a child process whose address space may not grow past
// `uLimit` bytes (nor past the hard limit); false as well when the limit cannot be set.
inline bool passes_under_address_space_limit(std::uint64_t uLimit, const std::function<bool()> & check)
{
   const pid_t pid = ::fork();
   if (pid == 0)
   {
      struct rlimit limit{};
      ::getrlimit(RLIMIT_AS, &limit);
      limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, uLimit);
      ::_exit(::setrlimit(RLIMIT_AS, &limit) == 0 && check() ? 0 : 1);
   }
   int iStatus = 0;
   ::waitpid(pid, &iStatus, 0);
   return WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0;
}
