// Test begin: the definition, the stored run and the settings every frame needs.

#include "com_def/comdef_system_const.h"
#include "com_system/com_env_out_ch_info.h"
#include "common/log_line.h"
#include "random_hw/j5_random_ope_ctrl.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

using namespace j5_plus::random_hw;

using j5_plus::com_def::comdefsystemconst::ConvCodeToFmax;
using j5_plus::com_def::comdefsystemconst::ConvCodeToFsamp;
using j5_plus::com_def::comdefsystemconst::ConvCodeToNline;
using j5_plus::com_def::comdefsystemconst::ConvFmaxToFsamp;
using j5_plus::com_def::comdefsystemconst::ConvNlineToNsampByCode;
using j5_plus::random::CRandomDef;

namespace {

// Output channels of this type are level (DC) outputs, not drives.
constexpr int32_t kOutChTypeLevel = 3;
// The drive output stage writes one drive signal into each output frame.
constexpr uint64_t kDriveOutputs = 1;

bool IsFinite(double d)
{
    return std::isfinite(d);
}

// A refused test begin says why: the client only sees a false result.
bool LclRefuse(const char* pszWhy)
{
    J5_LOG_ERROR(std::string("CJ5RandomOpeCtrl::TestBegin refused: ") + pszWhy);
    return false;
}

double DbToAmpRatio(double dDb)
{
    return std::pow(10.0, dDb / 20.0);
}

uint64_t CountDriveOutputs(const j5_plus::com_system::CComEnvExcSys& sys)
{
    uint64_t ui64Count = 0;
    for (uint64_t g = 0; g < sys.GetEnvExcGrpNum(); ++g) {
        const auto& grp = sys.GetEnvExcGrpByIndex(g);
        for (uint64_t c = 0; c < grp.GetOutChInfoNum(); ++c)
            if (static_cast<int32_t>(grp.GetOutChInfoByIndex(c).GetOutChType()) != kOutChTypeLevel)
                ++ui64Count;
    }
    return ui64Count;
}

}  // namespace

// The values that make the run safe or that pick an index, checked here whatever check the
// client made: a definition that a client built by hand reaches the board only through this.
bool CJ5RandomOpeCtrl::LclCheckSafetyValues(const CRandomDef& def) const
{
    if (!def.GetDefTestKindEnable() || !def.GetDefBaseEnable() || !def.GetDefExcSysEnable() ||
        !def.GetDefRefEnable() || !def.GetDefInpChListEnable())
        return LclRefuse(
            "a definition part is missing (test kind, base, excitation system, reference or input channels)");
    const auto& kind = def.GetDefTestKind();
    const auto& base = def.GetDefBase();
    const auto& exc = def.GetDefExcSys();
    const int32_t iKind = static_cast<int32_t>(kind.GetTestKind());
    if (iKind < 1 || iKind > 4)
        return LclRefuse("the test kind is not 1 to 4");
    if (ConvCodeToFmax(base.GetFreqRange()) == 0.0 || ConvCodeToNline(base.GetNline()) == 0)
        return LclRefuse("the frequency range or line count has no code");

    const double dFirst = base.GetFirstLevel();
    if (!IsFinite(dFirst) || dFirst < sm_dLevelMin || dFirst > sm_dLevelMax)
        return LclRefuse("the first level is outside -40 to 0 dB");
    if (!IsFinite(base.GetIncLevel()))
        return LclRefuse("the level increment is not a number");
    if (!IsFinite(base.GetShutdownTime()) || base.GetShutdownTime() <= 0.0)
        return LclRefuse("the shutdown time is not positive");
    if (base.GetCtrlAveM() < 1 || base.GetCtrlAveE() < 1)
        return LclRefuse("an averaging count is below 1");
    if (exc.GetAveNumEnable() && exc.GetAveNum() < 1)
        return LclRefuse("the excitation averaging count is below 1");
    if (!IsFinite(exc.GetClipAbortRat()) || exc.GetClipAbortRat() < 0.0)
        return LclRefuse("the clip-abort ratio is negative or not a number");
    if (!IsFinite(exc.GetClipVoltage()) || !IsFinite(base.GetDefEquMode().GetMaxOverlapRat()))
        return LclRefuse("the clip voltage or overlap ratio is not a number");

    const auto& inp = def.GetDefInpChList();
    const uint64_t ui64ChNum = inp.GetChNum();
    for (uint64_t i = 0; i < ui64ChNum; ++i) {
        const auto& ch = inp.GetInpCh(i);
        if (ch.GetAveSpecify() && (ch.GetMonitAveM() < 1 || ch.GetMonitAveE() < 1))
            return LclRefuse("a monitor averaging count is below 1");
    }
    if (def.GetDefProbabilityDensityEnable()) {
        const auto& aAna = def.GetDefProbabilityDensity().GetAnalysisChElmIndex();
        for (uint64_t i = 0; i < aAna.GetNum(); ++i)
            if (aAna[i] >= ui64ChNum || static_cast<int32_t>(inp.GetInpCh(aAna[i]).GetInpChMode()) == 0)
                return LclRefuse("an amplitude-probability channel is not a used input channel");
    }
    if (def.GetDefAuxEnable()) {
        const auto& aux = def.GetDefAux();
        for (uint64_t i = 0; i < aux.GetElmNum(); ++i) {
            const auto& elm = aux.GetElmByIndex(i);
            // The log scale takes the logarithm of both limits.
            if (elm.GetLog() && !(elm.GetMinData() > 0.0 && elm.GetMaxData() > 0.0))
                return LclRefuse("a log-scale auxiliary output has a limit that is not positive");
            if (!IsFinite(elm.GetMinData()) || !IsFinite(elm.GetMaxData()))
                return LclRefuse("an auxiliary output limit is not a number");
            const int32_t iType = static_cast<int32_t>(elm.GetAuxInfoType());
            if (iType < 0 || iType > 4 || (iType == 4 && elm.GetInpChIndex() >= ui64ChNum))
                return LclRefuse("an auxiliary output type or channel is out of range");
        }
    }
    if (base.GetLevelScheduleEnable()) {
        const auto& sched = base.GetDefLevelSchedule();
        for (uint64_t i = 0; i < sched.GetElmNum(); ++i) {
            const double dLevel = sched.GetElmByIndex(i).GetLevel();
            if (!IsFinite(dLevel) || dLevel < sm_dLevelMin || dLevel > sm_dLevelMax)
                return LclRefuse("a level-schedule level is outside -40 to 0 dB");
        }
    }
    return true;
}

