#include "Platform/Win/win_path.h"

#include "Platform/Win/win_error.h"
#include "Platform/Win/win_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsSep(char16_t c)
{
    return c == u'\\' || c == u'/';
}

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

std::string StripTrailingSlashes(std::string s)
{
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

std::string HomeFolder()
{
    if (const char* psz = std::getenv("HOME"); psz && *psz)
        return psz;
    passwd pw{};
    passwd* pResult = nullptr;
    char buf[4096];
    if (::getpwuid_r(::getuid(), &pw, buf, sizeof(buf), &pResult) == 0 && pResult && pResult->pw_dir)
        return pResult->pw_dir;
    return "/tmp";
}

enum class ERoot { Drive, Unc, Posix, Relative };

struct ParsedPath {
    ERoot root = ERoot::Relative;
    char16_t chDrive = u'C';
    std::u16string host;
    std::u16string share;
    std::vector<std::u16string> names;  // drive and UNC paths: resolved components
    std::u16string raw;                 // POSIX and relative paths: the text with "/" separators
};

// Windows drops trailing dots and blanks of each name ("a. " is "a").
std::u16string TrimName(std::u16string_view name)
{
    if (name == u"." || name == u"..")
        return std::u16string(name);
    size_t n = name.size();
    while (n > 0 && (name[n - 1] == u'.' || name[n - 1] == u' '))
        --n;
    return std::u16string(name.substr(0, n));
}

std::vector<std::u16string> SplitNames(std::u16string_view rest)
{
    std::vector<std::u16string> out;
    size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && IsSep(rest[i]))
            ++i;
        size_t j = i;
        while (j < rest.size() && !IsSep(rest[j]))
            ++j;
        if (j > i)
            out.emplace_back(rest.substr(i, j - i));
        i = j;
    }
    return out;
}

// Applies "." and ".." within a root; ".." at the root stays at the root.
std::vector<std::u16string> ResolveNames(const std::vector<std::u16string>& in)
{
    std::vector<std::u16string> out;
    for (const std::u16string& raw : in) {
        const std::u16string name = TrimName(raw);
        if (name.empty() || name == u".")
            continue;
        if (name == u"..") {
            if (!out.empty())
                out.pop_back();
            continue;
        }
        out.push_back(name);
    }
    return out;
}

