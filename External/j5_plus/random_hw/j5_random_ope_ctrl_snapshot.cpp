// Measured-data and control-data snapshots, the restore of a stored run, and the tone data
// recorded frequency by frequency.

#include "common/mat_basic.h"
#include "random_hw/j5_random_ope_ctrl.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace j5_plus::random_hw;

using j5_plus::common::CMatBasic;

namespace {

// Marks a tone value not yet measured.
constexpr double kNoData = -std::numeric_limits<double>::max();
constexpr double kFreqCmpRatio = 1e-5;

using CArray = j5_plus::common::CDataArrayFloatT<double>;

// The cell of tone `nTone` in a 1 × tones matrix, or of channel `nRow` in a channels × tones
// matrix; null when the matrix does not have it.
template <typename M>
CArray* ToneCell(M* pMtx, uint64_t ui64Row, uint64_t ui64Tone)
{
    if (pMtx == nullptr || ui64Row >= pMtx->GetRow() || ui64Tone >= pMtx->GetCol())
        return nullptr;
    return pMtx->GetElmPtr(ui64Row, ui64Tone);
}

// Log-log interpolation from (fK, yK) towards (f, y) at fX.
double LogLogAt(double fK, double yK, double f, double y, double fX)
{
    if (!(yK > 0.0) || !(y > 0.0) || !(fK > 0.0) || !(f > 0.0) || fK == f)
        return y;
    return yK * std::pow(fX / fK, std::log(y / yK) / std::log(f / fK));
}

// Fills entries k+1 .. e (or e .. k-1 downwards) of a row towards the new value; the entry at
// the last written index keeps its value.
void FillRow(CArray* pRow, const std::vector<double>& aFreq, int64_t k, int64_t e, double fNew, double yNew)
{
    if (pRow == nullptr)
        return;
    const int64_t n = static_cast<int64_t>(std::min<uint64_t>(pRow->GetNum(), aFreq.size()));
    if (k < 0 || k >= n)
        return;
    const double fK = aFreq[static_cast<size_t>(k)];
    const double yK = (*pRow)[static_cast<size_t>(k)];
    const bool bHaveK = yK != kNoData;
    const int64_t iStep = e >= k ? 1 : -1;
    for (int64_t x = k + iStep; iStep > 0 ? x <= e : x >= e; x += iStep) {
        if (x < 0 || x >= n)
            break;
        (*pRow)[static_cast<size_t>(x)] =
            bHaveK ? LogLogAt(fK, yK, fNew, yNew, aFreq[static_cast<size_t>(x)]) : yNew;
    }
}

// Entries before the first and after the last measured entry of [beg, end] take those values.
void FillGaps(CArray* pRow, int64_t iBeg, int64_t iEnd)
{
    if (pRow == nullptr || iBeg < 0 || iEnd < iBeg)
        return;
    const int64_t n = static_cast<int64_t>(pRow->GetNum());
    iEnd = std::min(iEnd, n - 1);
    int64_t iFirst = -1;
    int64_t iLast = -1;
    for (int64_t x = iBeg; x <= iEnd; ++x)
        if ((*pRow)[static_cast<size_t>(x)] != kNoData) {
            if (iFirst < 0)
                iFirst = x;
            iLast = x;
        }
    if (iFirst < 0)
        return;
    for (int64_t x = iBeg; x < iFirst; ++x)
        (*pRow)[static_cast<size_t>(x)] = (*pRow)[static_cast<size_t>(iFirst)];
    for (int64_t x = iLast + 1; x <= iEnd; ++x)
        (*pRow)[static_cast<size_t>(x)] = (*pRow)[static_cast<size_t>(iLast)];
}

}  // namespace

