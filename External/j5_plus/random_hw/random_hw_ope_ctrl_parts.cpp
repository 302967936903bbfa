#include "random_hw/random_hw_ope_ctrl_parts.h"

#include "common/mat_mrf.h"
#include "j5_hw/j5_hw_dev_ctrl.h"
#include "random/random_data.h"
#include "random/random_def.h"
#include "random/random_ope_stat.h"
#include "random_hw/random_hw_meas_setup.h"

#include <algorithm>
#include <cmath>

using namespace j5_plus::random_hw;

using j5_plus::common::CDataArrayCplxT;
using j5_plus::common::CDataArrayFloatT;

namespace {

// Amplitude-probability classes: ±6 of the scale in 60 classes.
constexpr double kAmpProbUpper = 6.0;
constexpr double kAmpProbLower = -6.0;
constexpr uint32_t kAmpProbClasses = 60;

// The array when it holds at least `n` values, else null (the part is then left out).
template <typename A>
A* IfFits(A* p, size_t n)
{
    return p != nullptr && p->GetNum() >= n ? p : nullptr;
}

}  // namespace

CRandomHwOpeCtrlParts::~CRandomHwOpeCtrlParts() = default;

bool CRandomHwOpeCtrlParts::SetupCtrlCore(const random::CRandomDef& def, const CRandomHwRunSettings& set,
                                          const random::CRandomOpeStat&, const random::CRandomData&)
{
    if (!CRandomHwMeasSetup::SetupCtrlCore(m_psd, def))
        return false;
    m_iTestKind = set.iTestKind;
    const bool bBands = set.iTestKind == 3 || set.iTestKind == 4;
    if (bBands && !m_merge.Setup(def, set.nObsWidth))
        return false;
    m_psd.SetBandMerger(bBands ? &m_merge : nullptr);
    m_bTone = set.bSor;
    m_aCtrlXfr.assign(m_bTone ? set.nObsWidth : 0, 0.0);
    m_aXfrRe.assign(m_bTone ? set.nObsWidth * set.nUseCh : 0, 0.0);
    m_aXfrIm.assign(m_aXfrRe.size(), 0.0);
    m_aux.Setup(def.GetDefAuxEnable() ? def.GetDefAux() : random::CRandomDefAux());
    m_aAuxChRms.assign(static_cast<size_t>(def.GetDefInpChList().GetChNum()), 0.0);
    std::lock_guard lock(m_mtxStatus);
    m_psd.CopyStatus(&m_status);
    return true;
}

bool CRandomHwOpeCtrlParts::SetupDriveSource(const random::CRandomDef& def, const CRandomHwRunSettings& set,
                                             bool bResume)
{
    const auto& exc = def.GetDefExcSys();
    CRandomHwDrvGenSetup gen;
    gen.iTestKind = set.iTestKind;
    gen.dFs = set.dFs;
    gen.nFftSize = set.nNsamp;
    gen.nFirstLine = static_cast<size_t>(set.ui64ObsFirst);
    gen.nLineNum = set.nObsWidth;
    gen.iClipType = set.iClipType;
    gen.dClipSigma = exc.GetClipSigma();
    gen.dClipVoltage = set.dClipVoltage;
    gen.dClipAbortRat = set.dClipAbortRat;
    gen.dSoftCfIni = exc.GetSoftCfIni();
    gen.dFirstLevel = def.GetDefBase().GetFirstLevel();
    gen.dIniDrv = exc.GetIniDrv();
    gen.ui64RespDelay = set.nRespDelay;
    gen.ui64BoardFrame = set.nFrameLen;
    gen.ui64OvsRatio = common::CMatMrf::ConvCodeToOvsRat(set.eOvsRat);
    if (!m_drvGen.Setup(gen))
        return false;
    m_drvGen.Reset(bResume);
    return true;
}

