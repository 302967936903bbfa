#include "com_def/comdef_const.h"
#include "com_def/comdef_system_const.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace j5_plus::com_def;
using namespace j5_plus::com_def::comdefsystemconst;

TEST(ComDefConstIsStart, OnlyExcitationStatesCount)
{
    const int32_t aStarted[] = {2, 3, 7, 8, 12, 13, 14, 101, 201, 301, 401, 402, 403, 404, 405, 406};
    for (int32_t i = -2; i <= 500; ++i) {
        bool bExpected = false;
        for (int32_t s : aStarted)
            bExpected = bExpected || s == i;
        EXPECT_EQ(comdefconst::IsStart(comdefconst::OPE_STAT(i)), bExpected) << i;
    }
}

// Every row of both tables, read back through every conversion that reaches it.
struct FreqRowCase {
    int32_t code;
    double dFsamp;
    double dFmax;
};

const FreqRowCase kFreqRows[] = {
    {1, 128000, 50000}, {2, 102400, 40000}, {3, 81920, 32000}, {4, 51200, 20000}, {5, 40960, 16000},
    {6, 25600, 10000},  {7, 20480, 8000},   {8, 12800, 5000},  {9, 10240, 4000},  {10, 8192, 3200},
    {11, 5120, 2000},   {12, 4096, 1600},   {13, 2560, 1000},  {14, 2048, 800},   {15, 1280, 500},
    {16, 1024, 400},    {17, 819.2, 320},   {18, 512, 200},    {19, 409.6, 160},  {20, 256, 100},
    {21, 204.8, 80},    {22, 128, 50},      {23, 102.4, 40},   {24, 81.92, 32},
};

class ComDefFreqTable : public ::testing::TestWithParam<FreqRowCase> {};

TEST_P(ComDefFreqTable, EveryConversionReachesTheRow)
{
    const FreqRowCase& row = GetParam();
    // The sampling frequency is 2.56 times the analysis range in every row.
    EXPECT_NEAR(row.dFsamp, 2.56 * row.dFmax, 1e-9 * row.dFsamp);
    EXPECT_EQ(ConvCodeToFmax(FMAX(row.code)), row.dFmax);
    EXPECT_EQ(ConvCodeToFsamp(FSAMP(row.code)), row.dFsamp);
    EXPECT_EQ(ConvFmaxToCode(row.dFmax), FMAX(row.code));
    EXPECT_EQ(ConvFsampToCode(row.dFsamp), FSAMP(row.code));
    EXPECT_EQ(ConvFmaxToFsamp(row.dFmax), FSAMP(row.code));
    EXPECT_EQ(ConvFmaxToFsamp(FMAX(row.code)), FSAMP(row.code));
    EXPECT_EQ(ConvFsampToFmax(row.dFsamp), FMAX(row.code));
    EXPECT_EQ(ConvFsampToFmax(FSAMP(row.code)), FMAX(row.code));
    EXPECT_EQ(ConvFmaxToFsampByCode(FMAX(row.code)), row.dFsamp);
    EXPECT_EQ(ConvFmaxToFsampByVal(row.dFmax), row.dFsamp);
    EXPECT_EQ(ConvFsampToFmaxByCode(FSAMP(row.code)), row.dFmax);
    EXPECT_EQ(ConvFsampToFmaxByVal(row.dFsamp), row.dFmax);
    // Within 1e-4 of the value still finds the row; 1e-3 off finds none of the table.
    EXPECT_EQ(ConvFmaxToCode(row.dFmax * (1 + 0.9e-4)), FMAX(row.code));
    EXPECT_EQ(ConvFsampToCode(row.dFsamp * (1 - 0.9e-4)), FSAMP(row.code));
    EXPECT_EQ(ConvFmaxToCode(row.dFmax * 1.001), FMAX_NONE);
}

