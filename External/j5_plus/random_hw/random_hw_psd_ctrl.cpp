#include "random_hw/random_hw_psd_ctrl.h"

#include "com_def/com_def_data_tol.h"
#include "common/mat_basic.h"
#include "common/mat_fft.h"
#include "common/mat_spec.h"
#include "common/mat_wind.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using j5_plus::common::CDataArrayCplxT;
using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CMatBasic;
using j5_plus::common::CMatSpec;
using namespace j5_plus::random_hw;

namespace {

constexpr int64_t kNoDcLine = -1;

double DbToPow(double dB) noexcept
{
    return std::pow(10.0, dB / 10.0);
}

bool Finite(double v) noexcept
{
    return std::isfinite(v);
}

bool FitsFrom(const CDataArrayFloatT<double>* p, size_t nFirst, size_t n) noexcept
{
    return p == nullptr || (p->size() >= nFirst && p->size() - nFirst >= n);
}

}  // namespace

j5_plus::random_hw::CRandomHwBandMerger::~CRandomHwBandMerger() = default;

j5_plus::random_hw::CRandomHwPsdCtrl::~CRandomHwPsdCtrl() = default;

bool CRandomHwPsdCtrl::Setup(const CRandomHwCtrlCoreSetup& s)
{
    m_iPhase = kPhaseNone;
    m_nLines = 0;
    const size_t N = s.nFftSize;
    const size_t L = s.nLineNum;
    const size_t Nc = s.aCh.size();
    if (s.iTestKind < 1 || s.iTestKind > 4 || N < 4 || N > common::CMatFFT::kMaxLength ||
        (N & (N - 1)) != 0 || !(s.dDeltaF > 0.0) || !Finite(s.dDeltaF) || L == 0 || s.nFirstLine > N / 2 ||
        L > N / 2 - s.nFirstLine || Nc == 0 || s.aRefPsd.size() != L)
        return false;
    // Averaging numbers divide, step limits and correction bounds go through logarithms or
    // reciprocals: a value that would make them meaningless refuses the test. A step limit
    // must actually move the expected response, or the initial equalisation never ends.
    if (s.ui32CtrlAveM == 0 || s.ui32CtrlAveE == 0 || s.ui32AveNum == 0)
        return false;
    if (!(s.dIniEqLimUp > 1.0) || !Finite(s.dIniEqLimUp) || !(s.dIniEqLimDown > 1.0) ||
        !Finite(s.dIniEqLimDown) || !(s.dMinCtrlLvl > 0.0) || !Finite(s.dMinCtrlLvl) ||
        !Finite(s.dMaxCtrlLvl) || !(s.dChkTransIni > -1.0) || !(s.dChkTransExec > -1.0) ||
        !Finite(s.dXfrUpdRat) || !Finite(s.dCtrlSharpness) || !Finite(s.dCtrlOldRat))
        return false;
    for (const CRandomHwCtrlChSetup& ch : s.aCh) {
        if (ch.iInpChMode != 1 && ch.iInpChMode != 2)
            return false;
        if (ch.bAveSpecify && (ch.ui32MonitAveM == 0 || ch.ui32MonitAveE == 0))
            return false;
    }
    // The control lines and the update range are kept inside the observation lines.
    if (s.nRefFirst == 0)
        return false;
    const size_t refBeg = s.nRefFirst - 1;
    const size_t refEnd = refBeg < L ? refBeg + std::min(s.nRefNum, L - refBeg) : refBeg;
    if (refBeg >= refEnd)
        return false;
    const size_t maskEnd = std::min(s.nMaskEnd, L - 1);
    if (s.nMaskBeg > maskEnd)
        return false;
    std::vector<size_t> aMonRow;
    for (const CRandomHwMonLimitSetup& mon : s.aMonLimit) {
        const auto it = std::find_if(s.aCh.begin(), s.aCh.end(), [&](const CRandomHwCtrlChSetup& ch) {
            return ch.ui64ChIndex == mon.ui64ChIndex;
        });
        if (it == s.aCh.end() || mon.aLimit.size() != L)
            return false;
        aMonRow.push_back(static_cast<size_t>(it - s.aCh.begin()));
    }
    if (!m_fft.SetSize(N))
        return false;

    m_iTestKind = s.iTestKind;
    m_nFft = N;
    m_nFirst = s.nFirstLine;
    m_nCh = Nc;
    m_dDeltaF = s.dDeltaF;
    m_nRefBeg = refBeg;
    m_nRefNum = refEnd - refBeg;
    m_nMaskBeg = s.nMaskBeg;
    m_nMaskEnd = maskEnd;
    m_nAveM = s.ui32CtrlAveM;
    m_nAveE = s.ui32CtrlAveE;
    m_nAveNum = s.ui32AveNum;
    m_dIniEqUp = s.dIniEqLimUp;
    m_dIniEqDn = 1.0 / s.dIniEqLimDown;
    m_dXfrUpdRat = s.dXfrUpdRat;
    m_dMaxCtrlLvl = s.dMaxCtrlLvl;
    m_dMinCtrlLvlInv = 1.0 / s.dMinCtrlLvl;
    m_dSharpness = s.dCtrlSharpness / static_cast<double>(s.ui32CtrlAveE);
    m_dOldRat = s.dCtrlOldRat;
    m_dAmbMaxRat = s.dAmbMaxRat;
    m_dChkTransIni = s.dChkTransIni;
    m_dChkTransExec = s.dChkTransExec;
    m_dChkOverRat = s.dChkOverRat;
    m_bLoopCheck = s.bLoopCheck;
    m_dIniDrv = s.dIniDrv;
    m_iPseudoResp = s.iPseudoResp;
    m_refRms = s.refRms;
    m_aCh = s.aCh;
    m_aMonRow = std::move(aMonRow);
    m_aMonLimit0.assign(m_aMonRow.size() * L, 0.0);
    for (size_t j = 0; j < s.aMonLimit.size(); ++j)
        std::copy(s.aMonLimit[j].aLimit.begin(), s.aMonLimit[j].aLimit.end(), m_aMonLimit0.begin() + j * L);
    m_aMonLimit = m_aMonLimit0;
    m_aRefPsd = s.aRefPsd;

    // The window is power-true for noise: Hanning times sqrt(8/3).
    CDataArrayFloatT<double> aWin;
    aWin.SetSize(N, 0.0);
    if (!common::CMatWIND::GeneHanning(&aWin))
        return false;
    m_aWindow.assign(aWin.begin(), aWin.end());
    for (double& w : m_aWindow)
        w *= 1.632993161855452;
    // What a constant spreads into line 1 through that window.
    {
        double re = 0.0;
        double im = 0.0;
        if (!m_fft.Forward(m_aWindow.data(), 1, 1, &re, &im))
            return false;
        m_dDcLeakRe = re;
        m_dDcLeakIm = im;
    }
    m_aWork.assign(N, 0.0);
    m_aWorkL.assign(L, 0.0);
    for (std::vector<double>* p :
         {&m_aDRe, &m_aDIm, &m_aYRe, &m_aYIm, &m_aBlkDrive, &m_aLtDrive, &m_aCtrlSpec, &m_aCtrlXfr,
          &m_aCtrlRef, &m_aTarget, &m_aNotch, &m_aNotched, &m_aTargetSnap, &m_aK, &m_aExpect, &m_aExpectPrev,
          &m_aDriveAmp, &m_aDrivePsd})
        p->assign(L, 0.0);
    for (std::vector<double>* p : {&m_aBlkResp, &m_aBlkCrossRe, &m_aBlkCrossIm, &m_aLtCrossRe, &m_aLtCrossIm,
                                   &m_aXfrRe, &m_aXfrIm, &m_aChPsd, &m_aCtrlPsd})
        p->assign(Nc * L, 0.0);
    m_aChPsdRows.resize(Nc);
    for (size_t i = 0; i < Nc; ++i)
        m_aChPsdRows[i] = m_aChPsd.data() + i * L;
    m_aTimeFrames.assign(Nc * N, 0.0);
    m_aDriveFrame.assign(N, 0.0);
    m_aBandMap.assign(L, -1);
    m_aBandMapLast.assign(L, -1);
    m_aBandMapWide.assign(L, -1);
    m_aMask.assign(L, 0);
    m_aChState.assign(Nc, CRandomHwInpChState());
    std::fill(m_aK.begin(), m_aK.end(), 1.0);
    std::fill(m_aNotch.begin(), m_aNotch.end(), 1.0);
    const size_t nBands = s.iTestKind == 4 ? s.nBandNum : 0;
    m_aBandFreqReq.assign(nBands, 0.0);
    m_aBandFreqCur.assign(nBands, 0.0);
    m_aBandActiveReq.assign(nBands, 1);
    m_aBandActive.assign(nBands, 1);
    m_nFrameCnt = 0;
    m_nLoopChkBlk = 0;
    m_bXfrHeld = false;
    m_refStat = CRandomHwRefStatus();
    {
        const std::lock_guard<std::mutex> lock(m_mtxLevelReq);
        m_bLevelPosted = false;
    }
    m_nLines = L;
    LclSizePublished();
    return true;
}

