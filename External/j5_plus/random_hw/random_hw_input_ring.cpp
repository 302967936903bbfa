#include "random_hw/random_hw_input_ring.h"

#include "random_hw/random_hw_frame_store.h"

#include <algorithm>
#include <cmath>

#include <pthread.h>
#include <sched.h>

using namespace j5_plus::random_hw;
namespace thread_event = j5_plus::common::thread_event;

namespace {

// Holds the calling thread at real-time priority while it holds the ring's lock, so that a
// board thread waiting for the lock never waits behind a preempted holder. A thread that runs
// at real-time priority already, or that may not raise itself, is left as it is.
class ScopedTimeCritical final {
public:
    ScopedTimeCritical() noexcept
    {
        const pthread_t self = pthread_self();
        if (pthread_getschedparam(self, &m_iPolicy, &m_param) != 0 || m_iPolicy == SCHED_FIFO ||
            m_iPolicy == SCHED_RR)
            return;
        sched_param raised{};
        raised.sched_priority = sched_get_priority_max(SCHED_FIFO);
        m_bRaised = pthread_setschedparam(self, SCHED_FIFO, &raised) == 0;
    }
    ScopedTimeCritical(const ScopedTimeCritical&) = delete;
    ScopedTimeCritical& operator=(const ScopedTimeCritical&) = delete;
    ~ScopedTimeCritical()
    {
        if (m_bRaised)
            (void)pthread_setschedparam(pthread_self(), m_iPolicy, &m_param);
    }

private:
    int m_iPolicy = SCHED_OTHER;
    sched_param m_param{};
    bool m_bRaised = false;
};

// Whether [a, a + n) and [b, b + m) meet on a circle of length l (n, m ≤ l).
bool RangesMeet(size_t a, size_t n, size_t b, size_t m, size_t l) noexcept
{
    if (n == 0 || m == 0)
        return false;
    return (b + l - a) % l < n || (a + l - b) % l < m;
}

void CopyFromRing(const double* pRing, size_t nRingLen, size_t iStart, size_t nCount, double* pDst) noexcept
{
    const size_t nFirst = std::min(nCount, nRingLen - iStart);
    std::copy_n(pRing + iStart, nFirst, pDst);
    std::copy_n(pRing, nCount - nFirst, pDst + nFirst);
}

}  // namespace

CRandomHwInputRing::CRandomHwInputRing() : m_evBlockReady(thread_event::CreateEventW(false, false)) {}

bool CRandomHwInputRing::Setup(double dFs, common::matmrf::OVS_RAT eCode, size_t nCh, size_t nFrames,
                               size_t nFrameLen, size_t nBlockLen, double dOverlapRat, bool bTone,
                               size_t nTone, std::span<const double> aFactor,
                               std::span<const size_t> aChIndex)
{
    LclFree();
    const uint32_t ui32Ratio = common::CMatMrf::ConvCodeToOvsRat(eCode);
    if (ui32Ratio == 0 || !(dFs > 0.0) || nCh == 0 || nFrames == 0 || nFrameLen == 0 || nBlockLen == 0 ||
        (bTone && nTone == 0) || aFactor.size() != nCh || aChIndex.size() != nCh)
        return false;
    if (!std::isfinite(dOverlapRat) || dOverlapRat < 0.0 || dOverlapRat >= 1.0)
        return false;
    if (std::any_of(aChIndex.begin(), aChIndex.end(), [nCh](size_t i) { return i >= nCh; }))
        return false;
    const size_t nOverlap =
        static_cast<size_t>(std::floor(static_cast<double>(nBlockLen) * dOverlapRat + 0.5));
    if (nOverlap >= nBlockLen)
        return false;
    const size_t nCtrlFrameLen = (nFrameLen + ui32Ratio - 1) / ui32Ratio;
    const size_t nRingLen = nBlockLen >= nCtrlFrameLen ? 4 * nBlockLen : nCtrlFrameLen + 3 * nBlockLen;

    if (!m_conv.Setup(false, eCode, nCtrlFrameLen, nCh, bTone ? nTone : 0) ||
        !m_mtxFrame.Create(nCh, 1, nFrameLen, true) || !m_mtxRespRing.Create(nCh, 1, nRingLen, true)) {
        LclFree();
        return false;
    }
    m_aRingDrive.SetSize(nRingLen, 0.0, true);
    m_aRingRandomDrive.SetSize(nRingLen, 0.0, true);
    m_aRingLevel.SetSize(nRingLen, 0.0, true);
    if (bTone && !m_ringTone.Create(nTone, nRingLen)) {
        LclFree();
        return false;
    }
    m_apRingRow.resize(nCh);
    for (size_t c = 0; c < nCh; ++c)
        m_apRingRow[c] = m_mtxRespRing.GetDataPtr(c, 0);
    m_aFactor.assign(aFactor.begin(), aFactor.end());
    m_aChIndex.assign(aChIndex.begin(), aChIndex.end());

    m_dFs = dFs;
    m_nCh = nCh;
    m_nFrames = nFrames;
    m_nFrameLen = nFrameLen;
    m_nCtrlFrameLen = nCtrlFrameLen;
    m_nBlockLen = nBlockLen;
    m_nHop = nBlockLen - nOverlap;
    m_nRingLen = nRingLen;
    m_bTone = bTone;
    m_nTone = bTone ? nTone : 0;
    Clear();
    return true;
}

