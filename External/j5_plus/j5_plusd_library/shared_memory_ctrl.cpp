#include "j5_plusd_library/shared_memory_ctrl.h"

#include "common/log_line.h"

#include <utility>

namespace {
using j5_plus::common::CNamedSharedMemory;
}  // namespace

void j5_plus::j5_plusd_library::CSharedMemoryData::Clear() noexcept
{
    m_pSection.reset();
    m_pPage = nullptr;
    m_bByte0 = false;
    m_bVibCtrldAlive = false;
    m_bVibCtrldControl = false;
    m_bOpeStop = false;
}

j5_plus::j5_plusd_library::CSharedMemoryCtrl::~CSharedMemoryCtrl()
{
    (void)LclSharedMemoryDetach();
}

bool j5_plus::j5_plusd_library::CSharedMemoryCtrl::SharedMemoryInit()
{
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_Data.Clear();
    }
    return LclSharedMemoryAttach();
}

bool j5_plus::j5_plusd_library::CSharedMemoryCtrl::SharedMemoryRead()
{
    std::lock_guard<std::mutex> lock(m_mtx);
    const uint8_t* pPage = m_Data.m_pPage;
    if (pPage == nullptr)
        return false;
    m_Data.m_bByte0 = CNamedSharedMemory::LoadByte(pPage + kDaemonPageByte0) != 0;
    m_Data.m_bVibCtrldAlive = CNamedSharedMemory::LoadByte(pPage + kDaemonPageHeartbeat) != 0;
    m_Data.m_bVibCtrldControl = CNamedSharedMemory::LoadByte(pPage + kDaemonPageControl) != 0;
    m_Data.m_bOpeStop = CNamedSharedMemory::LoadByte(pPage + kDaemonPageOpeStop) != 0;
    return true;
}

bool j5_plus::j5_plusd_library::CSharedMemoryCtrl::SetVibCtrldAlive(bool bAlive)
{
    return LclWriteByte(kDaemonPageHeartbeat, bAlive);
}

bool j5_plus::j5_plusd_library::CSharedMemoryCtrl::SetOpeStop(bool bOpeStop)
{
    return LclWriteByte(kDaemonPageOpeStop, bOpeStop);
}

bool j5_plus::j5_plusd_library::CSharedMemoryCtrl::IsVibCtrldAlive()
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_Data.m_bVibCtrldAlive;
}

bool j5_plus::j5_plusd_library::CSharedMemoryCtrl::IsVibCtrldControl()
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_Data.m_bVibCtrldControl;
}

bool j5_plus::j5_plusd_library::CSharedMemoryCtrl::LclSharedMemoryAttach()
{
    auto pSection = std::make_unique<CNamedSharedMemory>();
    if (!pSection->Create(kDaemonPageKey, kDaemonPageSize)) {
        J5_LOG_ERROR("CSharedMemoryCtrl::LclSharedMemoryAttach() Error! CreateFileMapping() error.");
        return false;
    }
    // Creating the block also maps and zeroes it; what could fail in mapping has failed above.
    uint8_t* pPage = pSection->Data();
    std::lock_guard<std::mutex> lock(m_mtx);
    m_Data.m_pSection = std::move(pSection);
    m_Data.m_pPage = pPage;
    return true;
}

bool j5_plus::j5_plusd_library::CSharedMemoryCtrl::LclSharedMemoryDetach()
{
    std::unique_ptr<CNamedSharedMemory> pSection;
    uint8_t* pPage = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        pSection = std::move(m_Data.m_pSection);
        pPage = m_Data.m_pPage;
        m_Data.m_pPage = nullptr;
    }
    if (pPage == nullptr) {
        J5_LOG_ERROR("CSharedMemoryCtrl::LclSharedMemoryDetach() Error! UnmapViewOfFile() error.");
        return false;
    }
    if (!pSection) {
        J5_LOG_ERROR("CSharedMemoryCtrl::LclSharedMemoryDetach() Error! CloseHandle() error.");
        return false;
    }
    pSection->Close();  // unmaps, and removes the name the daemon created
    std::lock_guard<std::mutex> lock(m_mtx);
    m_Data.Clear();
    return true;
}

bool j5_plus::j5_plusd_library::CSharedMemoryCtrl::LclWriteByte(uint32_t uiIndex, bool bValue)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    if (m_Data.m_pPage == nullptr)
        return false;
    CNamedSharedMemory::StoreByte(m_Data.m_pPage + uiIndex, bValue ? 1 : 0);
    return true;
}