char16_t CurrentDrive()
{
    char buf[4096];
    if (!::getcwd(buf, sizeof(buf)))
        return u'C';
    const std::string root = plat_win::GetJ5Root() + "/";
    const std::string cwd = buf;
    if (cwd.size() > root.size() && cwd.compare(0, root.size(), root) == 0) {
        const char c = cwd[root.size()];
        if (((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) &&
            (cwd.size() == root.size() + 1 || cwd[root.size() + 1] == '/'))
            return static_cast<char16_t>(c >= 'a' ? c - 'a' + 'A' : c);
    }
    return u'C';
}

bool Parse(std::u16string_view p, ParsedPath& out)
{
    if (p.empty() || p.find(u'\0') != std::u16string_view::npos) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    // Long-path prefixes: \\?\X:\... and \\?\UNC\host\share\...; device paths are refused.
    if (p.size() >= 4 && IsSep(p[0]) && IsSep(p[1]) && (p[2] == u'?' || p[2] == u'.') && IsSep(p[3])) {
        if (p[2] == u'.') {
            SetLastError(ERROR_BAD_PATHNAME);
            return false;
        }
        std::u16string_view rest = p.substr(4);
        if (rest.size() >= 4 && plat_win::EqualsNoCase(rest.substr(0, 3), u"UNC") && IsSep(rest[3]))
            return Parse(std::u16string(u"\\\\") + std::u16string(rest.substr(4)), out);
        return Parse(rest, out);
    }
    if (p.size() >= 2 && p[1] == u':' && IsAsciiLetter(p[0])) {
        out.root = ERoot::Drive;
        out.chDrive = static_cast<char16_t>(p[0] >= u'a' ? p[0] - u'a' + u'A' : p[0]);
        out.names = ResolveNames(SplitNames(p.substr(2)));
        return true;
    }
    if (p.size() >= 2 && IsSep(p[0]) && IsSep(p[1])) {
        std::vector<std::u16string> parts = SplitNames(p.substr(2));
        if (parts.size() < 2) {
            SetLastError(ERROR_BAD_PATHNAME);
            return false;
        }
        const std::u16string host = TrimName(parts[0]);
        const std::u16string share = TrimName(parts[1]);
        if (host.empty() || share.empty() || host == u"." || host == u".." || share == u"." ||
            share == u"..") {
            SetLastError(ERROR_BAD_PATHNAME);
            return false;
        }
        out.root = ERoot::Unc;
        out.host = host;
        out.share = share;
        parts.erase(parts.begin(), parts.begin() + 2);
        out.names = ResolveNames(parts);
        return true;
    }
    if (p[0] == u'/') {
        out.root = ERoot::Posix;
        out.raw.assign(p);
        std::replace(out.raw.begin(), out.raw.end(), u'\\', u'/');
        return true;
    }
    if (p[0] == u'\\') {
        out.root = ERoot::Drive;
        out.chDrive = CurrentDrive();
        out.names = ResolveNames(SplitNames(p));
        return true;
    }
    out.root = ERoot::Relative;
    out.raw.assign(p);
    std::replace(out.raw.begin(), out.raw.end(), u'\\', u'/');
    return true;
}

// The folder under $J5_ROOT that a drive or share maps to.
std::string RootFolder(const ParsedPath& pp)
{
    std::string base = plat_win::GetJ5Root();
    if (pp.root == ERoot::Drive) {
        base += '/';
        base += static_cast<char>(pp.chDrive);
    } else {
        base += "/UNC/" + plat_win::Utf16ToUtf8(pp.host) + "/" + plat_win::Utf16ToUtf8(pp.share);
    }
    return base;
}

// The entry of `folder` equal to `name` but for case, the first in byte order; empty if none.
std::string FindNoCase(const std::string& folder, const std::u16string& name)
{
    DIR* pDir = ::opendir(folder.c_str());
    if (!pDir)
        return {};
    std::string best;
    while (const dirent* pEnt = ::readdir(pDir)) {
        const std::string entry = pEnt->d_name;
        if (entry == "." || entry == "..")
            continue;
        if (plat_win::EqualsNoCase(plat_win::Utf8ToUtf16(entry), name) && (best.empty() || entry < best))
            best = entry;
    }
    ::closedir(pDir);
    return best;
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string plat_win::GetJ5Root()
{
    if (const char* psz = std::getenv("J5_ROOT"); psz && *psz)
        return StripTrailingSlashes(psz);
    if (const char* psz = std::getenv("XDG_DATA_HOME"); psz && *psz == '/')
        return StripTrailingSlashes(psz) + "/j5";
    return StripTrailingSlashes(HomeFolder()) + "/.local/share/j5";
}

bool plat_win::MapPathLexical(std::u16string_view winPath, std::string& out)
{
    ParsedPath pp;
    if (!Parse(winPath, pp))
        return false;
    if (pp.root == ERoot::Posix || pp.root == ERoot::Relative) {
        out = Utf16ToUtf8(pp.raw);
        return true;
    }
    std::string result = RootFolder(pp);
    for (const std::u16string& name : pp.names)
        result += "/" + Utf16ToUtf8(name);
    out = std::move(result);
    return true;
}

bool plat_win::MapPath(std::u16string_view winPath, std::string& out)
{
    ParsedPath pp;
    if (!Parse(winPath, pp))
        return false;
    if (pp.root == ERoot::Posix || pp.root == ERoot::Relative) {
        out = Utf16ToUtf8(pp.raw);
        return true;
    }
    std::string result = RootFolder(pp);
    bool bOnDisk = Exists(result);
    for (const std::u16string& name : pp.names) {
        const std::string exact = result + "/" + Utf16ToUtf8(name);
        if (bOnDisk && !Exists(exact)) {
            const std::string other = FindNoCase(result, name);
            if (!other.empty()) {
                result += "/" + other;
                continue;
            }
            bOnDisk = false;
        }
        result = exact;
    }
    out = std::move(result);
    return true;
}

bool plat_win::MapPath(const char16_t* pszWinPath, std::string& out)
{
    if (!pszWinPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return MapPath(std::u16string_view(pszWinPath), out);
}

std::u16string plat_win::UnmapPath(std::string_view posixPath)
{
    const std::string root = GetJ5Root();
    if (posixPath.size() > root.size() && posixPath.compare(0, root.size(), root) == 0 &&
        posixPath[root.size()] == '/') {
        std::string_view rest = posixPath.substr(root.size() + 1);
        if (rest.size() >= 1 && ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z')) &&
            (rest.size() == 1 || rest[1] == '/')) {
            std::u16string w;
            w += static_cast<char16_t>(rest[0] >= 'a' ? rest[0] - 'a' + 'A' : rest[0]);
            w += u":\\";
            if (rest.size() > 2)
                w += Utf8ToUtf16(rest.substr(2));
            std::replace(w.begin(), w.end(), u'/', u'\\');
            return w;
        }
        if (rest.size() > 4 && rest.compare(0, 4, "UNC/") == 0) {
            std::u16string w = u"\\\\" + Utf8ToUtf16(rest.substr(4));
            std::replace(w.begin(), w.end(), u'/', u'\\');
            return w;
        }
    }
    return Utf8ToUtf16(posixPath);
}

std::u16string plat_win::FullWinPath(std::u16string_view winPath)
{
    ParsedPath pp;
    if (!Parse(winPath, pp))
        return std::u16string(winPath);
    std::u16string out;
    switch (pp.root) {
    case ERoot::Drive:
        out = std::u16string(1, pp.chDrive) + u":";
        break;
    case ERoot::Unc:
        out = u"\\\\" + pp.host + u"\\" + pp.share;
        break;
    case ERoot::Posix:
        return pp.raw;
    case ERoot::Relative: {
        char buf[4096];
        const std::u16string cwd = ::getcwd(buf, sizeof(buf)) ? UnmapPath(buf) : u"/";
        const char16_t sep = !cwd.empty() && cwd[0] == u'/' ? u'/' : u'\\';
        std::u16string joined = cwd;
        if (joined.empty() || !IsSep(joined.back()))
            joined += sep;
        joined += winPath;
        if (sep == u'/') {
            std::replace(joined.begin(), joined.end(), u'\\', u'/');
            return joined;
        }
        return FullWinPath(joined);
    }
    }
    if (pp.names.empty())
        return pp.root == ERoot::Drive ? out + u"\\" : out;
    for (const std::u16string& name : pp.names)
        out += u"\\" + name;
    return out;
}

char16_t plat_win::FoldCase(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<char16_t>(c - 0x20);
    if (c == 0xFF)
        return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        const bool bOddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x138 || c == 0x149 || c == 0x178 || c == 0x17F)
            return c;
        if (bOddUpper)
            return (c % 2 == 0) ? static_cast<char16_t>(c - 1) : c;
        return (c % 2 == 1) ? static_cast<char16_t>(c - 1) : c;
    }
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2)
        return static_cast<char16_t>(c - 0x20);
    if (c == 0x3C2)
        return 0x3A3;
    if (c >= 0x430 && c <= 0x44F)
        return static_cast<char16_t>(c - 0x20);
    if (c >= 0x450 && c <= 0x45F)
        return static_cast<char16_t>(c - 0x50);
    if (c >= 0xFF41 && c <= 0xFF5A)
        return static_cast<char16_t>(c - 0x20);
    return c;
}

