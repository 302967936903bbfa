#include "support/alloc_watch.h"

#include <cstdlib>
#include <new>

namespace {

thread_local int t_iArmed = 0;
thread_local size_t t_nLargest = 0;

void* Allocate(size_t n)
{
    if (t_iArmed > 0 && n > t_nLargest)
        t_nLargest = n;
    if (void* p = std::malloc(n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}

void* AllocateNoThrow(size_t n) noexcept
{
    if (t_iArmed > 0 && n > t_nLargest)
        t_nLargest = n;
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

CAllocWatch::CAllocWatch()
{
    ++t_iArmed;
    t_nLargest = 0;
}

CAllocWatch::~CAllocWatch() { --t_iArmed; }

size_t CAllocWatch::Largest() const { return t_nLargest; }

void CAllocWatch::Reset() { t_nLargest = 0; }

}  // namespace j5_test
