#include "scheduler_hw/scheduler_hw_ctrl.h"

#include "common/log_line.h"
#include "scheduler_hw/scheduler_hw_ctrl_impl.h"
#include "wrx_ctrl/wrx_ctrl.h"

#include <cstdint>
#include <exception>
#include <string>

using j5_plus::scheduler_hw::CSchedulerHwCtrl;
using j5_plus::scheduler_hw::CSchedulerHwCtrlImpl;

namespace {

using RMT_OUT = CSchedulerHwCtrlImpl::RMT_OUT;

constexpr RMT_OUT kAux1 = j5_plus::com_system::CComEnvRmtSignal::RMT_OUT_AUX_1;

RMT_OUT AuxOut(int32_t i32No)
{
    return static_cast<RMT_OUT>(kAux1 + i32No - 1);
}

}  // namespace

bool CSchedulerHwCtrl::TestBegin(bool bRmtStartCond1, const com_system::CComEnvRmtCtrl& rmtCtrl,
                                 bool bRmtStartCond2)
{
    try {
        return CSchedulerHwCtrlImpl::Get().TestBegin(bRmtStartCond1, rmtCtrl, bRmtStartCond2);
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("CSchedulerHwCtrl::TestBegin ") + e.what());
        return false;
    }
}

bool CSchedulerHwCtrl::TestEnd()
{
    try {
        return CSchedulerHwCtrlImpl::Get().TestEnd();
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("CSchedulerHwCtrl::TestEnd ") + e.what());
        return false;
    }
}

bool CSchedulerHwCtrl::IsInExcMode() const
{
    return CSchedulerHwCtrlImpl::Get().IsInExcMode();
}

bool CSchedulerHwCtrl::IsSysAvlActive() const
{
    return CSchedulerHwCtrlImpl::Get().IsSysAvlActive();
}

bool CSchedulerHwCtrl::IsRmtStartActive() const
{
    return CSchedulerHwCtrlImpl::Get().IsRmtStartActive();
}

bool CSchedulerHwCtrl::SetRmtStart(bool bRmtStart)
{
    return CSchedulerHwCtrlImpl::Get().SetRmtStart(bRmtStart);
}

bool CSchedulerHwCtrl::SigoutRmtOutAux1(bool bOn)
{
    return CSchedulerHwCtrlImpl::Get().SigoutRmtOutAux(AuxOut(1), bOn);
}

bool CSchedulerHwCtrl::SigoutRmtOutAux2(bool bOn)
{
    return CSchedulerHwCtrlImpl::Get().SigoutRmtOutAux(AuxOut(2), bOn);
}

bool CSchedulerHwCtrl::SigoutRmtOutAux3(bool bOn)
{
    return CSchedulerHwCtrlImpl::Get().SigoutRmtOutAux(AuxOut(3), bOn);
}

bool CSchedulerHwCtrl::SigoutRmtOutAux4(bool bOn)
{
    return CSchedulerHwCtrlImpl::Get().SigoutRmtOutAux(AuxOut(4), bOn);
}

bool CSchedulerHwCtrl::SigoutRmtOutAux5(bool bOn)
{
    return CSchedulerHwCtrlImpl::Get().SigoutRmtOutAux(AuxOut(5), bOn);
}

bool CSchedulerHwCtrl::SetEmulationMode(bool bEmulation)
{
    return CSchedulerHwCtrlImpl::Get().SetEmulationMode(bEmulation);
}

bool CSchedulerHwCtrl::GetEmulationMode() const
{
    return CSchedulerHwCtrlImpl::Get().GetEmulationMode();
}

bool CSchedulerHwCtrl::GetConnectedEnergyManager(const wrx_ctrl::CWrxCtrlParam& param)
{
    try {
        wrx_ctrl::CWrxCtrl link;
        link.SetWrxCtrlParam(param);
        bool bAlreadyConnected = false;
        if (!link.BeginComm(&bAlreadyConnected, nullptr, nullptr, nullptr, nullptr))
            return false;
        // The manager's entries were read while the link started, so its state is known now.
        const bool bConnected = !bAlreadyConnected && link.IsConnectedEnergyManager();
        link.FinishComm();
        return bConnected;
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("CSchedulerHwCtrl::GetConnectedEnergyManager ") + e.what());
        return false;
    }
}
