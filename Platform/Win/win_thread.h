#pragma once

// Threads with the original platform's handles and results: created running or suspended,
// waited for with `WaitForSingleObject`, exit codes with STILL_ACTIVE while running, priorities.
//
// What differs: a thread's stack size is the system default; `SuspendThread` on another thread
// takes effect at that thread's next wait or `Sleep` of this layer (never in the middle of
// other work, so it can never stop a thread that holds the allocator's lock); `TerminateThread`
// is refused (ERROR_NOT_SUPPORTED). Priorities are recorded as asked; THREAD_PRIORITY_TIME_CRITICAL
// asks the system for real-time scheduling and carries on at normal priority, silently, when the
// process lacks the rights; every other level runs at normal priority.

#include "Platform/Win/win_const.h"

#include <cstdint>

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);
using PTHREAD_START_ROUTINE = LPTHREAD_START_ROUTINE;

// Null with the last error set when no thread can be started.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES psa, SIZE_T nStackSize, LPTHREAD_START_ROUTINE pfnStart,
                    LPVOID pParam, DWORD dwFlags, LPDWORD pdwThreadId);
// The C runtime's form: the handle as an integer, 0 on failure.
uintptr_t _beginthreadex(void* pSecurity, uint32_t nStackSize, uint32_t (*pfnStart)(void*), void* pArg,
                         uint32_t uInitFlag, uint32_t* puThreadId);
[[noreturn]] void _endthreadex(uint32_t uExitCode);
// Ends the calling thread with that exit code, unwinding its stack.
[[noreturn]] void ExitThread(DWORD dwExitCode);
BOOL TerminateThread(HANDLE hThread, DWORD dwExitCode);

// The previous suspend count, or 0xFFFFFFFF on failure.
DWORD SuspendThread(HANDLE hThread);
DWORD ResumeThread(HANDLE hThread);
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD pdwExitCode);

BOOL SetThreadPriority(HANDLE hThread, int32_t nPriority);
// THREAD_PRIORITY_ERROR_RETURN for an invalid handle.
int32_t GetThreadPriority(HANDLE hThread);

// A pseudo-handle that means the calling thread; closing it does nothing.
HANDLE GetCurrentThread();
DWORD GetCurrentThreadId();
DWORD GetThreadId(HANDLE hThread);
BOOL SwitchToThread();

HANDLE GetCurrentProcess();
DWORD GetCurrentProcessId();
// Recorded only: the process runs at the system's normal priority.
BOOL SetPriorityClass(HANDLE hProcess, DWORD dwClass);
DWORD GetPriorityClass(HANDLE hProcess);
