#include "mxfr_func/mxfr_ctrl.h"

#include "common/log_line.h"
#include "common/pthread_func.h"
#include "common/scaled_clock.h"
#include "mxfr_func/mxfr_data.h"
#include "mxfr_func/mxfr_func.h"
#include "mxfr_func/mxfr_loop_stat.h"
#include "mxfr_func/mxfr_ope_param.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CDataArrayMtxCplxT;
using j5_plus::mxfr_func::CMxfrCtrl;
using j5_plus::mxfr_func::CMxfrFunc;
using j5_plus::mxfr_func::CMxfrLoopStat;
namespace te = j5_plus::common::thread_event;

namespace {

using RMT_OUT = j5_plus::j5_hw::CJ5HwRmtStateOut::RMT_OUT;

// Remote outputs that the measurement switches.
constexpr int32_t kRmtOutWaitStart = 2;
constexpr int32_t kRmtOutXfrMeasure = 4;
constexpr int32_t kRmtOutSignalOut = 5;

// White-noise levels of the two passes, relative to each output's initial drive.
constexpr double kWhiteHalf = 0.5;
constexpr double kWhiteFull = 1.0;

// Whether two matrices have the same shape: rows, columns and the length of every element.
bool SameShape(const CDataArrayMtxCplxT<double>& a, const CDataArrayMtxCplxT<double>& b)
{
    if (a.GetRow() != b.GetRow() || a.GetCol() != b.GetCol() || a.IsCplx() != b.IsCplx())
        return false;
    for (uint64_t r = 0; r < a.GetRow(); ++r) {
        for (uint64_t c = 0; c < a.GetCol(); ++c) {
            const auto* pA = a.GetElmPtr(r, c);
            const auto* pB = b.GetElmPtr(r, c);
            if (pA == nullptr || pB == nullptr || pA->size() != pB->size() || pA->IsCplx() != pB->IsCplx())
                return false;
        }
    }
    return true;
}

// Every value of every element to 0, both parts.
void ZeroAll(CDataArrayMtxCplxT<double>& m)
{
    for (uint64_t r = 0; r < m.GetRow(); ++r) {
        for (uint64_t c = 0; c < m.GetCol(); ++c) {
            auto* pElm = m.GetElmPtr(r, c);
            if (pElm == nullptr)
                continue;
            std::fill(pElm->GetReal().begin(), pElm->GetReal().end(), 0.0);
            std::fill(pElm->GetImag().begin(), pElm->GetImag().end(), 0.0);
        }
    }
}

// Every row holds at least `uipNum` values.
bool RowsHold(const j5_plus::common::CDataArrayMtxFloatT<double>& m, uint64_t uipRows, uint64_t uipNum)
{
    if (m.GetRow() < uipRows || m.GetCol() < 1)
        return false;
    for (uint64_t r = 0; r < uipRows; ++r) {
        const auto* pRow = m.GetElmPtr(r, 0);
        if (pRow == nullptr || pRow->size() < uipNum)
            return false;
    }
    return true;
}

// The channel tables that the frame handlers index without further checks.
bool ChannelMapsFit(const j5_plus::mxfr_func::CMxfrOpeParam& p)
{
    const uint64_t nInp = p.m_uipInpChNum;
    const uint64_t nOut = p.m_uipOutChNum;
    if (p.m_cdaInpChIndex.GetNum() < nInp || p.m_cdaInpCoef.GetNum() < nInp || p.m_vctInpCh.size() < nInp ||
        p.m_cdaOutChIndex.GetNum() < nOut || p.m_vctOutCh.size() < nOut)
        return false;
    for (uint64_t i = 0; i < nInp; ++i)
        if (p.m_cdaInpChIndex[i] >= nInp)
            return false;
    for (uint64_t k = 0; k < nOut; ++k)
        if (p.m_cdaOutChIndex[k] >= nOut)
            return false;
    return true;
}

}  // namespace

CMxfrCtrl::CMxfrCtrl()
    : m_hEvAcqComple(te::CreateEventW(false, false)), m_hEvStop(te::CreateEventW(false, false)),
      m_hEvStopAck(te::CreateEventW(false, false))
{
    LclInit();
}