bool CRandomHwOpeCtrlParts::SetupFramePath(const random::CRandomDef&, const CRandomHwRunSettings& set)
{
    if (set.bSor && m_pTone == nullptr)
        return false;
    if (!m_store.Setup(set.nFrames, set.nFrameLen, set.nRespDelay, set.bSor, set.nTones))
        return false;
    if (!m_out.Setup(set.dFs, set.eOvsRat, set.nFrames, set.nFrameLen, set.bHpf, set.dHpfCutoff, set.bSor,
                     set.nTones, set.dShutdownTime, set.dClipVoltage, set.dClipAbortRat))
        return false;
    if (!m_ring.Setup(set.dFs, set.eOvsRat, set.nUseCh, set.nFrames, set.nFrameLen, set.nNsamp,
                      set.dMaxOverlapRat, set.bSor, set.nTones, set.aSensFactor, set.aInpOrder))
        return false;
    return m_ring.SizeBlock(&m_block);
}

void CRandomHwOpeCtrlParts::SetupAmpProb(bool bEnable, double dMaxRefRms, uint32_t ui32AnalysisTime,
                                         std::span<const size_t> aAnaCh)
{
    m_bAmpProb = bEnable;
    m_dMaxRefRms = dMaxRefRms;
    if (!bEnable) {
        m_ring.ClearAmpProb();
        m_out.ClearAmpProb();
        return;
    }
    const std::vector<uint64_t> aWatched(aAnaCh.begin(), aAnaCh.end());
    (void)m_ring.SetupAmpProb(dMaxRefRms, kAmpProbUpper, kAmpProbLower, kAmpProbClasses, ui32AnalysisTime,
                              aWatched);
    (void)m_out.SetupAmpProb(kAmpProbUpper, kAmpProbLower, kAmpProbClasses, ui32AnalysisTime);
}

bool CRandomHwOpeCtrlParts::Restart(bool bKeep, double dLevel, double dWiden, double dBaseFreq,
                                    std::span<const double> aBandFreq)
{
    return m_psd.Restart(bKeep, dLevel, dWiden, dBaseFreq, aBandFreq);
}

bool CRandomHwOpeCtrlParts::Resume(const random::CRandomData& data)
{
    return m_psd.Resume(data);
}

void CRandomHwOpeCtrlParts::GetObsRange(std::span<double> aDriveAmp, std::span<int64_t> aBandMap) const
{
    const std::span<const double> aAmp = m_psd.GetDriveAmp();
    const std::span<const int64_t> aMap = m_psd.GetBandMap();
    std::fill(aDriveAmp.begin(), aDriveAmp.end(), 0.0);
    std::fill(aBandMap.begin(), aBandMap.end(), -1);
    std::copy_n(aAmp.begin(), std::min(aAmp.size(), aDriveAmp.size()), aDriveAmp.begin());
    std::copy_n(aMap.begin(), std::min(aMap.size(), aBandMap.size()), aBandMap.begin());
}

bool CRandomHwOpeCtrlParts::UpdateDrive(std::span<double> aDriveAmp, std::span<int64_t> aBandMap,
                                        bool bNewResult, bool bBandMoved,
                                        CRandomHwOpeDriveResult* pResult) noexcept
{
    CRandomHwDriveUpdate upd;
    const bool bNew = m_psd.UpdateDrive(aDriveAmp, aBandMap, bNewResult, bBandMoved, &upd);
    pResult->bCtrlRunning = upd.bCtrlRunning;
    pResult->bSettleRestart = upd.bSettleRestart;
    pResult->bInitialDrive = upd.bInitialDrive;
    pResult->bFullLevel = upd.bFullLevel;
    return bNew;
}

bool CRandomHwOpeCtrlParts::CtrlFrame(const random::CRandomDef&, CRandomHwBlock&, bool bInhibit,
                                      std::span<const uint8_t> aSorMask, bool bToneReady,
                                      CRandomHwOpeFrameResult* pResult) noexcept
{
    CRandomHwCtrlFrameIn in;
    in.aRaw = m_block.apResp;
    in.aAna = m_block.apRespCtrl;
    in.aInLevel = m_block.aInLevel;
    // The control designs the random drive: its transfer functions run from the random drive as
    // the generator made it (before filter, tones and clipping) to the response without tones.
    in.pDriveDisp = m_block.aDrive.data();
    in.pDrive = m_block.aRandomDrive.data();
    in.aSorMask = aSorMask;
    in.bInhibit = bInhibit;
    in.bToneReady = bToneReady;
    CRandomHwCtrlFrameOut out;
    const bool bBlock = m_psd.CtrlFrame(in, &out, m_aCtrlXfr, m_aXfrRe, m_aXfrIm);
    pResult->bLoopCheck = out.bLoopCheckFail;
    pResult->bOverload = out.bOverload;
    pResult->bAbort = out.bRmsAbort;
    pResult->bAlarm = out.bRmsAlarm;
    pResult->bChAbort = out.bAbortLevel;
    return bBlock;
}

