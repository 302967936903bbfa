// The frame side of `CMxfrCtrl`: the board's frame handlers, the drive at the board rate and
// the filters of the acquisition.

#include "mxfr_func/mxfr_ctrl.h"
#include "mxfr_func/mxfr_data.h"
#include "mxfr_func/mxfr_ope_param.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CDataArrayMtxFloatT;
using j5_plus::mxfr_func::CMxfrCtrl;
namespace te = j5_plus::common::thread_event;

namespace {

using RMT_IN = j5_plus::j5_hw::CJ5HwRmtStateIn::RMT_IN;
using RMT_OUT = j5_plus::j5_hw::CJ5HwRmtStateOut::RMT_OUT;

constexpr double kInpVoltsPerCount = 4.7063253012048196e-9;
constexpr double kOutCountsPerVolt = 214748364.7;
// Output words stay symmetric: −2147483648 is never written.
constexpr double kOutWordMax = 2147483647.0;
constexpr double kInpFullScaleV = 10.0;  // input range, V
constexpr RMT_IN kRmtInReady = static_cast<RMT_IN>(2);
constexpr RMT_OUT kRmtOutAbort = static_cast<RMT_OUT>(11);

}  // namespace

bool CMxfrCtrl::FuncInput(int32_t* pi32Buf, uint64_t uipFrame, bool bPause, bool /*bStop*/) noexcept
{
    if (!m_bSetCond.load() || pi32Buf == nullptr)
        return false;
    if (bPause)
        return true;
    bool bFirstFrame = false;
    bool bLatch = false;
    uint64_t uipPos = 0;
    {
        std::lock_guard<std::mutex> lock(m_mtxLock);
        if (m_bAcqComple)
            return true;
        bFirstFrame = m_bFirstFrame;
        bLatch = m_bAbortLatch;
        uipPos = m_uipAcqPos;
    }
    const CMxfrOpeParam& p = *m_pOpeParam;
    const uint64_t nInp = p.m_uipInpChNum;
    const uint64_t uipFrameLen = p.m_uipFramePoints;
    const int32_t* pWord = pi32Buf + uipFrame * uipFrameLen * nInp;
    uint64_t n = uipFrameLen;
    if (bFirstFrame) {
        // The board's response delay: these samples answer the drive of an earlier run.
        n -= m_uipRespDelay;
        pWord += m_uipRespDelay * nInp;
        bFirstFrame = false;
    }

    // Board words to the channels' units, each board input into its measurement row.
    for (uint64_t r = 0; r < nInp; ++r)
        m_cdaFrame.GetElm(r, 0).resize(n);
    for (uint64_t j = 0; j < n; ++j) {
        const int32_t* pSample = pWord + j * nInp;
        for (uint64_t i = 0; i < nInp; ++i)
            m_vctpFrameRow[i][j] = static_cast<double>(pSample[i]) * m_vctdFrameScale[i];
    }

    uint64_t uipOut = 0;
    if (m_clsMtxMfil.SetInputWaveData(m_cdaFrame, 0, 0, true))
        uipOut = std::min(m_clsMtxMfil.GetOutputPointNum(), uipFrameLen);
    if (uipOut != 0) {
        for (uint64_t r = 0; r < nInp; ++r)
            m_cdaFrameOut.GetElm(r, 0).resize(uipOut);
        if (m_clsMtxMfil.GetOutputWaveData(&m_cdaFrameOut, uipOut, 0) != uipOut)
            uipOut = 0;
    }
    if (uipOut == 0) {
        std::lock_guard<std::mutex> lock(m_mtxLock);
        m_bFirstFrame = bFirstFrame;
        return true;
    }

    if (m_bInpLpf) {
        for (uint64_t r = 0; r < nInp; ++r) {
            double* pRow = m_cdaFrameOut.GetElm(r, 0).data();
            (void)m_vctInpLpf[r].Filtering(pRow, pRow, uipOut);
        }
    }

    for (uint64_t r = 0; r < nInp; ++r) {
        if (!p.m_vctInpCh[r].m_bCtrlCh)
            continue;
        double dLimitP = 0.0;
        double dLimitM = 0.0;
        LclInputLimits(r, &dLimitP, &dLimitM);
        if (!bLatch && !LclAbortCheck(m_cdaFrameOut.GetElm(r, 0), dLimitP, dLimitM)) {
            bLatch = true;
            m_ui32AbortModuleID = static_cast<uint32_t>(p.m_vctInpCh[r].m_i32ModuleID);
            m_ui32AbortChNo = static_cast<uint32_t>(p.m_vctInpCh[r].m_i32ChNo);
            m_dAbortLimitP = dLimitP;
            m_dAbortLimitM = dLimitM;
            m_bAbort.store(true, std::memory_order_release);  // pairs with `GetAbortInfo`
            LclSetRmtOut(kRmtOutAbort, true);
        }
    }

    const uint64_t uipAcqLen = m_uipAcqLen;
    const uint64_t uipTake = std::min(uipOut, uipAcqLen - uipPos);
    for (uint64_t r = 0; r < nInp; ++r) {
        const double* pSrc = m_cdaFrameOut.GetElm(r, 0).data();
        std::copy(pSrc, pSrc + uipTake, m_cdaAcq.GetElm(r, 0).data() + uipPos);
    }
    uipPos += uipTake;
    const bool bComplete = uipPos >= uipAcqLen;
    if (bComplete && !bLatch) {
        // A block with an input outside its limits is not kept: the step fails on it.
        for (uint64_t r = 0; r < nInp; ++r) {
            const double* pSrc = m_cdaAcq.GetElm(r, 0).data();
            double* pDst = m_pData->m_InpWave.GetElm(r, 0).data();
            std::copy(pSrc, pSrc + uipAcqLen, pDst);
            if (!p.m_vctInpCh[r].m_bDcInput)
                (void)LclDeleteDC(uipAcqLen, pDst);
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_mtxLock);
        m_bFirstFrame = bFirstFrame;
        m_uipAcqPos = uipPos;
        m_bAcqComple = bComplete;
        m_bAbortLatch = bLatch;
    }
    if (bComplete)
        (void)te::SetEvent(m_hEvAcqComple.get());
    return true;
}

