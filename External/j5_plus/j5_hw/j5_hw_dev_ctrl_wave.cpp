// Real-time wave streaming of the board object: DMA set-up, the start and stop handshake with
// the wave-out and wave-in threads, and the threads themselves.

#include "common/performance_counter.h"
#include "common/pthread_func.h"
#include "j5_hw/dev_access_private.h"
#include "j5_hw/dev_io.h"
#include "j5_hw/dev_io_global.h"
#include "j5_hw/j5_hw_dev_ctrl.h"
#include "j5_hw/j5_hw_dev_ctrl_private.h"
#include "j5_hw/j5_hw_module_info.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

using j5_plus::j5_hw::CJ5HwDevCtrl;
using namespace j5_plus::j5_hw::j5_hw_const_def;
namespace te = j5_plus::common::thread_event;
namespace priv = j5_plus::j5_hw::dev_ctrl_private;

namespace {

uint64_t NowNs() noexcept
{
    uint64_t ui64Ns = 0;
    (void)j5_plus::common::performance_counter::QueryPerformanceCounter(&ui64Ns);
    return ui64Ns;
}

// The board's 24-bit words: widened to 32-bit full scale before the engine reads them, packed
// back after it wrote them. In place over one frame.
void InBufConvert24BitTo32Bit(int32_t* pi32Buf, size_t uipFrame, size_t uipPoint, size_t uipChNum) noexcept
{
    int32_t* p = pi32Buf + uipFrame * uipPoint * uipChNum;
    for (size_t i = 0; i < uipPoint * uipChNum; ++i)
        p[i] = static_cast<int32_t>(static_cast<uint32_t>(p[i]) << 8);
}

void OutBufConvert32BitTo24Bit(int32_t* pi32Buf, size_t uipFrame, size_t uipPoint, size_t uipChNum) noexcept
{
    int32_t* p = pi32Buf + uipFrame * uipPoint * uipChNum;
    for (size_t i = 0; i < uipPoint * uipChNum; ++i)
        p[i] >>= 8;  // arithmetic: the sign stays in the top bits of the 24-bit word
}

uint8_t LoadCount(int64_t i64Count) noexcept
{
    return static_cast<uint8_t>(std::clamp<int64_t>(i64Count, 0, 255));
}

}  // namespace

bool CJ5HwDevCtrl::SetCallback(StartHookFunc pfnStart, void* pStartUser, EndHookFunc pfnEnd, void* pEndUser,
                               OutputFrameFunc pfnOutput, void* pOutputUser, InputFrameFunc pfnInput,
                               void* pInputUser, RmtCtrlFunc pfnRmtCtrl, void* pRmtCtrlUser)
{
    if (GetDevIo().IsOpen())
        return false;
    m_pfnStartHook = pfnStart;
    m_pStartHookUser = pStartUser;
    m_pfnEndHook = pfnEnd;
    m_pEndHookUser = pEndUser;
    m_pfnOutput = pfnOutput;
    m_pOutputUser = pOutputUser;
    m_pfnInput = pfnInput;
    m_pInputUser = pInputUser;
    std::lock_guard<std::mutex> lock(m_mtxRmtCallback);
    m_pfnRmtCtrl = pfnRmtCtrl;
    m_pRmtCtrlUser = pRmtCtrlUser;
    return true;
}

