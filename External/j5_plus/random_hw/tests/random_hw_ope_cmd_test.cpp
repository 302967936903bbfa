#include "random/random_def_base.h"
#include "random_hw/random_hw_ope_cmd.h"
#include "random_hw/random_hw_ror_nbr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <mutex>
#include <span>
#include <vector>

namespace {

using j5_plus::j5_hw::CJ5HwRmtStateIn;
using j5_plus::j5_hw::CJ5HwRmtStateOut;
using j5_plus::random::CRandomDefBase;
using j5_plus::random_hw::CRandomHwCmdHost;
using j5_plus::random_hw::CRandomHwOpeCmd;
using j5_plus::random_hw::CRandomHwRorNbr;
using j5_plus::random_hw::CRandomHwToneSwitch;
using RMT_IN = CJ5HwRmtStateIn::RMT_IN;
using STATE = CJ5HwRmtStateIn::STATE;

class CFakeTones final : public CRandomHwToneSwitch {
public:
    bool bPaused = false;
    bool bAcceptPause = true;
    bool bEnable = true;
    int nReverse = 0;
    bool RequestPause(bool bPause) override
    {
        if (!bAcceptPause || bPause == bPaused)
            return false;
        bPaused = bPause;
        return true;
    }
    bool RequestReverse() override { return ++nReverse > 0; }
    bool RequestCancel() override { return true; }
    bool SetOperatorEnable(bool b) override
    {
        if (b == bEnable)
            return false;
        bEnable = b;
        return true;
    }
    bool IsPaused() const override { return bPaused; }
};

// The engine as the commands see it, with every change recorded.
class CFakeHost final : public CRandomHwCmdHost {
public:
    std::mutex mtx;
    bool bSetup = true, bRunning = false, bFault = false, bHead = true, bSchedule = false, bUnit = false;
    int32_t i32Run = 1, i32Kind = 1;
    double dLevel = -6.0, dIncDb = 1.0, dIncUnit = 0.0, dRefRms = 1.0;
    bool bLoopInhib = false;
    CRandomDefBase base;
    double dHeadLevel = 99, dHeadInc = 99;
    bool bHeadInhib = false, bRemoteExit = false;
    int nPrepare = 0, nPush = 0, nOpeData = 0, nPrepExc = 0, nExcStart = 0;
    std::vector<int32_t> aPending, aNotify;
    std::vector<double> aSetLevel;
    CJ5HwRmtStateIn lastIn;
    bool bLatchReq = false, bPermit = false, bReady = true, bExtAbort = false, bRemotePause = false,
         bDataCancel = false;
    int nExpire = 0;
    CFakeTones tones;
    std::vector<CRandomHwRorNbr> aBand;
    bool bOpBit = true;