// A stored run is taken over only when it fits the definition it comes with.
bool CJ5RandomOpeCtrl::LclCheckStoredRun(const CRandomDef& def, const random::CRandomOpeStat* pStat,
                                         const random::CRandomData* pData,
                                         const random::CRandomCtrlData* pCtrlData) const
{
    const auto& base = def.GetDefBase();
    if (pStat != nullptr) {
        const auto& head = *pStat->GetOpeStatHeadPtr();
        if (!IsFinite(head.GetLevel()) || head.GetLevel() < sm_dLevelMin || head.GetLevel() > sm_dLevelMax)
            return false;
        if (!IsFinite(head.GetLevelInc()))
            return false;
        if (base.GetLevelScheduleEnable() && base.GetDefLevelSchedule().GetElmNum() > 0) {
            const auto& sched = base.GetDefLevelSchedule();
            const uint64_t ui64Index = head.GetLevelScheduleElmIndex();
            if (ui64Index >= sched.GetElmNum())
                return false;
            if (head.GetLevelScheduleElmElpTime() > sched.GetElmByIndex(ui64Index).GetTime())
                return false;
        }
        if (m_set.iTestKind == 2 &&
            pStat->GetOpeStatSorTonesPtr()->GetElmNum() != def.GetDefSorTones().GetElmNum())
            return false;
    }
    if (pCtrlData != nullptr) {
        const double dLevel = pCtrlData->GetManopLevel();
        if (!IsFinite(dLevel) || dLevel < sm_dLevelMin || dLevel > sm_dLevelMax)
            return false;
        if (!IsFinite(pCtrlData->GetManopLevelInc()) || !IsFinite(pCtrlData->GetManopLevelIncCtrl()))
            return false;
        if (m_set.iClipType == 2 &&
            !(IsFinite(pCtrlData->GetDrvLimitPeak()) && pCtrlData->GetDrvLimitPeak() >= 0.0 &&
              IsFinite(pCtrlData->GetDrvLimitCFSpec()) && pCtrlData->GetDrvLimitCFSpec() >= 0.0))
            return false;
        if (m_set.iTestKind == 4 &&
            pCtrlData->GetCtrlDataRorNbrEx().GetElmNum() != def.GetDefRorNbrEx().GetElmNum())
            return false;
    }
    if (pData != nullptr && m_set.iTestKind == 2) {
        // The tone data of a stored run replaces the engine's: it must have the same shape.
        const auto& sorIn = pData->GetDataSor();
        const auto& sorOwn = m_data.GetDataSor();
        const auto sameShape = [](const auto& a, const auto& b) {
            return a.GetRow() == b.GetRow() && a.GetCol() == b.GetCol() &&
                   (a.GetRow() == 0 || a.GetCol() == 0 ||
                    a.GetElmPtr(0, 0)->GetNum() == b.GetElmPtr(0, 0)->GetNum());
        };
        if (!sameShape(sorIn.GetSorResp(), sorOwn.GetSorResp()) ||
            !sameShape(sorIn.GetSorCtrlLevel(), sorOwn.GetSorCtrlLevel()) ||
            !sameShape(sorIn.GetSorDrive(), sorOwn.GetSorDrive()) ||
            !sameShape(sorIn.GetSorMonit(), sorOwn.GetSorMonit()))
            return false;
    }
    return true;
}

