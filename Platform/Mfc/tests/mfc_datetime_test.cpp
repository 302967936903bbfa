#include "Platform/Mfc/mfc_datetime.h"
#include "Platform/Mfc/mfc_exception.h"
#include "Platform/Win/win_text.h"
#include "Platform/Win/win_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

std::string Utf8(const CString& s)
{
    return plat_win::Utf16ToUtf8(s.View());
}

// Sets the process time zone for one test and puts the old one back.
class ScopedTimeZone final {
public:
    explicit ScopedTimeZone(const char* pszTz)
    {
        if (const char* p = std::getenv("TZ")) {
            m_bHad = true;
            m_strOld = p;
        }
        setenv("TZ", pszTz, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_bHad)
            setenv("TZ", m_strOld.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_bHad = false;
    std::string m_strOld;
};

struct KnownDate {
    const char* name;
    double dt;
    int y, mo, d, h, mi, s;
    int nDayOfWeek;  // 1 = Sunday
};

class OleDateKnown : public ::testing::TestWithParam<KnownDate> {};

TEST_P(OleDateKnown, SplitsIntoItsCalendarFields)
{
    const KnownDate& k = GetParam();
    const COleDateTime dt(k.dt);
    EXPECT_EQ(dt.GetYear(), k.y);
    EXPECT_EQ(dt.GetMonth(), k.mo);
    EXPECT_EQ(dt.GetDay(), k.d);
    EXPECT_EQ(dt.GetHour(), k.h);
    EXPECT_EQ(dt.GetMinute(), k.mi);
    EXPECT_EQ(dt.GetSecond(), k.s);
    EXPECT_EQ(dt.GetDayOfWeek(), k.nDayOfWeek);
}

TEST_P(OleDateKnown, ComponentsGiveTheSameDate)
{
    const KnownDate& k = GetParam();
    const COleDateTime dt(k.y, k.mo, k.d, k.h, k.mi, k.s);
    ASSERT_EQ(dt.GetStatus(), COleDateTime::valid);
    EXPECT_NEAR(dt.m_dt, k.dt, 1e-9);
}

// Before 1899-12-30 the integer part counts days back while the fraction still counts the
// time of day forward.
INSTANTIATE_TEST_SUITE_P(
    Dates, OleDateKnown,
    ::testing::Values(KnownDate{"DayZero", 0.0, 1899, 12, 30, 0, 0, 0, 7},
                      KnownDate{"TwoAndAHalf", 2.5, 1900, 1, 1, 12, 0, 0, 2},
                      KnownDate{"MinusOneQuarter", -1.25, 1899, 12, 29, 6, 0, 0, 6},
                      KnownDate{"MinusOne", -1.0, 1899, 12, 29, 0, 0, 0, 6},
                      KnownDate{"MinusTwoThreeQuarters", -2.75, 1899, 12, 28, 18, 0, 0, 5},
                      KnownDate{"Leap1900IsNot", 61.0, 1900, 3, 1, 0, 0, 0, 5},
                      KnownDate{"Unix", 25569.0, 1970, 1, 1, 0, 0, 0, 5},
                      KnownDate{"Y2024", 45296.0 + (9 * 3600 + 5 * 60 + 3) / 86400.0, 2024, 1, 5, 9, 5, 3, 6},
                      KnownDate{"LeapDay", 36585.0, 2000, 2, 29, 0, 0, 0, 3},
                      KnownDate{"FirstDay", -657434.0, 100, 1, 1, 0, 0, 0, 6},
                      KnownDate{"LastSecond", 2958465.0 + 86399.0 / 86400.0, 9999, 12, 31, 23, 59, 59, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OleDate, FieldsOutsideTheCalendarAreInvalid)
{
    EXPECT_EQ(COleDateTime(2023, 2, 29, 0, 0, 0).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(99, 12, 31, 0, 0, 0).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(2024, 1, 1, 24, 0, 0).GetStatus(), COleDateTime::invalid);
    COleDateTime dt;
    EXPECT_EQ(dt.SetDate(2024, 13, 1), 1);
    EXPECT_EQ(dt.GetYear(), -1);
    // A value beyond the calendar keeps its status but cannot be shown.
    const COleDateTime far(3000000.0);
    EXPECT_EQ(far.GetYear(), -1);
    EXPECT_EQ(Utf8(far.Format(u"%Y")), "Invalid DateTime");
    EXPECT_EQ(Utf8(COleDateTime(std::nan("")).Format()), "Invalid DateTime");
}

TEST(OleDate, ArithmeticAndOrderAcrossDayZero)
{
    const COleDateTime a(-1.25);  // 1899-12-29 06:00
    const COleDateTime b(-1.5);   // 1899-12-29 12:00
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_NEAR((a + COleDateTimeSpan(0.5)).m_dt, -1.75, 1e-12);
    EXPECT_NEAR((a + COleDateTimeSpan(1.0)).m_dt, 0.25, 1e-12);
    EXPECT_NEAR((COleDateTime(0.25) - a).m_span, 1.0, 1e-12);
    EXPECT_TRUE(COleDateTime(-0.5) == COleDateTime(0.5));
    COleDateTime c(2.0);
    c -= COleDateTimeSpan(3, 0, 0, 0);
    EXPECT_EQ(c.GetDay(), 29);
    EXPECT_EQ((COleDateTime(2958465.5) + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    COleDateTime n;
    n.SetStatus(COleDateTime::null);
    EXPECT_EQ((n + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::null);
    EXPECT_EQ((a - n).GetStatus(), COleDateTimeSpan::null);
}

struct FormatCase {
    const char* name;
    const char16_t* fmt;
    const char* expected;
};

class OleDateFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(OleDateFormat, StrftimeCodes)
{
    const COleDateTime dt(2024, 1, 5, 9, 5, 3);
    EXPECT_EQ(Utf8(dt.Format(GetParam().fmt)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, OleDateFormat,
    ::testing::Values(FormatCase{"Slashes", u"%Y/%m/%d %H:%M:%S", "2024/01/05 09:05:03"},
                      FormatCase{"ShortYear", u"%y-%m-%d", "24-01-05"},
                      FormatCase{"NoLeadingZeros", u"%#m/%#d %#H:%#M:%#S %#y", "1/5 9:5:3 24"},
                      FormatCase{"Japanese", u"%Y年%#m月%#d日", "2024年1月5日"},
                      FormatCase{"JapaneseTime", u"%#H時%#M分%S秒", "9時5分03秒"},
                      FormatCase{"MonthAbbr", u"%d-%b-%Y", "05-Jan-2024"},
                      FormatCase{"Names", u"%a %A %B", "Fri Friday January"},
                      FormatCase{"TwelveHour", u"%I:%M:%S %p|%#I", "09:05:03 AM|9"},
                      FormatCase{"DayOfYear", u"%j %#j", "005 5"},
                      FormatCase{"Weeks", u"%U %W %w", "00 01 5"},
                      FormatCase{"Locale", u"%c|%x|%X", "01/05/24 09:05:03|01/05/24|09:05:03"},
                      FormatCase{"LongLocale", u"%#c|%#x",
                                 "Friday, January 5, 2024, 09:05:03|Friday, January 5, 2024"},
                      FormatCase{"Percent", u"100%%", "100%"}, FormatCase{"UnknownStays", u"%Q%", "%Q%"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OleDate, DefaultFormatAndStatusTexts)
{
    EXPECT_EQ(Utf8(COleDateTime(2024, 1, 5, 9, 5, 3).Format()), "2024/01/05 9:05:03");
    EXPECT_EQ(Utf8(COleDateTime(2024, 1, 5, 0, 0, 0).Format()), "2024/01/05");
    EXPECT_EQ(Utf8(COleDateTime(0.5).Format()), "12:00:00");
    EXPECT_EQ(Utf8(COleDateTime(0.0).Format()), "0:00:00");
    EXPECT_EQ(Utf8(COleDateTime(2024, 1, 5, 9, 5, 3).Format(VAR_DATEVALUEONLY)), "2024/01/05");
    EXPECT_EQ(Utf8(COleDateTime(2024, 1, 5, 9, 5, 3).Format(VAR_TIMEVALUEONLY)), "9:05:03");
    COleDateTime dt;
    dt.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(Utf8(dt.Format(u"%Y")), "Invalid DateTime");
    EXPECT_EQ(Utf8(dt.Format()), "Invalid DateTime");
    dt.SetStatus(COleDateTime::null);
    EXPECT_EQ(Utf8(dt.Format(u"%Y")), "");
}

struct ParseCase {
    const char* name;
    const char16_t* text;
    bool ok;
    int y, mo, d, h, mi, s;
};

class OleDateParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(OleDateParse, ReadsTheFormsInUse)
{
    const ParseCase& c = GetParam();
    COleDateTime dt(1.0);
    EXPECT_EQ(dt.ParseDateTime(c.text), c.ok);
    if (!c.ok) {
        EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid);
        return;
    }
    EXPECT_EQ(dt.GetYear(), c.y);
    EXPECT_EQ(dt.GetMonth(), c.mo);
    EXPECT_EQ(dt.GetDay(), c.d);
    EXPECT_EQ(dt.GetHour(), c.h);
    EXPECT_EQ(dt.GetMinute(), c.mi);
    EXPECT_EQ(dt.GetSecond(), c.s);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, OleDateParse,
    ::testing::Values(ParseCase{"YearFirst", u"2024/01/05", true, 2024, 1, 5, 0, 0, 0},
                      ParseCase{"Dashes", u"2024-01-05 13:45:30", true, 2024, 1, 5, 13, 45, 30},
                      ParseCase{"Dots", u"2024.1.5 7:08", true, 2024, 1, 5, 7, 8, 0},
                      ParseCase{"MonthFirst", u"01/05/2024", true, 2024, 1, 5, 0, 0, 0},
                      ParseCase{"Iso", u"2024-01-05T13:45:30", true, 2024, 1, 5, 13, 45, 30},
                      ParseCase{"Japanese", u"2024年1月5日 13時45分", true, 2024, 1, 5, 13, 45, 0},
                      ParseCase{"MonthName", u"05-Jan-2024", true, 2024, 1, 5, 0, 0, 0},
                      ParseCase{"TimeOnly", u"13:45:30", true, 1899, 12, 30, 13, 45, 30},
                      ParseCase{"Pm", u"1:30 PM", true, 1899, 12, 30, 13, 30, 0},
                      ParseCase{"MidnightAm", u"2024/01/05 12:00:00 AM", true, 2024, 1, 5, 0, 0, 0},
                      ParseCase{"JapaneseAfternoon", u"午後1時30分", true, 1899, 12, 30, 13, 30, 0},
                      ParseCase{"TwoDigitYear", u"24/01/05", false, 0, 0, 0, 0, 0, 0},
                      ParseCase{"NoSuchDay", u"2024/02/30", false, 0, 0, 0, 0, 0, 0},
                      ParseCase{"BadHour", u"25:00", false, 0, 0, 0, 0, 0, 0},
                      ParseCase{"Words", u"tomorrow", false, 0, 0, 0, 0, 0, 0},
                      ParseCase{"Empty", u"", false, 0, 0, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OleDate, ParseFlagsDropThePartNotAsked)
{
    COleDateTime dt;
    ASSERT_TRUE(dt.ParseDateTime(u"2024/01/05 13:45:30", VAR_DATEVALUEONLY));
    EXPECT_EQ(dt.m_dt, 45296.0);
    ASSERT_TRUE(dt.ParseDateTime(u"2024/01/05 12:00:00", VAR_TIMEVALUEONLY));
    EXPECT_EQ(dt.m_dt, 0.5);
}

TEST(OleDate, TimeZoneConversions)
{
    ScopedTimeZone tz("JST-9");
    const COleDateTime dt(static_cast<time_t>(0));
    EXPECT_EQ(dt.GetYear(), 1970);
    EXPECT_EQ(dt.GetHour(), 9);
    FILETIME ft{};
    const uint64_t n = 116444736000000000ULL;  // 1970-01-01 00:00 UTC
    ft.dwLowDateTime = static_cast<DWORD>(n);
    ft.dwHighDateTime = static_cast<DWORD>(n >> 32);
    EXPECT_EQ(COleDateTime(ft).m_dt, 25569.0);
    const COleDateTime now = COleDateTime::GetCurrentTime();
    EXPECT_EQ(now.GetStatus(), COleDateTime::valid);
    EXPECT_GE(now.GetYear(), 2024);
    const double secs = now.m_dt * 86400.0;
    EXPECT_NEAR(secs, std::round(secs), 1e-3);  // whole seconds
    SYSTEMTIME st{};
    ASSERT_TRUE(COleDateTime(2024, 1, 5, 9, 5, 3).GetAsSystemTime(st));
    EXPECT_EQ(st.wDayOfWeek, 5);
    EXPECT_EQ(COleDateTime(st).m_dt, COleDateTime(2024, 1, 5, 9, 5, 3).m_dt);
}

TEST(OleDate, NowFollowsThePlatformClock)
{
    ScopedTimeZone tz("UTC0");
    plat_win::InstallVirtualClock(0, 1704445503LL * 1000 + 999);  // 2024-01-05 09:05:03.999 UTC
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const CTime t = CTime::GetCurrentTime();
    plat_win::AdvanceVirtualClock(1);
    const CTime later = CTime::GetCurrentTime();
    plat_win::RemoveVirtualClock();
    EXPECT_EQ(now.m_dt, COleDateTime(2024, 1, 5, 9, 5, 3).m_dt);
    EXPECT_EQ(t.GetTime(), 1704445503);
    EXPECT_EQ(later.GetTime(), 1704445504);
}

TEST(OleDateSpan, FieldsAndFormat)
{
    const COleDateTimeSpan span(1, 2, 3, 4);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetSeconds(), 4);
    EXPECT_EQ(span.GetTotalSeconds(), 93784.0);
    EXPECT_EQ(span.GetTotalHours(), 26.0);
    EXPECT_EQ(Utf8(span.Format(u"%D days %H:%M:%S, %#H h")), "1 days 02:03:04, 2 h");
    const COleDateTimeSpan neg(-1.5);
    EXPECT_EQ(neg.GetDays(), -1);
    EXPECT_EQ(neg.GetHours(), -12);
    // 23:59:59.9 rounds to a whole day, in every field alike.
    const COleDateTimeSpan almost(1.0 - 0.1 / 86400.0);
    EXPECT_EQ(almost.GetDays(), 1);
    EXPECT_EQ(almost.GetHours(), 0);
    COleDateTimeSpan bad;
    bad.SetStatus(COleDateTimeSpan::invalid);
    EXPECT_EQ(Utf8(bad.Format(u"%D")), "Invalid DateTimeSpan");
}

TEST(CTimeTest, LocalTimeAndSpans)
{
    ScopedTimeZone tz("UTC0");
    const CTime t(2024, 1, 5, 9, 5, 3);
    EXPECT_EQ(t.GetTime(), 1704445503);
    EXPECT_EQ(t.GetDayOfWeek(), 6);
    EXPECT_EQ(Utf8(t.Format(u"%Y/%m/%d %H:%M:%S")), "2024/01/05 09:05:03");
    const CTime u = t + CTimeSpan(1, 2, 0, 0);
    EXPECT_EQ(u.GetDay(), 6);
    EXPECT_EQ(u.GetHour(), 11);
    EXPECT_EQ((u - t).GetTotalHours(), 26);
    EXPECT_EQ(Utf8((u - t).Format(u"%D %H:%M:%S")), "1 02:00:00");
    EXPECT_TRUE(t < u);
    SYSTEMTIME st{};
    st.wYear = 1800;
    EXPECT_EQ(CTime(st).GetTime(), 0);
    EXPECT_THROW(CTime(2024, 13, 1, 0, 0, 0), CInvalidArgException);
    EXPECT_THROW(CTime(1899, 1, 1, 0, 0, 0), CInvalidArgException);
    ScopedTimeZone jst("JST-9");
    EXPECT_EQ(CTime(2024, 1, 5, 9, 5, 3).GetTime(), 1704445503 - 9 * 3600);
}

}  // namespace