void CRandomHwPsdCtrl::LclSizePublished()
{
    const std::lock_guard<std::mutex> lock(m_mtxPublish);
    CRandomHwCtrlStatus& pub = m_published;
    pub.iTestKind = m_iTestKind;
    pub.aChIndex.resize(m_nCh);
    for (size_t i = 0; i < m_nCh; ++i)
        pub.aChIndex[i] = m_aCh[i].ui64ChIndex;
    pub.aCh.assign(m_nCh, CRandomHwInpChState());
    pub.aRefTolExt.assign(m_tol.GetRef().GetStatTolExt().size(), {});
    pub.aRefBand.assign(m_tol.GetRef().GetStatBand().size(), {});
    const size_t n = m_tol.GetChNum();
    pub.aTolChIndex.resize(n);
    pub.aChTol.resize(n);
    pub.aChTolExt.resize(n);
    for (size_t i = 0; i < n; ++i) {
        pub.aTolChIndex[i] = static_cast<uint64_t>(m_tol.GetCh(i).GetSpectrum());
        pub.aChTolExt[i].assign(m_tol.GetCh(i).GetStatTolExt().size(), {});
    }
}

void CRandomHwPsdCtrl::LclPublish() noexcept
{
    std::unique_lock<std::mutex> lock(m_mtxPublish, std::try_to_lock);
    if (!lock.owns_lock())
        return;  // a reader is copying: the next block publishes
    CRandomHwCtrlStatus& pub = m_published;
    pub.ref = m_refStat;
    std::copy(m_aChState.begin(), m_aChState.end(), pub.aCh.begin());
    const CRandomHwTolCheck& ref = m_tol.GetRef();
    pub.refTol = ref.GetStatTol();
    // Parts whose size changed since the run started (a band set-up) wait for the next start:
    // resizing here would allocate.
    if (pub.aRefTolExt.size() == ref.GetStatTolExt().size())
        std::copy(ref.GetStatTolExt().begin(), ref.GetStatTolExt().end(), pub.aRefTolExt.begin());
    if (pub.aRefBand.size() == ref.GetStatBand().size())
        std::copy(ref.GetStatBand().begin(), ref.GetStatBand().end(), pub.aRefBand.begin());
    if (pub.aChTol.size() != m_tol.GetChNum())
        return;
    for (size_t i = 0; i < pub.aChTol.size(); ++i) {
        const CRandomHwTolCheck& ch = m_tol.GetCh(i);
        pub.aChTol[i] = ch.GetStatTol();
        if (pub.aChTolExt[i].size() == ch.GetStatTolExt().size())
            std::copy(ch.GetStatTolExt().begin(), ch.GetStatTolExt().end(), pub.aChTolExt[i].begin());
    }
}

