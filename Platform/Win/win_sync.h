#pragma once

// Kernel synchronisation objects with the original platform's results: events (manual and
// auto reset), mutexes (owned per thread, recursive, abandoned when the owner ends holding
// them), semaphores, waits on one or several objects, critical sections and interlocked
// arithmetic. Every wait goes through the layer's clock (see win_time.h).
//
// Names: named mutexes are shared between processes (through $J5_ROOT/.kernel/mutex), named
// events and semaphores only within the process. Security attributes are accepted and ignored.

#include "Platform/Win/win_const.h"

#include <pthread.h>

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES psa, BOOL bManualReset, BOOL bInitialState, LPCWSTR pszName);
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES psa, BOOL bManualReset, BOOL bInitialState, LPCSTR pszName);
HANDLE OpenEventW(DWORD dwAccess, BOOL bInherit, LPCWSTR pszName);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);

// A thread that ends (or a process that dies) while owning a mutex leaves it abandoned: the next
// wait that takes it returns WAIT_ABANDONED (+ index).
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES psa, BOOL bInitialOwner, LPCWSTR pszName);
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES psa, BOOL bInitialOwner, LPCSTR pszName);
HANDLE OpenMutexW(DWORD dwAccess, BOOL bInherit, LPCWSTR pszName);
// FALSE with ERROR_NOT_OWNER when the calling thread does not own it.
BOOL ReleaseMutex(HANDLE hMutex);

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES psa, LONG lInitial, LONG lMaximum, LPCWSTR pszName);
HANDLE OpenSemaphoreW(DWORD dwAccess, BOOL bInherit, LPCWSTR pszName);
// FALSE with ERROR_TOO_MANY_POSTS when the count would pass the maximum (the count is unchanged).
BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lRelease, LPLONG plPrevious);

// WAIT_OBJECT_0 (+ index), WAIT_ABANDONED (+ index), WAIT_TIMEOUT, or WAIT_FAILED with the
// last error set (an invalid handle, no or more than MAXIMUM_WAIT_OBJECTS handles, the same
// object twice in a wait for all). Waiting for all takes every object at once or none.
DWORD WaitForSingleObject(HANDLE h, DWORD dwMs);
DWORD WaitForSingleObjectEx(HANDLE h, DWORD dwMs, BOOL bAlertable);
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL bWaitAll, DWORD dwMs);
DWORD WaitForMultipleObjectsEx(DWORD nCount, const HANDLE* pHandles, BOOL bWaitAll, DWORD dwMs,
                               BOOL bAlertable);

// Closes a handle of any kernel object (events, mutexes, semaphores, threads, processes, files,
// mappings). The object itself lives on while other handles or users need it.
BOOL CloseHandle(HANDLE h);

// Recursive lock owned by a thread; the record is initialised and deleted in place.
struct CRITICAL_SECTION {
    pthread_mutex_t mtx;
    DWORD dwOwner;
    LONG lRecursion;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;
void InitializeCriticalSection(LPCRITICAL_SECTION pcs);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION pcs, DWORD dwSpinCount);
void DeleteCriticalSection(LPCRITICAL_SECTION pcs);
void EnterCriticalSection(LPCRITICAL_SECTION pcs);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION pcs);
void LeaveCriticalSection(LPCRITICAL_SECTION pcs);

// Interlocked arithmetic with full barriers; results as the original platform gives them.
LONG InterlockedIncrement(LONG volatile* p);
LONG InterlockedDecrement(LONG volatile* p);
LONG InterlockedExchange(LONG volatile* p, LONG v);
LONG InterlockedExchangeAdd(LONG volatile* p, LONG v);
LONG InterlockedCompareExchange(LONG volatile* p, LONG v, LONG comparand);
LONGLONG InterlockedIncrement64(LONGLONG volatile* p);
LONGLONG InterlockedDecrement64(LONGLONG volatile* p);
LONGLONG InterlockedExchange64(LONGLONG volatile* p, LONGLONG v);
LONGLONG InterlockedCompareExchange64(LONGLONG volatile* p, LONGLONG v, LONGLONG comparand);
PVOID InterlockedExchangePointer(PVOID volatile* p, PVOID v);
PVOID InterlockedCompareExchangePointer(PVOID volatile* p, PVOID v, PVOID comparand);

// The generic names of the original platform, always the wide forms.
inline HANDLE CreateEvent(LPSECURITY_ATTRIBUTES psa, BOOL bManualReset, BOOL bInitialState, LPCWSTR pszName)
{
    return CreateEventW(psa, bManualReset, bInitialState, pszName);
}
inline HANDLE OpenEvent(DWORD dwAccess, BOOL bInherit, LPCWSTR pszName)
{
    return OpenEventW(dwAccess, bInherit, pszName);
}
inline HANDLE CreateMutex(LPSECURITY_ATTRIBUTES psa, BOOL bInitialOwner, LPCWSTR pszName)
{
    return CreateMutexW(psa, bInitialOwner, pszName);
}
inline HANDLE OpenMutex(DWORD dwAccess, BOOL bInherit, LPCWSTR pszName)
{
    return OpenMutexW(dwAccess, bInherit, pszName);
}
inline HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES psa, LONG lInitial, LONG lMaximum, LPCWSTR pszName)
{
    return CreateSemaphoreW(psa, lInitial, lMaximum, pszName);
}
inline HANDLE OpenSemaphore(DWORD dwAccess, BOOL bInherit, LPCWSTR pszName)
{
    return OpenSemaphoreW(dwAccess, bInherit, pszName);
}
