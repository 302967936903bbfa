#include "random_hw/random_hw_sor_parts.h"

#include "random/random_def.h"

#include <algorithm>

using namespace j5_plus::random_hw;
using j5_plus::common::CDataArrayMtxFloatT;

namespace {

// Row i of a one-column matrix of the frame path when it holds at least n samples; else null.
template <typename TPtr, typename TMtx>
TPtr RowOf(TMtx* pMtx, size_t i, size_t n) noexcept
{
    if (pMtx == nullptr || i >= pMtx->GetRow() || pMtx->GetCol() == 0)
        return nullptr;
    const auto* pElm = pMtx->GetElmPtr(i, 0);
    if (pElm == nullptr || pElm->size() < n || pElm->empty())
        return nullptr;
    return const_cast<TPtr>(pElm->data());
}

}  // namespace

CRandomHwSorPartsTones::~CRandomHwSorPartsTones() = default;

void CRandomHwSorPartsTones::Reset()
{
    m_tones.Reset();
    m_nTone = 0;
    m_nCh = 0;
    m_aMask.clear();
    m_bHoldStatus = false;
}

bool CRandomHwSorPartsTones::Setup(const random::CRandomDef& def, double dFs, double dDeltaF,
                                   uint64_t ui64FirstLine, size_t nLines)
{
    m_bHoldStatus = false;
    if (!m_tones.Setup(def, dFs, dDeltaF, ui64FirstLine, nLines)) {
        Reset();
        return false;
    }
    m_nTone = m_tones.GetToneNum();
    m_nCh = m_tones.GetChNum();
    m_aMask.assign(nLines, 0);
    for (auto* p : {&m_apOutFreq, &m_apOutLevel, &m_apOutAmp, &m_apOutEnv})
        p->assign(m_nTone, nullptr);
    for (auto* p : {&m_apInFreq, &m_apInLevel, &m_apInAmp, &m_apInEnv})
        p->assign(m_nTone, nullptr);
    m_apInResp.assign(m_nCh, nullptr);
    m_held.aTone.assign(m_nTone, CRandomHwSorStatus::CTone{});
    m_held.aToneCh.assign(m_nTone, std::vector<double>(m_nCh, 0.0));
    return true;
}

void CRandomHwSorPartsTones::SetLevel(const random::CRandomDef&, bool bRestart, double dLinLevel)
{
    m_bHoldStatus = false;
    m_tones.SetLevel(bRestart, dLinLevel);
}

void CRandomHwSorPartsTones::SetRequestedLevel(const random::CRandomDef&, double dLinLevel, bool bDeferred)
{
    if (!bDeferred)
        m_bHoldStatus = false;
    m_tones.SetRequestedLevel(dLinLevel, bDeferred);
}

void CRandomHwSorPartsTones::SetSweepEnable(bool bEnable)
{
    if (bEnable)
        m_bHoldStatus = false;
    (void)m_tones.SetSweepEnable(false, bEnable);
}

void CRandomHwSorPartsTones::SetDriveResponse(std::span<const double> aCtrlXfr,
                                              std::span<const double> aXfrRe, std::span<const double> aXfrIm)
{
    (void)m_tones.SetDriveResponse(aCtrlXfr, aXfrRe, aXfrIm);
}

void CRandomHwSorPartsTones::CopyLastResponse()
{
    LclStatus(&m_held);
    m_bHoldStatus = true;
}

bool CRandomHwSorPartsTones::IsReady() const
{
    return m_tones.IsLastBlockClean() && m_tones.GetEqState() == 5;
}

void CRandomHwSorPartsTones::GetStatus(CRandomHwSorStatus* pStatus) const
{
    if (pStatus == nullptr)
        return;
    if (!m_bHoldStatus) {
        LclStatus(pStatus);
        return;
    }
    // Stopping: the sweep values as they are now, the tones' values as they were measured last.
    LclStatus(pStatus);
    pStatus->aTone = m_held.aTone;
    pStatus->aToneCh = m_held.aToneCh;
    pStatus->bAlarm = m_held.bAlarm;
    pStatus->bAbort = m_held.bAbort;
}

