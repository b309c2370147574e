#include "bench/common/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench::allocations {
namespace {
// Constant-initialised, so reading it needs no set-up even in the first allocation of a thread.
thread_local bool t_counting = false;
std::atomic<int64_t> g_count{0};
}  // namespace

void SetCounting(bool on) {
  t_counting = on;
}
bool Counting() {
  return t_counting;
}
int64_t Count() {
  return g_count.load(std::memory_order_relaxed);
}
void Reset() {
  g_count.store(0, std::memory_order_relaxed);
}

}  // namespace bench::allocations

// Counting versions of the global allocation functions (the nothrow and aligned forms end up
// here or in malloc, and everything is released with free). GCC sees a new released by free
// wherever these are inlined into a caller.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (bench::allocations::t_counting)
    bench::allocations::g_count.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return ::operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
