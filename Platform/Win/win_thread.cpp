#include "Platform/Win/win_thread.h"

#include "Platform/Win/win_error.h"
#include "Platform/Win/win_kernel_private.h"

#include <atomic>
#include <functional>
#include <system_error>
#include <thread>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace plat_win::detail {
namespace {

constexpr int32_t kMaxSuspendCount = 127;

// Unwinds a thread of this layer to its start routine's frame; deliberately not a
// std::exception, so that handlers of the thread's own code let it pass.
struct ThreadExit {
    DWORD dwCode;
};

// Threads whose last reference went on their own stack cannot join themselves; their
// std::thread waits here until another thread joins it.
struct Graveyard {
    std::mutex mtx;  // guards `threads`
    std::vector<std::thread> threads;
};

Graveyard& Graves()
{
    static auto* p = new Graveyard;
    return *p;
}

void JoinGraves()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lk(Graves().mtx);
        threads.swap(Graves().threads);
    }
    for (std::thread& t : threads)
        if (t.joinable())
            t.join();
}

bool IsValidPriority(int32_t n)
{
    switch (n) {
    case THREAD_PRIORITY_IDLE:
    case THREAD_PRIORITY_LOWEST:
    case THREAD_PRIORITY_BELOW_NORMAL:
    case THREAD_PRIORITY_NORMAL:
    case THREAD_PRIORITY_ABOVE_NORMAL:
    case THREAD_PRIORITY_HIGHEST:
    case THREAD_PRIORITY_TIME_CRITICAL:
        return true;
    default:
        return false;
    }
}

void ApplyPriority(pthread_t t, int32_t nPriority)
{
    sched_param sp{};
    if (nPriority == THREAD_PRIORITY_TIME_CRITICAL) {
        sp.sched_priority = sched_get_priority_min(SCHED_FIFO) + 10;
        if (pthread_setschedparam(t, SCHED_FIFO, &sp) == 0)
            return;
        // Without the rights the thread carries on at normal priority.
        sp.sched_priority = 0;
    }
    pthread_setschedparam(t, SCHED_OTHER, &sp);
}

}  // namespace

class CThreadObject final : public CKernelObject {
public:
    CThreadObject() : CKernelObject(EObjectKind::Thread) {}
    ~CThreadObject() override
    {
        if (!m_thread.joinable())
            return;
        if (m_thread.get_id() == std::this_thread::get_id()) {
            std::lock_guard<std::mutex> lk(Graves().mtx);
            Graves().threads.push_back(std::move(m_thread));
        } else {
            m_thread.join();  // it has finished or is about to: only its last reference was left
        }
    }
    bool IsWaitable() const override { return true; }
    bool TryAcquire(DWORD /*dwTid*/, bool& /*bAbandoned*/) override { return m_bFinished; }

    // All guarded by the sync lock.
    ThreadControl m_control;
    DWORD m_dwTid = 0;
    bool m_bStarted = false;
    bool m_bFinished = false;
    DWORD m_dwExit = STILL_ACTIVE;
    int32_t m_nPriority = THREAD_PRIORITY_NORMAL;
    pthread_t m_native{};
    std::thread m_thread;
};

namespace {

thread_local CThreadObject* t_pSelf = nullptr;
thread_local int32_t t_nForeignPriority = THREAD_PRIORITY_NORMAL;

void RunThread(std::shared_ptr<CThreadObject> self, std::function<DWORD()> body)
{
    t_pSelf = self.get();
    SetCurrentThreadControl(&self->m_control);
    int32_t nPriority = THREAD_PRIORITY_NORMAL;
    {
        std::unique_lock<std::mutex> lk(Sync().mtx);
        self->m_dwTid = CurrentTid();
        self->m_native = pthread_self();
        self->m_bStarted = true;
        Sync().cv.notify_all();
        HoldWhileSuspended(lk);  // a thread created suspended waits here for `ResumeThread`
        nPriority = self->m_nPriority;
    }
    if (nPriority != THREAD_PRIORITY_NORMAL)
        ApplyPriority(pthread_self(), nPriority);
    DWORD dwCode = 0;
    try {
        dwCode = body();
    } catch (const ThreadExit& e) {
        dwCode = e.dwCode;
    }
    AbandonOwnedMutexes();
    {
        std::lock_guard<std::mutex> lk(Sync().mtx);
        self->m_bFinished = true;
        self->m_dwExit = dwCode;
    }
    Sync().cv.notify_all();
    SetCurrentThreadControl(nullptr);
    t_pSelf = nullptr;
}

HANDLE StartThread(std::function<DWORD()> body, DWORD dwFlags, DWORD* pdwTid)
{
    JoinGraves();
    auto self = std::make_shared<CThreadObject>();
    if (dwFlags & CREATE_SUSPENDED)
        self->m_control.nSuspend = 1;
    try {
        self->m_thread = std::thread(RunThread, self, std::move(body));
    } catch (const std::system_error&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    DWORD dwTid = 0;
    {
        std::unique_lock<std::mutex> lk(Sync().mtx);
        Sync().cv.wait(lk, [&] { return self->m_bStarted; });
        dwTid = self->m_dwTid;
    }
    if (pdwTid)
        *pdwTid = dwTid;
    return InsertHandle(self);
}

std::shared_ptr<CThreadObject> ThreadOf(HANDLE h)
{
    return LookupAs<CThreadObject>(h, EObjectKind::Thread);
}

}  // namespace
}  // namespace plat_win::detail

