// Remote contacts, faults, switches, sensor disconnection and channel LEDs of the board object.

#include "com_system/com_env_rmt_ctrl.h"
#include "com_system/com_module_info.h"
#include "common/pthread_func.h"
#include "common/scaled_clock.h"
#include "j5_hw/dev_access_private.h"
#include "j5_hw/dev_io.h"
#include "j5_hw/dev_io_global.h"
#include "j5_hw/j5_hw_dev_ctrl.h"
#include "j5_hw/j5_hw_dev_ctrl_private.h"
#include "j5_hw/j5_hw_module_info.h"
#include "j5_hw/j5_hw_rmt_info.h"

#include <array>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

using j5_plus::j5_hw::CJ5HwDevCtrl;
using namespace j5_plus::j5_hw::j5_hw_const_def;
namespace te = j5_plus::common::thread_event;
namespace priv = j5_plus::j5_hw::dev_ctrl_private;

namespace {

using RMT_IN = j5_plus::j5_hw::CJ5HwRmtStateIn::RMT_IN;
using RMT_OUT = j5_plus::j5_hw::CJ5HwRmtStateOut::RMT_OUT;

// The input signal codes the contacts can carry, in the order they are updated: 1 to 14, then
// the auxiliary inputs 101 to 116.
constexpr size_t kInCodeNum = 30;

int32_t InCodeOfSlot(size_t uipSlot)
{
    return uipSlot < 14 ? static_cast<int32_t>(uipSlot + 1) : static_cast<int32_t>(uipSlot - 14 + 101);
}

// The slot of an input code, or -1 for a code no contact folds into (0 and unknown codes).
int32_t SlotOfInCode(int32_t i32Code)
{
    if (i32Code >= 1 && i32Code <= 14)
        return i32Code - 1;
    if (i32Code >= 101 && i32Code <= 116)
        return i32Code - 101 + 14;
    return -1;
}

// LED code of an input channel by its input type; -1 for a type the LEDs do not know.
int32_t InLedCode(int32_t i32Type, bool bBlink)
{
    int32_t i32Code = -1;
    switch (i32Type) {
    case 0:
        return LED_STATUS_OFF;  // an unused channel stays dark, blinking or not
    case 5:
        i32Code = LED_STATUS_1;
        break;
    case 3:
    case 4:
        i32Code = LED_STATUS_2;
        break;
    case 1:
    case 2:
    case 6:
    case 7:
        i32Code = LED_STATUS_7;
        break;
    default:
        return -1;
    }
    return bBlink ? i32Code + 7 : i32Code;
}

// LED code of an output channel by its output type (3 a level output); -1 for an unknown type.
int32_t OutLedCode(int32_t i32Type, bool bBlink)
{
    int32_t i32Code = -1;
    switch (i32Type) {
    case 0:
        return LED_STATUS_OFF;
    case 1:
        i32Code = LED_STATUS_2;
        break;
    case 2:
    case 3:
    case 4:
        i32Code = LED_STATUS_1;
        break;
    default:
        return -1;
    }
    return bBlink ? i32Code + 7 : i32Code;
}

bool IsFirstOrSecondGen(int32_t i32Type)
{
    return (i32Type >= 0x20001 && i32Type <= 0x20003) || (i32Type >= 0x20101 && i32Type <= 0x20103);
}

LED_STATUS Led(int32_t i32Code)
{
    return static_cast<LED_STATUS>(i32Code);
}

}  // namespace