void CRandomHwOpeCtrlParts::MergeWithoutBands()
{
    if (m_iTestKind == 3 || m_iTestKind == 4)
        m_merge.MergeBands(m_psd, false);
}

void CRandomHwOpeCtrlParts::GetCtrlXfr(std::span<double> aCtrlXfr, std::span<double> aXfrRe,
                                       std::span<double> aXfrIm) const
{
    const auto copy = [](const std::vector<double>& aFrom, std::span<double> aTo) {
        std::fill(aTo.begin(), aTo.end(), 0.0);
        std::copy_n(aFrom.begin(), std::min(aFrom.size(), aTo.size()), aTo.begin());
    };
    copy(m_aCtrlXfr, aCtrlXfr);
    copy(m_aXfrRe, aXfrRe);
    copy(m_aXfrIm, aXfrIm);
}

void CRandomHwOpeCtrlParts::SetDriveSpec(std::span<const double> aDriveAmp, std::span<const int64_t> aBandMap,
                                         bool bRamp, bool bSettleRestart, double dLevel) noexcept
{
    // A phase change or a restored run refreshes the crest-factor control's rms estimate once.
    const int32_t iPhase = m_psd.GetPhase();
    const bool bForced = m_bForcedRefresh.exchange(false);
    bool bCrest = false;
    if (iPhase != m_iCachedPhase || bForced) {
        m_iCachedPhase = iPhase;
        if (iPhase == CRandomHwPsdCtrl::kPhaseInitEq)
            bCrest = true;
        else if (iPhase == CRandomHwPsdCtrl::kPhaseControl)
            bCrest = bForced;
    }
    m_bLevelChanged = false;
    const bool bBands = m_iTestKind == 3 || m_iTestKind == 4;
    (void)m_drvGen.SetDriveSpec(aDriveAmp, bBands ? aBandMap : std::span<const int64_t>{}, bRamp,
                                bSettleRestart, std::pow(10.0, dLevel / 20.0), bCrest);
}

void CRandomHwOpeCtrlParts::ResetFramePath()
{
    m_store.Clear();
    m_out.Reset();
    m_ring.Clear();
}

bool CRandomHwOpeCtrlParts::OnOutFrame(int32_t* pi32Buf, size_t nFrame, bool bPause, bool bStop,
                                       int32_t* piRampState) noexcept
{
    CRandomHwDriveOut::DRV_STAT eStat = j5_hw::j5_hw_const_def::DRV_STAT_REST;
    bool bNewlySettled = false;
    const bool bResult = m_out.PutFrame(pi32Buf, nFrame, bPause, bStop, &eStat, &m_store, &m_drvGen,
                                        m_bTone ? m_pTone : nullptr, &bNewlySettled);
    // A drive that has just settled makes the blocks collected under the old one worthless.
    if (bNewlySettled)
        m_ring.RequestDiscard();
    *piRampState = m_out.GetRampState();
    return bResult;
}

bool CRandomHwOpeCtrlParts::OnInFrame(int32_t* pi32Buf, size_t nFrame, bool bPause, bool bStop) noexcept
{
    return m_ring.PutFrame(pi32Buf, nFrame, bPause, bStop, &m_store);
}

bool CRandomHwOpeCtrlParts::GetBlock(const random::CRandomDef&, CRandomHwBlock&, bool bDiscard) noexcept
{
    return m_ring.GetBlock(&m_block, m_bTone ? m_pTone : nullptr, bDiscard);
}

