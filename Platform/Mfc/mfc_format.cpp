#include "Platform/Mfc/mfc_format.h"

#include "Platform/Win/win_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using plat_mfc::CFormatArg;

enum class ESize { Default, Short, Char, Long, LongLong, Int32, Int64, PtrSize, Wide };

struct CSpec {
    bool bLeft = false;
    bool bPlus = false;
    bool bSpace = false;
    bool bAlt = false;
    bool bZero = false;
    int32_t nWidth = 0;
    int32_t nPrec = -1;  // -1: none given
    ESize eSize = ESize::Default;
    char chConv = 0;
};

// Hands out the arguments in order; a missing one reads as 0 or an empty string.
class CArgCursor final {
public:
    explicit CArgCursor(std::span<const CFormatArg> args) : m_args(args) {}
    const CFormatArg& Next()
    {
        // An empty view: 0 as a number, "" as a string.
        static constexpr CFormatArg kMissing{std::u16string_view()};
        if (m_i < m_args.size())
            return m_args[m_i++];
        return kMissing;
    }

private:
    std::span<const CFormatArg> m_args;
    size_t m_i = 0;
};

std::u16string Utf32ToUtf16(const wchar_t* p, int64_t nLen)
{
    std::u16string out;
    for (int64_t i = 0; nLen < 0 ? p[i] != 0 : i < nLen; ++i) {
        auto c = static_cast<uint32_t>(p[i]);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else if (c > 0x10FFFF) {
            out += u'\uFFFD';
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// A string argument in the output's own width.
template <typename CharT>
std::basic_string<CharT> StringArg(const CFormatArg& arg)
{
    static constexpr char kNull[] = "(null)";
    switch (arg.Kind()) {
    case CFormatArg::EKind::Utf16: {
        const char16_t* p = arg.Utf16();
        if (p == nullptr && arg.Length() < 0)
            return std::basic_string<CharT>(kNull, kNull + 6);
        std::u16string_view s = arg.Length() < 0 ? std::u16string_view(p)
                                                 : std::u16string_view(p, static_cast<size_t>(arg.Length()));
        if constexpr (std::is_same_v<CharT, char16_t>)
            return std::u16string(s);
        else
            return plat_win::Utf16ToAnsi(s);
    }
    case CFormatArg::EKind::Narrow: {
        const char* p = arg.Narrow();
        if (p == nullptr && arg.Length() < 0)
            return std::basic_string<CharT>(kNull, kNull + 6);
        std::string_view s =
            arg.Length() < 0 ? std::string_view(p) : std::string_view(p, static_cast<size_t>(arg.Length()));
        if constexpr (std::is_same_v<CharT, char16_t>)
            return plat_win::AnsiToUtf16(s);
        else
            return std::string(s);
    }
    case CFormatArg::EKind::Utf32: {
        const wchar_t* p = arg.Utf32();
        if (p == nullptr)
            return std::basic_string<CharT>(kNull, kNull + 6);
        std::u16string s = Utf32ToUtf16(p, arg.Length());
        if constexpr (std::is_same_v<CharT, char16_t>)
            return s;
        else
            return plat_win::Utf16ToAnsi(s);
    }
    case CFormatArg::EKind::Pointer:
        if (arg.AsUnsigned() == 0)
            return std::basic_string<CharT>(kNull, kNull + 6);
        return {};
    default:
        return {};
    }
}

// One character of `%c`: `bWide` says whether the value is a UTF-16 unit or a legacy byte.
template <typename CharT>
std::basic_string<CharT> CharArg(const CFormatArg& arg, bool bWide)
{
    const uint64_t v = arg.AsUnsigned();
    if (bWide) {
        const auto ch = static_cast<char16_t>(v & 0xFFFF);
        if constexpr (std::is_same_v<CharT, char16_t>)
            return std::u16string(1, ch);
        else
            return ch == 0 ? std::string(1, '\0') : plat_win::Utf16ToAnsi(std::u16string_view(&ch, 1));
    }
    const auto ch = static_cast<char>(v & 0xFF);
    if constexpr (std::is_same_v<CharT, char>)
        return std::string(1, ch);
    else
        return ch == 0 ? std::u16string(1, u'\0') : plat_win::AnsiToUtf16(std::string_view(&ch, 1));
}

std::string Digits(uint64_t v, unsigned uBase, bool bUpper)
{
    char buf[72];
    auto res = std::to_chars(buf, buf + sizeof(buf), v, static_cast<int>(uBase));
    std::string s(buf, res.ptr);
    if (bUpper)
        for (char& c : s)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
    return s;
}

template <typename CharT>
void Pad(std::basic_string<CharT>& out, size_t n, char ch)
{
    out.append(n, static_cast<CharT>(ch));
}

// Lays out sign/prefix, zero padding and body within the field width.
template <typename CharT>
void EmitNumber(std::basic_string<CharT>& out, const CSpec& spec, const std::string& prefix,
                const std::string& body, bool bZeroPadAllowed)
{
    const size_t nLen = prefix.size() + body.size();
    const size_t nWidth = spec.nWidth > 0 ? static_cast<size_t>(spec.nWidth) : 0;
    const size_t nPad = nWidth > nLen ? nWidth - nLen : 0;
    if (!spec.bLeft && !(spec.bZero && bZeroPadAllowed))
        Pad(out, nPad, ' ');
    out.append(prefix.begin(), prefix.end());
    if (!spec.bLeft && spec.bZero && bZeroPadAllowed)
        Pad(out, nPad, '0');
    out.append(body.begin(), body.end());
    if (spec.bLeft)
        Pad(out, nPad, ' ');
}

template <typename CharT>
void EmitText(std::basic_string<CharT>& out, const CSpec& spec, std::basic_string<CharT> text)
{
    if (spec.nPrec >= 0 && text.size() > static_cast<size_t>(spec.nPrec))
        text.resize(static_cast<size_t>(spec.nPrec));
    const size_t nWidth = spec.nWidth > 0 ? static_cast<size_t>(spec.nWidth) : 0;
    const size_t nPad = nWidth > text.size() ? nWidth - text.size() : 0;
    // Zero padding of texts is what the platform's printf does with the `0` flag.
    if (!spec.bLeft)
        Pad(out, nPad, spec.bZero ? '0' : ' ');
    out += text;
    if (spec.bLeft)
        Pad(out, nPad, ' ');
}

// Widens the exponent of "d.dddde+XX" to at least three digits, as the platform prints it.
void WidenExponent(std::string& s)
{
    const size_t iE = s.find_first_of("eE");
    if (iE == std::string::npos || iE + 2 > s.size())
        return;
    const size_t iDigits = iE + 2;
    const size_t nDigits = s.size() - iDigits;
    if (nDigits < 3)
        s.insert(iDigits, 3 - nDigits, '0');
}

std::string ToChars(double a, std::chars_format fmt, int32_t nPrec)
{
    std::string buf(static_cast<size_t>(nPrec) + 400, '\0');
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), a, fmt, nPrec);
    buf.resize(static_cast<size_t>(res.ptr - buf.data()));
    return buf;
}

// Removes trailing zeros of the fraction (and a bare point) in front of any exponent.
void StripFractionZeros(std::string& s)
{
    const size_t iE = s.find_first_of("eE");
    std::string exp = iE == std::string::npos ? std::string() : s.substr(iE);
    std::string mant = iE == std::string::npos ? s : s.substr(0, iE);
    if (mant.find('.') != std::string::npos) {
        while (!mant.empty() && mant.back() == '0')
            mant.pop_back();
        if (!mant.empty() && mant.back() == '.')
            mant.pop_back();
    }
    s = mant + exp;
}

// The digits of a finite, non-negative value for %f, %e, %g and %a.
std::string FloatBody(double a, char chConv, int32_t nPrec, bool bAlt)
{
    const char chLower = static_cast<char>(chConv | 0x20);
    std::string s;
    if (chLower == 'f') {
        const int32_t p = nPrec < 0 ? 6 : nPrec;
        s = ToChars(a, std::chars_format::fixed, p);
        if (bAlt && p == 0)
            s += '.';
    } else if (chLower == 'e') {
        const int32_t p = nPrec < 0 ? 6 : nPrec;
        s = ToChars(a, std::chars_format::scientific, p);
        if (bAlt && p == 0)
            s.insert(1, ".");
        WidenExponent(s);
    } else if (chLower == 'g') {
        const int32_t P = nPrec < 0 ? 6 : (nPrec == 0 ? 1 : nPrec);
        int32_t x = 0;
        std::string sci = ToChars(a, std::chars_format::scientific, P - 1);
        if (a != 0.0) {
            const size_t iE = sci.find('e');
            (void)std::from_chars(sci.data() + iE + (sci[iE + 1] == '+' ? 2 : 1), sci.data() + sci.size(), x);
        }
        if (x < P && x >= -4) {
            s = ToChars(a, std::chars_format::fixed, P - 1 - x);
        } else {
            s = sci;
            WidenExponent(s);
        }
        if (!bAlt) {
            StripFractionZeros(s);
        } else if (s.find('.') == std::string::npos) {
            const size_t iE = s.find('e');
            s.insert(iE == std::string::npos ? s.size() : iE, ".");
        }
    } else {  // 'a'
        const int32_t p = nPrec < 0 ? 13 : nPrec;
        s = "0x" + ToChars(a, std::chars_format::hex, p);
        if (bAlt && p == 0)
            s.insert(3, ".");
    }
    if (chConv >= 'A' && chConv <= 'Z')
        for (char& c : s)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
    return s;
}

template <typename CharT>
void EmitFloat(std::basic_string<CharT>& out, const CSpec& spec, double v)
{
    const bool bUpper = spec.chConv >= 'A' && spec.chConv <= 'Z';
    std::string prefix;
    if (std::signbit(v))
        prefix = "-";
    else if (spec.bPlus)
        prefix = "+";
    else if (spec.bSpace)
        prefix = " ";
    if (std::isnan(v)) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof(bits));
        // The default NaN of the FPU carries the sign; the platform names it "indefinite".
        std::string body = bits == 0xFFF8000000000000ULL ? "nan(ind)" : "nan";
        if (bUpper)
            body = bits == 0xFFF8000000000000ULL ? "NAN(IND)" : "NAN";
        EmitNumber(out, spec, prefix, body, false);
        return;
    }
    if (std::isinf(v)) {
        EmitNumber(out, spec, prefix, bUpper ? "INF" : "inf", false);
        return;
    }
    EmitNumber(out, spec, prefix, FloatBody(std::fabs(v), spec.chConv, spec.nPrec, spec.bAlt), true);
}

