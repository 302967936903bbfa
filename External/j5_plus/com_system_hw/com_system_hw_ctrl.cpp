#include "com_system_hw/com_system_hw_ctrl.h"

#include "com_system/com_module_info.h"
#include "com_system/com_teds_data.h"
#include "common/log_line.h"
#include "j5_hw/j5_hw_dev_ctrl.h"

#include <exception>
#include <string>
#include <thread>

namespace sysctrl = j5_plus::com_system_hw::com_system_hw_ctrl;
using j5_plus::j5_hw::CJ5HwDevCtrl;

bool sysctrl::GetModuleInfo(com_system::CComModuleInfo* pModuleInfo, bool bEmulation)
{
    if (pModuleInfo == nullptr)
        return false;
    CJ5HwDevCtrl devCtrl;
    com_system::CComModuleInfo moduleInfo;
    (void)devCtrl.SetEmulation(bEmulation);
    if (!devCtrl.GetModuleInfo(&moduleInfo, nullptr, nullptr, nullptr, nullptr))
        return false;
    *pModuleInfo = std::move(moduleInfo);
    return true;
}

bool sysctrl::GetTedsData(uint32_t ui32ModuleId, uint32_t ui32ChNo, com_system::CComTedsDataElm* pTeds,
                          bool bEmulation)
{
    if (pTeds == nullptr)
        return false;
    CJ5HwDevCtrl devCtrl;
    (void)devCtrl.SetEmulation(bEmulation);
    return devCtrl.GetTedsData(ui32ModuleId, ui32ChNo, pTeds, nullptr);
}

bool sysctrl::GetTedsDataList(const common::CDataArrayIntegerT<uint32_t>& aModuleId,
                              const common::CDataArrayIntegerT<uint32_t>& aChNo,
                              com_system::CComTedsDataInfo* pList, bool bEmulation)
{
    if (pList == nullptr)
        return false;
    bool bResult = false;
    std::thread worker([&]() noexcept {
        common::LogThreadStart("operator ()");
        try {
            CJ5HwDevCtrl devCtrl;
            (void)devCtrl.SetEmulation(bEmulation);
            bResult = devCtrl.GetTedsDataList(aModuleId, aChNo, pList, nullptr);
        } catch (const std::exception& e) {
            J5_LOG_ERROR(std::string("GetTedsDataList ") + e.what());
        }
        common::LogThreadEnd("operator ()");
    });
    worker.join();
    return bResult;
}
