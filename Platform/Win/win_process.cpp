#include "Platform/Win/win_process.h"

#include "Platform/Win/win_error.h"
#include "Platform/Win/win_file_private.h"
#include "Platform/Win/win_kernel_private.h"
#include "Platform/Win/win_memory.h"
#include "Platform/Win/win_path.h"
#include "Platform/Win/win_text.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace plat_win::detail {
namespace {

// The largest environment block taken from a caller (characters).
constexpr size_t kMaxEnvironmentChars = 1 << 20;

// Children whose handles closed while they ran; reaped when they end, so no zombie stays.
struct Orphans {
    std::mutex mtx;  // guards `pids`
    std::vector<pid_t> pids;
};

Orphans& OrphanList()
{
    static auto* p = new Orphans;
    return *p;
}

void ReapOrphans()
{
    Orphans& o = OrphanList();
    std::lock_guard<std::mutex> lk(o.mtx);
    for (auto it = o.pids.begin(); it != o.pids.end();) {
        int status = 0;
        const pid_t r = ::waitpid(*it, &status, WNOHANG);
        if (r == *it || (r < 0 && errno == ECHILD))
            it = o.pids.erase(it);
        else
            ++it;
    }
}

class CProcessObject final : public CKernelObject {
public:
    explicit CProcessObject(pid_t pid) : CKernelObject(EObjectKind::Process), m_pid(pid) {}
    ~CProcessObject() override
    {
        Poll();
        if (!m_bReaped) {
            Orphans& o = OrphanList();
            std::lock_guard<std::mutex> lk(o.mtx);
            o.pids.push_back(m_pid);
        }
    }
    bool IsWaitable() const override { return true; }
    bool NeedsPolling() const override { return true; }
    bool TryAcquire(DWORD /*dwTid*/, bool& /*bAbandoned*/) override
    {
        Poll();
        return m_bReaped;
    }

    // All with the sync lock held (or from the destructor, when no one else can reach it).
    void Poll()
    {
        if (m_bReaped)
            return;
        int status = 0;
        const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            m_bReaped = true;
            if (WIFEXITED(status))
                m_dwExit = static_cast<DWORD>(WEXITSTATUS(status));
            else if (WIFSIGNALED(status))
                m_dwExit = m_bTerminated && WTERMSIG(status) == SIGKILL
                               ? m_uTerminateCode
                               : 128U + static_cast<DWORD>(WTERMSIG(status));
        } else if (r < 0 && errno == ECHILD) {
            m_bReaped = true;  // reaped by someone else: its status is lost
            m_dwExit = m_bTerminated ? m_uTerminateCode : 0;
        }
    }
    bool Terminate(UINT uCode)
    {
        Poll();
        if (m_bReaped)
            return false;
        if (!m_bTerminated) {
            m_bTerminated = true;
            m_uTerminateCode = uCode;
        }
        return ::kill(m_pid, SIGKILL) == 0;
    }
    DWORD ExitCode()
    {
        Poll();
        return m_bReaped ? m_dwExit : STILL_ACTIVE;
    }
    pid_t Pid() const { return m_pid; }

private:
    const pid_t m_pid;
    bool m_bReaped = false;
    DWORD m_dwExit = STILL_ACTIVE;
    bool m_bTerminated = false;
    UINT m_uTerminateCode = 0;
};

// The main-thread handle of a child: ends when the child ends.
class CProcessThreadObject final : public CKernelObject {
public:
    explicit CProcessThreadObject(std::shared_ptr<CProcessObject> proc)
        : CKernelObject(EObjectKind::ProcessThread), m_proc(std::move(proc))
    {
    }
    bool IsWaitable() const override { return true; }
    bool NeedsPolling() const override { return true; }
    bool TryAcquire(DWORD dwTid, bool& bAbandoned) override { return m_proc->TryAcquire(dwTid, bAbandoned); }

private:
    std::shared_ptr<CProcessObject> m_proc;
};

// Owners of the spawn attribute records.
struct SpawnActions {
    posix_spawn_file_actions_t a;
    SpawnActions() { posix_spawn_file_actions_init(&a); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&a); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
};

