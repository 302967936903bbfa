#include "common/scaled_clock.h"
#include "j5_net_tcp_server/tests/record_bytes.h"
#include "j5_plusd_library/tests/scenario/daemon_test_peers.h"
#include "random/random_ope_stat.h"
#include "random_hw/tests/random_hw_engine_test_support.h"
#include "support/board_time_scale.h"
#include "support/bytes.h"
#include "support/loopback_port.h"
#include "support/tcp_wire_client.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using j5_test::Bytes;
using j5_test::CDeviceRequester;
using j5_test::WaitUntil;

// The server program as a service manager runs it: its own shared-memory name space, its
// output in files of the test's folder.
class VibCtrlServerProgram : public j5_test::TempDirTest {
protected:
    ~VibCtrlServerProgram() override
    {
        if (m_Pid > 0) {
            ::kill(m_Pid, SIGKILL);
            ::waitpid(m_Pid, nullptr, 0);
        }
    }

    // `ui16PortCtrl` 0: a free control port. `aExtra`: further options.
    void Launch(uint16_t ui16PortCtrl = 0, const std::vector<std::string>& aExtra = {})
    {
        m_ui16PortCtrl = ui16PortCtrl != 0 ? ui16PortCtrl : j5_test::FreeLoopbackPort(SOCK_STREAM);
        m_ui16PortStat = j5_test::FreeLoopbackPort(SOCK_STREAM);
        m_ui16UdpPort = j5_test::FreeLoopbackPort(SOCK_DGRAM);
        std::vector<std::string> args = {J5_VIB_CTRL_SERVER_PATH,         "--control-port",
                                         std::to_string(m_ui16PortCtrl),  "--status-port",
                                         std::to_string(m_ui16PortStat),  "--udp-port",
                                         std::to_string(m_ui16UdpPort),   "--udp-answer-port",
                                         std::to_string(m_Req.Port()),    "--identity-folder",
                                         (m_dir.Path() / "unit").string()};
        args.insert(args.end(), aExtra.begin(), aExtra.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string strNamespace = "j5test-server-" + std::to_string(::getpid());
        ::setenv("J5_SHM_NAMESPACE", strNamespace.c_str(), 1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (m_dir.Path() / "server.out").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, (m_dir.Path() / "server.err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_EQ(posix_spawn(&m_Pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::unsetenv("J5_SHM_NAMESPACE");
    }

    bool WaitStatus(uint16_t ui16Status)
    {
        return WaitUntil(
            [&] {
                // Short waits: requests sent before the program listens are lost.
                CDeviceRequester::Answer a;
                return m_Req.Send(m_ui16UdpPort, 3) && m_Req.Next(a, 200) &&
                       a.payload == Bytes{static_cast<uint8_t>(ui16Status), 0};
            },
            30s, 50ms);
    }

    // The program's exit code once it has ended within the deadline, else -1.
    int WaitExit()
    {
        int iStatus = 0;
        const bool bEnded =
            WaitUntil([&] { return ::waitpid(m_Pid, &iStatus, WNOHANG) == m_Pid; }, 30s, 10ms);
        if (!bEnded)
            return -1;
        m_Pid = 0;
        return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
    }

    CDeviceRequester m_Req;
    pid_t m_Pid = 0;
    uint16_t m_ui16PortCtrl = 0;
    uint16_t m_ui16PortStat = 0;
    uint16_t m_ui16UdpPort = 0;
};

TEST_F(VibCtrlServerProgram, RunsBothDaemonsUntilItsStopSignal)
{
    Launch();
    ASSERT_TRUE(WaitStatus(2)) << "the control daemon never showed in the device protocol";
    EXPECT_TRUE(j5_test::CanConnectLoopback(m_ui16PortCtrl));
    EXPECT_TRUE(j5_test::CanConnectLoopback(m_ui16PortStat));
    ASSERT_EQ(::kill(m_Pid, SIGTERM), 0);
    EXPECT_EQ(WaitExit(), 0);
}

TEST_F(VibCtrlServerProgram, AShutdownRequestEndsTheProgramForTheUnitToShutDown)
{
    Launch();
    ASSERT_TRUE(WaitStatus(2));
    CDeviceRequester::Answer a;
    ASSERT_TRUE(m_Req.Ask(m_ui16UdpPort, 5, a));
    EXPECT_EQ(a.ui16Result, 1);
    EXPECT_EQ(WaitExit(), 3);
}

TEST_F(VibCtrlServerProgram, AControlDaemonThatCannotListenEndsTheProgramAsAFailure)
{
    // Another program holds the control port.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof(sa);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &n), 0);
    Launch(ntohs(sa.sin_port));
    EXPECT_EQ(WaitExit(), 2);
    ::close(fd);
}

// The program serves random tests: one begun on the emulated board, its status read, ended.
TEST_F(VibCtrlServerProgram, ServesARandomTestOnTheEmulatedBoard)
{
    // The program's emulated board runs as fast as its wave threads can keep up with.
    const char* pszScale = std::getenv("J5_TIME_SCALE");
    const std::string strScale = pszScale != nullptr ? pszScale : "";
    ::setenv("J5_TIME_SCALE", std::to_string(j5_test::BoardTimeScale()).c_str(), 1);
    Launch(0, {"--emulate"});
    if (pszScale != nullptr)
        ::setenv("J5_TIME_SCALE", strScale.c_str(), 1);
    else
        ::unsetenv("J5_TIME_SCALE");
    ASSERT_TRUE(WaitStatus(2)) << "the control daemon never showed in the device protocol";

    wire::Client ctrl;
    wire::Client stat;
    ASSERT_TRUE(ctrl.Connect(m_ui16PortCtrl));
    ASSERT_TRUE(stat.Connect(m_ui16PortStat));
    // No stored records; ratio 1, reserved, emulation 0 (the program emulates), no stop flag.
    const Bytes begin = wire::Cat({j5_test::RecordBytes(random_hw_test::Modules()), wire::Str("p.ran2"),
                                   j5_test::RecordBytes(random_hw_test::ControlledDefinition()),
                                   j5_test::HexBytes("00 00 00  01 00 00 00")});
    auto answer = ctrl.Exchange(0x41006, begin);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->header.error, 0);
    ASSERT_EQ(answer->header.result, 1) << "the random engine took the test";

    int32_t i32State = -1;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto head = stat.Exchange(0x42012);
            j5_plus::random::CRandomOpeStatHead rec;
            if (head && head->header.error == 0 && j5_test::ParseRecord(head->payload, &rec))
                i32State = static_cast<int32_t>(rec.GetOpeStat());
            return i32State != -1 && i32State != 5 && i32State != 6;
        },
        30s, 20ms))
        << "the board set-up never ended";
    EXPECT_EQ(i32State, 1) << "ready on the emulated board";

    answer = ctrl.Exchange(0x41008);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->header.result, 1) << "the board released";
    answer = ctrl.Exchange(0x1001);
    ASSERT_TRUE(answer && answer->payload.size() >= 4);
    EXPECT_EQ(wire::Get(answer->payload.data(), 4), 0u) << "control given back";
    ASSERT_EQ(::kill(m_Pid, SIGTERM), 0);
    EXPECT_EQ(WaitExit(), 0);
}

}  // namespace