CMxfrCtrl::~CMxfrCtrl()
{
    if (m_thrMeas.joinable()) {
        // The next wait of the measurement takes the request; its steps end within one
        // acquisition.
        (void)te::SetEvent(m_hEvStop.get());
        m_thrMeas.join();
    }
    LclInit();
    (void)te::ResetEvent(m_hEvAcqComple.get());
    (void)te::ResetEvent(m_hEvStop.get());
    (void)te::ResetEvent(m_hEvStopAck.get());
}

bool CMxfrCtrl::SetCond(CMxfrOpeParam* pOpeParam, CMxfrData* pData, CMxfrLoopStatList* pLoopStatList,
                        j5_hw::CJ5HwDevCtrl* pDevCtrl, j5_hw::CJ5HwRmtStateOut* pRmtStateOut, void* hEvDone,
                        void* hEvFail, bool bInpLpf, uint64_t uipRespDelay, bool bBandLimitIxfr)
{
    if (pOpeParam == nullptr || pData == nullptr || pLoopStatList == nullptr || pDevCtrl == nullptr ||
        pRmtStateOut == nullptr || hEvDone == nullptr || hEvFail == nullptr)
        return false;
    if (m_hEvAcqComple == nullptr || m_hEvStop == nullptr || m_hEvStopAck == nullptr)
        return false;
    const XFRCTRL_STAT eStat = m_eXfrCtrlStat.load();
    if (m_bSetCond.load() && eStat != XFRCTRL_STAT_READY && eStat != XFRCTRL_STAT_COMPLETE)
        return false;
    if (!LclJoinEndedThread())
        return false;
    const CMxfrOpeParam& p = *pOpeParam;
    if (!p.Check() || !pData->Check())
        return false;
    // The limit tables of the loop check have three levels; a frame must keep samples after
    // the response delay is skipped; the frame handlers index the channel maps and write the
    // data's rows on the board's threads, where nothing may be checked the slow way.
    if (p.m_uipLoopCheckLevel >= CMxfrFunc::sm_vctdMxfrRatLop.size() || uipRespDelay >= p.m_uipFramePoints ||
        !ChannelMapsFit(p) || !RowsHold(pData->m_InpWave, p.m_uipInpChNum, p.m_uipNsamp2) ||
        !RowsHold(pData->m_DrvFrame, p.m_uipOutChNum, p.m_uipNsamp2))
        return false;

    LclInit();
    m_pOpeParam = pOpeParam;
    m_pData = pData;
    m_pLoopStatList = pLoopStatList;
    m_pDevCtrl = pDevCtrl;
    m_pRmtStateOut = pRmtStateOut;
    m_hEvDone = hEvDone;
    m_hEvFail = hEvFail;
    m_eXfrCtrlStat.store(XFRCTRL_STAT_READY);
    m_bBusy.store(false);
    m_bMeasNoise = true;
    m_bMeasXfr = true;
    m_bAddXfr = false;
    m_ui32MeasNum = p.m_ui32XfrMeasNum;
    m_ui32StartCnt = 0;
    m_ui32AbortModuleID = 0;
    m_ui32AbortChNo = 0;
    m_dAbortLimitP = 0.0;
    m_dAbortLimitM = 0.0;
    m_bAbort.store(false);
    m_eFailReason.store(MEAS_FAIL_NONE);

    m_vctInpLpf.assign(p.m_uipInpChNum, common::CMatIirNth());
    m_bInpLpf = bInpLpf;
    if (bInpLpf)
        for (common::CMatIirNth& lpf : m_vctInpLpf)
            (void)lpf.CalcCoefBwLPF(p.m_dObsFreq * sm_dFilterFcCoef / p.m_dFsamp, sm_ui32FilterOrder);
    m_vctOutHpf.assign(p.m_uipOutChNum, common::CMatIir2th());
    for (uint64_t o = 0; o < p.m_uipOutChNum; ++o)
        if (p.m_vctOutCh[o].m_bHpf)
            m_vctOutHpf[o].CalcCoefHPF(p.m_vctOutCh[o].m_dHpfCutoff / p.m_dFsamp, 0.7071067811865476);
    m_uipRespDelay = uipRespDelay;
    m_bBandLimitIxfr = bBandLimitIxfr;
    if (!m_cdaAcq.Create(p.m_uipInpChNum, 1, p.m_uipNsamp2))
        return false;

    m_bSetCond.store(true);
    LclInitMeasParam(true);
    LclInitFilter();
    LclPrepareFrameBuffers();
    return true;
}

