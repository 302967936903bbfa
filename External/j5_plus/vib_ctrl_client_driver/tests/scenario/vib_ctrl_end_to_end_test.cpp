// A random test end to end: the controller server program runs on the emulated board with the
// shaker plant of the driver's rig, and the controller's TCP client library drives it over
// loopback, in this process or in the client driver program as a child.

#include "com_system/com_module_info.h"
#include "common/scaled_clock.h"
#include "j5_net_tcp_client/j5_net_tcp_client_random.h"
#include "random/random_def.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "test_record/test_record_test_info.h"
#include "vib_ctrl_client_driver/tests/scenario/child_program.h"
#include "vib_ctrl_client_driver/vib_ctrl_client_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using e2e_test::CChildProgram;
using e2e_test::CServerProgram;
using j5_plus::j5_net::COMMUNICATION_ERROR_NONE;
using j5_plus::j5_net_tcp_client::CJ5NetTcpClientRandom;
using j5_plus::random::CRandomData;
using j5_plus::random::CRandomOpeStat;
using j5_plus::random::CRandomOpeStatHead;
using j5_plus::random::NOTIFY;
using j5_test::WaitUntil;
namespace rig = random_loop_rig;

constexpr int32_t kReady = 1;
constexpr int32_t kRunning = 3;
constexpr int32_t kEnded = 4;
constexpr int32_t kEndOperator = 2;

// The notifications the client's keep-alive thread handed over (a plain function is the
// client's callback, so the record is the process's).
struct Notified {
    std::mutex mtx;  // guards the list
    std::vector<std::pair<NOTIFY, double>> list;
};
Notified& TheNotified()
{
    static Notified n;
    return n;
}
void OnNotify(NOTIFY eKind, void* pValue)
{
    const bool bLevel = eKind == j5_plus::random::NOTIFY_LEVEL_CHANGE && pValue != nullptr;
    std::lock_guard lock(TheNotified().mtx);
    TheNotified().list.emplace_back(eKind, bLevel ? *static_cast<const double*>(pValue) : 0.0);
}

class EndToEnd : public j5_test::TempDirTest {
protected:
    void SetUp() override
    {
        // The server program and the driver run at real time, and the test's own deadlines on the
        // same clock: each test still ends within 40 s, and a loaded machine running a sanitized
        // build keeps the engine's control thread within its frame budget, which at twice real
        // time it can miss (the engine then ends the run as a DSP overload).
        m_pScale = std::make_unique<j5_plus::common::ScopedTimeScale>(1.0);
        m_strPlant = (m_dir.Path() / "shaker.plant").string();
        std::ofstream(m_strPlant) << rig::LoopRigPlantText(vib_ctrl_client_driver::ClientDriverRigSpec());
        std::string strWhy;
        ASSERT_TRUE(m_server.Start(m_dir.Path() / "controller", m_strPlant, &strWhy)) << strWhy;
        {
            std::lock_guard lock(TheNotified().mtx);
            TheNotified().list.clear();
        }
    }
    void TearDown() override
    {
        // The program ends cleanly on its stop signal.
        if (m_server.Child().IsRunning()) {
            EXPECT_EQ(m_server.Stop(), 0) << m_server.Child().Errors();
        }
    }

    // A client of the random type on the test's controller.
    void Attach(CJ5NetTcpClientRandom& client)
    {
        client.SetParam("127.0.0.1", m_server.PortCtrl(), m_server.PortStat());
    }

    // The driver program against the test's controller, on the test's clock.
    bool StartDriver(CChildProgram& driver, bool bHold)
    {
        std::vector<std::string> args = {J5_VIB_CTRL_CLIENT_DRIVER_PATH, "--control-port",
                                         std::to_string(m_server.PortCtrl()), "--status-port",
                                         std::to_string(m_server.PortStat())};
        if (bHold)
            args.emplace_back("--hold");
        return driver.Start(args, {{"J5_TIME_SCALE", std::to_string(j5_plus::common::GetTimeScale())}},
                            m_dir.Path(), "driver");
    }

    // The driver program begins and starts the test and holds it running.
    void HoldTest(CChildProgram& driver)
    {
        ASSERT_TRUE(StartDriver(driver, true));
        ASSERT_TRUE(WaitUntil(
            [&] { return driver.Output().find("driver: holding the test") != std::string::npos; }, 50s, 50ms))
            << "the driver never held a running test:\n"
            << driver.Output() << driver.Errors();
    }

