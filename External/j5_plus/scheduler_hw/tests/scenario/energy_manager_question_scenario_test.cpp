// Whether the energy manager is connected, asked of the broker stand-in and its manager: the
// scheduler's own link answers and is gone again before the answer returns.

#include "scheduler_hw/scheduler_hw_ctrl.h"
#include "support/wait_until.h"
#include "wrx_ctrl/wrx_ctrl_param.h"

#include "Platform/EnergyManager/em_broker.h"
#include "Platform/EnergyManager/em_wire.h"
#include "Platform/EnergyManager/energy_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using j5_plus::scheduler_hw::CSchedulerHwCtrl;
using j5_plus::wrx_ctrl::CWrxCtrlParam;

enum class Link {
    Configured,       // the broker of the test, the manager taking part
    WithoutManager,   // the broker link runs, the manager's topics are not read
    Disabled,         // the broker link switched off
    NeverConfigured,  // the settings as constructed
    BrokerGone,       // configured, but the broker has died
};

struct QuestionCase {
    const char* name;
    Link eLink;
    const char* pszState;  // the manager's state entry; null for none
    bool bConnected;
};

class ManagerQuestion : public ::testing::TestWithParam<QuestionCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_broker.Start());
        m_pManager = std::make_unique<plat_em::CEnergyManager>(m_broker, "em:1");
    }

    CWrxCtrlParam Param(Link eLink) const
    {
        CWrxCtrlParam p;
        if (eLink == Link::NeverConfigured)
            return p;
        p.SetDefault();
        p.SetURI("127.0.0.1");
        p.SetPortNo(m_broker.Port());
        p.SetMBEnable(eLink != Link::Disabled);
        p.SetUseWrx(eLink != Link::WithoutManager);
        return p;
    }

    // Connections the broker accepted (numbered from 1 in order of acceptance).
    uint32_t Connections() const
    {
        uint32_t ui32Max = 0;
        for (const plat_em::ReceivedRequest& r : m_broker.Requests())
            ui32Max = std::max(ui32Max, r.ui32Conn);
        return ui32Max;
    }

    plat_em::CEmBroker m_broker;
    std::unique_ptr<plat_em::CEnergyManager> m_pManager;
};

TEST_P(ManagerQuestion, AnswersFromTheManagersState)
{
    const QuestionCase& c = GetParam();
    if (c.pszState != nullptr)
        m_pManager->SetState(c.pszState);
    const CWrxCtrlParam param = Param(c.eLink);
    if (c.eLink == Link::BrokerGone)
        m_broker.Stop();

    CSchedulerHwCtrl sched;
    EXPECT_EQ(sched.GetConnectedEnergyManager(param), c.bConnected);

    if (c.eLink == Link::BrokerGone)
        return;
    EXPECT_TRUE(j5_test::WaitUntil([&] { return m_broker.OpenConnections() == 0; }, 10s))
        << "the scheduler's link outlived the question";
    if (c.eLink == Link::Disabled || c.eLink == Link::NeverConfigured)
        EXPECT_TRUE(m_broker.Requests().empty()) << "no connection is attempted";
    else
        EXPECT_EQ(Connections(), 1u) << "one link of its own";
}

INSTANTIATE_TEST_SUITE_P(
    Links, ManagerQuestion,
    ::testing::Values(QuestionCase{"Connected", Link::Configured, "IDLE", true},
                      QuestionCase{"ConnectedAndReady", Link::Configured, "READY", true},
                      QuestionCase{"ManagerWithoutState", Link::Configured, nullptr, false},
                      QuestionCase{"ManagerWithUnknownState", Link::Configured, "ready", false},
                      QuestionCase{"ManagerNotTakingPart", Link::WithoutManager, "IDLE", false},
                      QuestionCase{"BrokerLinkDisabled", Link::Disabled, "IDLE", false},
                      QuestionCase{"NeverConfigured", Link::NeverConfigured, "IDLE", false},
                      QuestionCase{"Disconnected", Link::BrokerGone, "IDLE", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The question may be asked again and again; each asking is a link of its own.
TEST_F(ManagerQuestion, EachAskingIsALinkOfItsOwn)
{
    CSchedulerHwCtrl sched;
    m_pManager->SetState("IDLE");
    EXPECT_TRUE(sched.GetConnectedEnergyManager(Param(Link::Configured)));
    m_pManager->DropState();
    EXPECT_FALSE(sched.GetConnectedEnergyManager(Param(Link::Configured)));
    m_pManager->SetState("STAND_BY");
    EXPECT_TRUE(sched.GetConnectedEnergyManager(Param(Link::Configured)));
    EXPECT_TRUE(j5_test::WaitUntil([&] { return m_broker.OpenConnections() == 0; }, 10s));
    EXPECT_EQ(Connections(), 3u);
}

}  // namespace