bool CJ5RandomOpeCtrl::LclTakeTestBegin(const com_system::CComModuleInfo& moduleInfo, const CRandomDef& def,
                                        const random::CRandomOpeStat* pStat, const random::CRandomData* pData,
                                        const random::CRandomCtrlData* pCtrlData)
{
    if (!LclCheckSafetyValues(def))
        return false;

    // 1, 2: the definition and what decides the kind of run.
    m_def = def;
    m_dataLastSwpTurn.Free();
    CRandomHwRunSettings set;
    const auto& base = m_def.GetDefBase();
    const auto& exc = m_def.GetDefExcSys();
    set.iTestKind = static_cast<int32_t>(m_def.GetDefTestKind().GetTestKind());
    set.bLevelSchedule = set.iTestKind == 1 && base.GetLevelScheduleEnable();
    set.bInfinite = base.GetInfinite();
    set.ui32TestTime = set.bInfinite ? 0 : base.GetTestTime();

    // 3: clipping, overlap, shutdown and high-pass.
    if (exc.GetClipAbortRat() == 0.0)
        return LclRefuse("the clip-abort ratio is 0");
    set.dMaxOverlapRat = base.GetDefEquMode().GetMaxOverlapRat();
    set.dShutdownTime = base.GetShutdownTime();
    set.iClipType = static_cast<int32_t>(exc.GetClippingType());
    set.dClipVoltage = exc.GetClipVoltage();
    set.dClipAbortRat = exc.GetClipAbortRat();
    const int32_t iHpfType = static_cast<int32_t>(exc.GetHpfType());
    set.bHpf = (iHpfType == 1 || iHpfType == 2) && exc.GetHpfCutoff() > 0.0;
    set.dHpfCutoff = set.bHpf ? exc.GetHpfCutoff() : 0.0;

    // 4, 5: the environments of the used channels and the modules they need.
    m_moduleInfo = moduleInfo;
    m_envInp.Clear();
    m_envExcSys.Clear();
    if (!m_def.GetDefInpChList().CreateComEnvInpInfo(&m_envInp) || !m_def.MakeUseChExcSys(&m_envExcSys))
        return LclRefuse("the used input channels or excitation system cannot be made");
    const uint64_t ui64Drives = CountDriveOutputs(m_envExcSys);
    if (ui64Drives > kDriveOutputs) {
        J5_LOG_ERROR(
            "CJ5RandomOpeCtrl::TestBegin the random test drives one output; the excitation system has " +
            std::to_string(ui64Drives));
        return false;
    }
    if (ui64Drives < kDriveOutputs)
        return LclRefuse("the excitation system has no drive output");
    std::set<int32_t> setModule;
    for (uint64_t i = 0; i < m_envInp.GetInpChInfoNum(); ++i)
        setModule.insert(m_envInp.GetInpChInfoByIndex(i).GetModuleID());
    for (uint64_t g = 0; g < m_envExcSys.GetEnvExcGrpNum(); ++g) {
        const auto& grp = m_envExcSys.GetEnvExcGrpByIndex(g);
        for (uint64_t c = 0; c < grp.GetOutChInfoNum(); ++c)
            setModule.insert(grp.GetOutChInfoByIndex(c).GetModuleID());
    }
    for (uint64_t i = m_moduleInfo.GetElmNum(); i-- > 0;)
        if (setModule.count(static_cast<int32_t>(m_moduleInfo.GetElmByIndex(i).GetModuleID())) == 0)
            m_moduleInfo.DeleteElmByIndex(i);

    // 6, 7: channels, rate and level.
    const auto& inp = m_def.GetDefInpChList();
    set.bRmtCtrl = m_def.GetDefTestKind().GetUseRmtCtrl();
    set.nUseCh = static_cast<size_t>(inp.GetUseChNum());
    if (set.nUseCh == 0)
        return LclRefuse("the definition uses no input channel");
    set.eFsamp = ConvFmaxToFsamp(base.GetFreqRange());
    set.dFs = ConvCodeToFsamp(set.eFsamp);
    if (set.dFs == 0.0)
        return LclRefuse("the frequency range has no sampling rate");
    m_dLevel = base.GetFirstLevel();
    m_dLevelInc = base.GetIncLevel();
    m_dLevelIncUnit = 0.0;
    m_dTolLooseAdj = 0.0;
    m_ctrlUnitInfo = base.GetCtrlUnitInfo();

    // 8, 9: line spacing and the factor of each used channel (physical units per volt).
    if (!base.GetDeltaF(&set.dDeltaF, nullptr))
        return LclRefuse("the line spacing cannot be computed");
    random::CRandomDefInpChList::IndexList aUse;
    if (!inp.GetUseInpChIndexList(&aUse) || aUse.GetNum() != set.nUseCh)
        return LclRefuse("the used input channels do not add up");
    set.aSensFactor.assign(set.nUseCh, 0.0);
    set.aUseChIndex.assign(set.nUseCh, 0);
    for (size_t i = 0; i < set.nUseCh; ++i) {
        if (aUse[i] >= inp.GetChNum())
            return LclRefuse("a used input channel is out of range");
        const com_system::CComEnvInpChInfo& ch = inp.GetInpCh(aUse[i]);
        const double dSens = ch.GetInpSens(0);
        if (dSens == 0.0 || !IsFinite(dSens))
            return LclRefuse("an input channel's sensitivity is 0 or not a number");
        double dFactor = 1.0 / dSens;
        const int32_t iType = static_cast<int32_t>(ch.GetInpChType());
        if (iType == 3)
            dFactor *= 1e-9;
        else if (iType == 4)
            dFactor *= 1e-10;
        if (!ch.GetPolarity())
            dFactor = -dFactor;
        set.aSensFactor[i] = dFactor;
        set.aUseChIndex[i] = aUse[i];
    }

    // 10: the status, fresh from the definition.
    std::unique_lock lock(m_mtxLock);
    if (!m_stat.CreateOpeStat(m_def))
        return LclRefuse("the status cannot be made from the definition");
    auto* pHead = m_stat.GetOpeStatHeadPtr();
    pHead->SetRemoteExit(false);
    pHead->SetLevel(m_dLevel.load());
    pHead->SetLevelInc(m_bLevelIncDb.load() ? m_dLevelInc.load() : m_dLevelIncUnit.load());
    pHead->SetLevelRef(!m_bLevelIncDb.load());

    // 11: the measured data and its Gaussian reference.
    if (!m_data.CreateData(m_def))
        return LclRefuse("the measured data cannot be made from the definition");
    const double dLin = DbToAmpRatio(m_dLevel.load());
    m_dMaxRefRms = m_def.GetDefRef().GetMaxRefRms(base.GetFreqRange(), base.GetNline(), exc.GetHpfType(),
                                                  exc.GetHpfCutoff());
    auto* pAmp = m_data.GetDataAmpProbabilityPtr();
    (void)pAmp->SetDataGaussianSigma(1.0);
    const uint64_t ui64AmpRows = pAmp->GetProbabilitySigma().GetRow();
    for (uint64_t r = 0; r < ui64AmpRows; ++r)
        (void)pAmp->SetDataGaussianAmp(r, dLin, m_dMaxRefRms);
    m_aRespCf.assign(static_cast<size_t>(ui64AmpRows), 0.0);

    // 12: lines, frame length and the observation range.
    set.ui64Nline = ConvCodeToNline(base.GetNline());
    if (set.ui64Nline == 0)
        return LclRefuse("the line count has no code");
    set.nNsamp = static_cast<size_t>(ConvNlineToNsampByCode(base.GetNline()));
    if (!m_def.GetObsFreqRange(&set.ui64ObsFirst, &set.ui64ObsLast) || set.ui64ObsLast < set.ui64ObsFirst)
        return LclRefuse("the observation range is empty");
    set.nObsWidth = static_cast<size_t>(set.ui64ObsLast - set.ui64ObsFirst + 1);

    // 13: the work buffers of the control step.
    m_aObsDrive.assign(set.nObsWidth, 0.0);
    m_aObsBandMap.assign(set.nObsWidth, -1);
    m_block.aResp.assign(set.nUseCh, std::vector<double>(set.nNsamp, 0.0));
    m_block.aRespCtrl.assign(set.nUseCh, std::vector<double>(set.nNsamp, 0.0));
    m_block.aLevelCheck.assign(set.nNsamp, 0.0);
    m_block.aDrive.assign(set.nNsamp, 0.0);
    m_block.aRandDrive.assign(set.nNsamp, 0.0);
    m_block.aInLevel.assign(set.nUseCh, 0.0);
    m_checkStatus = CRandomHwCheckStatus{};
    m_checkStatus.aCh.assign(set.nUseCh, CRandomHwChCheck{});
    set.bSor = set.iTestKind == 2;
    set.nTones = set.bSor ? static_cast<size_t>(m_def.GetDefSorTones().GetElmNum()) : 0;
    set.nBands = set.iTestKind == 4 ? static_cast<size_t>(m_def.GetDefRorNbrEx().GetElmNum()) : 0;
    m_set = std::move(set);
    lock.unlock();

    if (!LclCheckStoredRun(m_def, pStat, pData, pCtrlData))
        return LclRefuse("the stored run does not fit its definition");

    // 14, 15: the state of the test kind.
    LclClearKindState();
    if (!LclSetupKindState(m_def, pStat, pData, pCtrlData))
        return false;

    // 16: the control core and the auxiliary outputs.
    if (!m_parts.pCtrl)
        return false;
    {
        std::lock_guard lockData(m_mtxLock);
        if (!m_parts.pCtrl->SetupCtrlCore(m_def, m_set, pStat != nullptr ? *pStat : m_stat, m_data))
            return false;
    }
    m_bSorRorStart0dB = m_set.iTestKind >= 2 && base.GetSorRorStart0dB();
    // The auxiliary outputs keep the data range of a log-scaled output as logarithms: the output
    // part takes them once from the definition, which therefore stays as the client sent it.

    // 17, 18: where the interrupted run stood.
    m_bResumeStat = pCtrlData != nullptr && pStat != nullptr && RestoreCtrlData(*pCtrlData, *pStat);
    m_bResumeCtrl = pCtrlData != nullptr && m_parts.pCtrl->Resume(pData != nullptr ? *pData : m_data);

    // 19: the automatic level increase.
    (void)m_autoLevelUp.Setup(m_def.GetDefBase());
    m_bAirflowCheck = false;
    return true;
}

