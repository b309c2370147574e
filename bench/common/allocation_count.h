#pragma once
// Counts the process's operator new calls made by a thread while that thread has counting on.
// A program that uses it links allocation_count.cpp, which replaces the global allocation
// functions; libraries written in C (the GL driver, SDL) allocate with malloc and are not seen.

#include <cstdint>

namespace bench::allocations {

// For the calling thread only: another thread's allocations are never counted by it.
void SetCounting(bool on);
bool Counting();
// Counted since the last Reset, over all threads.
int64_t Count();
void Reset();

}  // namespace bench::allocations
