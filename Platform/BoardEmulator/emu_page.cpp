#include "Platform/BoardEmulator/emu_page.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SysError(const char* pszWhat, const char* pszPath)
{
    return std::string(pszWhat) + " \"" + pszPath + "\": " + std::strerror(errno);
}

// Closes a descriptor on every path out of a scope.
class CFdOwner final {
public:
    explicit CFdOwner(int iFd) : m_iFd(iFd) {}
    ~CFdOwner()
    {
        if (m_iFd >= 0)
            (void)::close(m_iFd);
    }
    CFdOwner(const CFdOwner&) = delete;
    CFdOwner& operator=(const CFdOwner&) = delete;
    int Get() const { return m_iFd; }

private:
    int m_iFd;
};

}  // namespace

plat_emu::CEmuPage::~CEmuPage()
{
    Close();
}

bool plat_emu::CEmuPage::Create(const char* pszPath, std::string* pError)
{
    Close();
    // Never through a link, so that a planted link cannot redirect the page.
    const CFdOwner fd(::open(pszPath, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.Get() < 0) {
        *pError = SysError("cannot create the emulator page", pszPath);
        return false;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        *pError = std::string("the emulator page \"") + pszPath + "\" is not a regular file of this user";
        return false;
    }
    if (::fchmod(fd.Get(), 0600) != 0 || ::ftruncate(fd.Get(), static_cast<off_t>(sm_uSize)) != 0) {
        *pError = SysError("cannot size the emulator page", pszPath);
        return false;
    }
    if (!LclMap(fd.Get(), pError))
        return false;
    m_strCreatedPath = pszPath;
    return true;
}

bool plat_emu::CEmuPage::Open(const char* pszPath, std::string* pError)
{
    Close();
    const CFdOwner fd(::open(pszPath, O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (fd.Get() < 0) {
        *pError = SysError("cannot open the emulator page", pszPath);
        return false;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < static_cast<off_t>(sm_uSize)) {
        *pError = std::string("the emulator page \"") + pszPath + "\" is not a page of 603 bytes";
        return false;
    }
    return LclMap(fd.Get(), pError);
}

void plat_emu::CEmuPage::Close() noexcept
{
    if (m_pui8View != nullptr) {
        (void)::munmap(m_pui8View, sm_uSize);
        m_pui8View = nullptr;
    }
    if (!m_strCreatedPath.empty()) {
        (void)::unlink(m_strCreatedPath.c_str());
        m_strCreatedPath.clear();
    }
}

uint8_t plat_emu::CEmuPage::Load(size_t uOffset) const noexcept
{
    return std::atomic_ref<uint8_t>(m_pui8View[uOffset]).load(std::memory_order_relaxed);
}

void plat_emu::CEmuPage::Store(size_t uOffset, uint8_t ui8Value) noexcept
{
    std::atomic_ref<uint8_t>(m_pui8View[uOffset]).store(ui8Value, std::memory_order_relaxed);
}

bool plat_emu::CEmuPage::LclMap(int iFd, std::string* pError)
{
    void* pView = ::mmap(nullptr, sm_uSize, PROT_READ | PROT_WRITE, MAP_SHARED, iFd, 0);
    if (pView == MAP_FAILED) {
        *pError = std::string("cannot map the emulator page: ") + std::strerror(errno);
        return false;
    }
    m_pui8View = static_cast<uint8_t*>(pView);
    return true;
}
