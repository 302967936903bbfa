#include "Platform/Win/win_memory.h"

#include "Platform/Win/win_error.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr uint64_t kBlockMagic = 0x4A3548454150424BULL;  // "J5HEAPBK"

class CHeap;

// Every block carries its heap and size ahead of the caller's bytes; 16-byte aligned as the
// original heaps are.
struct alignas(16) BlockHeader {
    uint64_t magic;
    CHeap* pHeap;
    size_t nSize;
    BlockHeader* pPrev;
    BlockHeader* pNext;
};

BlockHeader* HeaderOf(LPCVOID p)
{
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(p)) -
                                          sizeof(BlockHeader));
}

void* DataOf(BlockHeader* h)
{
    return reinterpret_cast<char*>(h) + sizeof(BlockHeader);
}

class CHeap {
public:
    explicit CHeap(size_t nMax) : m_nMax(nMax) { m_head.pPrev = m_head.pNext = &m_head; }
    ~CHeap()
    {
        BlockHeader* p = m_head.pNext;
        while (p != &m_head) {
            BlockHeader* pNext = p->pNext;
            p->magic = 0;
            std::free(p);
            p = pNext;
        }
    }
    CHeap(const CHeap&) = delete;
    CHeap& operator=(const CHeap&) = delete;

    void* Alloc(size_t n, bool bZero)
    {
        std::lock_guard<std::mutex> lk(m_mtx);
        if (!Fits(0, n))
            return nullptr;
        auto* h = static_cast<BlockHeader*>(bZero ? std::calloc(1, sizeof(BlockHeader) + n)
                                                  : std::malloc(sizeof(BlockHeader) + n));
        if (!h)
            return nullptr;
        h->magic = kBlockMagic;
        h->pHeap = this;
        h->nSize = n;
        Link(h);
        m_nUsed += n;
        return DataOf(h);
    }

    void* ReAlloc(void* p, size_t n, bool bZero, bool bInPlace)
    {
        std::lock_guard<std::mutex> lk(m_mtx);
        BlockHeader* h = HeaderOf(p);
        const size_t nOld = h->nSize;
        if (!Fits(nOld, n))
            return nullptr;
        if (n <= nOld) {
            // Shrinking keeps the block where it is.
            h->nSize = n;
            m_nUsed -= nOld - n;
            return p;
        }
        if (bInPlace)
            return nullptr;
        Unlink(h);
        auto* hNew = static_cast<BlockHeader*>(std::realloc(h, sizeof(BlockHeader) + n));
        if (!hNew) {
            Link(h);
            return nullptr;
        }
        hNew->nSize = n;
        Link(hNew);
        m_nUsed += n - nOld;
        if (bZero)
            std::memset(static_cast<char*>(DataOf(hNew)) + nOld, 0, n - nOld);
        return DataOf(hNew);
    }

    void Free(void* p)
    {
        std::lock_guard<std::mutex> lk(m_mtx);
        BlockHeader* h = HeaderOf(p);
        Unlink(h);
        m_nUsed -= h->nSize;
        h->magic = 0;
        std::free(h);
    }

    // The block belongs to this heap (checked by its header).
    bool Owns(LPCVOID p) const
    {
        if (!p || (reinterpret_cast<uintptr_t>(p) % alignof(BlockHeader)) != 0)
            return false;
        const BlockHeader* h = HeaderOf(p);
        return h->magic == kBlockMagic && h->pHeap == this;
    }

    static size_t SizeOf(LPCVOID p) { return HeaderOf(p)->nSize; }

private:
    bool Fits(size_t nOld, size_t nNew) const
    {
        if (nNew > (SIZE_MAX / 2))
            return false;
        return m_nMax == 0 || m_nUsed - nOld + nNew <= m_nMax;
    }
    void Link(BlockHeader* h)
    {
        h->pNext = m_head.pNext;
        h->pPrev = &m_head;
        m_head.pNext->pPrev = h;
        m_head.pNext = h;
    }
    static void Unlink(BlockHeader* h)
    {
        h->pPrev->pNext = h->pNext;
        h->pNext->pPrev = h->pPrev;
    }

    std::mutex m_mtx;  // guards the block list and the byte count
    BlockHeader m_head{};
    const size_t m_nMax;
    size_t m_nUsed = 0;
};

// Heaps handed out as handles; a handle is valid while it is in this set.
struct HeapRegistry {
    std::mutex mtx;  // guards `heaps`
    std::unordered_set<CHeap*> heaps;
    CHeap* pProcessHeap = nullptr;
};

