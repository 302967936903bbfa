// Level and limit data of a sine profile on a frequency table.

#include "com_sine/com_sine_def_prof.h"
#include "com_sine/com_sine_def_tol.h"
#include "com_sine/com_sine_sub.h"
#include "common/data_array/data_array_bool.h"
#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"
#include "common/mat_basic.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

using namespace j5_plus::com_sine::com_sine_sub;
using j5_plus::com_sine::CComSineDefProf;
using j5_plus::com_sine::CComSineDefProfBp;
using j5_plus::com_sine::CComSineDefTol;
using j5_plus::com_sine::comsine_def_const::DATAREC_MODE;
using j5_plus::common::CDataArrayBool;
using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CMatBasic;
using j5_plus::common::CUnitCtrl;
using Dim = j5_plus::common::CUnitCtrl::DIM_CODE;

namespace {

constexpr Dim kDimNone = CUnitCtrl::DIM_CODE_NONE;
constexpr Dim kDimAcc = CUnitCtrl::DIM_CODE_ACC;
constexpr Dim kDimVel = CUnitCtrl::DIM_CODE_VEL;
constexpr Dim kDimDisp = CUnitCtrl::DIM_CODE_DISP;
constexpr Dim kDimFreq = CUnitCtrl::DIM_CODE_FREQ;

// Consecutive profile points closer than this ratio make no segment (`CreateProfData`).
constexpr double kPointRatio = 1e-5;

struct ProfPoint {
    double dFreq = 0.0;
    double dLevel = 0.0;
    Dim eDim = kDimNone;
};

// The points that the levels are interpolated between (see `CreateLevelDataTbl`): one per
// breakpoint, or for a staircase two at every inner breakpoint (the level before the step
// and after it). With `bConv` each level is converted into `eTarget` at its own frequency.
// `bLeaveOutNegative` leaves a staircase breakpoint below 0 Hz out, its points staying (0, 0).
// The profile holds at least one breakpoint.
std::vector<ProfPoint> ProfPoints(const CComSineDefProf& prof, bool bConv, Dim eTarget,
                                  bool bLeaveOutNegative)
{
    const std::vector<CComSineDefProfBp>& aBp = prof.GetDefProfBpList();
    const size_t m = aBp.size();
    const auto point = [&](double f, const CComSineDefProfBp& bpLevel) {
        const double L = bpLevel.GetBpLevel();
        const Dim d = bpLevel.GetSelAVD();
        return ProfPoint{f, bConv ? CMatBasic::ConvAmpFAVD(f, kDimFreq, L, d, eTarget, false) : L, d};
    };
    std::vector<ProfPoint> aPt;
    if (!prof.GetConstant()) {
        aPt.reserve(m);
        for (const CComSineDefProfBp& bp : aBp)
            aPt.push_back(point(bp.GetBpFreq(), bp));
        return aPt;
    }
    aPt.resize(2 * m - 2);
    size_t p = 0;
    for (size_t i = 0; i < m; ++i) {
        const double f = aBp[i].GetBpFreq();
        const bool bLeaveOut = bLeaveOutNegative && f < 0.0;
        if (i > 0) {
            if (!bLeaveOut)
                aPt[p] = point(f, aBp[i - 1]);
            ++p;
        }
        if (i + 1 < m) {
            if (!bLeaveOut)
                aPt[p] = point(f, aBp[i]);
            ++p;
        }
    }
    return aPt;
}

// Writes the level of every table point that the segments between consecutive points reach:
// from the table point nearest to a segment's start to the one nearest to its end. A point
// inside [f0, f1) is settled and later segments leave it alone; the points at the ends keep
// the value of the last segment that reached them. `pStepDim` (a staircase's dimension list)
// receives the dimension of each segment's start. `bRatioSkip` skips segments whose ends are
// equal within `kPointRatio`, otherwise only exactly equal ones.
bool Interpolate(const CComSineDefProf& prof, const std::vector<ProfPoint>& aPt, bool bRatioSkip,
                 const CDataArrayFloatT<double>& freq, const CFreqIdxTbl& idx, CDataArrayBool& settled,
                 CDataArrayFloatT<double>& level, std::vector<Dim>* pStepDim)
{
    for (size_t k = 1; k < aPt.size(); ++k) {
        const ProfPoint& a = aPt[k - 1];
        const ProfPoint& b = aPt[k];
        const bool bSame =
            bRatioSkip ? CMatBasic::DoubleCmpByRatio(a.dFreq, b.dFreq, kPointRatio) == 0 : a.dFreq == b.dFreq;
        if (bSame)
            continue;
        if (a.dFreq <= 0.0 || a.dLevel <= 0.0 || b.dFreq <= 0.0 || b.dLevel <= 0.0)
            return false;
        double dSlope = 0.0;
        double dIntercept = 0.0;
        if (!prof.GetSlopeAndIntercept(a.dFreq, b.dFreq, a.dLevel, b.dLevel, &dSlope, &dIntercept))
            return false;
        const int64_t q0 = CMatBasic::BinarySearchFwInd(freq, idx, a.dFreq);
        const int64_t q1 = CMatBasic::BinarySearchFwInd(freq, idx, b.dFreq);
        if (q0 < 0 || q1 < 0)
            return false;
        for (int64_t q = q0; q <= q1; ++q) {
            const size_t j = static_cast<size_t>(idx[static_cast<size_t>(q)]);
            if (settled[j])
                continue;
            const double f = freq[j];
            if (a.dFreq <= f && f < b.dFreq)
                settled[j] = true;
            if (f <= 0.0)
                return false;
            if (!prof.GetLogLinLevel(dSlope, dIntercept, a.dFreq, f, &level[j]))
                return false;
            if (pStepDim != nullptr)
                (*pStepDim)[j] = a.eDim;
        }
    }
    return true;
}

// The index table lists every position of the frequency table once in a usable form: as many
// entries as frequencies, each inside the table.
bool IsIndexTableOf(const CFreqIdxTbl& idx, size_t n)
{
    if (idx.size() != n)
        return false;
    for (size_t q = 0; q < n; ++q)
        if (idx[q] >= n)
            return false;
    return true;
}

bool InRange(double f, double dLow, double dHigh)
{
    return dLow <= f && f <= dHigh;
}

// The levels of a constant acceleration, velocity and displacement profile: each table point
// takes the quantity that governs its frequency, converted into the target.
bool AvdLevels(const CComSineDefProf& prof, const CDataArrayFloatT<double>& freq, const CFreqIdxTbl& idx,
               Dim eTarget, CDataArrayFloatT<double>& level, std::vector<Dim>* pDim)
{
    const size_t n = freq.size();
    double dAcc = 0.0;
    double dVel = 0.0;
    double dDisp = 0.0;
    const struct {
        bool bSpecify;
        Dim eDim;
        double* pdLevel;
    } aGiven[] = {
        {prof.GetAccSpecify(), kDimAcc, &dAcc},
        {prof.GetVelSpecify(), kDimVel, &dVel},
        {prof.GetDispSpecify(), kDimDisp, &dDisp},
    };
    bool bAny = false;
    for (const auto& given : aGiven) {
        if (!given.bSpecify)
            continue;
        const int64_t i64Index = prof.GetElmIndexBySelAVD(given.eDim, 0);
        if (i64Index < 0)
            return false;
        *given.pdLevel = prof[static_cast<uint64_t>(i64Index)].GetBpLevel();
        bAny = true;
    }
    Dim eWork = eTarget;
    if (!bAny) {
        // Breakpoint 0 alone, in its own quantity: a velocity or displacement taken for an
        // acceleration would be converted as one.
        const CComSineDefProfBp& bp0 = prof[0];
        eWork = bp0.GetSelAVD();
        if (eWork == kDimVel)
            dVel = bp0.GetBpLevel();
        else if (eWork == kDimDisp)
            dDisp = bp0.GetBpLevel();
        else
            dAcc = bp0.GetBpLevel();
    }
    if (!CUnitCtrl::IsAccOrVelOrDisp(eWork)) {
        for (size_t j = 0; j < n; ++j)
            level[j] = dAcc;
        if (pDim != nullptr)
            pDim->assign(n, eWork);
        return true;
    }

    double dAccLow = 0.0;
    double dAccHigh = 0.0;
    double dVelLow = 0.0;
    double dVelHigh = 0.0;
    double dDispLow = 0.0;
    double dDispHigh = 0.0;
    // Without a positive level there is no reference to give.
    if (!AVDtoFreqRange(freq[idx[0]], freq[idx[n - 1]], dAcc, dVel, dDisp, &dAccLow, &dAccHigh, &dVelLow,
                        &dVelHigh, &dDispLow, &dDispHigh))
        return false;
    for (size_t q = 0; q < n; ++q) {
        const size_t j = static_cast<size_t>(idx[q]);
        const double f = freq[j];
        double dLevel = dDisp;
        Dim eDim = kDimDisp;
        const bool bInAcc = InRange(f, dAccLow, dAccHigh);
        const bool bInVel = InRange(f, dVelLow, dVelHigh);
        const bool bInDisp = InRange(f, dDispLow, dDispHigh);
        const bool bInAny = bInAcc || bInVel || bInDisp;
        if (bInAcc || (!bInAny && dAccLow > 0.0)) {
            dLevel = dAcc;
            eDim = kDimAcc;
        } else if (bInVel || (!bInAny && dVelLow > 0.0)) {
            dLevel = dVel;
            eDim = kDimVel;
        }
        level[j] = CMatBasic::ConvAmpFAVD(f, kDimFreq, dLevel, eDim, eTarget, false);
        if (pDim != nullptr)
            (*pDim)[j] = eDim;
    }
    return true;
}

}  // namespace

