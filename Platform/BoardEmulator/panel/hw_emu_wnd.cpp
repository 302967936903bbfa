// The emulator panel: a headless stand-in for the board emulator's window. It maps the page of
// the working directory, plays a script of switch and remote-input actions and records the
// remote outputs, until SIGTERM, an "exit" action or the end of the process that started it.
//
//   hw_emu_wnd [--script FILE] [--record FILE] ["<ms> <action> [<value>]" ...]
//
// The environment variables J5_HW_EMU_SCRIPT and J5_HW_EMU_RECORD stand for the two options
// when they are not given, so that the panel the controller starts can be scripted too.
#include "common/log_line.h"
#include "common/scaled_clock.h"

#include "Platform/BoardEmulator/emu_page.h"
#include "Platform/BoardEmulator/panel/emu_panel_script.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using plat_emu::CEmuPage;
using plat_emu::PanelAction;

constexpr int kExitOk = 0;
constexpr int kExitRuntime = 1;
constexpr int kExitUsage = 2;

std::atomic<bool> g_bTerminate{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

void OnTerminate(int /*iSignal*/)
{
    g_bTerminate.store(true);
}

// Reads a whole script file, refusing one above the cap before reading it.
bool ReadScriptFile(const char* pszPath, std::string* pText, std::string* pError)
{
    const int iFd = ::open(pszPath, O_RDONLY | O_CLOEXEC);
    if (iFd < 0) {
        *pError = std::string("cannot open the script \"") + pszPath + "\": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool bOk = ::fstat(iFd, &st) == 0 && S_ISREG(st.st_mode) &&
               static_cast<uint64_t>(st.st_size) <= plat_emu::kMaxScriptBytes;
    if (!bOk)
        *pError = std::string("the script \"") + pszPath + "\" is not a regular file of at most 1 MiB";
    std::string text;
    char buf[4096];
    while (bOk) {
        const ssize_t n = ::read(iFd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || text.size() + static_cast<size_t>(n) > plat_emu::kMaxScriptBytes) {
            *pError = std::string("cannot read the script \"") + pszPath + "\"";
            bOk = false;
        }
        if (n <= 0)
            break;
        text.append(buf, static_cast<size_t>(n));
    }
    (void)::close(iFd);
    if (bOk)
        *pText = std::move(text);
    return bOk;
}

// Appends one line to the record file; the recording is best effort once it has started.
void WriteAll(int iFd, const std::string& line)
{
    size_t uDone = 0;
    while (uDone < line.size()) {
        const ssize_t n = ::write(iFd, line.data() + uDone, line.size() - uDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        uDone += static_cast<size_t>(n);
    }
}

struct Options {
    std::string strScript;
    std::string strRecord;
    std::vector<PanelAction> aActions;
};

bool ParseArgs(int argc, char** argv, Options* pOpt, std::string* pError)
{
    bool bScript = false;
    bool bRecord = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--script" || arg == "--record") {
            if (i + 1 >= argc) {
                *pError = arg + " needs a file name";
                return false;
            }
            (arg == "--script" ? pOpt->strScript : pOpt->strRecord) = argv[++i];
            (arg == "--script" ? bScript : bRecord) = true;
            continue;
        }
        PanelAction action;
        bool bAction = false;
        std::string strWhy;
        if (!plat_emu::ParsePanelLine(arg, &action, &bAction, &strWhy) || !bAction) {
            *pError = "argument \"" + arg + "\": " + (strWhy.empty() ? "no action" : strWhy);
            return false;
        }
        if (pOpt->aActions.size() >= plat_emu::kMaxScriptActions) {
            *pError = "too many actions";
            return false;
        }
        pOpt->aActions.push_back(action);
    }
    const char* pszEnv = nullptr;
    if (!bScript && (pszEnv = std::getenv("J5_HW_EMU_SCRIPT")) != nullptr)
        pOpt->strScript = pszEnv;
    if (!bRecord && (pszEnv = std::getenv("J5_HW_EMU_RECORD")) != nullptr)
        pOpt->strRecord = pszEnv;
    if (pOpt->strScript.empty())
        return true;
    std::string text;
    if (!ReadScriptFile(pOpt->strScript.c_str(), &text, pError))
        return false;
    std::string strWhy;
    if (!plat_emu::ParsePanelScript(text, pOpt->aActions, &strWhy)) {
        *pError = "script \"" + pOpt->strScript + "\", " + strWhy;
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    Options opt;
    std::string strError;
    if (!ParseArgs(argc, argv, &opt, &strError)) {
        J5_LOG_ERROR("hw_emu_wnd: " + strError);
        return kExitUsage;
    }
    // Actions of the same time keep their order.
    std::stable_sort(opt.aActions.begin(), opt.aActions.end(),
                     [](const PanelAction& a, const PanelAction& b) { return a.ui64TimeMs < b.ui64TimeMs; });

    CEmuPage page;
    if (!page.Open(CEmuPage::sm_pszDefaultName, &strError)) {
        J5_LOG_ERROR("hw_emu_wnd: " + strError);
        return kExitRuntime;
    }
    int iRecordFd = -1;
    if (!opt.strRecord.empty()) {
        iRecordFd =
            ::open(opt.strRecord.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (iRecordFd < 0) {
            J5_LOG_ERROR("hw_emu_wnd: cannot create the record \"" + opt.strRecord +
                         "\": " + std::strerror(errno));
            return kExitRuntime;
        }
    }

    struct sigaction sa {};
    sa.sa_handler = OnTerminate;
    ::sigemptyset(&sa.sa_mask);
    (void)::sigaction(SIGTERM, &sa, nullptr);
    (void)::sigaction(SIGINT, &sa, nullptr);

    using j5_plus::common::ScaledClock;
    const pid_t pidParent = ::getppid();
    const ScaledClock::time_point tpStart = ScaledClock::now();
    size_t uNext = 0;
    bool bExit = false;
    int iLastOut = -1;
    while (!bExit && !g_bTerminate.load() && ::getppid() == pidParent) {
        const uint64_t ui64NowMs = static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(ScaledClock::now() - tpStart).count());
        for (; uNext < opt.aActions.size() && opt.aActions[uNext].ui64TimeMs <= ui64NowMs; ++uNext) {
            const PanelAction& action = opt.aActions[uNext];
            if (action.eVerb == plat_emu::PanelVerb::Exit) {
                bExit = true;
                break;
            }
            uint8_t ui8RemoteIn = page.Load(CEmuPage::sm_uRemoteIn);
            uint8_t ui8Switches = page.Load(CEmuPage::sm_uSwitches);
            plat_emu::ApplyPanelAction(action, &ui8RemoteIn, &ui8Switches);
            page.Store(CEmuPage::sm_uRemoteIn, ui8RemoteIn);
            page.Store(CEmuPage::sm_uSwitches, ui8Switches);
        }
        if (iRecordFd >= 0) {
            const int iOut = page.Load(CEmuPage::sm_uRemoteOut);
            if (iOut != iLastOut) {
                char szLine[48];
                std::snprintf(szLine, sizeof(szLine), "%llu remote-out 0x%02X\n",
                              static_cast<unsigned long long>(ui64NowMs), static_cast<unsigned>(iOut));
                WriteAll(iRecordFd, szLine);
                iLastOut = iOut;
            }
        }
        j5_plus::common::SleepFor(std::chrono::milliseconds(1));
    }
    if (iRecordFd >= 0)
        (void)::close(iRecordFd);
    return kExitOk;
}