bool CMxfrCtrl::StartMeasXfr(bool bMeasNoise, bool bMeasXfr, bool bAddXfr, uint32_t ui32StartCnt,
                             const CDataArrayMtxCplxT<double>& mtxGxx,
                             const CDataArrayMtxCplxT<double>& mtxGxy,
                             const CDataArrayMtxCplxT<double>& mtxGyy, uint32_t ui32MeasNum)
{
    if (m_pData == nullptr || !m_bSetCond.load() || m_eXfrCtrlStat.load() != XFRCTRL_STAT_READY)
        return false;
    if (!LclJoinEndedThread())
        return false;
    // Stored cross spectra come from the engine's files: they must match the measurement they
    // continue, and the total count must fit its field.
    if (bAddXfr && (!SameShape(mtxGxx, m_pData->m_Gxx) || !SameShape(mtxGxy, m_pData->m_Gxy) ||
                    !SameShape(mtxGyy, m_pData->m_Gyy) ||
                    ui32MeasNum > std::numeric_limits<uint32_t>::max() - ui32StartCnt))
        return false;

    m_bMeasNoise = bMeasNoise;
    m_bMeasXfr = bMeasXfr || bAddXfr;
    m_bAddXfr = bAddXfr;
    if (bAddXfr) {
        m_pData->m_Gxx = mtxGxx;
        m_pData->m_Gxy = mtxGxy;
        m_pData->m_Gyy = mtxGyy;
        m_ui32MeasNum = ui32MeasNum;
        m_ui32StartCnt = ui32StartCnt;
    } else {
        m_ui32MeasNum = m_pOpeParam->m_ui32XfrMeasNum;
        m_ui32StartCnt = 0;
    }
    // A request or acknowledgement left from an earlier stop must not end this measurement.
    (void)te::ResetEvent(m_hEvStop.get());
    (void)te::ResetEvent(m_hEvStopAck.get());
    m_bThreadEnd.store(false);
    m_thrMeas = std::thread(&CMxfrCtrl::LclExeCtrlMain, this);
    return true;
}

bool CMxfrCtrl::StopMeasXfr()
{
    if (!m_bSetCond.load())
        return false;
    const XFRCTRL_STAT eStat = m_eXfrCtrlStat.load();
    if (eStat == XFRCTRL_STAT_READY || eStat == XFRCTRL_STAT_COMPLETE)
        return false;
    if (LclJoinEndedThread())
        return true;

    (void)te::ResetEvent(m_hEvStopAck.get());
    (void)te::SetEvent(m_hEvStop.get());
    // The acknowledgement comes from the acquisition wait; a measurement that ends on its own
    // first (a failure, the last numeric step) gives none, and is joined all the same.
    const auto deadline = common::ScaledClock::now() + std::chrono::milliseconds(sm_ui64WaitEventTimeOut);
    bool bStopped = false;
    while (!bStopped) {
        if (te::WaitForEvent(m_hEvStopAck.get(), sm_ui32Sleep) == te::WAIT_RETURN_SIGNALED ||
            m_bThreadEnd.load())
            bStopped = true;
        else if (common::ScaledClock::now() >= deadline)
            return false;
    }
    (void)te::ResetEvent(m_hEvStopAck.get());
    EndMeasXfr();
    (void)te::ResetEvent(m_hEvStop.get());
    return true;
}