int32_t IntWidthBits(ESize eSize)
{
    switch (eSize) {
    case ESize::Char:
        return 8;
    case ESize::Short:
        return 16;
    case ESize::LongLong:
    case ESize::Int64:
    case ESize::PtrSize:
        return 64;
    default:
        return 32;
    }
}

template <typename CharT>
void EmitInteger(std::basic_string<CharT>& out, const CSpec& spec, const CFormatArg& arg)
{
    const int32_t nBits = IntWidthBits(spec.eSize);
    const uint64_t uMask = nBits == 64 ? ~0ULL : ((1ULL << nBits) - 1);
    uint64_t uBits = arg.AsUnsigned() & uMask;
    std::string prefix;
    uint64_t uMag = uBits;
    unsigned uBase = 10;
    const bool bSigned = spec.chConv == 'd' || spec.chConv == 'i';
    if (bSigned) {
        int64_t v = 0;
        if (nBits == 64)
            v = static_cast<int64_t>(uBits);
        else if (uBits & (1ULL << (nBits - 1)))
            v = static_cast<int64_t>(uBits | ~uMask);
        else
            v = static_cast<int64_t>(uBits);
        if (v < 0) {
            prefix = "-";
            uMag = 0 - static_cast<uint64_t>(v);
        } else if (spec.bPlus) {
            prefix = "+";
        } else if (spec.bSpace) {
            prefix = " ";
        }
    } else if (spec.chConv == 'o') {
        uBase = 8;
    } else if (spec.chConv == 'x' || spec.chConv == 'X') {
        uBase = 16;
        if (spec.bAlt && uBits != 0)
            prefix = spec.chConv == 'x' ? "0x" : "0X";
    }
    std::string digits =
        (spec.nPrec == 0 && uMag == 0) ? std::string() : Digits(uMag, uBase, spec.chConv == 'X');
    if (spec.nPrec > 0 && digits.size() < static_cast<size_t>(spec.nPrec))
        digits.insert(0, static_cast<size_t>(spec.nPrec) - digits.size(), '0');
    if (spec.chConv == 'o' && spec.bAlt && (digits.empty() || digits[0] != '0'))
        digits.insert(0, "0");
    EmitNumber(out, spec, prefix, digits, spec.nPrec < 0);
}

