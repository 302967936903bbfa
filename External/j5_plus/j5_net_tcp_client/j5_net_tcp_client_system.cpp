#include "j5_net_tcp_client/j5_net_tcp_client_system.h"

#include "com_system/com_module_info.h"
#include "com_system/com_teds_data.h"

using namespace j5_plus::j5_net;
using j5_plus::common::CSerialData;
using j5_plus::j5_net_tcp_client::CJ5NetTcpClientSystem;

namespace {

J5_MSG_TCP_CODE SystemCode(uint32_t ui32Method)
{
    return MakeTcpCode(CTRL_APP_TYPE_SYSTEM, ui32Method);
}

}  // namespace

CJ5NetTcpClientSystem::CJ5NetTcpClientSystem() = default;

CJ5NetTcpClientSystem::~CJ5NetTcpClientSystem() = default;

COMMUNICATION_ERROR
CJ5NetTcpClientSystem::GetModuleInfo(bool* pbResult, com_system::CComModuleInfo* pModuleInfo, bool bEmulation)
{
    return LclQuery(CONNECTION_TYPE_CTRL, true, pbResult, SystemCode(0x1001), pModuleInfo, bEmulation);
}

COMMUNICATION_ERROR CJ5NetTcpClientSystem::GetTedsData(bool* pbResult, uint32_t ui32First,
                                                       uint32_t ui32Second,
                                                       com_system::CComTedsDataElm* pTedsData,
                                                       bool bEmulation)
{
    return LclQuery(CONNECTION_TYPE_CTRL, true, pbResult, SystemCode(0x1002), pTedsData, ui32First,
                    ui32Second, bEmulation);
}

COMMUNICATION_ERROR
CJ5NetTcpClientSystem::GetTedsDataList(bool* pbResult, const common::CDataArrayIntegerT<unsigned int>& aFirst,
                                       const common::CDataArrayIntegerT<unsigned int>& aSecond,
                                       com_system::CComTedsDataInfo* pTedsInfo, bool bEmulation)
{
    if (pTedsInfo == nullptr)
        return COMMUNICATION_ERROR_ARGUMENT;
    CSerialData request;
    if (!WriteArg(request, aFirst) || !WriteArg(request, aSecond) || !WriteArg(request, bEmulation) ||
        !request.Finalize())
        return COMMUNICATION_ERROR_SERIALIZE;
    CSerialData response;
    const COMMUNICATION_ERROR eResult =
        LclCall(CONNECTION_TYPE_CTRL, true, SystemCode(0x1003), &request, pbResult, &response);
    if (eResult != COMMUNICATION_ERROR_NONE)
        return eResult;
    return LclReadable(response) && pTedsInfo->Serialize(&response) ? COMMUNICATION_ERROR_NONE
                                                                    : COMMUNICATION_ERROR_ARGUMENT;
}