void CRandomHwPsdCtrl::CopyStatus(CRandomHwCtrlStatus* pStatus) const
{
    if (pStatus == nullptr)
        return;
    const std::lock_guard<std::mutex> lock(m_mtxPublish);
    *pStatus = m_published;
}

bool CRandomHwPsdCtrl::Restart(bool bKeep, double dLevel, double dWiden, double dBaseFreq,
                               std::span<const double> aBandFreq)
{
    if (m_nLines == 0)
        return false;
    {
        // The caller passes the level it holds; an older posted request is superseded.
        const std::lock_guard<std::mutex> lock(m_mtxLevelReq);
        m_bLevelPosted = false;
    }
    m_dLevelReq = m_dLevelApplied = dLevel;
    m_dWidenReq = m_dWidenApplied = dWiden;
    m_nFrameCnt = 0;
    m_bFirstPass = true;
    m_bEqDone = false;
    m_bReseed = true;
    m_bInhibit = false;
    m_bEdgeRefresh = false;
    m_dDriveRms = 0.0;
    const bool bBands = m_iTestKind == 3 || m_iTestKind == 4;
    m_bSwEnableOpe = m_bSwEnableEng = m_bBandSet = m_bBandChange = bBands;
    if (m_iTestKind == 4) {
        if (!bKeep) {
            std::fill(m_aBandActiveReq.begin(), m_aBandActiveReq.end(), uint8_t{1});
            std::fill(m_aBandActive.begin(), m_aBandActive.end(), uint8_t{1});
        }
        if (aBandFreq.size() == m_aBandFreqReq.size()) {
            std::copy(aBandFreq.begin(), aBandFreq.end(), m_aBandFreqReq.begin());
            std::copy(aBandFreq.begin(), aBandFreq.end(), m_aBandFreqCur.begin());
        }
    } else {
        m_dBaseFreqReq = m_dBaseFreqCur = dBaseFreq;
    }
    m_refStat = CRandomHwRefStatus();
    std::fill(m_aChState.begin(), m_aChState.end(), CRandomHwInpChState());
    m_tol.ClearStatus();

    for (std::vector<double>* p :
         {&m_aDriveFrame, &m_aTimeFrames, &m_aCtrlRef, &m_aTarget, &m_aNotched, &m_aTargetSnap, &m_aExpect,
          &m_aExpectPrev, &m_aDriveAmp, &m_aDrivePsd, &m_aCtrlPsd, &m_aChPsd, &m_aCtrlSpec, &m_aBlkDrive,
          &m_aBlkResp, &m_aBlkCrossRe, &m_aBlkCrossIm})
        std::fill(p->begin(), p->end(), 0.0);
    std::fill(m_aNotch.begin(), m_aNotch.end(), 1.0);
    std::fill(m_aBandMap.begin(), m_aBandMap.end(), -1);
    std::fill(m_aBandMapLast.begin(), m_aBandMapLast.end(), -1);
    std::fill(m_aBandMapWide.begin(), m_aBandMapWide.end(), -1);
    m_dCtrlRms = 0.0;
    m_bLoopChkBusy = false;

    if (m_bXfrHeld) {
        LclCalcXfrAll();
        CombineCtrlXfr();
        m_iPhase = kPhaseInitEq;
    } else {
        std::fill(m_aK.begin(), m_aK.end(), 1.0);
        for (std::vector<double>* p :
             {&m_aLtDrive, &m_aLtCrossRe, &m_aLtCrossIm, &m_aXfrRe, &m_aXfrIm, &m_aCtrlXfr})
            std::fill(p->begin(), p->end(), 0.0);
        m_iPhase = kPhaseAmbient;
    }
    LclApplyLevel(dLevel, dWiden);
    m_nLoopChkBlk = 0;
    LclSizePublished();  // the checkers may have changed since the last run
    LclPublish();
    return true;
}

bool CRandomHwPsdCtrl::Resume(const CDataArrayFloatT<double>& aK, const CDataArrayFloatT<double>& aGxx,
                              std::span<const CDataArrayCplxT<double>* const> aGxy)
{
    const size_t L = m_nLines;
    const size_t a0 = m_nFirst;
    if (L == 0 || !FitsFrom(&aK, a0, L) || !FitsFrom(&aGxx, a0, L) || aGxy.size() != m_nCh)
        return false;
    // Stored data comes from outside: a correction factor must be a positive number and every
    // spectrum finite, or the drive computed from them would be meaningless.
    for (size_t k = 0; k < L; ++k) {
        if (!(aK[a0 + k] > 0.0) || !Finite(aK[a0 + k]) || !Finite(aGxx[a0 + k]))
            return false;
    }
    for (const CDataArrayCplxT<double>* p : aGxy) {
        if (p == nullptr || !p->IsCplx() || !FitsFrom(&p->GetReal(), a0, L) ||
            !FitsFrom(&p->GetImag(), a0, L))
            return false;
        for (size_t k = 0; k < L; ++k) {
            if (!Finite(p->GetReal()[a0 + k]) || !Finite(p->GetImag()[a0 + k]))
                return false;
        }
    }
    std::copy_n(aK.data() + a0, L, m_aK.data());
    std::copy_n(aGxx.data() + a0, L, m_aLtDrive.data());
    for (size_t i = 0; i < m_nCh; ++i) {
        std::copy_n(aGxy[i]->GetReal().data() + a0, L, Row(m_aLtCrossRe, i));
        std::copy_n(aGxy[i]->GetImag().data() + a0, L, Row(m_aLtCrossIm, i));
    }
    m_bXfrHeld = true;
    double dLevel = 0.0;
    double dWiden = 0.0;
    GetLevel(&dLevel, &dWiden);
    return Restart(true, dLevel, dWiden, 0.0, {});
}

