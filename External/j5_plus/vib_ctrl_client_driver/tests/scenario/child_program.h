#pragma once

// Programs a scenario test runs as child processes: the controller server program on the
// emulated shaker, and the client driver. Each child gets an argument vector (never a shell),
// the test's environment with the variables the test sets, its own working folder and its output
// in files there; it is ended by a signal and reaped within a bounded wait, and killed and reaped
// by the destructor when the test left it running.

#include "common/scaled_clock.h"
#include "support/board_time_scale.h"
#include "support/loopback_port.h"
#include "support/wait_until.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace e2e_test {

using namespace std::chrono_literals;

class CChildProgram final {
public:
    CChildProgram() = default;
    ~CChildProgram()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    CChildProgram(const CChildProgram&) = delete;
    CChildProgram& operator=(const CChildProgram&) = delete;

    // Starts `args[0]` (an absolute path) in `dir` with the test's environment and `env` on top;
    // standard output and error go to `<dir>/<strName>.out` and `.err`. False when it cannot be
    // started.
    bool Start(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
               const std::filesystem::path& dir, const std::string& strName)
    {
        if (m_pid > 0 || args.empty())
            return false;
        m_outPath = dir / (strName + ".out");
        m_errPath = dir / (strName + ".err");
        std::vector<std::string> aEnv;
        for (char** pp = environ; *pp != nullptr; ++pp) {
            const std::string strVar = *pp;
            if (env.count(strVar.substr(0, strVar.find('='))) == 0)
                aEnv.push_back(strVar);
        }
        for (const auto& [strName2, strValue] : env)
            aEnv.push_back(strName2 + "=" + strValue);
        std::vector<std::string> aArgs = args;
        std::vector<char*> argv;
        for (std::string& a : aArgs)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : aEnv)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, m_outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, m_errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int iErr = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (iErr != 0) {
            m_pid = 0;
            return false;
        }
        return true;
    }

    bool IsRunning() const { return m_pid > 0; }
    bool Signal(int iSignal) const { return m_pid > 0 && ::kill(m_pid, iSignal) == 0; }

    // Reaps the child once it has ended within `timeout` (foundation clock). Its wait status,
    // or -1 when it still runs.
    int WaitExit(std::chrono::nanoseconds timeout)
    {
        if (m_pid <= 0)
            return m_iStatus;
        int iStatus = 0;
        if (!j5_test::WaitUntil([&] { return ::waitpid(m_pid, &iStatus, WNOHANG) == m_pid; }, timeout, 10ms))
            return -1;
        m_pid = 0;
        m_iStatus = iStatus;
        return iStatus;
    }

    // What the child wrote so far.
    std::string Output() const { return ReadAll(m_outPath); }
    std::string Errors() const { return ReadAll(m_errPath); }

private:
    static std::string ReadAll(const std::filesystem::path& path)
    {
        std::ifstream is(path);
        std::ostringstream os;
        os << is.rdbuf();
        return os.str();
    }

    pid_t m_pid = 0;
    int m_iStatus = -1;
    std::filesystem::path m_outPath;
    std::filesystem::path m_errPath;
};

// The controller server program on the emulated board, with free ports, its own shared-memory
// name space, identity folder and working folder, and the plant file `strPlantFile`.
class CServerProgram final {
public:
    // Starts it and waits until both TCP ports take connections. False, with the reason, when it
    // never listens (the ports are chosen again once when another program took one first).
    bool Start(const std::filesystem::path& dir, const std::string& strPlantFile, std::string* pWhy)
    {
        std::filesystem::create_directories(dir);
        for (int iTry = 0; iTry < 3; ++iTry) {
            m_ui16PortCtrl = j5_test::FreeLoopbackPort(SOCK_STREAM);
            m_ui16PortStat = j5_test::FreeLoopbackPort(SOCK_STREAM);
            const uint16_t ui16Udp = j5_test::FreeLoopbackPort(SOCK_DGRAM);
            const uint16_t ui16UdpAnswer = j5_test::FreeLoopbackPort(SOCK_DGRAM);
            if (m_ui16PortCtrl == m_ui16PortStat || ui16Udp == ui16UdpAnswer)
                continue;
            const std::vector<std::string> args = {J5_VIB_CTRL_SERVER_PATH,
                                                   "--emulate",
                                                   "--control-port",
                                                   std::to_string(m_ui16PortCtrl),
                                                   "--status-port",
                                                   std::to_string(m_ui16PortStat),
                                                   "--udp-port",
                                                   std::to_string(ui16Udp),
                                                   "--udp-answer-port",
                                                   std::to_string(ui16UdpAnswer),
                                                   "--identity-folder",
                                                   (dir / "unit").string()};
            // The board's clock as fast as the wave threads can keep up with.
            const double dScale = j5_test::BoardTimeScale();
            std::ostringstream osScale;
            osScale << dScale;
            const std::map<std::string, std::string> env = {
                {"J5_EMU_PLANT", strPlantFile},
                {"J5_TIME_SCALE", osScale.str()},
                {"J5_ROOT", dir.string()},
                {"J5_SHM_NAMESPACE",
                 "j5e2e-" + std::to_string(::getpid()) + "-" + std::to_string(m_ui16PortCtrl)}};
            if (!m_child.Start(args, env, dir, "server")) {
                *pWhy = "the server program cannot be started";
                return false;
            }
            const bool bListening = j5_test::WaitUntil(
                [&] {
                    return !m_child.IsRunning() || (j5_test::CanConnectLoopback(m_ui16PortCtrl) &&
                                                    j5_test::CanConnectLoopback(m_ui16PortStat));
                },
                30s, 20ms);
            if (bListening && m_child.WaitExit(0s) == -1)
                return true;
            (void)m_child.WaitExit(10s);
            *pWhy = "the server program never listened:\n" + m_child.Output() + m_child.Errors();
        }
        return false;
    }

    // SIGTERM and a bounded wait. The program's exit code, or -1 when it did not end by itself
    // in time (it is killed then) or ended by a signal.
    int Stop(std::chrono::nanoseconds timeout = 20s)
    {
        if (!m_child.Signal(SIGTERM))
            return -1;
        const int iStatus = m_child.WaitExit(timeout);
        if (iStatus == -1)
            return -1;
        return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
    }

    uint16_t PortCtrl() const { return m_ui16PortCtrl; }
    uint16_t PortStat() const { return m_ui16PortStat; }
    const CChildProgram& Child() const { return m_child; }

private:
    CChildProgram m_child;
    uint16_t m_ui16PortCtrl = 0;
    uint16_t m_ui16PortStat = 0;
};

}  // namespace e2e_test