HeapRegistry& Heaps()
{
    static auto* p = [] {
        auto* r = new HeapRegistry;
        r->pProcessHeap = new CHeap(0);  // lives as long as the process, like the original's
        r->heaps.insert(r->pProcessHeap);
        return r;
    }();
    return *p;
}

CHeap* HeapOf(HANDLE h)
{
    HeapRegistry& r = Heaps();
    std::lock_guard<std::mutex> lk(r.mtx);
    auto* p = static_cast<CHeap*>(h);
    return r.heaps.count(p) ? p : nullptr;
}

// Movable global blocks: the handle names a record that holds the block.
struct MovableRecord {
    void* pData;
    UINT uLocks;
};

struct GlobalTable {
    std::mutex mtx;  // guards `movable` and `next`
    std::unordered_map<uintptr_t, MovableRecord> movable;
    // Odd multiples of 8 are never 16-byte aligned, so they never collide with a fixed block.
    uintptr_t next = 0x10008;
};

GlobalTable& Globals()
{
    static auto* p = new GlobalTable;
    return *p;
}

CHeap& ProcessHeap()
{
    return *Heaps().pProcessHeap;
}

}  // namespace

HANDLE GetProcessHeap()
{
    return Heaps().pProcessHeap;
}

HANDLE HeapCreate(DWORD /*dwOptions*/, SIZE_T nInitialSize, SIZE_T nMaxSize)
{
    if (nMaxSize != 0 && nInitialSize > nMaxSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* pHeap = new CHeap(nMaxSize);  // owned by the registry until `HeapDestroy`
    HeapRegistry& r = Heaps();
    std::lock_guard<std::mutex> lk(r.mtx);
    r.heaps.insert(pHeap);
    return pHeap;
}

BOOL HeapDestroy(HANDLE hHeap)
{
    CHeap* pHeap = nullptr;
    {
        HeapRegistry& r = Heaps();
        std::lock_guard<std::mutex> lk(r.mtx);
        auto* p = static_cast<CHeap*>(hHeap);
        if (!r.heaps.count(p) || p == r.pProcessHeap)
            return plat_win::Fail(ERROR_INVALID_HANDLE);
        r.heaps.erase(p);
        pHeap = p;
    }
    delete pHeap;
    return TRUE;
}

LPVOID HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T nBytes)
{
    CHeap* pHeap = HeapOf(hHeap);
    if (!pHeap) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    void* p = pHeap->Alloc(nBytes, (dwFlags & HEAP_ZERO_MEMORY) != 0);
    if (!p)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return p;
}

