#pragma once

// Private heaps and global memory with the original platform's rules: a heap frees every
// block at once when destroyed; HEAP_ZERO_MEMORY also zeroes what `HeapReAlloc` adds; fixed
// global memory is its own handle, movable global memory is reached through `GlobalLock`.
// Heap and global handles are checked before use, so a wrong handle fails instead of writing
// somewhere.

#include "Platform/Win/win_const.h"

HANDLE GetProcessHeap();
// `nMaxSize` 0: grows as needed; else allocations fail once the blocks would pass it.
HANDLE HeapCreate(DWORD dwOptions, SIZE_T nInitialSize, SIZE_T nMaxSize);
BOOL HeapDestroy(HANDLE hHeap);
LPVOID HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T nBytes);
// Null (block unchanged) when the heap cannot supply it, or with HEAP_REALLOC_IN_PLACE_ONLY
// when the block would have to move.
LPVOID HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID pBlock, SIZE_T nBytes);
BOOL HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID pBlock);
// (SIZE_T)-1 for a block that is not of this heap.
SIZE_T HeapSize(HANDLE hHeap, DWORD dwFlags, LPCVOID pBlock);

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T nBytes);
// A fixed block grows in place only; with GMEM_MOVEABLE it may move (and gets a new pointer).
HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T nBytes, UINT uFlags);
// Null on success, the handle back on failure.
HGLOBAL GlobalFree(HGLOBAL hMem);
LPVOID GlobalLock(HGLOBAL hMem);
BOOL GlobalUnlock(HGLOBAL hMem);
SIZE_T GlobalSize(HGLOBAL hMem);
UINT GlobalFlags(HGLOBAL hMem);

inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_MOVEABLE = 0x0002;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;
inline constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
HLOCAL LocalAlloc(UINT uFlags, SIZE_T nBytes);
HLOCAL LocalFree(HLOCAL hMem);
LPVOID LocalLock(HLOCAL hMem);
BOOL LocalUnlock(HLOCAL hMem);
SIZE_T LocalSize(HLOCAL hMem);
