#include "Platform/Win/win_sync.h"

#include "Platform/Win/win_error.h"
#include "Platform/Win/win_kernel_private.h"
#include "Platform/Win/win_named_private.h"
#include "Platform/Win/win_text.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <sys/mman.h>

namespace plat_win::detail {
namespace {

class CEventObject final : public CKernelObject {
public:
    CEventObject(bool bManual, bool bSignalled)
        : CKernelObject(EObjectKind::Event), m_bManual(bManual), m_bSignalled(bSignalled)
    {
    }
    bool IsWaitable() const override { return true; }
    bool TryAcquire(DWORD /*dwTid*/, bool& /*bAbandoned*/) override
    {
        if (!m_bSignalled)
            return false;
        if (!m_bManual)
            m_bSignalled = false;
        return true;
    }
    void Undo(DWORD /*dwTid*/) override
    {
        if (!m_bManual)
            m_bSignalled = true;
    }
    // With the sync lock held.
    void Set(bool bSignalled) { m_bSignalled = bSignalled; }

private:
    const bool m_bManual;
    bool m_bSignalled;
};

class CSemaphoreObject final : public CKernelObject {
public:
    CSemaphoreObject(LONG lCount, LONG lMax)
        : CKernelObject(EObjectKind::Semaphore), m_lCount(lCount), m_lMax(lMax)
    {
    }
    bool IsWaitable() const override { return true; }
    bool TryAcquire(DWORD /*dwTid*/, bool& /*bAbandoned*/) override
    {
        if (m_lCount <= 0)
            return false;
        --m_lCount;
        return true;
    }
    void Undo(DWORD /*dwTid*/) override { ++m_lCount; }
    // With the sync lock held.
    bool Release(LONG lRelease, LONG& lPrevious)
    {
        if (lRelease <= 0 || lRelease > m_lMax - m_lCount)
            return false;
        lPrevious = m_lCount;
        m_lCount += lRelease;
        return true;
    }

private:
    LONG m_lCount;
    const LONG m_lMax;
};

// A mutex of this process; owner and recursion are guarded by the sync lock.
class CMutexObject final : public CKernelObject {
public:
    CMutexObject() : CKernelObject(EObjectKind::Mutex) {}
    bool IsWaitable() const override { return true; }
    bool TryAcquire(DWORD dwTid, bool& bAbandoned) override
    {
        if (m_dwOwner == 0) {
            m_dwOwner = dwTid;
            m_lRecursion = 1;
            bAbandoned = m_bAbandoned;
            m_bAbandoned = false;
            return true;
        }
        if (m_dwOwner == dwTid && m_lRecursion < INT32_MAX) {
            ++m_lRecursion;
            return true;
        }
        return false;
    }
    void Undo(DWORD /*dwTid*/) override
    {
        if (--m_lRecursion == 0)
            m_dwOwner = 0;
    }
    void AbandonBy(DWORD dwTid) override
    {
        if (m_dwOwner != dwTid)
            return;
        m_dwOwner = 0;
        m_lRecursion = 0;
        m_bAbandoned = true;
    }
    // With the sync lock held; false when the thread does not own it. `bFree`: fully released.
    bool Release(DWORD dwTid, bool& bFree)
    {
        if (m_dwOwner != dwTid || m_lRecursion <= 0)
            return false;
        bFree = --m_lRecursion == 0;
        if (bFree)
            m_dwOwner = 0;
        return true;
    }

private:
    DWORD m_dwOwner = 0;
    LONG m_lRecursion = 0;
    bool m_bAbandoned = false;
};

constexpr uint32_t kSharedMutexMagic = 0x4A354D58;  // "J5MX"

// The page a named mutex keeps in its shared file.
struct SharedMutexPage {
    uint32_t magic;
    std::atomic<uint32_t> abandoned;  // set by a thread that ends owning it; read by the next owner
    pthread_mutex_t mtx;              // recursive, robust, shared between processes
};

// A mutex shared between processes: a robust, recursive, process-shared pthread mutex in a named
// file. A process that dies holding it leaves it owner-dead, which reads as abandoned; a thread
// of this process that ends holding it marks it abandoned and lets go of it.
class CNamedMutexObject final : public CKernelObject {
public:
    CNamedMutexObject(std::unique_ptr<CNamedFile> file, SharedMutexPage* pPage)
        : CKernelObject(EObjectKind::NamedMutex), m_file(std::move(file)), m_pPage(pPage)
    {
    }
    ~CNamedMutexObject() override { ::munmap(m_pPage, sizeof(SharedMutexPage)); }