bool CJ5RandomOpeCtrl::GetCtrlData(random::CRandomCtrlData* pCtrlData) const
{
    if (pCtrlData == nullptr)
        return false;
    // The bands are read under the command mutex, which their switches and the run loop take.
    std::lock_guard lockCmd(m_mtxCmd);
    std::lock_guard lock(m_mtxLock);
    const auto& head = *m_stat.GetOpeStatHeadPtr();
    pCtrlData->SetManopLevel(head.GetLevel());
    pCtrlData->SetManopLevelInc(head.GetLevelInc());
    pCtrlData->SetLoopCnt(head.GetLoopCount());
    pCtrlData->SetInElpCount(head.GetInElpCount());
    pCtrlData->SetSampleCnt(head.GetSampleCount());
    pCtrlData->SetElpTime(head.GetElapsed());
    pCtrlData->SetCtrlUnit(!m_bLevelIncDb.load());
    pCtrlData->SetManopLevelIncCtrl(m_dLevelIncUnit.load());

    switch (m_set.iTestKind) {
    case 1:
        break;
    case 2:
        if (!m_parts.pSor || !m_parts.pSor->ToCtrlData(pCtrlData->GetCtrlDataSorTonesPtr()))
            return false;
        break;
    case 3:
        if (m_aRorNbr.empty() || !m_parts.pRor)
            return false;
        m_parts.pRor->ToCtrlData(m_aRorNbr[0], pCtrlData->GetCtrlDataRorNbrPtr());
        break;
    case 4: {
        auto* pEx = pCtrlData->GetCtrlDataRorNbrExPtr();
        pEx->Free();
        if (!m_parts.pRor)
            return false;
        for (size_t j = 0; j < m_aRorNbr.size(); ++j) {
            random::CRandomCtrlDataRorNbr rec;
            m_parts.pRor->ToCtrlData(m_aRorNbr[j], &rec);
            if (j == 0) {
                pEx->SetSwPause(random::CRandomCtrlDataRorNbr().GetSwPause());
                pEx->SetForceReverse(rec.GetForceReverse());
                pEx->SetForceNextSweep(rec.GetForceNextSweep());
                pEx->SetSwSpeedMag(rec.GetSwSpeedMag());
                pEx->SetElpTime(rec.GetElpTime());
            }
            random::CRandomCtrlDataRorNbrExElm elm;
            elm.SetSwTimes(rec.GetSwTimes());
            elm.SetDirection(rec.GetDirection());
            elm.SetFreq(rec.GetFreq());
            elm.SetTurn(rec.GetTurn());
            elm.SetElpTime(rec.GetElpTime());
            elm.SetSwTimesAll(rec.GetSwTimesAll());
            pEx->Add(elm);
        }
        break;
    }
    default:
        return false;
    }
    if (m_set.iClipType == 2 && m_parts.pCtrl) {
        double dPeak = 0.0;
        double dCf = 0.0;
        m_parts.pCtrl->GetClipLimits(&dPeak, &dCf);
        pCtrlData->SetDrvLimitPeak(dPeak);
        pCtrlData->SetDrvLimitCFSpec(dCf);
    }
    return true;
}