bool CRandomHwInputRing::SizeBlock(CRandomHwInputBlock* pBlock) const
{
    if (pBlock == nullptr || m_nCh == 0)
        return false;
    pBlock->nCh = m_nCh;
    pBlock->nLen = m_nBlockLen;
    pBlock->aResp.assign(m_nCh * m_nBlockLen, 0.0);
    pBlock->aRespCtrl.assign(m_nCh * m_nBlockLen, 0.0);
    pBlock->aInLevel.assign(m_nCh, 0.0);
    pBlock->aDrive.assign(m_nBlockLen, 0.0);
    pBlock->aRandomDrive.assign(m_nBlockLen, 0.0);
    pBlock->aLevelCheck.assign(m_nBlockLen, 0.0);
    pBlock->apResp.resize(m_nCh);
    pBlock->apRespCtrl.resize(m_nCh);
    for (size_t c = 0; c < m_nCh; ++c) {
        pBlock->apResp[c] = pBlock->aResp.data() + c * m_nBlockLen;
        pBlock->apRespCtrl[c] = pBlock->aRespCtrl.data() + c * m_nBlockLen;
    }
    return true;
}

void CRandomHwInputRing::Clear() noexcept
{
    {
        std::lock_guard<std::mutex> lock(m_mtxRing);
        m_iWrite = 0;
        m_nFill = 0;
        m_iRead = 0;
        m_bReading = false;
        m_bDiscard = false;
        m_ui64Total.store(0);
        m_conv.Restart();
        m_ampProb.Reset(m_ampProb.GetScale(), true);
        m_mtxRespRing.SetZero();
        m_aRingDrive.SetZero();
        m_aRingRandomDrive.SetZero();
        m_aRingLevel.SetZero();
        m_ringTone.SetZero();
    }
    (void)thread_event::ResetEvent(m_evBlockReady.get());
}

