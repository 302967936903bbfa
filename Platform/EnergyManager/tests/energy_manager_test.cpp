#include "raw_client.h"
#include "support/wait_until.h"

#include "Platform/EnergyManager/energy_manager.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using em_test::CRawClient;
using plat_em::CEmBroker;
using plat_em::CEnergyManager;
using plat_em::EmAction;

// The delivery of a state text to subscription 1 on :em:1:state (event 51 new, 52 replaced).
std::string StateDelivery(uint8_t ui8Event, const std::string& strText)
{
    char szHead[128];
    std::snprintf(szHead, sizeof(szHead),
                  "3E 00 00 00 01 %02X 00 00 00 0B 3A 65 6D 3A 31 3A 73 74 61 74 65 %08zX 15 %08zX", ui8Event,
                  strText.size() + 5, strText.size());
    std::string hex = szHead;
    for (unsigned char c : strText) {
        char sz[4];
        std::snprintf(sz, sizeof(sz), " %02X", c);
        hex += sz;
    }
    return hex;
}

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_broker.Start());
        m_pClient = std::make_unique<CRawClient>(m_broker.Port());
        ASSERT_TRUE(m_pClient->Open());
        // Subscription 1 on :em:1:state, 2 on :em:1:error.
        m_pClient->Send("6E 00 00 00 01 00 01 01 01 01 00 00 00 0B 3A 65 6D 3A 31 3A 73 74 61 74 65");
        ASSERT_TRUE(m_pClient->Expect("3D 14"));
        m_pClient->Send("6E 00 00 00 02 00 01 01 01 01 00 00 00 0B 3A 65 6D 3A 31 3A 65 72 72 6F 72");
        ASSERT_TRUE(m_pClient->Expect("3D 14"));
    }

    CEmBroker m_broker;
    std::unique_ptr<CRawClient> m_pClient;
};

TEST_F(ManagerTest, WalksFromStandByToReadyInOrder)
{
    CEnergyManager manager(m_broker);
    manager.WalkToReady(20ms);
    EXPECT_TRUE(m_pClient->Expect(StateDelivery(51, "STAND_BY")));
    for (const char* psz : {"GOING_TO_IDLE", "IDLE", "GOING_TO_READY", "READY"})
        EXPECT_TRUE(m_pClient->Expect(StateDelivery(52, psz))) << psz;
    EXPECT_TRUE(j5_test::WaitUntil([&] { return manager.IsIdle(); }, 10s));
    EXPECT_EQ(manager.GetState(), "READY");
    const auto entry = m_broker.GetEntry(":em:1:state");
    ASSERT_TRUE(entry.has_value());
    EXPECT_TRUE(j5_test::SameBytes(j5_test::HexBytes("20"), entry->expiry))
        << "the state entry does not expire";
}

TEST_F(ManagerTest, DropsItsStateAndPostsErrors)
{
    CEnergyManager manager(m_broker);
    manager.SetState("IDLE");
    EXPECT_TRUE(m_pClient->Expect(StateDelivery(51, "IDLE")));
    manager.DropState();
    EXPECT_TRUE(m_pClient->Expect("3E 00 00 00 01 36 00 00 00 0B 3A 65 6D 3A 31 3A 73 74 61 74 65"));
    EXPECT_EQ(manager.GetState(), "");

    manager.PostError("fan", 12, 1.5);
    // {"error": "fan", "code": 12, "time_of_error": <now>, "value": 1.5}: 79 bytes.
    j5_test::Bytes head;
    ASSERT_TRUE(m_pClient->Read(1 + 4 + 1 + 4 + 11 + 4, head));
    EXPECT_TRUE(j5_test::SameBytes(
        j5_test::HexBytes("3E 00 00 00 02 35 00 00 00 0B 3A 65 6D 3A 31 3A 65 72 72 6F 72 00 00 00 4F"),
        head));
    EXPECT_TRUE(m_pClient->Expect("1E 00 00 00 04  15 00 00 00 05 65 72 72 6F 72 15 00 00 00 03 66 61 6E"
                                  "  15 00 00 00 04 63 6F 64 65 17 00 00 00 0C"
                                  "  15 00 00 00 0D 74 69 6D 65 5F 6F 66 5F 65 72 72 6F 72 17"));
    j5_test::Bytes time;
    ASSERT_TRUE(m_pClient->Read(4, time));
    EXPECT_TRUE(m_pClient->Expect("15 00 00 00 05 76 61 6C 75 65 19 3F F8 00 00 00 00 00 00"));
}

TEST_F(ManagerTest, WalksWhenTheControllerPutsItsSchedule)
{
    CEnergyManager manager(m_broker);
    manager.WalkOnSchedule("j5:1", 10ms);
    // :j5:1:testschedule = null, put by a controller.
    CRawClient controller(m_broker.Port());
    ASSERT_TRUE(controller.Open());
    controller.Send("66 00 00 00 12 3A 6A 35 3A 31 3A 74 65 73 74 73 63 68 65 64 75 6C 65 20 0A");
    EXPECT_TRUE(controller.Expect("3D 14"));
    EXPECT_TRUE(j5_test::WaitUntil([&] { return manager.GetState() == "READY"; }, 10s))
        << "the schedule did not start the walk";
}

