#include "random_hw/random_hw_drv_gen.h"

#include "common/mat_basic.h"
#include "common/mat_fft.h"
#include "common/mat_spec.h"
#include "common/mat_wind.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CMatBasic;
using j5_plus::common::CMatSpec;
using namespace j5_plus::random_hw;

namespace {

constexpr int64_t kNoDcLine = -1;
// The output range of the board, V.
constexpr double kOutputRange = 10.0;
// Crest factor above which a block is not worth shaping further.
constexpr double kCrestGiveUp = 7.0;

}  // namespace

CRandomHwDrvGen::~CRandomHwDrvGen() = default;

bool CRandomHwDrvGen::Setup(const CRandomHwDrvGenSetup& s)
{
    m_nFft = 0;
    const size_t m = s.nFftSize;
    if (s.iTestKind < 1 || s.iTestKind > 4 || m < 8 || m > common::CMatFFT::kMaxLength ||
        (m & (m - 1)) != 0 || s.nLineNum == 0 || s.nFirstLine > m / 2 || s.nLineNum > m / 2 - s.nFirstLine ||
        !(s.dFs > 0.0) || !std::isfinite(s.dFs) || s.ui64OvsRatio == 0 || s.ui64BoardFrame == 0)
        return false;
    const size_t d = s.iClipType == 2 ? 4 : 8;
    const size_t u = m / d;
    const double v = std::pow(
        10.0, std::min(20.0 * static_cast<double>(u) / s.dFs, 20.0 * static_cast<double>(u) / 1024.0) / 10.0);
    if (!(v > 0.0) || !std::isfinite(v))
        return false;
    CDataArrayFloatT<double> aWin;
    aWin.SetSize(m, 0.0);
    double enbw = 0.0;
    double mean = 0.0;
    if (!common::CMatWIND::GeneHanning(&aWin) || !common::CMatWIND::CalcWindENBW(aWin, &enbw, &mean) ||
        enbw == 0.0 || mean == 0.0)
        return false;
    if (!m_fft.SetSize(m))
        return false;
    // d windowed blocks overlap at every sample: this scale keeps the sum's power equal to the
    // power of the amplitude spectrum.
    const double scale = std::sqrt(static_cast<double>(d) / enbw) / (static_cast<double>(d) * mean);
    m_aWindow.assign(aWin.begin(), aWin.end());
    for (double& w : m_aWindow)
        w *= scale;

    m_iTestKind = s.iTestKind;
    m_dFs = s.dFs;
    m_nFirst = s.nFirstLine;
    m_nLines = s.nLineNum;
    m_nSeg = d;
    m_nHop = u;
    m_dRampUp = v;
    // Hops until a new drive has passed the whole DMA ring and the response delay.
    const uint64_t ui64Board = s.ui64RespDelay + 16 * s.ui64BoardFrame;
    const uint64_t ui64Ctrl = (ui64Board + s.ui64OvsRatio - 1) / s.ui64OvsRatio;
    m_nSettleHops = static_cast<size_t>((ui64Ctrl + u - 1) / u);
    m_iClipType = s.iClipType;
    m_dClipSigma = s.dClipSigma;
    m_dClipVoltage = s.dClipVoltage;
    m_dClipAbortRat = s.dClipAbortRat;
    m_dSoftCfIni = s.dSoftCfIni;
    m_dFirstLevelRatio = std::pow(10.0, s.dFirstLevel / 20.0);
    m_dIniDrv = s.dIniDrv;

    const size_t L = m_nLines;
    m_aReq.assign(L, 0.0);
    m_aCur.assign(L, 0.0);
    m_aMapNew.assign(L, -1);
    m_aMapOld.assign(L, -1);
    m_aAmp.SetSize(L, 0.0);
    (void)m_aSpec.Create(true, L);
    m_aBlock.assign(m, 0.0);
    m_aOverlap.assign(m, 0.0);
    m_aRing.assign(m, 0.0);
    m_aHistRms.assign(2 * d, 0.0);
    m_aHistPeak.assign(2 * d, 0.0);
    m_aStageAmp.assign(L, 0.0);
    m_aStageMap.assign(L, -1);
    if (m_iClipType == 2) {
        const size_t nSoft = m_nFirst + L;
        m_aSoft.assign(nSoft, 0.0);
        m_aSoftRe.assign(nSoft, 0.0);
        m_aSoftIm.assign(nSoft, 0.0);
        m_aCand.assign(m, 0.0);
        m_aBestCand.assign(m, 0.0);
        m_aX0.assign(m, 0.0);
        m_aWork.assign(m, 0.0);
        m_aLineRe.assign(L, 0.0);
        m_aLineIm.assign(L, 0.0);
    }
    {
        const std::lock_guard<std::mutex> lock(m_mtxStage);
        m_bStaged = false;
    }
    m_nFft = m;
    Reset(false);
    return true;
}