void CRandomHwPsdCtrl::SetLevel(double dLevel, double dWiden) noexcept
{
    const std::lock_guard<std::mutex> lock(m_mtxLevelReq);
    m_bLevelPosted = true;
    m_dLevelPosted = dLevel;
    m_dWidenPosted = dWiden;
}

void CRandomHwPsdCtrl::GetLevel(double* pLevel, double* pWiden) const noexcept
{
    const std::lock_guard<std::mutex> lock(m_mtxLevelReq);
    if (pLevel != nullptr)
        *pLevel = m_bLevelPosted ? m_dLevelPosted : m_dLevelReqPub.load(std::memory_order_relaxed);
    if (pWiden != nullptr)
        *pWiden = m_bLevelPosted ? m_dWidenPosted : m_dWidenReqPub.load(std::memory_order_relaxed);
}

void CRandomHwPsdCtrl::LclTakeLevelRequest() noexcept
{
    std::unique_lock<std::mutex> lock(m_mtxLevelReq, std::try_to_lock);
    if (!lock.owns_lock() || !m_bLevelPosted)
        return;  // a poster holds the lock for two stores: the next pass takes it
    m_bLevelPosted = false;
    m_dLevelReq = m_dLevelPosted;
    m_dWidenReq = m_dWidenPosted;
    LclPublishLevelReq();
    lock.unlock();
    if (m_iPhase >= kPhaseAmbient && m_iPhase <= kPhaseLoopCheck)
        LclApplyLevel(m_dLevelReq, m_dWidenReq);
    else
        m_dWidenApplied = m_dWidenReq;
}

bool CRandomHwPsdCtrl::SetBandFreq(size_t nGroup, double dHz) noexcept
{
    if (nGroup >= m_aBandFreqReq.size())
        return false;
    m_aBandFreqReq[nGroup] = dHz;
    return true;
}

bool CRandomHwPsdCtrl::SetBandActive(size_t nGroup, bool bActive) noexcept
{
    if (nGroup >= m_aBandActiveReq.size())
        return false;
    m_aBandActiveReq[nGroup] = bActive ? 1 : 0;
    return true;
}

bool CRandomHwPsdCtrl::SetMergedRef(std::span<const double> aRef, std::span<const int64_t> aBandMap) noexcept
{
    if (aRef.size() != m_nLines || aBandMap.size() != m_nLines)
        return false;
    std::copy(aRef.begin(), aRef.end(), m_aCtrlRef.begin());
    std::copy(aBandMap.begin(), aBandMap.end(), m_aBandMap.begin());
    return true;
}

void CRandomHwPsdCtrl::LclMerge(bool bMerge) noexcept
{
    std::copy(m_aRefPsd.begin(), m_aRefPsd.end(), m_aCtrlRef.begin());
    std::fill(m_aBandMap.begin(), m_aBandMap.end(), -1);
    if ((m_iTestKind == 3 || m_iTestKind == 4) && m_pMerger != nullptr)
        m_pMerger->MergeBands(*this, bMerge);
}

void CRandomHwPsdCtrl::MonitLimits(double dLevel) noexcept
{
    const size_t L = m_nLines;
    const double g = DbToPow(dLevel);
    for (size_t j = 0; j < m_aMonRow.size(); ++j) {
        const double f = m_aCh[m_aMonRow[j]].bMultiplyLevel ? g : 1.0;
        const double* pSrc = m_aMonLimit0.data() + j * L;
        double* pDst = m_aMonLimit.data() + j * L;
        for (size_t k = 0; k < L; ++k)
            pDst[k] = pSrc[k] * f;
    }
}

void CRandomHwPsdCtrl::LimitNotch() noexcept
{
    const size_t L = m_nLines;
    std::fill(m_aNotch.begin(), m_aNotch.end(), 1.0);
    if (m_aMonRow.empty())
        return;
    // The drive the target needs, line by line.
    double* pA = m_aWorkL.data();
    (void)CMatSpec::CnvPsdToAmp(pA, m_aTarget.data(), L, m_dDeltaF, kNoDcLine);
    for (size_t k = 0; k < L; ++k) {
        if (m_aCtrlXfr[k] != 0.0)
            pA[k] /= m_aCtrlXfr[k];
    }
    const double f = 0.5 / m_dDeltaF;
    for (size_t j = 0; j < m_aMonRow.size(); ++j) {
        const size_t i = m_aMonRow[j];
        if (!m_aCh[i].bPsdLimit)
            continue;
        const double* pRe = Row(m_aXfrRe, i);
        const double* pIm = Row(m_aXfrIm, i);
        const double* pLim = m_aMonLimit.data() + j * L;
        bool bActive = false;
        for (size_t k = 0; k < L; ++k) {
            const double h = std::hypot(pRe[k], pIm[k]) * pA[k];
            const double x = h * h * f;
            if (x != 0.0 && pLim[k] != 0.0 && x > pLim[k]) {
                m_aNotch[k] = std::min(m_aNotch[k], pLim[k] / x);
                bActive = true;
            }
        }
        m_aChState[i].bLimitP = bActive;
    }
}

void CRandomHwPsdCtrl::LclNotchedTarget() noexcept
{
    const size_t L = m_nLines;
    for (size_t k = 0; k < L; ++k)
        m_aNotched[k] = m_aTarget[k] * m_aNotch[k];
    m_refStat.dNotchedRms = CMatSpec::CalcPsdRms(m_aNotched.data(), L, m_dDeltaF, 0, L - 1);
    m_refStat.bLimit = CMatBasic::DoubleCmpByRatio(m_refStat.dNotchedRms, m_refStat.dTargetRms, 1e-5) != 0;
}

