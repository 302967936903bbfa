#include "common/millisecond_date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <time.h>

namespace {

using j5_plus::common::millisecond_date::GetMilloSecDate;

TEST(MillisecondDate, NullPointersStoreNothing)
{
    int64_t i64Sec = -7;
    uint32_t ui32Ms = 12345;
    EXPECT_FALSE(GetMilloSecDate(nullptr, &ui32Ms));
    EXPECT_FALSE(GetMilloSecDate(&i64Sec, nullptr));
    EXPECT_FALSE(GetMilloSecDate(nullptr, nullptr));
    EXPECT_EQ(i64Sec, -7);
    EXPECT_EQ(ui32Ms, 12345u);
}

// Sets TZ for one test and puts the old value back.
class ScopedTz {
public:
    explicit ScopedTz(const char* pszTz)
    {
        const char* pszOld = std::getenv("TZ");
        m_bHadOld = pszOld != nullptr;
        if (m_bHadOld)
            m_old = pszOld;
        ::setenv("TZ", pszTz, 1);
        ::tzset();
    }
    ~ScopedTz()
    {
        if (m_bHadOld)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTz(const ScopedTz&) = delete;
    ScopedTz& operator=(const ScopedTz&) = delete;

private:
    std::string m_old;
    bool m_bHadOld = false;
};

int64_t RealtimeMs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool IsSummerTimeNow()
{
    const time_t now = ::time(nullptr);
    tm local{};
    ::localtime_r(&now, &local);
    return local.tm_isdst > 0;
}

struct ZoneCase {
    const char* name;
    const char* tz;
};

class MillisecondDateZone : public ::testing::TestWithParam<ZoneCase> {};

// The reading names the same instant as the system clock in every zone, summer time
// included: converted back to local time it shows the local wall clock, not an hour more.
TEST_P(MillisecondDateZone, SecondsAreTheCalendarTimeNow)
{
    ScopedTz tz(GetParam().tz);
    // time() reads a coarse clock that may lag a tick behind; bracket with the fine one.
    const int64_t before = RealtimeMs();
    int64_t i64Sec = 0;
    uint32_t ui32Ms = 1000;
    ASSERT_TRUE(GetMilloSecDate(&i64Sec, &ui32Ms));
    const int64_t after = RealtimeMs();
    ASSERT_LT(ui32Ms, 1000u);
    EXPECT_GE(i64Sec * 1000 + ui32Ms, before);
    EXPECT_LE(i64Sec * 1000 + ui32Ms, after);
}

// Central Europe and south-east Australia keep summer time in opposite halves of the year,
// so at any date at least one of them is in it; the third zone is in summer time all year.
INSTANTIATE_TEST_SUITE_P(Zones, MillisecondDateZone,
                         ::testing::Values(ZoneCase{"Utc", "UTC0"},
                                           ZoneCase{"CentralEurope", "CET-1CEST,M3.5.0,M10.5.0/3"},
                                           ZoneCase{"SydneyAustralia", "AEST-10AEDT,M10.1.0,M4.1.0/3"},
                                           ZoneCase{"AlwaysSummer", "XST5XDT,J1/0,J365/25"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MillisecondDate, TheSummerTimeZoneReallyIsInSummerTime)
{
    ScopedTz tz("XST5XDT,J1/0,J365/25");
    EXPECT_TRUE(IsSummerTimeNow()) << "the test zone does not cover today; the zone cases prove less";
}

}  // namespace
