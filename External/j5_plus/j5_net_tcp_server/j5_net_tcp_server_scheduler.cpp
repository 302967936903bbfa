#include "j5_net_tcp_server/j5_net_tcp_server_scheduler.h"

#include "com_system/com_env_rmt_ctrl.h"
#include "common/log_line.h"
#include "j5_net_tcp_server/j5_net_tcp_server_setting.h"
#include "wrx_ctrl/wrx_ctrl_param.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <tuple>
#include <type_traits>

using namespace j5_plus::j5_net_tcp_server;
using j5_plus::com_system::CComEnvRmtCtrl;
using j5_plus::common::CSerialData;
using j5_plus::j5_net::J5_MSG_TCP_CODE;
using j5_plus::wrx_ctrl::CWrxCtrlParam;

namespace {

// The scheduler side of the board, as the server serves it in the field.
class CSchedulerHwEngine final : public CJ5NetTcpServerSchedulerEngine {
public:
    bool SetEmulationMode(bool bEmulation) override
    {
        return CJ5NetTcpServerScheduler::sm_SchedulerHwCtrl.SetEmulationMode(bEmulation);
    }
    bool GetEmulationMode() override
    {
        return CJ5NetTcpServerScheduler::sm_SchedulerHwCtrl.GetEmulationMode();
    }
    bool TestBegin(bool bRmtStartCond1, const CComEnvRmtCtrl& rmtCtrl, bool bRmtStartCond2) override
    {
        return CJ5NetTcpServerScheduler::sm_SchedulerHwCtrl.TestBegin(bRmtStartCond1, rmtCtrl,
                                                                      bRmtStartCond2);
    }
    bool TestEnd() override { return CJ5NetTcpServerScheduler::sm_SchedulerHwCtrl.TestEnd(); }
    bool IsInExcMode() override { return CJ5NetTcpServerScheduler::sm_SchedulerHwCtrl.IsInExcMode(); }
    bool IsSysAvlActive() override { return CJ5NetTcpServerScheduler::sm_SchedulerHwCtrl.IsSysAvlActive(); }
    bool IsRmtStartActive() override
    {
        return CJ5NetTcpServerScheduler::sm_SchedulerHwCtrl.IsRmtStartActive();
    }
    bool SetRmtStart(bool bRmtStart) override
    {
        return CJ5NetTcpServerScheduler::sm_SchedulerHwCtrl.SetRmtStart(bRmtStart);
    }
    bool SigoutRmtOutAux(uint32_t ui32Aux, bool bOn) override
    {
        j5_plus::scheduler_hw::CSchedulerHwCtrl& hw = CJ5NetTcpServerScheduler::sm_SchedulerHwCtrl;
        switch (ui32Aux) {
        case 1:
            return hw.SigoutRmtOutAux1(bOn);
        case 2:
            return hw.SigoutRmtOutAux2(bOn);
        case 3:
            return hw.SigoutRmtOutAux3(bOn);
        case 4:
            return hw.SigoutRmtOutAux4(bOn);
        case 5:
            return hw.SigoutRmtOutAux5(bOn);
        default:
            return false;
        }
    }
    bool GetConnectedEnergyManager(const CWrxCtrlParam& param) override
    {
        return CJ5NetTcpServerScheduler::sm_SchedulerHwCtrl.GetConnectedEnergyManager(param);
    }
};

CSchedulerHwEngine& HwEngine()
{
    static CSchedulerHwEngine engine;
    return engine;
}

std::string Hex(uint32_t ui32)
{
    char szText[16] = {};
    std::snprintf(szText, sizeof(szText), "0x%X", ui32);
    return szText;
}

}  // namespace

j5_plus::scheduler_hw::CSchedulerHwCtrl
    j5_plus::j5_net_tcp_server::CJ5NetTcpServerScheduler::sm_SchedulerHwCtrl;

j5_plus::j5_net_tcp_server::CJ5NetTcpServerSchedulerEngine::~CJ5NetTcpServerSchedulerEngine() = default;

j5_plus::j5_net_tcp_server::CJ5NetTcpServerScheduler::CJ5NetTcpServerScheduler()
    : CJ5NetTcpServerScheduler(HwEngine())
{
}

j5_plus::j5_net_tcp_server::CJ5NetTcpServerScheduler::CJ5NetTcpServerScheduler(
    CJ5NetTcpServerSchedulerEngine& engine)
    : m_engine(engine)
{
    LclAddRows();
}

