#pragma once
// Replaces the program's global allocation functions with malloc-backed ones
// that count allocations while `bench::g_count` is set, so a benchmark can
// report heap allocations per frame or step. Include it from exactly one
// file of a benchmark program.
#include <atomic>
#include <cstdlib>
#include <new>

// new and delete here pair malloc with free; gcc's inliner cannot see that
// and reports a mismatch at inlined call sites.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace bench {
inline std::atomic<bool> g_count{false};
inline std::atomic<long> g_allocations{0};
inline void* CountedAllocate(std::size_t n) {
  if (g_count.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
}  // namespace bench

void* operator new(std::size_t n) {
  if (void* p = bench::CountedAllocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = bench::CountedAllocate(n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