bool CMxfrCtrl::RetryMeasXfr()
{
    if (!m_bSetCond.load() || m_bBusy.load())
        return false;
    // Joined first: a thread between two steps would otherwise put its own state over this one.
    EndMeasXfr();
    m_eXfrCtrlStat.store(XFRCTRL_STAT_READY);
    return true;
}

void CMxfrCtrl::EndMeasXfr()
{
    if (m_thrMeas.joinable() && m_thrMeas.get_id() != std::this_thread::get_id())
        m_thrMeas.join();
}

bool CMxfrCtrl::GetAbortInfo(uint32_t* pui32ModuleID, uint32_t* pui32ChNo, double* pdLimitP,
                             double* pdLimitM) const
{
    if (!m_bSetCond.load() || pui32ModuleID == nullptr || pui32ChNo == nullptr || pdLimitP == nullptr ||
        pdLimitM == nullptr || !m_bAbort.load(std::memory_order_acquire))  // pairs with `FuncInput`
        return false;
    *pui32ModuleID = m_ui32AbortModuleID;
    *pui32ChNo = m_ui32AbortChNo;
    *pdLimitP = m_dAbortLimitP;
    *pdLimitM = m_dAbortLimitM;
    return true;
}

uint64_t CMxfrCtrl::GetCurXfrStep() const
{
    return m_bSetCond.load() ? m_uipCurXfrStep.load() : 0;
}

bool CMxfrCtrl::IsAbort() const
{
    return m_bSetCond.load() && m_bAbort.load();
}

bool CMxfrCtrl::IsDevErrorFault() const
{
    return m_pDevCtrl != nullptr && m_pDevCtrl->IsIrregStop(nullptr);
}

bool CMxfrCtrl::IsNotReady() const
{
    return m_bSetCond.load() && !m_bReady.load();
}

void CMxfrCtrl::LclInit()
{
    m_clsMfil.Init(true);
    (void)m_clsMtxMfil.Init(true);
    m_vctInpLpf.clear();
    m_vctOutHpf.clear();
    m_ui32MeasNum = 0;
    m_ui32StartCnt = 0;
    m_uipRespDelay = 0;
    m_uipAcqLen = 0;
    {
        std::lock_guard<std::mutex> lock(m_mtxLock);
        m_uipAcqPos = 0;
        m_bFirstFrame = false;
        m_bAcqComple = false;
        m_bAbortLatch = false;
    }
    m_uipDrvLen = 0;
    m_uipDrvPos = 0;
    m_bDrvEnd = false;
    m_bAddXfr = false;
    m_bMeasNoise = true;
    m_bMeasXfr = true;
    m_cdaAcq.Clear();
    m_cdaDrv.Clear();
    m_vctpDrvRow.clear();
}

void CMxfrCtrl::LclInitMeasParam(bool bClearData)
{
    if (!m_bSetCond.load())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mtxLock);
        m_bFirstFrame = true;
        m_uipAcqPos = 0;
        m_bAcqComple = false;
        m_bAbortLatch = false;
    }
    m_uipAcqLen = m_pOpeParam->m_uipNsamp2;
    m_uipDrvPos = 0;
    m_bDrvEnd = false;
    m_bReqStopEmerg.store(false);
    m_bReqStopSw.store(false);
    m_bAbort.store(false);
    m_ui32AbortModuleID = 0;
    m_ui32AbortChNo = 0;
    m_dAbortLimitP = 0.0;
    m_dAbortLimitM = 0.0;
    m_bReady.store(true);
    if (bClearData) {
        m_pData->m_DrvFrame.SetZero();
        m_pData->m_InpWave.SetZero();
    }
}