bool j5_plus::com_sine::com_sine_sub::AVDtoFreqRange(double dFreqMin, double dFreqMax, double dAcc,
                                                     double dVel, double dDisp, double* pdAccLow,
                                                     double* pdAccHigh, double* pdVelLow, double* pdVelHigh,
                                                     double* pdDispLow, double* pdDispHigh)
{
    if (pdAccLow == nullptr || pdAccHigh == nullptr || pdVelLow == nullptr || pdVelHigh == nullptr ||
        pdDispLow == nullptr || pdDispHigh == nullptr)
        return false;
    double A = dAcc > 0.0 ? dAcc : 0.0;
    double V = dVel > 0.0 ? dVel : 0.0;
    double D = dDisp > 0.0 ? dDisp : 0.0;
    if (A == 0.0 && V == 0.0 && D == 0.0)
        return false;

    // Crossovers of the levels as given; the displacement is peak-to-peak.
    const double fAV =
        A > 0.0 && V > 0.0 ? CMatBasic::ConvAmpFAVD(A, kDimAcc, V, kDimVel, kDimFreq, true) : 0.0;
    const double vAD =
        A > 0.0 && D > 0.0 ? CMatBasic::ConvAmpFAVD(A, kDimAcc, D, kDimDisp, kDimVel, true) : 0.0;
    const double fAD =
        A > 0.0 && D > 0.0 ? CMatBasic::ConvAmpFAVD(A, kDimAcc, D, kDimDisp, kDimFreq, true) : 0.0;
    const double fVD =
        V > 0.0 && D > 0.0 ? CMatBasic::ConvAmpFAVD(V, kDimVel, D, kDimDisp, kDimFreq, true) : 0.0;

    // Levels that govern nowhere in the span are dropped.
    bool bAccDisp = false;
    if (A > 0.0 && V > 0.0 && D > 0.0 && V >= vAD) {
        V = 0.0;  // the velocity lies above where acceleration and displacement meet
        bAccDisp = true;
    }
    if (!bAccDisp && A > 0.0 && V > 0.0) {
        if (fAV >= dFreqMax)
            A = 0.0;
        if (fAV <= dFreqMin) {
            V = 0.0;
            bAccDisp = true;
        }
    }
    if (!bAccDisp) {
        if (V > 0.0 && D > 0.0) {
            if (fVD >= dFreqMax)
                V = 0.0;
            if (fVD <= dFreqMin)
                D = 0.0;
        }
        bAccDisp = !(V > 0.0);
    }
    if (bAccDisp && A > 0.0 && D > 0.0) {
        if (fAD >= dFreqMax)
            A = 0.0;
        if (fAD <= dFreqMin)
            D = 0.0;
    }

    // The ranges from the top down.
    double aRange[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    double c = dFreqMax;
    if (A > 0.0) {
        const double dLow = V > 0.0 ? fAV : (D > 0.0 ? fAD : dFreqMin);
        aRange[0] = dLow;
        aRange[1] = c;
        c = dLow;
    }
    if (V > 0.0) {
        const double dLow = D > 0.0 ? fVD : dFreqMin;
        aRange[2] = dLow;
        aRange[3] = c;
        c = dLow;
    }
    if (D > 0.0) {
        aRange[4] = dFreqMin;
        aRange[5] = c;
    }
    *pdAccLow = aRange[0];
    *pdAccHigh = aRange[1];
    *pdVelLow = aRange[2];
    *pdVelHigh = aRange[3];
    *pdDispLow = aRange[4];
    *pdDispHigh = aRange[5];
    return true;
}

bool j5_plus::com_sine::com_sine_sub::IsAccOrVelOrDispOrSame(Dim eDim1, Dim eDim2)
{
    if (CUnitCtrl::IsAccOrVelOrDisp(eDim1))
        return CUnitCtrl::IsAccOrVelOrDisp(eDim2);
    return eDim1 == eDim2;
}

bool j5_plus::com_sine::com_sine_sub::CreateLevelDataTbl(const CComSineDefProf& prof,
                                                         const CDataArrayFloatT<double>& freq,
                                                         const CFreqIdxTbl& idx, Dim eTarget,
                                                         CDataArrayBool* pSettled,
                                                         CDataArrayFloatT<double>* pLevel,
                                                         std::vector<Dim>* pDim, CUnitCtrl::UNIT_CODE eUnit)
{
    const size_t n = freq.size();
    if (pSettled == nullptr || pLevel == nullptr || n == 0 || idx.empty() || prof.GetElmNum() == 0)
        return false;
    // An index table of another table would send the walk outside this one.
    if (!IsIndexTableOf(idx, n))
        return false;
    (void)pSettled->SetSize(n, false);  // a fresh size of plain flags cannot be refused
    pLevel->assign(n, 0.0);
    if (pDim != nullptr)
        pDim->assign(n, kDimNone);

    if (prof.GetProfType() == CComSineDefProf::PROF_TYPE_AVD)
        return AvdLevels(prof, freq, idx, eTarget, *pLevel, pDim);

    const bool bTargetAvd = CUnitCtrl::IsAccOrVelOrDisp(eTarget);
    const bool bConv = eUnit == CUnitCtrl::UNIT_CODE_NONE
                           ? !prof.GetDrive() && bTargetAvd
                           : CUnitCtrl::IsAccOrVelOrDisp(CUnitCtrl::GetDimCode(eUnit)) && bTargetAvd;
    const std::vector<ProfPoint> aPt = ProfPoints(prof, bConv, eTarget, true);
    if (!prof.GetConstant() && pDim != nullptr)
        pDim->assign(n, prof[prof.GetElmNum() - 1].GetSelAVD());
    return Interpolate(prof, aPt, false, freq, idx, *pSettled, *pLevel, prof.GetConstant() ? pDim : nullptr);
}

uint64_t j5_plus::com_sine::com_sine_sub::CreateProfData(
    const CComSineDefProf& prof, const CComSineDefTol* pTol, Dim eTarget, DATA_RES eRes, DATAREC_MODE eMode,
    double dStep, bool bAbsLimit, bool bDispPeakToPeak, CDataArrayFloatT<double>* pFreq,
    CDataArrayFloatT<double>* pLevel, CDataArrayFloatT<double>* pAbortUpper,
    CDataArrayFloatT<double>* pAbortLower, CDataArrayFloatT<double>* pAlarmUpper,
    CDataArrayFloatT<double>* pAlarmLower, std::vector<Dim>* pDim)
{
    CComSineDefProf work;
    if (!prof.NormalizeProf(&work) || work.GetElmNum() == 0)
        return 0;
    double dFreqMin = 0.0;
    double dFreqMax = 0.0;
    work.GetMaxMinFreq(&dFreqMin, &dFreqMax);
    // The span and spacing come with a definition from outside: a table longer than any sine
    // data record holds is refused before it is allocated.
    const uint64_t ui64Num = CreateFreqTable(dFreqMin, dFreqMax, eRes, dStep, eMode, nullptr);
    if (ui64Num == 0 || ui64Num > GetDataMaxNum())
        return 0;
    const size_t n = static_cast<size_t>(ui64Num);
    CDataArrayFloatT<double> freq;
    freq.assign(n, 0.0);
    if (CreateFreqTable(dFreqMin, dFreqMax, eRes, dStep, eMode, freq.data()) != ui64Num)
        return 0;
    CFreqIdxTbl idx;
    if (!CreateFreqIdxTbl(freq, &idx))
        return 0;
    CDataArrayFloatT<double> level;
    level.assign(n, 0.0);
    CDataArrayBool settled;
    (void)settled.SetSize(n, false);  // a fresh size of plain flags cannot be refused
    if (pDim != nullptr)
        pDim->assign(n, kDimNone);

    const bool bConv = !work.GetDrive() && CUnitCtrl::IsAccOrVelOrDisp(eTarget);
    const std::vector<ProfPoint> aPt = ProfPoints(work, bConv, eTarget, false);
    if (!work.GetConstant() && pDim != nullptr)
        pDim->assign(n, work[work.GetElmNum() - 1].GetSelAVD());
    if (!Interpolate(work, aPt, true, freq, idx, settled, level, work.GetConstant() ? pDim : nullptr))
        return 0;

    // Limits follow the level they surround: doubled to peak-to-peak exactly when it is.
    const double dScale = bDispPeakToPeak && eTarget == kDimDisp ? 2.0 : 1.0;
    CDataArrayFloatT<double> abortUpper;
    CDataArrayFloatT<double> abortLower;
    CDataArrayFloatT<double> alarmUpper;
    CDataArrayFloatT<double> alarmLower;
    if (pTol != nullptr) {
        abortUpper.assign(n, 0.0);
        abortLower.assign(n, 0.0);
        alarmUpper.assign(n, 0.0);
        alarmLower.assign(n, 0.0);
    }
    if (pTol != nullptr && !work.GetDrive()) {
        const bool bAlarm = pTol->GetAlarmUsed();
        const bool bLower = pTol->GetLowerUsed();
        std::vector<int64_t> aBand(n, -1);
        if (pTol->IsDefTolExtCond() && !pTol->GetBandOfPoints(freq, idx, &aBand))
            return 0;
        for (size_t s = 0; s < n; ++s) {
            double dAlarmUpper = 0.0;
            double dAlarmLower = 0.0;
            double dAbortUpper = 0.0;
            double dAbortLower = 0.0;
            pTol->GetBandFactors(aBand[s], &dAlarmUpper, &dAlarmLower, &dAbortUpper, &dAbortLower);
            const double dFactor = (bAbsLimit ? 1.0 : level[s]) * dScale;
            abortUpper[s] = dAbortUpper * dFactor;
            if (bLower)
                abortLower[s] = dAbortLower * dFactor;
            if (bAlarm)
                alarmUpper[s] = dAlarmUpper * dFactor;
            if (bAlarm && bLower)
                alarmLower[s] = dAlarmLower * dFactor;
        }
    }

    if (pFreq != nullptr)
        *pFreq = freq;
    if (pLevel != nullptr) {
        *pLevel = level;
        *pLevel *= dScale;
    }
    if (pTol != nullptr) {
        if (pAbortUpper != nullptr)
            *pAbortUpper = std::move(abortUpper);
        if (pAbortLower != nullptr)
            *pAbortLower = std::move(abortLower);
        if (pAlarmUpper != nullptr)
            *pAlarmUpper = std::move(alarmUpper);
        if (pAlarmLower != nullptr)
            *pAlarmLower = std::move(alarmLower);
    }
    return ui64Num;
}