    static CRandomOpeStatHead Head(CJ5NetTcpClientRandom& client)
    {
        bool bResult = false;
        CRandomOpeStatHead head;
        if (client.GetStatusHead(&bResult, &head) != COMMUNICATION_ERROR_NONE || !bResult)
            return CRandomOpeStatHead();
        return head;
    }
    static int32_t State(CJ5NetTcpClientRandom& client)
    {
        return static_cast<int32_t>(Head(client).GetOpeStat());
    }

    // Waits until the control runs stable at `dLevel` and has run `ui32Loops` loops more.
    static bool Settle(CJ5NetTcpClientRandom& client, double dLevel, uint32_t ui32Loops)
    {
        if (!WaitUntil(
                [&] {
                    const CRandomOpeStatHead h = Head(client);
                    return static_cast<int32_t>(h.GetOpeStat()) == kRunning && h.GetStable() &&
                           h.GetLevel() == dLevel;
                },
                40s, 50ms))
            return false;
        const uint32_t ui32Until = Head(client).GetLoopCount() + ui32Loops;
        return WaitUntil([&] { return Head(client).GetLoopCount() >= ui32Until; }, 30s, 50ms);
    }

    std::unique_ptr<j5_plus::common::ScopedTimeScale> m_pScale;
    std::string m_strPlant;
    CServerProgram m_server;
};

