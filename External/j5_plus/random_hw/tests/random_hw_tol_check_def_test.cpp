#include "random/random_def_ror_nbr.h"
#include "random_hw/random_hw_tol_check.h"
#include "random_hw/tests/random_hw_record_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace random_hw_record_test;
using j5_plus::random_hw::CRandomHwTolCheck;
using j5_plus::random_hw::CRandomHwTolCheckSet;

// Line k of the observation is analysis line k + 1, at (k + 1) × 0.5 Hz.
constexpr size_t kLines = 400;

// The reference is checked on the observation lines; each used channel with its own PSD gets a
// checker on the row of its position among the used channels; unused channels and channels
// without a PSD get none.
TEST(RandomHwTolCheckDef, SetupAllChecksTheReferenceAndTheUsedChannelsWithTheirOwnPsd)
{
    const CRandomDef def = Definition({{2}, {0, true}, {1, true}, {1}});
    CRandomHwTolCheckSet set;
    ASSERT_TRUE(set.SetupAll(def));
    const CRandomHwTolCheck& ref = set.GetRef();
    ASSERT_EQ(ref.GetLineNum(), kLines);
    EXPECT_DOUBLE_EQ(ref.GetAbortUpper()[99], 2.0 * 0.01) << "line 100, 50 Hz";
    EXPECT_DOUBLE_EQ(ref.GetAlarmLower()[99], 0.75 * 0.01);
    EXPECT_EQ(ref.GetAbortUpper()[299], 0.0) << "150 Hz, outside the profile";
    ASSERT_EQ(set.GetChNum(), 1u);
    EXPECT_EQ(set.FindCh(1), nullptr) << "an unused channel";
    const CRandomHwTolCheck* pCh = set.FindCh(2);
    ASSERT_NE(pCh, nullptr);
    EXPECT_TRUE(pCh->GetMultiplyLevel());
    EXPECT_DOUBLE_EQ(pCh->GetAbortUpper()[99], 2.0 * 0.04);

    // Channel 2 is the second used channel: its spectrum is row 1.
    std::vector<double> r0(kLines, 100.0), r1(kLines, 0.04), r2(kLines, 100.0);
    r1[99] = r1[100] = 0.09;  // two lines of 0.5 Hz over ×2 reach the 1 Hz abort width
    const double* rows[] = {r0.data(), r1.data(), r2.data()};
    bool bAlarm = false;
    bool bAbort = false;
    ASSERT_TRUE(set.CheckChannels(1.0, 1.0, rows, kLines, &bAlarm, &bAbort));
    EXPECT_TRUE(bAbort);
    EXPECT_TRUE(pCh->GetStatTol().GetAbort());

    CRandomDef noRef = def;
    noRef.ReleaseDefRef();
    EXPECT_FALSE(set.SetupAll(noRef));
}

// A narrow band on lines 40 to 44 of a random-on-random reference: the band definition sets
// the band lines' limits from its own factors on the merged reference, and their excursions
// count against the band's own widths.
TEST(RandomHwTolCheckDef, ReferenceWithBandsTakesTheBandFactorsAndWidths)
{
    CRandomDef def = Definition({{2}}, rdc::TEST_KIND_RANDOM_ON_RANDOM);
    CRandomDefRorNbr nbr;
    CRandomDefRorNbrElm band;
    band.SetAbortUpper(1.5);
    band.SetAbortLower(0.5);
    band.SetAlarmUpper(1.2);
    band.SetAlarmLower(0.8);
    band.SetAbortWidth(1.0);
    band.SetAlarmWidth(0.5);
    nbr.Add(band);
    def.SetDefRorNbr(nbr);
    std::vector<double> merged(kLines, 0.0);
    std::vector<int64_t> index(kLines, -1);
    for (size_t k = 39; k < 120; ++k)
        merged[k] = 0.01;
    for (size_t k = 40; k <= 44; ++k) {
        merged[k] = 0.1;
        index[k] = 0;
    }
    CRandomHwTolCheck chk;
    ASSERT_TRUE(chk.Setup(def, CRandomHwTolCheck::kReference, merged, index));
    EXPECT_DOUBLE_EQ(chk.GetAbortUpper()[42], 1.5 * 0.1);
    EXPECT_DOUBLE_EQ(chk.GetAbortUpper()[80], 2.0 * 0.01);
    ASSERT_EQ(chk.GetStatBand().size(), 1u);

    std::vector<double> x = merged;
    x[41] = x[42] = 0.16;  // two band lines over ×1.5: the band's 1 Hz abort width
    bool bAlarm = false;
    bool bAbort = false;
    ASSERT_TRUE(chk.Check(1.0, 1.0, x.data(), x.size(), &bAlarm, &bAbort));
    EXPECT_TRUE(bAbort);
    EXPECT_TRUE(chk.GetStatBand()[0].GetAbort());
    EXPECT_FALSE(chk.GetStatTol().GetAbort());

    index[50] = 3;  // a band the definition does not have
    EXPECT_FALSE(chk.Setup(def, CRandomHwTolCheck::kReference, merged, index));
    EXPECT_FALSE(chk.IsSetup());
    EXPECT_FALSE(chk.Setup(def, CRandomHwTolCheck::kReference, std::vector<double>(kLines - 1, 0.01), {}));
}

}  // namespace
