// Calibration of the board object and the IEPE settling wait that ends it.

#include "com_system/com_iepe_stablevolt_info.h"
#include "common/scaled_clock.h"
#include "common/time_count.h"
#include "j5_hw/dev_access_private.h"
#include "j5_hw/dev_io.h"
#include "j5_hw/dev_io_global.h"
#include "j5_hw/iepe_steady_watch.h"
#include "j5_hw/j5_hw_dev_ctrl.h"
#include "j5_hw/j5_hw_module_info.h"

#include <algorithm>
#include <chrono>
#include <cmath>

using j5_plus::j5_hw::CJ5HwDevCtrl;
using namespace j5_plus::j5_hw::j5_hw_const_def;
using j5_plus::common::ScaledClock;
using std::chrono::milliseconds;
namespace te = j5_plus::common::thread_event;

namespace {

// Output callback of the settling wait: the drive stays as it is (silence).
bool KeepOutputFrame(int32_t* /*pi32Buf*/, size_t /*uipFrame*/, bool /*bPause*/, bool /*bStop*/,
                     CJ5HwDevCtrl::DRV_STAT* /*peStat*/, void* /*pUser*/)
{
    return true;
}

}  // namespace

bool CJ5HwDevCtrl::Calibration(IO_RESULT* peResult)
{
    const IO_RESULT eCheck = LclCheckState(true, true);
    if (eCheck != IO_RESULT_SUCCESS)
        return ReportIoResult(peResult, eCheck);
    CDevIo& dev = GetDevIo();
    IO_RESULT eResult = IO_RESULT_NONE;
    if (!LclSetInputModeAll(INPUT_MODE_CALIB, &eResult))
        return ReportIoResult(peResult, eResult);
    const ScaledClock::time_point tpStart = ScaledClock::now();
    if (!dev.StartCalibration(&eResult))
        return ReportIoResult(peResult, eResult);
    for (;;) {
        bool bFinished = false;
        if (!dev.IsCalibEnd(&bFinished, &eResult))
            return ReportIoResult(peResult, eResult);
        if (bFinished)
            break;
        if (ScaledClock::now() - tpStart >= milliseconds(sm_ui32CalibTimeOut))
            return ReportIoResult(peResult, IO_RESULT_CALIB_TIMEOUT);  // the modules stay calibrating
        common::SleepFor(milliseconds(sm_ui32ChkCalibInterval));
    }
    // The inputs need this long after the calibration start before they may discharge.
    const ScaledClock::duration elapsed = ScaledClock::now() - tpStart;
    if (elapsed < milliseconds(sm_ui32CalibAfterWait))
        common::SleepFor(milliseconds(sm_ui32CalibAfterWait) - elapsed);
    if (!LclSetInputModeAll(INPUT_MODE_DISCHARGE, &eResult))
        return ReportIoResult(peResult, eResult);
    common::SleepFor(milliseconds(sm_ui32DischaegeTime));
    if (!LclSetInputModeAll(INPUT_MODE_MEASURE, &eResult))
        return ReportIoResult(peResult, eResult);
    return LclWaitAnalogSteady(peResult);
}

