#include "random/random_def_nbr_private.h"

#include "com_def/com_def_data_tol.h"

#include <algorithm>
#include <cmath>
#include <limits>

using j5_plus::com_def::CComDefDataTol;
using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CDataArrayIntegerT;
namespace csc = j5_plus::com_sine::comsine_def_const;

namespace {

// Far beyond any grid, and far enough from the int64 limits that a line plus or minus a
// line count stays representable.
constexpr double kLineLimit = 4.611686018427387904e18;  // 2^62

constexpr int32_t kDirectForward = 17;
constexpr int32_t kDirectRoundTripForward = 33;

// A duration in seconds as the 32-bit count the caller stores: truncated, 0 for a NaN or a
// negative value, the largest count for anything beyond it.
uint32_t SecondsToU32(double dSec)
{
    if (!(dSec > 0.0))
        return 0;
    if (dSec >= 4294967295.0)
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(dSec);
}

// The part of the first sweep still to run from the begin frequency, and one whole sweep,
// measured along the sweep's own axis (Hz for a linear sweep, ln of the ratio for a
// logarithmic one; a sweep without movement counts 0 of 1). False for an unknown sweep mode.
bool PartOfFirstSweep(const j5_plus::random::nbr_private::NbrSweep& sweep, double dLow, double dHigh,
                      double* pdPartial, double* pdWhole)
{
    const bool bForward = sweep.eDirectMode == kDirectForward || sweep.eDirectMode == kDirectRoundTripForward;
    switch (sweep.eSweepMode) {
    case csc::SWEEP_MODE_LIN:
        *pdPartial = bForward ? dHigh - sweep.dBeginFreq : sweep.dBeginFreq - dLow;
        *pdWhole = dHigh - dLow;
        return true;
    case csc::SWEEP_MODE_LOG:
        *pdPartial = std::log(bForward ? dHigh / sweep.dBeginFreq : sweep.dBeginFreq / dLow);
        *pdWhole = std::log(dHigh / dLow);
        return true;
    case csc::SWEEP_MODE_NONE:
        *pdPartial = 0.0;
        *pdWhole = 1.0;
        return true;
    default:
        return false;
    }
}

}  // namespace

bool j5_plus::random::nbr_private::RoundLine(double dVal, int64_t* pi64Line)
{
    const double dLine = std::floor(dVal + 0.5);
    if (std::isnan(dLine))
        return false;
    *pi64Line = static_cast<int64_t>(std::clamp(dLine, -kLineLimit, kLineLimit));
    return true;
}

bool j5_plus::random::nbr_private::GetLineWindow(uint64_t ui64Num, double dFreq0, double dDeltaF,
                                                 bool bMinEnable, double dMin, bool bMaxEnable, double dMax,
                                                 int64_t* pi64Low, int64_t* pi64High)
{
    if (!(dDeltaF > 0.0) || !std::isfinite(dDeltaF))
        return false;
    const int64_t i64Last = static_cast<int64_t>(std::min<uint64_t>(ui64Num, uint64_t(1) << 62)) - 1;
    int64_t i64Low = 0;
    int64_t i64High = i64Last;
    int64_t i64Line = 0;
    if (bMinEnable && RoundLine((dMin - dFreq0) / dDeltaF, &i64Line) && i64Line > 0)
        i64Low = i64Line;
    if (bMaxEnable && RoundLine((dMax - dFreq0) / dDeltaF, &i64Line) && i64Line > 0 && i64Line < i64Last)
        i64High = i64Line;
    *pi64Low = i64Low;
    *pi64High = i64High;
    return i64Low <= i64High;
}

