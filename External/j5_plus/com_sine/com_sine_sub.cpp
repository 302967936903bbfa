#include "com_sine/com_sine_sub.h"

#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"
#include "common/mat_basic.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

using namespace j5_plus::com_sine::com_sine_sub;
using j5_plus::com_sine::comsine_def_const::DATAREC_MODE;
using j5_plus::com_sine::comsine_def_const::SWEEP_MODE;
using j5_plus::common::CMatBasic;

namespace {

// One row of the decade grid: the step as a fraction of the 1-2-5 base in the intervals
// [1, 2), [2, 5) and [5, 10) of a decade, and the points per decade that gives.
struct DecadeRow {
    double dStep1;
    double dStep2;
    double dStep5;
    int32_t i32PerDecade;
};

constexpr DecadeRow kDecadeRows[] = {
    {2.0, 2.5, 2.0, 3},
    {0.2, 0.25, 0.2, 16},
    {0.1, 0.1, 0.1, 35},
    {0.05, 0.05, 0.04, 75},
    {0.02, 0.025, 0.02, 160},
    {0.01, 0.01, 0.01, 350},
    {0.005, 0.005, 0.004, 750},
    {0.002, 0.0025, 0.002, 1600},
    {0.001, 0.001, 0.001, 3500},
    {0.0005, 0.0005, 0.0004, 7500},
    {0.0002, 0.00025, 0.0002, 16000},
};
constexpr size_t kDecadeRowNum = std::size(kDecadeRows);

// A decade table never holds more points than this; a denser row that would is given up for
// the next coarser one.
constexpr uint64_t kDecadeMaxPoints = 3200;
constexpr uint64_t kDataMaxNum = 16384;

// Requested points per decade of the recording densities; 0 for any other mode.
int32_t RequestedPerDecade(DATAREC_MODE eMode)
{
    switch (eMode) {
    case j5_plus::com_sine::comsine_def_const::DATAREC_MODE_COARSE:
        return 75;
    case j5_plus::com_sine::comsine_def_const::DATAREC_MODE_SLIGHTLY_COARSE:
        return 160;
    case j5_plus::com_sine::comsine_def_const::DATAREC_MODE_STANDARD:
        return 350;
    case j5_plus::com_sine::comsine_def_const::DATAREC_MODE_SLIGHTLY_DENSE:
        return 750;
    case j5_plus::com_sine::comsine_def_const::DATAREC_MODE_DENSE:
        return 16000;
    default:
        return 0;
    }
}

// Appends to the optional output and counts.
class PointSink {
public:
    explicit PointSink(double* pdOut) : m_pdOut(pdOut) {}
    void Emit(double v)
    {
        if (m_pdOut != nullptr)
            m_pdOut[m_ui64Num] = v;
        ++m_ui64Num;
    }
    uint64_t Num() const { return m_ui64Num; }

private:
    double* m_pdOut;
    uint64_t m_ui64Num = 0;
};

// One walk of the decade grid with one row. False when the row would need more than
// `kDecadeMaxPoints` points (the count so far is then meaningless).
bool DecadePass(double dStart, double dEnd, const DecadeRow& row, double* pdOut, uint64_t* pui64Num)
{
    // A value that comes within the slack below an interval's end is left to the next
    // interval, which starts exactly at that end.
    const double r = 1.0 + 0.01 * row.dStep1;
    const double dTol = std::min(0.05 * row.dStep1, 0.0005);
    const double dLo = dStart / r;
    const double dHi = dEnd / r;
    unsigned int uiDigit = 0;
    double dBase = CMatBasic::TrimVal125(dStart, CMatBasic::TRIM_DOWN, &uiDigit);

    PointSink sink(pdOut);
    double f = 1.0;
    double dLimit = 0.0;
    double dStep = 0.0;
    double dLast = 1e-20;
    for (;;) {
        if (f > dLimit) {
            f = dBase;
            double dFactor = row.dStep5;
            double dIntervalEnd = 2.0 * dBase;
            if (uiDigit == 1) {
                dFactor = row.dStep1;
                uiDigit = 2;
            } else if (uiDigit == 2) {
                dFactor = row.dStep2;
                dIntervalEnd = 2.5 * dBase;
                uiDigit = 5;
            } else {
                uiDigit = 1;
            }
            dStep = dBase * dFactor;
            dBase = dIntervalEnd;
            dLimit = dIntervalEnd / r;
        }
        if (f > dHi)
            break;
        if (f >= dLo) {
            if (sink.Num() == 0 && CMatBasic::DoubleCmpByRatio(f, dStart, dTol) > 0)
                sink.Emit(dStart);
            if (sink.Num() >= kDecadeMaxPoints)
                return false;
            sink.Emit(f);
            dLast = f;
        }
        f = f + dStep;
    }
    if (CMatBasic::DoubleCmpByRatio(dLast, dEnd, dTol) < 0) {
        if (sink.Num() >= kDecadeMaxPoints)
            return false;
        sink.Emit(dEnd);
    }
    *pui64Num = sink.Num();
    return true;
}

uint64_t DecadeTable(double dStart, double dEnd, int32_t i32PerDecade, double* pdOut)
{
    if (dStart < 0.0 || dEnd < 0.0)
        return 0;
    const double dDecades = std::log10(dEnd / dStart);
    // The densest row that the request allows and whose estimated count stays within the cap;
    // an estimate that is not finite (a start of 0) does not stop the choice.
    size_t uSel = 0;
    for (size_t i = 1; i < kDecadeRowNum; ++i) {
        const int32_t c = kDecadeRows[i].i32PerDecade;
        if (c > i32PerDecade)
            break;
        // The estimate truncated toward zero exceeds the cap exactly when it reaches cap + 1.
        const double dEstimate = c * dDecades * 0.7 - 5.0;
        if (std::isfinite(dEstimate) && dEstimate >= static_cast<double>(kDecadeMaxPoints + 1))
            break;
        uSel = i;
    }
    for (size_t i = uSel + 1; i-- > 0;) {
        uint64_t ui64Num = 0;
        if (!DecadePass(dStart, dEnd, kDecadeRows[i], nullptr, &ui64Num))
            continue;
        if (pdOut != nullptr)
            (void)DecadePass(dStart, dEnd, kDecadeRows[i], pdOut, &ui64Num);  // same walk, same result
        return ui64Num;
    }
    if (pdOut != nullptr) {
        pdOut[0] = dStart;
        pdOut[1] = dEnd;
    }
    return 2;
}

// floor(x + 0.1) as a count; false when it does not fit.
bool GridIndex(double x, uint64_t* pui64Index)
{
    const double d = std::floor(x + 0.1);
    if (!(d >= 0.0 && d < 0x1p63))
        return false;
    *pui64Index = static_cast<uint64_t>(d);
    return true;
}

uint64_t LinearTable(double dStart, double dEnd, double dStep, double* pdOut)
{
    // A negative step has no table; the original form of the grid would convert a negative
    // grid index.
    if (dStep <= 0.0 || dStart > dEnd)
        return 0;
    PointSink sink(pdOut);
    if (dStep > dEnd) {
        sink.Emit(dStart);
        if (CMatBasic::DoubleCmpByRatio(dStart, dEnd, 1e-5) != 0)
            sink.Emit(dEnd);
        return sink.Num();
    }
    const double g1 = std::max(dStep, CMatBasic::TrimValStep(dStart, dStep, CMatBasic::TRIM_UP));
    const double g2 = CMatBasic::TrimValStep(dEnd, dStep, CMatBasic::TRIM_DOWN);
    uint64_t i1 = 0;
    uint64_t i2 = 0;
    if (!GridIndex(g1 / dStep, &i1) || !GridIndex(g2 / dStep, &i2))
        return 0;
    const bool bStartExtra = CMatBasic::DoubleCmpByValue(g1, dStart, dStep / 20.0) != 0;
    const bool bEndExtra = CMatBasic::DoubleCmpByValue(g2, dEnd, dStep / 20.0) != 0;
    // A range shorter than one step and off the grid holds no multiple: both calls then give
    // the two end frequencies.
    const uint64_t m = i2 + 1 > i1 ? i2 + 1 - i1 : 0;
    if (bStartExtra)
        sink.Emit(dStart);
    if (pdOut != nullptr && m > 0)
        (void)CMatBasic::CreateSeqLin(static_cast<double>(i1) * dStep, dStep, m, pdOut + sink.Num());
    uint64_t ui64Num = sink.Num() + m;
    if (bEndExtra) {
        if (pdOut != nullptr)
            pdOut[ui64Num] = dEnd;
        ++ui64Num;
    }
    return ui64Num;
}

uint64_t OctaveTable(double dStart, double dEnd, double dPerOctave, double* pdOut)
{
    if (!(dPerOctave > 0.0))
        return 0;
    const double x1 = CMatBasic::TrimValPow10(dStart, CMatBasic::TRIM_DOWN);
    const double x2 = CMatBasic::TrimValPow10(dEnd, CMatBasic::TRIM_UP);
    // A range below 0 Hz has no decades to anchor on.
    if (!(x1 > 0.0) || !(x2 > 0.0))
        return 0;
    const int32_t d1 = static_cast<int32_t>(std::floor(std::log10(x1) + 0.1));
    const int32_t d2 = static_cast<int32_t>(std::floor(std::log10(x2) + 0.1));
    const double dPerDecade = std::ceil(std::log(10.0) * dPerOctave / std::log(2.0) / 1.00001);
    if (!(dPerDecade <= static_cast<double>(std::numeric_limits<int32_t>::max())))
        return 0;
    const int32_t n = static_cast<int32_t>(dPerDecade);
    const double q = std::pow(10.0, 1.0 / n);
    const double dTol = (q - 1.0) / 10.0;

    PointSink sink(pdOut);
    if (d1 > d2) {
        sink.Emit(dEnd);
        return sink.Num();
    }
    bool bStartDone = false;
    for (int32_t d = d1; d <= d2; ++d) {
        double v = std::pow(10.0, d);
        for (int32_t k = 0; k < n; ++k) {
            if (sink.Num() > 0 && v > dEnd / 1.00001)
                break;
            if (v >= dStart / 1.00001) {
                if (!bStartDone) {
                    sink.Emit(dStart);
                    bStartDone = true;
                }
                if (CMatBasic::DoubleCmpByRatio(v, dEnd, dTol) < 0 &&
                    CMatBasic::DoubleCmpByRatio(v, dStart, dTol) != 0)
                    sink.Emit(v);
            }
            v = v * q;
        }
    }
    sink.Emit(dEnd);
    return sink.Num();
}

}  // namespace

