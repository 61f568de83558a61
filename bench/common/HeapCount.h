#pragma once

#include <atomic>
#include <cstddef>

// Heap accounting for the benchmarks that measure memory: every operator new and
// delete of a program that links HeapCount goes through it, so that the memory a
// step takes is counted exactly, whatever the allocator keeps for itself.
extern std::atomic<std::size_t> g_nHeapNow;
extern std::atomic<std::size_t> g_nHeapPeak;