LPVOID HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID pBlock, SIZE_T nBytes)
{
    CHeap* pHeap = HeapOf(hHeap);
    if (!pHeap || !pHeap->Owns(pBlock)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* p = pHeap->ReAlloc(pBlock, nBytes, (dwFlags & HEAP_ZERO_MEMORY) != 0,
                             (dwFlags & HEAP_REALLOC_IN_PLACE_ONLY) != 0);
    if (!p)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return p;
}

BOOL HeapFree(HANDLE hHeap, DWORD /*dwFlags*/, LPVOID pBlock)
{
    CHeap* pHeap = HeapOf(hHeap);
    if (!pHeap)
        return plat_win::Fail(ERROR_INVALID_HANDLE);
    if (!pBlock)
        return TRUE;
    if (!pHeap->Owns(pBlock))
        return plat_win::Fail(ERROR_INVALID_PARAMETER);
    pHeap->Free(pBlock);
    return TRUE;
}

SIZE_T HeapSize(HANDLE hHeap, DWORD /*dwFlags*/, LPCVOID pBlock)
{
    CHeap* pHeap = HeapOf(hHeap);
    if (!pHeap || !pHeap->Owns(pBlock)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return static_cast<SIZE_T>(-1);
    }
    return CHeap::SizeOf(pBlock);
}

namespace {

bool IsMovableHandle(HGLOBAL h)
{
    return (reinterpret_cast<uintptr_t>(h) & 0xF) == 0x8;
}

// The record of a movable handle, or null; the table's lock is held by the caller.
MovableRecord* FindMovable(GlobalTable& g, HGLOBAL h)
{
    const auto it = g.movable.find(reinterpret_cast<uintptr_t>(h));
    return it == g.movable.end() ? nullptr : &it->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T nBytes)
{
    void* p = ProcessHeap().Alloc(nBytes, (uFlags & GMEM_ZEROINIT) != 0);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (!(uFlags & GMEM_MOVEABLE))
        return p;
    GlobalTable& g = Globals();
    std::lock_guard<std::mutex> lk(g.mtx);
    const uintptr_t v = g.next;
    g.next += 16;
    g.movable.emplace(v, MovableRecord{p, 0});
    return reinterpret_cast<HGLOBAL>(v);
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T nBytes, UINT uFlags)
{
    const bool bZero = (uFlags & GMEM_ZEROINIT) != 0;
    if (IsMovableHandle(hMem)) {
        GlobalTable& g = Globals();
        std::lock_guard<std::mutex> lk(g.mtx);
        MovableRecord* r = FindMovable(g, hMem);
        if (!r) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        void* p = ProcessHeap().ReAlloc(r->pData, nBytes, bZero, r->uLocks > 0);
        if (!p) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        r->pData = p;
        return hMem;
    }
    if (!ProcessHeap().Owns(hMem)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    void* p = ProcessHeap().ReAlloc(hMem, nBytes, bZero, (uFlags & GMEM_MOVEABLE) == 0);
    if (!p)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return p;
}

HGLOBAL GlobalFree(HGLOBAL hMem)
{
    if (!hMem)
        return nullptr;
    if (IsMovableHandle(hMem)) {
        void* p = nullptr;
        {
            GlobalTable& g = Globals();
            std::lock_guard<std::mutex> lk(g.mtx);
            const auto it = g.movable.find(reinterpret_cast<uintptr_t>(hMem));
            if (it == g.movable.end()) {
                SetLastError(ERROR_INVALID_HANDLE);
                return hMem;
            }
            p = it->second.pData;
            g.movable.erase(it);
        }
        ProcessHeap().Free(p);
        return nullptr;
    }
    if (!ProcessHeap().Owns(hMem)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return hMem;
    }
    ProcessHeap().Free(hMem);
    return nullptr;
}

LPVOID GlobalLock(HGLOBAL hMem)
{
    if (IsMovableHandle(hMem)) {
        GlobalTable& g = Globals();
        std::lock_guard<std::mutex> lk(g.mtx);
        MovableRecord* r = FindMovable(g, hMem);
        if (!r) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        ++r->uLocks;
        return r->pData;
    }
    if (!ProcessHeap().Owns(hMem)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return hMem;
}

BOOL GlobalUnlock(HGLOBAL hMem)
{
    if (!IsMovableHandle(hMem))
        return TRUE;
    GlobalTable& g = Globals();
    std::lock_guard<std::mutex> lk(g.mtx);
    MovableRecord* r = FindMovable(g, hMem);
    if (!r || r->uLocks == 0) {
        SetLastError(ERROR_NOT_LOCKED_OR_INVALID);
        return FALSE;
    }
    if (--r->uLocks == 0) {
        SetLastError(ERROR_SUCCESS);
        return FALSE;  // no longer locked, as the original reports it
    }
    return TRUE;
}

SIZE_T GlobalSize(HGLOBAL hMem)
{
    if (IsMovableHandle(hMem)) {
        GlobalTable& g = Globals();
        std::lock_guard<std::mutex> lk(g.mtx);
        const MovableRecord* r = FindMovable(g, hMem);
        return r ? CHeap::SizeOf(r->pData) : 0;
    }
    return ProcessHeap().Owns(hMem) ? CHeap::SizeOf(hMem) : 0;
}

UINT GlobalFlags(HGLOBAL hMem)
{
    if (!IsMovableHandle(hMem))
        return 0;
    GlobalTable& g = Globals();
    std::lock_guard<std::mutex> lk(g.mtx);
    const MovableRecord* r = FindMovable(g, hMem);
    return r ? (r->uLocks & 0xFF) : 0;
}

HLOCAL LocalAlloc(UINT uFlags, SIZE_T nBytes)
{
    return GlobalAlloc(uFlags, nBytes);
}

HLOCAL LocalFree(HLOCAL hMem)
{
    return GlobalFree(hMem);
}

LPVOID LocalLock(HLOCAL hMem)
{
    return GlobalLock(hMem);
}

BOOL LocalUnlock(HLOCAL hMem)
{
    return GlobalUnlock(hMem);
}

SIZE_T LocalSize(HLOCAL hMem)
{
    return GlobalSize(hMem);
}