void CRandomHwOpeCtrlParts::GetDriveFlags(bool* pbOverClip, bool* pbAbort) const noexcept
{
    *pbOverClip = m_out.IsLimited();
    *pbAbort = m_out.IsOverLimit();
}

bool CRandomHwOpeCtrlParts::LclWriteLevel(uint32_t ui32ModuleId, uint32_t ui32Ch, uint16_t ui16Code,
                                          void* pUser)
{
    auto* pDev = static_cast<j5_hw::CJ5HwDevCtrl*>(pUser);
    return pDev != nullptr && pDev->SetLevelOutData(ui32ModuleId, ui32Ch, ui16Code, nullptr);
}

bool CRandomHwOpeCtrlParts::AuxLevelOut(j5_hw::CJ5HwDevCtrl& dev, const random::CRandomDef&,
                                        const random::CRandomOpeStat& stat)
{
    if (m_aux.GetElmNum() == 0)
        return true;
    std::fill(m_aAuxChRms.begin(), m_aAuxChRms.end(), 0.0);
    for (uint64_t i = 0; i < stat.GetElmNum(); ++i) {
        const auto* pCh = stat.GetOpeStatInpChPtr(i);
        if (pCh->GetChIndex() < m_aAuxChRms.size())
            m_aAuxChRms[pCh->GetChIndex()] = pCh->GetRms();
    }
    CRandomHwAuxValues values;
    values.dRefRms = stat.GetOpeStatRefPtr()->GetRms();
    values.dRespRms = stat.GetOpeStatRespPtr()->GetRms();
    values.dDriveRms = stat.GetOpeStatDrivePtr()->GetRms();
    values.aInpChRms = m_aAuxChRms;
    return m_aux.Output(values, &LclWriteLevel, &dev);
}

bool CRandomHwOpeCtrlParts::ClearAuxLevelOut(j5_hw::CJ5HwDevCtrl& dev, const random::CRandomDef&)
{
    return m_aux.Clear(&LclWriteLevel, &dev);
}

void CRandomHwOpeCtrlParts::SetAmpProbAccum(bool bOn)
{
    if (!m_bAmpProb)
        return;
    m_ring.SetAmpProbEnable(bOn);
    m_out.SetAmpProbEnable(bOn);
}

void CRandomHwOpeCtrlParts::RescaleAmpProb(double dLinLevel)
{
    if (m_bAmpProb)
        m_ring.ResetAmpProb(dLinLevel * m_dMaxRefRms);
}

void CRandomHwOpeCtrlParts::GetCrestFactors(std::span<double> aCf)
{
    if (m_bAmpProb)
        (void)m_ring.GetCrestFactors(aCf);
}

void CRandomHwOpeCtrlParts::GetCheckStatus(CRandomHwCheckStatus* pStatus) const
{
    std::lock_guard lock(m_mtxStatus);
    m_psd.CopyStatus(&m_status);
    const CRandomHwRefStatus& ref = m_status.ref;
    pStatus->bLimit = ref.bLimit;
    pStatus->dRefRms = ref.dTargetRms;
    pStatus->dRefRmsLimited = ref.dNotchedRms;
    pStatus->dRespRms = ref.dCtrlRms;
    pStatus->bAlarmU = ref.bAlarmU;
    pStatus->bAlarmL = ref.bAlarmL;
    pStatus->bAlarmR = ref.bAlarmR;
    pStatus->bAbortU = ref.bAbortU;
    pStatus->bAbortL = ref.bAbortL;
    pStatus->bAbortR = ref.bAbortR;
    bool bAlarm = ref.bAlarm;
    bool bAbort = ref.bAbort;
    const size_t nCh = std::min(pStatus->aCh.size(), m_status.aCh.size());
    for (size_t i = 0; i < nCh; ++i) {
        const CRandomHwInpChState& in = m_status.aCh[i];
        CRandomHwChCheck& out = pStatus->aCh[i];
        out.iInpChStat = in.iInpChStat;
        out.dRms = in.dRms;
        out.bAlarmU = in.bAlarmU;
        out.bAlarmL = in.bAlarmL;
        out.bAlarmR = in.bAlarmR;
        out.bAbortU = in.bAbortU;
        out.bAbortL = in.bAbortL;
        out.bAbortR = in.bAbortR;
        out.bLimitU = in.bLimitU;
        out.bLimitR = in.bLimitR;
        out.bLimitP = in.bLimitP;
        bAlarm = bAlarm || in.bAlarm;
        bAbort = bAbort || in.bAbort;
    }
    bool bBandAlarm = false;
    bool bBandAbort = false;
    for (const auto& band : m_status.aRefBand) {
        bBandAlarm = bBandAlarm || band.GetAlarm();
        bBandAbort = bBandAbort || band.GetAbort();
    }
    pStatus->bAlarm = bAlarm;
    pStatus->bAbort = bAbort;
    pStatus->bBandAlarm = bBandAlarm;
    pStatus->bBandAbort = bBandAbort;
    pStatus->dDriveRms = m_drvGen.GetDriveRms();
    pStatus->dDriveCf = m_drvGen.GetCrestFactor();
    pStatus->bOverClip = m_out.IsLimited();
}