struct SpawnAttr {
    posix_spawnattr_t a;
    SpawnAttr() { posix_spawnattr_init(&a); }
    ~SpawnAttr() { posix_spawnattr_destroy(&a); }
    SpawnAttr(const SpawnAttr&) = delete;
    SpawnAttr& operator=(const SpawnAttr&) = delete;
};

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

std::vector<std::u16string> ParseEnvironment(const void* pEnvironment, bool bUnicode)
{
    std::vector<std::u16string> out;
    if (bUnicode) {
        const auto* p = static_cast<const char16_t*>(pEnvironment);
        size_t i = 0;
        while (i < kMaxEnvironmentChars && p[i]) {
            const std::u16string entry(p + i);
            out.push_back(entry);
            i += entry.size() + 1;
        }
    } else {
        const auto* p = static_cast<const char*>(pEnvironment);
        size_t i = 0;
        while (i < kMaxEnvironmentChars && p[i]) {
            const std::string entry(p + i);
            out.push_back(plat_win::AnsiToUtf16(entry));
            i += entry.size() + 1;
        }
    }
    return out;
}

int FdOfHandle(HANDLE h)
{
    const auto f = LookupAs<CFileObject>(h, EObjectKind::File);
    return f ? f->Fd() : -1;
}

}  // namespace
}  // namespace plat_win::detail

using namespace plat_win::detail;

std::vector<std::u16string> plat_win::SplitCommandLine(std::u16string_view s)
{
    std::vector<std::u16string> args;
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    if (i >= s.size())
        return args;
    // The program name: up to a blank, or between quotes; backslashes are plain characters.
    std::u16string first;
    if (s[i] == u'"') {
        ++i;
        while (i < s.size() && s[i] != u'"')
            first += s[i++];
        if (i < s.size())
            ++i;
    } else {
        while (i < s.size() && !IsBlank(s[i]))
            first += s[i++];
    }
    args.push_back(first);
    while (true) {
        while (i < s.size() && IsBlank(s[i]))
            ++i;
        if (i >= s.size())
            break;
        std::u16string arg;
        bool bQuoted = false;
        while (i < s.size() && (bQuoted || !IsBlank(s[i]))) {
            if (s[i] == u'\\') {
                size_t n = 0;
                while (i < s.size() && s[i] == u'\\') {
                    ++n;
                    ++i;
                }
                if (i < s.size() && s[i] == u'"') {
                    arg.append(n / 2, u'\\');
                    if (n % 2 == 1) {
                        arg += u'"';
                        ++i;
                    }
                } else {
                    arg.append(n, u'\\');
                }
            } else if (s[i] == u'"') {
                if (bQuoted && i + 1 < s.size() && s[i + 1] == u'"') {
                    arg += u'"';
                    i += 2;
                } else {
                    bQuoted = !bQuoted;
                    ++i;
                }
            } else {
                arg += s[i++];
            }
        }
        args.push_back(arg);
    }
    return args;
}

std::u16string plat_win::QuoteArgument(std::u16string_view arg)
{
    if (!arg.empty() && arg.find_first_of(u" \t\"") == std::u16string_view::npos)
        return std::u16string(arg);
    std::u16string out = u"\"";
    size_t nSlashes = 0;
    for (const char16_t c : arg) {
        if (c == u'\\') {
            ++nSlashes;
            continue;
        }
        if (c == u'"') {
            out.append(nSlashes * 2 + 1, u'\\');
        } else {
            out.append(nSlashes, u'\\');
        }
        nSlashes = 0;
        out += c;
    }
    out.append(nSlashes * 2, u'\\');
    out += u'"';
    return out;
}

