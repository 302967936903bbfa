#include "Platform/Win/win_mapping.h"

#include "Platform/Win/win_error.h"
#include "Platform/Win/win_file_private.h"
#include "Platform/Win/win_named_private.h"
#include "Platform/Win/win_text.h"

#include <cerrno>
#include <unordered_map>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace plat_win::detail;

namespace {

class CMappingObject final : public CKernelObject {
public:
    CMappingObject(std::unique_ptr<CNamedFile> named, int fdOwned, uint64_t nSize, bool bWritable)
        : CKernelObject(EObjectKind::Mapping), m_named(std::move(named)), m_fdOwned(fdOwned), m_nSize(nSize),
          m_bWritable(bWritable)
    {
    }
    ~CMappingObject() override
    {
        if (m_fdOwned >= 0)
            ::close(m_fdOwned);
    }
    int Fd() const { return m_named ? m_named->Fd() : m_fdOwned; }
    uint64_t Size() const { return m_nSize; }
    bool IsWritable() const { return m_bWritable; }

private:
    std::unique_ptr<CNamedFile> m_named;
    const int m_fdOwned;
    const uint64_t m_nSize;
    const bool m_bWritable;
};

struct View {
    size_t nLen;
    std::shared_ptr<CMappingObject> mapping;  // keeps the shared file alive while mapped
};

struct ViewTable {
    std::mutex mtx;  // guards `views`
    std::unordered_map<uintptr_t, View> views;
};

ViewTable& Views()
{
    static auto* p = new ViewTable;
    return *p;
}

std::shared_ptr<CMappingObject> MakeMapping(HANDLE hFile, DWORD dwProtect, uint64_t nSize, LPCWSTR pszName,
                                            bool& bExistedShared)
{
    const DWORD dwPage = dwProtect & 0xFF;
    const bool bWritable = dwPage == PAGE_READWRITE;
    if (dwPage != PAGE_READONLY && dwPage != PAGE_READWRITE && dwPage != PAGE_WRITECOPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (hFile == INVALID_HANDLE_VALUE) {
        if (nSize == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        if (pszName && *pszName) {
            bool bCreatedNew = false;
            auto file = CNamedFile::Open("shm", pszName, nSize, true, bCreatedNew);
            if (!file)
                return nullptr;
            bExistedShared = !bCreatedNew;
            const uint64_t n = file->Size();
            return std::make_shared<CMappingObject>(std::move(file), -1, n, bWritable);
        }
        const int fd = ::memfd_create("j5-mapping", MFD_CLOEXEC);
        if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(nSize)) != 0) {
            plat_win::FailFromErrno();
            if (fd >= 0)
                ::close(fd);
            return nullptr;
        }
        return std::make_shared<CMappingObject>(nullptr, fd, nSize, bWritable);
    }
    const auto file = LookupAs<CFileObject>(hFile, EObjectKind::File);
    if (!file)
        return nullptr;
    struct stat st {};
    if (::fstat(file->Fd(), &st) != 0) {
        plat_win::FailFromErrno();
        return nullptr;
    }
    uint64_t n = nSize;
    if (n == 0) {
        n = static_cast<uint64_t>(st.st_size);
        if (n == 0) {
            SetLastError(ERROR_FILE_INVALID);
            return nullptr;
        }
    }
    if (n > static_cast<uint64_t>(st.st_size)) {
        if (!bWritable || ::ftruncate(file->Fd(), static_cast<off_t>(n)) != 0) {
            SetLastError(bWritable ? plat_win::Win32ErrorFromErrno(errno)
                                   : static_cast<DWORD>(ERROR_ACCESS_DENIED));
            return nullptr;
        }
    }
    const int fd = ::fcntl(file->Fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        plat_win::FailFromErrno();
        return nullptr;
    }
    return std::make_shared<CMappingObject>(nullptr, fd, n, bWritable);
}

}  // namespace

