#include "Platform/Win/win_profile.h"

#include "Platform/Win/win_atomic_file.h"
#include "Platform/Win/win_error.h"
#include "Platform/Win/win_path.h"
#include "Platform/Win/win_text.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxIniBytes = 16 * 1024 * 1024;

enum class EEncoding { Ansi, Utf16Le, Utf8Bom };

enum class ELine { Blank, Comment, Section, Key, Other };

struct IniLine {
    std::u16string raw;
    ELine kind = ELine::Blank;
    std::u16string name;   // section or key name, trimmed
    std::u16string value;  // key value, trimmed
};

struct IniFile {
    std::vector<IniLine> lines;
    EEncoding encoding = EEncoding::Ansi;
};

bool IsBlankChar(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

std::u16string Trim(std::u16string_view s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && IsBlankChar(s[b]))
        ++b;
    while (e > b && IsBlankChar(s[e - 1]))
        --e;
    return std::u16string(s.substr(b, e - b));
}

IniLine Classify(std::u16string raw)
{
    IniLine line;
    line.raw = std::move(raw);
    const std::u16string t = Trim(line.raw);
    if (t.empty()) {
        line.kind = ELine::Blank;
    } else if (t[0] == u';') {
        line.kind = ELine::Comment;
    } else if (t[0] == u'[') {
        line.kind = ELine::Section;
        const size_t close = t.find(u']');
        line.name = Trim(t.substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1));
    } else if (const size_t eq = t.find(u'='); eq != std::u16string::npos) {
        line.kind = ELine::Key;
        line.name = Trim(t.substr(0, eq));
        line.value = Trim(t.substr(eq + 1));
    } else {
        line.kind = ELine::Other;
        line.name = t;
    }
    return line;
}

std::u16string Decode(const std::string& bytes, EEncoding& enc)
{
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        enc = EEncoding::Utf16Le;
        std::u16string w;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            w += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
        return w;
    }
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        enc = EEncoding::Utf8Bom;
        return plat_win::Utf8ToUtf16(std::string_view(bytes).substr(3));
    }
    enc = EEncoding::Ansi;
    return plat_win::AnsiToUtf16(bytes);
}

