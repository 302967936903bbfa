#include "random/random_def_ror_nbr.h"
#include "random/random_def_ror_nbr_ex.h"
#include "random_hw/random_hw_meas_setup.h"
#include "random_hw_engine_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace random_hw_test;
using j5_plus::random_hw::CRandomHwCtrlCoreSetup;
using j5_plus::random_hw::CRandomHwMeasSetup;
using j5_plus::random_hw::CRandomHwPsdCtrl;
using j5_plus::random_hw::CRandomHwUnit;

// The plain definition of the engine tests with its reference between two frequencies.
CRandomDef WithRefRange(double dLow, double dHigh)
{
    CRandomDef def = Definition();
    j5_plus::com_random::CComRandomDefPsdBp bp;
    j5_plus::com_random::CComRandomDefPsdBpElm elm;
    elm.SetBpLevel(0.01);
    elm.SetBpFreq(dLow);
    bp.Add(elm);
    elm.SetBpFreq(dHigh);
    bp.Add(elm);
    j5_plus::com_random::CComRandomDefPsd psd;
    psd.SetDefPsdBp(bp);
    CRandomDefRef ref = def.GetDefRef();
    ref.SetDefPsd(psd);
    def.SetDefRef(ref);
    return def;
}

// 200 Hz on 400 lines: 0.5 Hz lines, a 1024-point transform, observation lines 1 to 400; the
// reference from 20 to 100 Hz is controlled on lines 40 to 200 and updates the transfer
// functions there; a definition without averaging number averages once.
TEST(RandomHwMeasSetup, ValuesOfAPlainRandomTest)
{
    CRandomHwCtrlCoreSetup s;
    ASSERT_TRUE(CRandomHwMeasSetup::MakeCtrlCoreSetup(Definition(), &s));
    EXPECT_EQ(s.iTestKind, 1);
    EXPECT_EQ(s.nFftSize, 1024U);
    EXPECT_EQ(s.dDeltaF, 0.5);
    EXPECT_EQ(s.nFirstLine, 1U);
    EXPECT_EQ(s.nLineNum, 400U);
    EXPECT_EQ(s.nRefFirst, 40U);
    EXPECT_EQ(s.nRefNum, 161U);
    EXPECT_EQ(s.nMaskBeg, 39U);
    EXPECT_EQ(s.nMaskEnd, 199U);
    EXPECT_EQ(s.ui32AveNum, 1U);
    EXPECT_EQ(s.ui32CtrlAveE, 1U);
    EXPECT_EQ(s.dIniDrv, 0.1);
    ASSERT_EQ(s.aRefPsd.size(), 400U);
    EXPECT_EQ(s.aRefPsd[38], 0.0);            // 19.5 Hz
    EXPECT_NEAR(s.aRefPsd[39], 0.01, 1e-12);  // line 40: 20 Hz
    EXPECT_NEAR(s.aRefPsd[199], 0.01, 1e-12);
    ASSERT_EQ(s.aCh.size(), 1U);
    EXPECT_EQ(s.aCh[0].iInpChMode, 2);
    EXPECT_TRUE(s.aMonLimit.empty());

    // The whole set-up takes these values (with the standard equalisation and loop check) and
    // sets up the reference checker.
    CRandomDef def = Definition();
    CRandomDefBase base = def.GetDefBase();
    CRandomDefEquMode equ;
    ASSERT_TRUE(equ.SetEquMode(CRandomDefEquMode::EQU_MODE_STANDARD));
    base.SetDefEquMode(equ);
    CRandomDefLoopCheck loop;
    ASSERT_TRUE(loop.SetLoopCheck(CRandomDefLoopCheck::CHECK_MODE(1)));
    base.SetDefLoopCheck(loop);
    def.SetDefBase(base);
    CRandomHwPsdCtrl ctrl;
    EXPECT_FALSE(CRandomHwMeasSetup::SetupCtrlCore(ctrl, Definition()));  // no equalisation limits
    ASSERT_TRUE(CRandomHwMeasSetup::SetupCtrlCore(ctrl, def));
    EXPECT_TRUE(ctrl.GetTolCheck().GetRef().IsSetup());
    EXPECT_EQ(ctrl.GetLineNum(), 400U);
}

struct RangeCase {
    const char* name;
    double dLow;
    double dHigh;
    size_t nRefFirst;
    size_t nRefNum;
};
class RandomHwMeasSetupCtrlRange : public ::testing::TestWithParam<RangeCase> {};