void CMxfrCtrl::LclExeCtrlMain() noexcept
{
    common::LogThreadStart("CMxfrCtrl::LclExeCtrlMain");
    // Below the board's frame threads: the numerics between acquisitions must never delay a
    // frame.
    if (!common::pthread_func::SetThreadPriorityFifo(common::pthread_func::PRIORITY_FIFO_MIDDLE))
        J5_LOG_ERROR("CMxfrCtrl::LclExeCtrlMainスレッドでプライオリティーの設定エラーが発生しました。");
    try {
        LclRunMeasurement();
    } catch (const std::exception& e) {
        // A container fault of the numerics: the measurement has failed, and the engine must
        // hear of it.
        J5_LOG_ERROR(std::string("CMxfrCtrl::LclExeCtrlMain 例外発生 ") + e.what());
        LclFail(MEAS_FAIL_ERROR);
        if (m_pDevCtrl->IsRealIoBusy() && !m_pDevCtrl->IsIrregStop(nullptr))
            (void)m_pDevCtrl->StopRealIo(nullptr);
        LclSetRmtOut(kRmtOutSignalOut, false);
        LclSetRmtOut(kRmtOutXfrMeasure, false);
        (void)m_pDevCtrl->DisableOutput(nullptr);
        (void)te::SetEvent(m_hEvFail);
    }
    m_bBusy.store(false);
    m_bThreadEnd.store(true);
    common::LogThreadEnd("CMxfrCtrl::LclExeCtrlMain");
}

void CMxfrCtrl::LclRunMeasurement()
{
    if (!m_bSetCond.load())
        return;
    m_eXfrCtrlStat.store(XFRCTRL_STAT_READY);
    m_uipCurXfrStep.store(0);
    m_eFailReason.store(MEAS_FAIL_NONE);
    m_pLoopStatList->Clear();

    bool bOk = true;
    if (m_bMeasNoise) {
        m_bBusy.store(false);
        bOk = LclMeasAmbNoise();
        m_bBusy.store(false);
        if (bOk && !m_bAddXfr) {
            bOk = LclMeasWhite();
            m_bBusy.store(false);
        }
    }
    if (bOk) {
        m_eXfrCtrlStat.store(XFRCTRL_STAT_WHITE);
        if (!m_bMeasXfr) {
            m_eXfrCtrlStat.store(XFRCTRL_STAT_COMPLETE);
            (void)te::SetEvent(m_hEvDone);
            return;
        }
        bOk = LclMeasXfr();
        m_bBusy.store(false);
        LclSetRmtOut(kRmtOutXfrMeasure, false);
        if (bOk) {
            m_eXfrCtrlStat.store(XFRCTRL_STAT_COMPLETE);
            (void)te::SetEvent(m_hEvDone);
            return;
        }
        if (m_bAbort.load()) {
            (void)te::SetEvent(m_hEvFail);
            return;
        }
    } else {
        LclSetRmtOut(kRmtOutXfrMeasure, false);
        if (m_bAbort.load() || m_pLoopStatList->GetMxfrLoopStatNum() != 0) {
            (void)te::SetEvent(m_hEvFail);
            return;
        }
    }
    if (!m_bReady.load()) {
        (void)te::SetEvent(m_hEvFail);
        return;
    }
    // A stop request ends without an event: `StopMeasXfr` waits for its own acknowledgement.
    if (m_eFailReason.load() == MEAS_FAIL_STOPPED)
        return;
    (void)m_pDevCtrl->DisableOutput(nullptr);
    (void)te::SetEvent(m_hEvFail);
}

bool CMxfrCtrl::LclMeasAmbNoise()
{
    if (!m_bSetCond.load())
        return false;
    LclInitMeasParam(true);  // silent drive frames
    m_eXfrCtrlStat.store(XFRCTRL_STAT_AMBNOISE);
    LclClearFilterBuf();
    m_bBusy.store(true);
    if (!LclAcquire(MEAS_FAIL_DRIVE))
        return false;
    CMxfrLoopStat stat;
    if (!CMxfrFunc::MeasAmbNoise(m_pOpeParam, m_pData, &stat)) {
        LclFail(MEAS_FAIL_ERROR);
        // Only a real finding goes to the list: an empty record would be reported as one.
        if (stat.m_bLoopErr)
            m_pLoopStatList->AppendMxfrLoopStat(stat);
        return false;
    }
    return true;
}

