#include "Platform/Win/win_kernel_private.h"
#include "Platform/Win/win_time.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <unordered_map>

#include <sys/syscall.h>
#include <unistd.h>

namespace plat_win::detail {
namespace {

// Handle values start above the small integers so that a stray 0, 1 or -1 is never valid.
constexpr uintptr_t kFirstHandle = 0x1000;
constexpr uintptr_t kHandleStep = 4;
// Real-time slice between looks at objects that change outside this process.
constexpr DWORD kPollSliceMs = 2;

class CHandleTable {
public:
    HANDLE Insert(ObjectPtr obj)
    {
        std::lock_guard<std::mutex> lk(m_mtx);
        const uintptr_t v = m_next;
        m_next += kHandleStep;
        m_map.emplace(v, std::move(obj));
        return reinterpret_cast<HANDLE>(v);
    }
    ObjectPtr Lookup(HANDLE h)
    {
        std::lock_guard<std::mutex> lk(m_mtx);
        const auto it = m_map.find(reinterpret_cast<uintptr_t>(h));
        return it == m_map.end() ? nullptr : it->second;
    }
    // The object is handed back so that its destructor runs outside the table lock.
    ObjectPtr Remove(HANDLE h)
    {
        std::lock_guard<std::mutex> lk(m_mtx);
        const auto it = m_map.find(reinterpret_cast<uintptr_t>(h));
        if (it == m_map.end())
            return nullptr;
        ObjectPtr obj = std::move(it->second);
        m_map.erase(it);
        return obj;
    }

private:
    std::mutex m_mtx;  // guards the map and the counter
    std::unordered_map<uintptr_t, ObjectPtr> m_map;
    uintptr_t m_next = kFirstHandle;
};

// Process-lifetime singletons, never destroyed: objects and threads still alive at exit end with
// the process, as they do on the original platform, instead of being torn down under it.
CHandleTable& Table()
{
    static auto* p = new CHandleTable;
    return *p;
}

struct ClockState {
    std::atomic<bool> bVirtual{false};
    std::atomic<uint64_t> virtualMs{0};  // written under the sync lock
    std::atomic<int64_t> virtualWallAtZeroMs{0};
    std::atomic<int64_t> tickOffsetMs{0};
};

ClockState& Clock()
{
    static ClockState s;
    return s;
}

uint64_t MonotonicMs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

thread_local ThreadControl* t_pControl = nullptr;

struct OwnedMutexes {
    std::vector<std::shared_ptr<CKernelObject>> list;
    // Runs at the end of every thread, also of threads this layer did not start.
    ~OwnedMutexes() { AbandonOwnedMutexes(); }
};
thread_local OwnedMutexes t_owned;

}  // namespace

HANDLE InsertHandle(ObjectPtr obj)
{
    return Table().Insert(std::move(obj));
}

ObjectPtr LookupHandle(HANDLE h)
{
    if (!h || h == INVALID_HANDLE_VALUE)
        return nullptr;
    return Table().Lookup(h);
}

bool RemoveHandle(HANDLE h)
{
    if (!h || h == INVALID_HANDLE_VALUE)
        return false;
    ObjectPtr obj = Table().Remove(h);
    return obj != nullptr;
}

SyncCore& Sync()
{
    static auto* p = new SyncCore;
    return *p;
}

void WakeAll()
{
    // Taking the lock orders this wake-up after any waiter's last look at the state.
    {
        std::lock_guard<std::mutex> lk(Sync().mtx);
    }
    Sync().cv.notify_all();
}

uint64_t NowMs()
{
    ClockState& c = Clock();
    if (c.bVirtual.load())
        return c.virtualMs.load();
    return MonotonicMs();
}

bool IsVirtual()
{
    return Clock().bVirtual.load();
}

int64_t TickOffsetMs()
{
    return Clock().tickOffsetMs.load();
}

DWORD CurrentTid()
{
    return static_cast<DWORD>(::syscall(SYS_gettid));
}

void SetCurrentThreadControl(ThreadControl* pControl)
{
    t_pControl = pControl;
}

void HoldWhileSuspended(std::unique_lock<std::mutex>& lk)
{
    if (!t_pControl || t_pControl->nSuspend <= 0)
        return;
    CBlockedScope blocked;
    while (t_pControl->nSuspend > 0) {
        blocked.Settle();
        Sync().cv.wait(lk);
    }
}

void NoteOwnedMutex(const std::shared_ptr<CKernelObject>& mutex)
{
    for (const auto& p : t_owned.list)
        if (p == mutex)
            return;
    t_owned.list.push_back(mutex);
}

void ForgetOwnedMutex(const CKernelObject* pMutex)
{
    auto& list = t_owned.list;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == pMutex) {
            list.erase(it);
            return;
        }
    }
}

