#include "mxfr_func/mxfr_data.h"
#include "mxfr_func/mxfr_ope_param.h"
#include "mxfr_func/tests/mxfr_test_param.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using j5_plus::mxfr_func::CMxfrData;
using j5_plus::mxfr_func::CMxfrOpeParam;

template <typename M>
void ExpectShape(const M& m, uint64_t rows, uint64_t cols, uint64_t n, const char* name)
{
    EXPECT_EQ(m.GetRow(), rows) << name;
    EXPECT_EQ(m.GetCol(), cols) << name;
    EXPECT_EQ(m.GetNum(), n) << name;
}

// O = 2, I = 4 of which 3 are control channels, L = 200, N = 512, B = 1024.
TEST(MxfrData, CreateSizesTheChannelDimensionByTheTakingPartChannels)
{
    for (bool bAll : {true, false}) {
        CMxfrOpeParam p = j5_test::SmallMxfrParam(2, 4);
        p.m_uipCtrlChNum = 3;
        p.m_vctInpCh[3].m_bCtrlCh = false;
        p.m_bAllInpCh = bAll;
        const uint64_t c = bAll ? 4 : 3;
        CMxfrData d;
        ASSERT_TRUE(d.Create(p));
        ASSERT_TRUE(d.Check());
        ExpectShape(d.m_DrvWave, 2, 1, 1024, "DrvWave");
        ExpectShape(d.m_Xfr, c, 2, 201, "Xfr");
        ExpectShape(d.m_IXfr, 2, c, 201, "IXfr");
        ExpectShape(d.m_Coh, c, 2, 201, "Coh");
        ExpectShape(d.m_Gxx, 2, 2, 201, "Gxx");
        ExpectShape(d.m_Gyy, c, c, 201, "Gyy");
        ExpectShape(d.m_Gxy, 2, c, 201, "Gxy");
        ExpectShape(d.m_DrvAmp, 2, 1, 1024, "DrvAmp");
        ExpectShape(d.m_DrvSpec, 2, 1, 401, "DrvSpec");
        ExpectShape(d.m_RespSpec, c, 1, 401, "RespSpec");
        ExpectShape(d.m_WorkSpec, c, 1, 401, "WorkSpec");
        ExpectShape(d.m_DrvShape, 2, 1, 401, "DrvShape");
        ExpectShape(d.m_ConvCoef, 2, c, 401, "ConvCoef");
        ExpectShape(d.m_PseudoWave, 2, 1, 1024, "PseudoWave");
        ExpectShape(d.m_DrvFrame, 2, 1, 1024, "DrvFrame");
        ExpectShape(d.m_InpWave, 4, 1, 2048, "InpWave: every input, twice the drive row");
        EXPECT_EQ(d.m_RmsHalf.GetRow(), 2u);
        EXPECT_EQ(d.m_RmsFull.GetCol(), c);
        EXPECT_TRUE(d.m_Gxy.IsCplx());
        ASSERT_EQ(d.m_Window.size(), 512u);
        EXPECT_EQ(d.m_Window[0], 0.0);
        EXPECT_NEAR(d.m_Window[256], 1.0, 1e-15);
        EXPECT_NEAR(d.m_Window[128], 0.5, 1e-12);
        EXPECT_EQ(d.m_Tmp1.size(), 512u);
        EXPECT_EQ(d.m_Tmp2.size(), 2048u);
        EXPECT_EQ(d.m_Tmp3.size(), 1024u);
    }
}

TEST(MxfrData, OnlyACreatedRecordPassesTheCheck)
{
    CMxfrData fresh;
    EXPECT_FALSE(fresh.Check());

    CMxfrOpeParam p = j5_test::SmallMxfrParam();
    p.m_uipNline1 = 0;
    CMxfrData d;
    EXPECT_FALSE(d.Create(p));
    EXPECT_FALSE(d.Check());
    EXPECT_EQ(d.m_DrvWave.GetRow(), 2u) << "sized before the failing member";
    EXPECT_EQ(d.m_Xfr.GetRow(), 0u);

    ASSERT_TRUE(d.Create(j5_test::SmallMxfrParam()));
    EXPECT_TRUE(d.Check());
    CMxfrData copy = d;
    EXPECT_TRUE(copy.Check());
    copy.m_Tmp1[0] = 5.0;
    EXPECT_EQ(d.m_Tmp1[0], 0.0) << "copies are deep";
    copy = copy;
    EXPECT_EQ(copy.m_Tmp1[0], 5.0);
    d.Init();
    EXPECT_FALSE(d.Check());
    EXPECT_EQ(d.m_InpWave.GetRow(), 0u);
    EXPECT_TRUE(d.m_Window.empty());
}

}  // namespace