void CRandomHwPsdCtrl::LclDriveFromExpect() noexcept
{
    const size_t L = m_nLines;
    (void)CMatSpec::CnvPsdToAmp(m_aDriveAmp.data(), m_aExpect.data(), L, m_dDeltaF, kNoDcLine);
    for (size_t k = 0; k < L; ++k) {
        if (m_aCtrlXfr[k] != 0.0)
            m_aDriveAmp[k] /= m_aCtrlXfr[k];
    }
    (void)CMatSpec::CnvAmpToPsd(m_aDrivePsd.data(), m_aDriveAmp.data(), L, m_dDeltaF, kNoDcLine);
    m_dDriveRms = CMatSpec::CalcPsdRms(m_aDrivePsd.data(), L, m_dDeltaF, 0, L - 1);
    m_dDriveRmsReported = m_dDriveRms;
}

void CRandomHwPsdCtrl::LclApplyLevel(double dLevel, double dWiden) noexcept
{
    const size_t L = m_nLines;
    LclMerge((m_iTestKind == 3 || m_iTestKind == 4) && m_bSwEnableOpe && m_bSwEnableEng);
    const double g = DbToPow(dLevel);
    for (size_t k = 0; k < L; ++k)
        m_aTarget[k] = m_aCtrlRef[k] * g;
    m_refStat.dTargetRms = CMatSpec::CalcPsdRms(m_aTarget.data(), L, m_dDeltaF, 0, L - 1);
    m_refStat.bFullLevel = dLevel == 0.0;
    m_dLevelApplied = dLevel;
    MonitLimits(dLevel);
    if (m_bXfrHeld) {
        LimitNotch();
        LclNotchedTarget();
        for (size_t k = 0; k < L; ++k)
            m_aExpect[k] = m_aNotched[k] * m_aK[k];
        LclDriveFromExpect();
    } else {
        std::copy(m_aTarget.begin(), m_aTarget.end(), m_aNotched.begin());
        m_refStat.dNotchedRms = m_refStat.dTargetRms;
        m_refStat.bLimit = false;
    }
    m_dLevelReq = m_dLevelApplied = dLevel;
    m_dWidenReq = m_dWidenApplied = dWiden;
    LclPublishLevelReq();
    std::copy(m_aBandMap.begin(), m_aBandMap.end(), m_aBandMapLast.begin());
}

void CRandomHwPsdCtrl::LclPublishLevelReq() noexcept
{
    m_dLevelReqPub.store(m_dLevelReq, std::memory_order_relaxed);
    m_dWidenReqPub.store(m_dWidenReq, std::memory_order_relaxed);
}

void CRandomHwPsdCtrl::InitialDrive(double x) noexcept
{
    const size_t L = m_nLines;
    std::fill(m_aDriveAmp.begin(), m_aDriveAmp.end(), std::sqrt(2.0 * x * x / static_cast<double>(L)));
    (void)CMatSpec::CnvAmpToPsd(m_aDrivePsd.data(), m_aDriveAmp.data(), L, m_dDeltaF, kNoDcLine);
    m_dDriveRms = CMatSpec::CalcPsdRms(m_aDrivePsd.data(), L, m_dDeltaF, 0, L - 1);
    m_dDriveRmsReported = m_dDriveRms;
}

bool CRandomHwPsdCtrl::CtrlFrame(const CRandomHwCtrlFrameIn& in, CRandomHwCtrlFrameOut* pOut,
                                 std::span<double> aCtrlXfrOut, std::span<double> aXfrReOut,
                                 std::span<double> aXfrImOut) noexcept
{
    CRandomHwCtrlFrameOut out;
    const size_t Nc = m_nCh;
    const size_t L = m_nLines;
    bool bValid = m_iPhase != kPhaseNone && in.aRaw.size() == Nc && in.aAna.size() == Nc &&
                  in.aInLevel.size() == Nc && in.pDrive != nullptr && in.pDriveDisp != nullptr &&
                  (in.aSorMask.empty() || in.aSorMask.size() == L);
    for (size_t i = 0; bValid && i < Nc; ++i)
        bValid = in.aRaw[i] != nullptr && in.aAna[i] != nullptr;
    if (!bValid) {
        if (pOut != nullptr)
            *pOut = out;
        return false;
    }

    m_bInhibit = in.bInhibit && (!m_bFirstPass || m_bXfrHeld);
    const bool bBlock = AccumulateFrame(in, &out);
    if (bBlock) {
        std::copy(m_aBandMap.begin(), m_aBandMap.end(), m_aBandMapLast.begin());
        if (!m_bLoopChkBusy) {
            CombineCtrlPsd();
            CombineCtrlXfr();
            if (aCtrlXfrOut.size() >= L)
                std::copy(m_aCtrlXfr.begin(), m_aCtrlXfr.end(), aCtrlXfrOut.begin());
            if (aXfrReOut.size() >= Nc * L && aXfrImOut.size() >= Nc * L) {
                std::copy(m_aXfrRe.begin(), m_aXfrRe.end(), aXfrReOut.begin());
                std::copy(m_aXfrIm.begin(), m_aXfrIm.end(), aXfrImOut.begin());
            }
            if (m_iPhase == kPhaseInitEq && m_bBandSet && m_pMerger != nullptr)
                m_pMerger->SetupRefChecker(*this);
            if (m_iPhase == kPhaseControl && (m_iTestKind != 2 || in.bToneReady)) {
                const double widen = DbToPow(m_dWidenApplied);
                bool bRefAlarm = false;
                bool bRefAbort = false;
                bool bChAlarm = false;
                bool bChAbort = false;
                (void)CheckRefRms(widen, &bRefAlarm, &bRefAbort);
                (void)CheckChRms(widen, &bChAlarm, &bChAbort);
                out.bRmsAlarm = bRefAlarm || bChAlarm;
                out.bRmsAbort = bRefAbort || bChAbort;
            }
            std::copy(m_aNotched.begin(), m_aNotched.end(), m_aTargetSnap.begin());
            if (m_iPhase >= kPhaseAmbient && m_iPhase <= kPhaseLoopCheck) {
                ++m_iPhase;
            } else if (m_iPhase == kPhaseInitEq && m_bEqDone) {
                m_bEqDone = false;
                m_iPhase = kPhaseControl;
            }
        }
        LclPublish();
    } else if (out.bLoopCheckFail || out.bOverload || out.bAbortLevel) {
        // The run ends on this frame: the status must show the channel codes that caused it.
        LclPublish();
    }
    if (pOut != nullptr)
        *pOut = out;
    return bBlock;
}

