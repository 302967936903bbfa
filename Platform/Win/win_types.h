#pragma once

// Windows-shaped basic types of the PC side. Every integer alias has a fixed width, so the
// byte forms written with them keep the widths they have on the platform the system came
// from (`LONG` and `DWORD` are 32 bits here too, never a 64-bit `long`).
//
// Two aliases that are distinct types over there are one type here: `INT` and `LONG` are both
// `int32_t`, and `UINT`, `DWORD` and `ULONG` are all `uint32_t`. Overloads that differ only in
// those types must be written once.

#include <cstddef>
#include <cstdint>

// Integers.
using BOOL = int32_t;
using BOOLEAN = uint8_t;
using BYTE = uint8_t;
using UCHAR = uint8_t;
using CHAR = char;
using WORD = uint16_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using INT = int32_t;
using UINT = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using DWORD = uint32_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using DWORDLONG = uint64_t;
using DWORD64 = uint64_t;
using INT8 = int8_t;
using UINT8 = uint8_t;
using INT16 = int16_t;
using UINT16 = uint16_t;
using INT32 = int32_t;
using UINT32 = uint32_t;
using INT64 = int64_t;
using UINT64 = uint64_t;
using LONG32 = int32_t;
using ULONG32 = uint32_t;
using LONG64 = int64_t;
using ULONG64 = uint64_t;
using FLOAT = float;
using DOUBLE = double;

// Integers as wide as a pointer (64 bits on x86-64 as on the original x64 build).
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using SIZE_T = size_t;
using SSIZE_T = intptr_t;

// Window-message parameters and results.
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = int32_t;
using ATOM = WORD;
using LCID = DWORD;
using LANGID = WORD;

// Characters: the PC side is UTF-16 throughout, so both the wide and the generic character
// are `char16_t`. 8-bit texts are in the legacy code page (see win_text.h).
using WCHAR = char16_t;
using TCHAR = char16_t;
using TBYTE = char16_t;

using LPSTR = char*;
using LPCSTR = const char*;
using PSTR = char*;
using PCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using PWSTR = WCHAR*;
using PCWSTR = const WCHAR*;
using LPTSTR = TCHAR*;
using LPCTSTR = const TCHAR*;
using PTSTR = TCHAR*;
using PCTSTR = const TCHAR*;
using LPWCH = WCHAR*;
using LPCWCH = const WCHAR*;
using LPCH = char*;
using LPCCH = const char*;

// Generic text literals: `_T("x")` is `u"x"`.
#define _T(x) u##x
#define _TEXT(x) u##x
#define TEXT(x) u##x

// Pointers to the basic types.
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPBYTE = BYTE*;
using PBYTE = BYTE*;
using LPWORD = WORD*;
using PWORD = WORD*;
using LPDWORD = DWORD*;
using PDWORD = DWORD*;
using LPLONG = LONG*;
using PLONG = LONG*;
using LPINT = INT*;
using PINT = INT*;
using PUINT = UINT*;
using LPBOOL = BOOL*;
using PBOOL = BOOL*;
using PULONG = ULONG*;
using PLONGLONG = LONGLONG*;
using PULONGLONG = ULONGLONG*;
using PSIZE_T = SIZE_T*;
using PULONG_PTR = ULONG_PTR*;
using PDWORD_PTR = DWORD_PTR*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Parameter annotations that PC-side declarations carry; they mean nothing to the compiler.
#define CALLBACK
#define WINAPI
#define APIENTRY
#define STDMETHODCALLTYPE

// Opaque handles. Each kind is its own pointer type, so a window handle cannot be passed where
// a device context is expected; kernel objects share the untyped `HANDLE`.
#define J5_DECLARE_HANDLE(name)                                                                              \
    struct name##__;                                                                                         \
    using name = name##__*