LPWSTR* CommandLineToArgvW(LPCWSTR pszCommandLine, int32_t* pnArgs)
{
    if (!pnArgs) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<std::u16string> args;
    if (pszCommandLine && *pszCommandLine)
        args = plat_win::SplitCommandLine(pszCommandLine);
    if (args.empty())
        args.emplace_back();  // the original gives the program's own path; nothing better here
    size_t nChars = 0;
    for (const auto& a : args)
        nChars += a.size() + 1;
    const size_t nPointers = (args.size() + 1) * sizeof(LPWSTR);
    auto* pBlock = static_cast<char*>(LocalAlloc(LMEM_FIXED, nPointers + nChars * sizeof(char16_t)));
    if (!pBlock)
        return nullptr;
    auto** ppArgs = reinterpret_cast<LPWSTR*>(pBlock);
    auto* pText = reinterpret_cast<char16_t*>(pBlock + nPointers);
    for (size_t k = 0; k < args.size(); ++k) {
        ppArgs[k] = pText;
        std::memcpy(pText, args[k].data(), args[k].size() * sizeof(char16_t));
        pText[args[k].size()] = 0;
        pText += args[k].size() + 1;
    }
    ppArgs[args.size()] = nullptr;
    *pnArgs = static_cast<int32_t>(args.size());
    return ppArgs;
}