bool Encode(const std::u16string& text, EEncoding& enc, std::string& out)
{
    if (enc == EEncoding::Ansi) {
        std::string narrow;
        if (plat_win::Utf16ToCodePage(CP_ACP, text, narrow, '?', nullptr, true)) {
            out = std::move(narrow);
            return true;
        }
        enc = EEncoding::Utf16Le;  // the code page lacks a character: keep it rather than write '?'
    }
    if (enc == EEncoding::Utf8Bom) {
        out = "\xEF\xBB\xBF" + plat_win::Utf16ToUtf8(text);
        return true;
    }
    out = "\xFF\xFE";
    for (const char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return true;
}

// The file-system path of an ini file name; a bare name lies in the Windows folder.
bool IniPath(LPCWSTR pszFile, std::string& path)
{
    if (!pszFile || !*pszFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::u16string name(pszFile);
    if (name.find_first_of(u"\\/") == std::u16string::npos && !(name.size() >= 2 && name[1] == u':'))
        name = u"C:\\Windows\\" + name;
    return plat_win::MapPath(name, path);
}

// Reads and parses; a missing, unreadable or oversized file reads as empty (`bExists` false).
IniFile Load(const std::string& path, bool& bExists, DWORD& dwError)
{
    IniFile f;
    std::string bytes;
    bExists = plat_win::ReadWholeFile(path, kMaxIniBytes, bytes);
    dwError = bExists ? static_cast<DWORD>(ERROR_SUCCESS) : GetLastError();
    if (!bExists)
        return f;
    const std::u16string text = Decode(bytes, f.encoding);
    size_t i = 0;
    while (i < text.size()) {
        size_t j = i;
        while (j < text.size() && text[j] != u'\r' && text[j] != u'\n')
            ++j;
        f.lines.push_back(Classify(text.substr(i, j - i)));
        if (j < text.size() && text[j] == u'\r' && j + 1 < text.size() && text[j + 1] == u'\n')
            ++j;
        i = j + 1;
    }
    return f;
}

// Loads a file that is about to be changed: a missing one starts empty, but an unreadable or
// oversized one fails, so it is never overwritten.
bool LoadForWrite(const std::string& path, IniFile& f)
{
    bool bExists = false;
    DWORD dwError = 0;
    f = Load(path, bExists, dwError);
    if (!bExists && dwError != static_cast<DWORD>(ERROR_FILE_NOT_FOUND) &&
        dwError != static_cast<DWORD>(ERROR_PATH_NOT_FOUND))
        return plat_win::Fail(dwError);
    return true;
}

bool Save(const std::string& path, IniFile& f)
{
    std::u16string text;
    for (const IniLine& l : f.lines)
        text += l.raw + u"\r\n";
    std::string bytes;
    Encode(text, f.encoding, bytes);
    return plat_win::WriteFileAtomically(path, bytes, 0600);
}

// Index of the first section header of that name, or npos.
size_t FindSection(const IniFile& f, std::u16string_view name)
{
    for (size_t i = 0; i < f.lines.size(); ++i)
        if (f.lines[i].kind == ELine::Section && plat_win::EqualsNoCase(f.lines[i].name, name))
            return i;
    return std::u16string::npos;
}

// One past the last line of the section whose header is at `iHeader`.
size_t SectionEnd(const IniFile& f, size_t iHeader)
{
    size_t i = iHeader + 1;
    while (i < f.lines.size() && f.lines[i].kind != ELine::Section)
        ++i;
    return i;
}

size_t FindKey(const IniFile& f, size_t iHeader, std::u16string_view key)
{
    const size_t end = SectionEnd(f, iHeader);
    for (size_t i = iHeader + 1; i < end; ++i)
        if ((f.lines[i].kind == ELine::Key || f.lines[i].kind == ELine::Other) &&
            plat_win::EqualsNoCase(f.lines[i].name, key))
            return i;
    return std::u16string::npos;
}

std::u16string Unquote(const std::u16string& v)
{
    if (v.size() >= 2 && (v[0] == u'"' || v[0] == u'\'') && v.back() == v[0])
        return v.substr(1, v.size() - 2);
    return v;
}

DWORD CopyString(const std::u16string& s, LPWSTR pszBuffer, DWORD nSize)
{
    if (!pszBuffer || nSize == 0)
        return 0;
    const size_t n = s.size() < nSize ? s.size() : nSize - 1;
    std::copy(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n), pszBuffer);
    pszBuffer[n] = 0;
    return static_cast<DWORD>(n);
}

// A list of NUL-ended names with one more NUL at the end, cut to the buffer as the original does.
DWORD CopyList(const std::vector<std::u16string>& items, LPWSTR pszBuffer, DWORD nSize)
{
    if (!pszBuffer || nSize == 0)
        return 0;
    std::u16string all;
    for (const std::u16string& s : items) {
        all += s;
        all += u'\0';
    }
    if (all.size() + 1 <= nSize) {
        std::copy(all.begin(), all.end(), pszBuffer);
        pszBuffer[all.size()] = 0;
        return static_cast<DWORD>(all.size());
    }
    if (nSize < 2) {
        pszBuffer[0] = 0;
        return 0;
    }
    std::copy(all.begin(), all.begin() + (nSize - 2), pszBuffer);
    pszBuffer[nSize - 2] = 0;
    pszBuffer[nSize - 1] = 0;
    return nSize - 2;
}

std::mutex& WriteLock()
{
    static auto* p = new std::mutex;  // serialises read-modify-write of ini files in the process
    return *p;
}

bool LookupValue(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszFile, std::u16string& value)
{
    std::string path;
    if (!IniPath(pszFile, path))
        return false;
    bool bExists = false;
    DWORD dwError = 0;
    const IniFile f = Load(path, bExists, dwError);
    const size_t iSec = FindSection(f, pszSection);
    if (iSec == std::u16string::npos)
        return false;
    const size_t iKey = FindKey(f, iSec, pszKey);
    if (iKey == std::u16string::npos)
        return false;
    value = Unquote(f.lines[iKey].value);
    return true;
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszDefault, LPWSTR pszBuffer,
                               DWORD nSize, LPCWSTR pszFile)
{
    if (!pszBuffer || nSize == 0)
        return 0;
    std::string path;
    if (!IniPath(pszFile, path)) {
        pszBuffer[0] = 0;
        return 0;
    }
    bool bExists = false;
    DWORD dwError = 0;
    const IniFile f = Load(path, bExists, dwError);
    if (!pszSection) {
        std::vector<std::u16string> names;
        for (const IniLine& l : f.lines)
            if (l.kind == ELine::Section)
                names.push_back(l.name);
        return CopyList(names, pszBuffer, nSize);
    }
    const size_t iSec = FindSection(f, pszSection);
    if (!pszKey) {
        std::vector<std::u16string> names;
        if (iSec != std::u16string::npos) {
            const size_t end = SectionEnd(f, iSec);
            for (size_t i = iSec + 1; i < end; ++i)
                if (f.lines[i].kind == ELine::Key || f.lines[i].kind == ELine::Other)
                    names.push_back(f.lines[i].name);
        }
        return CopyList(names, pszBuffer, nSize);
    }
    const size_t iKey = iSec == std::u16string::npos ? iSec : FindKey(f, iSec, pszKey);
    if (iKey != std::u16string::npos)
        return CopyString(Unquote(f.lines[iKey].value), pszBuffer, nSize);
    std::u16string def = pszDefault ? std::u16string(pszDefault) : std::u16string();
    while (!def.empty() && def.back() == u' ')
        def.pop_back();
    SetLastError(bExists ? static_cast<DWORD>(ERROR_SUCCESS) : static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    return CopyString(def, pszBuffer, nSize);
}

UINT GetPrivateProfileIntW(LPCWSTR pszSection, LPCWSTR pszKey, INT nDefault, LPCWSTR pszFile)
{
    std::u16string v;
    if (!pszSection || !pszKey || !LookupValue(pszSection, pszKey, pszFile, v) || v.empty())
        return static_cast<UINT>(nDefault);
    size_t i = 0;
    bool bNeg = false;
    if (i < v.size() && (v[i] == u'+' || v[i] == u'-'))
        bNeg = v[i++] == u'-';
    uint32_t base = 10;
    if (i + 1 < v.size() && v[i] == u'0' && (v[i + 1] == u'x' || v[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    uint32_t result = 0;  // wraps like the original's 32-bit arithmetic
    for (; i < v.size(); ++i) {
        uint32_t d = 0;
        const char16_t c = v[i];
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            break;
        result = result * base + d;
    }
    return bNeg ? static_cast<UINT>(0U - result) : result;
}

BOOL WritePrivateProfileStringW(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszValue, LPCWSTR pszFile)
{
    if (!pszSection)
        return plat_win::Fail(pszKey || pszValue ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS);
    std::string path;
    if (!IniPath(pszFile, path))
        return FALSE;
    std::lock_guard<std::mutex> lk(WriteLock());
    IniFile f;
    if (!LoadForWrite(path, f))
        return FALSE;
    size_t iSec = FindSection(f, pszSection);
    if (!pszKey) {
        if (iSec == std::u16string::npos)
            return TRUE;
        while (iSec != std::u16string::npos) {
            f.lines.erase(f.lines.begin() + static_cast<std::ptrdiff_t>(iSec),
                          f.lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(f, iSec)));
            iSec = FindSection(f, pszSection);
        }
        return Save(path, f) ? TRUE : FALSE;
    }
    const std::u16string key = Trim(pszKey);
    if (!pszValue) {
        const size_t iKey = iSec == std::u16string::npos ? iSec : FindKey(f, iSec, key);
        if (iKey == std::u16string::npos)
            return TRUE;
        f.lines.erase(f.lines.begin() + static_cast<std::ptrdiff_t>(iKey));
        return Save(path, f) ? TRUE : FALSE;
    }
    const std::u16string value(pszValue);
    if (iSec == std::u16string::npos) {
        if (!f.lines.empty() && f.lines.back().kind != ELine::Blank)
            f.lines.push_back(Classify(u""));
        f.lines.push_back(Classify(u"[" + Trim(pszSection) + u"]"));
        f.lines.push_back(Classify(key + u"=" + value));
        return Save(path, f) ? TRUE : FALSE;
    }
    const size_t iKey = FindKey(f, iSec, key);
    if (iKey != std::u16string::npos) {
        f.lines[iKey] = Classify(f.lines[iKey].name + u"=" + value);
    } else {
        // After the section's last entry, so trailing blank lines and comments stay between sections.
        size_t iAfter = iSec + 1;
        const size_t end = SectionEnd(f, iSec);
        for (size_t i = iSec + 1; i < end; ++i)
            if (f.lines[i].kind == ELine::Key || f.lines[i].kind == ELine::Other)
                iAfter = i + 1;
        f.lines.insert(f.lines.begin() + static_cast<std::ptrdiff_t>(iAfter), Classify(key + u"=" + value));
    }
    return Save(path, f) ? TRUE : FALSE;
}

DWORD GetPrivateProfileSectionNamesW(LPWSTR pszBuffer, DWORD nSize, LPCWSTR pszFile)
{
    return GetPrivateProfileStringW(nullptr, nullptr, nullptr, pszBuffer, nSize, pszFile);
}

DWORD GetPrivateProfileSectionW(LPCWSTR pszSection, LPWSTR pszBuffer, DWORD nSize, LPCWSTR pszFile)
{
    if (!pszBuffer || nSize == 0)
        return 0;
    std::string path;
    if (!pszSection || !IniPath(pszFile, path)) {
        pszBuffer[0] = 0;
        return 0;
    }
    bool bExists = false;
    DWORD dwError = 0;
    const IniFile f = Load(path, bExists, dwError);
    std::vector<std::u16string> lines;
    const size_t iSec = FindSection(f, pszSection);
    if (iSec != std::u16string::npos) {
        const size_t end = SectionEnd(f, iSec);
        for (size_t i = iSec + 1; i < end; ++i) {
            if (f.lines[i].kind == ELine::Key)
                lines.push_back(f.lines[i].name + u"=" + f.lines[i].value);
            else if (f.lines[i].kind == ELine::Other)
                lines.push_back(f.lines[i].name);
        }
    }
    return CopyList(lines, pszBuffer, nSize);
}

BOOL WritePrivateProfileSectionW(LPCWSTR pszSection, LPCWSTR pszLines, LPCWSTR pszFile)
{
    if (!pszSection)
        return plat_win::Fail(ERROR_INVALID_PARAMETER);
    if (!pszLines)
        return WritePrivateProfileStringW(pszSection, nullptr, nullptr, pszFile);
    std::string path;
    if (!IniPath(pszFile, path))
        return FALSE;
    std::lock_guard<std::mutex> lk(WriteLock());
    IniFile f;
    if (!LoadForWrite(path, f))
        return FALSE;
    std::vector<IniLine> body;
    for (const char16_t* p = pszLines; *p; p += std::char_traits<char16_t>::length(p) + 1)
        body.push_back(Classify(p));
    const size_t iSec = FindSection(f, pszSection);
    if (iSec == std::u16string::npos) {
        if (!f.lines.empty() && f.lines.back().kind != ELine::Blank)
            f.lines.push_back(Classify(u""));
        f.lines.push_back(Classify(u"[" + Trim(pszSection) + u"]"));
        f.lines.insert(f.lines.end(), body.begin(), body.end());
    } else {
        const size_t end = SectionEnd(f, iSec);
        f.lines.erase(f.lines.begin() + static_cast<std::ptrdiff_t>(iSec + 1),
                      f.lines.begin() + static_cast<std::ptrdiff_t>(end));
        f.lines.insert(f.lines.begin() + static_cast<std::ptrdiff_t>(iSec + 1), body.begin(), body.end());
    }
    return Save(path, f) ? TRUE : FALSE;
}

BOOL GetPrivateProfileStructW(LPCWSTR pszSection, LPCWSTR pszKey, LPVOID pData, UINT nSize, LPCWSTR pszFile)
{
    std::u16string v;
    if (!pszSection || !pszKey || !pData || !LookupValue(pszSection, pszKey, pszFile, v))
        return plat_win::Fail(ERROR_FILE_NOT_FOUND);
    if (v.size() != (static_cast<size_t>(nSize) + 1) * 2)
        return plat_win::Fail(ERROR_BAD_LENGTH);
    auto hex = [](char16_t c) -> int32_t {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        return -1;
    };
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < v.size(); i += 2) {
        const int32_t hi = hex(v[i]);
        const int32_t lo = hex(v[i + 1]);
        if (hi < 0 || lo < 0)
            return plat_win::Fail(ERROR_INVALID_DATA);
        bytes.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    uint8_t sum = 0;
    for (UINT i = 0; i < nSize; ++i)
        sum = static_cast<uint8_t>(sum + bytes[i]);
    if (sum != bytes[nSize])
        return plat_win::Fail(ERROR_INVALID_DATA);
    std::copy(bytes.begin(), bytes.begin() + nSize, static_cast<uint8_t*>(pData));
    return TRUE;
}

BOOL WritePrivateProfileStructW(LPCWSTR pszSection, LPCWSTR pszKey, LPCVOID pData, UINT nSize,
                                LPCWSTR pszFile)
{
    if (!pData)
        return WritePrivateProfileStringW(pszSection, pszKey, nullptr, pszFile);
    std::u16string text;
    uint8_t sum = 0;
    const auto* p = static_cast<const uint8_t*>(pData);
    auto put = [&text](uint8_t b) {
        char buf[3];
        std::snprintf(buf, sizeof(buf), "%02X", b);
        text += static_cast<char16_t>(buf[0]);
        text += static_cast<char16_t>(buf[1]);
    };
    for (UINT i = 0; i < nSize; ++i) {
        put(p[i]);
        sum = static_cast<uint8_t>(sum + p[i]);
    }
    put(sum);
    return WritePrivateProfileStringW(pszSection, pszKey, text.c_str(), pszFile);
}