template <typename CharT>
void FormatImpl(std::basic_string<CharT>& out, const CharT* pszFormat, std::span<const CFormatArg> args)
{
    if (pszFormat == nullptr)
        return;
    constexpr bool kWideFormat = std::is_same_v<CharT, char16_t>;
    CArgCursor cursor(args);
    const CharT* p = pszFormat;
    while (*p != 0) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        const CharT* pStart = p++;
        if (*p == '%') {
            out += static_cast<CharT>('%');
            ++p;
            continue;
        }
        CSpec spec;
        for (;; ++p) {
            if (*p == '-')
                spec.bLeft = true;
            else if (*p == '+')
                spec.bPlus = true;
            else if (*p == ' ')
                spec.bSpace = true;
            else if (*p == '#')
                spec.bAlt = true;
            else if (*p == '0')
                spec.bZero = true;
            else
                break;
        }
        if (*p == '*') {
            ++p;
            const auto n = static_cast<int32_t>(cursor.Next().AsSigned());
            if (n < 0) {
                spec.bLeft = true;
                spec.nWidth =
                    n == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -n;
            } else {
                spec.nWidth = n;
            }
        } else {
            while (*p >= '0' && *p <= '9') {
                spec.nWidth = spec.nWidth > 100000000 ? spec.nWidth : spec.nWidth * 10 + (*p - '0');
                ++p;
            }
        }
        if (*p == '.') {
            ++p;
            spec.nPrec = 0;
            if (*p == '*') {
                ++p;
                const auto n = static_cast<int32_t>(cursor.Next().AsSigned());
                spec.nPrec = n < 0 ? -1 : n;
            } else {
                while (*p >= '0' && *p <= '9') {
                    spec.nPrec = spec.nPrec > 100000000 ? spec.nPrec : spec.nPrec * 10 + (*p - '0');
                    ++p;
                }
            }
        }
        switch (*p) {
        case 'h':
            ++p;
            spec.eSize = ESize::Short;
            if (*p == 'h') {
                ++p;
                spec.eSize = ESize::Char;
            }
            break;
        case 'l':
            ++p;
            spec.eSize = ESize::Long;
            if (*p == 'l') {
                ++p;
                spec.eSize = ESize::LongLong;
            }
            break;
        case 'w':
            ++p;
            spec.eSize = ESize::Wide;
            break;
        case 'L':
        case 'q':
            ++p;
            spec.eSize = ESize::LongLong;
            break;
        case 'j':
        case 'z':
        case 't':
            ++p;
            spec.eSize = ESize::PtrSize;
            break;
        case 'I':
            ++p;
            if (p[0] == '6' && p[1] == '4') {
                p += 2;
                spec.eSize = ESize::Int64;
            } else if (p[0] == '3' && p[1] == '2') {
                p += 2;
                spec.eSize = ESize::Int32;
            } else {
                spec.eSize = ESize::PtrSize;
            }
            break;
        default:
            break;
        }
        const CharT ch = *p;
        spec.chConv = (ch > 0 && ch < 0x80) ? static_cast<char>(ch) : 0;
        switch (spec.chConv) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            EmitInteger(out, spec, cursor.Next());
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            EmitFloat(out, spec, cursor.Next().AsDouble());
            break;
        case 'c':
        case 'C': {
            bool bWide = (spec.chConv == 'c') == kWideFormat;
            if (spec.eSize == ESize::Short)
                bWide = false;
            else if (spec.eSize == ESize::Long || spec.eSize == ESize::Wide)
                bWide = true;
            const CFormatArg& arg = cursor.Next();
            CSpec textSpec = spec;
            textSpec.nPrec = -1;
            EmitText(out, textSpec, CharArg<CharT>(arg, bWide));
            break;
        }
        case 's':
        case 'S':
            EmitText(out, spec, StringArg<CharT>(cursor.Next()));
            break;
        case 'p': {
            const std::string digits = Digits(cursor.Next().AsUnsigned(), 16, true);
            CSpec numSpec = spec;
            numSpec.bZero = false;
            EmitNumber(out, numSpec, std::string(), std::string(16 - digits.size(), '0') + digits, false);
            break;
        }
        case 'n':
            // Writing through an argument is refused, as the platform's printf does by default.
            (void)cursor.Next();
            break;
        default:
            // Not a conversion: the text stays as written (a lone "%" at the end included).
            out.append(pStart, p);
            if (ch == 0)
                return;
            out += ch;
            break;
        }
        ++p;
    }
}

}  // namespace