HANDLE plat_win::StartProcess(const ProcessStart& start)
{
    ReapOrphans();
    if (start.program.empty() || start.program[0] != '/') {
        SetLastError(ERROR_BAD_PATHNAME);
        return nullptr;
    }
    SpawnActions actions;
    if (!start.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions.a, start.workingFolder.c_str());
    const int fds[3] = {start.fdStdIn, start.fdStdOut, start.fdStdErr};
    for (int k = 0; k < 3; ++k)
        if (fds[k] >= 0)
            posix_spawn_file_actions_adddup2(&actions.a, fds[k], k);
    // The child starts with default signal handling and nothing blocked, whatever the caller set.
    SpawnAttr attr;
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&attr.a, &none);
    posix_spawnattr_setsigdefault(&attr.a, &all);
    posix_spawnattr_setflags(&attr.a, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    for (const std::string& a : start.args)
        argv.push_back(const_cast<char*>(a.c_str()));  // posix_spawn's interface is not const-correct
    if (argv.empty())
        argv.push_back(const_cast<char*>(start.program.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    if (start.bReplaceEnvironment) {
        for (const std::string& e : start.environment)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
    }
    pid_t pid = 0;
    const int r = ::posix_spawn(&pid, start.program.c_str(), &actions.a, &attr.a, argv.data(),
                                start.bReplaceEnvironment ? envp.data() : environ);
    if (r != 0) {
        SetLastError(r == ENOENT ? static_cast<DWORD>(ERROR_FILE_NOT_FOUND)
                                 : plat_win::Win32ErrorFromErrno(r));
        return nullptr;
    }
    return InsertHandle(std::make_shared<CProcessObject>(pid));
}

BOOL CreateProcessW(LPCWSTR pszApplication, LPWSTR pszCommandLine, LPSECURITY_ATTRIBUTES /*psaProcess*/,
                    LPSECURITY_ATTRIBUTES /*psaThread*/, BOOL /*bInheritHandles*/, DWORD dwFlags,
                    LPVOID pEnvironment, LPCWSTR pszCurrentDirectory, LPSTARTUPINFOW pStartup,
                    LPPROCESS_INFORMATION pInfo)
{
    if (!pInfo || (!pszApplication && !pszCommandLine))
        return plat_win::Fail(ERROR_INVALID_PARAMETER);
    if (dwFlags & CREATE_SUSPENDED)
        return plat_win::Fail(ERROR_NOT_SUPPORTED);
    std::vector<std::u16string> args;
    if (pszCommandLine)
        args = plat_win::SplitCommandLine(pszCommandLine);
    const std::u16string programW =
        pszApplication ? std::u16string(pszApplication) : (args.empty() ? std::u16string() : args[0]);
    if (programW.empty())
        return plat_win::Fail(ERROR_INVALID_PARAMETER);
    if (args.empty())
        args.push_back(programW);

    plat_win::ProcessStart start;
    if (!plat_win::MapPath(programW, start.program))
        return FALSE;
    struct stat st {};
    if (::stat(start.program.c_str(), &st) != 0 && start.program.size() > 4 &&
        plat_win::EqualsNoCase(plat_win::Utf8ToUtf16(start.program.substr(start.program.size() - 4)),
                               u".exe"))
        start.program.resize(start.program.size() - 4);
    for (const std::u16string& a : args)
        start.args.push_back(plat_win::Utf16ToUtf8(a));
    if (pszCurrentDirectory && !plat_win::MapPath(pszCurrentDirectory, start.workingFolder))
        return FALSE;
    if (pEnvironment) {
        start.bReplaceEnvironment = true;
        for (const std::u16string& e :
             ParseEnvironment(pEnvironment, (dwFlags & CREATE_UNICODE_ENVIRONMENT) != 0))
            start.environment.push_back(plat_win::Utf16ToUtf8(e));
    }
    if (pStartup && (pStartup->dwFlags & STARTF_USESTDHANDLES)) {
        start.fdStdIn = FdOfHandle(pStartup->hStdInput);
        start.fdStdOut = FdOfHandle(pStartup->hStdOutput);
        start.fdStdErr = FdOfHandle(pStartup->hStdError);
    }
    HANDLE hProcess = plat_win::StartProcess(start);
    if (!hProcess)
        return FALSE;
    const auto proc = LookupAs<CProcessObject>(hProcess, EObjectKind::Process);
    pInfo->hProcess = hProcess;
    pInfo->hThread = InsertHandle(std::make_shared<CProcessThreadObject>(proc));
    pInfo->dwProcessId = static_cast<DWORD>(proc->Pid());
    pInfo->dwThreadId = static_cast<DWORD>(proc->Pid());
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL CreateProcessA(LPCSTR pszApplication, LPSTR pszCommandLine, LPSECURITY_ATTRIBUTES psaProcess,
                    LPSECURITY_ATTRIBUTES psaThread, BOOL bInheritHandles, DWORD dwFlags, LPVOID pEnvironment,
                    LPCSTR pszCurrentDirectory, LPSTARTUPINFOA pStartup, LPPROCESS_INFORMATION pInfo)
{
    std::u16string app;
    std::u16string cmd;
    std::u16string dir;
    if (pszApplication)
        app = plat_win::AnsiToUtf16(pszApplication);
    if (pszCommandLine)
        cmd = plat_win::AnsiToUtf16(pszCommandLine);
    if (pszCurrentDirectory)
        dir = plat_win::AnsiToUtf16(pszCurrentDirectory);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    if (pStartup) {
        si.dwFlags = pStartup->dwFlags;
        si.wShowWindow = pStartup->wShowWindow;
        si.hStdInput = pStartup->hStdInput;
        si.hStdOutput = pStartup->hStdOutput;
        si.hStdError = pStartup->hStdError;
    }
    return CreateProcessW(pszApplication ? app.c_str() : nullptr, pszCommandLine ? cmd.data() : nullptr,
                          psaProcess, psaThread, bInheritHandles, dwFlags, pEnvironment,
                          pszCurrentDirectory ? dir.c_str() : nullptr, &si, pInfo);
}

BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode)
{
    const auto proc = LookupAs<CProcessObject>(hProcess, EObjectKind::Process);
    if (!proc)
        return FALSE;
    bool bOk = false;
    {
        std::lock_guard<std::mutex> lk(Sync().mtx);
        bOk = proc->Terminate(uExitCode);
    }
    return bOk ? TRUE : plat_win::Fail(ERROR_ACCESS_DENIED);
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD pdwExitCode)
{
    const auto proc = LookupAs<CProcessObject>(hProcess, EObjectKind::Process);
    if (!proc)
        return FALSE;
    if (!pdwExitCode)
        return plat_win::Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> lk(Sync().mtx);
    *pdwExitCode = proc->ExitCode();
    return TRUE;
}

DWORD GetProcessId(HANDLE hProcess)
{
    if (hProcess == CurrentProcessPseudo())
        return static_cast<DWORD>(::getpid());
    const auto proc = LookupAs<CProcessObject>(hProcess, EObjectKind::Process);
    return proc ? static_cast<DWORD>(proc->Pid()) : 0;
}
