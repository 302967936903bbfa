#pragma once

// Dates and times of the PC side. `COleDateTime` holds an automation date: days since
// 1899-12-30 00:00 as a double, the fraction being the time of day; before that day the
// integer part counts back while the fraction still counts forward (-1.25 is 1899-12-29 06:00).
// `CTime` holds seconds since 1970-01-01 UTC and shows them in local time.

#include "Platform/Mfc/mfc_string.h"
#include "Platform/Win/win_types.h"

#include <ctime>

class CArchive;

using DATE = double;

// `COleDateTime::Format` and `ParseDateTime` flags.
inline constexpr DWORD VAR_TIMEVALUEONLY = 0x00000001U;
inline constexpr DWORD VAR_DATEVALUEONLY = 0x00000002U;

class COleDateTimeSpan {
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan() noexcept = default;
    COleDateTimeSpan(double dblSpanSrc) noexcept;
    COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept;

    DateTimeSpanStatus GetStatus() const noexcept { return m_status; }
    void SetStatus(DateTimeSpanStatus status) noexcept { m_status = status; }
    void SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept;

    // Whole units of the span rounded to the nearest second (negative spans count down).
    double GetTotalDays() const noexcept;
    double GetTotalHours() const noexcept;
    double GetTotalMinutes() const noexcept;
    double GetTotalSeconds() const noexcept;
    LONG GetDays() const noexcept;
    LONG GetHours() const noexcept;
    LONG GetMinutes() const noexcept;
    LONG GetSeconds() const noexcept;

    operator double() const noexcept { return m_span; }
    COleDateTimeSpan& operator=(double dblSpanSrc) noexcept;

    COleDateTimeSpan operator+(const COleDateTimeSpan& other) const noexcept;
    COleDateTimeSpan operator-(const COleDateTimeSpan& other) const noexcept;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& other) noexcept;
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& other) noexcept;
    COleDateTimeSpan operator-() const noexcept;

    bool operator==(const COleDateTimeSpan& other) const noexcept;
    bool operator<(const COleDateTimeSpan& other) const noexcept { return m_span < other.m_span; }
    bool operator>(const COleDateTimeSpan& other) const noexcept { return m_span > other.m_span; }
    bool operator<=(const COleDateTimeSpan& other) const noexcept { return m_span <= other.m_span; }
    bool operator>=(const COleDateTimeSpan& other) const noexcept { return m_span >= other.m_span; }

    // `%D` days, `%H` `%M` `%S` (two digits, `%#H` without the leading zero), `%%`.
    // Invalid: "Invalid DateTimeSpan"; null: empty.
    CString Format(LPCTSTR pszFormat) const;
    CString Format(UINT nFormatID) const;

    double m_span = 0.0;
    DateTimeSpanStatus m_status = valid;
};

class COleDateTime {
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    // Local time now, whole seconds.
    static COleDateTime GetCurrentTime();

    COleDateTime() noexcept = default;
    // Values outside 0100-01-01 .. 9999-12-31 23:59:59 are invalid.
    COleDateTime(DATE dtSrc) noexcept;
    // Seconds since 1970 UTC, as local time.
    COleDateTime(time_t timeSrc) noexcept;
    COleDateTime(const SYSTEMTIME& systimeSrc) noexcept;
    // 100 ns units since 1601 UTC, taken as given (no zone conversion).
    COleDateTime(const FILETIME& filetimeSrc) noexcept;
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) noexcept;

    COleDateTime& operator=(DATE dtSrc) noexcept;
    COleDateTime& operator=(time_t timeSrc) noexcept;
    COleDateTime& operator=(const SYSTEMTIME& systimeSrc) noexcept;

    DateTimeStatus GetStatus() const noexcept { return m_status; }
    void SetStatus(DateTimeStatus status) noexcept { m_status = status; }
    operator DATE() const noexcept { return m_dt; }

    bool GetAsSystemTime(SYSTEMTIME& sysTime) const noexcept;

    // Calendar fields; -1 when the value is not valid.
    int GetYear() const noexcept;
    int GetMonth() const noexcept;
    int GetDay() const noexcept;
    int GetHour() const noexcept;
    int GetMinute() const noexcept;
    int GetSecond() const noexcept;
    int GetDayOfWeek() const noexcept;  // 1 = Sunday
    int GetDayOfYear() const noexcept;  // 1 = 1 January

    // 0 when set, 1 (and status invalid) for fields outside the calendar.
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) noexcept;
    int SetDate(int nYear, int nMonth, int nDay) noexcept;
    int SetTime(int nHour, int nMin, int nSec) noexcept;

    // Accepts "2024/01/05", "2024-01-05", "2024.01.05", "01/05/2024", "2024年1月5日",
    // "05-Jan-2024", each optionally followed by "13:45[:30]" (also with AM/PM, 午前/午後), a time
    // alone, and "2024-01-05T13:45:30". False leaves the value invalid.
    bool ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags = 0, LCID lcid = 0x0400);

    // The user's format ("2024/01/05 9:05:03"; the date alone at midnight, the time alone on
    // day 0; `VAR_DATEVALUEONLY`/`VAR_TIMEVALUEONLY` choose). A value that is neither a flag
    // combination nor 0 is taken as the string resource id of a format.
    CString Format(DWORD dwFlags = 0, LCID lcid = 0x0400) const;
    // strftime codes (%a %A %b %B %c %d %H %I %j %m %M %p %S %U %w %W %x %X %y %Y %z %Z %%)
    // with English names; `#` drops leading zeros (%#d) or selects the long form (%#c, %#x).
    // Invalid: "Invalid DateTime"; null: empty.
    CString Format(LPCTSTR lpszFormat) const;

    bool operator==(const COleDateTime& date) const noexcept;
    bool operator<(const COleDateTime& date) const noexcept;
    bool operator>(const COleDateTime& date) const noexcept { return date < *this; }
    bool operator<=(const COleDateTime& date) const noexcept { return !(date < *this); }
    bool operator>=(const COleDateTime& date) const noexcept { return !(*this < date); }

    COleDateTime operator+(const COleDateTimeSpan& dateSpan) const noexcept;
    COleDateTime operator-(const COleDateTimeSpan& dateSpan) const noexcept;
    COleDateTime& operator+=(const COleDateTimeSpan& dateSpan) noexcept;
    COleDateTime& operator-=(const COleDateTimeSpan& dateSpan) noexcept;
    COleDateTimeSpan operator-(const COleDateTime& date) const noexcept;

    DATE m_dt = 0.0;
    DateTimeStatus m_status = valid;
};