void CRandomHwDrvGen::Reset(bool bResume) noexcept
{
    if (m_nFft == 0)
        return;
    LclTakeStaged();
    m_aCur = m_aReq;
    m_aMapOld = m_aMapNew;
    std::fill(m_aBlock.begin(), m_aBlock.end(), 0.0);
    std::fill(m_aOverlap.begin(), m_aOverlap.end(), 0.0);
    std::fill(m_aRing.begin(), m_aRing.end(), 0.0);
    m_nRot = m_nOvlPos = m_nWrite = m_nRead = m_nAvail = 0;
    std::fill(m_aHistRms.begin(), m_aHistRms.end(), 0.0);
    std::fill(m_aHistPeak.begin(), m_aHistPeak.end(), 0.0);
    m_bLimited = false;
    m_bRampPending = false;
    m_nSettleCount = 0;
    m_dDriveRms.store(0.0, std::memory_order_relaxed);
    m_dCrest.store(0.0, std::memory_order_relaxed);
    m_bSettled.store(false, std::memory_order_release);
    m_bOverLimit.store(false, std::memory_order_relaxed);
    m_bStop.store(false, std::memory_order_relaxed);
    if (m_iClipType == 2) {
        LclRefreshSoftSpec();
        m_bRmsRefresh = false;
        m_bSoftClamped = false;
        if (!bResume) {
            m_dRmsEst = 3.0 * m_dIniDrv;
            m_dCfTarget = m_dSoftCfIni;
            m_iLowerCount = 0;
            m_dLevelRatio = m_dFirstLevelRatio;
            m_dPeakLimit = m_dHeldLimit = m_dSoftCfIni * 3.0 * m_dIniDrv / m_dFirstLevelRatio;
            m_dClipFactor = m_dSoftCfIni < 4.5 ? 0.05 : 1.5;
            m_dClipThreshold = m_dPeakLimit * m_dClipFactor;
        }
        LclPublishClip();
    }
}

bool CRandomHwDrvGen::SetDriveSpec(std::span<const double> aAmp, std::span<const int64_t> aBandMap,
                                   bool bRamp, bool bSettleRestart, double dLevelRatio,
                                   bool bCrestRefresh) noexcept
{
    if (m_nFft == 0 || aAmp.size() != m_nLines || (!aBandMap.empty() && aBandMap.size() != m_nLines))
        return false;
    const std::lock_guard<std::mutex> lock(m_mtxStage);
    std::copy(aAmp.begin(), aAmp.end(), m_aStageAmp.begin());
    m_bStageMap = !aBandMap.empty();
    if (m_bStageMap)
        std::copy(aBandMap.begin(), aBandMap.end(), m_aStageMap.begin());
    // Requests not yet taken by the output thread merge: any immediate one makes the change
    // immediate, and a settle restart or crest refresh of any of them stays requested.
    m_bStageNoRamp = (m_bStaged && m_bStageNoRamp) || !bRamp;
    m_bStageSettle = (m_bStaged && m_bStageSettle) || bSettleRestart;
    m_bStageCrest = (m_bStaged && m_bStageCrest) || bCrestRefresh;
    m_dStageLevel = dLevelRatio;
    m_bStaged = true;
    return true;
}

void CRandomHwDrvGen::LclTakeStaged() noexcept
{
    std::unique_lock<std::mutex> lock(m_mtxStage, std::try_to_lock);
    if (!lock.owns_lock() || !m_bStaged)
        return;  // the control thread is staging: the next hop takes it
    m_bStaged = false;
    std::copy(m_aStageAmp.begin(), m_aStageAmp.end(), m_aReq.begin());
    if (m_bStageMap)
        std::copy(m_aStageMap.begin(), m_aStageMap.end(), m_aMapNew.begin());
    else
        std::fill(m_aMapNew.begin(), m_aMapNew.end(), int64_t{-1});
    const bool bRamp = !m_bStageNoRamp;
    const bool bSettle = m_bStageSettle;
    const bool bCrest = m_bStageCrest;
    const double dLevel = m_dStageLevel;
    lock.unlock();
    LclApplySpec(bRamp, bSettle, dLevel, bCrest);
}

