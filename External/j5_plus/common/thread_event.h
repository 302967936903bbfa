#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Events and waits of the controller side's threads. A handle is an untyped pointer to an
// event object; its creator owns it and releases it with `DestroyEvent` (or `UniqueEvent`).
// Every function may be called from any thread. Time-outs are in milliseconds of the
// foundation clock (`scaled_clock.h`), so `J5_TIME_SCALE` shortens them.
namespace j5_plus::common::thread_event {

// Result of the waits.
enum WAIT_RETURN_CODE : int32_t {
    WAIT_RETURN_ERROR = 1,     // null or unknown handle, empty handle list, failed wait
    WAIT_RETURN_SIGNALED = 2,  // signalled (an abandoned wait object counts as signalled)
    WAIT_RETURN_TIMEOUT = 3,
};

// A time-out of this value (or of 0xFFFFFFFFFFFFFFFF) waits until the event is signalled.
inline constexpr uint64_t INFINITE_WAIT = 0xFFFFFFFFULL;

// A new unnamed event: manual-reset events stay signalled until `ResetEvent`; auto-reset
// events release one waiter and reset themselves. Null on failure.
[[nodiscard]] void* CreateEventW(bool bManualReset, bool bInitialState);

// False for a null handle, or one that is not (or no longer) a live event.
bool SetEvent(void* hEvent);
bool ResetEvent(void* hEvent);

// Closes the event. A thread still waiting on it keeps waiting until its time-out (nothing
// can signal the event any more); later calls with the handle fail cleanly.
bool DestroyEvent(void* hEvent);

// Waits for one event; consumes the signal of an auto-reset event.
WAIT_RETURN_CODE WaitForEvent(void* hEvent, uint64_t ui64TimeOutMs);

// Waits for any (`bWaitAll` false) or all of the events at once. With any, the lowest
// signalled position wins; with all, the events are taken together or not at all, and
// the reported position is 0. `pui64Index` (may be null) receives the position only on
// `WAIT_RETURN_SIGNALED`.
WAIT_RETURN_CODE WaitForMultipleEvents(const std::vector<void*>& aEvents, bool bWaitAll,
                                       uint64_t ui64TimeOutMs, uint64_t* pui64Index);

// Owner of an event handle: destroys it when it goes out of scope.
struct EventCloser {
    void operator()(void* hEvent) const noexcept { (void)DestroyEvent(hEvent); }
};
using UniqueEvent = std::unique_ptr<void, EventCloser>;

}  // namespace j5_plus::common::thread_event
