#pragma once

// Files behind the named objects that processes share (shared memory, mutexes). Each lives in
// $J5_ROOT/.kernel/<kind>/, so one installation's processes meet there and tests with their
// own J5_ROOT never do. A holder keeps a shared lock on the file; the last holder to close
// removes it, and a file that nobody holds (left by a process that crashed) counts as absent.
// Shared by this folder's .cpp files only.

#include "Platform/Win/win_const.h"

#include <memory>
#include <string>

namespace plat_win::detail {

class CNamedFile final {
public:
    // Opens (`bCreate` false) or creates-or-opens the named file. A new file gets `nSize` zero
    // bytes and mode 0600; `bCreatedNew` tells which happened. Null with the last error set
    // (ERROR_FILE_NOT_FOUND when opening a name nobody holds).
    static std::unique_ptr<CNamedFile> Open(const char* pszKind, std::u16string_view name, uint64_t nSize,
                                            bool bCreate, bool& bCreatedNew);
    ~CNamedFile();
    CNamedFile(const CNamedFile&) = delete;
    CNamedFile& operator=(const CNamedFile&) = delete;

    int Fd() const { return m_fd; }
    uint64_t Size() const { return m_nSize; }

private:
    CNamedFile(std::string path, std::string guard, int fd, uint64_t nSize);

    std::string m_path;
    std::string m_guard;
    int m_fd;
    uint64_t m_nSize;
};

// The file name a kernel-object name is kept under: "Global\" and "Local\" prefixes dropped,
// UTF-8 with every byte outside [A-Za-z0-9_-] as %XX, long names shortened with a hash.
std::string NamedObjectFileName(std::u16string_view name);

}  // namespace plat_win::detail
