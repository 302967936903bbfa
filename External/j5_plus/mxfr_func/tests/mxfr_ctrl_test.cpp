// The measurement control without a board: its conditions, its frame handlers fed with
// hand-made board frames, and the measurement thread's paths that need no acquisition.

#include "common/thread_event.h"
#include "j5_hw/j5_hw_dev_ctrl.h"
#include "mxfr_func/mxfr_ctrl.h"
#include "mxfr_func/mxfr_data.h"
#include "mxfr_func/mxfr_loop_stat.h"
#include "mxfr_func/mxfr_ope_param.h"
#include "mxfr_func/tests/mxfr_ctrl_test_access.h"
#include "mxfr_func/tests/mxfr_test_param.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using j5_plus::common::CDataArrayMtxCplxT;
using j5_plus::common::thread_event::CreateEventW;
using j5_plus::common::thread_event::UniqueEvent;
using j5_plus::common::thread_event::WAIT_RETURN_SIGNALED;
using j5_plus::common::thread_event::WaitForEvent;
using j5_plus::j5_hw::CJ5HwDevCtrl;
using j5_plus::j5_hw::CJ5HwRmtStateIn;
using j5_plus::j5_hw::CJ5HwRmtStateOut;
using j5_plus::mxfr_func::CMxfrCtrl;
using j5_plus::mxfr_func::CMxfrCtrlTestAccess;
using j5_plus::mxfr_func::CMxfrData;
using j5_plus::mxfr_func::CMxfrLoopStatList;
using j5_plus::mxfr_func::CMxfrOpeParam;
using DRV_STAT = j5_plus::j5_hw::j5_hw_const_def::DRV_STAT;

constexpr double kVoltsPerCount = 4.7063253012048196e-9;
constexpr uint64_t kFrame = 384;  // board samples per channel and frame: not a divisor of 2N
constexpr uint64_t kRespDelay = 52;
constexpr uint64_t kRing = 4;  // frames of the hand-made rings
constexpr CJ5HwRmtStateOut::RMT_OUT kRmtOutAbort = static_cast<CJ5HwRmtStateOut::RMT_OUT>(11);

// 3 inputs and 2 outputs at 10240 Hz, where the board samples at the analysis rate (no
// decimation), so that every acquired sample is one board word.
CMxfrOpeParam BoardRateParam()
{
    CMxfrOpeParam p = j5_test::SmallMxfrParam(2, 3);
    p.m_dFsamp = 10240.0;
    p.m_dDeltaF = 20.0;
    p.m_dObsFreq = 4000.0;
    p.m_dObsFreqHigh = 4000.0;
    p.m_dObsFreqLow = 100.0;
    p.m_uipFramePoints = kFrame;
    return p;
}

// A ring of board frames, channels interleaved sample by sample.
class BoardRing {
public:
    BoardRing(uint64_t uipCh, uint64_t uipFrameLen)
        : m_uipCh(uipCh), m_uipFrameLen(uipFrameLen), m_aWord(kRing * uipFrameLen * uipCh, 0)
    {
    }
    int32_t* Data() { return m_aWord.data(); }
    int32_t& Word(uint64_t uipFrame, uint64_t uipSample, uint64_t uipCh)
    {
        return m_aWord[(uipFrame % kRing) * m_uipFrameLen * m_uipCh + uipSample * m_uipCh + uipCh];
    }
    // Fills frame `k` (board samples kF … kF+F−1) from `fn(channel, board sample)`.
    void Fill(uint64_t k, const std::function<int32_t(uint64_t, uint64_t)>& fn)
    {
        for (uint64_t j = 0; j < m_uipFrameLen; ++j)
            for (uint64_t i = 0; i < m_uipCh; ++i)
                Word(k, j, i) = fn(i, k * m_uipFrameLen + j);
    }

private:
    uint64_t m_uipCh;
    uint64_t m_uipFrameLen;
    std::vector<int32_t> m_aWord;
};

