#include "com_random/com_random_def_psd.h"
#include "com_random/com_random_def_psd_bp.h"
#include "com_random/com_random_def_psd_meas.h"
#include "com_sine/comsine_def_const.h"
#include "com_system/com_env_exc_sys.h"
#include "common/data_array/data_array_bool.h"
#include "common/unit_ctrl.h"
#include "random/random_def.h"
#include "random/random_def_base.h"
#include "random/random_def_exc_sys.h"
#include "random/random_def_level_schedule.h"
#include "random/random_def_ref.h"
#include "random/random_def_ror_nbr.h"
#include "random/random_def_ror_nbr_ex.h"
#include "random/random_def_sor_tones.h"
#include "random/random_def_test_kind.h"
#include "random_hw/random_hw_ror_nbr.h"
#include "random_hw/random_hw_wrx_link.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace j5_plus::random_hw;
using j5_plus::common::CUnitCtrl;
using j5_plus::wrx_ctrl::CWrxCtrlSelfCheckDef;
using j5_plus::wrx_ctrl::CWrxCtrlTestSchedule;
namespace csc = j5_plus::com_sine::comsine_def_const;

namespace {

constexpr int32_t kModeUp = CRandomHwRorNbr::sm_i32ModeUp;
constexpr int32_t kModeDown = CRandomHwRorNbr::sm_i32ModeDown;
constexpr int32_t kModeUpDown = CRandomHwRorNbr::sm_i32ModeUpDown;
constexpr int32_t kModeDownUp = CRandomHwRorNbr::sm_i32ModeDownUp;

// Seconds to whole milliseconds for the schedule (−1, infinite, stays).
int64_t ToMs(double dSec)
{
    if (dSec < 0.0)
        return -1;
    static const CUnitCtrl unitMs(static_cast<CUnitCtrl::UNIT_CODE>(0x90002), CUnitCtrl::UNIT_CODE_NONE,
                                  false);
    return static_cast<int64_t>(std::floor(unitMs.ConvDtoI(dSec, 1.0) + 0.5));
}

// One sweep from `dFrom` to `dTo` Hz (seconds) at the stored speed; false when it cannot be
// formed.
bool SweepSeconds(csc::SWEEP_MODE eSweep, csc::SWEEP_SPEED_MODE eSpeed, double dSpeed, double dLow,
                  double dHigh, double dFrom, double dTo, double* pdSec)
{
    if (!(dHigh > dLow) || !(dLow > 0.0) || !(dSpeed > 0.0))
        return false;
    if (eSweep == csc::SWEEP_MODE_LIN) {
        // A speed given as a sweep time is the rate over the whole range.
        const double dRate = eSpeed == csc::SWEEP_SPEED_MODE_TIME ? (dHigh - dLow) / dSpeed : dSpeed;
        if (!(dRate > 0.0))
            return false;
        *pdSec = std::fabs(dTo - dFrom) / dRate;
        return true;
    }
    if (eSweep != csc::SWEEP_MODE_LOG || !(dFrom > 0.0) || !(dTo > 0.0))
        return false;
    const double dOctPerMin = eSpeed == csc::SWEEP_SPEED_MODE_TIME
                                  ? csc::GetOtherSweepSpeed(eSweep, eSpeed, dLow, dHigh,
                                                            csc::ConvSweepSpeedDtoI(eSweep, eSpeed, dSpeed))
                                  : csc::ConvSweepSpeedDtoI(eSweep, eSpeed, dSpeed);
    if (!(dOctPerMin > 0.0))
        return false;
    static const CUnitCtrl unitMin(static_cast<CUnitCtrl::UNIT_CODE>(0x90005), CUnitCtrl::UNIT_CODE_NONE,
                                   false);
    *pdSec = unitMin.ConvItoD(std::fabs(std::log2(dTo / dFrom)) / dOctPerMin, 1.0);
    return true;
}

struct SWEEP {
    csc::SWEEP_MODE eSweep;
    csc::SWEEP_SPEED_MODE eSpeed;
    double dSpeed;
    double dLow;
    double dHigh;
    int32_t i32Direct;
    bool bBegin;
    double dBegin;
    double dTurn;  // s
    int32_t i32TimeMode;
    int64_t i64Count;  // sweeps, round trips or seconds
};

// The period and total time of a sweeping test (s), by the rule the tones and the bands share.
bool SweepTimes(const SWEEP& s, double* pdPeriod, double* pdTotal)
{
    const bool bOneWay = s.i32Direct == kModeUp || s.i32Direct == kModeDown;
    if (!bOneWay && s.i32Direct != kModeUpDown && s.i32Direct != kModeDownUp)
        return false;
    double u = 0.0;
    if (!SweepSeconds(s.eSweep, s.eSpeed, s.dSpeed, s.dLow, s.dHigh, s.dLow, s.dHigh, &u))
        return false;
    double t = 0.0;
    if (s.bBegin) {
        // The first sweep starts part-way: the part before the begin frequency is not run.
        const double dStart = s.i32Direct == kModeUp || s.i32Direct == kModeUpDown ? s.dLow : s.dHigh;
        if (!SweepSeconds(s.eSweep, s.eSpeed, s.dSpeed, s.dLow, s.dHigh, dStart, s.dBegin, &t))
            return false;
    }
    const int64_t r = static_cast<int64_t>(std::floor(u + 0.5));
    const int64_t r0 = static_cast<int64_t>(std::floor(t + 0.5));
    const int64_t i = static_cast<int64_t>(std::floor(s.dTurn + 0.5));
    const int64_t v = bOneWay ? r + i : (r + i) * 2;
    const int64_t c = s.i64Count;
    int64_t total = 0;
    switch (s.i32TimeMode) {
    case csc::TESTTIME_MODE_INFINITE:
        total = -1;
        break;
    case csc::TESTTIME_MODE_SGL_SWEEP:
        if (bOneWay)
            total = c * v - i;
        else
            total = v * (c / 2) + (c % 2 != 0 ? r : -i);
        total -= r0;
        break;
    case csc::TESTTIME_MODE_DBL_SWEEP:
        total = v * (c / 2) - r0 - i;
        break;
    case csc::TESTTIME_MODE_TIME:
        if (u < 1.0 || r == 0)
            return false;
        total = c + i * (c % r == 0 ? c / r - 1 : c / r);
        break;
    default:
        return false;
    }
    // A test shorter than one period is its own period; an infinite one (−1) is not.
    int64_t period = v;
    if (total > 0 && total < period)
        period = total;
    *pdPeriod = static_cast<double>(period);
    *pdTotal = static_cast<double>(total);
    return true;
}

}  // namespace

