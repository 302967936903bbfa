#include "random_hw/random_hw_meas_setup.h"

#include "com_def/comdef_system_const.h"
#include "com_random/com_random_def_inp_ch_psd.h"
#include "common/mat_basic.h"
#include "random/random_def.h"
#include "random/random_def_base.h"
#include "random/random_def_equ_mode.h"
#include "random/random_def_exc_sys.h"
#include "random/random_def_inp_ch.h"
#include "random/random_def_loop_check.h"
#include "random/random_def_ref.h"
#include "random/random_def_ror_nbr.h"
#include "random/random_def_ror_nbr_ex.h"
#include "random/random_def_test_kind.h"
#include "random_hw/random_hw_ror_nbr.h"
#include "random_hw/random_hw_tol_check.h"

#include <algorithm>
#include <cmath>

using namespace j5_plus::random_hw;
using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CMatBasic;
using j5_plus::common::CUnitCtrl;
namespace comdefsystemconst = j5_plus::com_def::comdefsystemconst;

namespace {

constexpr int32_t kModeUp = CRandomHwRorNbr::sm_i32ModeUp;
constexpr int32_t kModeDown = CRandomHwRorNbr::sm_i32ModeDown;
constexpr int32_t kModeUpDown = CRandomHwRorNbr::sm_i32ModeUpDown;
constexpr int32_t kModeDownUp = CRandomHwRorNbr::sm_i32ModeDownUp;

// The levels of a profile over the observation lines first … first + n − 1; false when the
// profile cannot be sampled there.
bool ObsLevels(const j5_plus::com_random::CComRandomDefPsd& psd, comdefsystemconst::FMAX eFmax,
               comdefsystemconst::NLINE eNline, uint64_t ui64First, size_t n, std::vector<double>* pOut)
{
    CDataArrayFloatT<double> aFreq;
    CDataArrayFloatT<double> aLevel;
    if (!psd.GetDataArray(eFmax, eNline, &aFreq, &aLevel) || ui64First > aLevel.size() ||
        n > aLevel.size() - ui64First)
        return false;
    pOut->assign(aLevel.begin() + static_cast<std::ptrdiff_t>(ui64First),
                 aLevel.begin() + static_cast<std::ptrdiff_t>(ui64First + n));
    return true;
}

template <typename Elm>
CRandomHwRmsLimits RmsLimits(const Elm& e)
{
    CRandomHwRmsLimits r;
    r.bAlarmRelU = e.GetAlarmRelUEnable();
    r.dAlarmRelU = e.GetAlarmRelU();
    r.bAlarmRelL = e.GetAlarmRelLEnable();
    r.dAlarmRelL = e.GetAlarmRelL();
    r.bAlarmAbsRms = e.GetAlarmAbsRmsEnable();
    r.dAlarmAbsRms = e.GetAlarmAbsRms();
    r.bAbortRelU = e.GetAbortRelUEnable();
    r.dAbortRelU = e.GetAbortRelU();
    r.bAbortRelL = e.GetAbortRelLEnable();
    r.dAbortRelL = e.GetAbortRelL();
    r.bAbortAbsRms = e.GetAbortAbsRmsEnable();
    r.dAbortAbsRms = e.GetAbortAbsRms();
    return r;
}

}  // namespace

const CUnitCtrl& CRandomHwUnit::AmpDb()
{
    static const CUnitCtrl unit(static_cast<CUnitCtrl::UNIT_CODE>(0xE0003), CUnitCtrl::UNIT_CODE_NONE, false);
    return unit;
}

const CUnitCtrl& CRandomHwUnit::PowDb()
{
    static const CUnitCtrl unit(static_cast<CUnitCtrl::UNIT_CODE>(0xE0004), CUnitCtrl::UNIT_CODE_NONE, false);
    return unit;
}

const j5_plus::common::CDataArrayIntegerT<uint64_t>& CRandomHwUnit::EmptyIndexArray()
{
    static const common::CDataArrayIntegerT<uint64_t> aEmpty;
    return aEmpty;
}

const CDataArrayFloatT<double>& CRandomHwUnit::EmptyArray()
{
    static const CDataArrayFloatT<double> aEmpty;
    return aEmpty;
}