bool CRandomHwInputRing::PutFrame(const int32_t* pi32Buf, size_t uipFrame, bool bPause, bool bStop,
                                  CRandomHwFrameStore* pStore) noexcept
{
    if (pi32Buf == nullptr || pStore == nullptr || m_nCh == 0)
        return false;
    if (pStore->GetFrameLen() != m_nFrameLen || pStore->GetStoreLen() != m_nFrames * m_nFrameLen ||
        pStore->IsTone() != m_bTone || pStore->GetToneNum() != m_nTone)
        return false;

    // Channel i of the board's frame feeds the row its index names, in physical units.
    const int32_t* pFrame = pi32Buf + (uipFrame % m_nFrames) * m_nFrameLen * m_nCh;
    for (size_t i = 0; i < m_nCh; ++i) {
        const size_t row = m_aChIndex[i];
        double* pRow = m_mtxFrame.GetDataPtr(row, 0);
        const double dScale = sm_dCoefConvADToV * m_aFactor[row];
        for (size_t j = 0; j < m_nFrameLen; ++j)
            pRow[j] = pFrame[j * m_nCh + i] * dScale;
    }

    CRandomHwRateSignals in = pStore->GetSignals();
    in.pResp = &m_mtxFrame;
    if (!m_conv.FeedAll(in, m_nFrameLen, static_cast<int64_t>(pStore->GetInSlot(uipFrame)), true)) {
        std::lock_guard<std::mutex> lock(m_mtxRing);
        m_conv.Restart();
        return true;
    }
    const size_t n = m_conv.GetNumOutputData();
    if (n == 0)
        return true;

    bool bReady = false;
    {
        std::lock_guard<std::mutex> lock(m_mtxRing);
        if (m_bReading && m_nRingLen - m_nBlockLen >= n &&
            RangesMeet(m_iWrite, n, m_iRead, m_nBlockLen, m_nRingLen)) {
            // Never write into the block being copied out: continue behind it, from empty.
            m_iWrite = (m_iRead + m_nBlockLen) % m_nRingLen;
            m_nFill = 0;
        }
        if ((m_bReading && m_nRingLen - m_nBlockLen < n) || (!m_bReading && m_nRingLen < n)) {
            m_conv.Restart();
            return true;
        }
        (void)m_conv.TakeAll(LclRingSignals(), n, static_cast<int64_t>(m_iWrite));
        if (!bPause && !bStop) {
            const std::span<const double* const> aRows(m_apRingRow);
            const size_t nFirst = std::min(n, m_nRingLen - m_iWrite);
            m_ampProb.Count(aRows, m_iWrite, nFirst);
            if (n > nFirst)
                m_ampProb.Count(aRows, 0, n - nFirst);
        }
        m_iWrite = (m_iWrite + n) % m_nRingLen;
        m_nFill = std::min(m_nFill + n, m_nRingLen);
        m_ui64Total.fetch_add(n);
        bReady = m_nFill >= m_nBlockLen;
    }
    if (bReady)
        (void)thread_event::SetEvent(m_evBlockReady.get());
    return true;
}

bool CRandomHwInputRing::GetBlock(CRandomHwInputBlock* pBlock, CRandomHwToneLink* pTone,
                                  bool bDiscardReq) noexcept
{
    if (pBlock == nullptr || m_nCh == 0 || pBlock->nCh != m_nCh || pBlock->nLen != m_nBlockLen ||
        pBlock->aResp.size() != m_nCh * m_nBlockLen || pBlock->aRespCtrl.size() != m_nCh * m_nBlockLen ||
        pBlock->aInLevel.size() != m_nCh || pBlock->aDrive.size() != m_nBlockLen ||
        pBlock->aRandomDrive.size() != m_nBlockLen || pBlock->aLevelCheck.size() != m_nBlockLen ||
        pBlock->apRespCtrl.size() != m_nCh || (m_bTone && pTone == nullptr))
        return false;
    if (thread_event::WaitForEvent(m_evBlockReady.get(), sm_ui64BlockWaitMs) !=
        thread_event::WAIT_RETURN_SIGNALED)
        return false;

    bool bHave = false;
    size_t iRead = 0;
    {
        const ScopedTimeCritical priority;
        std::lock_guard<std::mutex> lock(m_mtxRing);
        m_bReading = false;
        if (m_bDiscard || bDiscardReq) {
            m_nFill = 0;
        } else if (m_nFill >= m_nBlockLen) {
            m_iRead = (m_iWrite + m_nRingLen - m_nBlockLen) % m_nRingLen;
            m_nFill = m_nBlockLen - m_nHop;
            m_bReading = true;
            bHave = true;
            iRead = m_iRead;
        }
        m_bDiscard = bDiscardReq;
    }
    if (!bHave)
        return false;

    const size_t b = m_nBlockLen;
    CopyFromRing(m_aRingLevel.data(), m_nRingLen, iRead, b, pBlock->aLevelCheck.data());
    const auto [itMin, itMax] = std::minmax_element(pBlock->aLevelCheck.begin(), pBlock->aLevelCheck.end());
    if (std::fabs(*itMin - 1.0) > sm_dLevelMarkTol || std::fabs(*itMax - 1.0) > sm_dLevelMarkTol)
        return false;  // drive not settled or not at full level; the reading flag clears next call

    for (size_t c = 0; c < m_nCh; ++c) {
        double* pDst = pBlock->aResp.data() + c * b;
        CopyFromRing(m_mtxRespRing.GetDataPtr(c, 0), m_nRingLen, iRead, b, pDst);
        double dSum = 0.0;
        for (size_t j = 0; j < b; ++j)
            dSum += pDst[j] * pDst[j];
        const double dRms = std::sqrt(dSum / static_cast<double>(b));
        pBlock->aInLevel[c] = m_aFactor[c] != 0.0 ? std::fabs(dRms / m_aFactor[c]) : 0.0;
    }
    if (m_bTone) {
        const CRandomHwToneSignals rings = m_ringTone.GetSignals();
        if (!pTone->MeasureFrame(m_mtxRespRing, rings, iRead, b,
                                 std::span<double* const>(pBlock->apRespCtrl)))
            return false;
    } else {
        std::copy(pBlock->aResp.begin(), pBlock->aResp.end(), pBlock->aRespCtrl.begin());
    }
    CopyFromRing(m_aRingDrive.data(), m_nRingLen, iRead, b, pBlock->aDrive.data());
    CopyFromRing(m_aRingRandomDrive.data(), m_nRingLen, iRead, b, pBlock->aRandomDrive.data());

    std::lock_guard<std::mutex> lock(m_mtxRing);
    m_bReading = false;
    return true;
}