bool CRandomHwWrxLink::SorTestTimes(const random::CRandomDefSorTones& tones, double* pdPeriod,
                                    double* pdTotal)
{
    if (pdPeriod == nullptr || pdTotal == nullptr)
        return false;
    const int32_t i32Mode = tones.GetTestTimeMode();
    if (tones.GetSweepMode() == csc::SWEEP_MODE_NONE) {
        // Fixed tones have no sweep: the test time is their only time.
        const bool bTime = i32Mode == csc::TESTTIME_MODE_TIME;
        *pdPeriod = bTime ? static_cast<double>(tones.GetTestTime()) : 0.0;
        *pdTotal = bTime ? static_cast<double>(tones.GetTestTime())
                         : (i32Mode == csc::TESTTIME_MODE_INFINITE ? -1.0 : 0.0);
        return true;
    }
    double dLow = 0.0;
    double dHigh = 0.0;
    tones.GetMaxMinFreq(&dLow, &dHigh);
    const SWEEP s{tones.GetSweepMode(),
                  tones.GetSwSpeedMode(),
                  tones.GetSweepSpeed(),
                  dLow,
                  dHigh,
                  tones.GetDirectMode(),
                  tones.GetBeginFreqEnable(),
                  tones.GetBeginFreq(),
                  static_cast<double>(tones.GetTurnInterval()),
                  i32Mode,
                  static_cast<int64_t>(tones.GetTestTime())};
    return SweepTimes(s, pdPeriod, pdTotal);
}