class CTimeSpan {
public:
    CTimeSpan() noexcept = default;
    CTimeSpan(time_t time) noexcept : m_timeSpan(time) {}
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept;

    LONGLONG GetDays() const noexcept { return m_timeSpan / 86400; }
    LONGLONG GetTotalHours() const noexcept { return m_timeSpan / 3600; }
    LONG GetHours() const noexcept { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const noexcept { return m_timeSpan / 60; }
    LONG GetMinutes() const noexcept { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    LONGLONG GetTotalSeconds() const noexcept { return m_timeSpan; }
    LONG GetSeconds() const noexcept { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
    time_t GetTimeSpan() const noexcept { return m_timeSpan; }

    CTimeSpan operator+(CTimeSpan span) const noexcept { return CTimeSpan(m_timeSpan + span.m_timeSpan); }
    CTimeSpan operator-(CTimeSpan span) const noexcept { return CTimeSpan(m_timeSpan - span.m_timeSpan); }
    CTimeSpan& operator+=(CTimeSpan span) noexcept;
    CTimeSpan& operator-=(CTimeSpan span) noexcept;
    auto operator<=>(const CTimeSpan&) const noexcept = default;

    // `%D` days, `%H` `%M` `%S`, `%%`.
    CString Format(LPCTSTR pszFormat) const;

private:
    time_t m_timeSpan = 0;
};

class CTime {
public:
    static CTime GetCurrentTime();

    CTime() noexcept = default;
    CTime(time_t time) noexcept : m_time(time) {}
    // Local time; fields outside the calendar (or years before 1900) raise `CInvalidArgException`.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    CTime(const SYSTEMTIME& st, int nDST = -1);
    CTime(const FILETIME& ft, int nDST = -1);

    CTime& operator=(time_t time) noexcept
    {
        m_time = time;
        return *this;
    }

    time_t GetTime() const noexcept { return m_time; }
    struct tm* GetLocalTm(struct tm* ptm) const noexcept;
    struct tm* GetGmtTm(struct tm* ptm) const noexcept;
    bool GetAsSystemTime(SYSTEMTIME& st) const noexcept;
    int GetYear() const noexcept;
    int GetMonth() const noexcept;
    int GetDay() const noexcept;
    int GetHour() const noexcept;
    int GetMinute() const noexcept;
    int GetSecond() const noexcept;
    int GetDayOfWeek() const noexcept;  // 1 = Sunday

    // strftime codes as `COleDateTime::Format`, in local time or UTC.
    CString Format(LPCTSTR pszFormat) const;
    CString Format(UINT nFormatID) const;
    CString FormatGmt(LPCTSTR pszFormat) const;

    CTime operator+(CTimeSpan span) const noexcept { return CTime(m_time + span.GetTimeSpan()); }
    CTime operator-(CTimeSpan span) const noexcept { return CTime(m_time - span.GetTimeSpan()); }
    CTimeSpan operator-(CTime time) const noexcept { return CTimeSpan(m_time - time.m_time); }
    CTime& operator+=(CTimeSpan span) noexcept;
    CTime& operator-=(CTimeSpan span) noexcept;
    auto operator<=>(const CTime&) const noexcept = default;

private:
    time_t m_time = 0;
};

// Archive forms: status (32-bit) then the double; `CTime` and `CTimeSpan` as 64-bit seconds.
CArchive& operator<<(CArchive& ar, const COleDateTime& dt);
CArchive& operator>>(CArchive& ar, COleDateTime& dt);
CArchive& operator<<(CArchive& ar, const COleDateTimeSpan& span);
CArchive& operator>>(CArchive& ar, COleDateTimeSpan& span);
CArchive& operator<<(CArchive& ar, const CTime& time);
CArchive& operator>>(CArchive& ar, CTime& time);
CArchive& operator<<(CArchive& ar, const CTimeSpan& span);
CArchive& operator>>(CArchive& ar, CTimeSpan& span);