    static std::shared_ptr<CNamedMutexObject> Open(std::u16string_view name, bool bCreate, bool& bCreatedNew)
    {
        std::unique_ptr<CNamedFile> file =
            CNamedFile::Open("mutex", name, sizeof(SharedMutexPage), bCreate, bCreatedNew);
        if (!file)
            return nullptr;
        if (file->Size() < sizeof(SharedMutexPage)) {
            SetLastError(ERROR_FILE_INVALID);
            return nullptr;
        }
        void* p = ::mmap(nullptr, sizeof(SharedMutexPage), PROT_READ | PROT_WRITE, MAP_SHARED, file->Fd(), 0);
        if (p == MAP_FAILED) {
            FailFromErrno();
            return nullptr;
        }
        auto* pPage = static_cast<SharedMutexPage*>(p);
        if (bCreatedNew) {
            pthread_mutexattr_t attr;
            pthread_mutexattr_init(&attr);
            pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
            pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
            pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
            pthread_mutex_init(&pPage->mtx, &attr);
            pthread_mutexattr_destroy(&attr);
            pPage->abandoned.store(0);
            pPage->magic = kSharedMutexMagic;
        } else if (pPage->magic != kSharedMutexMagic) {
            ::munmap(p, sizeof(SharedMutexPage));
            SetLastError(ERROR_FILE_INVALID);
            return nullptr;
        }
        return std::make_shared<CNamedMutexObject>(std::move(file), pPage);
    }