bool CRandomHwPsdCtrl::UpdateDrive(std::span<double> aDriveAmp, std::span<int64_t> aBandMap, bool bNewData,
                                   bool bBandMoved, CRandomHwDriveUpdate* pOut) noexcept
{
    CRandomHwDriveUpdate out;
    const size_t L = m_nLines;
    LclTakeLevelRequest();
    bool bComputed = false;
    bool bLevelChange = false;
    bool bBandMove = false;
    bool bBandChanged = false;
    switch (m_iPhase) {
    case kPhaseAmbient:
        if (bNewData) {
            std::fill(m_aDriveAmp.begin(), m_aDriveAmp.end(), 0.0);
            std::fill(m_aExpectPrev.begin(), m_aExpectPrev.end(), 0.0);
            std::fill(m_aDrivePsd.begin(), m_aDrivePsd.end(), 0.0);
            m_dDriveRms = m_dDriveRmsReported = 0.0;
            bComputed = true;
        }
        break;
    case kPhaseFirstXfr:
    case kPhaseLoopCheck:
        if (bNewData) {
            InitialDrive(m_iPhase == kPhaseFirstXfr ? 0.5 * m_dIniDrv : m_dIniDrv);
            out.bInitialDrive = m_iPhase == kPhaseFirstXfr;
            bComputed = true;
        }
        break;
    case kPhaseInitEq:
    case kPhaseControl: {
        if (m_dLevelApplied != m_dLevelReq) {
            if (m_iPseudoResp == 0 && m_iPhase == kPhaseControl && !m_bRescaleTaken) {
                m_dLevelHeld = m_dLevelApplied;
                m_bRescaleTaken = true;
            }
            m_dWidenApplied = m_dWidenReq;
            m_dLevelApplied = m_dLevelReq;
            bLevelChange = true;
        }
        if (m_iTestKind == 4)
            bBandMove = !std::equal(m_aBandFreqReq.begin(), m_aBandFreqReq.end(), m_aBandFreqCur.begin());
        else
            bBandMove = m_dBaseFreqReq != m_dBaseFreqCur;
        if (!bNewData && !bLevelChange && !bBandMove)
            break;

        bool bActive = false;
        if (m_iTestKind == 3 || m_iTestKind == 4) {
            bActive = m_bSwEnableOpe && m_bSwEnableEng;
            if (bActive != m_bBandSet) {
                m_bBandSet = bActive;
                m_nFrameCnt = 0;
                bBandChanged = true;
            }
            if (m_iTestKind == 4 &&
                !std::equal(m_aBandActiveReq.begin(), m_aBandActiveReq.end(), m_aBandActive.begin())) {
                std::copy(m_aBandActiveReq.begin(), m_aBandActiveReq.end(), m_aBandActive.begin());
                m_nFrameCnt = 0;
                bBandChanged = true;
            }
            if (bActive) {
                m_dBaseFreqCur = m_dBaseFreqReq;
                std::copy(m_aBandFreqReq.begin(), m_aBandFreqReq.end(), m_aBandFreqCur.begin());
            }
            if (bBandChanged)
                m_bBandChange = true;
        }
        LclMerge(bActive);

        const double g = DbToPow(m_dLevelApplied);
        for (size_t k = 0; k < L; ++k)
            m_aTarget[k] = m_aCtrlRef[k] * g;
        m_refStat.dTargetRms = CMatSpec::CalcPsdRms(m_aTarget.data(), L, m_dDeltaF, 0, L - 1);
        m_refStat.bFullLevel = m_dLevelApplied == 0.0;
        if (bLevelChange) {
            m_nFrameCnt = 0;
            m_bReseed = true;
        }
        MonitLimits(m_dLevelApplied);
        LimitNotch();
        LclNotchedTarget();

        if (m_bFirstPass && !m_bXfrHeld) {
            for (size_t k = 0; k < L; ++k)
                m_aWorkL[k] = m_aDriveAmp[k] * m_aCtrlXfr[k];
            (void)CMatSpec::CnvAmpToPsd(m_aExpect.data(), m_aWorkL.data(), L, m_dDeltaF, kNoDcLine);
            std::copy(m_aExpect.begin(), m_aExpect.end(), m_aExpectPrev.begin());
        }
        if (m_iPhase == kPhaseInitEq) {
            if (InitEqStep(m_aExpect, m_aNotched, m_aExpectPrev, m_dIniEqUp, m_dIniEqDn))
                m_bEqDone = true;
        } else {
            if (bBandMoved)
                m_bEdgeRefresh = true;
            if (bNewData && !m_bInhibit) {
                if (m_bEdgeRefresh)
                    BandEdgeMask(m_aBandMapLast, m_aMask);
                CorrectK(m_aExpect, m_aK, m_aNotched, m_aTargetSnap, m_aCtrlSpec, m_dOldRat, m_dSharpness,
                         m_dMaxCtrlLvl, m_dMinCtrlLvlInv);
                m_bEdgeRefresh = false;
            } else {
                for (size_t k = 0; k < L; ++k)
                    m_aExpect[k] = m_aNotched[k] * m_aK[k];
            }
            m_bXfrHeld = true;
        }
        LclDriveFromExpect();
        if (m_iPhase != kPhaseControl) {
            m_nFrameCnt = 0;
            m_bReseed = true;
        }
        m_bFirstPass = false;
        bComputed = true;
        break;
    }
    default:
        break;
    }

    out.bCtrlRunning = m_iPhase == kPhaseControl;
    out.bSettleRestart =
        bComputed && (bLevelChange || bBandMove || bBandChanged || m_iPhase != kPhaseControl);
    out.bFullLevel = m_iPhase == kPhaseControl && m_refStat.bFullLevel;
    if (aDriveAmp.size() >= L)
        std::copy(m_aDriveAmp.begin(), m_aDriveAmp.end(), aDriveAmp.begin());
    if (aBandMap.size() >= L) {
        if (m_iPhase == kPhaseInitEq || m_iPhase == kPhaseControl)
            std::copy(m_aBandMap.begin(), m_aBandMap.end(), aBandMap.begin());
        else
            std::fill_n(aBandMap.begin(), L, int64_t{-1});
    }
    if (pOut != nullptr)
        *pOut = out;
    if (bComputed)
        LclPublish();
    return bComputed;
}

