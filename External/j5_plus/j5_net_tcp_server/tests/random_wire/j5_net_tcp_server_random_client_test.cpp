// The PC side's random client against the controller's random server object (over the fake
// engine): both sides built from the same records must agree on every payload.

#include "j5_net_tcp_client/j5_net_tcp_client_random.h"
#include "j5_net_tcp_server/tests/random_wire/random_wire_fixture.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using j5_fake::CComIepeStablevoltInfo;
using j5_fake::CComModuleInfo;
using j5_fake::CRandomCtrlData;
using j5_fake::CRandomData;
using j5_fake::CRandomDef;
using j5_fake::CRandomOpeStat;
using j5_fake::CRandomOpeStatHead;
using j5_fake::CTestRecordTestInfo;
using j5_fake::CWrxCtrlParam;
using j5_fake::CWrxCtrlStat;
using j5_plus::j5_net_tcp_client::CJ5NetTcpClientRandom;
using random_wire::Engine;
using random_wire::RandomOverTheWire;
namespace random = j5_plus::random;

// What the client's keep-alive thread handed over: kind and value as text.
std::mutex& NotifiedMutex()
{
    static std::mutex mtx;
    return mtx;
}
std::vector<std::string>& Notified()  // under NotifiedMutex()
{
    static std::vector<std::string> aSeen;
    return aSeen;
}
void OnNotify(random::NOTIFY eKind, void* pValue)
{
    std::string strValue = "-";
    if (pValue != nullptr) {
        switch (static_cast<int32_t>(eKind)) {
        case 1:
            strValue = std::to_string(*static_cast<uint64_t*>(pValue));
            break;
        case 2:
        case 3:
            strValue = std::to_string(*static_cast<double*>(pValue));
            break;
        case 4:
            strValue = std::to_string(*static_cast<int32_t*>(pValue));
            break;
        default:
            strValue = "?";
        }
    }
    std::lock_guard lock(NotifiedMutex());
    Notified().push_back(std::to_string(static_cast<int32_t>(eKind)) + ":" + strValue);
}
std::vector<std::string> NotifiedCopy()
{
    std::lock_guard lock(NotifiedMutex());
    return Notified();
}