j5_plus::j5_net_tcp_server::CJ5NetTcpServerScheduler::~CJ5NetTcpServerScheduler() = default;

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerScheduler::HwMethodCall(J5_MSG_TCP_CODE eCode,
                                                                        CSerialData* pRequest, bool* pbResult,
                                                                        CSerialData* pResponse)
{
    return HwMethodCallFrom(0, eCode, pRequest, pbResult, pResponse);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerScheduler::HwMethodCallFrom(
    uint32_t ui32Peer, J5_MSG_TCP_CODE eCode, CSerialData* pRequest, bool* pbResult, CSerialData* pResponse)
{
    if (pRequest == nullptr || pbResult == nullptr || pResponse == nullptr)
        return false;
    return m_methods.Call(eCode, *pRequest, *pbResult, *pResponse, ui32Peer);
}

template <typename... Args, typename Fn>
CJ5NetTcpServerMethod j5_plus::j5_net_tcp_server::CJ5NetTcpServerScheduler::LclCommand(
    uint32_t ui32Method, const char* pszTrace, OWNER_ROLE eRole, Fn fn, std::source_location loc)
{
    const J5_MSG_TCP_CODE eCode = j5_net::MakeTcpCode(j5_net::CTRL_APP_TYPE_SCHEDULER, ui32Method);
    return {eCode, eRole == OWNER_ROLE::kOwnerOnly ? METHOD_FLAG_OWNER_ONLY : METHOD_FLAG_NONE,
            [this, eCode, strTrace = std::string(pszTrace), eRole, fn = std::move(fn),
             loc](CJ5NetTcpServerCall& call) {
                std::tuple<std::decay_t<Args>...> args;
                if (!method::detail::ReadArgs(call.Request(), args))
                    return false;
                const uint32_t ui32Peer = call.GetPeer();
                bool bRefused = false;
                bool bResult = false;
                {
                    std::lock_guard lock(sm_mtxLockHwCtrl);
                    if (eRole == OWNER_ROLE::kOwnerOnly && (!m_bOwned || m_ui32OwnerPeer != ui32Peer)) {
                        bRefused = true;
                    } else {
                        bResult = std::apply(fn, args);
                        if (bResult && eRole == OWNER_ROLE::kBegins) {
                            m_bOwned = true;
                            m_ui32OwnerPeer = ui32Peer;
                        } else if (bResult && eRole == OWNER_ROLE::kEnds) {
                            m_bOwned = false;
                            m_ui32OwnerPeer = 0;
                        }
                    }
                }
                if (bRefused)
                    J5_LOG_ERROR(
                        "Refused from a peer that did not begin the scheduler operation! MsgCode = " +
                        Hex(eCode) + ", Peer = " + CJ5NetTcpServerSetting::FormatAddress(ui32Peer));
                else
                    method::detail::Trace(loc, strTrace, bResult);
                call.SetResult(bResult);
                return true;
            }};
}

void j5_plus::j5_net_tcp_server::CJ5NetTcpServerScheduler::LclAddRows()
{
    CJ5NetTcpServerSchedulerEngine& engine = m_engine;
    m_methods.Add(LclCommand<bool>(sm_ui32SetEmulationMode, "Call SetEmulationMode() return = ",
                                   OWNER_ROLE::kAny, [this, &engine](bool bEmulation) {
                                       return engine.SetEmulationMode(bEmulation || GetEmulationMode());
                                   }));
    m_methods.Add(LclCommand<>(sm_ui32GetEmulationMode, "Call GetEmulationMode() return = ", OWNER_ROLE::kAny,
                               [&engine] { return engine.GetEmulationMode(); }));
    // The board keeps the emulation mode it is given before the hold begins; a refused mode
    // (the board is held) does not stop the begin, which the board then refuses itself.
    m_methods.Add(LclCommand<bool, CComEnvRmtCtrl, bool, bool>(
        sm_ui32TestBegin, "Call BeginOperation() return = ", OWNER_ROLE::kBegins,
        [this, &engine](bool bCond1, const CComEnvRmtCtrl& rmtCtrl, bool bCond2, bool bEmulation) {
            (void)engine.SetEmulationMode(bEmulation || GetEmulationMode());
            return engine.TestBegin(bCond1, rmtCtrl, bCond2);
        }));
    m_methods.Add(LclCommand<>(sm_ui32TestEnd, "Call EndOperation() return = ", OWNER_ROLE::kEnds,
                               [&engine] { return engine.TestEnd(); }));
    m_methods.Add(LclCommand<>(sm_ui32GetInExcMode, "Call IsInExcMode() return = ", OWNER_ROLE::kAny,
                               [&engine] { return engine.IsInExcMode(); }));
    m_methods.Add(LclCommand<>(sm_ui32GetSysAvlActive, "Call IsSysAvlActive() return = ", OWNER_ROLE::kAny,
                               [&engine] { return engine.IsSysAvlActive(); }));
    m_methods.Add(LclCommand<>(sm_ui32GetRmtStartActive, "Call IsRmtStartActive() return = ",
                               OWNER_ROLE::kAny, [&engine] { return engine.IsRmtStartActive(); }));
    m_methods.Add(LclCommand<bool>(sm_ui32SetRmtStart, "Call SetRmtStart() return = ", OWNER_ROLE::kOwnerOnly,
                                   [&engine](bool bRmtStart) { return engine.SetRmtStart(bRmtStart); }));
    static constexpr const char* apszAuxTrace[] = {
        "Call SigoutRmtOutAux1() return = ", "Call SigoutRmtOutAux2() return = ",
        "Call SigoutRmtOutAux3() return = ", "Call SigoutRmtOutAux4() return = ",
        "Call SigoutRmtOutAux5() return = "};
    for (uint32_t ui32Aux = 1; ui32Aux <= 5; ++ui32Aux)
        m_methods.Add(LclCommand<bool>(
            sm_ui32SigoutRmtOutAux1 + ui32Aux - 1, apszAuxTrace[ui32Aux - 1], OWNER_ROLE::kOwnerOnly,
            [&engine, ui32Aux](bool bOn) { return engine.SigoutRmtOutAux(ui32Aux, bOn); }));
    m_methods.Add(LclCommand<CWrxCtrlParam>(
        sm_ui32GetConnectedEnergyManager, "Call GetConnectedEnergyManager() return = ", OWNER_ROLE::kAny,
        [&engine](const CWrxCtrlParam& param) { return engine.GetConnectedEnergyManager(param); }));
}