bool CJ5HwDevCtrl::LclWaitAnalogSteady(IO_RESULT* peResult)
{
    const CJ5HwModuleInfo& table = GetHwModuleInfo();
    if (!table.HasIepeCh()) {
        m_i32IepeWaitStatus.store(com_system::CComIepeStablevoltInfo::STATUS_KIND_FINISHED);
        m_i32IepeWaitEnd.store(com_system::CComIepeStablevoltInfo::FINISH_KIND_NO_WAIT);
        common::SleepFor(milliseconds(sm_ui32CalibAfterAnaStable));
        return ReportIoResult(peResult, IO_RESULT_SUCCESS);
    }
    CIepeSteadyWatch& watch = GetIepeSteadyWatch();
    void* hFinished = watch.GetEvent();
    if (hFinished == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);

    const double dFs = com_def::comdefsystemconst::ConvCodeToFsamp(m_eHwFsamp);
    const size_t uipPoint =
        std::max(static_cast<size_t>(std::ceil(dFs * sm_dFrameTimeForIepeSteady)), sm_uipMinDmaFramePoint);
    m_i32IepeWaitStatus.store(com_system::CComIepeStablevoltInfo::STATUS_KIND_WAITING);
    m_i32IepeWaitEnd.store(com_system::CComIepeStablevoltInfo::FINISH_KIND_NONE);
    // Without a rate from `SetFs` the wait could not count its 5 s.
    if (!watch.Prepare(table, uipPoint, m_eHwFsamp)) {
        m_i32IepeWaitStatus.store(com_system::CComIepeStablevoltInfo::STATUS_KIND_FINISHED);
        return ReportIoResult(peResult, IO_RESULT_OPE_ERR);
    }

    const StartHookFunc pfnStart = m_pfnStartHook;
    void* const pStartUser = m_pStartHookUser;
    const EndHookFunc pfnEnd = m_pfnEndHook;
    void* const pEndUser = m_pEndHookUser;
    const OutputFrameFunc pfnOutput = m_pfnOutput;
    void* const pOutputUser = m_pOutputUser;
    const InputFrameFunc pfnInput = m_pfnInput;
    void* const pInputUser = m_pInputUser;
    RmtCtrlFunc pfnRmtCtrl = nullptr;
    void* pRmtCtrlUser = nullptr;
    const size_t uipFrameNum = m_uipFrameNum;
    const size_t uipFramePoint = m_uipFramePoint;
    const size_t uipPreWriteFrameNum = m_uipPreWriteFrameNum;
    const bool bRepeat = m_bRepeat;
    const bool bOpeBegin = m_bOpeBegin;

    m_pfnStartHook = nullptr;
    m_pStartHookUser = nullptr;
    m_pfnEndHook = nullptr;
    m_pEndHookUser = nullptr;
    m_pfnOutput = &KeepOutputFrame;
    m_pOutputUser = &watch;
    m_pfnInput = &CIepeSteadyWatch::InputFrameProc;
    m_pInputUser = &watch;
    {
        std::lock_guard<std::mutex> lock(m_mtxRmtCallback);
        pfnRmtCtrl = m_pfnRmtCtrl;
        pRmtCtrlUser = m_pRmtCtrlUser;
        m_pfnRmtCtrl = nullptr;
        m_pRmtCtrlUser = nullptr;
    }
    m_bRepeat = true;
    m_bOpeBegin = false;

    CDevIo& dev = GetDevIo();
    IO_RESULT eResult = IO_RESULT_NONE;
    int32_t i32End = com_system::CComIepeStablevoltInfo::FINISH_KIND_NONE;
    bool bDone = false;
    bool bSetUpReplaced = false;  // the wait's own DMA set-up took the place of the caller's
    (void)te::ResetEvent(hFinished);
    const bool bReady =
        dev.IOCtlClearFault(&eResult) && SetFrameNum(sm_uipFrameNumForIepeSteady, uipPoint,
                                                     sm_uipPreWriteFrameNumForIepeSteady, true, &eResult);
    bSetUpReplaced = bReady;
    if (bReady && BeginOperation(&eResult) && StartRealIo(&eResult)) {
        common::CTimeCount timer;
        timer.Start();
        for (;;) {
            if (te::WaitForEvent(hFinished, sm_ui32IepeStableChkInterval) != te::WAIT_RETURN_TIMEOUT) {
                i32End = com_system::CComIepeStablevoltInfo::FINISH_KIND_SETTLED;
                break;
            }
            if (timer.GetElapsed64() > sm_ui64IepeStableTimeOut - 1) {
                i32End = com_system::CComIepeStablevoltInfo::FINISH_KIND_TIMEOUT;
                break;
            }
        }
        (void)StopRealIo(nullptr);
        (void)EndOperation(nullptr);
        bDone = true;
    }

    m_pfnStartHook = pfnStart;
    m_pStartHookUser = pStartUser;
    m_pfnEndHook = pfnEnd;
    m_pEndHookUser = pEndUser;
    m_pfnOutput = pfnOutput;
    m_pOutputUser = pOutputUser;
    m_pfnInput = pfnInput;
    m_pInputUser = pInputUser;
    {
        std::lock_guard<std::mutex> lock(m_mtxRmtCallback);
        m_pfnRmtCtrl = pfnRmtCtrl;
        m_pRmtCtrlUser = pRmtCtrlUser;
    }
    m_uipFrameNum = uipFrameNum;
    m_uipFramePoint = uipFramePoint;
    m_uipPreWriteFrameNum = uipPreWriteFrameNum;
    m_bRepeat = bRepeat;
    // A set-up the caller had begun is gone once the wait sent its own: it must begin again.
    m_bOpeBegin = bOpeBegin && !bSetUpReplaced;
    m_i32IepeWaitEnd.store(i32End);
    m_i32IepeWaitStatus.store(com_system::CComIepeStablevoltInfo::STATUS_KIND_FINISHED);
    return ReportIoResult(peResult, bDone ? IO_RESULT_SUCCESS : eResult);
}

bool CJ5HwDevCtrl::GetIepeStablevoltInfo(com_system::CComIepeStablevoltInfo* pInfo) const
{
    if (pInfo == nullptr)
        return false;
    pInfo->Clear();
    GetIepeSteadyWatch().GetStablevoltInfo(pInfo);
    pInfo->SetStatusKind(
        static_cast<com_system::CComIepeStablevoltInfo::STATUS_KIND>(m_i32IepeWaitStatus.load()));
    pInfo->SetFinishKind(
        static_cast<com_system::CComIepeStablevoltInfo::FINISH_KIND>(m_i32IepeWaitEnd.load()));
    return true;
}

void CJ5HwDevCtrl::StopIepeStableWait() const
{
    GetIepeSteadyWatch().RequestStop();
}

bool CJ5HwDevCtrl::LclSetInputModeAll(INPUT_MODE eMode, IO_RESULT* peResult)
{
    CDevIo& dev = GetDevIo();
    const CJ5HwModuleInfo& table = GetHwModuleInfo();
    for (uint64_t m = 0; m < table.GetElmNum(); ++m)
        if (!dev.SetInputMode(static_cast<uint32_t>(table.GetElm(m).GetModuleID()), eMode, peResult))
            return false;
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}