bool CMxfrCtrl::LclMeasWhite()
{
    if (!m_bSetCond.load())
        return false;
    if (m_eXfrCtrlStat.load() != XFRCTRL_STAT_AMBNOISE) {
        LclFail(MEAS_FAIL_ORDER);
        return false;
    }
    m_eXfrCtrlStat.store(XFRCTRL_STAT_WHITE_RMS);
    m_bBusy.store(true);
    const uint64_t nOut = m_pOpeParam->m_uipOutChNum;
    for (uint64_t o = 0; o < nOut; ++o) {
        if (!LclWhitePass(o, kWhiteHalf))
            return false;
        // A failed analysis is a fault of the numerics, not a stop: it must reach the engine
        // as a failure, which a stop reason would withhold.
        if (!CMxfrFunc::AnaWhiteRms(o, *m_pOpeParam, m_pData, &m_pData->m_RmsHalf)) {
            LclFail(MEAS_FAIL_ERROR);
            return false;
        }
    }
    m_eXfrCtrlStat.store(XFRCTRL_STAT_WHITE);
    for (uint64_t o = 0; o < nOut; ++o) {
        if (!LclWhitePass(o, kWhiteFull))
            return false;
        CMxfrLoopStat stat;
        if (!CMxfrFunc::AnaWhite(o, *m_pOpeParam, m_pData, &m_pData->m_RmsFull, &stat)) {
            if (stat.m_bLoopErr) {
                LclFail(MEAS_FAIL_STOPPED);
                m_pLoopStatList->AppendMxfrLoopStat(stat);
            } else {
                LclFail(MEAS_FAIL_ERROR);
            }
            return false;
        }
    }
    if (!CMxfrFunc::LoopCheckInput(*m_pOpeParam, *m_pData, m_pLoopStatList)) {
        if (m_pLoopStatList->GetMxfrLoopStatNum() == 0)
            LclFail(MEAS_FAIL_ERROR);
        return false;
    }
    return true;
}

bool CMxfrCtrl::LclMeasXfr()
{
    if (!m_bSetCond.load())
        return false;
    if (m_eXfrCtrlStat.load() != XFRCTRL_STAT_WHITE) {
        LclFail(MEAS_FAIL_ORDER);
        return false;
    }
    m_eXfrCtrlStat.store(XFRCTRL_STAT_XFR);
    m_bBusy.store(true);
    CMxfrOpeParam& p = *m_pOpeParam;
    ZeroAll(m_pData->m_DrvShape);

    // A drive that cannot be synthesised, and a transfer function or inverse that cannot be
    // computed, leave nothing the engine could use: the measurement has failed.
    CDataArrayFloatT<double> work;
    (void)work.SetSize(p.m_uipNline1, 0.0);
    for (uint64_t o = 0; o < p.m_uipOutChNum; ++o) {
        bool bDrv = false;
        if (p.m_bMakeDrv2)
            bDrv = CMxfrFunc::MakeDrv2(o, p, m_pData);
        else if (p.m_vctOutCh[o].m_bWhiteNoiseDrv)
            bDrv = CMxfrFunc::MakeDrvWhiteNoise(o, p, m_pData, &work);
        else
            bDrv = CMxfrFunc::MakeDrv(o, p, m_pData, &work);
        if (!bDrv) {
            LclFail(MEAS_FAIL_ERROR);
            return false;
        }
    }

    m_cdaAcq.SetZero();
    uint32_t n = m_ui32StartCnt;
    const uint32_t last = m_ui32StartCnt + m_ui32MeasNum;
    while (n < last) {
        LclInitMeasParam(false);
        if (!CMxfrFunc::MakeCtrl(&p, m_pData)) {
            LclFail(MEAS_FAIL_ERROR);
            return false;
        }
        LclClearFilterBuf();
        for (uint64_t o = 0; o < p.m_uipOutChNum; ++o)
            LclHighPassDrive(o);
        if (!LclAcquire(MEAS_FAIL_ERROR))
            return false;
        ++n;
        if (!CMxfrFunc::AddaCtrlAfter(&p, m_pData, n)) {
            LclFail(MEAS_FAIL_ERROR);
            return false;
        }
        m_uipCurXfrStep.fetch_add(1);
    }
    m_ui32StartCnt = last;
    if (!CMxfrFunc::GenXfr(p, m_pData) || !CMxfrFunc::MakeIxfr(p, m_pData, m_bBandLimitIxfr)) {
        LclFail(MEAS_FAIL_ERROR);
        return false;
    }
    return true;
}