bool CJ5HwDevCtrl::BeginOperation(IO_RESULT* peResult)
{
    const IO_RESULT eCheck = LclCheckState(true, true);
    if (eCheck != IO_RESULT_SUCCESS)
        return ReportIoResult(peResult, eCheck);
    const CJ5HwModuleInfo& table = GetHwModuleInfo();
    const uint64_t ui64OutCh = table.GetOutChNum();
    const uint64_t ui64InCh = table.GetInpChNum(0);
    // The driver's record carries 32-bit sizes: a set-up whose rings do not fit them (or no
    // frames at all) is refused here rather than handed over truncated.
    constexpr uint64_t kMax32 = std::numeric_limits<uint32_t>::max();
    const uint64_t ui64FrameWords = static_cast<uint64_t>(m_uipFrameNum) * m_uipFramePoint;
    if (m_uipFrameNum == 0 || m_uipFramePoint == 0 || m_uipFramePoint > kMax32 || ui64OutCh > kMax32 ||
        ui64InCh > kMax32 || (ui64OutCh != 0 && ui64FrameWords > kMax32 / 4 / ui64OutCh) ||
        (ui64InCh != 0 && ui64FrameWords > kMax32 / 4 / ui64InCh))
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);

    m_uipOutChNum = static_cast<size_t>(ui64OutCh);
    m_uipInChNum = static_cast<size_t>(ui64InCh);
    m_ui64OutBufSamples.store(ui64FrameWords * ui64OutCh);
    m_ui64InBufSamples = ui64FrameWords * ui64InCh;
    m_ui64OutTimeNs.store(0);
    m_ui64InTimeNs.store(0);
    m_uipNextOutFrame = 0;
    m_uipNextInFrame = 0;
    m_bPause.store(false);
    m_bStop.store(false);
    m_bSilence.store(false);
    m_ui64CallbackFaults.store(0);

    DMA_INFO info;
    info.ui32FramePoints = static_cast<uint32_t>(m_uipFramePoint);
    info.ui32FrameNum = static_cast<uint32_t>(m_uipFrameNum);
    info.bRepeat = m_bRepeat;
    info.pi32OutBuf = m_pi32OutBuf;
    info.ui32OutBufLen = static_cast<uint32_t>(m_ui64OutBufSamples.load() * 4);
    info.ui32OutStartFrame = 0;
    info.ui32OutChNum = static_cast<uint32_t>(ui64OutCh);
    info.pi32InpBuf = m_pi32InBuf;
    info.ui32InpBufLen = static_cast<uint32_t>(m_ui64InBufSamples * 4);
    info.ui32InpStartFrame = 0;
    info.ui32InpChNum = static_cast<uint32_t>(ui64InCh);
    if (!GetDevIo().IOCtlSetDmaInfo(&info, peResult))
        return false;
    m_bOpeBegin = true;
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool CJ5HwDevCtrl::StartRealIo(IO_RESULT* peResult)
{
    const IO_RESULT eCheck = LclCheckState(true, true);
    if (eCheck != IO_RESULT_SUCCESS)
        return ReportIoResult(peResult, eCheck);
    if (!m_bOpeBegin)
        return ReportIoResult(peResult, IO_RESULT_OPE_ERR);
    CDevIo& dev = GetDevIo();

    // A restart after `StopRealIo` without a new `BeginOperation` must not begin with the
    // engine told to stop: it would ramp its drive down from the first frame.
    m_bStop.store(false);
    m_bSilence.store(false);
    bool bPause = m_bPause.load();
    if (m_pfnStartHook != nullptr && !m_pfnStartHook(&bPause, m_pStartHookUser))
        return ReportIoResult(peResult, IO_RESULT_HOOK_REFUSED);
    m_bPause.store(bPause);

    if (m_uipOutChNum > 0 && m_pfnOutput != nullptr) {
        const bool bOut24 = dev.IsOutBuf24Bit();
        DRV_STAT eStat = m_eDrvStat.load();
        for (size_t i = 0; i < m_uipPreWriteFrameNum; ++i) {
            (void)m_pfnOutput(m_pi32OutBuf, m_uipNextOutFrame, m_bPause.load(), m_bStop.load(), &eStat,
                              m_pOutputUser);
            if (bOut24)
                OutBufConvert32BitTo24Bit(m_pi32OutBuf, m_uipNextOutFrame, m_uipFramePoint, m_uipOutChNum);
            if (!dev.IOCtlSetNotifyFinishTransmit(static_cast<uint32_t>(m_uipNextOutFrame), nullptr,
                                                  peResult))
                return false;
            m_uipNextOutFrame = (m_uipNextOutFrame + 1) % m_uipFrameNum;
        }
        m_eDrvStat.store(eStat);
    }

    (void)te::SetEvent(LclEvent(EV_START_REQ));
    const te::WAIT_RETURN_CODE eWait = te::WaitForMultipleEvents(
        {LclEvent(EV_WAVE_OUT_STARTED), LclEvent(EV_WAVE_IN_STARTED)}, true, sm_ui32OpeStartTimeOut, nullptr);
    (void)te::ResetEvent(LclEvent(EV_START_REQ));
    (void)te::ResetEvent(LclEvent(EV_WAVE_OUT_STARTED));
    (void)te::ResetEvent(LclEvent(EV_WAVE_IN_STARTED));
    if (eWait != te::WAIT_RETURN_SIGNALED) {
        (void)te::SetEvent(LclEvent(EV_STOP_REQ));  // a thread that did start goes back to idle
        return ReportIoResult(peResult, IO_RESULT_OPE_ERR);
    }

    IO_RESULT eResult = IO_RESULT_NONE;
    if (!dev.IOCtlStartDma(&eResult)) {
        // Both threads are in their run loop now; send them back to idle, so that a later start
        // finds them waiting for it.
        (void)te::SetEvent(LclEvent(EV_STOP_REQ));
        (void)te::WaitForMultipleEvents({LclEvent(EV_WAVE_OUT_STOPPED), LclEvent(EV_WAVE_IN_STOPPED)}, true,
                                        sm_ui32OpeStopTimeOut, nullptr);
        (void)te::ResetEvent(LclEvent(EV_STOP_REQ));
        (void)te::ResetEvent(LclEvent(EV_WAVE_OUT_STOPPED));
        (void)te::ResetEvent(LclEvent(EV_WAVE_IN_STOPPED));
        return ReportIoResult(peResult, eResult);
    }
    m_bRealIoBusy.store(true);
    m_ui64OutTimeNs.store(0);
    m_ui64InTimeNs.store(0);
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool CJ5HwDevCtrl::StopRealIo(IO_RESULT* peResult)
{
    CDevIo& dev = GetDevIo();
    if (!dev.IsOpen())
        return ReportIoResult(peResult, IO_RESULT_NOT_RESERVED);
    if (!IsRealIoBusy())
        return ReportIoResult(peResult, IO_RESULT_OPE_ERR);

    bool bComplete = true;
    DEV_IRREG_STOP eReason = DEV_IRREG_STOP_NONE;
    bool bDmaBusy = false;
    if (dev.GetIfaceStat(&eReason, &bDmaBusy, nullptr) && bDmaBusy && m_uipOutChNum > 0) {
        m_bStop.store(true);
        if (te::WaitForEvent(LclEvent(EV_DRIVE_AT_REST), sm_ui32StopSigTimeOut) != te::WAIT_RETURN_SIGNALED) {
            J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::StopRealIo 出力停止待ちタイムアウト errno:");
            (void)dev.IOCtlAssartFault(nullptr);
            bComplete = false;
        }
        (void)te::ResetEvent(LclEvent(EV_DRIVE_AT_REST));
    }
    LclSilenceOutput();

    (void)te::SetEvent(LclEvent(EV_STOP_REQ));
    const te::WAIT_RETURN_CODE eWait = te::WaitForMultipleEvents(
        {LclEvent(EV_WAVE_OUT_STOPPED), LclEvent(EV_WAVE_IN_STOPPED)}, true, sm_ui32OpeStopTimeOut, nullptr);
    (void)te::ResetEvent(LclEvent(EV_STOP_REQ));
    (void)te::ResetEvent(LclEvent(EV_WAVE_OUT_STOPPED));
    (void)te::ResetEvent(LclEvent(EV_WAVE_IN_STOPPED));
    if (eWait != te::WAIT_RETURN_SIGNALED) {
        J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::StopRealIo スレッド停止待ちタイムアウト errno:");
        (void)dev.IOCtlAssartFault(nullptr);
        bComplete = false;
    }
    m_bRealIoBusy.store(false);

    const uint64_t ui64Faults = m_ui64CallbackFaults.exchange(0);
    if (ui64Faults != 0)
        J5_LOG_ERROR("CJ5HwDevCtrl::StopRealIo フレームコールバックで例外発生 " + std::to_string(ui64Faults));
    // The run has stopped either way; a drive that never came to rest (or threads that did
    // not stop) is reported, so that the engine does not take it for an orderly stop.
    return ReportIoResult(peResult, bComplete ? IO_RESULT_SUCCESS : IO_RESULT_OPE_ERR);
}

bool CJ5HwDevCtrl::EndOperation(IO_RESULT* peResult)
{
    CDevIo& dev = GetDevIo();
    if (!dev.IsOpen())
        return ReportIoResult(peResult, IO_RESULT_NOT_RESERVED);
    LclResetOwnEvents();
    m_bOpeBegin = false;
    if (m_pfnEndHook != nullptr && !m_pfnEndHook(m_pEndHookUser))
        return ReportIoResult(peResult, IO_RESULT_HOOK_REFUSED);
    if (!dev.IOCtlClearDmaBuf(peResult))
        return false;
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool CJ5HwDevCtrl::PauseRealOut(IO_RESULT* peResult)
{
    const IO_RESULT eCheck = LclCheckState(true, false);
    if (eCheck != IO_RESULT_SUCCESS)
        return ReportIoResult(peResult, eCheck);
    m_bPause.store(true);
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool CJ5HwDevCtrl::ResumeRealOut(IO_RESULT* peResult)
{
    const IO_RESULT eCheck = LclCheckState(true, false);
    if (eCheck != IO_RESULT_SUCCESS)
        return ReportIoResult(peResult, eCheck);
    m_bPause.store(false);
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool CJ5HwDevCtrl::WaitRealIoComple(unsigned int uiTimeOutMs)
{
    void* hEvent = GetDevIo().GetEvIoCmpl();
    if (hEvent == nullptr)
        return false;
    return te::WaitForEvent(hEvent, uiTimeOutMs == 0 ? te::INFINITE_WAIT : uiTimeOutMs) ==
           te::WAIT_RETURN_SIGNALED;
}

CJ5HwDevCtrl::LoadInfo CJ5HwDevCtrl::GetInputDMALoadInfo()
{
    return LclGetLoadInfo(m_mtxInLoad, m_inLoad, m_uipFrameNum);
}

CJ5HwDevCtrl::LoadInfo CJ5HwDevCtrl::GetOutputDMALoadInfo()
{
    return LclGetLoadInfo(m_mtxOutLoad, m_outLoad, m_uipPreWriteFrameNum);
}

bool CJ5HwDevCtrl::GetRealOpeTime(uint64_t* pui64InTime, uint64_t* pui64OutTime) const
{
    if (pui64InTime == nullptr || pui64OutTime == nullptr)
        return false;
    *pui64InTime = m_ui64InTimeNs.load();
    *pui64OutTime = m_ui64OutTimeNs.load();
    return true;
}

void CJ5HwDevCtrl::LclRecordLoad(std::mutex& mtx, LOAD_HISTORY& hist, uint8_t ui8Count)
{
    std::lock_guard<std::mutex> lock(mtx);
    hist.aui8Count[hist.ui8Index] = ui8Count;
    hist.ui8Index = static_cast<uint8_t>((hist.ui8Index + 1) % hist.aui8Count.size());
    // Kept here as well, so that peaks between two queries more than 50 polls apart count.
    hist.ui8Max = std::max(hist.ui8Max, ui8Count);
}

CJ5HwDevCtrl::LoadInfo CJ5HwDevCtrl::LclGetLoadInfo(std::mutex& mtx, LOAD_HISTORY& hist, size_t uipCapacity)
{
    if (uipCapacity == 0)
        return {0, 0, 0};
    std::lock_guard<std::mutex> lock(mtx);
    const uint8_t ui8Recent = *std::max_element(hist.aui8Count.begin(), hist.aui8Count.end());
    hist.ui8Max = std::max(hist.ui8Max, ui8Recent);
    return {static_cast<uint8_t>(std::min<size_t>(uipCapacity, 255)), ui8Recent, hist.ui8Max};
}

void CJ5HwDevCtrl::LclClearLoad(std::mutex& mtx, LOAD_HISTORY& hist)
{
    std::lock_guard<std::mutex> lock(mtx);
    hist = LOAD_HISTORY{};
}

void CJ5HwDevCtrl::LclSilenceOutput()
{
    m_bSilence.store(true);
    (void)GetDevIo().IOCtlStopDma(m_pi32OutBuf, m_ui64OutBufSamples.load(), nullptr);
}

bool CJ5HwDevCtrl::LclIsDmaBusy() noexcept
{
    bool bBusy = true;  // unknown counts as busy: the count of frames at rest decides then
    (void)GetDevIo().GetIfaceStat(nullptr, &bBusy, nullptr);
    return bBusy;
}

template <typename RunStart, typename Poll, typename RunEnd>
void CJ5HwDevCtrl::LclWaveThreadLoop(void* hBufChg, RunStart&& fnRunStart, Poll&& fnPoll,
                                     RunEnd&& fnRunEnd) noexcept
{
    // Both lists are made before any run, so that the frame path never allocates.
    const std::vector<void*> vctIdle = {LclEvent(EV_START_REQ), LclEvent(EV_EXIT_REQ)};
    const std::vector<void*> vctRun = {hBufChg, LclEvent(EV_STOP_REQ), LclEvent(EV_EXIT_REQ)};
    bool bExit = false;
    while (!bExit) {
        uint64_t ui64Index = 0;
        if (te::WaitForMultipleEvents(vctIdle, false, te::INFINITE_WAIT, &ui64Index) !=
                te::WAIT_RETURN_SIGNALED ||
            ui64Index == 1)
            break;
        fnRunStart();
        for (;;) {
            // The published wave-in time-out of 35 ms is not used: both sides poll every 30 ms.
            const te::WAIT_RETURN_CODE eWait =
                te::WaitForMultipleEvents(vctRun, false, sm_ui32WaveOutTimeOut, &ui64Index);
            if (eWait == te::WAIT_RETURN_SIGNALED && ui64Index == 1)
                break;
            if (eWait == te::WAIT_RETURN_SIGNALED && ui64Index == 2) {
                bExit = true;
                break;
            }
            fnPoll(eWait);  // the buffer event, a time-out or a failed wait: service the ring
        }
        fnRunEnd();
    }
}

void CJ5HwDevCtrl::LclThreadWaveOut() noexcept
{
    common::LogThreadStart("CJ5HwDevCtrl::LclThreadWaveOut");
    if (!common::pthread_func::SetThreadPriorityFifo(common::pthread_func::PRIORITY_FIFO_HIGH))
        J5_LOG_ERROR("CJ5HwDevCtrl::LclThreadWaveOutスレッドでプライオリティーの設定エラーが発生しました。");
    CDevIo& dev = GetDevIo();
    if (void* hBufChg = dev.GetEvOutBufChg(); hBufChg != nullptr) {
        size_t uipQueueAhead = 1;
        uint32_t ui32Countdown = 0;
        bool bRestSignalled = false;
        const auto fnRunStart = [&] {
            m_ui64OutTimeNs.store(0);
            (void)te::SetEvent(LclEvent(EV_WAVE_OUT_STARTED));
            (void)dev.IOCtlWdtEnable(nullptr);
            // Keep max(W, 2) frames queued ahead of the DMA.
            uipQueueAhead = m_uipPreWriteFrameNum > 1 ? m_uipPreWriteFrameNum - 1 : 1;
            ui32Countdown = static_cast<uint32_t>(m_uipPreWriteFrameNum + 1);
            bRestSignalled = false;
            LclClearLoad(m_mtxOutLoad, m_outLoad);
        };
        const auto fnPoll = [&](te::WAIT_RETURN_CODE eWait) {
            // A board whose DMA has stopped (a fault silenced it) plays nothing more: the drive is
            // at rest whatever the engine reports. A poll that only fell between two frames longer
            // than the poll must not cut off the end of the ramp that is still queued.
            if (eWait == te::WAIT_RETURN_TIMEOUT && m_bStop.load() && !bRestSignalled && !LclIsDmaBusy()) {
                (void)te::SetEvent(LclEvent(EV_DRIVE_AT_REST));
                bRestSignalled = true;
            }
            LclServiceWaveOut(uipQueueAhead, ui32Countdown, bRestSignalled);
        };
        const auto fnRunEnd = [&] {
            (void)dev.IOCtlWdtDisable(nullptr);
            (void)te::SetEvent(LclEvent(EV_WAVE_OUT_STOPPED));
        };
        LclWaveThreadLoop(hBufChg, fnRunStart, fnPoll, fnRunEnd);
    }
    common::LogThreadEnd("CJ5HwDevCtrl::LclThreadWaveOut");
}

void CJ5HwDevCtrl::LclServiceWaveOut(size_t uipQueueAhead, uint32_t& ui32Countdown,
                                     bool& bRestSignalled) noexcept
{
    const uint64_t ui64Start = NowNs();
    CDevIo& dev = GetDevIo();
    (void)dev.IOCtlWdtWrite(nullptr);
    uint32_t ui32Taken = 0;
    uint32_t ui32Reported = 0;
    // Without the counters nothing is known about the queue: no frame is written and no
    // underrun is claimed.
    if (dev.IOCtlGetDmaOutBufCurFrameCntEx(&ui32Taken, &ui32Reported, nullptr)) {
        const int64_t i64Queued = priv::FrameCountDiff(ui32Reported, ui32Taken);
        if (i64Queued <= 0) {
            if (m_uipOutChNum > 0) {
                LclSetIrregStop(DEV_IRREG_STOP_OUT_UNDERRUN);
                LclSilenceOutput();
            }
        } else {
            const int64_t i64Write = static_cast<int64_t>(uipQueueAhead) - i64Queued + 1;
            LclRecordLoad(m_mtxOutLoad, m_outLoad, LoadCount(i64Write));
            const bool bOut24 = dev.IsOutBuf24Bit();
            for (int64_t i = 0; i < i64Write; ++i) {
                DRV_STAT eStat = m_eDrvStat.load();
                if (m_pfnOutput != nullptr && !m_bSilence.load()) {
                    try {
                        (void)m_pfnOutput(m_pi32OutBuf, m_uipNextOutFrame, m_bPause.load(), m_bStop.load(),
                                          &eStat, m_pOutputUser);
                    } catch (...) {
                        m_ui64CallbackFaults.fetch_add(1, std::memory_order_relaxed);
                    }
                    m_eDrvStat.store(eStat);
                }
                // A silence that began while the frame was being filled wins over it.
                if (m_bSilence.load())
                    std::fill_n(m_pi32OutBuf + m_uipNextOutFrame * m_uipFramePoint * m_uipOutChNum,
                                m_uipFramePoint * m_uipOutChNum, 0);
                if (bOut24)
                    OutBufConvert32BitTo24Bit(m_pi32OutBuf, m_uipNextOutFrame, m_uipFramePoint,
                                              m_uipOutChNum);
                (void)dev.IOCtlSetNotifyFinishTransmit(static_cast<uint32_t>(m_uipNextOutFrame), nullptr,
                                                       nullptr);
                m_uipNextOutFrame = (m_uipNextOutFrame + 1) % m_uipFrameNum;
                // The frames queued before the drive came to rest play out first.
                if (m_bStop.load() && !bRestSignalled && eStat == DRV_STAT_REST) {
                    if (ui32Countdown == 0) {
                        (void)te::SetEvent(LclEvent(EV_DRIVE_AT_REST));
                        bRestSignalled = true;
                    } else {
                        --ui32Countdown;
                    }
                }
            }
        }
    }
    m_ui64OutTimeNs.fetch_add(NowNs() - ui64Start);
}

void CJ5HwDevCtrl::LclThreadWaveIn() noexcept
{
    common::LogThreadStart("CJ5HwDevCtrl::LclThreadWaveIn");
    if (!common::pthread_func::SetThreadPriorityFifo(common::pthread_func::PRIORITY_FIFO_HIGH))
        J5_LOG_ERROR("CJ5HwDevCtrl::LclThreadWaveInスレッドでプライオリティーの設定エラーが発生しました。");
    if (void* hBufChg = GetDevIo().GetEvInBufChg(); hBufChg != nullptr) {
        const auto fnRunStart = [&] {
            m_ui64InTimeNs.store(0);
            (void)te::SetEvent(LclEvent(EV_WAVE_IN_STARTED));
            LclClearLoad(m_mtxInLoad, m_inLoad);
        };
        const auto fnPoll = [&](te::WAIT_RETURN_CODE) { LclServiceWaveIn(); };
        const auto fnRunEnd = [&] { (void)te::SetEvent(LclEvent(EV_WAVE_IN_STOPPED)); };
        LclWaveThreadLoop(hBufChg, fnRunStart, fnPoll, fnRunEnd);
    }
    common::LogThreadEnd("CJ5HwDevCtrl::LclThreadWaveIn");
}

void CJ5HwDevCtrl::LclServiceWaveIn() noexcept
{
    const uint64_t ui64Start = NowNs();
    CDevIo& dev = GetDevIo();
    uint32_t ui32Filled = 0;
    uint32_t ui32Read = 0;
    if (dev.IOCtlGetDmaInpBufCurFrameCntEx(&ui32Filled, &ui32Read, nullptr)) {
        const int64_t i64Pending = priv::FrameCountDiff(ui32Filled, ui32Read);
        LclRecordLoad(m_mtxInLoad, m_inLoad, LoadCount(i64Pending));
        if (priv::IsInputOverrun(i64Pending, m_uipFrameNum)) {
            LclSetIrregStop(DEV_IRREG_STOP_INP_OVERRUN);
            LclSilenceOutput();
        } else {
            const bool bIn24 = dev.IsInBuf24Bit();
            for (int64_t i = 0; i < i64Pending; ++i) {
                if (m_pfnInput != nullptr) {
                    if (bIn24)
                        InBufConvert24BitTo32Bit(m_pi32InBuf, m_uipNextInFrame, m_uipFramePoint,
                                                 m_uipInChNum);
                    try {
                        (void)m_pfnInput(m_pi32InBuf, m_uipNextInFrame, m_bPause.load(), m_bStop.load(),
                                         m_pInputUser);
                    } catch (...) {
                        m_ui64CallbackFaults.fetch_add(1, std::memory_order_relaxed);
                    }
                }
                (void)dev.IOCtlSetNotifyFinishReceive(nullptr, nullptr);
                m_uipNextInFrame = (m_uipNextInFrame + 1) % m_uipFrameNum;
            }
        }
    }
    m_ui64InTimeNs.fetch_add(NowNs() - ui64Start);
}