INSTANTIATE_TEST_SUITE_P(Rows, ComDefFreqTable, ::testing::ValuesIn(kFreqRows),
                         [](const auto& info) { return "Code" + std::to_string(info.param.code); });

struct LineRowCase {
    int32_t code;
    uint64_t ui64Nsamp;
    uint64_t ui64Nline;
};

const LineRowCase kLineRows[] = {
    {1, 65536, 25600}, {2, 32768, 12800}, {3, 16384, 6400}, {4, 8192, 3200}, {5, 4096, 1600}, {6, 2048, 800},
    {7, 1024, 400},    {8, 512, 200},     {9, 256, 100},    {10, 128, 50},   {11, 64, 25},
};

class ComDefLineTable : public ::testing::TestWithParam<LineRowCase> {};

TEST_P(ComDefLineTable, EveryConversionReachesTheRow)
{
    const LineRowCase& row = GetParam();
    EXPECT_EQ(row.ui64Nsamp * 100, row.ui64Nline * 256);
    EXPECT_EQ(ConvCodeToNline(NLINE(row.code)), row.ui64Nline);
    EXPECT_EQ(ConvCodeToNsamp(NSAMP(row.code)), row.ui64Nsamp);
    EXPECT_EQ(ConvNlineToCode(row.ui64Nline), NLINE(row.code));
    EXPECT_EQ(ConvNsampToCode(row.ui64Nsamp), NSAMP(row.code));
    EXPECT_EQ(ConvNlineToNsamp(NLINE(row.code)), NSAMP(row.code));
    EXPECT_EQ(ConvNlineToNsamp(row.ui64Nline), NSAMP(row.code));
    EXPECT_EQ(ConvNsampToNline(NSAMP(row.code)), NLINE(row.code));
    EXPECT_EQ(ConvNsampToNline(row.ui64Nsamp), NLINE(row.code));
    EXPECT_EQ(ConvNlineToNsampByCode(NLINE(row.code)), row.ui64Nsamp);
    EXPECT_EQ(ConvNlineToNsampByVal(row.ui64Nline), row.ui64Nsamp);
    EXPECT_EQ(ConvNsampToNlineByCode(NSAMP(row.code)), row.ui64Nline);
    EXPECT_EQ(ConvNsampToNlineByVal(row.ui64Nsamp), row.ui64Nline);
    // Counts match exactly.
    EXPECT_EQ(ConvNlineToCode(row.ui64Nline + 1), NLINE_NONE);
}

INSTANTIATE_TEST_SUITE_P(Rows, ComDefLineTable, ::testing::ValuesIn(kLineRows),
                         [](const auto& info) { return "Code" + std::to_string(info.param.code); });

TEST(ComDefSystemConst, CodesOutsideTheTablesFindNothing)
{
    for (int32_t code : {0, 25, -1, 1000}) {
        EXPECT_EQ(ConvCodeToFmax(FMAX(code)), 0.0) << code;
        EXPECT_EQ(ConvCodeToFsamp(FSAMP(code)), 0.0) << code;
        EXPECT_EQ(ConvFmaxToFsamp(FMAX(code)), FSAMP_NONE) << code;
        EXPECT_EQ(ConvFsampToFmax(FSAMP(code)), FMAX_NONE) << code;
        EXPECT_EQ(ConvFmaxToFsampByCode(FMAX(code)), 0.0) << code;
        EXPECT_EQ(ConvFsampToFmaxByCode(FSAMP(code)), 0.0) << code;
    }
    for (int32_t code : {0, 12, -1}) {
        EXPECT_EQ(ConvCodeToNline(NLINE(code)), 0u) << code;
        EXPECT_EQ(ConvCodeToNsamp(NSAMP(code)), 0u) << code;
        EXPECT_EQ(ConvNlineToNsamp(NLINE(code)), NSAMP_NONE) << code;
        EXPECT_EQ(ConvNsampToNline(NSAMP(code)), NLINE_NONE) << code;
        EXPECT_EQ(ConvNlineToNsampByCode(NLINE(code)), 0u) << code;
        EXPECT_EQ(ConvNsampToNlineByCode(NSAMP(code)), 0u) << code;
    }
}

