#pragma once

// Tick counts, the performance counter, sleeps and the wall clock, all read through one clock
// that is real time unless a test installs the virtual clock. Under the virtual clock nothing
// moves until the test advances it; every `Sleep` and wait of this layer then completes when
// the virtual time it waits for has passed.

#include "Platform/Win/win_const.h"

#include <cstddef>
#include <cstdint>

// Milliseconds since the clock's start; the 32-bit form wraps after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
// 10 MHz counter.
BOOL QueryPerformanceCounter(LARGE_INTEGER* pCount);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* pFreq);
// 0 gives the rest of the time slice away; INFINITE never returns. A thread suspended with
// `SuspendThread` stops here until resumed.
void Sleep(DWORD dwMs);
DWORD SleepEx(DWORD dwMs, BOOL bAlertable);

void GetSystemTime(LPSYSTEMTIME pst);
void GetLocalTime(LPSYSTEMTIME pst);
void GetSystemTimeAsFileTime(LPFILETIME pft);
BOOL FileTimeToSystemTime(const FILETIME* pft, LPSYSTEMTIME pst);
// FALSE for a field out of range (month 13, day 31 in April, hour 24, ...).
BOOL SystemTimeToFileTime(const SYSTEMTIME* pst, LPFILETIME pft);
BOOL FileTimeToLocalFileTime(const FILETIME* pft, LPFILETIME pLocal);
BOOL LocalFileTimeToFileTime(const FILETIME* pLocal, LPFILETIME pft);
LONG CompareFileTime(const FILETIME* pA, const FILETIME* pB);

namespace plat_win {

// Virtual clock control (tests use it through `plat_testdriver::CVirtualClock`). The virtual
// clock starts at `startMs` on the tick count and at `wallUnixMs` (ms since 1970 UTC) on the
// wall clock; both then move only with `AdvanceVirtualClock`.
void InstallVirtualClock(uint64_t startMs, int64_t wallUnixMs);
void RemoveVirtualClock();
bool IsVirtualClockInstalled();
void AdvanceVirtualClock(uint64_t ms);
// Makes `GetTickCount64` read `ticks` now (and move on from there), so a test can place the
// 32-bit wrap-around where it wants it. Waits are not affected.
void SetTickCount64Now(uint64_t ticks);
// Threads asleep right now in a wait, `Sleep` or suspension of this layer.
size_t BlockedThreadCount();
// Every thread asleep in the layer has looked at its state since the clock last moved (so a
// thread woken by that step has either gone back to sleep or is no longer counted).
bool BlockedThreadsSettled();
// The clock behind every wait (ms), and the wall clock (ms since 1970 UTC).
uint64_t ClockMs();
int64_t UnixTimeMsNow();

// 100 ns intervals since 1601 ⇄ ms since 1970.
int64_t UnixMsFromFileTime(const FILETIME& ft);
FILETIME FileTimeFromUnixMs(int64_t unixMs);

}  // namespace plat_win
