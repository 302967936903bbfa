#include "support/alloc_watch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

thread_local int t_iArmed = 0;
thread_local size_t t_nLargest = 0;
// Watches of every thread; plain atomics, so that no allocation happens while noting one.
std::atomic<int> g_iArmedAll{0};
std::atomic<size_t> g_nLargestAll{0};

void Note(size_t n) noexcept
{
    if (t_iArmed > 0 && n > t_nLargest)
        t_nLargest = n;
    if (g_iArmedAll.load(std::memory_order_relaxed) > 0) {
        size_t nSeen = g_nLargestAll.load(std::memory_order_relaxed);
        while (n > nSeen && !g_nLargestAll.compare_exchange_weak(nSeen, n, std::memory_order_relaxed)) {
        }
    }
}

void* Allocate(size_t n)
{
    Note(n);
    if (void* p = std::malloc(n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}

void* AllocateNoThrow(size_t n) noexcept
{
    Note(n);
    return std::malloc(n == 0 ? 1 : n);
}

}  // namespace

// Replacements of the global allocation functions; the aligned forms are left to the
// library, which the readers under test do not use.
void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return AllocateNoThrow(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return AllocateNoThrow(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace j5_test {

CAllocWatch::CAllocWatch(WATCH_SCOPE eScope) : m_eScope(eScope)
{
    if (m_eScope == kAllThreads) {
        g_nLargestAll = 0;
        ++g_iArmedAll;
        return;
    }
    ++t_iArmed;
    t_nLargest = 0;
}

CAllocWatch::~CAllocWatch()
{
    if (m_eScope == kAllThreads)
        --g_iArmedAll;
    else
        --t_iArmed;
}

size_t CAllocWatch::Largest() const
{
    return m_eScope == kAllThreads ? g_nLargestAll.load() : t_nLargest;
}

void CAllocWatch::Reset()
{
    if (m_eScope == kAllThreads)
        g_nLargestAll = 0;
    else
        t_nLargest = 0;
}

}  // namespace j5_test