void CRandomHwDrvGen::LclApplySpec(bool bRamp, bool bSettleRestart, double dLevelRatio,
                                   bool bCrestRefresh) noexcept
{
    if (!bRamp)
        m_aMapOld = m_aMapNew;
    if (m_iClipType == 2 && CMatBasic::DoubleCmpByRatio(dLevelRatio, m_dLevelRatio, 1e-5) != 0)
        m_dLevelRatio = dLevelRatio;
    if (bRamp) {
        if (bSettleRestart) {
            m_nSettleCount = m_nSettleHops;
            m_bSettled.store(false, std::memory_order_release);
        }
        m_bRampPending = true;
        if (m_iClipType == 2 && !m_bRmsRefresh && bCrestRefresh) {
            m_dRmsEst = CMatSpec::CalcAmpRms(m_aReq.data(), m_nLines, 0, m_nLines - 1, kNoDcLine);
            m_bRmsRefresh = true;
            UpdateClipLevel(true);
            std::fill(m_aOverlap.begin(), m_aOverlap.end(), 0.0);
        }
        return;
    }
    m_bRampPending = false;
    m_aCur = m_aReq;
    if (m_iClipType == 2) {
        LclRefreshSoftSpec();
        if (m_bRmsRefresh) {
            m_dRmsEst = CMatSpec::CalcAmpRms(m_aReq.data(), m_nLines, 0, m_nLines - 1, kNoDcLine);
            m_bRmsRefresh = false;
            UpdateClipLevel(false);
        }
    }
}

bool CRandomHwDrvGen::RampSpec(std::span<double> aCur, std::span<const double> aReq,
                               std::span<int64_t> aOldMap, std::span<const int64_t> aNewMap,
                               double dRampUp) noexcept
{
    const size_t n = std::min(aCur.size(), aReq.size());
    const bool bMaps = aOldMap.size() >= n && aNewMap.size() >= n;
    // A line that starts from nothing starts from a floor far below the requested lines. The
    // floor comes from the smallest line actually requested: lines requested at 0 would make it
    // 0 and leave a silent line silent for ever while the ramp reported itself complete.
    double dMinPos = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < n; ++k) {
        if (aReq[k] > 0.0)
            dMinPos = std::min(dMinPos, aReq[k]);
    }
    const double fl = std::isfinite(dMinPos) ? 8e-8 * dMinPos : 0.0;
    bool bComplete = true;
    for (size_t k = 0; k < n; ++k) {
        const double r = aReq[k];
        double c = aCur[k];
        const double before = c;
        if (bMaps) {
            const bool bChanged = aNewMap[k] != aOldMap[k];
            if (bChanged)
                aOldMap[k] = aNewMap[k];
            if (bChanged || aNewMap[k] >= 0) {
                aCur[k] = r;
                bComplete = bComplete && before == r;
                continue;
            }
        }
        if (c < r)
            c = c < fl ? fl : std::min(r, c * dRampUp);
        else if (c > r)
            c = r == 0.0 ? 0.0 : std::max(r, c / dRampUp);
        aCur[k] = c;
        if (c != before)
            bComplete = false;
    }
    return bComplete;
}

