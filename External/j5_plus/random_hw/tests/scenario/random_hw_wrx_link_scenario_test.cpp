#include "micro_protocol_client/message_codec.h"
#include "micro_protocol_client/message_data.h"
#include "random_hw/random_hw_wrx_link.h"
#include "random_hw/tests/random_hw_engine_test_support.h"
#include "support/wait_until.h"
#include "test_record/test_record_test_info.h"

#include "Platform/EnergyManager/em_broker.h"
#include "Platform/EnergyManager/energy_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

namespace {

using namespace std::chrono_literals;
using namespace random_hw_test;
using j5_plus::micro_protocol_client::CMessageData;
using j5_plus::random_hw::CRandomHwWrxHost;
using j5_plus::random_hw::CRandomHwWrxLink;
using j5_plus::random_hw::CRandomHwWrxSnapshot;
using j5_plus::wrx_ctrl::CWrxCtrlParam;
using j5_plus::wrx_ctrl::CWrxCtrlStat;
using j5_test::WaitUntil;
namespace wrxctrldef = j5_plus::wrx_ctrl::wrxctrldef;

// The engine as the link sees it: a run state the test sets and what the link asked for.
class CFakeWrxHost final : public CRandomHwWrxHost {
public:
    std::mutex mtxEngine;
    std::mutex mtxSnap;
    CRandomHwWrxSnapshot snap;
    std::atomic<int> nStopRequests{0};
    std::atomic<bool> bAirflow{false};

    std::mutex& GetEngineLock() override { return mtxEngine; }
    void ReadStatus(CRandomHwWrxSnapshot* pSnap) override
    {
        std::lock_guard<std::mutex> lock(mtxSnap);
        *pSnap = snap;
    }
    void GetTestInfo(j5_plus::test_record::CTestRecordTestInfo* pInfo) override { pInfo->Clear(); }
    void RequestEnergyManagerStop() override { ++nStopRequests; }
    void SetAirflowCheck(bool b) override { bAirflow = b; }
    void SetRun(int32_t i32Run)
    {
        std::lock_guard<std::mutex> lock(mtxSnap);
        snap.i32RunState = i32Run;
    }
};

class RandomHwWrxLinkScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_broker.Start());
        m_pManager = std::make_unique<plat_em::CEnergyManager>(m_broker, "em:1");
        m_host.SetRun(1);
    }
    void TearDown() override { m_link.End(); }

    CWrxCtrlParam Param(bool bUseWrx) const
    {
        CWrxCtrlParam p;
        p.SetDefault();
        p.SetURI("127.0.0.1");
        p.SetPortNo(m_broker.Port());
        p.SetMBEnable(true);
        p.SetUseWrx(bUseWrx);
        return p;
    }

    bool Start(bool bUseWrx, CWrxCtrlStat* pStat = nullptr)
    {
        return m_link.Start(Definition(), Param(bUseWrx), true, "test.rnd",
                            j5_plus::common::language::LANGUAGE_MODE(0), pStat);
    }

    // The text of an entry of the value last stored on a topic.
    std::string StoredText(const std::string& strTopic, const std::string& strKey) const
    {
        CMessageData value;
        const auto entry = m_broker.GetEntry(strTopic);
        if (!entry.has_value() || !j5_plus::micro_protocol_client::messagecodec::DecodePackedValue(
                                      entry->value.data(), entry->value.size(), &value))
            return {};
        CMessageData item;
        return value.GetEntry(strKey, &item, nullptr) ? item.GetStringData() : std::string{};
    }
    std::string TestState() const { return StoredText(":j5:1:teststatus", "state"); }

    CWrxCtrlStat Stat() const
    {
        CWrxCtrlStat stat;
        EXPECT_TRUE(m_link.GetStat(&stat));
        return stat;
    }

    plat_em::CEmBroker m_broker;
    std::unique_ptr<plat_em::CEnergyManager> m_pManager;
    CFakeWrxHost m_host;
    CRandomHwWrxLink m_link{m_host};  // declared last: ends first, while the broker still runs
};

// With the unit ready the start succeeds and enables excitation; the observer then walks the
// unit through the test states as the run does: ready to start, running, finished, and idle
// when the link ends.
TEST_F(RandomHwWrxLinkScenario, TestStatesFollowTheRun)
{
    m_pManager->SetState("READY");
    CWrxCtrlStat stat;
    ASSERT_TRUE(Start(true, &stat));
    EXPECT_EQ(stat.GetEmState(), wrxctrldef::EM_STATE_READY);
    EXPECT_TRUE(stat.GetEnableStartExcite()) << stat.GetWrxError();
    EXPECT_TRUE(WaitUntil([&] { return m_broker.GetEntry(":j5:1:testschedule").has_value(); }, 10s));
    ASSERT_TRUE(WaitUntil([&] { return TestState() == "READY_TO_START"; }, 10s)) << TestState();
    m_host.SetRun(3);
    ASSERT_TRUE(WaitUntil([&] { return TestState() == "TEST_RUNNING"; }, 10s)) << TestState();
    m_host.SetRun(4);
    ASSERT_TRUE(WaitUntil([&] { return TestState() == "FINISHED"; }, 10s)) << TestState();
    m_link.End();
    EXPECT_EQ(TestState(), "IDLE");
    EXPECT_FALSE(m_link.IsObserving());
}