bool CMxfrCtrl::FuncOutput(int32_t* pi32Buf, uint64_t uipFrame, bool /*bPause*/, bool /*bStop*/,
                           j5_hw::j5_hw_const_def::DRV_STAT* peDrvStat) noexcept
{
    if (!m_bSetCond.load() || pi32Buf == nullptr)
        return false;
    const uint64_t nOut = m_pOpeParam->m_uipOutChNum;
    const uint64_t uipFrameLen = m_pOpeParam->m_uipFramePoints;
    int32_t* pFrame = pi32Buf + uipFrame * uipFrameLen * nOut;
    std::fill(pFrame, pFrame + uipFrameLen * nOut, 0);
    // Nothing is played after the block, so the board may end its output as soon as it stops.
    if (peDrvStat != nullptr)
        *peDrvStat = j5_hw::j5_hw_const_def::DRV_STAT_REST;
    if (m_bDrvEnd || m_vctpDrvRow.size() < nOut)
        return true;
    const uint64_t uipCount = std::min(uipFrameLen, m_uipDrvLen - std::min(m_uipDrvPos, m_uipDrvLen));
    for (uint64_t s = 0; s < uipCount; ++s) {
        for (uint64_t k = 0; k < nOut; ++k) {
            const double dWord = LclVtoAD(m_vctpDrvRow[k][m_uipDrvPos]);
            // NaN fails both comparisons and is written as silence.
            pFrame[s * nOut + k] = dWord >= kOutWordMax    ? static_cast<int32_t>(kOutWordMax)
                                   : dWord <= -kOutWordMax ? static_cast<int32_t>(-kOutWordMax)
                                   : dWord == dWord        ? static_cast<int32_t>(dWord)
                                                           : 0;
        }
        ++m_uipDrvPos;
    }
    if (m_uipDrvPos >= m_uipDrvLen)
        m_bDrvEnd = true;
    return true;
}

