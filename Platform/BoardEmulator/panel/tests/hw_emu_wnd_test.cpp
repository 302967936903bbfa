#include "support/temp_dir.h"
#include "support/wait_until.h"

#include "Platform/BoardEmulator/emu_page.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using j5_test::WaitUntil;
using plat_emu::CEmuPage;

// Runs the panel program in the test's folder with a page of its own.
class HwEmuWnd : public j5_test::TempDirTest {
protected:
    void SetUp() override
    {
        std::string strWhy;
        ASSERT_TRUE(m_page.Create(CEmuPage::sm_pszDefaultName, &strWhy)) << strWhy;
        for (size_t i = 0; i < CEmuPage::sm_uRemoteOut; ++i)
            m_page.Store(i, 0xFF);
        for (size_t i = CEmuPage::sm_uRemoteOut; i < CEmuPage::sm_uSize; ++i)
            m_page.Store(i, 0);
    }

    void TearDown() override
    {
        if (m_pid > 0) {
            (void)::kill(m_pid, SIGKILL);
            (void)::waitpid(m_pid, nullptr, 0);
        }
    }

    void Spawn(const std::vector<std::string>& aArgs, const std::vector<std::string>& aEnv = {})
    {
        std::vector<std::string> aArgv{J5_HW_EMU_WND_PATH};
        aArgv.insert(aArgv.end(), aArgs.begin(), aArgs.end());
        std::vector<char*> apArgv;
        for (std::string& s : aArgv)
            apArgv.push_back(s.data());
        apArgv.push_back(nullptr);
        std::vector<std::string> aEnvStr(aEnv);
        for (char** pp = environ; *pp != nullptr; ++pp)
            aEnvStr.emplace_back(*pp);
        std::vector<char*> apEnv;
        for (std::string& s : aEnvStr)
            apEnv.push_back(s.data());
        apEnv.push_back(nullptr);
        ASSERT_EQ(::posix_spawn(&m_pid, apArgv[0], nullptr, nullptr, apArgv.data(), apEnv.data()), 0);
    }

    // The exit code once the program has ended by itself (-1 when it did not end in time).
    int WaitExit()
    {
        int iStatus = 0;
        const bool bEnded = WaitUntil(
            [&] {
                const pid_t pid = ::waitpid(m_pid, &iStatus, WNOHANG);
                return pid == m_pid;
            },
            20s);
        if (!bEnded)
            return -1;
        m_pid = -1;
        return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : 128 + WTERMSIG(iStatus);
    }

    int Terminate()
    {
        (void)::kill(m_pid, SIGTERM);
        return WaitExit();
    }

    static std::string ReadFile(const std::string& strPath)
    {
        std::ifstream in(strPath);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    CEmuPage m_page;
    pid_t m_pid = -1;
};

TEST_F(HwEmuWnd, PlaysItsCommandLineActionsOnThePage)
{
    Spawn({"0 estop-press", "0 remote-in 0x5A"});
    EXPECT_TRUE(WaitUntil(
        [&] {
            return m_page.Load(CEmuPage::sm_uSwitches) == 0x01 && m_page.Load(CEmuPage::sm_uRemoteIn) == 0x5A;
        },
        20s))
        << "the emergency stop was never pressed";
    EXPECT_EQ(Terminate(), 0);
    // The controller's bytes are never touched.
    EXPECT_EQ(m_page.Load(0), 0xFF);
    EXPECT_EQ(m_page.Load(CEmuPage::sm_uLoopMap + 199), 0xFF);
    EXPECT_EQ(m_page.Load(CEmuPage::sm_uRemoteOut), 0x00);
}

// Later actions follow in time order, whatever order they were given in.
TEST_F(HwEmuWnd, ActionsRunInTimeOrder)
{
    Spawn({"60 remote-in-off 1", "40 stop-press", "40 estop-release", "0 estop-press", "0 remote-in 0x5A"});
    EXPECT_TRUE(WaitUntil(
        [&] {
            return m_page.Load(CEmuPage::sm_uSwitches) == 0x02 && m_page.Load(CEmuPage::sm_uRemoteIn) == 0x58;
        },
        20s))
        << "switches " << int(m_page.Load(CEmuPage::sm_uSwitches)) << ", inputs "
        << int(m_page.Load(CEmuPage::sm_uRemoteIn));
    EXPECT_EQ(Terminate(), 0);
}

TEST_F(HwEmuWnd, ScriptFileFromTheEnvironment)
{
    std::ofstream(m_dir / "rig.txt") << "# stop, then remote input 2\n0 stop-press\n10 remote-in-on 2\n";
    Spawn({}, {"J5_HW_EMU_SCRIPT=" + (m_dir / "rig.txt").string()});
    EXPECT_TRUE(WaitUntil(
        [&] {
            return m_page.Load(CEmuPage::sm_uSwitches) == 0x02 && m_page.Load(CEmuPage::sm_uRemoteIn) == 0x04;
        },
        20s));
    EXPECT_EQ(Terminate(), 0);
}

TEST_F(HwEmuWnd, RecordsTheRemoteOutputsWithTimes)
{
    const std::string strRecord = (m_dir / "out.txt").string();
    Spawn({"--record", strRecord});
    ASSERT_TRUE(
        WaitUntil([&] { return ReadFile(strRecord).find(" remote-out 0x00\n") != std::string::npos; }, 20s));
    m_page.Store(CEmuPage::sm_uRemoteOut, 0xA5);
    ASSERT_TRUE(
        WaitUntil([&] { return ReadFile(strRecord).find(" remote-out 0xA5\n") != std::string::npos; }, 20s));
    m_page.Store(CEmuPage::sm_uRemoteOut, 0x03);
    ASSERT_TRUE(
        WaitUntil([&] { return ReadFile(strRecord).find(" remote-out 0x03\n") != std::string::npos; }, 20s));
    EXPECT_EQ(Terminate(), 0);

    std::istringstream in(ReadFile(strRecord));
    std::vector<unsigned> aValues;
    uint64_t ui64Prev = 0;
    uint64_t ui64Time = 0;
    std::string strWord;
    std::string strValue;
    while (in >> ui64Time >> strWord >> strValue) {
        EXPECT_EQ(strWord, "remote-out");
        EXPECT_GE(ui64Time, ui64Prev) << "times never go back";
        ui64Prev = ui64Time;
        aValues.push_back(static_cast<unsigned>(std::stoul(strValue, nullptr, 16)));
    }
    EXPECT_EQ(aValues, (std::vector<unsigned>{0x00, 0xA5, 0x03})) << "one line per change";
}

TEST_F(HwEmuWnd, ExitActionEndsThePanel)
{
    Spawn({"0 remote-in 1", "5 exit"});
    EXPECT_EQ(WaitExit(), 0);
    EXPECT_EQ(m_page.Load(CEmuPage::sm_uRemoteIn), 1);
}

TEST_F(HwEmuWnd, RefusesBadActionsAndAMissingPage)
{
    Spawn({"5 fly"});
    EXPECT_EQ(WaitExit(), 2);
    std::ofstream(m_dir / "bad.txt") << "0 stop-press\nlater stop-release\n";
    Spawn({"--script", (m_dir / "bad.txt").string()});
    EXPECT_EQ(WaitExit(), 2);
    EXPECT_EQ(m_page.Load(CEmuPage::sm_uSwitches), 0) << "nothing of a bad script is played";
    m_page.Close();
    Spawn({"0 stop-press"});
    EXPECT_EQ(WaitExit(), 1);
}

}  // namespace