uint64_t j5_plus::com_sine::com_sine_sub::CreateFreqTable(double dStart, double dEnd, DATA_RES eRes,
                                                          double dStep, DATAREC_MODE eMode, double* pdOut)
{
    // Definitions arrive from the PC side; a NaN or infinite frequency would keep the walks
    // from ending.
    if (!std::isfinite(dStart) || !std::isfinite(dEnd))
        return 0;
    switch (eRes) {
    case DATA_RES_DECADE: {
        const int32_t i32PerDecade = RequestedPerDecade(eMode);
        return i32PerDecade == 0 ? 0 : DecadeTable(dStart, dEnd, i32PerDecade, pdOut);
    }
    case DATA_RES_LINEAR:
        return std::isfinite(dStep) ? LinearTable(dStart, dEnd, dStep, pdOut) : 0;
    case DATA_RES_OCTAVE:
        return std::isfinite(dStep) ? OctaveTable(dStart, dEnd, dStep, pdOut) : 0;
    default:
        return 0;
    }
}

int64_t j5_plus::com_sine::com_sine_sub::GetFreqTblNum(double dStart, double dEnd, DATAREC_MODE eMode,
                                                       SWEEP_MODE eSweepMode, double dStep, DATA_RES* peRes)
{
    using namespace j5_plus::com_sine::comsine_def_const;
    if (eMode < DATAREC_MODE_COARSE || eMode > DATAREC_MODE_VALUE)
        return -1;
    DATA_RES eRes = DATA_RES_DECADE;
    if (eMode == DATAREC_MODE_VALUE) {
        if (eSweepMode == SWEEP_MODE_LIN)
            eRes = DATA_RES_LINEAR;
        else if (eSweepMode == SWEEP_MODE_LOG)
            eRes = DATA_RES_OCTAVE;
        else
            return -1;
    }
    const uint64_t ui64Num = CreateFreqTable(dStart, dEnd, eRes, dStep, eMode, nullptr);
    if (ui64Num > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return -1;
    if (peRes != nullptr)
        *peRes = eRes;
    return static_cast<int64_t>(ui64Num);
}

bool j5_plus::com_sine::com_sine_sub::CreateFreqIdxTbl(const common::CDataArrayFloatT<double>& freq,
                                                       CFreqIdxTbl* pIdx)
{
    const size_t n = freq.size();
    if (n == 0 || pIdx == nullptr)
        return false;
    std::vector<unsigned long long> aList(n);
    std::iota(aList.begin(), aList.end(), 0ULL);
    bool bAscending = true;
    for (size_t i = 1; i < n && bAscending; ++i)
        bAscending = !(freq[i] < freq[i - 1]);

    if (!bAscending) {
        // Comb sort; equal frequencies (within 1e-5) keep their table order.
        size_t uGap = n;
        bool bSwapped = true;
        while (uGap > 1 || bSwapped) {
            uGap = static_cast<size_t>(static_cast<double>(uGap) / 1.3);
            if (uGap == 0)
                uGap = 1;
            if (uGap == 9 || uGap == 10)
                uGap = 11;
            bSwapped = false;
            for (size_t i = 0; i + uGap < n; ++i) {
                const unsigned long long a = aList[i];
                const unsigned long long b = aList[i + uGap];
                const int c = CMatBasic::DoubleCmpByRatio(freq[a], freq[b], 1e-5);
                if (c > 0 || (c == 0 && a > b)) {
                    aList[i] = b;
                    aList[i + uGap] = a;
                    bSwapped = true;
                }
            }
        }
    }
    pIdx->assign(aList.begin(), aList.end());
    return true;
}

uint64_t j5_plus::com_sine::com_sine_sub::GetDataMaxNum()
{
    return kDataMaxNum;
}
