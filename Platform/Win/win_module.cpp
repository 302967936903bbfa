#include "Platform/Win/win_module.h"

#include "Platform/Win/win_error.h"
#include "Platform/Win/win_path.h"
#include "Platform/Win/win_text.h"

#include <cerrno>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ProgramPath()
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return {};
    return std::string(buf, static_cast<size_t>(n));
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file names a Windows library name may have here, in the order they are tried.
std::vector<std::string> Candidates(std::u16string_view name)
{
    std::vector<std::string> out;
    const bool bBare =
        name.find_first_of(u"\\/") == std::u16string_view::npos && !(name.size() >= 2 && name[1] == u':');
    std::string mapped;
    if (!plat_win::MapPath(name, mapped))
        return out;
    std::string folder;
    std::string file = mapped;
    const size_t slash = mapped.rfind('/');
    if (slash != std::string::npos) {
        folder = mapped.substr(0, slash + 1);
        file = mapped.substr(slash + 1);
    }
    std::string stem = file;
    if (stem.size() > 4 &&
        plat_win::EqualsNoCase(plat_win::Utf8ToUtf16(stem.substr(stem.size() - 4)), u".dll"))
        stem.resize(stem.size() - 4);
    const std::string forms[] = {file, "lib" + stem + ".so", stem + ".so"};
    if (bBare) {
        const std::string programFolder = FolderOf(ProgramPath());
        for (const std::string& f : forms)
            if (!programFolder.empty() && IsFile(programFolder + "/" + f))
                out.push_back(programFolder + "/" + f);
        for (const std::string& f : forms)
            out.push_back(f);  // dlopen's own search
    } else {
        for (const std::string& f : forms)
            out.push_back(folder + f);
    }
    return out;
}

HMODULE ToModule(void* h)
{
    return static_cast<HMODULE>(h);
}

HMODULE MainProgram()
{
    static void* h = ::dlopen(nullptr, RTLD_NOW);
    return ToModule(h);
}

}  // namespace

HMODULE LoadLibraryExW(LPCWSTR pszName, HANDLE /*hFile*/, DWORD /*dwFlags*/)
{
    if (!pszName || !*pszName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    for (const std::string& c : Candidates(pszName)) {
        if (void* h = ::dlopen(c.c_str(), RTLD_NOW | RTLD_LOCAL))
            return ToModule(h);
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

HMODULE LoadLibraryW(LPCWSTR pszName)
{
    return LoadLibraryExW(pszName, nullptr, 0);
}

HMODULE LoadLibraryA(LPCSTR pszName)
{
    if (!pszName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return LoadLibraryW(plat_win::AnsiToUtf16(pszName).c_str());
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR pszProcName)
{
    if (!hModule || !pszProcName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ::dlerror();
    void* p = ::dlsym(hModule, pszProcName);
    if (!p) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(p);
}

BOOL FreeLibrary(HMODULE hModule)
{
    if (!hModule || hModule == MainProgram())
        return plat_win::Fail(ERROR_INVALID_HANDLE);
    return ::dlclose(hModule) == 0 ? TRUE : plat_win::Fail(ERROR_INVALID_HANDLE);
}

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR pszBuffer, DWORD nBuffer)
{
    std::string path;
    if (!hModule || hModule == MainProgram()) {
        path = ProgramPath();
    } else {
        link_map* pMap = nullptr;
        if (::dlinfo(hModule, RTLD_DI_LINKMAP, &pMap) != 0 || !pMap) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        path = pMap->l_name && *pMap->l_name ? pMap->l_name : ProgramPath();
        if (!path.empty() && path[0] != '/') {
            char buf[4096];
            if (::realpath(path.c_str(), buf))
                path = buf;
        }
    }
    if (path.empty()) {
        SetLastError(ERROR_GEN_FAILURE);
        return 0;
    }
    const std::u16string w = plat_win::UnmapPath(path);
    if (!pszBuffer || nBuffer == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (w.size() + 1 > nBuffer) {
        std::copy(w.begin(), w.begin() + (nBuffer - 1), pszBuffer);
        pszBuffer[nBuffer - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nBuffer;
    }
    std::copy(w.begin(), w.end(), pszBuffer);
    pszBuffer[w.size()] = 0;
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(w.size());
}

HMODULE GetModuleHandleW(LPCWSTR pszName)
{
    if (!pszName)
        return MainProgram();
    for (const std::string& c : Candidates(pszName)) {
        if (void* h = ::dlopen(c.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            ::dlclose(h);  // the probe's reference; the library stays loaded by its owner
            return ToModule(h);
        }
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

HMODULE plat_win::ModuleOfAddress(const void* pAddress)
{
    Dl_info info{};
    if (!pAddress || ::dladdr(pAddress, &info) == 0 || !info.dli_fname)
        return nullptr;
    if (void* h = ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD)) {
        ::dlclose(h);
        // The program itself answers to its own name with a handle of its own; use the main one.
        if (info.dli_fname == ProgramPath())
            return MainProgram();
        return ToModule(h);
    }
    return MainProgram();
}

BOOL GetModuleHandleExW(DWORD dwFlags, LPCWSTR pszName, HMODULE* phModule)
{
    if (!phModule)
        return plat_win::Fail(ERROR_INVALID_PARAMETER);
    HMODULE h = (dwFlags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)
                    ? plat_win::ModuleOfAddress(reinterpret_cast<const void*>(pszName))
                    : GetModuleHandleW(pszName);
    *phModule = h;
    if (!h)
        return plat_win::Fail(ERROR_MOD_NOT_FOUND);
    // Without UNCHANGED_REFCOUNT the original adds a reference that `FreeLibrary` gives back.
    if (!(dwFlags & (GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT | GET_MODULE_HANDLE_EX_FLAG_PIN)) &&
        h != MainProgram()) {
        link_map* pMap = nullptr;
        if (::dlinfo(h, RTLD_DI_LINKMAP, &pMap) == 0 && pMap && pMap->l_name)
            ::dlopen(pMap->l_name, RTLD_NOW | RTLD_NOLOAD);
    }
    return TRUE;
}