TEST(ComDefSystemConst, ValuesMatchWithinOneTenThousandth)
{
    EXPECT_EQ(ConvFmaxToCode(3200), FMAX(10));
    EXPECT_EQ(ConvFmaxToFsampByVal(3200), 8192.0);
    EXPECT_EQ(ConvFmaxToCode(5000.2), FMAX(8));
    EXPECT_EQ(ConvFmaxToCode(5001), FMAX_NONE);
    EXPECT_EQ(ConvFmaxToCode(0.0), FMAX_NONE);
    EXPECT_EQ(ConvFsampToFmaxByVal(819.2), 320.0);
    EXPECT_EQ(ConvNlineToNsampByVal(800), 2048u);
    EXPECT_EQ(ConvNlineToNsampByVal(1000), 0u);
    EXPECT_EQ(ConvNsampToNlineByVal(1000), 0u);
}

TEST(ComDefSystemConst, NotANumberFindsNoRow)
{
    // The tolerant comparison calls a NaN equal to anything; a frequency that is not a number
    // must still not pick the first row.
    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ConvFmaxToCode(dNaN), FMAX_NONE);
    EXPECT_EQ(ConvFsampToCode(dNaN), FSAMP_NONE);
    EXPECT_EQ(ConvFmaxToFsampByVal(dNaN), 0.0);
    EXPECT_EQ(ConvFsampToFmaxByVal(dNaN), 0.0);
    EXPECT_EQ(GetXfrFreqMax(dNaN), 0.0);
}

TEST(ComDefSystemConst, TheFirstRowIsTheLargest)
{
    EXPECT_EQ(GetMaxFmax(), FMAX(1));
    EXPECT_EQ(GetMaxFmaxVal(), 50000.0);
    EXPECT_EQ(GetMaxFsamp(), FSAMP(1));
    EXPECT_EQ(GetMaxFsampVal(), 128000.0);
}

struct XfrCase {
    double dFreq;
    double dExpected;
};

TEST(ComDefSystemConst, XfrFreqMaxIsTheNextRangeAbove)
{
    const XfrCase aCases[] = {{4500, 5000},   {5000, 8000}, {10, 32},   {31.99, 32}, {32, 40},  {-5, 32},
                              {49999, 50000}, {50000, 0},   {60000, 0}, {0, 32},     {320, 400}};
    for (const XfrCase& c : aCases)
        EXPECT_EQ(GetXfrFreqMax(c.dFreq), c.dExpected) << c.dFreq;
}

TEST(ComDefSystemConst, FcRangeNeedsBothOutputs)
{
    double dLo = -1, dHi = -1;
    EXPECT_FALSE(GetFcRange(nullptr, &dHi));
    EXPECT_FALSE(GetFcRange(&dLo, nullptr));
    EXPECT_EQ(dHi, -1);
    EXPECT_EQ(dLo, -1);
    ASSERT_TRUE(GetFcRange(&dLo, &dHi));
    EXPECT_EQ(dLo, 0.1);
    EXPECT_EQ(dHi, 20.0);
}

TEST(ComDefSystemConst, AutoHighPassOnlyForProfilesStartingBelowFiveLines)
{
    double dFc = -1;
    EXPECT_FALSE(GetAutoHPFFc(1.25, 5, nullptr));
    ASSERT_TRUE(GetAutoHPFFc(1.25, 5, &dFc));
    EXPECT_EQ(dFc, 5.625);
    ASSERT_TRUE(GetAutoHPFFc(1, 5, &dFc));
    EXPECT_EQ(dFc, 0.0);
    ASSERT_TRUE(GetAutoHPFFc(2.5, 0, &dFc));
    EXPECT_EQ(dFc, 1.25);
}

}  // namespace