bool plat_win::EqualsNoCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

int32_t plat_win::CompareNoCase(std::u16string_view a, std::u16string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t ca = FoldCase(a[i]);
        const char16_t cb = FoldCase(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

namespace {

bool MatchFrom(std::u16string_view pat, std::u16string_view name)
{
    // Iterative glob with one backtrack point for the last `*`.
    size_t p = 0;
    size_t n = 0;
    size_t starP = std::u16string_view::npos;
    size_t starN = 0;
    while (n < name.size()) {
        if (p < pat.size() && (pat[p] == u'?' || plat_win::FoldCase(pat[p]) == plat_win::FoldCase(name[n]))) {
            ++p;
            ++n;
        } else if (p < pat.size() && pat[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u16string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == u'*')
        ++p;
    return p == pat.size();
}

}  // namespace

bool plat_win::MatchWildcard(std::u16string_view pattern, std::u16string_view name)
{
    if (pattern == u"*.*" || pattern == u"*")
        return true;
    if (MatchFrom(pattern, name))
        return true;
    // "abc." and "*." also match the names that have no dot at all.
    if (!pattern.empty() && pattern.back() == u'.' && name.find(u'.') == std::u16string_view::npos)
        return MatchFrom(pattern.substr(0, pattern.size() - 1), name);
    return false;
}

namespace {

struct SplitParts {
    std::u16string drive, dir, name, ext;
};

SplitParts SplitPath(std::u16string_view p)
{
    SplitParts s;
    if (p.size() >= 2 && p[1] == u':') {
        s.drive = p.substr(0, 2);
        p.remove_prefix(2);
    }
    size_t lastSep = std::u16string_view::npos;
    for (size_t i = 0; i < p.size(); ++i)
        if (IsSep(p[i]))
            lastSep = i;
    if (lastSep != std::u16string_view::npos) {
        s.dir = p.substr(0, lastSep + 1);
        p.remove_prefix(lastSep + 1);
    }
    const size_t dot = p.rfind(u'.');
    if (dot != std::u16string_view::npos) {
        s.name = p.substr(0, dot);
        s.ext = p.substr(dot);
    } else {
        s.name = p;
    }
    return s;
}

// Copies into a buffer of `cap` characters (terminator included); false when it does not fit.
bool CopyOut(const std::u16string& s, char16_t* pOut, size_t cap)
{
    if (!pOut)
        return true;
    if (s.size() + 1 > cap)
        return false;
    std::copy(s.begin(), s.end(), pOut);
    pOut[s.size()] = 0;
    return true;
}

void CopyTruncated(const std::u16string& s, char16_t* pOut, size_t cap)
{
    if (!pOut || cap == 0)
        return;
    const size_t n = std::min(s.size(), cap - 1);
    std::copy(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n), pOut);
    pOut[n] = 0;
}

void ClearOut(char16_t* p, size_t cap)
{
    if (p && cap > 0)
        p[0] = 0;
}

std::u16string MakePath(const char16_t* pszDrive, const char16_t* pszDir, const char16_t* pszName,
                        const char16_t* pszExt)
{
    std::u16string out;
    if (pszDrive && *pszDrive) {
        out += pszDrive[0];
        out += u':';
    }
    if (pszDir && *pszDir) {
        out += pszDir;
        if (!IsSep(out.back()))
            out += u'\\';
    }
    if (pszName)
        out += pszName;
    if (pszExt && *pszExt) {
        if (pszExt[0] != u'.')
            out += u'.';
        out += pszExt;
    }
    return out;
}

}  // namespace

errno_t _wsplitpath_s(const char16_t* pszPath, char16_t* pszDrive, size_t nDrive, char16_t* pszDir,
                      size_t nDir, char16_t* pszName, size_t nName, char16_t* pszExt, size_t nExt)
{
    const bool bBadBuffer = (!pszDrive && nDrive != 0) || (pszDrive && nDrive == 0) ||
                            (!pszDir && nDir != 0) || (pszDir && nDir == 0) || (!pszName && nName != 0) ||
                            (pszName && nName == 0) || (!pszExt && nExt != 0) || (pszExt && nExt == 0);
    auto clearAll = [&] {
        ClearOut(pszDrive, nDrive);
        ClearOut(pszDir, nDir);
        ClearOut(pszName, nName);
        ClearOut(pszExt, nExt);
    };
    if (!pszPath || bBadBuffer) {
        clearAll();
        return EINVAL;
    }
    const SplitParts s = SplitPath(std::u16string_view(pszPath, plat_win::WideLength(pszPath)));
    if (!CopyOut(s.drive, pszDrive, nDrive) || !CopyOut(s.dir, pszDir, nDir) ||
        !CopyOut(s.name, pszName, nName) || !CopyOut(s.ext, pszExt, nExt)) {
        ClearOut(pszDrive, nDrive);
        ClearOut(pszDir, nDir);
        ClearOut(pszName, nName);
        ClearOut(pszExt, nExt);
        return ERANGE;
    }
    return 0;
}

void _wsplitpath(const char16_t* pszPath, char16_t* pszDrive, char16_t* pszDir, char16_t* pszName,
                 char16_t* pszExt)
{
    if (!pszPath)
        return;
    const SplitParts s = SplitPath(std::u16string_view(pszPath, plat_win::WideLength(pszPath)));
    CopyTruncated(s.drive, pszDrive, _MAX_DRIVE);
    CopyTruncated(s.dir, pszDir, _MAX_DIR);
    CopyTruncated(s.name, pszName, _MAX_FNAME);
    CopyTruncated(s.ext, pszExt, _MAX_EXT);
}

errno_t _wmakepath_s(char16_t* pszPath, size_t nPath, const char16_t* pszDrive, const char16_t* pszDir,
                     const char16_t* pszName, const char16_t* pszExt)
{
    if (!pszPath || nPath == 0)
        return EINVAL;
    if (!CopyOut(MakePath(pszDrive, pszDir, pszName, pszExt), pszPath, nPath)) {
        pszPath[0] = 0;
        return ERANGE;
    }
    return 0;
}

void _wmakepath(char16_t* pszPath, const char16_t* pszDrive, const char16_t* pszDir, const char16_t* pszName,
                const char16_t* pszExt)
{
    CopyTruncated(MakePath(pszDrive, pszDir, pszName, pszExt), pszPath, _MAX_PATH);
}

BOOL PathFileExistsW(LPCWSTR pszPath)
{
    std::string p;
    if (!pszPath || !plat_win::MapPath(pszPath, p))
        return FALSE;
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? TRUE : FALSE;
}

BOOL PathIsDirectoryW(LPCWSTR pszPath)
{
    std::string p;
    if (!pszPath || !plat_win::MapPath(pszPath, p))
        return FALSE;
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? TRUE : FALSE;
}
