#include "common/named_shared_memory.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kMaxNameLength = 200;

bool IsPlainName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxNameLength || name.front() == '.')
        return false;
    for (const char c : name) {
        const bool bOk = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                         c == '_' || c == '-' || c == '.';
        if (!bOk)
            return false;
    }
    return true;
}

bool SameObject(int iFd, const std::string& strPosixName)
{
    struct stat own {};
    if (::fstat(iFd, &own) != 0)
        return false;
    const int iOther = ::shm_open(strPosixName.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (iOther < 0)
        return false;
    struct stat other {};
    const bool bSame =
        ::fstat(iOther, &other) == 0 && other.st_dev == own.st_dev && other.st_ino == own.st_ino;
    ::close(iOther);
    return bSame;
}

}  // namespace

j5_plus::common::CNamedSharedMemory::~CNamedSharedMemory()
{
    Close();
}

bool j5_plus::common::CNamedSharedMemory::Create(std::string_view name, size_t nSize)
{
    Close();
    const std::string strPosixName = PosixName(name);
    if (strPosixName.empty() || nSize == 0) {
        errno = EINVAL;
        return false;
    }
    // Owner-only: the page carries the controller's stop requests. A block left under the name
    // (its creator still holds it, or ended without closing) is taken over.
    bool bCreatedNew = true;
    int iFd = ::shm_open(strPosixName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (iFd < 0 && errno == EEXIST) {
        bCreatedNew = false;
        iFd = ::shm_open(strPosixName.c_str(), O_RDWR | O_CLOEXEC, 0);
    }
    if (iFd < 0)
        return false;
    const auto fail = [&](int iErr) {
        ::close(iFd);
        if (bCreatedNew)
            ::shm_unlink(strPosixName.c_str());
        errno = iErr;
        return false;
    };
    struct stat st {};
    if (::fstat(iFd, &st) != 0)
        return fail(errno);
    if (!S_ISREG(st.st_mode))
        return fail(EINVAL);
    if (static_cast<uint64_t>(st.st_size) < nSize && ::ftruncate(iFd, static_cast<off_t>(nSize)) != 0)
        return fail(errno);
    if (!LclMap(iFd, nSize, true)) {
        const int iErr = errno;
        if (bCreatedNew)
            ::shm_unlink(strPosixName.c_str());
        errno = iErr;
        return false;
    }
    m_strPosixName = strPosixName;
    m_bCreator = true;
    return true;
}

bool j5_plus::common::CNamedSharedMemory::Open(std::string_view name, size_t nSize)
{
    Close();
    const std::string strPosixName = PosixName(name);
    if (strPosixName.empty() || nSize == 0) {
        errno = EINVAL;
        return false;
    }
    const int iFd = ::shm_open(strPosixName.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (iFd < 0)
        return false;
    struct stat st {};
    if (::fstat(iFd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) < nSize) {
        ::close(iFd);
        errno = EINVAL;
        return false;
    }
    if (!LclMap(iFd, nSize, false))
        return false;
    m_strPosixName = strPosixName;
    m_bCreator = false;
    return true;
}

void j5_plus::common::CNamedSharedMemory::Close() noexcept
{
    if (m_pView != nullptr)
        ::munmap(m_pView, m_nSize);
    if (m_iFd >= 0) {
        // A creator that started after us owns the name now; its block stays.
        if (m_bCreator && SameObject(m_iFd, m_strPosixName))
            ::shm_unlink(m_strPosixName.c_str());
        ::close(m_iFd);
    }
    m_pView = nullptr;
    m_nSize = 0;
    m_iFd = -1;
    m_bCreator = false;
    m_strPosixName.clear();
}

bool j5_plus::common::CNamedSharedMemory::IsNameCurrent() const noexcept
{
    return m_iFd >= 0 && SameObject(m_iFd, m_strPosixName);
}

std::string j5_plus::common::CNamedSharedMemory::PosixName(std::string_view name)
{
    if (!IsPlainName(name))
        return {};
    std::string strOut = "/";
    if (const char* pszSpace = std::getenv("J5_SHM_NAMESPACE"); pszSpace != nullptr && *pszSpace != '\0') {
        if (!IsPlainName(pszSpace))
            return {};
        strOut += pszSpace;
        strOut += '.';
    }
    strOut += name;
    return strOut;
}

uint8_t j5_plus::common::CNamedSharedMemory::LoadByte(const uint8_t* pByte) noexcept
{
    return std::atomic_ref<uint8_t>(*const_cast<uint8_t*>(pByte)).load();
}

void j5_plus::common::CNamedSharedMemory::StoreByte(uint8_t* pByte, uint8_t ui8Value) noexcept
{
    std::atomic_ref<uint8_t>(*pByte).store(ui8Value);
}

bool j5_plus::common::CNamedSharedMemory::LclMap(int iFd, size_t nSize, bool bZero)
{
    void* pView = ::mmap(nullptr, nSize, PROT_READ | PROT_WRITE, MAP_SHARED, iFd, 0);
    if (pView == MAP_FAILED) {
        const int iErr = errno;
        ::close(iFd);
        errno = iErr;
        return false;
    }
    m_pView = static_cast<uint8_t*>(pView);
    m_nSize = nSize;
    m_iFd = iFd;
    // Byte by byte: a peer that still maps a block taken over here may be reading it.
    if (bZero)
        for (size_t i = 0; i < nSize; ++i)
            StoreByte(m_pView + i, 0);
    return true;
}