void CRandomHwInputRing::RequestDiscard() noexcept
{
    std::lock_guard<std::mutex> lock(m_mtxRing);
    m_nFill = 0;
    m_bDiscard = true;
}

bool CRandomHwInputRing::SetupAmpProb(double dScale, double dUpper, double dLower, uint32_t ui32Classes,
                                      uint32_t ui32Seconds, std::span<const uint64_t> aWatched)
{
    if (std::any_of(aWatched.begin(), aWatched.end(), [this](uint64_t i) { return i >= m_nCh; }))
        return false;
    std::lock_guard<std::mutex> lock(m_mtxRing);
    return m_ampProb.SetupResponse(dScale, dUpper, dLower, ui32Classes, ui32Seconds, m_dFs, aWatched);
}

void CRandomHwInputRing::ClearAmpProb()
{
    std::lock_guard<std::mutex> lock(m_mtxRing);
    m_ampProb.Clear();
}

void CRandomHwInputRing::SetAmpProbEnable(bool bEnable)
{
    std::lock_guard<std::mutex> lock(m_mtxRing);
    m_ampProb.SetEnable(bEnable);
}

void CRandomHwInputRing::ResetAmpProb(double dScale)
{
    std::lock_guard<std::mutex> lock(m_mtxRing);
    m_ampProb.Reset(dScale, true);
}

bool CRandomHwInputRing::GetAmpProb(size_t i, common::CDataArrayFloatT<double>* pNormalized,
                                    common::CDataArrayFloatT<double>* pDensity,
                                    common::CDataArrayFloatT<double>* pPhysical, double* pRms)
{
    std::lock_guard<std::mutex> lock(m_mtxRing);
    return m_ampProb.GetAmpProb(i, pNormalized, pDensity, pPhysical, pRms);
}

bool CRandomHwInputRing::GetCrestFactors(std::span<double> aOut)
{
    std::lock_guard<std::mutex> lock(m_mtxRing);
    return m_ampProb.GetCrestFactors(aOut);
}

CRandomHwRateSignals CRandomHwInputRing::LclRingSignals() noexcept
{
    CRandomHwRateSignals sig;
    sig.pResp = &m_mtxRespRing;
    sig.pDrive = &m_aRingDrive;
    sig.pRandomDrive = &m_aRingRandomDrive;
    sig.pLevel = &m_aRingLevel;
    sig.tone = m_ringTone.GetSignals();
    return sig;
}

void CRandomHwInputRing::LclFree()
{
    std::lock_guard<std::mutex> lock(m_mtxRing);
    m_dFs = 0.0;
    m_nCh = 0;
    m_nFrames = 0;
    m_nFrameLen = 0;
    m_nCtrlFrameLen = 0;
    m_nBlockLen = 0;
    m_nHop = 0;
    m_nRingLen = 0;
    m_bTone = false;
    m_nTone = 0;
    m_aFactor.clear();
    m_aChIndex.clear();
    m_conv.Initialize();
    m_mtxFrame.Clear();
    m_mtxRespRing.Clear();
    m_aRingDrive.clear();
    m_aRingRandomDrive.clear();
    m_aRingLevel.clear();
    m_ringTone.Clear();
    m_apRingRow.clear();
    m_ampProb.Clear();
    m_iWrite = 0;
    m_nFill = 0;
    m_iRead = 0;
    m_bReading = false;
    m_bDiscard = false;
    m_ui64Total.store(0);
}