bool CRandomHwDrvGen::Generate(size_t n, double* pDrive, double* pLevelBase, double* pRms, bool* pLimited,
                               bool* pOverLimit, bool* pNewlySettled, bool bPaused, bool bStopping) noexcept
{
    if (m_nFft == 0 || pDrive == nullptr || pLevelBase == nullptr || pRms == nullptr || pLimited == nullptr ||
        pOverLimit == nullptr || pNewlySettled == nullptr)
        return false;
    const bool bSettledAtEntry = m_bSettled.load(std::memory_order_relaxed);
    const size_t N = m_nFft;
    bool bNewlySettled = false;
    size_t i = 0;
    for (;;) {
        const size_t take = std::min(n - i, m_nAvail);
        for (size_t j = 0; j < take; ++j)
            pDrive[i + j] = m_aRing[(m_nRead + j) % N];
        m_nRead = (m_nRead + take) % N;
        m_nAvail -= take;
        i += take;
        if (i == n)
            break;
        const bool bWasSettled = m_bSettled.load(std::memory_order_relaxed);
        if (!LclHop(bPaused, bStopping, true))
            return false;
        bNewlySettled = bNewlySettled || (!bWasSettled && m_bSettled.load(std::memory_order_relaxed));
    }
    std::fill_n(pLevelBase, n, bSettledAtEntry ? 0.0 : 10.0);
    *pRms = m_dDriveRms.load(std::memory_order_relaxed);
    *pLimited = m_bLimited;
    *pOverLimit = m_bOverLimit.load(std::memory_order_relaxed);
    *pNewlySettled = bNewlySettled;
    return true;
}

bool CRandomHwDrvGen::LclHop(bool bPaused, bool bStopping, bool bToRing) noexcept
{
    LclTakeStaged();
    if (m_bRampPending && !m_bOverLimit.load(std::memory_order_relaxed)) {
        const bool bBands = m_iTestKind == 3 || m_iTestKind == 4;
        if (RampSpec(m_aCur, m_aReq, bBands ? std::span<int64_t>(m_aMapOld) : std::span<int64_t>(),
                     bBands ? std::span<const int64_t>(m_aMapNew) : std::span<const int64_t>(), m_dRampUp))
            m_bRampPending = false;
        if (m_iClipType == 2) {
            LclRefreshSoftSpec();
            if (m_bRmsRefresh) {
                m_dRmsEst = CMatSpec::CalcAmpRms(m_aReq.data(), m_nLines, 0, m_nLines - 1, kNoDcLine);
                UpdateClipLevel(false);
            }
        }
    }
    if (m_iClipType == 2) {
        if (!SoftClipHop())
            return false;
    } else {
        if (!LclRandomHop())
            return false;
        if (bToRing) {
            for (size_t j = 0; j < m_nHop; ++j)
                m_aRing[(m_nWrite + j) % m_nFft] = m_aOverlap[(m_nOvlPos + j) % m_nFft];
        }
    }
    if (bToRing)
        LclFinishHop(bPaused, bStopping);
    return true;
}

bool CRandomHwDrvGen::LclRandomHop() noexcept
{
    const size_t N = m_nFft;
    const size_t u = m_nHop;
    std::copy(m_aCur.begin(), m_aCur.end(), m_aAmp.begin());
    if (!CMatSpec::GenRandomPhaseSpec(&m_aSpec, m_aAmp, &m_uiSeed))
        return false;
    if (!m_fft.Inverse(m_aSpec.GetRealPtr(), m_aSpec.GetImagPtr(), m_nFirst, m_nLines, m_aBlock.data()))
        return false;
    for (size_t j = 0; j < N; ++j) {
        const double w = m_aWindow[j] * m_aBlock[(m_nRot + j) % N];
        double& o = m_aOverlap[(m_nOvlPos + j) % N];
        o = j < N - u ? o + w : w;
    }
    return true;
}

