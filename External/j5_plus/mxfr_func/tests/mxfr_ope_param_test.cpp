#include "mxfr_func/mxfr_ope_param.h"
#include "mxfr_func/tests/mxfr_test_param.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using j5_plus::mxfr_func::CMxfrOpeParam;

struct CheckCase {
    const char* name;
    std::function<void(CMxfrOpeParam&)> change;
    bool ok;
};

class MxfrOpeParamCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(MxfrOpeParamCheck, AcceptsOnlyCompleteParameters)
{
    CMxfrOpeParam p = j5_test::SmallMxfrParam();
    GetParam().change(p);
    EXPECT_EQ(p.Check(), GetParam().ok);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MxfrOpeParamCheck,
    ::testing::Values(
        CheckCase{"Complete", [](CMxfrOpeParam&) {}, true},
        CheckCase{"LowerObservationEdgeZero", [](CMxfrOpeParam& p) { p.m_dObsFreqLow = 0.0; }, false},
        CheckCase{"LineSpacingNegative", [](CMxfrOpeParam& p) { p.m_dDeltaF = -2.0; }, false},
        CheckCase{"LineSpacingNaN", [](CMxfrOpeParam& p) { p.m_dDeltaF = std::nan(""); }, false},
        CheckCase{"NoLines", [](CMxfrOpeParam& p) { p.m_uipNline1 = 0; }, false},
        CheckCase{"NoHalfBlock", [](CMxfrOpeParam& p) { p.m_uipNsampHalf = 0; }, false},
        CheckCase{"StrategyZero", [](CMxfrOpeParam& p) { p.m_dStratage = 0.0; }, false},
        CheckCase{"NoOutputs", [](CMxfrOpeParam& p) { p.m_uipOutChNum = 0; }, false},
        CheckCase{"NoAverages", [](CMxfrOpeParam& p) { p.m_ui32XfrMeasNum = 0; }, false},
        CheckCase{"NegativeDriveSave", [](CMxfrOpeParam& p) { p.m_dDriveSave = -0.1; }, false},
        CheckCase{"DriveSaveZero", [](CMxfrOpeParam& p) { p.m_dDriveSave = 0.0; }, true},
        CheckCase{"NoFramePoints", [](CMxfrOpeParam& p) { p.m_uipFramePoints = 0; }, false},
        CheckCase{"NoEndWaitFrames", [](CMxfrOpeParam& p) { p.m_uipEndWaitFrames = 0; }, false},
        // The level, arrays and channel lists are the computations' concern.
        CheckCase{"LevelOutsideTheTables", [](CMxfrOpeParam& p) { p.m_uipLoopCheckLevel = 7; }, true},
        CheckCase{"NoChannelRecords", [](CMxfrOpeParam& p) { p.m_vctInpCh.clear(); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MxfrOpeParam, FreshAndInitialisedRecordsFailTheCheck)
{
    EXPECT_FALSE(CMxfrOpeParam().Check());
    EXPECT_EQ(CMxfrOpeParam().m_i32RanCoreEcnt, 0);

    CMxfrOpeParam p = j5_test::SmallMxfrParam();
    const size_t cap = p.m_vctInpCh.capacity();
    p.Init();
    EXPECT_FALSE(p.Check());
    EXPECT_TRUE(p.m_vctInpCh.empty());
    EXPECT_TRUE(p.m_vctOutCh.empty());
    EXPECT_TRUE(p.m_cdaInpCoef.empty());
    EXPECT_EQ(p.m_vctInpCh.capacity(), cap) << "storage kept";
    EXPECT_EQ(p.m_uipNline, 0u);
    EXPECT_FALSE(p.m_bAllInpCh);
    p.ClearRanCoreEcnt();
    EXPECT_EQ(p.m_i32RanCoreEcnt, CMxfrOpeParam::sm_i32RanCore);
}

TEST(MxfrOpeParam, CopiesAreDeep)
{
    const CMxfrOpeParam a = j5_test::SmallMxfrParam();
    CMxfrOpeParam b = a;
    b.m_vctInpCh[0].m_dAmbNoise = 3.0;
    b.m_cdaInpCoef[1] = 9.0;
    EXPECT_EQ(a.m_vctInpCh[0].m_dAmbNoise, 0.0);
    EXPECT_EQ(a.m_cdaInpCoef[1], 1.0);
    b = b;
    EXPECT_EQ(b.m_vctInpCh.size(), 3u);
}

}  // namespace