bool CMxfrCtrl::FuncRemoteCtrl(const j5_hw::CJ5HwRmtStateIn& rmtIn) noexcept
{
    try {
        if (!rmtIn.IsActive(kRmtInReady))
            m_bReady.store(false);
    } catch (const std::exception&) {
        // A record without the ready signal has no contact assigned to it: ready by default.
    }
    return true;
}

bool CMxfrCtrl::LclInterpolationData(CDataArrayMtxFloatT<double>* pDrv, bool* pbOutOfRange)
{
    if (!m_bSetCond.load() || pDrv == nullptr)
        return false;
    pDrv->Clear();
    m_uipDrvLen = 0;
    const CMxfrOpeParam& p = *m_pOpeParam;
    const uint64_t nOut = p.m_uipOutChNum;
    const uint64_t uipBlock = p.m_uipNsamp2;
    CDataArrayMtxFloatT<double> drv;
    CDataArrayFloatT<double> block;
    uint64_t uipLen = 0;
    for (uint64_t o = 0; o < nOut; ++o) {
        const double* pFrame = m_pData->m_DrvFrame.GetDataPtr(o, 0);
        if (pFrame == nullptr || !block.SetSize(uipBlock, pFrame))
            return false;
        m_clsMfil.Init(true);
        if (!m_clsMfil.SetInputWaveData(block, 0, 0, true))
            return false;
        const uint64_t uipNum = m_clsMfil.GetOutputPointNum();
        if (uipNum == 0)
            return false;
        if (o == 0) {
            uipLen = uipNum;
            if (!drv.Create(nOut, 1, uipLen))
                return false;
        }
        if (m_clsMfil.GetOutputWaveData(drv.GetElmPtr(o, 0), 0, 0) == 0)
            return false;
    }
    bool bOutOfRange = false;
    for (uint64_t o = 0; o < nOut && !bOutOfRange; ++o) {
        const CDataArrayFloatT<double>* pRow = drv.GetElmPtr(o, 0);
        if (pRow == nullptr || pRow->empty()) {
            bOutOfRange = true;
            break;
        }
        // Written so that a non-finite sample counts as out of range too.
        bOutOfRange = !std::all_of(pRow->begin(), pRow->end(),
                                   [](double v) { return v >= -sm_dMaxDrive && v <= sm_dMaxDrive; });
    }
    *pDrv = std::move(drv);
    m_uipDrvLen = uipLen;
    if (pbOutOfRange != nullptr)
        *pbOutOfRange = bOutOfRange;
    return true;
}

void CMxfrCtrl::LclInitFilter()
{
    if (!m_bSetCond.load())
        return;
    const CMxfrOpeParam& p = *m_pOpeParam;
    m_clsMfil.SetMfilParam(p.m_dFsamp, true, m_uipAcqLen, false, false);
    (void)m_clsMtxMfil.SetMfilParam(p.m_uipInpChNum, 1, p.m_dFsamp, false, 2 * p.m_uipFramePoints, false,
                                    false);
    for (common::CMatIirNth& lpf : m_vctInpLpf)
        lpf.ClearBuf(0.0);
    for (common::CMatIir2th& hpf : m_vctOutHpf)
        hpf.ClearBuf(0.0);
}

void CMxfrCtrl::LclClearFilterBuf()
{
    m_clsMfil.Init(true);
    (void)m_clsMtxMfil.Init(true);
    for (common::CMatIirNth& lpf : m_vctInpLpf)
        lpf.ClearBuf(0.0);
    for (common::CMatIir2th& hpf : m_vctOutHpf)
        hpf.ClearBuf(0.0);
}