void CRandomHwDrvGen::LclFinishHop(bool bPaused, bool bStopping) noexcept
{
    const size_t N = m_nFft;
    const size_t u = m_nHop;
    double sq = 0.0;
    double peak = 0.0;
    for (size_t j = 0; j < u; ++j) {
        const double v = m_aRing[(m_nWrite + j) % N];
        sq += v * v;
        peak = std::max(peak, std::abs(v));
    }
    std::copy_backward(m_aHistRms.begin(), m_aHistRms.end() - 1, m_aHistRms.end());
    std::copy_backward(m_aHistPeak.begin(), m_aHistPeak.end() - 1, m_aHistPeak.end());
    m_aHistRms[0] = std::sqrt(sq / static_cast<double>(u));
    m_aHistPeak[0] = peak;
    // The rms over the whole history: a mean of the hops' own rms values would fall short of it
    // wherever a hop holds few degrees of freedom (a narrow band in short hops).
    double msSum = 0.0;
    double p = 0.0;
    for (size_t h = 0; h < m_aHistRms.size(); ++h) {
        msSum += m_aHistRms[h] * m_aHistRms[h];
        p = std::max(p, m_aHistPeak[h]);
    }
    const double rms = std::sqrt(msSum / static_cast<double>(m_aHistRms.size()));

    bool bLimited = m_iClipType == 2 && m_bSoftClamped;
    if (m_iClipType == 1 && p > m_dClipSigma * rms) {
        bLimited = true;
        p = m_dClipSigma * rms;
    }
    if (p > kOutputRange) {
        bLimited = true;
        p = kOutputRange;
    }
    if (bLimited) {
        for (size_t j = 0; j < u; ++j) {
            double& v = m_aRing[(m_nWrite + j) % N];
            v = std::clamp(v, -p, p);
        }
    }
    m_bLimited = bLimited;
    if (rms != 0.0)
        m_dCrest.store(p / rms, std::memory_order_relaxed);
    m_dDriveRms.store(rms, std::memory_order_relaxed);
    if (!bPaused && !bStopping && rms >= m_dClipAbortRat * m_dClipVoltage)
        m_bOverLimit.store(true, std::memory_order_relaxed);
    if (!m_bRampPending && !m_bSettled.load(std::memory_order_relaxed)) {
        if (m_nSettleCount > 0)
            --m_nSettleCount;
        if (m_nSettleCount < 1)
            m_bSettled.store(true, std::memory_order_release);
    }
    m_nRot = (m_nRot + u) % N;
    m_nOvlPos = (m_nOvlPos + u) % N;
    m_nWrite = (m_nWrite + u) % N;
    m_nAvail += u;
}

void CRandomHwDrvGen::Prefill() noexcept
{
    if (m_nFft == 0)
        return;
    LclTakeStaged();
    const size_t N = m_nFft;
    const size_t u = m_nHop;
    m_nRot = m_nOvlPos = m_nWrite = m_nRead = m_nAvail = 0;
    std::fill(m_aOverlap.begin(), m_aOverlap.end(), 0.0);
    for (size_t h = 0; h < m_nSeg; ++h) {
        if (m_iClipType == 2)
            (void)SoftClipHop();
        else
            (void)LclRandomHop();
        m_nRot = (m_nRot + u) % N;
        m_nOvlPos = (m_nOvlPos + u) % N;
        m_nWrite = (m_nWrite + u) % N;
        m_nRead = (m_nRead + u) % N;
    }
    m_nAvail = 0;
}

// --- Crest-factor control ----------------------------------------------------------------------

void CRandomHwDrvGen::LclPublishClip() noexcept
{
    m_dPeakLimitPub.store(m_dPeakLimit, std::memory_order_relaxed);
    m_dHeldLimitPub.store(m_dHeldLimit, std::memory_order_relaxed);
    m_dCfTargetPub.store(m_dCfTarget, std::memory_order_relaxed);
}

bool CRandomHwDrvGen::GetClipLimits(double* pPeakLimit, double* pCfTarget) const noexcept
{
    if (pPeakLimit == nullptr || pCfTarget == nullptr)
        return false;
    *pPeakLimit = m_dHeldLimitPub.load(std::memory_order_relaxed);
    *pCfTarget = m_dCfTargetPub.load(std::memory_order_relaxed);
    return true;
}

void CRandomHwDrvGen::SetClipLimits(double dPeakLimit, double dCfTarget) noexcept
{
    m_dHeldLimit = dPeakLimit;
    m_dCfTarget = dCfTarget;
    m_iLowerCount = 0;
    LclPublishClip();
}

void CRandomHwDrvGen::UpdateClipLevel(bool bForced) noexcept
{
    const double p = m_dRmsEst * m_dCfTarget / m_dLevelRatio;
    if (bForced || p > m_dHeldLimit) {
        m_dHeldLimit = p;
        m_iLowerCount = 0;
        m_dPeakLimit = p;
    } else if (p < 0.97 * m_dHeldLimit) {
        ++m_iLowerCount;
        if (m_iLowerCount >= 5) {
            // Lower by 3 % at a time, and keep what is already summed inside the new limit.
            m_dHeldLimit *= 0.97;
            for (double& v : m_aOverlap)
                v = std::clamp(v, -m_dHeldLimit, m_dHeldLimit);
            m_iLowerCount = 0;
        }
        m_dPeakLimit = m_dHeldLimit;
    } else {
        m_iLowerCount = 0;
        m_dPeakLimit = m_dHeldLimit;
    }
    m_dClipFactor = m_dCfTarget < 4.5 ? 0.05 : 1.5;
    m_dClipThreshold = m_dClipFactor * m_dPeakLimit;
    LclPublishClip();
}

