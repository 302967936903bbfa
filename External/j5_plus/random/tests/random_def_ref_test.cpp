#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"
#include "random/random_def_ref.h"
#include "random_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using j5_plus::random::CRandomDefRef;
using FMAX = CRandomDefRef::FMAX;
using NLINE = CRandomDefRef::NLINE;
using HPF = CRandomDefRef::HPF_TYPE;

constexpr FMAX kFmax2000 = FMAX(11);
constexpr NLINE kNline800 = NLINE(6);  // Δf 2.5 Hz

// One row per limit: its setter and getters, so each is checked against the same rule.
struct LimitCase {
    const char* name;
    bool (CRandomDefRef::*set)(bool, double);
    bool (CRandomDefRef::*enabled)() const;
    double (CRandomDefRef::*value)() const;
};

class RandomDefRefLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(RandomDefRefLimit, EnabledZeroIsRefusedDisabledStoresZero)
{
    const LimitCase& c = GetParam();
    CRandomDefRef ref;
    ASSERT_TRUE((ref.*c.set)(true, 2.5));
    EXPECT_TRUE((ref.*c.enabled)());
    EXPECT_EQ((ref.*c.value)(), 2.5);
    ASSERT_TRUE((ref.*c.set)(false, 2.5));
    EXPECT_FALSE((ref.*c.enabled)());
    EXPECT_EQ((ref.*c.value)(), 0.0);
    ASSERT_TRUE((ref.*c.set)(true, 1.5));
    EXPECT_FALSE((ref.*c.set)(true, 0.0));
    EXPECT_TRUE((ref.*c.enabled)()) << "the flag is stored before the value is refused";
    EXPECT_EQ((ref.*c.value)(), 1.5);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, RandomDefRefLimit,
    ::testing::Values(LimitCase{"AlarmRelU", &CRandomDefRef::SetAlarmRelU, &CRandomDefRef::GetAlarmRelUEnable,
                                &CRandomDefRef::GetAlarmRelU},
                      LimitCase{"AlarmRelL", &CRandomDefRef::SetAlarmRelL, &CRandomDefRef::GetAlarmRelLEnable,
                                &CRandomDefRef::GetAlarmRelL},
                      LimitCase{"AlarmAbsRms", &CRandomDefRef::SetAlarmAbsRms,
                                &CRandomDefRef::GetAlarmAbsRmsEnable, &CRandomDefRef::GetAlarmAbsRms},
                      LimitCase{"AbortRelU", &CRandomDefRef::SetAbortRelU, &CRandomDefRef::GetAbortRelUEnable,
                                &CRandomDefRef::GetAbortRelU},
                      LimitCase{"AbortRelL", &CRandomDefRef::SetAbortRelL, &CRandomDefRef::GetAbortRelLEnable,
                                &CRandomDefRef::GetAbortRelL},
                      LimitCase{"AbortAbsRms", &CRandomDefRef::SetAbortAbsRms,
                                &CRandomDefRef::GetAbortAbsRmsEnable, &CRandomDefRef::GetAbortAbsRms}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RandomDefRef, ByteForms)
{
    j5_test::ExpectSerialForm(CRandomDefRef(), j5_test::HexBytes("01 00 00 00  00 00 00 00 00 00 00 00"));
    CRandomDefRef ref;
    ASSERT_TRUE(ref.SetAlarmRelU(true, 2.0));
    ASSERT_TRUE(ref.SetAlarmAbsRms(true, 1.5));
    ASSERT_TRUE(ref.SetAbortRelU(true, 4.0));
    j5_test::ExpectSerialForm(ref, j5_test::DataFile("ref_limits.hex"));
}

TEST(RandomDefRef, PopulatedRoundTripAndMoves)
{
    CRandomDefRef ref;
    ASSERT_TRUE(ref.SetAbortRelL(true, 0.5));
    ref.SetDefPsd(random_test::FlatPsd(20, 100, 0.01));
    ref.SetDefTol(random_test::AbortTol(2.0));
    j5_plus::common::CSerialData out;
    ASSERT_TRUE(CRandomDefRef(ref).Serialize(&out));
    j5_test::ExpectSerialForm(ref, j5_test::Content(out));

    CRandomDefRef copy(ref);
    CRandomDefRef moved(std::move(copy));
    EXPECT_TRUE(moved == ref);
    EXPECT_TRUE(copy == CRandomDefRef());  // NOLINT(bugprone-use-after-move): moves leave it cleared
}

TEST(RandomDefRef, ProfileQueries)
{
    CRandomDefRef ref;
    double lo = -1, hi = -1;
    EXPECT_FALSE(ref.GetFreqRange(&lo, &hi));
    EXPECT_EQ(ref.GetMaxRefRms(kFmax2000, kNline800, HPF(0), 0.0), 0.0);

    ref.SetDefPsd(random_test::FlatPsd(20, 100, 0.01));
    ASSERT_TRUE(ref.GetFreqRange(&lo, &hi));
    EXPECT_EQ(lo, 20.0);
    EXPECT_EQ(hi, 100.0);

    uint64_t beg = 0, end = 0;
    ASSERT_TRUE(ref.GetDataBegAndEndIndex(kFmax2000, kNline800, &beg, &end));
    EXPECT_EQ(beg, 8u);   // 20 Hz
    EXPECT_EQ(end, 40u);  // 100 Hz
    EXPECT_FALSE(ref.GetDataBegAndEndIndex(kFmax2000, kNline800, nullptr, &end));
    EXPECT_FALSE(ref.GetDataBegAndEndIndex(FMAX(0), kNline800, &beg, &end));

    // A flat 0.01 (unit)²/Hz over 80 Hz is 0.894 rms; on 2.5 Hz lines the band holds 33 lines,
    // so the line sum lies between 32 and 33 lines' worth.
    const double rms = ref.GetMaxRefRms(kFmax2000, kNline800, HPF(0), 0.0);
    EXPECT_GE(rms, std::sqrt(32 * 2.5 * 0.01) - 1e-12);
    EXPECT_LE(rms, std::sqrt(33 * 2.5 * 0.01) + 1e-12);
}

}  // namespace