bool CMxfrCtrl::LclWhitePass(uint64_t uipOut, double dLevel)
{
    LclInitMeasParam(true);
    if (!CMxfrFunc::MakeWhite(uipOut, m_pOpeParam, m_pData, dLevel)) {
        LclFail(MEAS_FAIL_ERROR);
        return false;
    }
    LclClearFilterBuf();
    LclHighPassDrive(uipOut);
    return LclAcquire(MEAS_FAIL_DRIVE);
}

void CMxfrCtrl::LclHighPassDrive(uint64_t uipOut)
{
    if (uipOut >= m_vctOutHpf.size() || !m_pOpeParam->m_vctOutCh[uipOut].m_bHpf)
        return;
    double* pRow = m_pData->m_DrvFrame.GetDataPtr(uipOut, 0);
    if (pRow != nullptr)
        (void)m_vctOutHpf[uipOut].Filtering(pRow, pRow, m_pOpeParam->m_uipNsamp2);
}

bool CMxfrCtrl::LclAcquire(MEAS_FAIL_REASON eDrvFailReason)
{
    bool bOutOfRange = false;
    if (!LclInterpolationData(&m_cdaDrv, &bOutOfRange) || bOutOfRange) {
        LclFail(eDrvFailReason);
        return false;
    }
    LclPrepareDrivePointers();
    m_cdaAcq.SetZero();
    if (!LclStartMeas())
        return false;
    bool bComplete = false;
    if (!LclWaitAcqComple(&bComplete)) {
        LclFail(MEAS_FAIL_ERROR);
        // A board that stopped itself keeps its I/O for the engine to end. A wait that gave up
        // on frames that stopped coming leaves the I/O running on a board that reports nothing:
        // end it here, so that the drive does not go on.
        if (!LclIsDevErrorFault(nullptr, nullptr)) {
            (void)m_pDevCtrl->StopRealIo(nullptr);
            LclSetRmtOut(kRmtOutSignalOut, false);
        }
        return false;
    }
    // `StopRealIo` may report a late stop after completing it; the I/O has ended either way.
    if (!m_bReqStopEmerg.load())
        (void)m_pDevCtrl->StopRealIo(nullptr);
    LclSetRmtOut(kRmtOutSignalOut, false);
    if (!bComplete) {
        LclFail(MEAS_FAIL_STOPPED);
        return false;
    }
    if (m_bAbort.load()) {
        LclFail(MEAS_FAIL_ERROR);
        return false;
    }
    return true;
}

bool CMxfrCtrl::LclStartMeas()
{
    if (!m_bSetCond.load())
        return false;
    LclSetRmtOut(kRmtOutWaitStart, false);
    LclSetRmtOut(kRmtOutXfrMeasure, true);
    (void)te::ResetEvent(m_hEvAcqComple.get());
    if (!m_pDevCtrl->ResetDevFault(nullptr)) {
        LclFail(MEAS_FAIL_DRIVE);
        return false;
    }
    if (!m_pDevCtrl->BeginOperation(nullptr)) {
        LclFail(MEAS_FAIL_ERROR);
        return false;
    }
    LclSetRmtOut(kRmtOutSignalOut, true);
    if (!m_pDevCtrl->StartRealIo(nullptr)) {
        LclFail(MEAS_FAIL_ERROR);
        return false;
    }
    return true;
}

