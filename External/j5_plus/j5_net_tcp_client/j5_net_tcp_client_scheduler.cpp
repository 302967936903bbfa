#include "j5_net_tcp_client/j5_net_tcp_client_scheduler.h"

#include "com_system/com_env_rmt_ctrl.h"
#include "wrx_ctrl/wrx_ctrl_param.h"

using namespace j5_plus::j5_net;
using j5_plus::common::CSerialData;
using j5_plus::j5_net_tcp_client::CJ5NetTcpClientScheduler;

namespace {

J5_MSG_TCP_CODE SchedulerCode(uint32_t ui32Method)
{
    return MakeTcpCode(CTRL_APP_TYPE_SCHEDULER, ui32Method);
}

}  // namespace

CJ5NetTcpClientScheduler::CJ5NetTcpClientScheduler(bool bEmulation) : m_bEmulation(bEmulation) {}

CJ5NetTcpClientScheduler::~CJ5NetTcpClientScheduler() = default;

COMMUNICATION_ERROR CJ5NetTcpClientScheduler::SetEmulationMode(bool* pbResult, bool bEmulation)
{
    m_bEmulation.store(bEmulation);
    return LclCommand(CONNECTION_TYPE_CTRL, true, pbResult, SchedulerCode(0x1001), bEmulation);
}

COMMUNICATION_ERROR CJ5NetTcpClientScheduler::GetEmulationMode(bool* pbResult)
{
    return LclCommand(CONNECTION_TYPE_CTRL, true, pbResult, SchedulerCode(0x1002));
}

COMMUNICATION_ERROR CJ5NetTcpClientScheduler::TestBegin(bool* pbResult, bool bFirst,
                                                        com_system::CComEnvRmtCtrl& rmtCtrl, bool bSecond)
{
    CSerialData request;
    if (!WriteArg(request, bFirst) || !WriteArg(request, rmtCtrl) || !WriteArg(request, bSecond) ||
        !WriteArg(request, m_bEmulation.load()) || !request.Finalize())
        return COMMUNICATION_ERROR_SERIALIZE;
    bool bResult = false;
    const COMMUNICATION_ERROR eResult =
        LclCall(CONNECTION_TYPE_CTRL, false, SchedulerCode(0x1004), &request, &bResult, nullptr);
    if (eResult == COMMUNICATION_ERROR_CONNECT)
        return eResult;
    if (eResult == COMMUNICATION_ERROR_NONE && !bResult)
        Disconnect();
    if (pbResult != nullptr)
        *pbResult = bResult;
    return eResult;
}

COMMUNICATION_ERROR CJ5NetTcpClientScheduler::TestEnd(bool* pbResult)
{
    return LclCommand(CONNECTION_TYPE_CTRL, true, pbResult, SchedulerCode(0x1005));
}

COMMUNICATION_ERROR CJ5NetTcpClientScheduler::GetInExcMode(bool* pbResult)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, SchedulerCode(0x1006));
}

COMMUNICATION_ERROR CJ5NetTcpClientScheduler::GetSysAvlActive(bool* pbResult)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, SchedulerCode(0x1007));
}

COMMUNICATION_ERROR CJ5NetTcpClientScheduler::GetRmtStartActive(bool* pbResult)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, SchedulerCode(0x1008));
}

COMMUNICATION_ERROR CJ5NetTcpClientScheduler::SetRmtStart(bool* pbResult, bool bOn)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, SchedulerCode(0x1009), bOn);
}

COMMUNICATION_ERROR CJ5NetTcpClientScheduler::SigoutRmtOutAux1(bool* pbResult, bool bOn)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, SchedulerCode(0x100A), bOn);
}

COMMUNICATION_ERROR CJ5NetTcpClientScheduler::SigoutRmtOutAux2(bool* pbResult, bool bOn)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, SchedulerCode(0x100B), bOn);
}

COMMUNICATION_ERROR CJ5NetTcpClientScheduler::SigoutRmtOutAux3(bool* pbResult, bool bOn)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, SchedulerCode(0x100C), bOn);
}

COMMUNICATION_ERROR CJ5NetTcpClientScheduler::SigoutRmtOutAux4(bool* pbResult, bool bOn)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, SchedulerCode(0x100D), bOn);
}

COMMUNICATION_ERROR CJ5NetTcpClientScheduler::SigoutRmtOutAux5(bool* pbResult, bool bOn)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, SchedulerCode(0x100E), bOn);
}

COMMUNICATION_ERROR CJ5NetTcpClientScheduler::GetConnectedEnergyManager(wrx_ctrl::CWrxCtrlParam& param,
                                                                        bool* pbResult)
{
    return LclCommand(CONNECTION_TYPE_STAT, true, pbResult, SchedulerCode(0x200F), param);
}