bool CJ5RandomOpeCtrl::RestoreCtrlData(const random::CRandomCtrlData& ctrlData,
                                       const random::CRandomOpeStat& stat)
{
    CRandomHwCtrlParts* pCtrl = m_parts.pCtrl.get();
    if (pCtrl == nullptr)
        return false;
    std::lock_guard lock(m_mtxLock);
    m_dLevel = ctrlData.GetManopLevel();
    pCtrl->SetLevel(m_dLevel.load(), 0.0);
    m_dLevelInc = ctrlData.GetManopLevelInc();
    m_ui32LoopCount = ctrlData.GetLoopCnt();
    m_ui64SampleCountBase = ctrlData.GetSampleCnt();
    m_ui64SampleCount = ctrlData.GetSampleCnt();
    m_dLevelIncUnit = ctrlData.GetManopLevelIncCtrl();
    pCtrl->ForceDriveRefresh();
    m_tcElapsed.Reset(m_set.iTestKind == 1 ? static_cast<double>(ctrlData.GetElpTime()) : 0.0);

    auto* pHead = m_stat.GetOpeStatHeadPtr();
    *pHead = *stat.GetOpeStatHeadPtr();
    pHead->SetLevelInc(m_bLevelIncDb.load() ? m_dLevelInc.load() : m_dLevelIncUnit.load());

    switch (m_set.iTestKind) {
    case 1:
        break;
    case 2: {
        if (!m_parts.pSor || !m_parts.pSor->FromCtrlData(ctrlData.GetCtrlDataSorTones()))
            return false;
        const auto* pTonesIn = stat.GetOpeStatSorTonesPtr();
        m_stat.GetOpeStatSorTonesPtr()->SetSwTimesAll(pTonesIn->GetSwTimesAll());
        const size_t nTones =
            std::min<size_t>(m_aSorLastIdx.size(), static_cast<size_t>(pTonesIn->GetElmNum()));
        for (size_t i = 0; i < nTones; ++i) {
            const auto* pElm = pTonesIn->GetOpeStatSorToneElmPtr(i);
            m_aSorLastIdx[i] = pElm->GetToneB4Index();
            m_aSorNextIdx[i] = pElm->GetToneIndex();
        }
        break;
    }
    case 3: {
        if (m_aBand.empty() || m_aRorNbr.empty() || !m_parts.pRor)
            return false;
        CBandRun& band = m_aBand[0];
        m_parts.pRor->FromCtrlData(&m_aRorNbr[0], ctrlData.GetCtrlDataRorNbr());
        const auto* pNbr = stat.GetOpeStatRorNbrPtr();
        band.bTurnPause = pNbr->GetTurnPause();
        const int32_t iElp = pNbr->GetTurnPauseElp();
        band.ui32TurnPauseElp = iElp > 0 ? static_cast<uint32_t>(iElp) : 0;
        if (band.bTurnPause && iElp > 0) {
            band.ui32Interval = static_cast<uint32_t>(m_aRorNbr[0].GetSweepCond().dTurnInterval);
            band.tcTurnPause.Reset(static_cast<double>(iElp));
        }
        break;
    }
    case 4: {
        if (!m_parts.pRor || m_aRorNbr.size() != m_aBand.size())
            return false;
        const auto& ex = ctrlData.GetCtrlDataRorNbrEx();
        const auto* pExStat = stat.GetOpeStatRorNbrExPtr();
        for (size_t j = 0; j < m_aBand.size(); ++j) {
            if (j >= ex.GetElmNum())
                return false;
            const auto& elm = ex.GetElmByIndex(j);
            random::CRandomCtrlDataRorNbr rec;
            rec.SetSwPause(ex.GetSwPause());
            rec.SetForceReverse(ex.GetForceReverse());
            rec.SetForceNextSweep(ex.GetForceNextSweep());
            rec.SetSwSpeedMag(ex.GetSwSpeedMag());
            rec.SetSwTimes(elm.GetSwTimes());
            rec.SetDirection(elm.GetDirection());
            rec.SetFreq(elm.GetFreq());
            rec.SetTurn(elm.GetTurn());
            rec.SetElpTime(elm.GetElpTime());
            rec.SetSwTimesAll(elm.GetSwTimesAll());
            CBandRun& band = m_aBand[j];
            m_parts.pRor->FromCtrlData(&m_aRorNbr[j], rec);
            const auto* pElmStat = j < pExStat->GetElmNum() ? pExStat->GetOpeStatRorNbrExElmPtr(j) : nullptr;
            if (pElmStat == nullptr)
                continue;
            band.bTurnPause = pElmStat->GetTurnPause();
            band.bTimeUp = pElmStat->GetTimeup();
            const int32_t iElp = pElmStat->GetTurnPauseElp();
            band.ui32TurnPauseElp = iElp > 0 ? static_cast<uint32_t>(iElp) : 0;
            pCtrl->SetBandActive(j, !(band.bTimeUp || band.bTurnPause));
            if (band.bTurnPause && iElp > 0) {
                band.ui32Interval = static_cast<uint32_t>(m_aRorNbr[j].GetSweepCond().dTurnInterval);
                band.tcTurnPause.Reset(static_cast<double>(iElp));
            }
        }
        break;
    }
    default:
        return false;
    }
    if (m_set.iClipType == 2)
        pCtrl->SetClipLimits(ctrlData.GetDrvLimitPeak(), ctrlData.GetDrvLimitCFSpec());
    return true;
}

