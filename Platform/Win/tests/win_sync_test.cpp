#include "support/temp_dir.h"

#include "Platform/Win/win_error.h"
#include "Platform/Win/win_sync.h"
#include "Platform/Win/win_thread.h"
#include "Platform/Win/win_time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Polls a condition on the real clock; the deadline only bounds a failing test.
bool WaitUntil(const std::function<bool()>& cond, std::chrono::seconds limit = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Owns a handle for the length of a test.
struct Handle {
    HANDLE h;
    explicit Handle(HANDLE hh) : h(hh) {}
    ~Handle()
    {
        if (h)
            CloseHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    operator HANDLE() const { return h; }  // NOLINT
};

DWORD RunFunction(LPVOID p)
{
    return (*static_cast<std::function<DWORD()>*>(p))();
}

// Runs `fn` on a thread of the layer; the function object must outlive the thread.
HANDLE Start(std::function<DWORD()>& fn, DWORD dwFlags = 0)
{
    return CreateThread(nullptr, 0, RunFunction, &fn, dwFlags, nullptr);
}

TEST(WinSync, AutoResetEventReleasesOneWaitManualResetStays)
{
    Handle autoEv(CreateEventW(nullptr, FALSE, TRUE, nullptr));
    EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_TIMEOUT);
    Handle manualEv(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    EXPECT_EQ(WaitForSingleObject(manualEv, 0), WAIT_TIMEOUT);
    ASSERT_TRUE(SetEvent(manualEv));
    EXPECT_EQ(WaitForSingleObject(manualEv, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manualEv, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(ResetEvent(manualEv));
    EXPECT_EQ(WaitForSingleObject(manualEv, 0), WAIT_TIMEOUT);
}

TEST(WinSync, WaitAnyGivesLowestSignalledIndex)
{
    Handle a(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    Handle b(CreateEventW(nullptr, TRUE, TRUE, nullptr));
    Handle c(CreateEventW(nullptr, TRUE, TRUE, nullptr));
    const HANDLE hs[] = {a, b, c};
    EXPECT_EQ(WaitForMultipleObjects(3, hs, FALSE, 0), WAIT_OBJECT_0 + 1);
}

TEST(WinSync, WaitAllTakesEverythingOrNothing)
{
    Handle sem(CreateSemaphoreW(nullptr, 1, 5, nullptr));
    Handle ev(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    const HANDLE hs[] = {sem, ev};
    EXPECT_EQ(WaitForMultipleObjects(2, hs, TRUE, 0), WAIT_TIMEOUT);
    // The semaphore's unit was given back when the event was not ready.
    LONG lPrev = -1;
    ASSERT_TRUE(ReleaseSemaphore(sem, 1, &lPrev));
    EXPECT_EQ(lPrev, 1);
    SetEvent(ev);
    EXPECT_EQ(WaitForMultipleObjects(2, hs, TRUE, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(ReleaseSemaphore(sem, 1, &lPrev));
    EXPECT_EQ(lPrev, 1);                                  // one of the two units was taken
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);  // auto-reset consumed
}

TEST(WinSync, WaitFailures)
{
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(0x7777770), 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    Handle ev(CreateEventW(nullptr, TRUE, TRUE, nullptr));
    const HANDLE twice[] = {ev, ev};
    EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(WaitForMultipleObjects(2, twice, FALSE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(0, twice, FALSE, 0), WAIT_FAILED);
    // A closed handle is gone for good.
    HANDLE h = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    ASSERT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
}

TEST(WinSync, SemaphoreCountIsBounded)
{
    Handle sem(CreateSemaphoreW(nullptr, 2, 2, nullptr));
    EXPECT_FALSE(ReleaseSemaphore(sem, 1, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
    EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_TIMEOUT);
    EXPECT_EQ(CreateSemaphoreW(nullptr, 3, 2, nullptr), nullptr);
}

TEST(WinSync, MutexIsRecursiveAndOwnedPerThread)
{
    Handle m(CreateMutexW(nullptr, TRUE, nullptr));
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // second level
    std::atomic<DWORD> dwOther{0};
    std::atomic<BOOL> bRelease{TRUE};
    std::function<DWORD()> other = [&] {
        dwOther = WaitForSingleObject(m, 0);
        bRelease = ReleaseMutex(m);
        return 0;
    };
    Handle t(Start(other));
    ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(dwOther.load(), WAIT_TIMEOUT);
    EXPECT_FALSE(bRelease.load());
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_FALSE(ReleaseMutex(m));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
}

TEST(WinSync, MutexLeftByAnEndedThreadIsAbandonedOnce)
{
    Handle m(CreateMutexW(nullptr, FALSE, nullptr));
    std::function<DWORD()> taker = [&] { return WaitForSingleObject(m, 0); };
    Handle t(Start(taker));
    ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    DWORD dwCode = 99;
    ASSERT_TRUE(GetExitCodeThread(t, &dwCode));
    ASSERT_EQ(dwCode, WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_ABANDONED);
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(m));
}

TEST(WinSync, NamedObjectsShareOneNameSpaceInProcess)
{
    Handle a(CreateEventW(nullptr, TRUE, FALSE, u"J5TestEvent"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    Handle b(CreateEventW(nullptr, TRUE, FALSE, u"J5TestEvent"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    SetEvent(a);
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
    Handle c(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"J5TestEvent"));
    EXPECT_NE(c.h, nullptr);
    EXPECT_EQ(CreateSemaphoreW(nullptr, 0, 1, u"J5TestEvent"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"NoSuchEvent"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

class WinNamedMutex : public j5_test::TempDirTest {};

TEST_F(WinNamedMutex, SharedBetweenHandlesAndAbandonedByADeadProcess)
{
    Handle a(CreateMutexW(nullptr, FALSE, u"Global\\J5TestMutex"));
    ASSERT_NE(a.h, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    Handle b(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, u"Global\\J5TestMutex"));
    ASSERT_NE(b.h, nullptr);
    // A process that takes the mutex and dies without letting go.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        HANDLE h = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, u"Global\\J5TestMutex");
        const bool bOk = h && WaitForSingleObject(h, INFINITE) == WAIT_OBJECT_0;
        ::_exit(bOk ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(WaitForSingleObject(b, 1000), WAIT_ABANDONED);
    EXPECT_TRUE(ReleaseMutex(a));  // both handles are the same mutex
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(a));
}

TEST_F(WinNamedMutex, NameIsFreeAfterTheLastClose)
{
    HANDLE h = CreateMutexW(nullptr, TRUE, u"J5Once");
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(ReleaseMutex(h));
    CloseHandle(h);
    EXPECT_EQ(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, u"J5Once"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(WinSync, CriticalSectionIsRecursive)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    std::atomic<BOOL> bOther{TRUE};
    std::thread t([&] { bOther = TryEnterCriticalSection(&cs); });
    t.join();
    EXPECT_FALSE(bOther.load());
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    DeleteCriticalSection(&cs);
}

TEST(WinSync, InterlockedResults)
{
    LONG v = 5;
    EXPECT_EQ(InterlockedIncrement(&v), 6);
    EXPECT_EQ(InterlockedDecrement(&v), 5);
    EXPECT_EQ(InterlockedExchange(&v, 9), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&v, 2), 9);
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 7), 11);  // no match: unchanged
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 11), 11);
    EXPECT_EQ(v, 1);
}

TEST(WinThread, SuspendedStartExitCodeAndPriority)
{
    std::atomic<bool> bRan{false};
    std::function<DWORD()> body = [&] {
        bRan = true;
        return 42;
    };
    DWORD dwTid = 0;
    Handle t(CreateThread(nullptr, 0, RunFunction, &body, CREATE_SUSPENDED, &dwTid));
    ASSERT_NE(t.h, nullptr);
    EXPECT_NE(dwTid, 0U);
    EXPECT_EQ(GetThreadId(t), dwTid);
    DWORD dwCode = 0;
    ASSERT_TRUE(GetExitCodeThread(t, &dwCode));
    EXPECT_EQ(dwCode, STILL_ACTIVE);
    EXPECT_FALSE(bRan.load());
    EXPECT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_TIME_CRITICAL));  // silently normal without rights
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_TIME_CRITICAL);
    EXPECT_FALSE(SetThreadPriority(t, 7));
    EXPECT_EQ(ResumeThread(t), 1U);
    ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(bRan.load());
    ASSERT_TRUE(GetExitCodeThread(t, &dwCode));
    EXPECT_EQ(dwCode, 42U);
}

TEST(WinThread, ExitThreadEndsWithItsCode)
{
    std::function<DWORD()> body = [] {
        ExitThread(7);
        return DWORD{1};
    };
    Handle t(Start(body));
    ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    DWORD dwCode = 0;
    ASSERT_TRUE(GetExitCodeThread(t, &dwCode));
    EXPECT_EQ(dwCode, 7U);
}

TEST(WinThread, HandleClosedWhileRunningLetsTheThreadFinish)
{
    Handle go(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    Handle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::function<DWORD()> body = [&] {
        WaitForSingleObject(go, INFINITE);
        SetEvent(done);
        return 0;
    };
    ASSERT_TRUE(CloseHandle(Start(body)));
    SetEvent(go);
    EXPECT_EQ(WaitForSingleObject(done, INFINITE), WAIT_OBJECT_0);
}

TEST(WinThread, SuspendStopsAThreadAtItsNextWait)
{
    plat_win::InstallVirtualClock(0, 0);
    std::atomic<int> nRounds{0};
    std::atomic<bool> bStop{false};
    std::function<DWORD()> body = [&] {
        while (!bStop) {
            Sleep(10);
            ++nRounds;
        }
        return 0;
    };
    Handle t(Start(body));
    ASSERT_TRUE(WaitUntil([] { return plat_win::BlockedThreadCount() == 1; }));
    EXPECT_EQ(SuspendThread(t), 0U);
    plat_win::AdvanceVirtualClock(10);
    ASSERT_TRUE(WaitUntil([&] { return nRounds == 1 && plat_win::BlockedThreadCount() == 1; }));
    // Suspended at its next `Sleep`: more virtual time brings no further round.
    plat_win::AdvanceVirtualClock(100);
    ASSERT_TRUE(WaitUntil([] { return plat_win::BlockedThreadCount() == 1; }));
    EXPECT_EQ(nRounds.load(), 1);
    bStop = true;
    EXPECT_EQ(ResumeThread(t), 1U);
    // Its pending `Sleep` may begin before or after any one step; keep time moving until it ends.
    EXPECT_TRUE(WaitUntil([&] {
        plat_win::AdvanceVirtualClock(10);
        return WaitForSingleObject(t, 0) == WAIT_OBJECT_0;
    }));
    plat_win::RemoveVirtualClock();
}

class WinVirtualClock : public ::testing::Test {
protected:
    void SetUp() override { plat_win::InstallVirtualClock(1000, 1709210096789LL); }
    void TearDown() override { plat_win::RemoveVirtualClock(); }
};

TEST_F(WinVirtualClock, TimedWaitEndsWhenVirtualTimePasses)
{
    Handle ev(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    std::function<DWORD()> waiter = [&] { return WaitForSingleObject(ev, 500); };
    Handle t(Start(waiter));
    ASSERT_TRUE(WaitUntil([] { return plat_win::BlockedThreadCount() == 1; }));
    plat_win::AdvanceVirtualClock(499);
    ASSERT_TRUE(WaitUntil([] { return plat_win::BlockedThreadCount() == 1; }));
    DWORD dwCode = 0;
    GetExitCodeThread(t, &dwCode);
    EXPECT_EQ(dwCode, STILL_ACTIVE);
    plat_win::AdvanceVirtualClock(1);
    ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    GetExitCodeThread(t, &dwCode);
    EXPECT_EQ(dwCode, WAIT_TIMEOUT);
}

TEST_F(WinVirtualClock, SignalBeatsTheTimeout)
{
    Handle ev(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    std::function<DWORD()> waiter = [&] { return WaitForSingleObject(ev, INFINITE); };
    Handle t(Start(waiter));
    ASSERT_TRUE(WaitUntil([] { return plat_win::BlockedThreadCount() == 1; }));
    SetEvent(ev);
    ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    DWORD dwCode = 1;
    GetExitCodeThread(t, &dwCode);
    EXPECT_EQ(dwCode, WAIT_OBJECT_0);
}

TEST_F(WinVirtualClock, SleepAndCountersFollowVirtualTime)
{
    EXPECT_EQ(GetTickCount64(), 1000U);
    LARGE_INTEGER c0{};
    LARGE_INTEGER f{};
    QueryPerformanceCounter(&c0);
    QueryPerformanceFrequency(&f);
    std::function<DWORD()> sleeper = [] {
        Sleep(250);
        return 0;
    };
    Handle t(Start(sleeper));
    ASSERT_TRUE(WaitUntil([] { return plat_win::BlockedThreadCount() == 1; }));
    plat_win::AdvanceVirtualClock(250);
    ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    LARGE_INTEGER c1{};
    QueryPerformanceCounter(&c1);
    EXPECT_EQ(c1.QuadPart - c0.QuadPart, f.QuadPart / 4);
    EXPECT_EQ(GetTickCount64(), 1250U);
}

TEST_F(WinVirtualClock, TickCountWrapsAt32Bits)
{
    plat_win::SetTickCount64Now(0xFFFFFFFFULL - 9);
    const DWORD dwStart = GetTickCount();
    EXPECT_EQ(dwStart, 0xFFFFFFF6U);
    plat_win::AdvanceVirtualClock(20);
    EXPECT_EQ(GetTickCount(), 10U);
    EXPECT_EQ(GetTickCount() - dwStart, 20U);  // unsigned difference survives the wrap
    EXPECT_EQ(GetTickCount64(), 0x100000000ULL + 10);
}

TEST_F(WinVirtualClock, WallClockFollowsVirtualTime)
{
    // 1709210096789 ms after 1970 is 2024-02-29 12:34:56.789 UTC, a Thursday.
    SYSTEMTIME st{};
    GetSystemTime(&st);
    EXPECT_EQ(st.wYear, 2024);
    EXPECT_EQ(st.wMonth, 2);
    EXPECT_EQ(st.wDay, 29);
    EXPECT_EQ(st.wDayOfWeek, 4);
    EXPECT_EQ(st.wHour, 12);
    EXPECT_EQ(st.wMinute, 34);
    EXPECT_EQ(st.wSecond, 56);
    EXPECT_EQ(st.wMilliseconds, 789);
    plat_win::AdvanceVirtualClock(3211);  // to 12:35:00.000
    GetSystemTime(&st);
    EXPECT_EQ(st.wMinute, 35);
    EXPECT_EQ(st.wSecond, 0);
    EXPECT_EQ(st.wMilliseconds, 0);
}

TEST(WinTime, FileTimeConversions)
{
    SYSTEMTIME st{1601, 1, 1, 1, 0, 0, 0, 0};
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
    EXPECT_EQ(ft.dwLowDateTime, 0U);
    EXPECT_EQ(ft.dwHighDateTime, 0U);
    // 1970-01-01 is 116444736000000000 intervals after 1601.
    st = SYSTEMTIME{1970, 1, 0, 1, 0, 0, 0, 0};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
    EXPECT_EQ((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, 116444736000000000ULL);
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, 1970);
    EXPECT_EQ(back.wDayOfWeek, 4);
    const SYSTEMTIME bad[] = {{2023, 2, 0, 29, 0, 0, 0, 0},
                              {2024, 13, 0, 1, 0, 0, 0, 0},
                              {2024, 4, 0, 31, 0, 0, 0, 0},
                              {2024, 1, 0, 1, 24, 0, 0, 0},
                              {1600, 1, 0, 1, 0, 0, 0, 0}};
    for (const SYSTEMTIME& b : bad)
        EXPECT_FALSE(SystemTimeToFileTime(&b, &ft)) << b.wYear << "-" << b.wMonth << "-" << b.wDay;
    st = SYSTEMTIME{2024, 2, 0, 29, 23, 59, 59, 999};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wDay, 29);
    EXPECT_EQ(back.wMilliseconds, 999);
}

}  // namespace