using namespace plat_win::detail;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES /*psa*/, SIZE_T /*nStackSize*/, LPTHREAD_START_ROUTINE pfnStart,
                    LPVOID pParam, DWORD dwFlags, LPDWORD pdwThreadId)
{
    if (!pfnStart) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return StartThread([pfnStart, pParam] { return pfnStart(pParam); }, dwFlags, pdwThreadId);
}

uintptr_t _beginthreadex(void* /*pSecurity*/, uint32_t /*nStackSize*/, uint32_t (*pfnStart)(void*),
                         void* pArg, uint32_t uInitFlag, uint32_t* puThreadId)
{
    if (!pfnStart) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD dwTid = 0;
    HANDLE h =
        StartThread([pfnStart, pArg] { return static_cast<DWORD>(pfnStart(pArg)); }, uInitFlag, &dwTid);
    if (puThreadId)
        *puThreadId = dwTid;
    return reinterpret_cast<uintptr_t>(h);
}

void _endthreadex(uint32_t uExitCode)
{
    ExitThread(uExitCode);
}

void ExitThread(DWORD dwExitCode)
{
    if (t_pSelf)
        throw ThreadExit{dwExitCode};
    AbandonOwnedMutexes();
    pthread_exit(nullptr);
}

BOOL TerminateThread(HANDLE /*hThread*/, DWORD /*dwExitCode*/)
{
    // Killing a thread at an arbitrary point leaves locks and heaps broken; nothing here does it.
    return plat_win::Fail(ERROR_NOT_SUPPORTED);
}

DWORD SuspendThread(HANDLE hThread)
{
    std::shared_ptr<CThreadObject> t;
    if (hThread == CurrentThreadPseudo()) {
        if (!t_pSelf) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return 0xFFFFFFFFU;
        }
    } else {
        t = ThreadOf(hThread);
        if (!t)
            return 0xFFFFFFFFU;
    }
    CThreadObject* p = t ? t.get() : t_pSelf;
    std::unique_lock<std::mutex> lk(Sync().mtx);
    if (p->m_control.nSuspend >= kMaxSuspendCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0xFFFFFFFFU;
    }
    const auto dwPrev = static_cast<DWORD>(p->m_control.nSuspend++);
    if (p == t_pSelf)
        HoldWhileSuspended(lk);
    return dwPrev;
}

DWORD ResumeThread(HANDLE hThread)
{
    const auto t = ThreadOf(hThread);
    if (!t)
        return 0xFFFFFFFFU;
    DWORD dwPrev = 0;
    {
        std::lock_guard<std::mutex> lk(Sync().mtx);
        dwPrev = static_cast<DWORD>(t->m_control.nSuspend);
        if (t->m_control.nSuspend > 0)
            --t->m_control.nSuspend;
    }
    Sync().cv.notify_all();
    return dwPrev;
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD pdwExitCode)
{
    const auto t = ThreadOf(hThread);
    if (!t)
        return FALSE;
    if (!pdwExitCode)
        return plat_win::Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> lk(Sync().mtx);
    *pdwExitCode = t->m_bFinished ? t->m_dwExit : STILL_ACTIVE;
    return TRUE;
}

BOOL SetThreadPriority(HANDLE hThread, int32_t nPriority)
{
    if (!IsValidPriority(nPriority))
        return plat_win::Fail(ERROR_INVALID_PARAMETER);
    if (hThread == CurrentThreadPseudo()) {
        if (t_pSelf) {
            std::lock_guard<std::mutex> lk(Sync().mtx);
            t_pSelf->m_nPriority = nPriority;
        } else {
            t_nForeignPriority = nPriority;
        }
        ApplyPriority(pthread_self(), nPriority);
        return TRUE;
    }
    const auto t = ThreadOf(hThread);
    if (!t)
        return FALSE;
    std::lock_guard<std::mutex> lk(Sync().mtx);
    t->m_nPriority = nPriority;
    // A thread still held at its start applies the level itself when it runs.
    if (!t->m_bFinished && t->m_control.nSuspend == 0)
        ApplyPriority(t->m_native, nPriority);
    return TRUE;
}

int32_t GetThreadPriority(HANDLE hThread)
{
    if (hThread == CurrentThreadPseudo()) {
        if (!t_pSelf)
            return t_nForeignPriority;
        std::lock_guard<std::mutex> lk(Sync().mtx);
        return t_pSelf->m_nPriority;
    }
    const auto t = ThreadOf(hThread);
    if (!t)
        return THREAD_PRIORITY_ERROR_RETURN;
    std::lock_guard<std::mutex> lk(Sync().mtx);
    return t->m_nPriority;
}

HANDLE GetCurrentThread()
{
    return CurrentThreadPseudo();
}

DWORD GetCurrentThreadId()
{
    return CurrentTid();
}

DWORD GetThreadId(HANDLE hThread)
{
    if (hThread == CurrentThreadPseudo())
        return CurrentTid();
    const auto t = ThreadOf(hThread);
    if (!t)
        return 0;
    std::lock_guard<std::mutex> lk(Sync().mtx);
    return t->m_dwTid;
}

BOOL SwitchToThread()
{
    std::this_thread::yield();
    return TRUE;
}

HANDLE GetCurrentProcess()
{
    return CurrentProcessPseudo();
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(::getpid());
}

namespace {
std::atomic<DWORD> g_dwPriorityClass{NORMAL_PRIORITY_CLASS};
}

BOOL SetPriorityClass(HANDLE /*hProcess*/, DWORD dwClass)
{
    g_dwPriorityClass.store(dwClass);
    return TRUE;
}

DWORD GetPriorityClass(HANDLE /*hProcess*/)
{
    return g_dwPriorityClass.load();
}
