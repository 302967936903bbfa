#pragma once

// Network namespaces for tests that need peers on separate networks (discovery by broadcast,
// non-loopback peers): two namespaces joined by a veth pair, each with its own address. Needs
// root; `CNetNamespacePair::Create` reports why it could not, so the test can skip.

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace j5_test {

// Runs a program from its argument vector (no shell) with its output discarded; true when it
// exits with 0.
inline bool RunQuietly(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs `fn` on a thread of its own that has entered the named namespace; sockets it makes
// belong there. False when the namespace cannot be entered (then `fn` does not run).
inline bool RunInNetNamespace(const std::string& strName, const std::function<void()>& fn)
{
    bool bEntered = false;
    std::thread th([&] {
        const int fd = ::open(("/run/netns/" + strName).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        bEntered = ::setns(fd, CLONE_NEWNET) == 0;
        ::close(fd);
        if (bEntered)
            fn();
    });
    th.join();
    return bEntered;
}

// Namespaces "<prefix>a" and "<prefix>b", joined by veth interfaces "j5a" (in a) and "j5b"
// (in b) with the given addresses (/24), loopback up in both. Removed on destruction.
class CNetNamespacePair final {
public:
    CNetNamespacePair() = default;
    ~CNetNamespacePair()
    {
        for (const std::string& strName : m_astrCreated)
            (void)RunQuietly({"ip", "netns", "del", strName});
    }
    CNetNamespacePair(const CNetNamespacePair&) = delete;
    CNetNamespacePair& operator=(const CNetNamespacePair&) = delete;

    // Empty on success, else why not (for GTEST_SKIP).
    std::string Create(const std::string& strAddressA, const std::string& strAddressB)
    {
        if (::geteuid() != 0)
            return "network namespaces need root";
        static std::atomic<int> s_iNext{0};
        const std::string strPrefix = "j5t" + std::to_string(::getpid()) + "x" + std::to_string(s_iNext++);
        m_strA = strPrefix + "a";
        m_strB = strPrefix + "b";
        for (const std::string& strName : {m_strA, m_strB}) {
            if (!RunQuietly({"ip", "netns", "add", strName}))
                return "cannot create network namespace " + strName + " (ip netns add)";
            m_astrCreated.push_back(strName);
        }
        const std::vector<std::vector<std::string>> steps = {
            {"ip", "-n", m_strA, "link", "add", "j5a", "type", "veth", "peer", "name", "j5b", "netns",
             m_strB},
            {"ip", "-n", m_strA, "addr", "add", strAddressA + "/24", "dev", "j5a"},
            {"ip", "-n", m_strB, "addr", "add", strAddressB + "/24", "dev", "j5b"},
            {"ip", "-n", m_strA, "link", "set", "j5a", "up"},
            {"ip", "-n", m_strB, "link", "set", "j5b", "up"},
            {"ip", "-n", m_strA, "link", "set", "lo", "up"},
            {"ip", "-n", m_strB, "link", "set", "lo", "up"},
        };
        for (const auto& step : steps)
            if (!RunQuietly(step))
                return "cannot set up the veth pair (" + step[3] + " " + step[4] + ")";
        return {};
    }

    // Runs an `ip` command inside namespace a or b.
    bool Ip(bool bInA, std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"ip", "-n", bInA ? m_strA : m_strB});
        return RunQuietly(args);
    }

    const std::string& A() const { return m_strA; }
    const std::string& B() const { return m_strB; }

private:
    std::string m_strA;
    std::string m_strB;
    std::vector<std::string> m_astrCreated;
};

}  // namespace j5_test