void CRandomHwDrvGen::LclRefreshSoftSpec() noexcept
{
    std::fill(m_aSoft.begin(), m_aSoft.begin() + static_cast<std::ptrdiff_t>(m_nFirst), 0.0);
    std::copy(m_aCur.begin(), m_aCur.end(), m_aSoft.begin() + static_cast<std::ptrdiff_t>(m_nFirst));
}

void CRandomHwDrvGen::LclBlockStats(const double* p, size_t n, double* pPeak, double* pCrest) noexcept
{
    double peak = 0.0;
    double sq = 0.0;
    for (size_t j = 0; j < n; ++j) {
        peak = std::max(peak, std::abs(p[j]));
        sq += p[j] * p[j];
    }
    const double rms = std::sqrt(sq / static_cast<double>(n));
    *pPeak = peak;
    *pCrest = rms != 0.0 ? peak / rms : 0.0;
}

void CRandomHwDrvGen::RandomPhaseBlock() noexcept
{
    const size_t nSoft = m_aSoft.size();
    m_aSoftRe[0] = 0.0;
    m_aSoftIm[0] = 0.0;
    for (size_t k = 1; k < nSoft; ++k) {
        const double th = 2.0 * std::numbers::pi * CMatBasic::GenRandom(&m_uiSeed);
        m_aSoftRe[k] = m_aSoft[k] * std::cos(th);
        m_aSoftIm[k] = m_aSoft[k] * std::sin(th);
    }
    (void)m_fft.Inverse(m_aSoftRe.data(), m_aSoftIm.data(), 0, nSoft, m_aX0.data());
}

bool CRandomHwDrvGen::SoftClipBlock() noexcept
{
    const size_t N = m_nFft;
    const size_t L = m_nLines;
    double bestPeak = std::numeric_limits<double>::infinity();
    const auto keep = [&](const std::vector<double>& b, double peak) {
        if (peak < bestPeak) {
            bestPeak = peak;
            m_aCand = b;
        }
    };
    for (int attempt = 0; attempt < kSoftClipBlockAttempts && !m_bStop.load(std::memory_order_relaxed);
         ++attempt) {
        RandomPhaseBlock();
        double peak = 0.0;
        double cf = 0.0;
        LclBlockStats(m_aX0.data(), N, &peak, &cf);
        keep(m_aX0, peak);
        if (peak <= m_dPeakLimit) {
            m_aCand = m_aX0;
            return true;
        }
        if (cf > kCrestGiveUp)
            continue;
        m_aWork = m_aX0;
        double prevCf = -1.0;
        for (int it = 1; it <= kSoftClipBlockIterations; ++it) {
            for (double& v : m_aWork)
                v = std::clamp(v, -m_dClipThreshold, m_dClipThreshold);
            if (!m_fft.Forward(m_aWork.data(), m_nFirst, L, m_aLineRe.data(), m_aLineIm.data()))
                return false;
            // Keep the clipped block's phases, restore the amplitudes of the spectrum.
            for (size_t k = 0; k < L; ++k) {
                const double a = m_aSoft[m_nFirst + k];
                const double mag = std::hypot(m_aLineRe[k], m_aLineIm[k]);
                if (mag > 0.0) {
                    m_aLineRe[k] *= a / mag;
                    m_aLineIm[k] *= a / mag;
                } else {
                    m_aLineRe[k] = a;
                    m_aLineIm[k] = 0.0;
                }
            }
            if (!m_fft.Inverse(m_aLineRe.data(), m_aLineIm.data(), m_nFirst, L, m_aWork.data()))
                return false;
            LclBlockStats(m_aWork.data(), N, &peak, &cf);
            keep(m_aWork, peak);
            if (peak <= m_dPeakLimit) {
                m_aCand = m_aWork;
                return true;
            }
            if (cf > kCrestGiveUp || (prevCf >= 0.0 && cf > prevCf + 0.01))
                break;
            prevCf = cf;
        }
    }
    return false;
}

