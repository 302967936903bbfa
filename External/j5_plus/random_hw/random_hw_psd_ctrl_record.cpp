// The control core against the random test's records: a run's status, a stored run's
// measured data.
#include "random/random_data.h"
#include "random/random_ope_stat.h"
#include "random/random_ope_stat_ch.h"
#include "random/random_ope_stat_sweep.h"
#include "random_hw/random_hw_psd_ctrl.h"

#include <algorithm>
#include <vector>

using j5_plus::com_random::CComRandomOpeStatTol;
using j5_plus::common::CDataArrayCplxT;
using j5_plus::random::CRandomData;
using j5_plus::random::CRandomOpeStat;
using j5_plus::random::CRandomOpeStatInpCh;
using namespace j5_plus::random_hw;

namespace {

// Copies the records into the status's list entry by entry; the status was built from the
// same definition, so the counts agree, and an entry either side lacks is left as it is.
void CopyInto(const std::vector<CComRandomOpeStatTol>& aSrc, std::vector<CComRandomOpeStatTol>* pDst)
{
    const size_t n = std::min(aSrc.size(), pDst->size());
    std::copy_n(aSrc.begin(), n, pDst->begin());
}

CRandomOpeStatInpCh* FindCh(CRandomOpeStat* pStat, uint64_t ui64ChIndex)
{
    for (CRandomOpeStatInpCh& ch : *pStat->GetOpeStatInpChListPtr()) {
        if (ch.GetChIndex() == ui64ChIndex)
            return &ch;
    }
    return nullptr;
}

}  // namespace

void CRandomHwPsdCtrl::WriteTolStatus(const CRandomHwCtrlStatus& st, CRandomOpeStat* pStat)
{
    if (pStat == nullptr)
        return;
    auto* pResp = pStat->GetOpeStatRespPtr();
    pResp->SetOpeStatTol(st.refTol);
    CopyInto(st.aRefTolExt, pResp->GetOpeStatTolExtListPtr());
    if (st.iTestKind == 3) {
        CopyInto(st.aRefBand, pStat->GetOpeStatRorNbrPtr()->GetOpeStatTolNbrListPtr());
    } else if (st.iTestKind == 4) {
        auto* pList = pStat->GetOpeStatRorNbrExPtr()->GetOpeStatRorNbrExElmListPtr();
        const size_t n = std::min(st.aRefBand.size(), pList->size());
        for (size_t i = 0; i < n; ++i)
            (*pList)[i].SetOpeStatTolNbr(st.aRefBand[i]);
    }
    for (size_t i = 0; i < st.aTolChIndex.size(); ++i) {
        CRandomOpeStatInpCh* pCh = FindCh(pStat, st.aTolChIndex[i]);
        if (pCh == nullptr)
            continue;
        pCh->SetOpeStatTol(st.aChTol[i]);
        CopyInto(st.aChTolExt[i], pCh->GetOpeStatTolExtListPtr());
    }
}

void CRandomHwPsdCtrl::WriteStatus(const CRandomHwCtrlStatus& st, CRandomOpeStat* pStat)
{
    if (pStat == nullptr)
        return;
    auto* pRef = pStat->GetOpeStatRefPtr();
    pRef->SetRms(st.ref.dTargetRms);
    pRef->SetLimit(st.ref.bLimit);
    pRef->SetRmsLimted(st.ref.dNotchedRms);
    auto* pResp = pStat->GetOpeStatRespPtr();
    pResp->SetRms(st.ref.dCtrlRms);
    pResp->SetAlarmU(st.ref.bAlarmU);
    pResp->SetAlarmL(st.ref.bAlarmL);
    pResp->SetAlarmR(st.ref.bAlarmR);
    pResp->SetAbortU(st.ref.bAbortU);
    pResp->SetAbortL(st.ref.bAbortL);
    pResp->SetAbortR(st.ref.bAbortR);
    const size_t n = std::min(st.aCh.size(), st.aChIndex.size());
    for (size_t i = 0; i < n; ++i) {
        CRandomOpeStatInpCh* pCh = FindCh(pStat, st.aChIndex[i]);
        if (pCh == nullptr)
            continue;
        const CRandomHwInpChState& c = st.aCh[i];
        pCh->SetRms(c.dRms);
        pCh->SetInpChStat(CRandomOpeStatInpCh::INPCH_STAT(c.iInpChStat));
        pCh->SetAlarmU(c.bAlarmU);
        pCh->SetAlarmL(c.bAlarmL);
        pCh->SetAlarmR(c.bAlarmR);
        pCh->SetAbortU(c.bAbortU);
        pCh->SetAbortL(c.bAbortL);
        pCh->SetAbortR(c.bAbortR);
        pCh->SetLimitP(c.bLimitP);
        pCh->SetLimitU(c.bLimitU);
        pCh->SetLimitR(c.bLimitR);
    }
    WriteTolStatus(st, pStat);
}

bool CRandomHwPsdCtrl::Restart(CRandomOpeStat* pStat, bool bKeep, double dLevel, double dWiden,
                               double dBaseFreq, std::span<const double> aBandFreq)
{
    if (pStat == nullptr || m_nLines == 0)
        return false;
    if (!bKeep) {
        // The head's state, current level, level and increment belong to the engine's run.
        auto* pHead = pStat->GetOpeStatHeadPtr();
        const auto eState = pHead->GetOpeStat();
        const double dCurLevel = pHead->GetCurLevel();
        const double dHeadLevel = pHead->GetLevel();
        const double dLevelInc = pHead->GetLevelInc();
        pStat->Clear();
        pHead->SetOpeStat(eState);
        pHead->SetCurLevel(dCurLevel);
        pHead->SetLevel(dHeadLevel);
        pHead->SetLevelInc(dLevelInc);
    }
    return Restart(bKeep, dLevel, dWiden, dBaseFreq, aBandFreq);
}

bool CRandomHwPsdCtrl::Resume(const CRandomData& data)
{
    const auto& gxy = data.GetMonitGxy();
    // One row of one cell per used channel; a stored image of another shape is refused before
    // any cell is touched.
    if (gxy.GetRow() < 1 || gxy.GetCol() != m_nCh)
        return false;
    std::vector<const CDataArrayCplxT<double>*> aGxy(m_nCh, nullptr);
    for (size_t i = 0; i < m_nCh; ++i)
        aGxy[i] = gxy.GetElmPtr(0, i);
    return Resume(data.GetCtrlRat(), data.GetMonitGxx(), aGxy);
}