// A unit awaiting its schedule enables the start like a ready one; the airflow check holds
// excitation preparation back until the unit reports a state from 1 to 8 again.
TEST_F(RandomHwWrxLinkScenario, UnitStatesEnableTheStartOrHoldItBack)
{
    m_pManager->SetState("IDLE");
    ASSERT_TRUE(Start(true));
    EXPECT_FALSE(Stat().GetEnableStartExcite());
    m_pManager->SetState("AWAITING_TEST_SCHEDULE");
    ASSERT_TRUE(WaitUntil([&] { return Stat().GetEnableStartExcite(); }, 10s));
    m_pManager->SetState("AIRFLOW_CHECK");
    ASSERT_TRUE(WaitUntil([&] { return m_host.bAirflow.load(); }, 10s));
    EXPECT_TRUE(m_link.IsAirflowCheck());
    EXPECT_FALSE(Stat().GetEnableStartExcite());
    m_pManager->SetState("READY");
    ASSERT_TRUE(WaitUntil([&] { return !m_host.bAirflow.load(); }, 10s));
    EXPECT_TRUE(WaitUntil([&] { return Stat().GetEnableStartExcite(); }, 10s));
}

// An error report of the unit asks the engine to stop the run and blocks the start until the
// unit is back in an ordinary state; with no energy manager (state 9) nothing is stopped.
TEST_F(RandomHwWrxLinkScenario, UnitErrorStopsTheRun)
{
    m_pManager->SetState("READY");
    ASSERT_TRUE(Start(true));
    m_host.SetRun(3);
    m_pManager->PostError("blower", 12, 0.0);
    ASSERT_TRUE(WaitUntil([&] { return m_host.nStopRequests.load() > 0; }, 10s));
    EXPECT_TRUE(WaitUntil([&] { return Stat().GetErrorInfoAvailable(); }, 10s));
    EXPECT_FALSE(Stat().GetEnableStartExcite());

    m_pManager->SetState("NONEM");
    ASSERT_TRUE(WaitUntil([&] { return Stat().GetEmState() == wrxctrldef::EM_STATE_NONEM; }, 10s));
    const int nBefore = m_host.nStopRequests.load();
    m_pManager->PostError("none", 13, 0.0);
    ASSERT_TRUE(WaitUntil([&] { return Stat().GetErrorInfo().GetErrorID() == 13; }, 10s));
    EXPECT_EQ(m_host.nStopRequests.load(), nBefore);
}

// Starts that cannot run: the broker link disabled, or the manager used but absent. Neither
// leaves an observer behind; a later start works.
TEST_F(RandomHwWrxLinkScenario, RefusedStartsLeaveNothingRunning)
{
    CWrxCtrlParam param = Param(true);
    param.SetMBEnable(false);
    EXPECT_FALSE(
        m_link.Start(Definition(), param, false, "", j5_plus::common::language::LANGUAGE_MODE(0), nullptr));
    m_pManager->DropState();
    EXPECT_FALSE(Start(true));
    EXPECT_FALSE(m_link.IsObserving());
    EXPECT_TRUE(Start(false));
    EXPECT_TRUE(m_link.IsObserving());
}

}  // namespace

namespace {

// The engine's own link: started through the engine, the unit's airflow check refuses the
// preparation of a run until the unit is ready again, and the state record reaches the client.
TEST_F(RandomHwWrxLinkScenario, EngineRefusesPreparationWhileTheAirflowIsChecked)
{
    CFakeCtrlParts* pFake = nullptr;
    CJ5RandomOpeCtrl engine(FakeParts(&pFake));
    m_pManager->SetState("READY");
    CWrxCtrlStat stat;
    ASSERT_TRUE(engine.StartWrxCommunication(Param(true), false, "a.rnd",
                                             j5_plus::common::language::LANGUAGE_MODE(0), &stat));
    EXPECT_TRUE(stat.GetEnableStartExcite());
    EXPECT_TRUE(engine.PrepExc(false));
    m_pManager->SetState("AIRFLOW_CHECK");
    ASSERT_TRUE(WaitUntil([&] { return !engine.PrepExc(false); }, 10s))
        << "the airflow check never held it back";
    ASSERT_TRUE(engine.GetWrxCtrlStat(&stat));
    EXPECT_EQ(stat.GetEmState(), wrxctrldef::EM_STATE_AIRFLOW_CHECK);
    m_pManager->SetState("READY");
    ASSERT_TRUE(WaitUntil([&] { return engine.PrepExc(false); }, 10s));
    engine.EndWrxCommunication();
}

}  // namespace