void AbandonOwnedMutexes()
{
    std::vector<std::shared_ptr<CKernelObject>> list;
    list.swap(t_owned.list);
    if (list.empty())
        return;
    const DWORD dwTid = CurrentTid();
    {
        std::lock_guard<std::mutex> lk(Sync().mtx);
        for (const auto& obj : list)
            obj->AbandonBy(dwTid);
    }
    Sync().cv.notify_all();
    // The references go here, outside the sync lock: the last one may unmap a shared mutex.
}

namespace {

struct NamedObjects {
    std::mutex mtx;  // guards the map
    std::unordered_map<std::u16string, std::weak_ptr<CKernelObject>> map;
};

NamedObjects& Names()
{
    static auto* p = new NamedObjects;
    return *p;
}

}  // namespace

ObjectPtr FindOrCreateNamed(const std::u16string& name, const std::function<ObjectPtr()>& create,
                            bool& bExisted)
{
    NamedObjects& n = Names();
    std::lock_guard<std::mutex> lk(n.mtx);
    const auto it = n.map.find(name);
    if (it != n.map.end()) {
        if (ObjectPtr obj = it->second.lock()) {
            bExisted = true;
            return obj;
        }
        n.map.erase(it);
    }
    bExisted = false;
    ObjectPtr obj = create();
    if (obj)
        n.map.emplace(name, obj);
    return obj;
}

CBlockedScope::CBlockedScope()
{
    ++Sync().nBlocked;
}

CBlockedScope::~CBlockedScope()
{
    SyncCore& core = Sync();
    --core.nBlocked;
    if (m_epoch == core.epoch)
        --core.nSettled;
}

void CBlockedScope::Settle()
{
    SyncCore& core = Sync();
    if (m_epoch != core.epoch) {
        m_epoch = core.epoch;
        ++core.nSettled;
    }
}

void SleepOnCondition(std::unique_lock<std::mutex>& lk, DWORD dwRemainMs, bool bPoll)
{
    std::condition_variable& cv = Sync().cv;
    if (IsVirtual()) {
        // Virtual time moves only when a test advances it, and that wakes every waiter.
        if (bPoll)
            cv.wait_for(lk, std::chrono::milliseconds(kPollSliceMs));
        else
            cv.wait(lk);
        return;
    }
    DWORD dwSlice = dwRemainMs;
    if (bPoll && dwSlice > kPollSliceMs)
        dwSlice = kPollSliceMs;
    if (dwSlice == INFINITE)
        cv.wait(lk);
    else
        cv.wait_for(lk, std::chrono::milliseconds(dwSlice));
}

}  // namespace plat_win::detail

namespace {

int64_t RealUnixMs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

namespace {

// Every waiter has to look at its state again; with the sync lock held.
void NewEpoch()
{
    plat_win::detail::SyncCore& core = plat_win::detail::Sync();
    ++core.epoch;
    core.nSettled = 0;
}

}  // namespace

void plat_win::InstallVirtualClock(uint64_t startMs, int64_t wallUnixMs)
{
    auto& c = detail::Clock();
    {
        std::lock_guard<std::mutex> lk(detail::Sync().mtx);
        c.virtualMs.store(startMs);
        c.virtualWallAtZeroMs.store(wallUnixMs - static_cast<int64_t>(startMs));
        c.tickOffsetMs.store(0);
        c.bVirtual.store(true);
        NewEpoch();
    }
    detail::Sync().cv.notify_all();
}

void plat_win::RemoveVirtualClock()
{
    auto& c = detail::Clock();
    {
        std::lock_guard<std::mutex> lk(detail::Sync().mtx);
        c.bVirtual.store(false);
        c.tickOffsetMs.store(0);
        NewEpoch();
    }
    detail::Sync().cv.notify_all();
}

bool plat_win::IsVirtualClockInstalled()
{
    return detail::IsVirtual();
}

void plat_win::AdvanceVirtualClock(uint64_t ms)
{
    auto& c = detail::Clock();
    {
        std::lock_guard<std::mutex> lk(detail::Sync().mtx);
        if (!c.bVirtual.load())
            return;
        c.virtualMs.store(c.virtualMs.load() + ms);
        NewEpoch();
    }
    detail::Sync().cv.notify_all();
}

void plat_win::SetTickCount64Now(uint64_t ticks)
{
    detail::Clock().tickOffsetMs.store(static_cast<int64_t>(ticks - detail::NowMs()));
}

size_t plat_win::BlockedThreadCount()
{
    std::lock_guard<std::mutex> lk(detail::Sync().mtx);
    return detail::Sync().nBlocked;
}

bool plat_win::BlockedThreadsSettled()
{
    std::lock_guard<std::mutex> lk(detail::Sync().mtx);
    return detail::Sync().nSettled == detail::Sync().nBlocked;
}

uint64_t plat_win::ClockMs()
{
    return detail::NowMs();
}

int64_t plat_win::UnixTimeMsNow()
{
    auto& c = detail::Clock();
    if (c.bVirtual.load())
        return c.virtualWallAtZeroMs.load() + static_cast<int64_t>(c.virtualMs.load());
    return RealUnixMs();
}