    bool IsWaitable() const override { return true; }
    bool NeedsPolling() const override { return true; }
    bool TryAcquire(DWORD dwTid, bool& bAbandoned) override
    {
        const int r = pthread_mutex_trylock(&m_pPage->mtx);
        if (r != 0 && r != EOWNERDEAD)
            return false;
        if (r == EOWNERDEAD) {
            pthread_mutex_consistent(&m_pPage->mtx);
            m_pPage->abandoned.store(1);
        }
        if (m_dwOwner == dwTid) {
            ++m_lRecursion;
            return true;
        }
        m_dwOwner = dwTid;
        m_lRecursion = 1;
        bAbandoned = m_pPage->abandoned.exchange(0) != 0;
        return true;
    }
    void Undo(DWORD /*dwTid*/) override
    {
        pthread_mutex_unlock(&m_pPage->mtx);
        if (--m_lRecursion == 0)
            m_dwOwner = 0;
    }
    void AbandonBy(DWORD dwTid) override
    {
        if (m_dwOwner != dwTid)
            return;
        m_pPage->abandoned.store(1);
        while (m_lRecursion > 0) {
            pthread_mutex_unlock(&m_pPage->mtx);
            --m_lRecursion;
        }
        m_dwOwner = 0;
    }
    bool Release(DWORD dwTid, bool& bFree)
    {
        if (m_dwOwner != dwTid || m_lRecursion <= 0)
            return false;
        pthread_mutex_unlock(&m_pPage->mtx);
        bFree = --m_lRecursion == 0;
        if (bFree)
            m_dwOwner = 0;
        return true;
    }

private:
    std::unique_ptr<CNamedFile> m_file;
    SharedMutexPage* m_pPage;
    DWORD m_dwOwner = 0;  // the thread of this process that owns it; guarded by the sync lock
    LONG m_lRecursion = 0;
};

std::u16string NameOf(LPCWSTR pszName)
{
    return pszName ? std::u16string(pszName) : std::u16string();
}

// Creates or opens a named in-process object; sets ERROR_ALREADY_EXISTS or ERROR_SUCCESS.
HANDLE CreateNamed(const std::u16string& name, EObjectKind kind, const std::function<ObjectPtr()>& create)
{
    bool bExisted = false;
    ObjectPtr obj = FindOrCreateNamed(name, create, bExisted);
    if (!obj)
        return nullptr;
    if (obj->Kind() != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HANDLE h = InsertHandle(obj);
    SetLastError(bExisted ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

HANDLE OpenNamed(LPCWSTR pszName, EObjectKind kind, const std::function<ObjectPtr()>& open)
{
    if (!pszName || !*pszName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool bExisted = false;
    ObjectPtr obj = FindOrCreateNamed(pszName, open, bExisted);
    if (!obj) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    if (obj->Kind() != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return InsertHandle(obj);
}

bool IsMutexKind(const CKernelObject& obj)
{
    return obj.Kind() == EObjectKind::Mutex || obj.Kind() == EObjectKind::NamedMutex;
}

// Takes a mutex for the calling thread right away (initial owner).
void TakeInitially(const ObjectPtr& obj)
{
    bool bAbandoned = false;
    {
        std::lock_guard<std::mutex> lk(Sync().mtx);
        if (!obj->TryAcquire(CurrentTid(), bAbandoned))
            return;
    }
    NoteOwnedMutex(obj);
}

}  // namespace

DWORD WaitObjects(const std::vector<ObjectPtr>& objs, bool bAll, DWORD dwMs)
{
    const DWORD dwTid = CurrentTid();
    bool bPoll = false;
    for (const ObjectPtr& o : objs)
        bPoll = bPoll || o->NeedsPolling();
    DWORD dwResult = WAIT_TIMEOUT;
    std::vector<size_t> taken;
    auto attempt = [&] {
        taken.clear();
        if (!bAll) {
            for (size_t i = 0; i < objs.size(); ++i) {
                bool bAbandoned = false;
                if (objs[i]->TryAcquire(dwTid, bAbandoned)) {
                    taken.push_back(i);
                    dwResult = static_cast<DWORD>((bAbandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i);
                    return true;
                }
            }
            return false;
        }
        DWORD dwAbandoned = 0;
        bool bAnyAbandoned = false;
        for (size_t i = 0; i < objs.size(); ++i) {
            bool bAbandoned = false;
            if (!objs[i]->TryAcquire(dwTid, bAbandoned)) {
                for (auto it = taken.rbegin(); it != taken.rend(); ++it)
                    objs[*it]->Undo(dwTid);
                taken.clear();
                return false;
            }
            taken.push_back(i);
            if (bAbandoned && !bAnyAbandoned) {
                bAnyAbandoned = true;
                dwAbandoned = static_cast<DWORD>(i);
            }
        }
        dwResult = bAnyAbandoned ? WAIT_ABANDONED_0 + dwAbandoned : WAIT_OBJECT_0;
        return true;
    };
    bool bDone = false;
    {
        std::unique_lock<std::mutex> lk(Sync().mtx);
        HoldWhileSuspended(lk);
        bDone = WaitWithClock(lk, dwMs, bPoll, attempt);
    }
    if (!bDone)
        return WAIT_TIMEOUT;
    for (const size_t i : taken)
        if (IsMutexKind(*objs[i]))
            NoteOwnedMutex(objs[i]);
    return dwResult;
}

}  // namespace plat_win::detail

using namespace plat_win::detail;

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES /*psa*/, BOOL bManualReset, BOOL bInitialState, LPCWSTR pszName)
{
    auto make = [&]() -> ObjectPtr {
        return std::make_shared<CEventObject>(bManualReset != 0, bInitialState != 0);
    };
    if (!pszName || !*pszName) {
        HANDLE h = InsertHandle(make());
        SetLastError(ERROR_SUCCESS);
        return h;
    }
    return CreateNamed(NameOf(pszName), EObjectKind::Event, make);
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES psa, BOOL bManualReset, BOOL bInitialState, LPCSTR pszName)
{
    if (!pszName)
        return CreateEventW(psa, bManualReset, bInitialState, nullptr);
    return CreateEventW(psa, bManualReset, bInitialState, plat_win::AnsiToUtf16(pszName).c_str());
}

HANDLE OpenEventW(DWORD /*dwAccess*/, BOOL /*bInherit*/, LPCWSTR pszName)
{
    return OpenNamed(pszName, EObjectKind::Event, [] { return ObjectPtr(); });
}

namespace {

BOOL SetEventState(HANDLE hEvent, bool bSignalled)
{
    const auto ev = LookupAs<CEventObject>(hEvent, EObjectKind::Event);
    if (!ev)
        return FALSE;
    {
        std::lock_guard<std::mutex> lk(Sync().mtx);
        ev->Set(bSignalled);
    }
    if (bSignalled)
        Sync().cv.notify_all();
    return TRUE;
}

}  // namespace

BOOL SetEvent(HANDLE hEvent)
{
    return SetEventState(hEvent, true);
}

BOOL ResetEvent(HANDLE hEvent)
{
    return SetEventState(hEvent, false);
}

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES /*psa*/, BOOL bInitialOwner, LPCWSTR pszName)
{
    if (!pszName || !*pszName) {
        auto obj = std::make_shared<CMutexObject>();
        if (bInitialOwner)
            TakeInitially(obj);
        HANDLE h = InsertHandle(obj);
        SetLastError(ERROR_SUCCESS);
        return h;
    }
    bool bFileExisted = false;
    bool bExisted = false;
    ObjectPtr obj = FindOrCreateNamed(
        pszName,
        [&]() -> ObjectPtr {
            bool bCreatedNew = false;
            auto m = CNamedMutexObject::Open(pszName, true, bCreatedNew);
            bFileExisted = !bCreatedNew;
            return m;
        },
        bExisted);
    if (!obj)
        return nullptr;
    if (obj->Kind() != EObjectKind::NamedMutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // An existing mutex is opened as it is; the initial-owner request applies to a new one only.
    const bool bAlready = bExisted || bFileExisted;
    if (bInitialOwner && !bAlready)
        TakeInitially(obj);
    HANDLE h = InsertHandle(obj);
    SetLastError(bAlready ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES psa, BOOL bInitialOwner, LPCSTR pszName)
{
    if (!pszName)
        return CreateMutexW(psa, bInitialOwner, nullptr);
    return CreateMutexW(psa, bInitialOwner, plat_win::AnsiToUtf16(pszName).c_str());
}

HANDLE OpenMutexW(DWORD /*dwAccess*/, BOOL /*bInherit*/, LPCWSTR pszName)
{
    return OpenNamed(pszName, EObjectKind::NamedMutex, [&]() -> ObjectPtr {
        bool bCreatedNew = false;
        return CNamedMutexObject::Open(pszName, false, bCreatedNew);
    });
}

BOOL ReleaseMutex(HANDLE hMutex)
{
    const ObjectPtr obj = LookupHandle(hMutex);
    if (!obj || !IsMutexKind(*obj))
        return plat_win::Fail(ERROR_INVALID_HANDLE);
    const DWORD dwTid = CurrentTid();
    bool bOk = false;
    bool bFree = false;
    {
        std::lock_guard<std::mutex> lk(Sync().mtx);
        if (obj->Kind() == EObjectKind::Mutex)
            bOk = static_cast<CMutexObject&>(*obj).Release(dwTid, bFree);
        else
            bOk = static_cast<CNamedMutexObject&>(*obj).Release(dwTid, bFree);
    }
    if (!bOk)
        return plat_win::Fail(ERROR_NOT_OWNER);
    if (bFree) {
        ForgetOwnedMutex(obj.get());
        Sync().cv.notify_all();
    }
    return TRUE;
}

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES /*psa*/, LONG lInitial, LONG lMaximum, LPCWSTR pszName)
{
    if (lMaximum <= 0 || lInitial < 0 || lInitial > lMaximum) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto make = [&]() -> ObjectPtr { return std::make_shared<CSemaphoreObject>(lInitial, lMaximum); };
    if (!pszName || !*pszName) {
        HANDLE h = InsertHandle(make());
        SetLastError(ERROR_SUCCESS);
        return h;
    }
    return CreateNamed(NameOf(pszName), EObjectKind::Semaphore, make);
}

HANDLE OpenSemaphoreW(DWORD /*dwAccess*/, BOOL /*bInherit*/, LPCWSTR pszName)
{
    return OpenNamed(pszName, EObjectKind::Semaphore, [] { return ObjectPtr(); });
}

BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lRelease, LPLONG plPrevious)
{
    const auto sem = LookupAs<CSemaphoreObject>(hSemaphore, EObjectKind::Semaphore);
    if (!sem)
        return FALSE;
    LONG lPrevious = 0;
    bool bOk = false;
    {
        std::lock_guard<std::mutex> lk(Sync().mtx);
        bOk = sem->Release(lRelease, lPrevious);
    }
    if (!bOk)
        return plat_win::Fail(lRelease <= 0 ? ERROR_INVALID_PARAMETER : ERROR_TOO_MANY_POSTS);
    if (plPrevious)
        *plPrevious = lPrevious;
    Sync().cv.notify_all();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE h, DWORD dwMs)
{
    return WaitForMultipleObjects(1, &h, FALSE, dwMs);
}

DWORD WaitForSingleObjectEx(HANDLE h, DWORD dwMs, BOOL /*bAlertable*/)
{
    return WaitForSingleObject(h, dwMs);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL bWaitAll, DWORD dwMs)
{
    if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !pHandles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<ObjectPtr> objs;
    objs.reserve(nCount);
    for (DWORD i = 0; i < nCount; ++i) {
        ObjectPtr obj = LookupHandle(pHandles[i]);
        if (!obj || !obj->IsWaitable()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        if (bWaitAll)
            for (const ObjectPtr& prev : objs)
                if (prev == obj) {
                    SetLastError(ERROR_INVALID_PARAMETER);
                    return WAIT_FAILED;
                }
        objs.push_back(std::move(obj));
    }
    return WaitObjects(objs, bWaitAll != 0, dwMs);
}

DWORD WaitForMultipleObjectsEx(DWORD nCount, const HANDLE* pHandles, BOOL bWaitAll, DWORD dwMs,
                               BOOL /*bAlertable*/)
{
    return WaitForMultipleObjects(nCount, pHandles, bWaitAll, dwMs);
}

BOOL CloseHandle(HANDLE h)
{
    if (h == CurrentProcessPseudo() || h == CurrentThreadPseudo())
        return TRUE;
    const ObjectPtr obj = LookupHandle(h);
    // Search handles and registry keys have their own closing functions.
    if (!obj || obj->Kind() == EObjectKind::Find || obj->Kind() == EObjectKind::Key)
        return plat_win::Fail(ERROR_INVALID_HANDLE);
    if (!RemoveHandle(h))
        return plat_win::Fail(ERROR_INVALID_HANDLE);
    return TRUE;
}

void InitializeCriticalSection(LPCRITICAL_SECTION pcs)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&pcs->mtx, &attr);
    pthread_mutexattr_destroy(&attr);
    pcs->dwOwner = 0;
    pcs->lRecursion = 0;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION pcs, DWORD /*dwSpinCount*/)
{
    InitializeCriticalSection(pcs);
    return TRUE;
}

void DeleteCriticalSection(LPCRITICAL_SECTION pcs)
{
    pthread_mutex_destroy(&pcs->mtx);
}

void EnterCriticalSection(LPCRITICAL_SECTION pcs)
{
    pthread_mutex_lock(&pcs->mtx);
    pcs->dwOwner = CurrentTid();
    ++pcs->lRecursion;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION pcs)
{
    if (pthread_mutex_trylock(&pcs->mtx) != 0)
        return FALSE;
    pcs->dwOwner = CurrentTid();
    ++pcs->lRecursion;
    return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION pcs)
{
    if (--pcs->lRecursion == 0)
        pcs->dwOwner = 0;
    pthread_mutex_unlock(&pcs->mtx);
}

LONG InterlockedIncrement(LONG volatile* p)
{
    return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedDecrement(LONG volatile* p)
{
    return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchange(LONG volatile* p, LONG v)
{
    return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchangeAdd(LONG volatile* p, LONG v)
{
    return __atomic_fetch_add(p, v, __ATOMIC_SEQ_CST);
}

LONG InterlockedCompareExchange(LONG volatile* p, LONG v, LONG comparand)
{
    __atomic_compare_exchange_n(p, &comparand, v, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

LONGLONG InterlockedIncrement64(LONGLONG volatile* p)
{
    return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST);
}

LONGLONG InterlockedDecrement64(LONGLONG volatile* p)
{
    return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST);
}

LONGLONG InterlockedExchange64(LONGLONG volatile* p, LONGLONG v)
{
    return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST);
}

LONGLONG InterlockedCompareExchange64(LONGLONG volatile* p, LONGLONG v, LONGLONG comparand)
{
    __atomic_compare_exchange_n(p, &comparand, v, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

PVOID InterlockedExchangePointer(PVOID volatile* p, PVOID v)
{
    return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST);
}

PVOID InterlockedCompareExchangePointer(PVOID volatile* p, PVOID v, PVOID comparand)
{
    __atomic_compare_exchange_n(p, &comparand, v, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