double CRandomHwDrvGen::LclOverlapPeak(size_t nShift, double dStopAbove, size_t* pSamples) const noexcept
{
    const size_t N = m_nFft;
    const size_t n = N - m_nHop;
    double peak = 0.0;
    // Walk in runs where neither the overlap position nor the shifted candidate wraps.
    size_t j = 0;
    while (j < n) {
        const size_t o = (m_nOvlPos + j) % N;
        const size_t c = (j + nShift) % N;
        const size_t run = std::min({n - j, N - o, N - c});
        const double* pO = m_aOverlap.data() + o;
        const double* pC = m_aCand.data() + c;
        const double* pW = m_aWindow.data() + j;
        for (size_t r = 0; r < run; ++r) {
            peak = std::max(peak, std::abs(pO[r] + pW[r] * pC[r]));
            if (peak > dStopAbove) {
                *pSamples = j + r + 1;
                return peak;  // cannot fit and cannot beat the best placement
            }
        }
        j += run;
    }
    *pSamples = n;
    return peak;
}

bool CRandomHwDrvGen::TryShifts(size_t* pBudget, double* pBestPeak, size_t* pBestShift) noexcept
{
    const size_t N = m_nFft;
    const size_t nTries = std::min(N, kSoftClipMaxShiftTrials);
    size_t shift = 0;
    for (size_t t = 0; t<nTries&& * pBudget> 0 && !m_bStop.load(std::memory_order_relaxed); ++t) {
        size_t nSamples = 0;
        const double peak = LclOverlapPeak(shift, std::max(m_dPeakLimit, *pBestPeak), &nSamples);
        *pBudget -= std::min(*pBudget, nSamples);
        m_nLastTrials.store(m_nLastTrials.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        if (peak < *pBestPeak) {
            *pBestPeak = peak;
            *pBestShift = shift;
            m_aBestCand = m_aCand;
        }
        if (peak <= m_dPeakLimit)
            return true;
        shift = static_cast<size_t>(std::floor(CMatBasic::GenRandom(&m_uiSeed) * static_cast<double>(N))) % N;
    }
    return false;
}

bool CRandomHwDrvGen::SoftClipHop() noexcept
{
    const size_t N = m_nFft;
    const size_t u = m_nHop;
    size_t budget = kSoftClipShiftBlocks * N;  // samples the shift trials may look at
    m_nLastTrials.store(0, std::memory_order_relaxed);
    double bestPeak = std::numeric_limits<double>::infinity();
    size_t bestShift = 0;
    bool bFound = false;
    bool bHaveBest = false;
    int rounds = 0;
    while (!m_bStop.load(std::memory_order_relaxed) && rounds < kSoftClipMaxRounds) {
        ++rounds;
        if (SoftClipBlock()) {
            bHaveBest = true;
            if (TryShifts(&budget, &bestPeak, &bestShift)) {
                bFound = true;
                break;
            }
        }
        // Nothing fitted: loosen the target a little for this and the following hops.
        m_dCfTarget += 0.1;
        UpdateClipLevel(false);
        if (budget == 0)
            break;  // another shaped block could not be placed anyway
    }
    m_iLastRounds.store(rounds, std::memory_order_relaxed);
    if (!bHaveBest) {
        // No block was shaped (the search was ended or every shaping failed): take the least
        // peaky candidate there is, or a fresh random block, at its own position.
        if (rounds == 0) {
            RandomPhaseBlock();
            m_aCand = m_aX0;
        }
        m_aBestCand = m_aCand;
        bestShift = 0;
    }
    // The accepted sum over the overlap, then the candidate's tail; a placement that does not fit
    // is clamped to the peak limit, so the search bound never lets the peak through.
    m_bSoftClamped = false;
    const double lim = m_dPeakLimit;
    for (size_t j = 0; j < N; ++j) {
        const double w = m_aWindow[j] * m_aBestCand[(j + bestShift) % N];
        double& o = m_aOverlap[(m_nOvlPos + j) % N];
        double v = j < N - u ? o + w : w;
        if (!bFound && std::abs(v) > lim && j < N - u) {
            v = std::clamp(v, -lim, lim);
            m_bSoftClamped = true;
        }
        o = v;
    }
    for (size_t j = 0; j < u; ++j)
        m_aRing[(m_nWrite + j) % N] = m_aOverlap[(m_nOvlPos + j) % N];
    return true;
}