struct ScriptCase {
    const char* name;
    const char* text;
    bool ok;
    const char* error;
};

class EmScriptParse : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(EmScriptParse, AcceptsOnlyWellFormedLines)
{
    std::vector<EmAction> actions;
    std::string strError;
    EXPECT_EQ(plat_em::ParseEmScript(GetParam().text, &actions, &strError), GetParam().ok);
    EXPECT_EQ(strError, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmScriptParse,
    ::testing::Values(
        ScriptCase{"Everything",
                   "# rig\n0 state STAND_BY\n\n100 walk 50  # to ready\n200 error 12 fan stopped\n"
                   "300 error 13\n400 drop-state\n500 exit\n",
                   true, ""},
        ScriptCase{"UnknownAction", "0 state IDLE\n5 jump\n", false, "line 2: unknown action \"jump\""},
        ScriptCase{"NegativeTime", "-1 exit", false,
                   "line 1: the time \"-1\" is not a number of milliseconds from 0 to one day"},
        ScriptCase{"TimeBeyondADay", "86400001 exit", false,
                   "line 1: the time \"86400001\" is not a number of milliseconds from 0 to one day"},
        ScriptCase{"StateWithoutText", "0 state", false, "line 1: state takes one text"},
        ScriptCase{"StateWithTwoTexts", "0 state A B", false, "line 1: state takes one text"},
        ScriptCase{"WalkNotANumber", "0 walk fast", false, "line 1: walk takes a step in milliseconds"},
        ScriptCase{"ErrorWithoutCode", "0 error", false, "line 1: error takes a code and an optional text"},
        ScriptCase{"ExitWithArgument", "0 exit now", false, "line 1: exit takes nothing"},
        ScriptCase{"NoAction", "12", false, "line 1: no action"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EmScriptParse, ActionsCarryTheirArguments)
{
    std::vector<EmAction> actions;
    std::string strError;
    ASSERT_TRUE(plat_em::ParseEmScript("7 error -3 fan stopped \n9 walk 40\n", &actions, &strError));
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].i64Ms, 7);
    EXPECT_EQ(actions[0].eKind, EmAction::Error);
    EXPECT_EQ(actions[0].i64Value, -3);
    EXPECT_EQ(actions[0].strText, "fan stopped");
    EXPECT_EQ(actions[1].eKind, EmAction::Walk);
    EXPECT_EQ(actions[1].i64Value, 40);
}

// The program: it prints where it listens, serves, plays its actions and ends on "exit".
TEST(EnergyManagerBroker, ProgramServesAndEndsOnExit)
{
    int aiPipe[2] = {-1, -1};
    ASSERT_EQ(::pipe2(aiPipe, O_CLOEXEC), 0);
    posix_spawn_file_actions_t fa;
    ::posix_spawn_file_actions_init(&fa);
    ::posix_spawn_file_actions_adddup2(&fa, aiPipe[1], STDOUT_FILENO);
    std::vector<std::string> args = {J5_EM_BROKER_PATH, "--port",   "0", "--state", "IDLE",
                                     "0 walk 10",       "2000 exit"};
    std::vector<char*> argv;
    for (std::string& s : args)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, J5_EM_BROKER_PATH, &fa, nullptr, argv.data(), environ), 0);
    ::posix_spawn_file_actions_destroy(&fa);
    ::close(aiPipe[1]);

    std::string strOut;
    const auto deadline = j5_plus::common::ScaledClock::now() + 10s;
    while (strOut.find('\n') == std::string::npos && j5_plus::common::ScaledClock::now() < deadline) {
        pollfd pfd{aiPipe[0], POLLIN, 0};
        if (::poll(&pfd, 1, 100) > 0) {
            char szBuf[128];
            const ssize_t r = ::read(aiPipe[0], szBuf, sizeof(szBuf));
            if (r <= 0)
                break;
            strOut.append(szBuf, static_cast<size_t>(r));
        }
    }
    ::close(aiPipe[0]);
    const std::string strPrefix = "listening on 127.0.0.1:";
    ASSERT_EQ(strOut.rfind(strPrefix, 0), 0u) << strOut;
    const int iPort = std::stoi(strOut.substr(strPrefix.size()));
    {
        CRawClient client(static_cast<uint16_t>(iPort));
        ASSERT_TRUE(client.Open());
        client.Send("68 01 01 00 00 00 00 00 0B 3A 65 6D 3A 31 3A 73 74 61 74 65");
        j5_test::Bytes reply;
        EXPECT_TRUE(client.Read(6, reply));
        EXPECT_TRUE(j5_test::SameBytes(j5_test::HexBytes("3C 04 00 00 00 01"), reply))
            << "the state entry is there";
    }
    int iStatus = 0;
    bool bEnded = false;
    ASSERT_TRUE(j5_test::WaitUntil(
        [&] {
            bEnded = ::waitpid(pid, &iStatus, WNOHANG) == pid;
            return bEnded;
        },
        20s))
        << "the program did not end on its exit action";
    EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0);
    if (!bEnded) {
        ::kill(pid, SIGTERM);
        (void)::waitpid(pid, &iStatus, 0);
    }
}

}  // namespace