// A measurement control with accepted conditions and no board behind it (a board object that
// is not attached: every board operation fails).
class MxfrCtrlTest : public ::testing::Test {
protected:
    MxfrCtrlTest() : m_param(BoardRateParam()) {}

    bool Accept(bool bInpLpf = false, uint64_t uipRespDelay = kRespDelay)
    {
        if (!m_data.Create(m_param))
            return false;
        return m_ctrl.SetCond(&m_param, &m_data, &m_list, &m_dev, &m_rmtOut, m_evDone.get(), m_evFail.get(),
                              bInpLpf, uipRespDelay, false);
    }

    // Feeds frames 0, 1, … made by `fn` until the block is complete (at most `uipMax`).
    uint64_t FeedUntilComplete(BoardRing& ring, const std::function<int32_t(uint64_t, uint64_t)>& fn,
                               uint64_t uipMax = 16)
    {
        uint64_t k = 0;
        for (; k < uipMax && !CMxfrCtrlTestAccess::BlockComplete(m_ctrl); ++k) {
            ring.Fill(k, fn);
            EXPECT_TRUE(m_ctrl.FuncInput(ring.Data(), k % kRing, false, false));
        }
        return k;
    }

    double Inp(uint64_t uipRow, uint64_t uipSample) const
    {
        return m_data.m_InpWave.GetElm(uipRow, 0)[uipSample];
    }

    CMxfrOpeParam m_param;
    CMxfrData m_data;
    CMxfrLoopStatList m_list;
    CJ5HwDevCtrl m_dev;
    CJ5HwRmtStateOut m_rmtOut;
    UniqueEvent m_evDone{CreateEventW(false, false)};
    UniqueEvent m_evFail{CreateEventW(false, false)};
    CMxfrCtrl m_ctrl;
};

// ---- Conditions ----

struct CondCase {
    const char* name;
    std::function<void(CMxfrOpeParam&)> fnParam;
    uint64_t uipRespDelay;
    bool bAccepted;
};

class MxfrCtrlCond : public MxfrCtrlTest, public ::testing::WithParamInterface<CondCase> {};

