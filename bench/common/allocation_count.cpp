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

// Counting versions of the global allocation functions, everything released with free. The
// nothrow forms are replaced too: a sanitizer's own would hand out memory that free must not
// take (the library's temporary buffers use them). The aligned forms stay the library's, with
// their own release. GCC sees a new released by free wherever these are inlined into a caller.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (bench::allocations::t_counting)
    bench::allocations::g_count.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
  return ::operator new(size, nothrow);
}
void* operator new(std::size_t size) {
  if (void* p = ::operator new(size, std::nothrow)) return p;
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
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