bool CJ5RandomOpeCtrl::LclUpdateOpeData()
{
    const OPE_STAT eStat = m_eOpeStat.load();
    if (eStat == ope_stat::kNone || eStat == ope_stat::kInitialising || eStat == ope_stat::kSettling ||
        eStat == ope_stat::kInitFailed || eStat == ope_stat::kInitEmgStop)
        return false;
    CRandomHwCtrlParts* pCtrl = m_parts.pCtrl.get();
    if (pCtrl == nullptr)
        return false;
    const bool bMovingRef =
        (m_set.iTestKind == 3 || m_set.iTestKind == 4) &&
        (eStat == ope_stat::kRunning || eStat == ope_stat::kLoopCheck || eStat == ope_stat::kInitEqu);
    std::lock_guard lock(m_mtxLock);
    if (!pCtrl->FillOpeData(&m_data, bMovingRef))
        return false;
    return pCtrl->FillAmpProb(&m_data, LclLinLevel());
}

void CJ5RandomOpeCtrl::KeepLastSweepData(const random::CRandomData& data)
{
    m_dataLastSwpTurn = data;
    if (m_set.iTestKind != 2 || m_bSorSweepFix)
        return;
    auto* pSor = m_dataLastSwpTurn.GetDataSorPtr();
    const uint64_t ui64Ch = pSor->GetSorMonit().GetRow();
    for (size_t i = 0; i < m_aSorBegIdx.size(); ++i) {
        const int64_t iBeg = m_aSorBegIdx[i];
        const int64_t iEnd = m_aSorEndIdx[i];
        FillGaps(ToneCell(pSor->GetSorRespPtr(), 0, i), iBeg, iEnd);
        FillGaps(ToneCell(pSor->GetSorDrivePtr(), 0, i), iBeg, iEnd);
        for (uint64_t c = 0; c < ui64Ch; ++c)
            FillGaps(ToneCell(pSor->GetSorMonitPtr(), c, i), iBeg, iEnd);
    }
}

bool CJ5RandomOpeCtrl::RecordSorTone(size_t nTone, bool bRecord, int32_t iDirection, double dBaseFreq,
                                     double dResp, double dDrive, std::span<const double> aCh)
{
    if (nTone >= m_aSorNextIdx.size() || nTone >= m_def.GetDefSorTones().GetElmNum())
        return false;
    auto* pSor = m_data.GetDataSorPtr();
    const double dFreq = m_def.GetDefSorTones().GetElmByIndex(nTone).GetFreqRat() * dBaseFreq;
    const int64_t n = static_cast<int64_t>(m_aSorFreq.size());
    const int64_t j = m_aSorNextIdx[nTone];
    const int64_t k = m_aSorLastIdx[nTone];
    const bool bUp = iDirection != 2;
    if (j < 0 || j >= n)
        return true;
    const int iCmpJ = CMatBasic::DoubleCmpByRatio(dFreq, m_aSorFreq[static_cast<size_t>(j)], kFreqCmpRatio);
    if ((bUp && iCmpJ < 0) || (!bUp && iCmpJ > 0))
        return true;
    if (bRecord && (dResp == 0.0 || dDrive == 0.0))
        return true;

    int64_t e = j;
    if (bUp) {
        while (e + 1 < n &&
               CMatBasic::DoubleCmpByRatio(m_aSorFreq[static_cast<size_t>(e + 1)], dFreq, kFreqCmpRatio) <= 0)
            ++e;
    } else {
        while (e - 1 >= 0 &&
               CMatBasic::DoubleCmpByRatio(m_aSorFreq[static_cast<size_t>(e - 1)], dFreq, kFreqCmpRatio) >= 0)
            --e;
    }

    if (bRecord) {
        const uint64_t ui64Ch = pSor->GetSorMonit().GetRow();
        int64_t kFrom = k;
        if (kFrom < 0) {
            // First write: the values stand at the entry reached.
            const auto put = [j](CArray* pRow, double dValue) {
                if (pRow != nullptr && static_cast<uint64_t>(j) < pRow->GetNum())
                    (*pRow)[static_cast<size_t>(j)] = dValue;
            };
            put(ToneCell(pSor->GetSorRespPtr(), 0, nTone), dResp);
            put(ToneCell(pSor->GetSorDrivePtr(), 0, nTone), dDrive);
            for (uint64_t c = 0; c < ui64Ch && c < aCh.size(); ++c)
                put(ToneCell(pSor->GetSorMonitPtr(), c, nTone), aCh[c]);
            kFrom = j;
        }
        FillRow(ToneCell(pSor->GetSorRespPtr(), 0, nTone), m_aSorFreq, kFrom, e, dFreq, dResp);
        FillRow(ToneCell(pSor->GetSorDrivePtr(), 0, nTone), m_aSorFreq, kFrom, e, dFreq, dDrive);
        for (uint64_t c = 0; c < ui64Ch && c < aCh.size(); ++c)
            FillRow(ToneCell(pSor->GetSorMonitPtr(), c, nTone), m_aSorFreq, kFrom, e, dFreq, aCh[c]);
    }
    m_aSorLastIdx[nTone] = e;
    m_aSorNextIdx[nTone] = bUp ? e + 1 : e - 1;
    return true;
}

