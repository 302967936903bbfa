// The link without a broker: what it does before it is started, and the wait for readiness.

#include "common/scaled_clock.h"
#include "wrx_ctrl/wrx_ctrl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <list>

namespace {

using namespace std::chrono_literals;
using j5_plus::common::ScaledClock;
using j5_plus::common::ScopedFrozenClock;
using namespace j5_plus::wrx_ctrl;

int g_iCalls = 0;

void CountError(wrxctrldef::WRX_ERROR, void*)
{
    ++g_iCalls;
}

TEST(WrxCtrl, BeforeItStartsNothingIsSentAndNothingReported)
{
    CWrxCtrl link;
    EXPECT_FALSE(link.IsConnectMessageBroker());
    EXPECT_FALSE(link.IsConnectedEnergyManager());
    EXPECT_FALSE(link.IsUseWrx());
    link.FinishComm();
    link.FinishComm();
    link.BeginHeartbeat();
    link.SendState(false);

    g_iCalls = 0;
    CWrxCtrlParam param;
    param.SetDefault();
    param.SetMBEnable(true);
    param.SetUseWrx(true);
    param.SetPortNo(70000);  // beyond 16 bits: reaches nothing
    link.SetWrxCtrlParam(param);
    bool bFlag = true;
    EXPECT_FALSE(link.BeginComm(&bFlag, &CountError, nullptr, nullptr, nullptr));
    EXPECT_FALSE(bFlag);

    EXPECT_FALSE(link.SendLanguageMode(j5_plus::common::language::LANGUAGE_MODE_ENGLISH));
    EXPECT_FALSE(link.SendTestState(wrxctrldef::J5_TEST_STATE_IDLE, 0, -1, true, 0));
    EXPECT_FALSE(link.SendTestSchedule({CWrxCtrlTestSchedule()}));
    EXPECT_FALSE(link.SendTestInfo(0, 0, 0, "a", "b", "c", "d"));
    EXPECT_FALSE(link.SendSelfCheckDef(CWrxCtrlSelfCheckDef()));
    EXPECT_FALSE(link.SendSelfCheckStat(0, 0, false, false, 0, false, false, false, 0, 0, 0, 0, 0));
    EXPECT_FALSE(link.SendJ5Status(0, 0, 0, "f", 0, 0, 0, 0, false, false, false, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0, 0, 0, 0, 0, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, 0, 0, 0, 0,
                                   0, 0, 0));
    CWrxCtrlStat stat;
    stat.SetEmState(wrxctrldef::EM_STATE_READY);
    link.GetEntriesMessage(&stat);
    EXPECT_EQ(stat.GetEmState(), wrxctrldef::EM_STATE_READY) << "without a link the status is left as it is";
    link.GetEntriesMessage(static_cast<CWrxCtrlStat*>(nullptr));
    EXPECT_EQ(g_iCalls, 0);

    EXPECT_FALSE(link.GetErrorInfo(nullptr));
    CWrxCtrlErrorInfo info;
    info.SetErrorID(5);
    ASSERT_TRUE(link.GetErrorInfo(&info));
    EXPECT_TRUE(info == CWrxCtrlErrorInfo());
}

// The limit is the wait-start time-out in seconds, 1.5 times that (whole seconds) when extended;
// reaching it exactly is not yet a time-out.
TEST(WrxCtrl, WaitForReadinessTimesOutAfterTheLimit)
{
    CWrxCtrl link;
    CWrxCtrlParam param;
    param.SetDefault();  // 60 s
    link.SetWrxCtrlParam(param);
    ScopedFrozenClock frozen;
    const ScaledClock::time_point tpNow = ScaledClock::now();
    EXPECT_FALSE(link.CheckTimeoutWaitingReady(tpNow - 60s, false));
    EXPECT_TRUE(link.CheckTimeoutWaitingReady(tpNow - 60s - 1ms, false));
    EXPECT_FALSE(link.CheckTimeoutWaitingReady(tpNow - 90s, true));
    EXPECT_TRUE(link.CheckTimeoutWaitingReady(tpNow - 90s - 1ms, true));

    // The performance-counter form (nanoseconds of the same clock).
    const auto ns = [](ScaledClock::time_point tp) {
        return static_cast<uint64_t>(tp.time_since_epoch().count());
    };
    EXPECT_FALSE(link.CheckTimeoutWaitingReady(ns(tpNow - 60s), false));
    EXPECT_TRUE(link.CheckTimeoutWaitingReady(ns(tpNow - 61s), false));

    // 7 s extended is 10.5 s, truncated to 10 s.
    param.SetWStartTimeout(7);
    link.SetWrxCtrlParam(param);
    EXPECT_TRUE(link.CheckTimeoutWaitingReady(tpNow - 10s - 1ms, true));
    EXPECT_FALSE(link.CheckTimeoutWaitingReady(tpNow - 10s, true));
}

}  // namespace
