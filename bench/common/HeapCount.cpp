/*
 * Replaces the global operator new and delete to add each block's usable size to a running total
 * and subtract it on release.
 */
#include "HeapCount.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

std::atomic<std::size_t> g_nHeapNow{0};
std::atomic<std::size_t> g_nHeapPeak{0};

namespace
{
void* CountedAlloc(std::size_t nSize)
{
    // malloc(0) may return null, which would throw here.
    void* p = std::malloc(nSize ? nSize : 1);
    if (!p)
        throw std::bad_alloc();
    const std::size_t nNow = g_nHeapNow += malloc_usable_size(p);
    std::size_t nPeak = g_nHeapPeak.load();
    // A failed exchange reloads nPeak, so the loop stops once another thread has stored an equal
    // or higher peak.
    while (nNow > nPeak && !g_nHeapPeak.compare_exchange_weak(nPeak, nNow))
    {
    }
    return p;
}

void CountedFree(void* p) noexcept
{
    if (p)
    {
        g_nHeapNow -= malloc_usable_size(p);
        std::free(p);
    }
}
} // namespace

void* operator new(std::size_t nSize) { return CountedAlloc(nSize); }
void* operator new[](std::size_t nSize) { return CountedAlloc(nSize); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }
