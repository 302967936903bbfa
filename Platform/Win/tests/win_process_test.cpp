#include "support/temp_dir.h"

#include "Platform/Win/win_error.h"
#include "Platform/Win/win_file.h"
#include "Platform/Win/win_memory.h"
#include "Platform/Win/win_path.h"
#include "Platform/Win/win_process.h"
#include "Platform/Win/win_sync.h"
#include "Platform/Win/win_text.h"
#include "Platform/Win/win_time.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::u16string kChild = plat_win::Utf8ToUtf16(J5_TEST_CHILD);

class WinProcess : public j5_test::TempDirTest {
protected:
    // Runs the child with `args` (after its path), standard output into a file; its output.
    std::string RunChild(const std::vector<std::u16string>& args, DWORD* pdwExit = nullptr,
                         const char16_t* pszDir = nullptr, void* pEnv = nullptr, DWORD dwFlags = 0)
    {
        std::u16string cmd = plat_win::QuoteArgument(kChild);
        for (const auto& a : args)
            cmd += u" " + plat_win::QuoteArgument(a);
        HANDLE hOut = CreateFileW(u"out.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        EXPECT_NE(hOut, INVALID_HANDLE_VALUE);
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = hOut;
        PROCESS_INFORMATION pi{};
        const BOOL ok = CreateProcessW(kChild.c_str(), cmd.data(), nullptr, nullptr, FALSE, dwFlags, pEnv,
                                       pszDir, &si, &pi);
        CloseHandle(hOut);
        EXPECT_TRUE(ok);
        if (!ok)
            return {};
        EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
        EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), WAIT_OBJECT_0);
        DWORD dwExit = 0;
        EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &dwExit));
        if (pdwExit)
            *pdwExit = dwExit;
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        std::ifstream in(m_dir.Path() / "out.txt");
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(WinProcess, ArgumentsWithBlanksQuotesAndBackslashesArriveWhole)
{
    const std::vector<std::u16string> args = {u"a b",         u"say \"hi\"", u"back\\slash\\",   u"",
                                              u"tail\\\\\"q", u"日本 語",    u"%PATH% $HOME ;|&"};
    const std::string out = RunChild([&] {
        std::vector<std::u16string> v{u"args"};
        v.insert(v.end(), args.begin(), args.end());
        return v;
    }());
    std::string expected;
    for (const auto& a : args)
        expected += plat_win::Utf16ToUtf8(a) + "\n";
    EXPECT_EQ(out, expected);
}

TEST_F(WinProcess, ExitCodesWorkingFolderAndEnvironment)
{
    DWORD dwExit = 0;
    RunChild({u"exit", u"3"}, &dwExit);
    EXPECT_EQ(dwExit, 3U);
    std::filesystem::create_directories(m_dir.Path() / "C" / "work");
    EXPECT_EQ(RunChild({u"cwd"}, nullptr, u"C:\\work"), (m_dir.Path() / "C" / "work").string() + "\n");
    const char16_t env[] = u"J5_CHILD_VALUE=値\0OTHER=1\0";
    EXPECT_EQ(RunChild({u"env", u"J5_CHILD_VALUE"}, nullptr, nullptr, const_cast<char16_t*>(env),
                       CREATE_UNICODE_ENVIRONMENT),
              "\xe5\x80\xa4\n");
    EXPECT_EQ(
        RunChild({u"env", u"HOME"}, nullptr, nullptr, const_cast<char16_t*>(env), CREATE_UNICODE_ENVIRONMENT),
        "<unset>\n");
}

TEST_F(WinProcess, TerminateAndStillActive)
{
    std::u16string cmd = plat_win::QuoteArgument(kChild) + u" wait";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    DWORD dwExit = 0;
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &dwExit));
    EXPECT_EQ(dwExit, STILL_ACTIVE);
    EXPECT_NE(pi.dwProcessId, 0U);
    EXPECT_EQ(GetProcessId(pi.hProcess), pi.dwProcessId);
    ASSERT_TRUE(TerminateProcess(pi.hProcess, 77));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &dwExit));
    EXPECT_EQ(dwExit, 77U);
    EXPECT_FALSE(TerminateProcess(pi.hProcess, 1));  // already ended
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

TEST_F(WinProcess, RefusesWhatCouldBeSearchedOrInterpreted)
{
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    std::u16string cmd = u"printf hello";
    EXPECT_FALSE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_PATHNAME));
    EXPECT_FALSE(CreateProcessW(u"C:\\Program Files\\none.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                                nullptr, &si, &pi));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A program named with ".exe" is found without it.
    std::filesystem::create_directories(m_dir.Path() / "C" / "bin");
    std::filesystem::copy_file(J5_TEST_CHILD, m_dir.Path() / "C" / "bin" / "child");
    cmd = u"\"C:\\bin\\child.exe\" exit 5";
    ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD dwExit = 0;
    GetExitCodeProcess(pi.hProcess, &dwExit);
    EXPECT_EQ(dwExit, 5U);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

TEST_F(WinProcess, WaitForAChildWithATimeout)
{
    std::u16string cmd = plat_win::QuoteArgument(kChild) + u" wait";
    STARTUPINFOW si{};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10), WAIT_TIMEOUT);
    TerminateProcess(pi.hProcess, 0);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

struct SplitCase {
    const char* name;
    std::u16string line;
    std::vector<std::u16string> args;
};

class WinCommandLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(WinCommandLine, SplitsAsTheOriginal)
{
    EXPECT_EQ(plat_win::SplitCommandLine(GetParam().line), GetParam().args);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WinCommandLine,
    ::testing::Values(SplitCase{"Plain", u"prog a b", {u"prog", u"a", u"b"}},
                      SplitCase{"QuotedProgramWithBackslashes",
                                u"\"C:\\Program Files\\x.exe\" a",
                                {u"C:\\Program Files\\x.exe", u"a"}},
                      SplitCase{"QuotedArgument", u"p \"a b\" c", {u"p", u"a b", u"c"}},
                      SplitCase{"EscapedQuote", u"p a\\\"b", {u"p", u"a\"b"}},
                      SplitCase{"EvenBackslashesBeforeQuote", u"p \"a\\\\\" b", {u"p", u"a\\", u"b"}},
                      SplitCase{"OddBackslashesBeforeQuote", u"p a\\\\\\\"b", {u"p", u"a\\\"b"}},
                      SplitCase{"BackslashesWithoutQuote", u"p a\\\\b", {u"p", u"a\\\\b"}},
                      SplitCase{"DoubledQuoteInsideQuotes", u"p \"a\"\"b\"", {u"p", u"a\"b"}},
                      SplitCase{"EmptyQuoted", u"p \"\" x", {u"p", u"", u"x"}},
                      SplitCase{"TabsAndRuns", u"p\t a  \t b ", {u"p", u"a", u"b"}},
                      SplitCase{"Empty", u"   ", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WinCommandLineArgv, OneBlockForLocalFree)
{
    int32_t n = 0;
    LPWSTR* argv = CommandLineToArgvW(u"prog \"a b\" c", &n);
    ASSERT_NE(argv, nullptr);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(std::u16string(argv[1]), u"a b");
    EXPECT_EQ(argv[3], nullptr);
    EXPECT_EQ(LocalFree(argv), nullptr);
}

TEST(WinCommandLineQuote, RoundTripsThroughTheSplitter)
{
    const std::u16string args[] = {u"", u"plain", u"a b", u"q\"q", u"end\\", u"\\\\\"", u"\t", u"x\\y z\\"};
    std::u16string line = u"prog";
    for (const auto& a : args)
        line += u" " + plat_win::QuoteArgument(a);
    const std::vector<std::u16string> back = plat_win::SplitCommandLine(line);
    ASSERT_EQ(back.size(), std::size(args) + 1);
    for (size_t i = 0; i < std::size(args); ++i)
        EXPECT_EQ(back[i + 1], args[i]) << i;
}

}  // namespace