bool j5_plus::random::nbr_private::GetNbrTolData(const CDataArrayFloatT<double>& marge,
                                                 const CDataArrayIntegerT<int64_t>& index,
                                                 const std::vector<NbrTolFactor>& aFactor,
                                                 CComDefDataTol* pTol)
{
    if (pTol == nullptr || marge.empty())
        return false;
    const size_t n = marge.size();
    const bool bAbortLower = pTol->GetAbortLowerEnable();
    const bool bAlarmUpper = pTol->GetAlarmUpperEnable();
    const bool bAlarmLower = pTol->GetAlarmLowerEnable();
    CDataArrayFloatT<double> aAbortUpper = pTol->GetAbortUpper();
    CDataArrayFloatT<double> aAbortLower = pTol->GetAbortLower();
    CDataArrayFloatT<double> aAlarmUpper = pTol->GetAlarmUpper();
    CDataArrayFloatT<double> aAlarmLower = pTol->GetAlarmLower();
    // The lines are the caller's: refuse what would reach past an array or name no band.
    if (index.size() != n || aAbortUpper.size() != n || (bAbortLower && aAbortLower.size() != n) ||
        (bAlarmUpper && aAlarmUpper.size() != n) || (bAlarmLower && aAlarmLower.size() != n))
        return false;
    for (size_t i = 0; i < n; ++i)
        if (index[i] >= 0 && static_cast<uint64_t>(index[i]) >= aFactor.size())
            return false;

    for (size_t i = 0; i < n; ++i) {
        if (index[i] < 0)
            continue;
        const NbrTolFactor& f = aFactor[static_cast<size_t>(index[i])];
        aAbortUpper[i] = marge[i] * f.dAbortUpper;
        if (bAbortLower)
            aAbortLower[i] = marge[i] * f.dAbortLower;
        if (bAlarmUpper)
            aAlarmUpper[i] = marge[i] * f.dAlarmUpper;
        if (bAlarmLower)
            aAlarmLower[i] = marge[i] * f.dAlarmLower;
    }
    // A base line beside a band keeps the band's upper limit, so that a band edge that falls
    // between lines does not trip on the line next to it.
    const auto bridge = [&](CDataArrayFloatT<double>& aUpper) {
        for (size_t i = 0; i < n; ++i) {
            if (index[i] >= 0 || !(marge[i] > 0.0))
                continue;
            double e = 0.0;
            if (i > 0 && index[i - 1] >= 0)
                e = std::max(aUpper[i - 1], 0.0);
            if (i + 1 < n && index[i + 1] >= 0)
                e = std::max(aUpper[i + 1], e);
            if (e > aUpper[i])
                aUpper[i] = e;
        }
    };
    bridge(aAbortUpper);
    if (bAlarmUpper)
        bridge(aAlarmUpper);

    pTol->SetAbortUpper(aAbortUpper);
    if (bAbortLower)
        pTol->SetAbortLower(aAbortLower);
    if (bAlarmUpper)
        pTol->SetAlarmUpper(aAlarmUpper);
    if (bAlarmLower)
        pTol->SetAlarmLower(aAlarmLower);
    return true;
}

bool j5_plus::random::nbr_private::GetTestTimeSec(const NbrSweep& sweep, double dLow, double dHigh,
                                                  uint32_t* pui32Total, bool bTurn, uint32_t* pui32SweepTime)
{
    if (pui32Total == nullptr)
        return false;
    double a = 0.0;  // the first sweep, s
    double b = 0.0;  // one whole sweep, s
    if (sweep.eSweepMode != 0 && (sweep.eSwSpeedMode == csc::SWEEP_SPEED_MODE_TIME ||
                                  sweep.eSwSpeedMode == csc::SWEEP_SPEED_MODE_RATE)) {
        if (sweep.eSwSpeedMode == csc::SWEEP_SPEED_MODE_TIME) {
            b = sweep.dSweepSpeed;
        } else {
            // Minutes per sweep in the operator's units, from the rate in the engine's.
            const double dRate =
                csc::ConvSweepSpeedDtoI(sweep.eSweepMode, csc::SWEEP_SPEED_MODE_RATE, sweep.dSweepSpeed);
            b = csc::GetOtherSweepSpeed(sweep.eSweepMode, csc::SWEEP_SPEED_MODE_RATE, dLow, dHigh, dRate) *
                60.0;
        }
        a = b;
        if (sweep.bBeginFreqEnable) {
            if (!(dLow > 0.0) || !(dHigh > 0.0) || !(sweep.dBeginFreq > 0.0))
                return false;
            double dPartial = 0.0;
            double dWhole = 0.0;
            if (!PartOfFirstSweep(sweep, dLow, dHigh, &dPartial, &dWhole))
                return false;
            if (sweep.eSwSpeedMode == csc::SWEEP_SPEED_MODE_TIME)
                a = dPartial / dWhole * b;
            else if (sweep.eSweepMode == csc::SWEEP_MODE_LIN)
                a = dPartial / sweep.dSweepSpeed;
            else if (sweep.eSweepMode == csc::SWEEP_MODE_LOG)
                a = dPartial /
                    std::log(sweep.dSweepSpeed);  // ln of the ratio over ln of the factor per second
            else
                a = 0.0;
        }
    }
    const double dTurn = bTurn ? static_cast<double>(sweep.ui32TurnInterval) : 0.0;
    double dTotal = 0.0;
    switch (sweep.eTestTimeMode) {
    case csc::TESTTIME_MODE_SGL_SWEEP:
    case csc::TESTTIME_MODE_DBL_SWEEP:
        // No sweep to run takes no time; the count is not wrapped round to four billion sweeps.
        if (sweep.ui32TestTime != 0)
            dTotal = (dTurn + b) * static_cast<double>(sweep.ui32TestTime - 1) + a + 0.5;
        break;
    case csc::TESTTIME_MODE_TIME:
        dTotal = static_cast<double>(sweep.ui32TestTime);
        if (b != 0.0)
            dTotal += dTurn * std::trunc((static_cast<double>(sweep.ui32TestTime) - a) / b + 0.5);
        break;
    default:
        break;
    }
    *pui32Total = SecondsToU32(dTotal);
    if (pui32SweepTime != nullptr)
        *pui32SweepTime = SecondsToU32(b + 0.5);
    return true;
}
