#pragma once
// Counting replacements of the global allocation functions, for the allocation figures of a
// benchmark program. Include from exactly one file of each program (they replace the
// program-wide operators).
#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

// GCC takes the malloc/free inside these replacements for a mismatched pair wherever it
// inlines them; the pairing is right (every new here is freed by a delete here).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace crease::bench {
inline std::atomic<long> gAllocations{0};
inline std::atomic<bool> gTracing{false};
/// Heap allocations made through operator new since the program started.
inline long Allocations() { return gAllocations.load(std::memory_order_relaxed); }

/// While on, and when CREASE_BENCH_TRACE_ALLOCS=N is set, the stack of each of the first N
/// allocations goes to standard error: the quickest way to find what allocates in a frame
/// that should not.
inline void TraceAllocations(bool on) {
  static const long limit = [] {
    const char* text = std::getenv("CREASE_BENCH_TRACE_ALLOCS");
    return text ? std::atol(text) : 0L;
  }();
  gTracing.store(on && limit > 0, std::memory_order_relaxed);
}
inline void TraceOne() {
  static long traced = 0;
  static const long limit = [] {
    const char* text = std::getenv("CREASE_BENCH_TRACE_ALLOCS");
    return text ? std::atol(text) : 0L;
  }();
  if (traced >= limit) return;
  ++traced;
  gTracing.store(false, std::memory_order_relaxed);  // backtrace itself may allocate
  void* frames[24];
  const int n = ::backtrace(frames, 24);
  static const char kRule[] = "---- allocation\n";
  std::fwrite(kRule, 1, sizeof kRule - 1, stderr);
  ::backtrace_symbols_fd(frames, n, 2);
  gTracing.store(true, std::memory_order_relaxed);
}
}  // namespace crease::bench

void* operator new(std::size_t size) {
  crease::bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (crease::bench::gTracing.load(std::memory_order_relaxed)) crease::bench::TraceOne();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