bool CMxfrCtrl::LclAbortCheck(const CDataArrayFloatT<double>& row, double dLimitP, double dLimitM) noexcept
{
    if (row.empty() || dLimitP <= 0.0 || dLimitM > 0.0)
        return false;
    const auto [itMin, itMax] = std::minmax_element(row.begin(), row.end());
    return *itMin >= dLimitM && *itMax <= dLimitP;
}

bool CMxfrCtrl::LclDeleteDC(uint64_t uipNum, double* pdValues) noexcept
{
    if (uipNum == 0 || pdValues == nullptr)
        return false;
    double dSum = 0.0;
    for (uint64_t i = 0; i < uipNum; ++i)
        dSum += pdValues[i];
    const double dMean = dSum / static_cast<double>(uipNum);
    for (uint64_t i = 0; i < uipNum; ++i)
        pdValues[i] -= dMean;
    return true;
}

double CMxfrCtrl::LclVtoAD(double dVolt) noexcept
{
    return std::floor(dVolt * kOutCountsPerVolt + 0.5);
}

void CMxfrCtrl::LclPrepareFrameBuffers()
{
    const CMxfrOpeParam& p = *m_pOpeParam;
    const uint64_t nInp = p.m_uipInpChNum;
    const uint64_t uipFrameLen = p.m_uipFramePoints;
    // Full length now, so that every later `resize` of a frame stays within the capacity.
    (void)m_cdaFrame.Create(nInp, 1, uipFrameLen);
    (void)m_cdaFrameOut.Create(nInp, 1, uipFrameLen);
    m_vctpFrameRow.assign(nInp, nullptr);
    m_vctdFrameScale.assign(nInp, 0.0);
    for (uint64_t i = 0; i < nInp; ++i) {
        const uint64_t uipRow = p.m_cdaInpChIndex[i];
        m_vctpFrameRow[i] = m_cdaFrame.GetElm(uipRow, 0).data();
        m_vctdFrameScale[i] = kInpVoltsPerCount * p.m_cdaInpCoef[uipRow];
    }
}

void CMxfrCtrl::LclPrepareDrivePointers()
{
    const CMxfrOpeParam& p = *m_pOpeParam;
    m_vctpDrvRow.assign(p.m_uipOutChNum, nullptr);
    for (uint64_t k = 0; k < p.m_uipOutChNum; ++k)
        m_vctpDrvRow[k] = m_cdaDrv.GetDataPtr(p.m_cdaOutChIndex[k], 0);
    if (std::any_of(m_vctpDrvRow.begin(), m_vctpDrvRow.end(),
                    [](const double* pRow) { return pRow == nullptr; }))
        m_vctpDrvRow.clear();  // nothing to play: the frames stay silent
}

void CMxfrCtrl::LclInputLimits(uint64_t uipRow, double* pdLimitP, double* pdLimitM) const noexcept
{
    const CMxfrOpeParam& p = *m_pOpeParam;
    const CMxfrFuncInpCh& ch = p.m_vctInpCh[uipRow];
    // A zero conversion factor leaves the channel without a range (its samples are all 0):
    // only its abort levels limit it, and the loop check judges its missing response.
    const double dCoef = std::fabs(p.m_cdaInpCoef[uipRow]);
    double dLimitP = dCoef != 0.0 ? kInpFullScaleV * dCoef : std::numeric_limits<double>::infinity();
    double dLimitM = -dLimitP;
    if (ch.m_bRmsCheck) {
        dLimitP = std::min(dLimitP, ch.m_dAbortRatio * ch.m_dAbortLevelP);
        dLimitM = std::max(dLimitM, ch.m_dAbortRatio * ch.m_dAbortLevelM);
    }
    *pdLimitP = dLimitP;
    *pdLimitM = dLimitM;
}