void CJ5RandomOpeCtrl::SetSorLevelData(double dLevelRatio, bool bAll)
{
    auto* pLevel = m_data.GetDataSorPtr()->GetSorCtrlLevelPtr();
    const uint64_t ui64Tones = pLevel->GetCol();
    for (uint64_t i = 0; i < ui64Tones; ++i) {
        CArray* pRow = ToneCell(pLevel, 0, i);
        if (pRow == nullptr)
            continue;
        const int64_t n = static_cast<int64_t>(pRow->GetNum());
        int64_t iFrom = 0;
        int64_t iTo = n - 1;
        if (!m_bSorSweepFix && !bAll) {
            const int64_t iNext = i < m_aSorNextIdx.size() ? m_aSorNextIdx[i] : 0;
            if (m_iSorDataDirection == 2) {
                iTo = std::min(iNext, n - 1);
            } else {
                iFrom = std::max<int64_t>(iNext, 0);
            }
        }
        for (int64_t x = iFrom; x <= iTo; ++x)
            (*pRow)[static_cast<size_t>(x)] = dLevelRatio;
    }
}

void CJ5RandomOpeCtrl::SetSorDataDirection()
{
    const int32_t iMode = static_cast<int32_t>(m_def.GetDefSorTones().GetDirectMode());
    if (iMode == 17 || iMode == 33)
        m_iSorDataDirection = 1;
    else if (iMode == 18 || iMode == 34)
        m_iSorDataDirection = 2;
}

void CJ5RandomOpeCtrl::InitSorDataIndex(int32_t iDirection, bool bBeginFreq)
{
    double dRatio = 1.0;
    if (bBeginFreq) {
        const auto& tones = m_def.GetDefSorTones();
        double dLow = 0.0;
        double dHigh = 0.0;
        tones.GetDefProf().GetMaxMinFreq(&dLow, &dHigh);
        dRatio = dLow > 0.0 ? tones.GetBeginFreq() / dLow : 1.0;
    }
    for (size_t i = 0; i < m_aSorNextIdx.size(); ++i) {
        const int64_t iStart = iDirection == 2 ? m_aSorEndIdx[i] : m_aSorBegIdx[i];
        m_aSorNextIdx[i] =
            bBeginFreq ? static_cast<int64_t>((static_cast<double>(m_aSorBegIdx[i]) + 1.0) * dRatio - 1.0)
                       : iStart;
        m_aSorLastIdx[i] = -1;
    }
}

void CJ5RandomOpeCtrl::LclSaveToneIndices()
{
    if (m_set.iTestKind != 2)
        return;
    std::lock_guard lock(m_mtxLock);
    auto* pTones = m_stat.GetOpeStatSorTonesPtr();
    const size_t nTones = std::min<size_t>(m_aSorNextIdx.size(), static_cast<size_t>(pTones->GetElmNum()));
    for (size_t i = 0; i < nTones; ++i) {
        auto* pElm = pTones->GetOpeStatSorToneElmPtr(i);
        pElm->SetToneB4Index(static_cast<int32_t>(m_aSorLastIdx[i]));
        pElm->SetToneIndex(static_cast<int32_t>(m_aSorNextIdx[i]));
    }
}
