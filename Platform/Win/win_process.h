#pragma once

// Child processes, started from an absolute path with an argument vector through posix_spawn:
// never through a shell, never searched for along PATH. The Windows form takes the command line
// apart with the original's quoting rules (see `CommandLineToArgvW`) and passes the pieces as
// the argument vector, so no text of it is ever interpreted.
//
// What differs: a program path given as "...\Name.exe" that does not exist is tried as
// "...\Name" (our programs carry no suffix); creation flags and window show states are
// accepted and ignored; CREATE_SUSPENDED is not supported for processes (refused).

#include "Platform/Win/win_const.h"

#include <string>
#include <vector>

struct STARTUPINFOW {
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
using LPSTARTUPINFOW = STARTUPINFOW*;
using STARTUPINFO = STARTUPINFOW;
using LPSTARTUPINFO = STARTUPINFOW*;

struct STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
using LPSTARTUPINFOA = STARTUPINFOA*;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// `pszApplication` (or, when null, the first argument of the command line) must be an absolute
// path after mapping (else ERROR_BAD_PATHNAME); the arguments come from `pszCommandLine`, its first
// one becoming the child's argv[0]. `pEnvironment` (a double-NUL list of "name=value", UTF-16
// with CREATE_UNICODE_ENVIRONMENT, else 8-bit) replaces the environment; `pszCurrentDirectory`
// is mapped. STARTF_USESTDHANDLES passes file handles as the child's standard streams. The
// process handle is waitable; the thread handle ends with it.
BOOL CreateProcessW(LPCWSTR pszApplication, LPWSTR pszCommandLine, LPSECURITY_ATTRIBUTES psaProcess,
                    LPSECURITY_ATTRIBUTES psaThread, BOOL bInheritHandles, DWORD dwFlags, LPVOID pEnvironment,
                    LPCWSTR pszCurrentDirectory, LPSTARTUPINFOW pStartup, LPPROCESS_INFORMATION pInfo);
BOOL CreateProcessA(LPCSTR pszApplication, LPSTR pszCommandLine, LPSECURITY_ATTRIBUTES psaProcess,
                    LPSECURITY_ATTRIBUTES psaThread, BOOL bInheritHandles, DWORD dwFlags, LPVOID pEnvironment,
                    LPCSTR pszCurrentDirectory, LPSTARTUPINFOA pStartup, LPPROCESS_INFORMATION pInfo);
// Kills the process; its exit code then reads `uExitCode`.
BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode);
// STILL_ACTIVE while it runs; its exit status after; 128 + signal number when a signal ended it.
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD pdwExitCode);
DWORD GetProcessId(HANDLE hProcess);

// Splits a command line with the original's rules: blanks separate; 2n backslashes before a
// quote give n and the quote opens or closes a quoted part, 2n+1 give n and a literal quote;
// other backslashes are literal; "" inside quotes is a literal quote. The first argument ends
// at the first blank or its closing quote, without backslash processing. The result is one
// `LocalAlloc` block for `LocalFree`.
LPWSTR* CommandLineToArgvW(LPCWSTR pszCommandLine, int32_t* pnArgs);

namespace plat_win {

std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);
// Quotes one argument so that `SplitCommandLine` gives it back unchanged.
std::u16string QuoteArgument(std::u16string_view arg);

struct ProcessStart {
    std::string program;            // absolute file-system path
    std::vector<std::string> args;  // argv, argv[0] included
    std::string workingFolder;      // empty: the caller's
    bool bReplaceEnvironment = false;
    std::vector<std::string> environment;  // "name=value" when replacing
    int fdStdIn = -1;                      // -1: inherited
    int fdStdOut = -1;
    int fdStdErr = -1;
};

// Starts a child; the handle works with the wait and process functions. Null with the last
// error set on failure (a program that cannot be run fails here, not in the child).
HANDLE StartProcess(const ProcessStart& start);

}  // namespace plat_win

// The generic names of the original platform, always the wide forms.
inline BOOL CreateProcess(LPCWSTR pszApplication, LPWSTR pszCommandLine, LPSECURITY_ATTRIBUTES psaProcess,
                          LPSECURITY_ATTRIBUTES psaThread, BOOL bInheritHandles, DWORD dwFlags,
                          LPVOID pEnvironment, LPCWSTR pszCurrentDirectory, LPSTARTUPINFOW pStartup,
                          LPPROCESS_INFORMATION pInfo)
{
    return CreateProcessW(pszApplication, pszCommandLine, psaProcess, psaThread, bInheritHandles, dwFlags,
                          pEnvironment, pszCurrentDirectory, pStartup, pInfo);
}