bool CJ5HwDevCtrl::SetRmtCtrl(const com_system::CComEnvRmtCtrl& rmtCtrl, IO_RESULT* peResult)
{
    const IO_RESULT eCheck = LclCheckState(true, true);
    if (eCheck != IO_RESULT_SUCCESS)
        return ReportIoResult(peResult, eCheck);
    GetHwRmtInfo().Set(rmtCtrl);
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool CJ5HwDevCtrl::ClearRmtCtrl(IO_RESULT* peResult)
{
    const IO_RESULT eCheck = LclCheckState(true, true);
    if (eCheck != IO_RESULT_SUCCESS)
        return ReportIoResult(peResult, eCheck);
    GetHwRmtInfo().Clear();
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool CJ5HwDevCtrl::StartRmtCtrl(IO_RESULT* peResult)
{
    const IO_RESULT eCheck = LclCheckState(true, false);
    if (eCheck != IO_RESULT_SUCCESS)
        return ReportIoResult(peResult, eCheck);
    // The states belong to the contact thread, which may still be ticking (the timer of some
    // boards runs on after a stop): it resets them itself before its next tick.
    m_bRmtResetReq.store(true);
    return GetDevIo().IOCtlStartTimer(sm_ui32RmtChkInterval, peResult);
}

bool CJ5HwDevCtrl::StopRmtCtrl(IO_RESULT* peResult)
{
    const IO_RESULT eCheck = LclCheckState(true, false);
    if (eCheck != IO_RESULT_SUCCESS)
        return ReportIoResult(peResult, eCheck);
    return GetDevIo().IOCtlStopTimer(peResult);
}

bool CJ5HwDevCtrl::IsIrregStop(DEV_IRREG_STOP* peReason) const
{
    const DEV_IRREG_STOP eReason = m_eIrregStop.load();
    if (peReason != nullptr)
        *peReason = eReason;
    return eReason != DEV_IRREG_STOP_NONE;
}

bool CJ5HwDevCtrl::GetIfaceStat(DEV_IRREG_STOP* peReason, bool* pbDmaBusy, IO_RESULT* peResult)
{
    return GetDevIo().GetIfaceStat(peReason, pbDmaBusy, peResult);
}

bool CJ5HwDevCtrl::SetDevFault(IO_RESULT* peResult)
{
    return GetDevIo().IOCtlAssartFault(peResult);
}

bool CJ5HwDevCtrl::ResetDevFault(IO_RESULT* peResult)
{
    return GetDevIo().IOCtlClearFault(peResult);
}

bool CJ5HwDevCtrl::EmergencyStop(IO_RESULT* peResult)
{
    CDevIo& dev = GetDevIo();
    if (!dev.IsOpen())
        return ReportIoResult(peResult, IO_RESULT_NOT_RESERVED);
    const bool bFault = dev.IOCtlAssartFault(nullptr);
    const bool bSilence = dev.IOCtlStopDma(m_pi32OutBuf, m_ui64OutBufSamples.load(), nullptr);
    return ReportIoResult(peResult, bFault && bSilence ? IO_RESULT_SUCCESS : IO_RESULT_OPE_ERR);
}

bool CJ5HwDevCtrl::GetStopSW(bool* pbPressed, IO_RESULT* peResult)
{
    if (pbPressed == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    return GetDevIo().GetStopSW(pbPressed, peResult);
}

bool CJ5HwDevCtrl::GetStatusSW(bool* pbSw0, bool* pbSw1, bool* pbSw2, bool* pbSw3, bool* pbSw4, bool* pbSw5,
                               bool* pbSw6, bool* pbSw7, IO_RESULT* peResult)
{
    uint8_t ui8Sw = 0;
    if (!GetDevIo().GetStatusSW(&ui8Sw, peResult))
        return false;
    bool* const apbSw[8] = {pbSw0, pbSw1, pbSw2, pbSw3, pbSw4, pbSw5, pbSw6, pbSw7};
    for (size_t i = 0; i < 8; ++i)
        if (apbSw[i] != nullptr)
            *apbSw[i] = ((ui8Sw >> i) & 1u) != 0;
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool CJ5HwDevCtrl::GetChDisconnect(unsigned int uiModuleId, unsigned int uiCh)
{
    if (!GetDevIo().IsOpen())
        return false;
    std::lock_guard<std::mutex> lock(m_mtxDisconnect);
    const auto it =
        m_mapDisconnect.find(DISCONNECT_KEY{static_cast<int32_t>(uiModuleId), static_cast<int32_t>(uiCh)});
    return it != m_mapDisconnect.end() && it->second;
}

bool CJ5HwDevCtrl::RefrectLedChStatus(bool bBlink, IO_RESULT* peResult)
{
    CDevIo& dev = GetDevIo();
    const CJ5HwModuleInfo& table = GetHwModuleInfo();
    for (uint64_t m = 0; m < table.GetElmNum(); ++m) {
        const CJ5HwModuleInfoElm& elm = table.GetElm(m);
        std::array<int32_t, 4> ai32Out{};
        std::array<int32_t, 8> ai32In{};
        const auto putOut = [&](const CJ5HwOutputChInfo& ch, bool bLevel) {
            const int32_t i32Code = bLevel ? (ch.GetType() == 3 ? OutLedCode(3, bBlink) : -1)
                                           : (ch.GetType() == 1 || ch.GetType() == 2 || ch.GetType() == 4
                                                  ? OutLedCode(ch.GetType(), bBlink)
                                                  : -1);
            if (i32Code < 0 || ch.GetChNo() < 0 || ch.GetChNo() > 3)
                return false;
            ai32Out[static_cast<size_t>(ch.GetChNo())] = i32Code;
            return true;
        };
        for (uint64_t c = 0; c < elm.GetOutChNum(); ++c)
            if (!putOut(elm.GetOutCh(c), false))
                return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
        for (uint64_t c = 0; c < elm.GetLevelOutChNum(); ++c)
            if (!putOut(elm.GetLevelOutCh(c), true))
                return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
        for (uint64_t c = 0; c < elm.GetInpChNum(0); ++c) {
            const CJ5HwInputChInfo& ch = elm.GetInpCh(c);
            const int32_t i32Code = InLedCode(ch.GetType(), bBlink);
            if (i32Code < 0 || ch.GetChNo() < 0 || ch.GetChNo() > 7)
                return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
            ai32In[static_cast<size_t>(ch.GetChNo())] = i32Code;
        }

        const uint32_t ui32Id = static_cast<uint32_t>(elm.GetModuleID());
        const int32_t i32Type = elm.GetModuleType();
        bool bOk = true;
        if (i32Type == 0x20201 || i32Type == 0x20202 || i32Type == 0x20301 || i32Type == 0x20302) {
            bOk = dev.SetLedAllHigh(ui32Id, Led(ai32Out[0]), Led(ai32Out[1]), Led(ai32Out[2]),
                                    Led(ai32Out[3]), peResult) &&
                  dev.SetLedAllLow(ui32Id, Led(ai32In[0]), Led(ai32In[1]), Led(ai32In[2]), Led(ai32In[3]),
                                   peResult);
        } else if (i32Type == 0x20203 || i32Type == 0x20303) {
            bOk = dev.SetLedAllLow(ui32Id, Led(ai32In[0]), Led(ai32In[1]), Led(ai32In[2]), Led(ai32In[3]),
                                   peResult) &&
                  dev.SetLedAllHigh(ui32Id, Led(ai32In[4]), Led(ai32In[5]), Led(ai32In[6]), Led(ai32In[7]),
                                    peResult);
        } else if (!IsFirstOrSecondGen(i32Type)) {
            return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
        }
        if (!bOk)
            return false;
    }
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool CJ5HwDevCtrl::SetAllChLedStatus(LED_STATUS eStatus, IO_RESULT* peResult)
{
    CDevIo& dev = GetDevIo();
    com_system::CComModuleInfo scratch;
    int32_t i32RmtModuleId = -1;
    if (!dev.GetModuleConfig(&scratch, &i32RmtModuleId, peResult))
        return false;
    for (uint64_t m = 0; m < scratch.GetElmNum(); ++m) {
        const uint32_t ui32Id = static_cast<uint32_t>(scratch[m].GetModuleID());
        const int32_t i32Type = scratch[m].GetModuleType();
        bool bOk = true;
        if (i32Type == 0x20201 || i32Type == 0x20301 || i32Type == 0x20203 || i32Type == 0x20303) {
            bOk = dev.SetLedAllLow(ui32Id, eStatus, eStatus, eStatus, eStatus, peResult) &&
                  dev.SetLedAllHigh(ui32Id, eStatus, eStatus, eStatus, eStatus, peResult);
        } else if (i32Type == 0x20202 || i32Type == 0x20302) {
            bOk = dev.SetLedAllLow(ui32Id, eStatus, eStatus, LED_STATUS_OFF, LED_STATUS_OFF, peResult) &&
                  dev.SetLedAllHigh(ui32Id, eStatus, eStatus, LED_STATUS_OFF, LED_STATUS_OFF, peResult);
        } else if (!IsFirstOrSecondGen(i32Type)) {
            return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
        }
        if (!bOk)
            return false;
    }
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool CJ5HwDevCtrl::BlinkLedInCh(unsigned int uiModuleId, unsigned int uiCh, bool bBlink, IO_RESULT* peResult)
{
    return LclSetChLed(uiModuleId, uiCh, true, true, bBlink, peResult);
}

bool CJ5HwDevCtrl::BlinkLedOutCh(unsigned int uiModuleId, unsigned int uiCh, bool bBlink, IO_RESULT* peResult)
{
    return LclSetChLed(uiModuleId, uiCh, false, true, bBlink, peResult);
}

bool CJ5HwDevCtrl::BlinkErrRedLedInCh(unsigned int uiModuleId, unsigned int uiCh, IO_RESULT* peResult)
{
    return LclSetChLed(uiModuleId, uiCh, true, false, false, peResult);
}

bool CJ5HwDevCtrl::BlinkErrRedLedOutCh(unsigned int uiModuleId, unsigned int uiCh, IO_RESULT* peResult)
{
    return LclSetChLed(uiModuleId, uiCh, false, false, false, peResult);
}

bool CJ5HwDevCtrl::LclSetChLed(unsigned int uiModuleId, unsigned int uiCh, bool bInput, bool bFromType,
                               bool bBlink, IO_RESULT* peResult)
{
    const CJ5HwModuleInfoElm* pElm =
        GetHwModuleInfo().FindByModuleId(static_cast<int32_t>(uiModuleId), nullptr);
    if (pElm == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    int32_t i32Code = LED_STATUS_ERROR;
    if (bFromType) {
        const int32_t i32ChNo = static_cast<int32_t>(uiCh);
        if (bInput) {
            const CJ5HwInputChInfo* pCh = pElm->FindInpCh(i32ChNo, nullptr);
            i32Code = pCh != nullptr ? InLedCode(pCh->GetType(), bBlink) : -1;
        } else {
            // A level output is an output channel of its module as well.
            const CJ5HwOutputChInfo* pCh = pElm->FindOutCh(i32ChNo, nullptr);
            for (uint64_t c = 0; pCh == nullptr && c < pElm->GetLevelOutChNum(); ++c)
                if (pElm->GetLevelOutCh(c).GetChNo() == i32ChNo)
                    pCh = &pElm->GetLevelOutCh(c);
            i32Code = pCh != nullptr ? OutLedCode(pCh->GetType(), bBlink) : -1;
        }
        if (i32Code < 0)
            return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    }

    CDevIo& dev = GetDevIo();
    const int32_t i32Type = pElm->GetModuleType();
    const uint32_t ui32Id = static_cast<uint32_t>(pElm->GetModuleID());
    if (bInput) {
        if ((i32Type >= 0x20201 && i32Type <= 0x20203) || (i32Type >= 0x20301 && i32Type <= 0x20303)) {
            if (uiCh <= 3)
                return dev.SetLedInChLow(ui32Id, uiCh, Led(i32Code), peResult);
            if (uiCh <= 7)
                return dev.SetLedInChHigh(ui32Id, uiCh, Led(i32Code), peResult);
            return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
        }
        if (IsFirstOrSecondGen(i32Type))
            return ReportIoResult(peResult, IO_RESULT_SUCCESS);
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    }
    if (i32Type == 0x20201 || i32Type == 0x20202 || i32Type == 0x20301 || i32Type == 0x20302)
        return dev.SetLedOutCh(ui32Id, uiCh, Led(i32Code), peResult);
    if (IsFirstOrSecondGen(i32Type) || i32Type == 0x20203 || i32Type == 0x20303)
        return ReportIoResult(peResult, IO_RESULT_SUCCESS);
    return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
}

void CJ5HwDevCtrl::LclThreadRmtCtrl() noexcept
{
    common::LogThreadStart("CJ5HwDevCtrl::LclThreadRmtCtrl");
    if (!common::pthread_func::SetThreadPriorityFifo(common::pthread_func::PRIORITY_FIFO_LOW))
        J5_LOG_ERROR("CJ5HwDevCtrl::LclThreadRmtCtrlスレッドでプライオリティーの設定エラーが発生しました。");
    CDevIo& dev = GetDevIo();
    void* hTimer = dev.GetEvTimer();
    if (hTimer != nullptr) {
        const std::vector<void*> vctWait = {hTimer, LclEvent(EV_EXIT_REQ)};
        for (;;) {
            uint64_t ui64Index = 0;
            const te::WAIT_RETURN_CODE eWait =
                te::WaitForMultipleEvents(vctWait, false, te::INFINITE_WAIT, &ui64Index);
            if (eWait == te::WAIT_RETURN_SIGNALED && ui64Index == 1)
                break;
            if (eWait != te::WAIT_RETURN_SIGNALED)
                continue;
            try {
                LclRmtCtrlTick();
            } catch (const std::exception& e) {
                J5_LOG_ERROR(std::string("CJ5HwDevCtrl::LclThreadRmtCtrl 例外発生 ") + e.what());
            }
        }
        (void)dev.SetRmtOut(0, nullptr);  // every output contact released
    }
    common::LogThreadEnd("CJ5HwDevCtrl::LclThreadRmtCtrl");
}

void CJ5HwDevCtrl::LclRmtCtrlTick()
{
    if (m_bRmtResetReq.exchange(false)) {
        m_rmtStateIn.ClearAll();
        m_rmtStateOut.ClearAll();
    }
    CDevIo& dev = GetDevIo();
    uint32_t ui32In = 0;
    if (!dev.GetRmtIn(&ui32In, nullptr))
        return;

    // Fold the eight contacts into their signals: the permission and readiness signals (1 and
    // 2) must hold on every contact that carries them, any contact raises the others.
    const CJ5HwRmtInfo& info = GetHwRmtInfo();
    std::array<int8_t, kInCodeNum> ai8Now;
    ai8Now.fill(-1);  // -1: no contact carries the code
    for (uint64_t i = 0; i < 8; ++i) {
        const CJ5HwRmtInfo::RMT_ENTRY& entry = info.GetRmtIn(i);
        const int32_t i32Slot = SlotOfInCode(entry.i32RmtInfo);
        if (i32Slot < 0)
            continue;
        const bool bActive = (((ui32In >> i) & 1u) != 0) == entry.bPolarity;
        int8_t& i8Now = ai8Now[static_cast<size_t>(i32Slot)];
        if (i8Now < 0)
            i8Now = bActive ? 1 : 0;
        else if (entry.i32RmtInfo == 1 || entry.i32RmtInfo == 2)
            i8Now = (i8Now != 0 && bActive) ? 1 : 0;
        else
            i8Now = (i8Now != 0 || bActive) ? 1 : 0;
    }
    bool bChanged = false;
    for (size_t s = 0; s < kInCodeNum; ++s) {
        if (ai8Now[s] < 0)
            continue;
        const RMT_IN eCode = static_cast<RMT_IN>(InCodeOfSlot(s));
        const bool bBefore = m_rmtStateIn.IsActive(eCode);
        const bool bNow = ai8Now[s] != 0;
        const CJ5HwRmtStateIn::STATE eState =
            bNow ? (bBefore ? CJ5HwRmtStateIn::STATE_ACTIVE : CJ5HwRmtStateIn::STATE_RISE)
                 : (bBefore ? CJ5HwRmtStateIn::STATE_FALL : CJ5HwRmtStateIn::STATE_INACTIVE);
        (void)m_rmtStateIn.SetState(eCode, eState);
        bChanged = bChanged || bNow != bBefore;
    }

    RmtCtrlFunc pfnRmtCtrl = nullptr;
    void* pUser = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mtxRmtCallback);
        pfnRmtCtrl = m_pfnRmtCtrl;
        pUser = m_pRmtCtrlUser;
    }
    if (pfnRmtCtrl != nullptr)
        (void)pfnRmtCtrl(bChanged, m_rmtStateIn, &m_rmtStateOut, pUser);

    uint32_t ui32Out = 0;
    for (uint64_t i = 0; i < 8; ++i) {
        const CJ5HwRmtInfo::RMT_ENTRY& entry = info.GetRmtOut(i);
        if (entry.i32RmtInfo == 0)
            continue;
        bool bActive = false;
        try {
            bActive = m_rmtStateOut.IsActive(static_cast<RMT_OUT>(entry.i32RmtInfo));
        } catch (const std::out_of_range&) {
            bActive = false;  // a signal the engine never set is inactive
        }
        if (bActive == entry.bPolarity)
            ui32Out |= 1u << i;
    }
    (void)dev.SetRmtOut(ui32Out, nullptr);
}

void CJ5HwDevCtrl::LclThreadErrFltEmgStopSW() noexcept
{
    common::LogThreadStart("CJ5HwDevCtrl::LclThreadErrFltEmgStopSW");
    if (!common::pthread_func::SetThreadPriorityFifo(common::pthread_func::PRIORITY_FIFO_MIDDLE))
        J5_LOG_ERROR(
            "CJ5HwDevCtrl::LclThreadErrFltEmgスレッドでプライオリティーの設定エラーが発生しました。");
    CDevIo& dev = GetDevIo();
    const std::vector<void*> vctWait = {dev.GetEvError(), dev.GetEvFault(), dev.GetEvEmgStopSW(),
                                        dev.GetEvStopSW(), LclEvent(EV_EXIT_REQ)};
    bool bEvents = true;
    for (void* hEvent : vctWait)
        bEvents = bEvents && hEvent != nullptr;
    while (bEvents) {
        uint64_t ui64Index = 0;
        const te::WAIT_RETURN_CODE eWait =
            te::WaitForMultipleEvents(vctWait, false, sm_ui32ErrFltEmgStopSWTimeOut, &ui64Index);
        LclFaultWatchReact(eWait, ui64Index);
        if (eWait == te::WAIT_RETURN_SIGNALED && ui64Index == 4)
            break;
        if (eWait == te::WAIT_RETURN_ERROR)
            common::SleepFor(std::chrono::milliseconds(sm_ui32ErrFltEmgStopSWTimeOut));  // never spin
    }
    common::LogThreadEnd("CJ5HwDevCtrl::LclThreadErrFltEmgStopSW");
}

void CJ5HwDevCtrl::LclFaultWatchReact(te::WAIT_RETURN_CODE eWait, uint64_t ui64Index)
{
    CDevIo& dev = GetDevIo();
    DEV_IRREG_STOP eReason = DEV_IRREG_STOP_NONE;
    bool bDmaBusy = false;
    if (eWait == te::WAIT_RETURN_SIGNALED) {
        switch (ui64Index) {
        case 0:  // error
        case 1:  // fault
            if (dev.GetIfaceStat(&eReason, &bDmaBusy, nullptr)) {
                if (eReason == DEV_IRREG_STOP_NONE || eReason == DEV_IRREG_STOP_FAULT_BIT8) {
                    bool bPressed = false;
                    if (dev.GetEmgStopSW(&bPressed, nullptr) && bPressed)
                        eReason = DEV_IRREG_STOP_EMG_STOP;
                }
                m_eIrregStop.store(priv::ReasonAfterFaultEvent(m_eIrregStop.load(), eReason));
            }
            LclSilenceOutput();
            break;
        case 2:
            LclSetIrregStop(DEV_IRREG_STOP_EMG_STOP);
            LclSilenceOutput();
            break;
        case 3:
            LclSetIrregStop(DEV_IRREG_STOP_STOP_SW);
            LclSilenceOutput();
            break;
        default:
            break;
        }
        common::LogTraceLine(__FILE__, __LINE__,
                             "CJ5HwDevCtrl::LclThreadErrFltEmgStopSW エラーフォルト発生 WAIT_INDEX = " +
                                 std::to_string(ui64Index) + ", DEV_IRREG_STOP = " +
                                 std::to_string(static_cast<int32_t>(m_eIrregStop.load())) +
                                 ", DMA_BUSY = " + std::to_string(bDmaBusy ? 1 : 0));
        return;
    }
    // The poll takes a reason only while none is recorded, so the first reason found stays.
    if (eWait != te::WAIT_RETURN_TIMEOUT || IsIrregStop(nullptr))
        return;
    if (!dev.GetIfaceStat(&eReason, &bDmaBusy, nullptr))
        return;
    if (eReason == DEV_IRREG_STOP_NONE) {
        bool bPressed = false;
        if (dev.GetEmgStopSW(&bPressed, nullptr) && bPressed)
            eReason = DEV_IRREG_STOP_EMG_STOP;
    } else if (bDmaBusy) {
        LclSilenceOutput();
    }
    // A wave thread may have recorded its own reason meanwhile; that one stays.
    DEV_IRREG_STOP eNone = DEV_IRREG_STOP_NONE;
    if (eReason != DEV_IRREG_STOP_NONE)
        (void)m_eIrregStop.compare_exchange_strong(eNone, eReason);
}

void CJ5HwDevCtrl::LclThreadCheckDisconnect() noexcept
{
    common::LogThreadStart("CJ5HwDevCtrl::LclThreadCheckDisconnect");
    if (!common::pthread_func::SetThreadPriorityFifo(common::pthread_func::PRIORITY_FIFO_MIDDLE))
        J5_LOG_ERROR(
            "CJ5HwDevCtrl::LclThreadCheckDisconnectスレッドでプライオリティーの設定エラーが発生しました。");
    CDevIo& dev = GetDevIo();
    std::vector<std::pair<int32_t, int32_t>> vctModule;
    for (;;) {
        const te::WAIT_RETURN_CODE eWait =
            te::WaitForEvent(LclEvent(EV_EXIT_REQ), sm_ui32CheckDisconnectTimeOut);
        if (eWait != te::WAIT_RETURN_TIMEOUT)
            break;
        // The modules that report disconnection, as `SetCh` last found them.
        {
            std::lock_guard<std::mutex> lock(m_mtxDisconnect);
            vctModule = m_vctDisconnectModule;
        }
        for (const auto& [i32Id, i32Type] : vctModule) {
            const uint32_t ui32Id = static_cast<uint32_t>(i32Id);
            std::array<bool, 8> abFlag{};
            const bool bEight = i32Type == 0x20303;
            // A failed read leaves the module's entries as they were.
            if (!dev.GetChDisconnectLow(ui32Id, &abFlag[0], &abFlag[1], &abFlag[2], &abFlag[3], nullptr) ||
                (bEight &&
                 !dev.GetChDisconnectHigh(ui32Id, &abFlag[4], &abFlag[5], &abFlag[6], &abFlag[7], nullptr)))
                continue;
            std::lock_guard<std::mutex> lock(m_mtxDisconnect);
            for (size_t c = 0; c < (bEight ? 8u : 4u); ++c) {
                const auto it = m_mapDisconnect.find(DISCONNECT_KEY{i32Id, static_cast<int32_t>(c)});
                if (it != m_mapDisconnect.end())
                    it->second = abFlag[c];
            }
        }
    }
    common::LogThreadEnd("CJ5HwDevCtrl::LclThreadCheckDisconnect");
}
