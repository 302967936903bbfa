#include "common/thread_event.h"

#include "common/scaled_clock.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace {

using j5_plus::common::thread_event::WAIT_RETURN_CODE;
using j5_plus::common::thread_event::WAIT_RETURN_ERROR;
using j5_plus::common::thread_event::WAIT_RETURN_SIGNALED;
using j5_plus::common::thread_event::WAIT_RETURN_TIMEOUT;

// One waiting thread; registered with every event it waits on, so that setting one of them
// wakes exactly the threads that may now proceed.
struct CWaitBlock {
    std::condition_variable cv;
};

struct CEventObj {
    bool bManualReset = false;
    bool bSignaled = false;
    bool bClosed = false;  // destroyed while threads still wait on it; freed by the last one
    std::vector<CWaitBlock*> aWaiters;
};

// All events share one lock: a wait for several events must see and take their states in
// one step (a wait for all never takes a subset), and every holder keeps it only for a few
// flag updates, so time-critical threads may set and wait on events too.
struct CEventTable {
    std::mutex mtx;  // guards `events` and every field of every event
    std::unordered_map<void*, std::unique_ptr<CEventObj>> events;
};

CEventTable& Table()
{
    static CEventTable table;
    return table;
}

// The live event behind a handle, or null for a null, unknown or destroyed handle.
CEventObj* FindLive(CEventTable& t, void* hEvent)
{
    if (hEvent == nullptr)
        return nullptr;
    const auto it = t.events.find(hEvent);
    if (it == t.events.end() || it->second->bClosed)
        return nullptr;
    return it->second.get();
}

// Any event of the list whose handle is still registered (a destroyed one that threads
// still wait on included); null once it is gone.
CEventObj* FindAny(CEventTable& t, void* hEvent)
{
    const auto it = t.events.find(hEvent);
    return it == t.events.end() ? nullptr : it->second.get();
}

// Takes the signal(s) the wait asks for, if they are there. Events destroyed during the
// wait never count as signalled.
bool TryTake(CEventTable& t, void* const* phEvents, size_t nEvents, bool bWaitAll, uint64_t& ui64Index)
{
    if (!bWaitAll) {
        for (size_t i = 0; i < nEvents; ++i) {
            CEventObj* pEv = FindLive(t, phEvents[i]);
            if (pEv != nullptr && pEv->bSignaled) {
                if (!pEv->bManualReset)
                    pEv->bSignaled = false;
                ui64Index = i;
                return true;
            }
        }
        return false;
    }
    for (size_t i = 0; i < nEvents; ++i) {
        const CEventObj* pEv = FindLive(t, phEvents[i]);
        if (pEv == nullptr || !pEv->bSignaled)
            return false;
    }
    for (size_t i = 0; i < nEvents; ++i) {
        CEventObj* pEv = FindLive(t, phEvents[i]);
        if (!pEv->bManualReset)
            pEv->bSignaled = false;
    }
    ui64Index = 0;
    return true;
}

void Unregister(CEventTable& t, void* const* phEvents, size_t nEvents, const CWaitBlock& block)
{
    for (size_t i = 0; i < nEvents; ++i) {
        CEventObj* pEv = FindAny(t, phEvents[i]);
        if (pEv == nullptr)
            continue;  // a duplicate in the list whose event was already freed below
        std::erase(pEv->aWaiters, &block);
        if (pEv->bClosed && pEv->aWaiters.empty())
            t.events.erase(phEvents[i]);
    }
}

bool IsForever(uint64_t ui64TimeOutMs)
{
    // The platform wait took a 32-bit count in which all ones meant no time-out; the 64-bit
    // all-ones value was passed on as that count. Longer time-outs were waited in pieces
    // whose sum is the whole time-out, which one wait on a 64-bit deadline does the same.
    return ui64TimeOutMs == 0xFFFFFFFFULL || ui64TimeOutMs == std::numeric_limits<uint64_t>::max();
}

std::chrono::nanoseconds TimeOutToNs(uint64_t ui64TimeOutMs)
{
    constexpr uint64_t kMaxMs = static_cast<uint64_t>(std::numeric_limits<int64_t>::max() / 1000000);
    if (ui64TimeOutMs >= kMaxMs)
        return std::chrono::nanoseconds::max();
    return std::chrono::milliseconds(static_cast<int64_t>(ui64TimeOutMs));
}