HANDLE CreateFileMappingW(HANDLE hFile, LPSECURITY_ATTRIBUTES /*psa*/, DWORD dwProtect, DWORD dwMaxSizeHigh,
                          DWORD dwMaxSizeLow, LPCWSTR pszName)
{
    const uint64_t nSize = (static_cast<uint64_t>(dwMaxSizeHigh) << 32) | dwMaxSizeLow;
    bool bExistedShared = false;
    if (!pszName || !*pszName) {
        auto m = MakeMapping(hFile, dwProtect, nSize, nullptr, bExistedShared);
        if (!m)
            return nullptr;
        HANDLE h = InsertHandle(m);
        SetLastError(ERROR_SUCCESS);
        return h;
    }
    bool bExisted = false;
    ObjectPtr obj = FindOrCreateNamed(
        pszName, [&]() -> ObjectPtr { return MakeMapping(hFile, dwProtect, nSize, pszName, bExistedShared); },
        bExisted);
    if (!obj)
        return nullptr;
    if (obj->Kind() != EObjectKind::Mapping) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HANDLE h = InsertHandle(obj);
    SetLastError(bExisted || bExistedShared ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

HANDLE CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES psa, DWORD dwProtect, DWORD dwMaxSizeHigh,
                          DWORD dwMaxSizeLow, LPCSTR pszName)
{
    if (!pszName)
        return CreateFileMappingW(hFile, psa, dwProtect, dwMaxSizeHigh, dwMaxSizeLow, nullptr);
    return CreateFileMappingW(hFile, psa, dwProtect, dwMaxSizeHigh, dwMaxSizeLow,
                              plat_win::AnsiToUtf16(pszName).c_str());
}

HANDLE OpenFileMappingW(DWORD /*dwAccess*/, BOOL /*bInherit*/, LPCWSTR pszName)
{
    if (!pszName || !*pszName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool bExisted = false;
    ObjectPtr obj = FindOrCreateNamed(
        pszName,
        [&]() -> ObjectPtr {
            bool bCreatedNew = false;
            auto file = CNamedFile::Open("shm", pszName, 0, false, bCreatedNew);
            if (!file)
                return nullptr;
            const uint64_t n = file->Size();
            // Shared memory between processes is read-write for every holder, as its creators make it.
            return std::make_shared<CMappingObject>(std::move(file), -1, n, true);
        },
        bExisted);
    if (!obj)
        return nullptr;
    if (obj->Kind() != EObjectKind::Mapping) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return InsertHandle(obj);
}

HANDLE OpenFileMappingA(DWORD dwAccess, BOOL bInherit, LPCSTR pszName)
{
    if (!pszName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return OpenFileMappingW(dwAccess, bInherit, plat_win::AnsiToUtf16(pszName).c_str());
}

LPVOID MapViewOfFile(HANDLE hMapping, DWORD dwAccess, DWORD dwOffsetHigh, DWORD dwOffsetLow, SIZE_T nBytes)
{
    const auto m = LookupAs<CMappingObject>(hMapping, EObjectKind::Mapping);
    if (!m)
        return nullptr;
    const uint64_t offset = (static_cast<uint64_t>(dwOffsetHigh) << 32) | dwOffsetLow;
    const auto page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    if (offset % page != 0) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    if (offset > m->Size() || (nBytes == 0 && offset == m->Size()) || (nBytes > m->Size() - offset)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const size_t nLen = nBytes == 0 ? static_cast<size_t>(m->Size() - offset) : nBytes;
    const bool bWrite = (dwAccess & FILE_MAP_WRITE) != 0 || dwAccess == FILE_MAP_ALL_ACCESS;
    // FILE_MAP_ALL_ACCESS carries the copy bit too; copy-on-write is FILE_MAP_COPY on its own.
    const bool bCopy = (dwAccess & ~0x20U) == FILE_MAP_COPY;
    if (bWrite && !m->IsWritable()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const int prot = PROT_READ | (bWrite || bCopy ? PROT_WRITE : 0);
    void* p =
        ::mmap(nullptr, nLen, prot, bCopy ? MAP_PRIVATE : MAP_SHARED, m->Fd(), static_cast<off_t>(offset));
    if (p == MAP_FAILED) {
        plat_win::FailFromErrno();
        return nullptr;
    }
    ViewTable& v = Views();
    std::lock_guard<std::mutex> lk(v.mtx);
    v.views.emplace(reinterpret_cast<uintptr_t>(p), View{nLen, m});
    return p;
}

BOOL UnmapViewOfFile(LPCVOID pView)
{
    View view{};
    {
        ViewTable& v = Views();
        std::lock_guard<std::mutex> lk(v.mtx);
        const auto it = v.views.find(reinterpret_cast<uintptr_t>(pView));
        if (it == v.views.end())
            return plat_win::Fail(ERROR_INVALID_ADDRESS);
        view = std::move(it->second);
        v.views.erase(it);
    }
    ::munmap(const_cast<void*>(pView), view.nLen);
    return TRUE;
}

BOOL FlushViewOfFile(LPCVOID pView, SIZE_T nBytes)
{
    size_t nLen = 0;
    {
        ViewTable& v = Views();
        std::lock_guard<std::mutex> lk(v.mtx);
        const auto it = v.views.find(reinterpret_cast<uintptr_t>(pView));
        if (it == v.views.end())
            return plat_win::Fail(ERROR_INVALID_ADDRESS);
        nLen = it->second.nLen;
    }
    if (nBytes != 0 && nBytes < nLen)
        nLen = nBytes;
    return ::msync(const_cast<void*>(pView), nLen, MS_SYNC) == 0 ? TRUE : plat_win::FailFromErrno();
}