bool CRandomHwMeasSetup::MakeCtrlCoreSetup(const random::CRandomDef& def, CRandomHwCtrlCoreSetup* pSetup)
{
    if (pSetup == nullptr)
        return false;
    const random::CRandomDefBase& base = def.GetDefBase();
    const random::CRandomDefInpChList& chList = def.GetDefInpChList();
    const random::CRandomDefRef& ref = def.GetDefRef();
    const random::CRandomDefExcSys& exc = def.GetDefExcSys();
    const random::CRandomDefEquMode& equ = base.GetDefEquMode();
    const random::CRandomDefLoopCheck& loop = base.GetDefLoopCheck();
    const comdefsystemconst::FMAX eFmax = base.GetFreqRange();
    const comdefsystemconst::NLINE eNline = base.GetNline();

    CRandomHwCtrlCoreSetup s;
    s.iTestKind = def.GetDefTestKind().GetTestKind();

    const uint64_t ui64UseNum = chList.GetUseChNum();
    random::CRandomDefInpChList::IndexList aUse;
    random::CRandomDefInpChList::IndexList aMon;
    if (ui64UseNum == 0 || !chList.GetUseInpChIndexList(&aUse) || aUse.size() != ui64UseNum ||
        !chList.GetMonPsdDefChIndexList(&aMon))
        return false;

    const uint64_t ui64Nline = comdefsystemconst::ConvCodeToNline(eNline);
    double dDeltaF = 0.0;
    if (ui64Nline == 0 || !base.GetDeltaF(&dDeltaF, nullptr) || !(dDeltaF > 0.0) || base.GetCtrlAveE() == 0)
        return false;
    uint64_t ui64First = 0;
    uint64_t ui64Last = 0;
    if (!base.GetObsFreqRange(&ui64First, &ui64Last) || ui64Last < ui64First)
        return false;
    const size_t nObs = static_cast<size_t>(ui64Last - ui64First + 1);
    s.nFftSize = static_cast<size_t>(comdefsystemconst::ConvNlineToNsampByVal(ui64Nline));
    s.dDeltaF = dDeltaF;
    s.nFirstLine = static_cast<size_t>(ui64First);
    s.nLineNum = nObs;

    // Lines of the reference the transfer functions are updated on, as observation indices.
    uint64_t ui64RefBeg = ui64First;
    uint64_t ui64RefEnd = ui64Last;
    if (base.GetObsFreqRefRange()) {
        s.nMaskBeg = 0;
        s.nMaskEnd = nObs - 1;
    } else {
        if (!ref.GetDataBegAndEndIndex(eFmax, eNline, &ui64RefBeg, &ui64RefEnd)) {
            ui64RefBeg = ui64First;
            ui64RefEnd = ui64Last;
        }
        s.nMaskBeg = static_cast<size_t>(ui64RefBeg > ui64First ? ui64RefBeg - ui64First : 0);
        s.nMaskEnd = static_cast<size_t>(ui64RefEnd > ui64First ? ui64RefEnd - ui64First : 0);
    }

    // Control lines: the profile's range on the line grid; a range of one line widens to three.
    double dFa = 0.0;
    double dFb = 0.0;
    if (!ref.GetFreqRange(&dFa, &dFb))
        return false;
    dFa = CMatBasic::TrimValStep(dFa, dDeltaF, CMatBasic::TRIM_UP);
    dFb = CMatBasic::TrimValStep(dFb, dDeltaF, CMatBasic::TRIM_DOWN);
    const int64_t la = static_cast<int64_t>(std::floor(dFa / dDeltaF + 0.5));
    const int64_t lb = static_cast<int64_t>(std::floor(dFb / dDeltaF + 0.5));
    const int64_t iCtrlFirst = std::max<int64_t>(la == lb ? la - 1 : la, 1);
    const int64_t iCtrlLast = std::min<int64_t>(static_cast<int64_t>(ui64Nline), la == lb ? lb + 1 : lb);
    const int64_t iFirstFromA0 = iCtrlFirst - static_cast<int64_t>(ui64First) + 1;
    s.nRefFirst = static_cast<size_t>(std::max<int64_t>(iFirstFromA0, 1));
    s.nRefNum = static_cast<size_t>(std::max<int64_t>(iCtrlLast - iCtrlFirst + 1, 0));

    s.ui32CtrlAveM = base.GetCtrlAveM();
    s.ui32CtrlAveE = base.GetCtrlAveE();
    s.ui32AveNum = exc.GetAveNumEnable() ? exc.GetAveNum() : 1;
    s.dIniEqLimUp = equ.GetIniEqLimUp();
    s.dIniEqLimDown = equ.GetIniEqLimDown();
    s.dXfrUpdRat = equ.GetXfrUpdRat();
    s.dCtrlSharpness = equ.GetCtrlSharpness();
    s.dCtrlOldRat = equ.GetCtrlOldRat();
    s.dMaxCtrlLvl = equ.GetMaxCtrlLvl();
    s.dMinCtrlLvl = equ.GetMinCtrlLvl();
    s.dAmbMaxRat = loop.GetAmbMaxRat();
    s.dChkTransIni = loop.GetChkTransIni();
    s.dChkTransExec = loop.GetChkTransExec();
    s.dChkOverRat = loop.GetChkOverRat();
    s.bLoopCheck = loop.GetLoopCheck() != 0;
    s.dIniDrv = exc.GetIniDrv();
    s.iPseudoResp = def.GetPseudoResp();
    s.nBandNum = s.iTestKind == 4 ? static_cast<size_t>(def.GetDefRorNbrEx().GetElmNum()) : 0;
    s.refRms = RmsLimits(ref);
    if (!ObsLevels(ref.GetDefPsd(), eFmax, eNline, ui64First, nObs, &s.aRefPsd))
        return false;

    s.aCh.reserve(aUse.size());
    for (uint64_t ui64Index : aUse) {
        const random::CRandomDefInpChElm& e = chList[ui64Index];
        CRandomHwCtrlChSetup ch;
        ch.ui64ChIndex = ui64Index;
        ch.iInpChMode = e.GetInpChMode();
        ch.dAveWeight = e.GetAveWeight();
        ch.iCtrlType = e.GetCtrlType();
        ch.bAveSpecify = e.GetAveSpecify();
        ch.ui32MonitAveM = e.GetMonitAveM();
        ch.ui32MonitAveE = e.GetMonitAveE();
        ch.bRmsCheck = e.GetRmsCheck();
        ch.rms = RmsLimits(e);
        ch.bPsdEnable = e.GetDefInpChPsdEnable();
        ch.bPsdLimit = ch.bPsdEnable && e.GetDefInpChPsd().GetLimit();
        ch.bMultiplyLevel = ch.bPsdEnable && e.GetDefInpChPsd().GetMultiplyLevel();
        ch.bAbort = e.GetAbort();
        ch.dAbortLevelP = e.GetAbortLevelP();
        ch.dAbortLevelM = e.GetAbortLevelM();
        s.aCh.push_back(ch);
    }
    s.aMonLimit.reserve(aMon.size());
    for (uint64_t ui64Index : aMon) {
        CRandomHwMonLimitSetup mon;
        mon.ui64ChIndex = ui64Index;
        if (!ObsLevels(chList[ui64Index].GetDefInpChPsd().GetDefPsd(), eFmax, eNline, ui64First, nObs,
                       &mon.aLimit))
            return false;
        s.aMonLimit.push_back(std::move(mon));
    }
    *pSetup = std::move(s);
    return true;
}