WAIT_RETURN_CODE WaitCore(void* const* phEvents, size_t nEvents, bool bWaitAll, uint64_t ui64TimeOutMs,
                          uint64_t* pui64Index)
{
    if (nEvents == 0)
        return WAIT_RETURN_ERROR;
    CEventTable& t = Table();
    std::unique_lock<std::mutex> lock(t.mtx);
    for (size_t i = 0; i < nEvents; ++i)
        if (FindLive(t, phEvents[i]) == nullptr)
            return WAIT_RETURN_ERROR;

    uint64_t ui64Index = 0;
    if (TryTake(t, phEvents, nEvents, bWaitAll, ui64Index)) {
        if (pui64Index != nullptr)
            *pui64Index = ui64Index;
        return WAIT_RETURN_SIGNALED;
    }
    if (ui64TimeOutMs == 0)
        return WAIT_RETURN_TIMEOUT;

    const bool bForever = IsForever(ui64TimeOutMs);
    const auto deadline = j5_plus::common::RealDeadlineAfter(TimeOutToNs(ui64TimeOutMs));
    CWaitBlock block;
    size_t nRegistered = 0;
    try {
        for (; nRegistered < nEvents; ++nRegistered)
            FindLive(t, phEvents[nRegistered])->aWaiters.push_back(&block);
    } catch (const std::exception&) {
        Unregister(t, phEvents, nRegistered, block);
        return WAIT_RETURN_ERROR;
    }

    WAIT_RETURN_CODE result = WAIT_RETURN_TIMEOUT;
    for (;;) {
        if (TryTake(t, phEvents, nEvents, bWaitAll, ui64Index)) {
            result = WAIT_RETURN_SIGNALED;
            break;
        }
        if (bForever) {
            block.cv.wait(lock);
            continue;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        (void)block.cv.wait_until(lock, deadline);  // the loop looks at the events and the clock again
    }
    Unregister(t, phEvents, nEvents, block);
    if (result == WAIT_RETURN_SIGNALED && pui64Index != nullptr)
        *pui64Index = ui64Index;
    return result;
}

}  // namespace

void* j5_plus::common::thread_event::CreateEventW(bool bManualReset, bool bInitialState)
{
    try {
        auto pEv = std::make_unique<CEventObj>();
        pEv->bManualReset = bManualReset;
        pEv->bSignaled = bInitialState;
        pEv->aWaiters.reserve(4);  // so that waiting seldom allocates
        void* hEvent = pEv.get();
        CEventTable& t = Table();
        std::lock_guard<std::mutex> lock(t.mtx);
        t.events.emplace(hEvent, std::move(pEv));
        return hEvent;
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool j5_plus::common::thread_event::SetEvent(void* hEvent)
{
    CEventTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mtx);
    CEventObj* pEv = FindLive(t, hEvent);
    if (pEv == nullptr)
        return false;
    pEv->bSignaled = true;
    // Every waiter looks for itself: an auto-reset event goes to the first one that gets
    // the lock, the others find it taken and wait on.
    for (CWaitBlock* pBlock : pEv->aWaiters)
        pBlock->cv.notify_one();
    return true;
}

bool j5_plus::common::thread_event::ResetEvent(void* hEvent)
{
    CEventTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mtx);
    CEventObj* pEv = FindLive(t, hEvent);
    if (pEv == nullptr)
        return false;
    pEv->bSignaled = false;
    return true;
}

bool j5_plus::common::thread_event::DestroyEvent(void* hEvent)
{
    CEventTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mtx);
    CEventObj* pEv = FindLive(t, hEvent);
    if (pEv == nullptr)
        return false;
    if (pEv->aWaiters.empty()) {
        t.events.erase(hEvent);
        return true;
    }
    pEv->bClosed = true;
    pEv->bSignaled = false;
    return true;
}

j5_plus::common::thread_event::WAIT_RETURN_CODE
j5_plus::common::thread_event::WaitForEvent(void* hEvent, uint64_t ui64TimeOutMs)
{
    void* ahEvents[1] = {hEvent};
    return WaitCore(ahEvents, 1, false, ui64TimeOutMs, nullptr);
}

j5_plus::common::thread_event::WAIT_RETURN_CODE
j5_plus::common::thread_event::WaitForMultipleEvents(const std::vector<void*>& aEvents, bool bWaitAll,
                                                     uint64_t ui64TimeOutMs, uint64_t* pui64Index)
{
    return WaitCore(aEvents.data(), aEvents.size(), bWaitAll, ui64TimeOutMs, pui64Index);
}
