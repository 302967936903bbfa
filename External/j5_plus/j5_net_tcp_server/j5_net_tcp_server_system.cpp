#include "j5_net_tcp_server/j5_net_tcp_server_system.h"

#include "com_system/com_module_info.h"
#include "com_system/com_teds_data.h"
#include "com_system_hw/com_system_hw_ctrl.h"

using namespace j5_plus::j5_net_tcp_server;
using j5_plus::com_system::CComModuleInfo;
using j5_plus::com_system::CComTedsDataElm;
using j5_plus::com_system::CComTedsDataInfo;
using j5_plus::common::CSerialData;
using j5_plus::j5_net::J5_MSG_TCP_CODE;
using UintArray = j5_plus::common::CDataArrayIntegerT<uint32_t>;

namespace {

namespace sysctrl = j5_plus::com_system_hw::com_system_hw_ctrl;

// The board's system-environment queries, as the server serves them in the field.
class CSystemHwEngine final : public CJ5NetTcpServerSystemEngine {
public:
    bool GetModuleInfo(CComModuleInfo* pModuleInfo, bool bEmulation) override
    {
        return sysctrl::GetModuleInfo(pModuleInfo, bEmulation);
    }
    bool GetTedsData(uint32_t ui32ModuleId, uint32_t ui32ChNo, CComTedsDataElm* pTeds,
                     bool bEmulation) override
    {
        return sysctrl::GetTedsData(ui32ModuleId, ui32ChNo, pTeds, bEmulation);
    }
    bool GetTedsDataList(const UintArray& aModuleId, const UintArray& aChNo, CComTedsDataInfo* pList,
                         bool bEmulation) override
    {
        return sysctrl::GetTedsDataList(aModuleId, aChNo, pList, bEmulation);
    }
};

CSystemHwEngine& HwEngine()
{
    static CSystemHwEngine engine;
    return engine;
}

}  // namespace

j5_plus::j5_net_tcp_server::CJ5NetTcpServerSystemEngine::~CJ5NetTcpServerSystemEngine() = default;

j5_plus::j5_net_tcp_server::CJ5NetTcpServerSystem::CJ5NetTcpServerSystem() : CJ5NetTcpServerSystem(HwEngine())
{
}

j5_plus::j5_net_tcp_server::CJ5NetTcpServerSystem::CJ5NetTcpServerSystem(CJ5NetTcpServerSystemEngine& engine)
    : m_engine(engine)
{
    namespace m = method;
    const auto code = [](uint32_t ui32Method) {
        return j5_net::MakeTcpCode(j5_net::CTRL_APP_TYPE_SYSTEM, ui32Method);
    };
    // Each query opens a board object of its own: no engine lock.
    const m::QUERY_LOCK noLock{.bEngineLock = false};
    m_methods.Add(m::Query<CComModuleInfo, bool>(
        code(sm_ui32GetModuleInfo), "Call com_system_hw_ctrl::GetModuleInfo() return = ",
        [this](bool bEmulation, CComModuleInfo* pModuleInfo) {
            return m_engine.GetModuleInfo(pModuleInfo, bEmulation);
        },
        noLock));
    m_methods.Add(m::Query<CComTedsDataElm, uint32_t, uint32_t, bool>(
        code(sm_ui32GetTedsData), "Call com_system_hw_ctrl::GetTedsData() return = ",
        [this](uint32_t ui32ModuleId, uint32_t ui32ChNo, bool bEmulation, CComTedsDataElm* pTeds) {
            return m_engine.GetTedsData(ui32ModuleId, ui32ChNo, pTeds, bEmulation);
        },
        noLock));
    m_methods.Add(m::Query<CComTedsDataInfo, UintArray, UintArray, bool>(
        code(sm_ui32GetTedsDataList), "Call com_system_hw_ctrl::GetTedsDataList() return = ",
        [this](const UintArray& aModuleId, const UintArray& aChNo, bool bEmulation, CComTedsDataInfo* pList) {
            return m_engine.GetTedsDataList(aModuleId, aChNo, pList, bEmulation);
        },
        noLock));
}

j5_plus::j5_net_tcp_server::CJ5NetTcpServerSystem::~CJ5NetTcpServerSystem() = default;

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerSystem::HwMethodCall(J5_MSG_TCP_CODE eCode,
                                                                     CSerialData* pRequest, bool* pbResult,
                                                                     CSerialData* pResponse)
{
    if (pRequest == nullptr || pbResult == nullptr || pResponse == nullptr)
        return false;
    return m_methods.Call(eCode, *pRequest, *pbResult, *pResponse);
}