void CJ5RandomOpeCtrl::LclClearKindState()
{
    std::lock_guard lock(m_mtxLock);
    m_iSorDirection = 1;
    m_aBand.clear();
    m_bBandChange = false;
    m_bBandFreqChanged = false;
    m_bDiscard = false;
    m_aSorFreq.clear();
    m_aSorBegIdx.clear();
    m_aSorEndIdx.clear();
    m_aSorLastIdx.clear();
    m_aSorNextIdx.clear();
    m_aSorCtrlXfr.clear();
    m_aSorXfrRe.clear();
    m_aSorXfrIm.clear();
    m_bSorSweepFix = false;
    m_sorStatus = CRandomHwSorStatus{};
    m_schedElm = CScheduleElm{};
    if (m_parts.pSor)
        m_parts.pSor->Reset();
    m_levelSchedule = CRandomHwLevelSchedule();
    m_aRorNbr.clear();
}

bool CJ5RandomOpeCtrl::LclSetupKindState(const CRandomDef& def, const random::CRandomOpeStat* pStat,
                                         const random::CRandomData* pData,
                                         const random::CRandomCtrlData* pCtrlData)
{
    switch (m_set.iTestKind) {
    case 1: {
        if (!m_set.bLevelSchedule)
            return true;
        if (!m_levelSchedule.Setup(def.GetDefBase(), pStat))
            return false;
        CScheduleElm elm;
        (void)LclQuerySchedule(&elm);
        return true;
    }
    case 2: {
        if (!m_parts.pSor)
            return false;
        const auto& tones = def.GetDefSorTones();
        {
            std::lock_guard lock(m_mtxLock);
            if (pData != nullptr)
                *m_data.GetDataSorPtr() = pData->GetDataSor();
        }
        if (!m_parts.pSor->Setup(def, m_set.dFs, m_set.dDeltaF, m_set.ui64ObsFirst, m_set.nObsWidth))
            return false;
        m_bSorSweepFix = static_cast<int32_t>(tones.GetSweepMode()) == 3;
        std::lock_guard lock(m_mtxLock);
        SetSorDataDirection();
        if (pCtrlData != nullptr)
            m_iSorDirection = static_cast<int32_t>(pCtrlData->GetCtrlDataSorTones().GetDirection());
        const auto& aFreq = def.GetDefData().GetDefDataSorTones().GetFreq();
        m_aSorFreq.assign(aFreq.begin(), aFreq.end());
        const double dLin = LclLinLevel();
        if (pData == nullptr)
            SetSorLevelData(dLin, true);
        m_parts.pSor->SetRequestedLevel(def, dLin, false);
        const size_t nTones = m_set.nTones;
        m_aSorBegIdx.assign(nTones, 0);
        m_aSorEndIdx.assign(nTones, 0);
        m_aSorLastIdx.assign(nTones, -1);
        m_aSorNextIdx.assign(nTones, 0);
        random::CRandomDefDataSorTones::CIndexArray aBeg;
        random::CRandomDefDataSorTones::CIndexArray aEnd;
        def.GetDefData().GetDefDataSorTones().GetEnableDataIndex(&aBeg, &aEnd);
        for (size_t i = 0; i < nTones && i < aBeg.GetNum() && i < aEnd.GetNum(); ++i) {
            m_aSorBegIdx[i] = static_cast<int64_t>(aBeg[i]);
            m_aSorEndIdx[i] = static_cast<int64_t>(aEnd[i]);
        }
        m_aSorCtrlXfr.assign(m_set.nObsWidth, 0.0);
        m_aSorXfrRe.assign(m_set.nObsWidth * m_set.nUseCh, 0.0);
        m_aSorXfrIm.assign(m_set.nObsWidth * m_set.nUseCh, 0.0);
        InitSorDataIndex(m_iSorDirection.load(), false);
        m_sorStatus.aTone.assign(nTones, CRandomHwSorStatus::CTone{});
        m_sorStatus.aToneCh.assign(nTones, std::vector<double>(m_set.nUseCh, 0.0));
        return true;
    }
    case 3: {
        if (!m_parts.pRor)
            return false;
        const auto& ror = def.GetDefRorNbr();
        CBandRun run;
        if (ror.GetBeginFreqEnable()) {
            run.dBeginFreq = ror.GetBeginFreq();
        } else {
            switch (static_cast<int32_t>(ror.GetDirectMode())) {
            case 17:
            case 33:
                run.dBeginFreq = ror.GetBaseFreqMin();
                break;
            case 18:
            case 34:
                run.dBeginFreq = ror.GetBaseFreqMax();
                break;
            default:
                return false;
            }
        }
        CRandomHwRorNbr band;
        if (!m_parts.pRor->Setup(&band, def))
            return false;
        run.dFreq = band.GetFreq();
        run.iDirection = band.GetDirection();
        std::lock_guard lock(m_mtxLock);
        m_aRorNbr.push_back(band);
        m_aBand.push_back(std::move(run));
        return true;
    }
    case 4: {
        if (!m_parts.pRor)
            return false;
        const auto& ex = def.GetDefRorNbrEx();
        std::vector<CBandRun> aBand(static_cast<size_t>(ex.GetElmNum()));
        std::vector<CRandomHwRorNbr> aRorNbr(static_cast<size_t>(ex.GetElmNum()));
        for (uint64_t j = 0; j < ex.GetElmNum(); ++j) {
            CBandRun& run = aBand[j];
            const auto& elm = ex.GetElmByIndex(j);
            if (!m_parts.pRor->SetupEx(&aRorNbr[j], def, j))
                return false;
            if (elm.GetBeginFreqEnable()) {
                run.dBeginFreq = elm.GetBeginFreq();
            } else {
                double dLow = 0.0;
                double dHigh = 0.0;
                (void)elm.GetFreqRange(&dLow, &dHigh);
                switch (static_cast<int32_t>(elm.GetDirectMode())) {
                case 17:
                case 33:
                    run.dBeginFreq = dLow;
                    break;
                case 18:
                case 34:
                    run.dBeginFreq = dHigh;
                    break;
                default:
                    return false;
                }
            }
            run.dFreq = aRorNbr[j].GetFreq();
            run.iDirection = aRorNbr[j].GetDirection();
        }
        std::lock_guard lock(m_mtxLock);
        m_aRorNbr = std::move(aRorNbr);
        m_aBand = std::move(aBand);
        return true;
    }
    default:
        return false;
    }
}
