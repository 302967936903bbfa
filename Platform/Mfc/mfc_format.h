#pragma once

// The printf-style engine behind `CString::Format`, with the meanings the PC side's formats
// were written for: `%s` is a string of the format's own width, `%S` one of the other width,
// `%I64d`/`%Id` take 64-bit integers, `%e` prints a three-digit exponent, and numbers always
// use "." whatever the locale. Arguments are captured with their C++ type, so a `CString` can
// be passed directly and a string argument is read as what it is, never reinterpreted.

#include "Platform/Win/win_types.h"

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace plat_mfc {

template <typename T>
inline constexpr bool kIsCharType =
    std::is_same_v<T, char> || std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char> ||
    std::is_same_v<T, char8_t> || std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t> ||
    std::is_same_v<T, wchar_t>;

// One argument of a format call. Holds a view of a string argument: it lives no longer than
// the call it was made for.
class CFormatArg final {
public:
    enum class EKind : uint8_t { Signed, Unsigned, Double, Utf16, Narrow, Utf32, Pointer };

    constexpr CFormatArg(bool b) noexcept : m_eKind(EKind::Signed), m_i(b ? 1 : 0) {}
    template <std::integral T>
    requires(!std::is_same_v<T, bool>) constexpr CFormatArg(T v) noexcept
    {
        if constexpr (std::is_signed_v<T>) {
            m_eKind = EKind::Signed;
            m_i = static_cast<int64_t>(v);
        } else {
            m_eKind = EKind::Unsigned;
            m_u = static_cast<uint64_t>(v);
        }
    }
    template <typename T>
    requires std::is_enum_v<T>
    constexpr CFormatArg(T v) noexcept : CFormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
    constexpr CFormatArg(double d) noexcept : m_eKind(EKind::Double), m_d(d) {}
    constexpr CFormatArg(float f) noexcept : m_eKind(EKind::Double), m_d(f) {}
    constexpr CFormatArg(long double d) noexcept : m_eKind(EKind::Double), m_d(static_cast<double>(d)) {}
    // Strings; a null pointer prints "(null)".
    constexpr CFormatArg(const char16_t* psz) noexcept : m_eKind(EKind::Utf16), m_p16(psz), m_nLen(-1) {}
    constexpr CFormatArg(const char* psz) noexcept : m_eKind(EKind::Narrow), m_p8(psz), m_nLen(-1) {}
    constexpr CFormatArg(const wchar_t* psz) noexcept : m_eKind(EKind::Utf32), m_p32(psz), m_nLen(-1) {}
    constexpr CFormatArg(std::u16string_view s) noexcept
        : m_eKind(EKind::Utf16), m_p16(s.data()), m_nLen(static_cast<int64_t>(s.size()))
    {
    }
    constexpr CFormatArg(std::string_view s) noexcept
        : m_eKind(EKind::Narrow), m_p8(s.data()), m_nLen(static_cast<int64_t>(s.size()))
    {
    }
    constexpr CFormatArg(std::nullptr_t) noexcept : m_eKind(EKind::Pointer), m_u(0) {}
    template <typename T>
    requires(!kIsCharType<std::remove_cv_t<T>>) CFormatArg(T* p)
    noexcept : m_eKind(EKind::Pointer), m_u(reinterpret_cast<uintptr_t>(p)) {}

    EKind Kind() const noexcept { return m_eKind; }
    // The value as an integer of the conversion's width (doubles truncate toward zero).
    int64_t AsSigned() const noexcept;
    uint64_t AsUnsigned() const noexcept;
    double AsDouble() const noexcept;
    const char16_t* Utf16() const noexcept { return m_eKind == EKind::Utf16 ? m_p16 : nullptr; }
    const char* Narrow() const noexcept { return m_eKind == EKind::Narrow ? m_p8 : nullptr; }
    const wchar_t* Utf32() const noexcept { return m_eKind == EKind::Utf32 ? m_p32 : nullptr; }
    // Length in code units, or -1 for a null-terminated string.
    int64_t Length() const noexcept { return m_nLen; }

private:
    EKind m_eKind = EKind::Signed;
    union {
        int64_t m_i = 0;
        uint64_t m_u;
        double m_d;
        const char16_t* m_p16;
        const char* m_p8;
        const wchar_t* m_p32;
    };
    int64_t m_nLen = -1;
};

// Appends `pszFormat` formatted with `args` to `out`. Missing arguments print as 0 or an empty
// string; an unknown conversion is copied as it stands. Narrow texts are in the legacy code page.
void FormatAppend(std::u16string& out, const char16_t* pszFormat, std::span<const CFormatArg> args);
void FormatAppend(std::string& out, const char* pszFormat, std::span<const CFormatArg> args);

}  // namespace plat_mfc