int64_t plat_mfc::CFormatArg::AsSigned() const noexcept
{
    if (m_eKind == EKind::Double) {
        if (!(m_d == m_d))
            return 0;
        if (m_d >= 9.2233720368547758e18)
            return std::numeric_limits<int64_t>::max();
        if (m_d <= -9.2233720368547758e18)
            return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(m_d);
    }
    return m_eKind == EKind::Signed ? m_i : static_cast<int64_t>(AsUnsigned());
}

uint64_t plat_mfc::CFormatArg::AsUnsigned() const noexcept
{
    switch (m_eKind) {
    case EKind::Signed:
        return static_cast<uint64_t>(m_i);
    case EKind::Unsigned:
    case EKind::Pointer:
        return m_u;
    case EKind::Double:
        return static_cast<uint64_t>(AsSigned());
    case EKind::Utf16:
        return reinterpret_cast<uintptr_t>(m_p16);
    case EKind::Narrow:
        return reinterpret_cast<uintptr_t>(m_p8);
    case EKind::Utf32:
        return reinterpret_cast<uintptr_t>(m_p32);
    }
    return 0;
}

double plat_mfc::CFormatArg::AsDouble() const noexcept
{
    switch (m_eKind) {
    case EKind::Double:
        return m_d;
    case EKind::Signed:
        return static_cast<double>(m_i);
    case EKind::Unsigned:
        return static_cast<double>(m_u);
    default:
        return 0.0;
    }
}

void plat_mfc::FormatAppend(std::u16string& out, const char16_t* pszFormat, std::span<const CFormatArg> args)
{
    FormatImpl(out, pszFormat, args);
}

void plat_mfc::FormatAppend(std::string& out, const char* pszFormat, std::span<const CFormatArg> args)
{
    FormatImpl(out, pszFormat, args);
}