bool CRandomHwPsdCtrl::InitEqStep(std::span<double> aExpect, std::span<const double> aTarget,
                                  std::span<const double> aPrev, double dUp, double dDn) noexcept
{
    const size_t n = std::min({aExpect.size(), aTarget.size(), aPrev.size()});
    bool bComplete = true;
    for (size_t k = 0; k < n; ++k) {
        const double t = aTarget[k];
        double e = aExpect[k];
        if (t == 0.0) {
            aExpect[k] = 0.0;
            continue;
        }
        if (e == 0.0)
            e = aPrev[k];
        if (e == 0.0) {
            // Nothing to scale: the line has no response path to step along. Holding the
            // equalisation for it would keep the run in this phase for ever.
            aExpect[k] = 0.0;
            continue;
        }
        if (e < t) {
            const double x = e * dUp;
            if (x > t) {
                aExpect[k] = t;
            } else {
                aExpect[k] = x;
                bComplete = false;
            }
        } else if (e > t) {
            const double x = e * dDn;
            if (x < t) {
                aExpect[k] = t;
            } else {
                aExpect[k] = x;
                bComplete = false;
            }
        } else {
            aExpect[k] = e;
        }
    }
    return bComplete;
}

void CRandomHwPsdCtrl::CorrectK(std::span<double> aExpect, std::span<double> aK,
                                std::span<const double> aNotched, std::span<const double> aSnapshot,
                                std::span<const double> aCtrlSpec, double dOldRat, double dSharpness,
                                double dMaxCtrlLvl, double dMinCtrlLvlInv) noexcept
{
    const size_t n =
        std::min({aExpect.size(), aK.size(), aNotched.size(), aSnapshot.size(), aCtrlSpec.size()});
    for (size_t k = 0; k < n; ++k) {
        const double t = aSnapshot[k];
        const double g = aCtrlSpec[k];
        if (t != 0.0 && g > 0.0) {
            double v = std::exp(dOldRat * std::log(aK[k]) + dSharpness * std::log(t / g));
            v = std::min(v, dMaxCtrlLvl);
            aK[k] = std::max(v, dMinCtrlLvlInv);
        }
        aExpect[k] = aNotched[k] * aK[k];
    }
}

void CRandomHwPsdCtrl::BandEdgeMask(std::span<const int64_t> aBandMap, std::span<uint8_t> aMask) noexcept
{
    const size_t n = std::min(aBandMap.size(), aMask.size());
    std::fill(aMask.begin(), aMask.end(), uint8_t{0});
    const auto mark = [&](int64_t from, int64_t to) {
        for (int64_t j = std::max<int64_t>(from, 0); j <= to && j < static_cast<int64_t>(n); ++j)
            aMask[static_cast<size_t>(j)] = 1;
    };
    for (size_t k = 0; k < n; ++k) {
        const int64_t prev = aBandMap[k == 0 ? 0 : k - 1];
        const int64_t cur = aBandMap[k];
        const int64_t kk = static_cast<int64_t>(k);
        if (prev < 0 && cur >= 0)
            mark(kk - 3, kk + 1);
        else if (prev >= 0 && cur < 0)
            mark(kk - 2, kk + 2);
    }
}

void CRandomHwPsdCtrl::ResetBandK() noexcept
{
    if ((m_iTestKind != 3 && m_iTestKind != 4) || m_iPhase != kPhaseControl)
        return;
    BandEdgeMask(m_aBandMapLast, m_aMask);
    for (size_t k = 0; k < m_nLines; ++k) {
        if (m_aMask[k] != 0)
            m_aK[k] = 1.0;
    }
}

void CRandomHwPsdCtrl::CopyXfr(std::span<double> aCtrlXfr, std::span<double> aRe,
                               std::span<double> aIm) const noexcept
{
    if (aCtrlXfr.size() >= m_aCtrlXfr.size())
        std::copy(m_aCtrlXfr.begin(), m_aCtrlXfr.end(), aCtrlXfr.begin());
    if (aRe.size() >= m_aXfrRe.size() && aIm.size() >= m_aXfrIm.size()) {
        std::copy(m_aXfrRe.begin(), m_aXfrRe.end(), aRe.begin());
        std::copy(m_aXfrIm.begin(), m_aXfrIm.end(), aIm.begin());
    }
}