bool CRandomHwWrxLink::RorTestTimes(const random::CRandomDefRorNbr& band, double* pdPeriod, double* pdTotal)
{
    if (pdPeriod == nullptr || pdTotal == nullptr)
        return false;
    const SWEEP s{band.GetSweepMode(),
                  band.GetSwSpeedMode(),
                  band.GetSweepSpeed(),
                  band.GetBaseFreqMin(),
                  band.GetBaseFreqMax(),
                  band.GetDirectMode(),
                  band.GetBeginFreqEnable(),
                  band.GetBeginFreq(),
                  static_cast<double>(band.GetTurnInterval()),
                  band.GetTestTimeMode(),
                  static_cast<int64_t>(band.GetTestTime())};
    return SweepTimes(s, pdPeriod, pdTotal);
}

bool CRandomHwWrxLink::RorExTestTimes(const random::CRandomDef& def, double* pdTotal)
{
    if (pdTotal == nullptr)
        return false;
    const random::CRandomDefRorNbrEx& nbrEx = def.GetDefRorNbrEx();
    double dTotal = 0.0;
    for (uint64_t k = 0; k < nbrEx.GetElmNum(); ++k) {
        uint32_t ui32Total = 0;
        if (!nbrEx[k].GetTestTimeSec(&ui32Total, false, nullptr))
            continue;
        if (ui32Total == 0) {
            *pdTotal = -1.0;
            return true;
        }
        dTotal = std::max(dTotal, static_cast<double>(ui32Total));
    }
    *pdTotal = dTotal;
    return true;
}

