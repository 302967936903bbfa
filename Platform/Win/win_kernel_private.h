#pragma once

// Kernel objects, the handle table and the one wait machinery behind every Windows-shaped wait
// of this library. Shared by this folder's .cpp files only.
//
// Locks: the handle table's lock guards the table only; the sync lock guards the state of every
// waitable object and the virtual clock. They never nest: a lookup copies the object out of the
// table, releases the table lock, and only then takes the sync lock.

#include "Platform/Win/win_const.h"
#include "Platform/Win/win_error.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat_win::detail {

enum class EObjectKind {
    Event,
    Mutex,
    NamedMutex,
    Semaphore,
    Thread,
    Process,
    ProcessThread,
    File,
    Mapping,
    Find,
    Key
};

class CKernelObject {
public:
    explicit CKernelObject(EObjectKind kind) : m_kind(kind) {}
    virtual ~CKernelObject() = default;
    CKernelObject(const CKernelObject&) = delete;
    CKernelObject& operator=(const CKernelObject&) = delete;

    EObjectKind Kind() const { return m_kind; }

    // Waiting, always with the sync lock held.
    virtual bool IsWaitable() const { return false; }
    // Takes the object when it is signalled (an auto-reset event resets, a semaphore counts
    // down, a mutex gets its owner); `bAbandoned` tells that a mutex's owner died holding it.
    virtual bool TryAcquire(DWORD /*dwTid*/, bool& /*bAbandoned*/) { return false; }
    // Gives back what `TryAcquire` took, when a wait for all objects cannot complete.
    virtual void Undo(DWORD /*dwTid*/) {}
    // A mutex still owned by a thread that ends becomes free and abandoned.
    virtual void AbandonBy(DWORD /*dwTid*/) {}
    // Objects whose state changes outside this process (children, shared mutexes) are polled.
    virtual bool NeedsPolling() const { return false; }

private:
    const EObjectKind m_kind;
};

// Objects live as long as their handles, plus any thread, view or wait that still uses them,
// so the table and those users share ownership.
using ObjectPtr = std::shared_ptr<CKernelObject>;

// A new handle for `obj`; handle values are never reused within a process.
HANDLE InsertHandle(ObjectPtr obj);
// The object of a handle, or null for an unknown or closed one.
ObjectPtr LookupHandle(HANDLE h);
// The object when the handle is of that kind; else null with ERROR_INVALID_HANDLE set.
template <class T>
std::shared_ptr<T> LookupAs(HANDLE h, EObjectKind kind)
{
    ObjectPtr obj = LookupHandle(h);
    if (!obj || obj->Kind() != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return std::static_pointer_cast<T>(obj);
}
// Removes a handle; false when it was not open. The object goes when its last user lets go.
bool RemoveHandle(HANDLE h);

// The sync lock and the condition every waiter sleeps on.
struct SyncCore {
    std::mutex mtx;
    std::condition_variable cv;
    size_t nBlocked = 0;  // threads asleep in a wait or `Sleep`; guarded by `mtx`
    // Advances of the virtual clock, and how many of the sleeping threads have looked at their
    // state since the latest one; guarded by `mtx`.
    uint64_t epoch = 0;
    size_t nSettled = 0;
};

// A thread asleep in the layer for the scope's life (sync lock held at both ends): counted as
// blocked, and as settled once it has looked at its state after the latest clock advance.
class CBlockedScope {
public:
    CBlockedScope();
    ~CBlockedScope();
    CBlockedScope(const CBlockedScope&) = delete;
    CBlockedScope& operator=(const CBlockedScope&) = delete;
    // Called right before going to sleep again.
    void Settle();

private:
    uint64_t m_epoch = UINT64_MAX;
};
SyncCore& Sync();
// Wakes every waiter to look again; call after changing waitable state (lock held or not).
void WakeAll();

// The clock every tick, wait and sleep reads: milliseconds since an arbitrary start.
uint64_t NowMs();
bool IsVirtual();
// What `GetTickCount64` adds to the clock (see `SetTickCount64Now`).
int64_t TickOffsetMs();

// Waits, with the sync lock held in `lk`, until `ready()` or `dwMs` have passed on the clock.
// `bPoll` wakes up every few milliseconds of real time to look again. Returns ready().
template <class Pred>
bool WaitWithClock(std::unique_lock<std::mutex>& lk, DWORD dwMs, bool bPoll, Pred ready);

// Pseudo-handles of the calling thread and process.
inline HANDLE CurrentProcessPseudo()
{
    return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
}
inline HANDLE CurrentThreadPseudo()
{
    return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));
}

// The calling thread's id as the layer reports it (the kernel's thread id).
DWORD CurrentTid();

// Suspension state of a thread started by this layer; guarded by the sync lock.
struct ThreadControl {
    int32_t nSuspend = 0;
};
// Registers the calling thread's control record (null when it ends).
void SetCurrentThreadControl(ThreadControl* pControl);

// Blocks while the calling thread's suspend count is above zero (sync lock held in `lk`).
// Threads stop at their next wait or sleep, never in the middle of other work.
void HoldWhileSuspended(std::unique_lock<std::mutex>& lk);

// Mutexes the calling thread owns, kept alive and marked abandoned when it ends still owning them.
void NoteOwnedMutex(const std::shared_ptr<CKernelObject>& mutex);
void ForgetOwnedMutex(const CKernelObject* pMutex);
void AbandonOwnedMutexes();

// One name space for every named object of this process, as on the original platform: a name
// belongs to one object of one kind while any handle to it is open.
// The living object of that name (`bExisted` true), else the one `create` makes, registered
// under the name; null when `create` fails (it sets the last error). Never under the sync lock.
ObjectPtr FindOrCreateNamed(const std::u16string& name, const std::function<ObjectPtr()>& create,
                            bool& bExisted);

// The wait behind every Windows-shaped wait function: objects already checked as waitable.
DWORD WaitObjects(const std::vector<ObjectPtr>& objs, bool bAll, DWORD dwMs);

// ---- implementation of the template ----

// Sleeps on the condition for at most `dwRemainMs` (INFINITE: without limit), shorter when polling.
void SleepOnCondition(std::unique_lock<std::mutex>& lk, DWORD dwRemainMs, bool bPoll);

template <class Pred>
bool WaitWithClock(std::unique_lock<std::mutex>& lk, DWORD dwMs, bool bPoll, Pred ready)
{
    if (ready())
        return true;
    if (dwMs == 0)
        return false;
    const uint64_t start = NowMs();
    CBlockedScope blocked;
    while (true) {
        if (ready())
            return true;
        DWORD dwRemain = INFINITE;
        if (dwMs != INFINITE) {
            const uint64_t elapsed = NowMs() - start;
            if (elapsed >= dwMs)
                return false;
            dwRemain = static_cast<DWORD>(dwMs - elapsed);
        }
        blocked.Settle();
        SleepOnCondition(lk, dwRemain, bPoll);
    }
}

}  // namespace plat_win::detail
