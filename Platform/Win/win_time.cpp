#include "Platform/Win/win_time.h"

#include "Platform/Win/win_kernel_private.h"

#include <ctime>
#include <thread>

namespace {

// Between 1601-01-01 and 1970-01-01.
constexpr int64_t kEpochDiff100ns = 116444736000000000LL;
constexpr int64_t kPerfFrequency = 10000000;

int64_t FileTimeValue(const FILETIME& ft)
{
    return static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

FILETIME FromValue(int64_t v)
{
    FILETIME ft{};
    ft.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(v) & 0xFFFFFFFFU);
    ft.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(v) >> 32);
    return ft;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, uint32_t m, uint32_t d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<uint32_t>(y - era * 400);
    const uint32_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const uint32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, uint32_t& m, uint32_t& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<uint32_t>(z - era * 146097);
    const uint32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const uint32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const uint32_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool IsLeap(int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

uint32_t DaysInMonth(int64_t y, uint32_t m)
{
    static constexpr uint32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

SYSTEMTIME SystemTimeFromUnixMs(int64_t unixMs)
{
    int64_t days = unixMs / 86400000;
    int64_t msOfDay = unixMs % 86400000;
    if (msOfDay < 0) {
        msOfDay += 86400000;
        --days;
    }
    int64_t y = 0;
    uint32_t m = 0;
    uint32_t d = 0;
    CivilFromDays(days, y, m, d);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    st.wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    st.wHour = static_cast<WORD>(msOfDay / 3600000);
    st.wMinute = static_cast<WORD>(msOfDay / 60000 % 60);
    st.wSecond = static_cast<WORD>(msOfDay / 1000 % 60);
    st.wMilliseconds = static_cast<WORD>(msOfDay % 1000);
    return st;
}

// Offset of local time from UTC at a UTC instant, in ms, from the process's time zone.
int64_t LocalOffsetMsAt(int64_t unixMs)
{
    const time_t t = static_cast<time_t>(unixMs / 1000);
    tm local{};
    if (!::localtime_r(&t, &local))
        return 0;
    return static_cast<int64_t>(local.tm_gmtoff) * 1000;
}

}  // namespace

int64_t plat_win::UnixMsFromFileTime(const FILETIME& ft)
{
    return (FileTimeValue(ft) - kEpochDiff100ns) / 10000;
}

FILETIME plat_win::FileTimeFromUnixMs(int64_t unixMs)
{
    return FromValue(unixMs * 10000 + kEpochDiff100ns);
}

ULONGLONG GetTickCount64()
{
    return plat_win::ClockMs() + static_cast<uint64_t>(plat_win::detail::TickOffsetMs());
}

DWORD GetTickCount()
{
    return static_cast<DWORD>(GetTickCount64() & 0xFFFFFFFFU);
}

DWORD timeGetTime()
{
    return GetTickCount();
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* pCount)
{
    if (!pCount)
        return plat_win::Fail(ERROR_INVALID_PARAMETER);
    if (plat_win::IsVirtualClockInstalled()) {
        pCount->QuadPart = static_cast<LONGLONG>(plat_win::ClockMs()) * (kPerfFrequency / 1000);
        return TRUE;
    }
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    pCount->QuadPart = static_cast<LONGLONG>(ts.tv_sec) * kPerfFrequency + ts.tv_nsec / 100;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* pFreq)
{
    if (!pFreq)
        return plat_win::Fail(ERROR_INVALID_PARAMETER);
    pFreq->QuadPart = kPerfFrequency;
    return TRUE;
}

void Sleep(DWORD dwMs)
{
    using namespace plat_win::detail;
    std::unique_lock<std::mutex> lk(Sync().mtx);
    HoldWhileSuspended(lk);
    if (dwMs == 0) {
        lk.unlock();
        std::this_thread::yield();
        return;
    }
    WaitWithClock(lk, dwMs, false, [] { return false; });
}

DWORD SleepEx(DWORD dwMs, BOOL /*bAlertable*/)
{
    Sleep(dwMs);
    return 0;
}

void GetSystemTime(LPSYSTEMTIME pst)
{
    if (pst)
        *pst = SystemTimeFromUnixMs(plat_win::UnixTimeMsNow());
}

void GetLocalTime(LPSYSTEMTIME pst)
{
    if (!pst)
        return;
    const int64_t now = plat_win::UnixTimeMsNow();
    *pst = SystemTimeFromUnixMs(now + LocalOffsetMsAt(now));
}

void GetSystemTimeAsFileTime(LPFILETIME pft)
{
    if (pft)
        *pft = plat_win::FileTimeFromUnixMs(plat_win::UnixTimeMsNow());
}

BOOL FileTimeToSystemTime(const FILETIME* pft, LPSYSTEMTIME pst)
{
    if (!pft || !pst || FileTimeValue(*pft) < 0)
        return plat_win::Fail(ERROR_INVALID_PARAMETER);
    const int64_t v = FileTimeValue(*pft) - kEpochDiff100ns;
    // Floor division keeps dates before 1970 right.
    int64_t ms = v / 10000;
    if (v % 10000 < 0)
        --ms;
    *pst = SystemTimeFromUnixMs(ms);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* pst, LPFILETIME pft)
{
    if (!pst || !pft)
        return plat_win::Fail(ERROR_INVALID_PARAMETER);
    const SYSTEMTIME& st = *pst;
    if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
        st.wDay > DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
        st.wMilliseconds > 999)
        return plat_win::Fail(ERROR_INVALID_PARAMETER);
    const int64_t days = DaysFromCivil(st.wYear, st.wMonth, st.wDay);
    const int64_t ms = days * 86400000 + st.wHour * 3600000LL + st.wMinute * 60000LL + st.wSecond * 1000LL +
                       st.wMilliseconds;
    *pft = plat_win::FileTimeFromUnixMs(ms);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* pft, LPFILETIME pLocal)
{
    if (!pft || !pLocal)
        return plat_win::Fail(ERROR_INVALID_PARAMETER);
    const int64_t off = LocalOffsetMsAt(plat_win::UnixMsFromFileTime(*pft));
    *pLocal = FromValue(FileTimeValue(*pft) + off * 10000);
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* pLocal, LPFILETIME pft)
{
    if (!pLocal || !pft)
        return plat_win::Fail(ERROR_INVALID_PARAMETER);
    // The offset at the local instant read as UTC is right except within a transition hour.
    const int64_t off = LocalOffsetMsAt(plat_win::UnixMsFromFileTime(*pLocal));
    *pft = FromValue(FileTimeValue(*pLocal) - off * 10000);
    return TRUE;
}

LONG CompareFileTime(const FILETIME* pA, const FILETIME* pB)
{
    const int64_t a = FileTimeValue(*pA);
    const int64_t b = FileTimeValue(*pB);
    return a < b ? -1 : (a > b ? 1 : 0);
}