bool CMxfrCtrl::LclWaitAcqComple(bool* pbComplete)
{
    if (!m_bSetCond.load() || pbComplete == nullptr)
        return false;
    *pbComplete = false;
    const std::vector<void*> vctEvent = {m_hEvAcqComple.get(), m_hEvStop.get()};
    const auto deadline = common::ScaledClock::now() + std::chrono::milliseconds(LclAcqTimeOutMs());
    for (;;) {
        uint64_t ui64Index = 0;
        const te::WAIT_RETURN_CODE eWait =
            te::WaitForMultipleEvents(vctEvent, false, sm_ui32Sleep, &ui64Index);
        if (eWait == te::WAIT_RETURN_SIGNALED) {
            if (ui64Index == 0) {
                (void)te::ResetEvent(m_hEvAcqComple.get());
                *pbComplete = true;
                return true;
            }
            (void)te::ResetEvent(m_hEvStop.get());
            (void)te::SetEvent(m_hEvStopAck.get());
            LclFail(MEAS_FAIL_STOPPED);
            return true;
        }
        if (eWait == te::WAIT_RETURN_TIMEOUT) {
            bool bEmerg = false;
            bool bStopSw = false;
            if (LclIsDevErrorFault(&bEmerg, &bStopSw)) {
                m_bReqStopEmerg.store(bEmerg);
                m_bReqStopSw.store(bStopSw);
                LclFail(MEAS_FAIL_STOPPED);
                return false;
            }
            if (!m_bReady.load())
                return true;
        } else {
            common::SleepFor(std::chrono::milliseconds(sm_ui32Sleep));
        }
        // Frames that stop coming without a board stop (a paused drive, a callback no longer
        // forwarded) would otherwise hold the measurement for ever.
        if (common::ScaledClock::now() >= deadline) {
            J5_LOG_ERROR("CMxfrCtrl::LclWaitAcqComple 波形取得待ちタイムアウト");
            LclFail(MEAS_FAIL_ERROR);
            return false;
        }
    }
}

uint64_t CMxfrCtrl::LclAcqTimeOutMs() const
{
    const CMxfrOpeParam& p = *m_pOpeParam;
    // The board samples at the analysis rate times the decimation ratio; a block needs that
    // many board samples per analysis sample, plus the response delay and the decimator's own.
    const double dRatio = static_cast<double>(std::max<int64_t>(1, m_clsMtxMfil.GetMfilRatio()));
    const double dBoardSamples =
        static_cast<double>(m_uipRespDelay) + static_cast<double>(p.m_uipNsamp2) * dRatio +
        static_cast<double>(std::max<int64_t>(0, m_clsMtxMfil.GetMfilDelayPointNum()));
    const double dFrames = std::ceil(dBoardSamples / static_cast<double>(p.m_uipFramePoints)) + 1.0;
    const double dExpectedMs =
        dFrames * static_cast<double>(p.m_uipFramePoints) / (p.m_dFsamp * dRatio) * 1000.0;
    return static_cast<uint64_t>(std::ceil(2.0 * dExpectedMs)) + sm_ui64AcqTimeOutMargin;
}

bool CMxfrCtrl::LclIsDevErrorFault(bool* pbEmerg, bool* pbStopSw) const
{
    if (!m_bSetCond.load())
        return false;
    j5_hw::j5_hw_const_def::DEV_IRREG_STOP eReason = j5_hw::j5_hw_const_def::DEV_IRREG_STOP_NONE;
    if (!m_pDevCtrl->IsIrregStop(&eReason))
        return false;
    if (pbEmerg != nullptr && eReason == j5_hw::j5_hw_const_def::DEV_IRREG_STOP_EMG_STOP)
        *pbEmerg = true;
    if (pbStopSw != nullptr && eReason == j5_hw::j5_hw_const_def::DEV_IRREG_STOP_STOP_SW)
        *pbStopSw = true;
    return true;
}

void CMxfrCtrl::LclSetRmtOut(int32_t i32Code, bool bActive) noexcept
{
    // Every code of this measurement is one of the record's defaults, so the update never
    // inserts (or allocates).
    if (m_pRmtStateOut != nullptr)
        (void)m_pRmtStateOut->SetState(static_cast<RMT_OUT>(i32Code), bActive);
}

bool CMxfrCtrl::LclJoinEndedThread()
{
    if (!m_thrMeas.joinable())
        return true;
    if (!m_bThreadEnd.load())
        return false;
    m_thrMeas.join();
    return true;
}