bool CRandomHwPsdCtrl::GetCtrlSpectra(CDataArrayFloatT<double>* pCtrlSpec, CDataArrayFloatT<double>* pCtrlXfr,
                                      CDataArrayFloatT<double>* pNotch, CDataArrayFloatT<double>* pK,
                                      CDataArrayFloatT<double>* pDrivePsd, CDataArrayFloatT<double>* pCtrlRef,
                                      com_def::CComDefDataTol* pTol,
                                      CDataArrayFloatT<double>* pDriveFrame) noexcept
{
    const size_t L = m_nLines;
    const size_t a0 = m_nFirst;
    if (L == 0)
        return false;
    const CRandomHwTolCheck& ref = m_tol.GetRef();
    const bool bTol = pTol != nullptr && ref.IsSetup();
    if (!FitsFrom(pCtrlSpec, a0, L) || !FitsFrom(pCtrlXfr, a0, L) || !FitsFrom(pNotch, a0, L) ||
        !FitsFrom(pK, a0, L) || !FitsFrom(pDrivePsd, a0, L) || !FitsFrom(pCtrlRef, a0, L) ||
        !FitsFrom(pDriveFrame, 0, m_nFft))
        return false;
    if (bTol && (!FitsFrom(&pTol->GetAbortUpper(), a0, L) ||
                 (ref.GetAbortLowerEnable() && !FitsFrom(&pTol->GetAbortLower(), a0, L)) ||
                 (ref.GetAlarmUpperEnable() && !FitsFrom(&pTol->GetAlarmUpper(), a0, L)) ||
                 (ref.GetAlarmLowerEnable() && !FitsFrom(&pTol->GetAlarmLower(), a0, L))))
        return false;
    m_dDriveRmsReported = m_dDriveRms;
    const auto put = [&](CDataArrayFloatT<double>* p, const std::vector<double>& a) {
        if (p != nullptr)
            std::copy(a.begin(), a.end(), p->begin() + static_cast<std::ptrdiff_t>(a0));
    };
    put(pCtrlSpec, m_aCtrlSpec);
    put(pCtrlXfr, m_aCtrlXfr);
    put(pNotch, m_aNotch);
    put(pK, m_aK);
    put(pDrivePsd, m_aDrivePsd);
    put(pCtrlRef, m_aCtrlRef);
    if (pDriveFrame != nullptr)
        std::copy(m_aDriveFrame.begin(), m_aDriveFrame.end(), pDriveFrame->begin());
    if (bTol) {
        // Sizes were checked above, so the ring copies cannot fail.
        (void)pTol->CopyAbortUpper(ref.GetAbortUpper(), 0, a0, L);
        if (ref.GetAbortLowerEnable())
            (void)pTol->CopyAbortLower(ref.GetAbortLower(), 0, a0, L);
        if (ref.GetAlarmUpperEnable())
            (void)pTol->CopyAlarmUpper(ref.GetAlarmUpper(), 0, a0, L);
        if (ref.GetAlarmLowerEnable())
            (void)pTol->CopyAlarmLower(ref.GetAlarmLower(), 0, a0, L);
    }
    return true;
}

bool CRandomHwPsdCtrl::GetChSpectra(size_t nCh, CDataArrayFloatT<double>* pFrame,
                                    CDataArrayFloatT<double>* pPsd,
                                    CDataArrayCplxT<double>* pXfr) const noexcept
{
    const size_t L = m_nLines;
    const size_t a0 = m_nFirst;
    if (nCh >= m_nCh || !FitsFrom(pFrame, 0, m_nFft) || !FitsFrom(pPsd, a0, L))
        return false;
    if (pXfr != nullptr &&
        (!pXfr->IsCplx() || !FitsFrom(&pXfr->GetReal(), a0, L) || !FitsFrom(&pXfr->GetImag(), a0, L)))
        return false;
    if (pFrame != nullptr)
        std::copy_n(m_aTimeFrames.data() + nCh * m_nFft, m_nFft, pFrame->begin());
    if (pPsd != nullptr)
        std::copy_n(Row(m_aChPsd, nCh), L, pPsd->begin() + static_cast<std::ptrdiff_t>(a0));
    if (pXfr != nullptr) {
        std::copy_n(Row(m_aXfrRe, nCh), L, pXfr->GetReal().begin() + static_cast<std::ptrdiff_t>(a0));
        std::copy_n(Row(m_aXfrIm, nCh), L, pXfr->GetImag().begin() + static_cast<std::ptrdiff_t>(a0));
    }
    return true;
}

bool CRandomHwPsdCtrl::GetLongTermSpectra(std::span<CDataArrayCplxT<double>* const> aGxy,
                                          CDataArrayFloatT<double>* pGxx) const noexcept
{
    const size_t L = m_nLines;
    const size_t a0 = m_nFirst;
    if (L == 0 || aGxy.size() != m_nCh || !FitsFrom(pGxx, a0, L))
        return false;
    for (const CDataArrayCplxT<double>* p : aGxy) {
        if (p != nullptr &&
            (!p->IsCplx() || !FitsFrom(&p->GetReal(), a0, L) || !FitsFrom(&p->GetImag(), a0, L)))
            return false;
    }
    for (size_t i = 0; i < m_nCh; ++i) {
        if (aGxy[i] == nullptr)
            continue;
        std::copy_n(Row(m_aLtCrossRe, i), L, aGxy[i]->GetReal().begin() + static_cast<std::ptrdiff_t>(a0));
        std::copy_n(Row(m_aLtCrossIm, i), L, aGxy[i]->GetImag().begin() + static_cast<std::ptrdiff_t>(a0));
    }
    if (pGxx != nullptr)
        std::copy(m_aLtDrive.begin(), m_aLtDrive.end(), pGxx->begin() + static_cast<std::ptrdiff_t>(a0));
    return true;
}