// The profile's range on the line grid; a range of a single line widens by one line each way,
// never below line 1.
TEST_P(RandomHwMeasSetupCtrlRange, OnTheLineGrid)
{
    CRandomHwCtrlCoreSetup s;
    ASSERT_TRUE(CRandomHwMeasSetup::MakeCtrlCoreSetup(WithRefRange(GetParam().dLow, GetParam().dHigh), &s));
    EXPECT_EQ(s.nRefFirst, GetParam().nRefFirst);
    EXPECT_EQ(s.nRefNum, GetParam().nRefNum);
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomHwMeasSetupCtrlRange,
                         ::testing::Values(RangeCase{"Wide", 20.0, 100.0, 40, 161},
                                           RangeCase{"BetweenLines", 20.2, 99.9, 41, 159},
                                           RangeCase{"SingleLine", 20.0, 20.4, 39, 3},
                                           RangeCase{"SingleLineAtTheBottom", 0.5, 0.7, 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the set-up refuses: no used channel, no control averaging, no reference.
TEST(RandomHwMeasSetup, RefusesWhatCannotRun)
{
    CRandomHwCtrlCoreSetup s;
    s.nFftSize = 77;
    CRandomDef def = Definition();
    CRandomDefInpChList list;
    list.Add(Channel(0, 0));
    def.SetDefInpChList(list);
    EXPECT_FALSE(CRandomHwMeasSetup::MakeCtrlCoreSetup(def, &s));

    def = Definition();
    CRandomDefBase base = def.GetDefBase();
    base.SetCtrlAveE(0);
    def.SetDefBase(base);
    EXPECT_FALSE(CRandomHwMeasSetup::MakeCtrlCoreSetup(def, &s));

    def = Definition();
    def.SetDefRef(CRandomDefRef{});
    EXPECT_FALSE(CRandomHwMeasSetup::MakeCtrlCoreSetup(def, &s));
    EXPECT_EQ(s.nFftSize, 77U);  // untouched

    def = Definition();
    CRandomDefExcSys exc = def.GetDefExcSys();
    ASSERT_TRUE(exc.SetAveNum(true, 4));
    def.SetDefExcSys(exc);
    ASSERT_TRUE(CRandomHwMeasSetup::MakeCtrlCoreSetup(def, &s));
    EXPECT_EQ(s.ui32AveNum, 4U);
}

// Random-on-random bands start at their begin frequency, else at the end of their range their
// direction starts from; an extended band without either cannot start.
TEST(RandomHwMeasSetup, BandStartFrequencies)
{
    using SWDIRECT_MODE = j5_plus::com_def::comdefconst::SWDIRECT_MODE;
    CRandomDef def = Definition();
    CRandomDefTestKind kind = def.GetDefTestKind();
    kind.SetTestKind(rdc::TEST_KIND(3));
    def.SetDefTestKind(kind);
    CRandomDefRorNbr nbr;
    nbr.SetBaseFreqMin(30.0);
    nbr.SetBaseFreqMax(90.0);
    nbr.SetDirectMode(SWDIRECT_MODE(18));
    def.SetDefRorNbr(nbr);
    std::vector<double> aFreq;
    ASSERT_TRUE(CRandomHwMeasSetup::GetRorStartFreq(def, &aFreq));
    EXPECT_EQ(aFreq, std::vector<double>{90.0});
    nbr.SetDirectMode(SWDIRECT_MODE(33));
    def.SetDefRorNbr(nbr);
    ASSERT_TRUE(CRandomHwMeasSetup::GetRorStartFreq(def, &aFreq));
    EXPECT_EQ(aFreq, std::vector<double>{30.0});

    kind.SetTestKind(rdc::TEST_KIND(4));
    def.SetDefTestKind(kind);
    CRandomDefRorNbrEx nbrEx;
    CRandomDefRorNbrExElm elm;
    elm.SetDirectMode(SWDIRECT_MODE(5));
    ASSERT_TRUE(elm.SetBeginFreq(true, 55.0));
    nbrEx.Add(elm);
    def.SetDefRorNbrEx(nbrEx);
    ASSERT_TRUE(CRandomHwMeasSetup::GetRorStartFreq(def, &aFreq));
    EXPECT_EQ(aFreq, std::vector<double>{55.0});
    ASSERT_TRUE(elm.SetBeginFreq(false, 0.0));
    nbrEx.Add(elm);
    def.SetDefRorNbrEx(nbrEx);
    EXPECT_FALSE(CRandomHwMeasSetup::GetRorStartFreq(def, &aFreq));
}

// The engine's decibel converters.
TEST(RandomHwMeasSetup, DecibelConverters)
{
    EXPECT_NEAR(CRandomHwUnit::AmpDb().ConvItoD(-6.0206, 1.0), 0.5, 1e-5);
    EXPECT_NEAR(CRandomHwUnit::AmpDb().ConvDtoI(0.1, 1.0), -20.0, 1e-12);
    EXPECT_NEAR(CRandomHwUnit::PowDb().ConvItoD(-90.0, 1.0), CRandomHwUnit::sm_dPowRatMinus90dB, 1e-21);
    EXPECT_NEAR(CRandomHwUnit::AmpDb().ConvItoD(0.4, 1.0), CRandomHwUnit::sm_dAmpRat0p4dB, 1e-15);
}

}  // namespace