TEST_P(MxfrCtrlCond, AcceptsOnlyWhatTheFrameHandlersCanWorkWith)
{
    ASSERT_TRUE(m_data.Create(m_param));
    GetParam().fnParam(m_param);
    EXPECT_EQ(m_ctrl.SetCond(&m_param, &m_data, &m_list, &m_dev, &m_rmtOut, m_evDone.get(), m_evFail.get(),
                             true, GetParam().uipRespDelay, false),
              GetParam().bAccepted);
    EXPECT_EQ(m_ctrl.GetLastXfrCtrlStat(),
              GetParam().bAccepted ? CMxfrCtrl::XFRCTRL_STAT_READY : CMxfrCtrl::XFRCTRL_STAT_INIT);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MxfrCtrlCond,
    ::testing::Values(
        CondCase{"Valid", [](CMxfrOpeParam&) {}, kRespDelay, true},
        CondCase{"DelayOneBelowTheFrame", [](CMxfrOpeParam&) {}, kFrame - 1, true},
        // A delay of a whole frame would leave a first frame of no samples, or of a negative
        // count that wraps.
        CondCase{"DelayOfAWholeFrame", [](CMxfrOpeParam&) {}, kFrame, false},
        CondCase{"ParamsFailTheirCheck", [](CMxfrOpeParam& p) { p.m_dObsFreqLow = 0.0; }, kRespDelay, false},
        CondCase{"LoopCheckLevelAboveTwo", [](CMxfrOpeParam& p) { p.m_uipLoopCheckLevel = 3; }, kRespDelay,
                 false},
        CondCase{"InputRowOutOfRange", [](CMxfrOpeParam& p) { p.m_cdaInpChIndex[2] = 3; }, kRespDelay, false},
        CondCase{"OutputRowOutOfRange", [](CMxfrOpeParam& p) { p.m_cdaOutChIndex[0] = 2; }, kRespDelay,
                 false},
        CondCase{"FactorMissing", [](CMxfrOpeParam& p) { p.m_cdaInpCoef.pop_back(); }, kRespDelay, false},
        CondCase{"OutputChannelMissing", [](CMxfrOpeParam& p) { p.m_vctOutCh.pop_back(); }, kRespDelay,
                 false},
        // Data created for fewer inputs than the parameters name.
        CondCase{"DataForFewerInputs", [](CMxfrOpeParam& p) { p.m_uipInpChNum = 4; }, kRespDelay, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MxfrCtrlTest, NullPointersAndUncheckedDataAreRefused)
{
    ASSERT_TRUE(m_data.Create(m_param));
    EXPECT_FALSE(m_ctrl.SetCond(nullptr, &m_data, &m_list, &m_dev, &m_rmtOut, m_evDone.get(), m_evFail.get(),
                                true, kRespDelay, false));
    EXPECT_FALSE(m_ctrl.SetCond(&m_param, &m_data, &m_list, &m_dev, &m_rmtOut, nullptr, m_evFail.get(), true,
                                kRespDelay, false));
    CMxfrData empty;
    EXPECT_FALSE(m_ctrl.SetCond(&m_param, &empty, &m_list, &m_dev, &m_rmtOut, m_evDone.get(), m_evFail.get(),
                                true, kRespDelay, false));
}

TEST_F(MxfrCtrlTest, WithoutConditionsEverythingRefuses)
{
    BoardRing ring(3, kFrame);
    DRV_STAT eStat = j5_plus::j5_hw::j5_hw_const_def::DRV_STAT_ACTIVE;
    EXPECT_FALSE(m_ctrl.FuncInput(ring.Data(), 0, false, false));
    EXPECT_FALSE(m_ctrl.FuncOutput(ring.Data(), 0, false, false, &eStat));
    EXPECT_FALSE(m_ctrl.StartMeasXfr(false, false, false, 0, {}, {}, {}, 1));
    EXPECT_FALSE(m_ctrl.StopMeasXfr());
    EXPECT_FALSE(m_ctrl.RetryMeasXfr());
    uint32_t ui32Module = 0, ui32Ch = 0;
    double dP = 0.0, dM = 0.0;
    EXPECT_FALSE(m_ctrl.GetAbortInfo(&ui32Module, &ui32Ch, &dP, &dM));
    EXPECT_FALSE(m_ctrl.IsDevErrorFault());
    EXPECT_FALSE(m_ctrl.IsNotReady());
    EXPECT_EQ(m_ctrl.GetLastXfrCtrlStat(), CMxfrCtrl::XFRCTRL_STAT_INIT);

    ASSERT_TRUE(Accept());
    EXPECT_FALSE(m_ctrl.FuncInput(nullptr, 0, false, false));
    EXPECT_FALSE(m_ctrl.FuncOutput(nullptr, 0, false, false, &eStat));
}

// ---- Input frames ----

// Board input i fills row kRowOf[i]; each row has its own factor, and row 2 keeps its mean.
TEST_F(MxfrCtrlTest, InputFramesFillTheBlockAfterTheResponseDelay)
{
    const uint64_t kRowOf[3] = {1, 2, 0};
    const double kCoef[3] = {1.0, 2.0, -0.5};
    for (uint64_t i = 0; i < 3; ++i) {
        m_param.m_cdaInpChIndex[i] = kRowOf[i];
        m_param.m_cdaInpCoef[i] = kCoef[i];
    }
    m_param.m_vctInpCh[2].m_bDcInput = true;
    ASSERT_TRUE(Accept());
    CMxfrCtrlTestAccess::BeginAcquisition(m_ctrl, true);

    // Board sample t of input i carries (i + 1) × 100000 + t counts.
    auto word = [](uint64_t i, uint64_t t) { return static_cast<int32_t>((i + 1) * 100000 + t); };
    BoardRing ring(3, kFrame);
    // A paused frame is ignored entirely, the delay skip included.
    ring.Fill(0, [](uint64_t, uint64_t) { return 7777777; });
    EXPECT_TRUE(m_ctrl.FuncInput(ring.Data(), 0, true, false));
    EXPECT_EQ(CMxfrCtrlTestAccess::AcquiredSamples(m_ctrl), 0u);

    const uint64_t uipBlock = m_param.m_uipNsamp2;
    // 1024 samples after a 52-sample delay: 332 + 384 from the first two frames, then 308 of
    // the third; the rest of it is dropped.
    EXPECT_EQ(FeedUntilComplete(ring, word), 3u);
    EXPECT_EQ(CMxfrCtrlTestAccess::AcquiredSamples(m_ctrl), uipBlock);

    for (uint64_t i = 0; i < 3; ++i) {
        const uint64_t r = kRowOf[i];
        double dMean = 0.0;
        for (uint64_t m = 0; m < uipBlock; ++m)
            dMean += word(i, kRespDelay + m) * kVoltsPerCount * kCoef[r];
        dMean /= static_cast<double>(uipBlock);
        const double dKeep = m_param.m_vctInpCh[r].m_bDcInput ? 0.0 : dMean;
        for (uint64_t m :
             {uint64_t{0}, uint64_t{331}, uint64_t{332}, uint64_t{715}, uint64_t{716}, uipBlock - 1}) {
            const double dWant = word(i, kRespDelay + m) * kVoltsPerCount * kCoef[r] - dKeep;
            EXPECT_NEAR(Inp(r, m), dWant, 1e-12 * std::fabs(dMean)) << "input " << i << " sample " << m;
        }
    }
    // Later frames of the same acquisition change nothing.
    const double dBefore = Inp(0, 5);
    ring.Fill(3, [](uint64_t, uint64_t) { return 1234567; });
    EXPECT_TRUE(m_ctrl.FuncInput(ring.Data(), 3, false, false));
    EXPECT_EQ(Inp(0, 5), dBefore);
    EXPECT_EQ(CMxfrCtrlTestAccess::AcquiredSamples(m_ctrl), uipBlock);
}

// At 1024 Hz the board runs five times faster; a sine at the board rate must come out of the
// decimator as the same sine at the analysis rate, aligned after the response delay and
// continuous across frame boundaries.
TEST_F(MxfrCtrlTest, DecimatedFramesStayContinuousAndAligned)
{
    m_param = j5_test::SmallMxfrParam(2, 3);
    m_param.m_uipFramePoints = kFrame;
    for (auto& ch : m_param.m_vctInpCh)
        ch.m_bDcInput = true;  // the filter's start would move the mean
    ASSERT_TRUE(Accept());
    CMxfrCtrlTestAccess::BeginAcquisition(m_ctrl, true);
    constexpr double kBoardFs = 5120.0;
    constexpr double kHz = 47.0;
    constexpr double kAmpV = 2.0;
    auto word = [&](uint64_t, uint64_t t) {
        return static_cast<int32_t>(
            std::lround(kAmpV * std::sin(2.0 * std::numbers::pi * kHz * t / kBoardFs) / kVoltsPerCount));
    };
    BoardRing ring(3, kFrame);
    FeedUntilComplete(ring, word, 32);
    ASSERT_TRUE(CMxfrCtrlTestAccess::BlockComplete(m_ctrl));
    // The first samples carry the filter's start from rest (⌈46 / 5⌉ = 10 samples); beyond
    // them ±0.05 dB of pass-band ripple (0.6 %) bounds the error.
    for (uint64_t m = 20; m < m_param.m_uipNsamp2; m += 7) {
        const double dWant = kAmpV * std::sin(2.0 * std::numbers::pi * kHz * (kRespDelay + 5 * m) / kBoardFs);
        EXPECT_NEAR(Inp(0, m), dWant, 0.006 * kAmpV) << "sample " << m;
    }
}

// ---- Input limits ----

struct LimitCase {
    const char* name;
    double dCoef;
    bool bCtrlCh;
    bool bRmsCheck;
    double dLevelP;
    double dLevelM;
    double dRatio;
    double dVolts;  // one sample of row 1, in V at the board
    bool bAbort;
    double dLimitP;
    double dLimitM;
};

class MxfrCtrlLimit : public MxfrCtrlTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(MxfrCtrlLimit, FirstChannelOutsideItsLimitsAborts)
{
    const LimitCase& c = GetParam();
    m_param.m_cdaInpCoef[1] = c.dCoef;
    auto& ch = m_param.m_vctInpCh[1];
    ch.m_bCtrlCh = c.bCtrlCh;
    ch.m_bRmsCheck = c.bRmsCheck;
    ch.m_dAbortLevelP = c.dLevelP;
    ch.m_dAbortLevelM = c.dLevelM;
    ch.m_dAbortRatio = c.dRatio;
    ASSERT_TRUE(Accept());
    CMxfrCtrlTestAccess::BeginAcquisition(m_ctrl, true);
    BoardRing ring(3, kFrame);
    const auto i32Spike = static_cast<int32_t>(std::lround(c.dVolts / kVoltsPerCount));
    FeedUntilComplete(ring, [&](uint64_t i, uint64_t t) {
        return i == 1 && t == 500 ? i32Spike : static_cast<int32_t>(1000 + t);
    });
    ASSERT_TRUE(CMxfrCtrlTestAccess::BlockComplete(m_ctrl));

    EXPECT_EQ(m_ctrl.IsAbort(), c.bAbort);
    EXPECT_EQ(m_rmtOut.IsActive(kRmtOutAbort), c.bAbort);
    uint32_t ui32Module = 0, ui32Ch = 0;
    double dP = 0.0, dM = 0.0;
    EXPECT_EQ(m_ctrl.GetAbortInfo(&ui32Module, &ui32Ch, &dP, &dM), c.bAbort);
    if (c.bAbort) {
        EXPECT_EQ(ui32Module, 11u);
        EXPECT_EQ(ui32Ch, 1u);
        EXPECT_DOUBLE_EQ(dP, c.dLimitP);
        EXPECT_DOUBLE_EQ(dM, c.dLimitM);
        // The block is not kept: the data still holds what the reset left.
        EXPECT_EQ(Inp(0, 0), 0.0);
    } else {
        EXPECT_NE(Inp(0, 0), 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MxfrCtrlLimit,
    ::testing::Values(
        LimitCase{"WithinFullScale", 1.0, true, false, 0.0, 0.0, 1.0, 9.9, false, 0.0, 0.0},
        LimitCase{"BeyondFullScale", 1.0, true, false, 0.0, 0.0, 1.0, 10.05, true, 10.0, -10.0},
        // The full scale is 10 V in the channel's unit, whatever the sign of the factor.
        LimitCase{"FullScaleInTheChannelsUnit", -2.0, true, false, 0.0, 0.0, 1.0, -10.05, true, 20.0, -20.0},
        LimitCase{"AbortLevelsNarrowTheRange", 1.0, true, true, 0.5, -0.4, 1.0, -0.45, true, 0.5, -0.4},
        LimitCase{"AbortRatioWidensTheLevels", 1.0, true, true, 0.5, -0.4, 2.0, 0.9, false, 0.0, 0.0},
        LimitCase{"OnlyControlChannelsAreJudged", 1.0, false, true, 0.5, -0.4, 1.0, 10.05, false, 0.0, 0.0},
        // A channel whose factor is 0 reads 0 whatever comes in: it has no range to leave.
        LimitCase{"ZeroFactorWithoutAbortLevels", 0.0, true, false, 0.0, 0.0, 1.0, 10.05, false, 0.0, 0.0},
        LimitCase{"ZeroFactorWithAbortLevels", 0.0, true, true, 0.5, -0.5, 1.0, 10.05, false, 0.0, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MxfrCtrlTest, OnlyTheFirstChannelOutsideItsLimitsIsRecorded)
{
    ASSERT_TRUE(Accept());
    CMxfrCtrlTestAccess::BeginAcquisition(m_ctrl, true);
    BoardRing ring(3, kFrame);
    // Input 2 leaves its range in the first frame, inputs 0 and 1 only in the second.
    const auto i32Over = static_cast<int32_t>(std::lround(10.05 / kVoltsPerCount));
    FeedUntilComplete(ring, [&](uint64_t i, uint64_t t) {
        return (i == 2 && t == 100) || (i < 2 && t == 600) ? i32Over : 0;
    });
    uint32_t ui32Module = 0, ui32Ch = 0;
    double dP = 0.0, dM = 0.0;
    ASSERT_TRUE(m_ctrl.GetAbortInfo(&ui32Module, &ui32Ch, &dP, &dM));
    EXPECT_EQ(ui32Module, 12u);
    EXPECT_EQ(ui32Ch, 2u);
}

// ---- Output frames ----

TEST_F(MxfrCtrlTest, DrivePlaysOnceInBoardOrderThenSilence)
{
    m_param.m_cdaOutChIndex[0] = 1;  // board output 0 plays drive row 1
    m_param.m_cdaOutChIndex[1] = 0;
    ASSERT_TRUE(Accept());
    CMxfrCtrlTestAccess::BeginAcquisition(m_ctrl, true);
    const uint64_t uipBlock = m_param.m_uipNsamp2;
    auto row0 = [](uint64_t m) { return 0.001 * static_cast<double>(m) - 0.5; };
    auto row1 = [](uint64_t m) { return m == 0 ? 10.0 : m == 1 ? -10.0 : 0.25; };
    for (uint64_t m = 0; m < uipBlock; ++m) {
        m_data.m_DrvFrame.GetElm(0, 0)[m] = row0(m);
        m_data.m_DrvFrame.GetElm(1, 0)[m] = row1(m);
    }
    bool bOutOfRange = true;
    ASSERT_TRUE(CMxfrCtrlTestAccess::PrepareDrive(m_ctrl, &bOutOfRange));
    EXPECT_FALSE(bOutOfRange);
    ASSERT_EQ(CMxfrCtrlTestAccess::DriveLength(m_ctrl), uipBlock);  // no rate change at 10240 Hz

    BoardRing ring(2, kFrame);
    auto counts = [](double v) { return static_cast<int32_t>(std::floor(v * 214748364.7 + 0.5)); };
    // 1024 samples: two whole frames, 256 samples of the third, then silence.
    for (uint64_t k = 0; k < 4; ++k) {
        ring.Fill(k, [](uint64_t, uint64_t) { return 99; });
        DRV_STAT eStat = j5_plus::j5_hw::j5_hw_const_def::DRV_STAT_ACTIVE;
        ASSERT_TRUE(m_ctrl.FuncOutput(ring.Data(), k, false, false, &eStat));
        EXPECT_EQ(eStat, j5_plus::j5_hw::j5_hw_const_def::DRV_STAT_REST);
        for (uint64_t j = 0; j < kFrame; ++j) {
            const uint64_t m = k * kFrame + j;
            const bool bPlayed = m < uipBlock;
            ASSERT_EQ(ring.Word(k, j, 0), bPlayed ? counts(row1(m)) : 0) << "frame " << k << " sample " << j;
            ASSERT_EQ(ring.Word(k, j, 1), bPlayed ? counts(row0(m)) : 0) << "frame " << k << " sample " << j;
        }
    }
    EXPECT_EQ(ring.Word(0, 0, 0), 2147483647);
    EXPECT_EQ(ring.Word(0, 1, 0), -2147483647);
}

TEST_F(MxfrCtrlTest, DriveBeyondFullScaleIsReportedAndClamped)
{
    ASSERT_TRUE(Accept());
    CMxfrCtrlTestAccess::BeginAcquisition(m_ctrl, true);
    m_data.m_DrvFrame.GetElm(1, 0)[3] = 10.5;
    m_data.m_DrvFrame.GetElm(1, 0)[4] = -10.5;
    bool bOutOfRange = false;
    ASSERT_TRUE(CMxfrCtrlTestAccess::PrepareDrive(m_ctrl, &bOutOfRange));
    EXPECT_TRUE(bOutOfRange);

    // A drive not a number is out of range as well.
    CMxfrCtrlTestAccess::BeginAcquisition(m_ctrl, true);
    m_data.m_DrvFrame.GetElm(0, 0)[7] = std::nan("");
    ASSERT_TRUE(CMxfrCtrlTestAccess::PrepareDrive(m_ctrl, &bOutOfRange));
    EXPECT_TRUE(bOutOfRange);
    BoardRing ring(2, kFrame);
    ASSERT_TRUE(m_ctrl.FuncOutput(ring.Data(), 0, false, false, nullptr));
    EXPECT_EQ(ring.Word(0, 7, 0), 0);

    CMxfrCtrlTestAccess::BeginAcquisition(m_ctrl, true);
    m_data.m_DrvFrame.GetElm(1, 0)[3] = 10.5;
    m_data.m_DrvFrame.GetElm(1, 0)[4] = -10.5;
    ASSERT_TRUE(CMxfrCtrlTestAccess::PrepareDrive(m_ctrl, &bOutOfRange));
    ASSERT_TRUE(m_ctrl.FuncOutput(ring.Data(), 0, false, false, nullptr));
    EXPECT_EQ(ring.Word(0, 3, 1), 2147483647);
    EXPECT_EQ(ring.Word(0, 4, 1), -2147483647);
}

// ---- Remote ready input ----

TEST_F(MxfrCtrlTest, LossOfTheReadyInputHoldsUntilTheNextAcquisition)
{
    ASSERT_TRUE(Accept());
    CJ5HwRmtStateIn rmtIn;
    EXPECT_TRUE(m_ctrl.FuncRemoteCtrl(rmtIn));
    EXPECT_FALSE(m_ctrl.IsNotReady());
    ASSERT_TRUE(rmtIn.SetState(static_cast<CJ5HwRmtStateIn::RMT_IN>(2), CJ5HwRmtStateIn::STATE_FALL));
    EXPECT_TRUE(m_ctrl.FuncRemoteCtrl(rmtIn));
    EXPECT_TRUE(m_ctrl.IsNotReady());
    ASSERT_TRUE(rmtIn.SetState(static_cast<CJ5HwRmtStateIn::RMT_IN>(2), CJ5HwRmtStateIn::STATE_RISE));
    EXPECT_TRUE(m_ctrl.FuncRemoteCtrl(rmtIn));
    EXPECT_TRUE(m_ctrl.IsNotReady()) << "only the next acquisition's reset makes it ready again";
    CMxfrCtrlTestAccess::BeginAcquisition(m_ctrl, false);
    EXPECT_FALSE(m_ctrl.IsNotReady());
}

// ---- The measurement thread without acquisitions ----

TEST_F(MxfrCtrlTest, NothingToMeasureCompletesAtOnceAndNeedsARetry)
{
    ASSERT_TRUE(Accept());
    ASSERT_TRUE(m_ctrl.StartMeasXfr(false, false, false, 0, {}, {}, {}, 1));
    ASSERT_EQ(WaitForEvent(m_evDone.get(), 10000), WAIT_RETURN_SIGNALED);
    EXPECT_EQ(m_ctrl.GetLastXfrCtrlStat(), CMxfrCtrl::XFRCTRL_STAT_COMPLETE);
    EXPECT_EQ(m_ctrl.GetCurXfrStep(), 0u);
    EXPECT_FALSE(m_ctrl.StartMeasXfr(false, false, false, 0, {}, {}, {}, 1));
    EXPECT_FALSE(m_ctrl.StopMeasXfr()) << "nothing runs";
    ASSERT_TRUE(m_ctrl.RetryMeasXfr());
    EXPECT_EQ(m_ctrl.GetLastXfrCtrlStat(), CMxfrCtrl::XFRCTRL_STAT_READY);
    EXPECT_TRUE(m_ctrl.StartMeasXfr(false, false, false, 0, {}, {}, {}, 1));
    EXPECT_EQ(WaitForEvent(m_evDone.get(), 10000), WAIT_RETURN_SIGNALED);
}

// A board that cannot even reset its fault line fails the first acquisition; the fail event
// comes, and a stop asked for afterwards finds the thread ended and joins it at once instead of
// waiting for an acknowledgement that nobody gives.
TEST_F(MxfrCtrlTest, StopAfterAFailedMeasurementJoinsTheEndedThread)
{
    ASSERT_TRUE(Accept());
    ASSERT_TRUE(m_ctrl.StartMeasXfr(true, true, false, 0, {}, {}, {}, 1));
    ASSERT_EQ(WaitForEvent(m_evFail.get(), 10000), WAIT_RETURN_SIGNALED);
    EXPECT_EQ(m_ctrl.GetLastXfrCtrlStat(), CMxfrCtrl::XFRCTRL_STAT_AMBNOISE);
    EXPECT_EQ(m_ctrl.GetFailReason(), CMxfrCtrl::MEAS_FAIL_DRIVE);
    EXPECT_FALSE(m_ctrl.IsAbort());
    EXPECT_TRUE(m_ctrl.StopMeasXfr());
    ASSERT_TRUE(m_ctrl.RetryMeasXfr());
    EXPECT_TRUE(m_ctrl.StartMeasXfr(false, false, false, 0, {}, {}, {}, 1));
    EXPECT_EQ(WaitForEvent(m_evDone.get(), 10000), WAIT_RETURN_SIGNALED);
}

// Continuing with no further average from cross spectra that hold nothing: no acquisition is
// made, and the transfer function of empty spectra has no inverse. That is a failed
// measurement, not a complete one.
TEST_F(MxfrCtrlTest, InverseThatCannotBeComputedFailsTheMeasurement)
{
    ASSERT_TRUE(Accept());
    m_param.m_dDriveSave = 0.0;  // no regularisation to rescue the empty matrix
    const CMxfrData empty = m_data;
    ASSERT_TRUE(m_ctrl.StartMeasXfr(false, false, true, 0, empty.m_Gxx, empty.m_Gxy, empty.m_Gyy, 0));
    ASSERT_EQ(WaitForEvent(m_evFail.get(), 10000), WAIT_RETURN_SIGNALED);
    EXPECT_NE(WaitForEvent(m_evDone.get(), 0), WAIT_RETURN_SIGNALED);
    EXPECT_EQ(m_ctrl.GetLastXfrCtrlStat(), CMxfrCtrl::XFRCTRL_STAT_XFR);
    EXPECT_EQ(m_ctrl.GetFailReason(), CMxfrCtrl::MEAS_FAIL_ERROR);
}

TEST_F(MxfrCtrlTest, ContinuationNeedsMatricesOfThisMeasurement)
{
    ASSERT_TRUE(Accept());
    CDataArrayMtxCplxT<double> wrong;
    ASSERT_TRUE(wrong.Create(true, 2, 2, m_param.m_uipNline1 - 1));
    EXPECT_FALSE(m_ctrl.StartMeasXfr(false, false, true, 4, wrong, m_data.m_Gxy, m_data.m_Gyy, 4));
    EXPECT_FALSE(m_ctrl.StartMeasXfr(false, false, true, 4, m_data.m_Gxx, m_data.m_Gyy, m_data.m_Gyy, 4));
    // A count that would wrap its field continues nothing and must not pass as complete.
    EXPECT_FALSE(
        m_ctrl.StartMeasXfr(false, false, true, 0xFFFFFFF0u, m_data.m_Gxx, m_data.m_Gxy, m_data.m_Gyy, 0x20));
    EXPECT_EQ(m_ctrl.GetLastXfrCtrlStat(), CMxfrCtrl::XFRCTRL_STAT_READY);
}

}  // namespace