bool CRandomHwMeasSetup::SetupCtrlCore(CRandomHwPsdCtrl& ctrl, const random::CRandomDef& def)
{
    CRandomHwCtrlCoreSetup setup;
    return MakeCtrlCoreSetup(def, &setup) && ctrl.Setup(setup) && SetupTolCheckers(ctrl.GetTolCheck(), def);
}

bool CRandomHwMeasSetup::SetupTolCheckers(CRandomHwTolCheckSet& tol, const random::CRandomDef& def)
{
    return tol.SetupAll(def);
}

bool CRandomHwMeasSetup::GetRorStartFreq(const random::CRandomDef& def, std::vector<double>* pFreq)
{
    if (pFreq == nullptr)
        return false;
    std::vector<double> aFreq;
    const int32_t i32Kind = def.GetDefTestKind().GetTestKind();
    if (i32Kind == 3) {
        const random::CRandomDefRorNbr& nbr = def.GetDefRorNbr();
        const int32_t i32Mode = nbr.GetDirectMode();
        if (nbr.GetBeginFreqEnable())
            aFreq.push_back(nbr.GetBeginFreq());
        else
            aFreq.push_back(i32Mode == kModeUp || i32Mode == kModeUpDown ? nbr.GetBaseFreqMin()
                                                                         : nbr.GetBaseFreqMax());
    } else if (i32Kind == 4) {
        const random::CRandomDefRorNbrEx& nbrEx = def.GetDefRorNbrEx();
        for (uint64_t i = 0; i < nbrEx.GetElmNum(); ++i) {
            const random::CRandomDefRorNbrExElm& e = nbrEx[i];
            const int32_t i32Mode = e.GetDirectMode();
            double dLow = 0.0;
            double dHigh = 0.0;
            (void)e.GetFreqRange(&dLow, &dHigh);
            if (e.GetBeginFreqEnable())
                aFreq.push_back(e.GetBeginFreq());
            else if (i32Mode == kModeUp || i32Mode == kModeUpDown)
                aFreq.push_back(dLow);
            else if (i32Mode == kModeDown || i32Mode == kModeDownUp)
                aFreq.push_back(dHigh);
            else
                return false;
        }
    }
    *pFreq = std::move(aFreq);
    return true;
}