void CRandomHwSorPartsTones::LclStatus(CRandomHwSorStatus* pStatus) const
{
    CRandomHwSorTonesStatus st;
    m_tones.GetStatus(&st);
    pStatus->bActive = st.bActive;
    pStatus->dBaseFreq = st.dBaseFreq;
    pStatus->ui32SwTimes = st.ui32SwTimes;
    pStatus->ui32SwTimesAll = st.ui32SwTimesAll;
    pStatus->iDirection = st.iDirection;
    pStatus->ui32Elapsed = st.ui32Elapsed;
    pStatus->bInElpCount = st.bCounting;
    pStatus->bTurn = st.bTurn;
    pStatus->bTurnPause = st.bTurn;
    pStatus->ui32TurnPauseElp = static_cast<uint32_t>(std::max<int32_t>(0, st.iTurnElapsed));
    pStatus->dSwSpeedMag = st.dSwSpeedMag;
    pStatus->bSwFix = st.bFixed;
    pStatus->ui32SwFixElp = st.bFixed ? st.ui32Elapsed : 0;
    pStatus->bForceReverse = st.bForceReverse;
    pStatus->bForceNextSweep = st.bForceNextSweep;
    pStatus->bAlarm = st.bAlarm;
    pStatus->bAbort = st.bAbort;
    pStatus->iUnitCode = static_cast<int32_t>(st.eUnitCode);
    pStatus->iCtrlState = st.iCtrlState;
    pStatus->aTone.resize(m_nTone);
    pStatus->aToneCh.resize(m_nTone);
    for (size_t i = 0; i < m_nTone; ++i) {
        std::vector<double>& aCh = pStatus->aToneCh[i];
        aCh.resize(m_nCh);
        CRandomHwSorToneStatus tone;
        (void)m_tones.GetToneStatus(i, &tone, aCh);
        CRandomHwSorStatus::CTone& out = pStatus->aTone[i];
        out.bInRange = tone.bInRange;
        out.dFreq = tone.dFreq;
        out.dRef = tone.dRef;
        out.dResp = tone.dCtrl;
        out.dDrive = tone.dDrive;
        out.bAlarm = tone.bAlarm;
        out.bAbort = tone.bAbort;
        out.bLimit = tone.bLimit;
        out.dLimitRatio = tone.dLimitRatio;
    }
}

bool CRandomHwSorPartsTones::ToCtrlData(random::CRandomCtrlDataSorTones* pData) const
{
    return m_tones.ToCtrlData(pData);
}

bool CRandomHwSorPartsTones::FromCtrlData(const random::CRandomCtrlDataSorTones& data)
{
    m_bHoldStatus = false;
    return m_tones.FromCtrlData(data);
}

bool CRandomHwSorPartsTones::OutputFrame(const CRandomHwToneSignals& block, size_t nLen, bool bHold,
                                         bool* pbTestOver) noexcept
{
    if (block.pSum == nullptr || block.pTag == nullptr || block.pSum->size() < nLen ||
        block.pTag->size() < nLen || m_apOutFreq.size() != m_nTone)
        return false;
    for (size_t i = 0; i < m_nTone; ++i) {
        m_apOutFreq[i] = RowOf<double*>(block.pFreq, i, nLen);
        m_apOutLevel[i] = RowOf<double*>(block.pLevel, i, nLen);
        m_apOutAmp[i] = RowOf<double*>(block.pAmp, i, nLen);
        m_apOutEnv[i] = RowOf<double*>(block.pEnv, i, nLen);
    }
    CRandomHwSorFrame frame;
    frame.nLen = nLen;
    frame.aFreq = m_apOutFreq;
    frame.aLevel = m_apOutLevel;
    frame.aDriveAmp = m_apOutAmp;
    frame.aEnvelope = m_apOutEnv;
    frame.pToneSum = block.pSum->data();
    static_assert(sizeof(unsigned int) == sizeof(uint32_t));
    frame.pLevelTag = reinterpret_cast<uint32_t*>(block.pTag->data());
    return m_tones.OutputFrame(frame, bHold, pbTestOver, {}, {});
}

bool CRandomHwSorPartsTones::MeasureFrame(const CDataArrayMtxFloatT<double>& respRing,
                                          const CRandomHwToneSignals& rings, size_t iStart, size_t nLen,
                                          std::span<double* const> aRespCtrl) noexcept
{
    if (rings.pTag == nullptr || m_apInResp.size() != m_nCh || respRing.GetRow() < m_nCh || m_nCh == 0)
        return false;
    const auto* pElm0 = respRing.GetCol() > 0 ? respRing.GetElmPtr(0, 0) : nullptr;
    const size_t nRing = pElm0 != nullptr ? pElm0->size() : 0;
    if (nRing == 0 || rings.pTag->size() < nRing)
        return false;
    for (size_t c = 0; c < m_nCh; ++c)
        m_apInResp[c] = RowOf<const double*>(&respRing, c, nRing);
    for (size_t i = 0; i < m_nTone; ++i) {
        m_apInFreq[i] = RowOf<const double*>(rings.pFreq, i, nRing);
        m_apInLevel[i] = RowOf<const double*>(rings.pLevel, i, nRing);
        m_apInAmp[i] = RowOf<const double*>(rings.pAmp, i, nRing);
        m_apInEnv[i] = RowOf<const double*>(rings.pEnv, i, nRing);
    }
    CRandomHwSorRing ring;
    ring.nRingLen = nRing;
    ring.aResp = m_apInResp;
    ring.aFreq = m_apInFreq;
    ring.aLevel = m_apInLevel;
    ring.aDriveAmp = m_apInAmp;
    ring.aEnvelope = m_apInEnv;
    ring.pLevelTag = reinterpret_cast<const uint32_t*>(rings.pTag->data());
    return m_tones.MeasureFrame(aRespCtrl, m_aMask, ring, iStart, nLen, true);
}

std::unique_ptr<CRandomHwSorParts> j5_plus::random_hw::MakeRandomHwSorParts()
{
    return std::make_unique<CRandomHwSorPartsTones>();
}