bool CRandomHwWrxLink::MakeTestSchedule(const random::CRandomDef& def, bool bFcOption,
                                        std::list<CWrxCtrlTestSchedule>* pSchedule,
                                        CWrxCtrlSelfCheckDef* pSelfCheck)
{
    if (pSchedule == nullptr || pSelfCheck == nullptr)
        return false;
    pSchedule->clear();
    pSelfCheck->Clear();
    const random::CRandomDefBase& base = def.GetDefBase();
    double dFrameTime = 0.0;
    if (!base.GetDeltaF(nullptr, &dFrameTime))
        return false;
    const int32_t i32Kind = def.GetDefTestKind().GetTestKind();
    const random::CRandomDefRef& ref = def.GetDefRef();
    double dMin = 0.0;
    double dMax = 0.0;
    (void)ref.GetFreqRange(&dMin, &dMax);
    const auto widen = [&dMin, &dMax](double dLow, double dHigh) {
        if (dLow > 0.0)
            dMin = std::min(dMin, dLow);
        dMax = std::max(dMax, dHigh);
    };
    const double dAverage = std::ceil(static_cast<double>(base.GetCtrlAveM()) * dFrameTime);

    std::list<CWrxCtrlTestSchedule> aSchedule;
    const auto add = [&](CWrxCtrlTestSchedule::TEST_TYPE eType, double dPeriod, double dTime, bool bFc) {
        CWrxCtrlTestSchedule entry;
        entry.SetTestType(eType);
        entry.SetAveragPeriod(ToMs(dPeriod));
        entry.SetExcutionTime(ToMs(dTime));
        entry.SetOptBlower(true);
        entry.SetOptFC(bFc);
        aSchedule.push_back(entry);
    };
    switch (i32Kind) {
    case 1:
        if (base.GetLevelScheduleEnable()) {
            for (const random::CRandomDefLevelScheduleElm& e :
                 base.GetDefLevelSchedule().GetDefLevelScheduleElmList())
                add(CWrxCtrlTestSchedule::TEST_TYPE_RANDOM_LS, dAverage, static_cast<double>(e.GetTime()),
                    bFcOption);
        } else {
            add(CWrxCtrlTestSchedule::TEST_TYPE_RANDOM, dAverage,
                base.GetInfinite() ? -1.0 : static_cast<double>(base.GetTestTime()), bFcOption);
        }
        break;
    case 2: {
        const random::CRandomDefSorTones& tones = def.GetDefSorTones();
        double dPeriod = 0.0;
        double dTotal = 0.0;
        if (!SorTestTimes(tones, &dPeriod, &dTotal))
            return false;
        double dLowBase = 0.0;
        double dHighBase = 0.0;
        tones.GetMaxMinFreq(&dLowBase, &dHighBase);
        for (const random::CRandomDefSorToneElm& tone : tones.GetDefSorToneElmList()) {
            double dLow = tone.GetFreqRat() * dLowBase;
            double dHigh = tone.GetFreqRat() * dHighBase;
            if (tones.GetToneFreqMinLimitEnable())
                dLow = std::max(dLow, tones.GetToneFreqMinLimit());
            if (tones.GetToneFreqMaxLimitEnable())
                dHigh = std::min(dHigh, tones.GetToneFreqMaxLimit());
            widen(dLow, dHigh);
        }
        add(CWrxCtrlTestSchedule::TEST_TYPE_SOR, dPeriod, dTotal, bFcOption);
        break;
    }
    case 3: {
        const random::CRandomDefRorNbr& band = def.GetDefRorNbr();
        double dPeriod = 0.0;
        double dTotal = 0.0;
        if (!RorTestTimes(band, &dPeriod, &dTotal))
            return false;
        double dLow = 0.0;
        double dHigh = 0.0;
        band.GetFreqRange(&dLow, &dHigh, -1);
        widen(dLow, dHigh);
        add(CWrxCtrlTestSchedule::TEST_TYPE_ROR, dPeriod, dTotal, bFcOption);
        break;
    }
    case 4: {
        double dTotal = 0.0;
        if (!RorExTestTimes(def, &dTotal))
            return false;
        double dLow = 0.0;
        double dHigh = 0.0;
        def.GetDefRorNbrEx().GetFreqRange(&dLow, &dHigh, -1);
        widen(dLow, dHigh);
        add(CWrxCtrlTestSchedule::TEST_TYPE_ROR, dAverage, dTotal, false);
        break;
    }
    default:
        return false;
    }
    for (CWrxCtrlTestSchedule& entry : aSchedule) {
        entry.SetMinFreq(dMin);
        entry.SetMaxFreq(dMax);
    }

    // The self-check definition: the reference's break points (or its measured tables).
    CWrxCtrlSelfCheckDef selfCheck;
    selfCheck.SetAppType(sm_ui32AppType);
    selfCheck.SetMinFreq(dMin);
    selfCheck.SetMaxFreq(dMax);
    const com_system::CComEnvExcSys& exc = def.GetDefTestKind().GetEnvExcSys();
    if (exc.GetEnvExcGrpNum() > 0)
        selfCheck.SetAxisDirection(static_cast<uint32_t>(exc[0].GetAxisDirection()));
    const com_random::CComRandomDefPsd& psd = ref.GetDefPsd();
    common::CDataArrayFloatT<double> aFreq;
    common::CDataArrayFloatT<double> aValue;
    switch (psd.GetPsdType()) {
    case com_random::CComRandomDefPsd::PSD_TYPE_BP: {
        const auto& aBp = psd.GetDefPsdBp().GetDefPsdBpElmList();
        auto abSlope = std::make_unique<bool[]>(aBp.size() + 1);
        for (size_t k = 0; k < aBp.size(); ++k) {
            aFreq.push_back(aBp[k].GetBpFreq());
            aValue.push_back(aBp[k].GetBpLevel());
            abSlope[k] = aBp[k].GetSlope();
        }
        common::CDataArrayBool slope;
        (void)slope.SetSize(aBp.size(), abSlope.get());
        selfCheck.SetBpSlop(slope);
        break;
    }
    case com_random::CComRandomDefPsd::PSD_TYPE_MEAS_PSD:
        aFreq = psd.GetDefPsdMeasPsd().GetFreqTbl();
        aValue = psd.GetDefPsdMeasPsd().GetLevelTbl();
        break;
    case com_random::CComRandomDefPsd::PSD_TYPE_MEAS_WAVE:
        aFreq = psd.GetDefPsdMeasWave().GetFreqTbl();
        aValue = psd.GetDefPsdMeasWave().GetLevelTbl();
        break;
    default:
        return false;
    }
    selfCheck.SetBpFreq(aFreq);
    selfCheck.SetBpValue(aValue);
    selfCheck.SetRandomTestKind(static_cast<uint32_t>(i32Kind));
    selfCheck.SetPsdType(static_cast<uint32_t>(psd.GetPsdType()));
    const random::CRandomDefExcSys& excSys = def.GetDefExcSys();
    selfCheck.SetRefRms(psd.GetRms(base.GetFreqRange(), base.GetNline(), excSys.GetHpfType(),
                                   excSys.GetHpfCutoff(), true, nullptr, nullptr));
    *pSchedule = std::move(aSchedule);
    *pSelfCheck = std::move(selfCheck);
    return true;
}