TEST_F(RandomOverTheWire, TheRandomClientAndServerAgreeOnEveryPayload)
{
    CJ5NetTcpClientRandom client;
    client.SetParam("127.0.0.1", m_ui16Ctrl, m_ui16Stat);
    client.SetCallBackPostMessage(&OnNotify);
    client.SetStopCommErr(false);

    // A resumed run: status and control data go along, the measured data does not.
    CComModuleInfo modules = random_hw_test::Modules();
    CRandomDef def = random_hw_test::Definition();
    CRandomOpeStat stat;
    stat.GetOpeStatHeadPtr()->SetLoopCount(33);
    CRandomCtrlData ctrl;
    ctrl.SetManopLevel(-4.0);
    bool bResult = false;
    ASSERT_EQ(client.TestBegin(&bResult, modules, "c.ran2", def, &stat, nullptr, &ctrl, true), 0);
    ASSERT_TRUE(bResult);
    const auto begin = Engine().LastBegin();
    ASSERT_TRUE(begin && begin->stat && !begin->data && begin->ctrlData);
    EXPECT_EQ(begin->moduleInfo, modules);
    EXPECT_EQ(begin->def, def);
    EXPECT_EQ(*begin->stat, stat);
    EXPECT_EQ(*begin->ctrlData, ctrl);
    EXPECT_TRUE(begin->bRatio);

    bool bRatio = false;
    ASSERT_EQ(client.TestEnter(&bResult, &bRatio), 0);
    EXPECT_TRUE(bResult);
    EXPECT_TRUE(bRatio);
    CComModuleInfo gotModules;
    CRandomDef gotDef;
    bool bStop = true;
    ASSERT_EQ(client.GetDef(&bResult, &gotModules, &gotDef, &bStop), 0);
    EXPECT_EQ(gotModules, modules);
    EXPECT_EQ(gotDef, def);
    EXPECT_FALSE(bStop);

    // Commands: what the client sends is what the engine gets.
    Engine().ClearCalls();
    CTestRecordTestInfo info;
    info.SetTestName("cross");
    ASSERT_EQ(client.ExcStart(&bResult, true, info), 0);
    EXPECT_TRUE(bResult);
    ASSERT_TRUE(Engine().LastInfo());
    EXPECT_EQ(*Engine().LastInfo(), info);
    ASSERT_EQ(client.SetLevel(&bResult, -3.5), 0);
    ASSERT_EQ(client.SetLevelInc(&bResult, 0.5), 0);
    ASSERT_EQ(client.SetPause(&bResult, true), 0);
    ASSERT_EQ(client.SetSwCancel(&bResult), 0);
    ASSERT_EQ(client.ExcStop(&bResult, CJ5NetTcpClientRandom::STOP_MODE(2)), 0);
    EXPECT_EQ(Engine().Calls(), (std::vector<std::string>{"ExcStart(1)", "SetLevel(-3.5)", "SetLevelInc(0.5)",
                                                          "SetPause(1)", "SetSwCansel()", "ExcStop(2)"}));

    // Reads: what the engine hands out is what the client decodes.
    CRandomOpeStatHead head;
    head.SetOpeStat(CRandomOpeStatHead::OPE_STAT(3));
    head.SetLevel(-3.5);
    CRandomData data;
    ASSERT_TRUE(data.CreateData(def));
    data.SetCurLevel(-3.5);
    CComIepeStablevoltInfo iepe;
    iepe.SetStatusKind(CComIepeStablevoltInfo::STATUS_KIND_WAITING);
    CWrxCtrlStat wrx;
    wrx.SetEmState(j5_plus::wrx_ctrl::wrxctrldef::EM_STATE(6));
    Engine().Records([&](auto& h, auto& s, auto& d, auto& c, auto& i, auto& w) {
        h = head;
        s = stat;
        d = data;
        c = ctrl;
        i = iepe;
        w = wrx;
    });
    CRandomOpeStatHead gotHead;
    ASSERT_EQ(client.GetStatusHead(&bResult, &gotHead), 0);
    EXPECT_EQ(gotHead, head);
    CRandomOpeStat gotStat;
    ASSERT_EQ(client.GetStatusData(&bResult, &gotStat), 0);
    EXPECT_EQ(gotStat, stat);
    CRandomData gotData;
    ASSERT_EQ(client.GetOpeData(&bResult, &gotData), 0);
    EXPECT_EQ(gotData, data);
    gotData = CRandomData();
    ASSERT_EQ(client.GetOpeDataLastSwpTurn(&bResult, &gotData), 0);
    EXPECT_EQ(gotData, data);
    CRandomCtrlData gotCtrl;
    ASSERT_EQ(client.GetRandCtrlData(&bResult, &gotCtrl), 0);
    EXPECT_EQ(gotCtrl, ctrl);
    CComIepeStablevoltInfo gotIepe;
    ASSERT_EQ(client.GetIepeStablevoltInfo(&bResult, &gotIepe), 0);
    EXPECT_EQ(gotIepe, iepe);
    CWrxCtrlStat gotWrx;
    ASSERT_EQ(client.GetWrxCtrlStat(&bResult, &gotWrx), 0);
    EXPECT_EQ(gotWrx, wrx);
    CWrxCtrlParam param;
    param.SetMBEnable(true);
    gotWrx = CWrxCtrlStat();
    ASSERT_EQ(client.StartWrxCommunication(&bResult, param, true, "c.ran2",
                                           j5_plus::common::language::LANGUAGE_MODE_GERMAN, &gotWrx),
              0);
    EXPECT_TRUE(bResult);
    EXPECT_EQ(gotWrx, wrx);
    ASSERT_TRUE(Engine().LastWrxParam());
    EXPECT_EQ(*Engine().LastWrxParam(), param);
    EXPECT_EQ(Engine().Calls().back(), "StartWrxCommunication(1,c.ran2,4)");

    // Notifications reach the client's callback with their values, in order.
    uint64_t ui64Index = 7;
    double dLevel = -3.5;
    ASSERT_TRUE(Engine().Notify(random::NOTIFY_LEVEL_SCHEDULE_NEXT, &ui64Index));
    ASSERT_TRUE(Engine().Notify(random::NOTIFY_LEVEL_CHANGE, &dLevel));
    ASSERT_TRUE(Engine().Notify(random::NOTIFY_SWEEP_DIRECTION, nullptr));
    ASSERT_TRUE(Engine().Notify(random::NOTIFY_SETUP_HW_FAULT, nullptr));
    const std::vector<std::string> aExpected = {"1:7", "2:" + std::to_string(-3.5), "4:0", "19:-"};
    EXPECT_TRUE(j5_test::WaitUntil([&] { return NotifiedCopy().size() >= aExpected.size(); }, 10s))
        << "the keep-alive thread never delivered them";
    EXPECT_EQ(NotifiedCopy(), aExpected);

    ASSERT_EQ(client.TestEnd(&bResult), 0);
    EXPECT_TRUE(bResult);
    EXPECT_FALSE(m_pServer->IsControl());
}

}  // namespace