using HANDLE = void*;
using PHANDLE = HANDLE*;
using LPHANDLE = HANDLE*;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
using HGDIOBJ = void*;
J5_DECLARE_HANDLE(HWND);
J5_DECLARE_HANDLE(HINSTANCE);
using HMODULE = HINSTANCE;
J5_DECLARE_HANDLE(HKEY);
using PHKEY = HKEY*;
J5_DECLARE_HANDLE(HDC);
J5_DECLARE_HANDLE(HBITMAP);
J5_DECLARE_HANDLE(HBRUSH);
J5_DECLARE_HANDLE(HPEN);
J5_DECLARE_HANDLE(HFONT);
J5_DECLARE_HANDLE(HRGN);
J5_DECLARE_HANDLE(HPALETTE);
J5_DECLARE_HANDLE(HICON);
using HCURSOR = HICON;
J5_DECLARE_HANDLE(HMENU);
J5_DECLARE_HANDLE(HACCEL);
J5_DECLARE_HANDLE(HDROP);
J5_DECLARE_HANDLE(HRSRC);
J5_DECLARE_HANDLE(HMONITOR);
J5_DECLARE_HANDLE(HHOOK);
J5_DECLARE_HANDLE(HMETAFILE);
J5_DECLARE_HANDLE(HENHMETAFILE);
J5_DECLARE_HANDLE(HIMAGELIST);
J5_DECLARE_HANDLE(HTREEITEM);
J5_DECLARE_HANDLE(HGLRC);
using HFILE = int32_t;
using HRESULT_PTR = HRESULT*;

// A kernel-object handle that is not one: the result of a failed `CreateFile` or
// `FindFirstFile`, and the "no file" handle of `CreateFileMapping`.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

// Colours: 0x00BBGGRR.
using COLORREF = DWORD;
using LPCOLORREF = DWORD*;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c)
{
    return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c)
{
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c)
{
    return static_cast<BYTE>((c >> 16) & 0xFF);
}

// Word and byte packing of message parameters and version numbers.
constexpr WORD LOWORD(DWORD_PTR v)
{
    return static_cast<WORD>(v & 0xFFFF);
}
constexpr WORD HIWORD(DWORD_PTR v)
{
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
constexpr BYTE LOBYTE(DWORD_PTR v)
{
    return static_cast<BYTE>(v & 0xFF);
}
constexpr BYTE HIBYTE(DWORD_PTR v)
{
    return static_cast<BYTE>((v >> 8) & 0xFF);
}
constexpr WORD MAKEWORD(BYTE lo, BYTE hi)
{
    return static_cast<WORD>(lo | (static_cast<WORD>(hi) << 8));
}
constexpr DWORD MAKELONG(WORD lo, WORD hi)
{
    return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
}
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi)
{
    return static_cast<WPARAM>(MAKELONG(lo, hi));
}
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi)
{
    return static_cast<LPARAM>(MAKELONG(lo, hi));
}
constexpr LRESULT MAKELRESULT(WORD lo, WORD hi)
{
    return static_cast<LRESULT>(MAKELONG(lo, hi));
}
// Signed coordinates packed into a message parameter.
constexpr int32_t GET_X_LPARAM(LPARAM lp)
{
    return static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lp)));
}
constexpr int32_t GET_Y_LPARAM(LPARAM lp)
{
    return static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lp)));
}

// HRESULT tests and the common results.
constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}
constexpr HRESULT HRESULT_FROM_WIN32(DWORD err)
{
    return static_cast<HRESULT>(err) <= 0
               ? static_cast<HRESULT>(err)
               : static_cast<HRESULT>((err & 0x0000FFFF) | (7U << 16) | 0x80000000U);
}
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001U);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002U);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003U);
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004U);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005U);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFU);
inline constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005U);
inline constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006U);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000EU);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057U);

// Geometry records.
struct POINT {
    LONG x;
    LONG y;
};
using LPPOINT = POINT*;
using PPOINT = POINT*;

struct SIZE {
    LONG cx;
    LONG cy;
};
using LPSIZE = SIZE*;
using PSIZE = SIZE*;

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using PRECT = RECT*;
using LPCRECT = const RECT*;

struct POINTS {
    SHORT x;
    SHORT y;
};

// 64-bit values seen as two 32-bit halves, as the performance counter and file sizes use them.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};
using PLARGE_INTEGER = LARGE_INTEGER*;

union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};
using PULARGE_INTEGER = ULARGE_INTEGER*;

// 100 ns intervals since 1601-01-01 UTC.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME*;
using PFILETIME = FILETIME*;

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;  // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;
using PSYSTEMTIME = SYSTEMTIME*;

// Accepted where the original took one and ignored here: objects get owner-only access.
struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using PSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