// Begin, start, run stable at 0 dB, 6 dB lower and back up, stop, end; status polled throughout,
// the level changes notified with their levels.
//
// The measured data is read back while the run is ended: the engine then holds it still, so two
// reads around a pause must give the same record, and that record must be the measurement of
// this plant. The second is judged against truth the engine never sees: the rig's analytic gain
// |G|² of the plant file. In the measured data the control PSD is the response to the drive PSD,
// so per line response / (drive x |G|²) must be 0 dB up to the scatter of the engine's averaging
// (and the noise of the second control channel, 20 dB below the reference); a record from
// another run, another line grid or with its fields mixed up fails it by far.
TEST_F(EndToEnd, ARandomTestRunsThroughTheNetworkOnTheShaker)
{
    CJ5NetTcpClientRandom client(true);
    Attach(client);
    client.SetStopCommErr(true);
    client.SetCallBackPostMessage(&OnNotify);
    const rig::LoopRigSetup setup = vib_ctrl_client_driver::ClientDriverRigSpec();
    j5_plus::com_system::CComModuleInfo modules = rig::LoopRigModules();
    j5_plus::random::CRandomDef def = rig::LoopRigDefinition(setup);
    bool bResult = false;
    ASSERT_EQ(client.TestBegin(&bResult, modules, "shaker.ran2", def, nullptr, nullptr, nullptr, true),
              COMMUNICATION_ERROR_NONE);
    ASSERT_TRUE(bResult) << "test begin refused";
    ASSERT_TRUE(WaitUntil([&] { return State(client) == kReady; }, 30s, 50ms))
        << "the set-up never ended ready; state " << State(client);

    ASSERT_EQ(client.PrepExc(&bResult), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    j5_plus::test_record::CTestRecordTestInfo info;
    ASSERT_EQ(client.ExcStart(&bResult, false, info), COMMUNICATION_ERROR_NONE);
    ASSERT_TRUE(bResult) << "excitation start refused";
    ASSERT_TRUE(Settle(client, 0.0, 4)) << "no stable control at 0 dB; state " << State(client);

    const auto figures = [&](vib_ctrl_client_driver::ControlFigures* pFig) {
        CRandomOpeStat stat;
        CRandomData data;
        bool b1 = false;
        bool b2 = false;
        return client.GetStatusData(&b1, &stat) == COMMUNICATION_ERROR_NONE && b1 &&
               client.GetOpeData(&b2, &data) == COMMUNICATION_ERROR_NONE && b2 &&
               vib_ctrl_client_driver::ComputeControlFigures(stat, data, pFig);
    };
    vib_ctrl_client_driver::ControlFigures full;
    ASSERT_TRUE(figures(&full));
    // The reference's rms is the rig's by construction; the control holds the response there.
    EXPECT_NEAR(full.dRefRmsV, setup.dRespRmsV, 0.01);
    EXPECT_NEAR(20.0 * std::log10(full.dRespRmsV / full.dRefRmsV), 0.0, 1.0) << FormatControlFigures(full);
    EXPECT_EQ(full.nLinesUnmeasured, 0u);

    ASSERT_EQ(client.SetLevel(&bResult, -6.0), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    ASSERT_TRUE(Settle(client, -6.0, 4)) << "no stable control at -6 dB";
    vib_ctrl_client_driver::ControlFigures low;
    ASSERT_TRUE(figures(&low));
    EXPECT_NEAR(20.0 * std::log10(low.dRespRmsV / full.dRespRmsV), -6.0, 1.0) << FormatControlFigures(low);

    ASSERT_EQ(client.SetLevel(&bResult, 0.0), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    ASSERT_TRUE(Settle(client, 0.0, 2)) << "no stable control back at 0 dB";

    ASSERT_EQ(client.ExcStop(&bResult, j5_plus::random_hw::CRandomHwCtrl::STOP_MODE_OPERATOR),
              COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    ASSERT_TRUE(WaitUntil([&] { return State(client) == kEnded; }, 30s, 50ms)) << "the run never ended";
    const CRandomOpeStatHead ended = Head(client);
    EXPECT_EQ(static_cast<int32_t>(ended.GetEndStat()), kEndOperator);
    EXPECT_FALSE(ended.GetAbort());

    CRandomData first;
    CRandomData second;
    ASSERT_EQ(client.GetOpeData(&bResult, &first), COMMUNICATION_ERROR_NONE);
    ASSERT_TRUE(bResult);
    j5_plus::common::SleepFor(1s);
    ASSERT_EQ(client.GetOpeData(&bResult, &second), COMMUNICATION_ERROR_NONE);
    ASSERT_TRUE(bResult);
    EXPECT_TRUE(first == second) << "the ended run's data changed between two reads";

    const double dBoardFs = rig::LoopRigBoardFs(setup);
    const double dDeltaF = setup.dFmaxHz / static_cast<double>(setup.ui64Lines);
    const auto& aRef = first.GetCtrlLevel();
    const auto& aResp = first.GetRespPsd();
    const auto& aDrive = first.GetDrivePsd();
    ASSERT_EQ(aResp.size(), setup.ui64Lines + 1);
    ASSERT_EQ(aDrive.size(), setup.ui64Lines + 1);
    std::vector<double> aErr;
    for (size_t k = 0; k < aRef.size(); ++k) {
        if (!(aRef[k] > 0.0))
            continue;
        const double dHz = static_cast<double>(k) * dDeltaF;
        const double dG2 =
            0.5 * (rig::LoopRigGain2(setup, 0, dHz, dBoardFs) + rig::LoopRigGain2(setup, 1, dHz, dBoardFs));
        const double dNoise = 0.5 * rig::LoopRigNoisePsd(setup, 1, dBoardFs);
        aErr.push_back(10.0 * std::log10(aResp[k] / (aDrive[k] * dG2 + dNoise)));
    }
    ASSERT_GE(aErr.size(), 50u);
    std::sort(aErr.begin(), aErr.end());
    const double dMedian = aErr[aErr.size() / 2];
    // Per line the estimate scatters by about ±2 dB at the engine's averaging, and the analysis
    // window's leakage lifts the lines on the resonance's flanks; the median of 77 lines stays
    // well inside 1.5 dB, the worst line inside 6 dB.
    EXPECT_NEAR(dMedian, 0.0, 1.5) << "median of response / (drive x |G|²) over " << aErr.size() << " lines";
    const size_t nFar = static_cast<size_t>(
        std::count_if(aErr.begin(), aErr.end(), [](double d) { return std::fabs(d) > 6.0; }));
    EXPECT_EQ(nFar, 0u) << "lines more than 6 dB from the plant's response";

    ASSERT_EQ(client.TestEnd(&bResult), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    std::lock_guard lock(TheNotified().mtx);
    const auto& list = TheNotified().list;
    EXPECT_TRUE(std::any_of(
        list.begin(), list.end(),
        [](const auto& p) { return p.first == j5_plus::random::NOTIFY_LEVEL_CHANGE && p.second == -6.0; }))
        << "no level-change notification of -6 dB among " << list.size();
}

// The driver program holds the test in a child process and is killed: its control connection
// is lost, so the controller stops the excitation as the client asked at test begin (the
// lost-communication stop: an operator's stop, ramped down over the definition's shutdown time)
// and keeps the test begun until a client ends it.
TEST_F(EndToEnd, AKilledControllingClientStopsTheExcitation)
{
    CChildProgram driver;
    ASSERT_NO_FATAL_FAILURE(HoldTest(driver));

    // The observer reads the status only, and closes both of its connections after each read, so
    // that the holder's control connection is the only one that keeps the test's owner in touch.
    CJ5NetTcpClientRandom observer(true);
    Attach(observer);
    const auto observe = [&] {
        const CRandomOpeStatHead h = Head(observer);
        observer.Disconnect();
        return h;
    };
    EXPECT_EQ(static_cast<int32_t>(observe().GetOpeStat()), kRunning);

    ASSERT_TRUE(driver.Signal(SIGKILL));
    ASSERT_NE(driver.WaitExit(10s), -1);
    ASSERT_TRUE(WaitUntil([&] { return static_cast<int32_t>(observe().GetOpeStat()) == kEnded; }, 20s, 100ms))
        << "the excitation went on without its client";
    const CRandomOpeStatHead ended = observe();
    EXPECT_EQ(static_cast<int32_t>(ended.GetEndStat()), kEndOperator) << "ended as by an operator's stop";
    EXPECT_FALSE(ended.GetAbort());

    // The test stays begun for a client to end it.
    bool bResult = false;
    ASSERT_EQ(observer.TestEnd(&bResult), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
}

// The controller is stopped (SIGTERM, as a service manager stops it) under a running test: the
// test is interrupted as the control daemon interrupts it, so the excitation ramps down and the
// engine's control thread ends before the program does; then the daemons stop and the program
// ends normally. Stopping the daemons first would leave the test to the process's end, with the
// shaker's drive cut at once.
TEST_F(EndToEnd, AStopSignalEndsTheRunningTestBeforeTheDaemons)
{
    CChildProgram driver;
    ASSERT_NO_FATAL_FAILURE(HoldTest(driver));

    EXPECT_EQ(m_server.Stop(), 0) << m_server.Child().Errors();
    const std::string strLog = m_server.Child().Output();
    // The engine's control thread's end line: "[Trace] ThreadExeCtrlMain (tid = N) Thread End. ".
    size_t nEngineEnd = std::string::npos;
    for (size_t n = strLog.find("ThreadExeCtrlMain (tid = "); n != std::string::npos;
         n = strLog.find("ThreadExeCtrlMain (tid = ", n + 1)) {
        if (strLog.compare(strLog.find(')', n), 13, ") Thread End.") == 0) {
            nEngineEnd = n;
            break;
        }
    }
    const size_t nProgramEnd = strLog.find("OzmDevVCtrlAppVibCtrlServer end.");
    ASSERT_NE(nEngineEnd, std::string::npos) << strLog;
    ASSERT_NE(nProgramEnd, std::string::npos) << strLog;
    EXPECT_LT(nEngineEnd, nProgramEnd) << "the test outlived the daemons:\n" << strLog;
}

// The main job's run: the driver program runs its whole test against the server program and
// reports each step; the server gives control back at the end, so a second client can begin.
TEST_F(EndToEnd, TheDriverProgramRunsItsTestToTheEnd)
{
    CChildProgram driver;
    ASSERT_TRUE(StartDriver(driver, false));
    const int iStatus = driver.WaitExit(100s);
    const std::string strOut = driver.Output();
    ASSERT_NE(iStatus, -1) << "the driver never ended:\n" << strOut;
    EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == vib_ctrl_client_driver::kDriverExitOk)
        << strOut << driver.Errors();
    for (const char* pszLine :
         {"state: ready", "state: running", "control: level -6.0 dB", "control: level -3.0 dB",
          "notify: level change -6.00 dB", "state: ended (operator stop)", "driver: TestEnd -> accepted",
          "driver: the test ran and ended as expected"})
        EXPECT_NE(strOut.find(pszLine), std::string::npos) << "no \"" << pszLine << "\" in\n" << strOut;

    CJ5NetTcpClientRandom next(true);
    Attach(next);
    bool bResult = false;
    j5_plus::j5_net::CTRL_APP_TYPE eType = j5_plus::j5_net::CTRL_APP_TYPE_RANDOM;
    ASSERT_EQ(next.GetCtrlInfo(&bResult, &eType, nullptr, nullptr, nullptr), COMMUNICATION_ERROR_NONE);
    EXPECT_EQ(eType, j5_plus::j5_net::CTRL_APP_TYPE_NONE) << "control given back";
}

}  // namespace