    std::mutex& GetCmdMutex() override { return mtx; }
    bool IsSetupDone() const override { return bSetup; }
    bool IsRunning() const override { return bRunning; }
    bool IsFault() const override { return bFault; }
    int32_t GetRunState() const override { return i32Run; }
    bool HasStatusHead() const override { return bHead; }
    int32_t GetTestKind() const override { return i32Kind; }
    bool IsLevelScheduleEnabled() const override { return bSchedule; }
    bool IsUnitMode() const override { return bUnit; }
    double GetLevel() const override { return dLevel; }
    void SetLevelValue(double d) override { dLevel = d; }
    double GetLevelIncDb() const override { return dIncDb; }
    void SetLevelIncDb(double d) override { dIncDb = d; }
    double GetLevelIncUnit() const override { return dIncUnit; }
    void SetLevelIncUnit(double d) override { dIncUnit = d; }
    bool GetLoopInhib() const override { return bLoopInhib; }
    void SetLoopInhib(bool b) override { bLoopInhib = b; }
    double GetRefRms() const override { return dRefRms; }
    const CRandomDefBase& GetDefBase() const override { return base; }
    void WriteHeadLevel(double d) override { dHeadLevel = d; }
    void WriteHeadLevelInc(double d) override { dHeadInc = d; }
    void WriteHeadCtrlInhib(bool b) override { bHeadInhib = b; }
    void WriteHeadRemoteExit() override { bRemoteExit = true; }
    bool PrepareExc(bool) override { return ++nPrepare > 0; }
    void PushStatus() override { ++nPush; }
    void UpdateOpeData() override { ++nOpeData; }
    void SetNotifyPending(int32_t i) override { aPending.push_back(i); }
    void Notify(int32_t i) override { aNotify.push_back(i); }
    void StoreRmtIn(const CJ5HwRmtStateIn& in) override { lastIn = in; }
    bool TakePermitLatchRequest() override { return std::exchange(bLatchReq, false); }
    bool IsPermitLatched() const override { return bPermit; }
    void SetPermitLatched(bool b) override { bPermit = b; }
    void SetExcSysReady(bool b) override { bReady = b; }
    void SetExtAbortRequest(bool b) override { bExtAbort = b; }
    bool GetRemotePause() const override { return bRemotePause; }
    void SetRemotePause(bool b) override { bRemotePause = b; }
    void SetDataCancel(bool b) override { bDataCancel = b; }
    void ExpireLevelChangeOutput() override { ++nExpire; }
    void CopyRmtOut(CJ5HwRmtStateOut* pOut) override
    {
        (void)pOut->SetState(CJ5HwRmtStateOut::RMT_OUT(6), true);
    }
    bool PrepExc(bool) override { return ++nPrepExc > 0; }
    bool ExcStartFromRemote() override { return ++nExcStart > 0; }
    bool SetLevel(double d, double, bool bRemote) override
    {
        EXPECT_TRUE(bRemote);
        aSetLevel.push_back(d);
        return true;
    }
    CRandomHwToneSwitch* GetToneSwitch() override { return i32Kind == 2 ? &tones : nullptr; }
    std::span<CRandomHwRorNbr> GetBands() override { return aBand; }
    bool GetBandSweepEnableOperator() const override { return bOpBit; }
    void SetBandSweepEnableOperator(bool b) override { bOpBit = b; }
};

// Contact inputs: the board's defaults with the given codes in the given states.
CJ5HwRmtStateIn Inputs(std::initializer_list<std::pair<int32_t, STATE>> aState)
{
    CJ5HwRmtStateIn in;
    for (const auto& [code, state] : aState)
        EXPECT_TRUE(in.SetState(static_cast<RMT_IN>(code), state));
    return in;
}

constexpr STATE kOff = CJ5HwRmtStateIn::STATE_INACTIVE;
constexpr STATE kRise = CJ5HwRmtStateIn::STATE_RISE;
constexpr STATE kOn = CJ5HwRmtStateIn::STATE_ACTIVE;
constexpr STATE kFall = CJ5HwRmtStateIn::STATE_FALL;

// The permission contact is read once per latch request: releasing it later changes nothing,
// and without permission no contact acts and the ready flag stays set.
TEST(RandomHwOpeCmd, PermissionIsLatchedOnRequestOnly)
{
    CFakeHost host;
    CRandomHwOpeCmd cmd;
    CJ5HwRmtStateOut out;
    ASSERT_TRUE(cmd.OnRmtCtrl(Inputs({{1, kOff}, {3, kRise}}), &out, &host));
    EXPECT_EQ(host.nExcStart, 0);
    EXPECT_TRUE(out.IsActive(CJ5HwRmtStateOut::RMT_OUT(6)));  // outputs reach the board anyway

    host.bLatchReq = true;
    ASSERT_TRUE(cmd.OnRmtCtrl(Inputs({{1, kOn}, {3, kRise}}), &out, &host));
    EXPECT_TRUE(host.bPermit);
    EXPECT_EQ(host.nExcStart, 1);
    // Permission released during the run: still latched.
    host.i32Run = 3;
    ASSERT_TRUE(cmd.OnRmtCtrl(Inputs({{1, kFall}, {4, kRise}, {2, kFall}}), &out, &host));
    EXPECT_TRUE(host.bExtAbort);
    EXPECT_FALSE(host.bReady);

    host.bLatchReq = true;
    ASSERT_TRUE(cmd.OnRmtCtrl(Inputs({{1, kOff}, {2, kOff}}), &out, &host));
    EXPECT_FALSE(host.bPermit);
    EXPECT_FALSE(host.bExtAbort);
    EXPECT_TRUE(host.bReady);
    EXPECT_FALSE(cmd.OnRmtCtrl(Inputs({}), nullptr, &host));
    host.bHead = false;
    EXPECT_FALSE(cmd.OnRmtCtrl(Inputs({}), &out, &host));
}

struct LevelCase {
    const char* name;
    bool bUnit;
    double dLevel;
    int32_t i32Code;  // 7 up, 8 down
    bool bStep;
    double dNew;
};
class RandomHwOpeCmdLevel : public ::testing::TestWithParam<LevelCase> {};

// The level contacts step by the increment, in dB or in reference units, and not beyond the
// ends of the level range.
TEST_P(RandomHwOpeCmdLevel, StepsWithinTheRange)
{
    const LevelCase& c = GetParam();
    CFakeHost host;
    host.bPermit = true;
    host.bUnit = c.bUnit;
    host.dLevel = c.dLevel;
    host.dIncDb = 1.5;
    host.dIncUnit = 0.1;
    host.dRefRms = 1.0;
    CRandomHwOpeCmd cmd;
    CJ5HwRmtStateOut out;
    ASSERT_TRUE(cmd.OnRmtCtrl(Inputs({{c.i32Code, kRise}}), &out, &host));
    ASSERT_EQ(host.aSetLevel.size(), c.bStep ? 1U : 0U);
    if (c.bStep) {
        EXPECT_NEAR(host.aSetLevel[0], c.dNew, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomHwOpeCmdLevel,
    ::testing::Values(
        LevelCase{"UpInDb", false, -6.0, 7, true, -4.5}, LevelCase{"DownInDb", false, -6.0, 8, true, -7.5},
        LevelCase{"UpAtZeroIgnored", false, 0.0, 7, false, 0.0},
        LevelCase{"DownAtMinus40Ignored", false, -40.0, 8, false, 0.0},
        // Reference rms 1.0 at ratio 0.5: one increment up is 1.1 of the 2.0 at 0 dB.
        LevelCase{"UpInUnits", true, 20.0 * std::log10(0.5), 7, true, 20.0 * std::log10(1.1 / 2.0)},
        LevelCase{"DownInUnits", true, 20.0 * std::log10(0.5), 8, true, 20.0 * std::log10(0.9 / 2.0)}),
    [](const auto& info) { return std::string(info.param.name); });

// In a run the pause contact holds the remote pause and notifies each change once; the data
// cancel contact follows its level in a plain random run; end-test mode is taken in the ready
// and ended states only.
TEST(RandomHwOpeCmd, PauseDataCancelAndEndTestMode)
{
    CFakeHost host;
    host.bPermit = true;
    host.i32Run = 3;
    CRandomHwOpeCmd cmd;
    CJ5HwRmtStateOut out;
    ASSERT_TRUE(cmd.OnRmtCtrl(Inputs({{5, kRise}, {6, kOn}, {13, kRise}}), &out, &host));
    ASSERT_TRUE(cmd.OnRmtCtrl(Inputs({{5, kOn}, {6, kOn}}), &out, &host));
    EXPECT_TRUE(host.bRemotePause);
    EXPECT_TRUE(host.bDataCancel);
    EXPECT_FALSE(host.bRemoteExit);
    ASSERT_TRUE(cmd.OnRmtCtrl(Inputs({{5, kFall}, {6, kOff}}), &out, &host));
    EXPECT_FALSE(host.bRemotePause);
    EXPECT_FALSE(host.bDataCancel);
    EXPECT_EQ(host.aNotify, (std::vector<int32_t>{13, 14}));
    host.i32Run = 4;
    ASSERT_TRUE(cmd.OnRmtCtrl(Inputs({{13, kRise}, {12, kRise}}), &out, &host));
    EXPECT_TRUE(host.bRemoteExit);
    EXPECT_EQ(host.nPrepExc, 1);
    // A fault stops the contacts' commands while a test is begun.
    host.bFault = true;
    ASSERT_TRUE(cmd.OnRmtCtrl(Inputs({{12, kRise}}), &out, &host));
    EXPECT_EQ(host.nPrepExc, 1);
}

// Auxiliary input 2 pauses the sweep on its rising edge and resumes it on its falling edge; a
// rising edge while already paused does nothing; a pause the sweep refuses is tried again while
// the contact stays on.
TEST(RandomHwOpeCmd, SweepPauseContact)
{
    CFakeHost host;
    host.bPermit = true;
    host.bRunning = true;
    host.i32Run = 3;
    host.i32Kind = 2;
    CRandomHwOpeCmd cmd;
    CJ5HwRmtStateOut out;
    host.tones.bPaused = true;
    ASSERT_TRUE(cmd.OnRmtCtrl(Inputs({{102, kRise}}), &out, &host));
    EXPECT_TRUE(host.aPending.empty());
    ASSERT_TRUE(cmd.OnRmtCtrl(Inputs({{102, kFall}}), &out, &host));
    EXPECT_FALSE(host.tones.bPaused);
    EXPECT_EQ(host.aPending, (std::vector<int32_t>{6}));

    host.tones.bAcceptPause = false;
    ASSERT_TRUE(cmd.OnRmtCtrl(Inputs({{102, kRise}}), &out, &host));
    EXPECT_FALSE(host.tones.bPaused);
    host.tones.bAcceptPause = true;
    ASSERT_TRUE(cmd.OnRmtCtrl(Inputs({{102, kOn}}), &out, &host));
    EXPECT_TRUE(host.tones.bPaused);
    EXPECT_EQ(host.aPending, (std::vector<int32_t>{6, 5}));

    ASSERT_TRUE(cmd.OnRmtCtrl(Inputs({{101, kRise}, {102, kOn}}), &out, &host));
    EXPECT_EQ(host.tones.nReverse, 1);
}

// The increment commands take their value when it differs, notify and publish; they are
// refused in the other unit mode and before and after a run's life.
TEST(RandomHwOpeCmd, LevelIncrementAndLoopInhibit)
{
    CFakeHost host;
    CRandomHwOpeCmd cmd;
    EXPECT_TRUE(cmd.SetLevelInc(host, 1.0));  // same value: accepted, nothing happens
    EXPECT_TRUE(host.aPending.empty());
    EXPECT_TRUE(cmd.SetLevelInc(host, 2.0));
    EXPECT_EQ(host.dIncDb, 2.0);
    EXPECT_EQ(host.dHeadInc, 2.0);
    EXPECT_EQ(host.aPending, (std::vector<int32_t>{10}));
    EXPECT_EQ(host.nPush, 1);
    EXPECT_FALSE(cmd.SetLevelIncByUnit(host, 0.2));
    host.i32Run = 4;
    EXPECT_FALSE(cmd.SetLevelInc(host, 3.0));
    host.i32Run = 3;
    host.bUnit = true;
    EXPECT_FALSE(cmd.SetLevelInc(host, 3.0));
    EXPECT_TRUE(cmd.SetLevelIncByUnit(host, 0.2));
    EXPECT_EQ(host.dHeadInc, 0.2);

    EXPECT_FALSE(cmd.SetLoopInhib(host, false));
    EXPECT_TRUE(cmd.SetLoopInhib(host, true));
    EXPECT_TRUE(host.bHeadInhib);
    host.bFault = true;
    EXPECT_FALSE(cmd.SetLoopInhib(host, false));
}

// The sweep switches go to the tones or the bands by test kind; a plain random test has none.
TEST(RandomHwOpeCmd, SweepSwitchesByTestKind)
{
    CFakeHost host;
    CRandomHwOpeCmd cmd;
    EXPECT_FALSE(cmd.SetSwPause(host, true));  // kind 1
    host.i32Kind = 3;
    host.aBand.resize(1);
    EXPECT_TRUE(cmd.SetSwPause(host, true));
    EXPECT_TRUE(host.aBand[0].IsPause());
    EXPECT_EQ(host.nPush, 1);  // not running: published at once
    EXPECT_FALSE(cmd.SetSwPause(host, true));
    EXPECT_FALSE(cmd.SetSwReverse(host));  // not running
    host.bRunning = true;
    EXPECT_TRUE(cmd.SetSwPause(host, false));
    EXPECT_EQ(host.nPush, 1);
    EXPECT_TRUE(cmd.SetSwCansel(host));
    EXPECT_EQ(host.aPending, (std::vector<int32_t>{5, 6, 7}));

    host.i32Kind = 4;
    host.aBand.assign(2, CRandomHwRorNbr{});
    EXPECT_TRUE(cmd.SetSwEnable(host, false));
    EXPECT_TRUE(host.aBand[0].IsDisabled() && host.aBand[1].IsDisabled());
    EXPECT_FALSE(cmd.SetSwEnable(host, false));  // the operator bit did not change
    EXPECT_TRUE(cmd.SetSwEnable(host, true));
}

// Starting the elapsed time again prepares a fresh run, puts back the first level and the
// increments, and takes the increment in units from the reference rms at the present level.
TEST(RandomHwOpeCmd, InitialElapsedRestartsTheRunValues)
{
    CFakeHost host;
    host.bUnit = true;
    host.dLevel = 20.0 * std::log10(0.5);
    host.dRefRms = 2.0;
    host.base.SetFirstLevel(-12.0);
    host.base.SetIncLevel(0.5);
    CRandomHwOpeCmd cmd;
    ASSERT_TRUE(cmd.SetInitialElp(host));
    EXPECT_EQ(host.nPrepare, 1);
    EXPECT_NEAR(host.dIncUnit, 0.4, 1e-12);  // 2.0 / 0.5 × 0.1
    EXPECT_EQ(host.dLevel, -12.0);
    EXPECT_EQ(host.dIncDb, 0.5);
    EXPECT_EQ(host.dHeadLevel, -12.0);
    EXPECT_NEAR(host.dHeadInc, 0.4, 1e-12);
    EXPECT_EQ(host.nOpeData, 1);
    host.bRunning = true;
    EXPECT_FALSE(cmd.SetInitialElp(host));
}

}  // namespace