void CRandomHwOpeCtrlParts::CopyTolStatus(random::CRandomOpeStat* pStat) const
{
    std::lock_guard lock(m_mtxStatus);
    CRandomHwPsdCtrl::WriteTolStatus(m_status, pStat);
}

bool CRandomHwOpeCtrlParts::FillOpeData(random::CRandomData* pData, bool bWithRef)
{
    const size_t nFft = m_block.nLen;
    if (!m_psd.GetCtrlSpectra(pData->GetRespPsdPtr(), pData->GetRespTranPtr(), pData->GetLimitRatPtr(),
                              pData->GetCtrlRatPtr(), pData->GetDrivePsdPtr(), pData->GetCtrlLevelPtr(),
                              bWithRef ? pData->GetDefDataTolPtr() : nullptr,
                              IfFits(pData->GetDriveWavePtr(), nFft)))
        return false;
    if (bWithRef)
        *pData->GetRefPsdPtr() = pData->GetCtrlLevel();
    auto* pWave = pData->GetMonitWavePtr();
    auto* pPsd = pData->GetMonitPsdPtr();
    auto* pTrans = pData->GetMonitTransPtr();
    const size_t nCh = std::min<size_t>(m_psd.GetChNum(), pPsd->GetRow());
    for (size_t c = 0; c < nCh; ++c) {
        CDataArrayFloatT<double>* pRowWave =
            c < pWave->GetRow() ? IfFits(pWave->GetElmPtr(c, 0), nFft) : nullptr;
        CDataArrayCplxT<double>* pRowTrans = c < pTrans->GetRow() ? pTrans->GetElmPtr(c, 0) : nullptr;
        (void)m_psd.GetChSpectra(c, pRowWave, pPsd->GetElmPtr(c, 0), pRowTrans);
    }
    auto* pGxy = pData->GetMonitGxyPtr();
    std::vector<CDataArrayCplxT<double>*> aGxy;
    for (uint64_t c = 0; c < pGxy->GetCol(); ++c)
        aGxy.push_back(pGxy->GetElmPtr(0, c));
    if (aGxy.size() == m_psd.GetChNum())
        (void)m_psd.GetLongTermSpectra(aGxy, pData->GetMonitGxxPtr());
    return true;
}

bool CRandomHwOpeCtrlParts::FillAmpProb(random::CRandomData* pData, double dLevelRatio)
{
    if (!m_bAmpProb)
        return true;
    auto* pAmp = pData->GetDataAmpProbabilityPtr();
    const uint64_t ui64Rows = pAmp->GetProbabilitySigma().GetRow();
    for (uint64_t r = 0; r < ui64Rows; ++r) {
        double dRms = 0.0;
        if (m_ring.GetAmpProb(static_cast<size_t>(r), pAmp->GetProbabilitySigmaPtr(r), nullptr,
                              pAmp->GetProbabilityAmpPtr(r), &dRms))
            (void)pAmp->SetDataGaussianAmp(r, dLevelRatio, dRms);
    }
    (void)m_out.GetAmpProb(pAmp->GetDataDriveProbabilitySigmaPtr());
    return true;
}
