#include "com_def/comdef_system_const.h"

#include "common/mat_basic.h"

#include <cmath>

using namespace j5_plus::com_def::comdefsystemconst;

namespace {

using j5_plus::common::CMatBasic;

struct FreqRow {
    FSAMP eFsamp;
    FMAX eFmax;
    double dFsamp;
    double dFmax;
};

struct LineRow {
    NSAMP eNsamp;
    NLINE eNline;
    uint64_t ui64Nsamp;
    uint64_t ui64Nline;
};

constexpr FreqRow kFreqTable[] = {
    {FSAMP(1), FMAX(1), 128000.0, 50000.0}, {FSAMP(2), FMAX(2), 102400.0, 40000.0},
    {FSAMP(3), FMAX(3), 81920.0, 32000.0},  {FSAMP(4), FMAX(4), 51200.0, 20000.0},
    {FSAMP(5), FMAX(5), 40960.0, 16000.0},  {FSAMP(6), FMAX(6), 25600.0, 10000.0},
    {FSAMP(7), FMAX(7), 20480.0, 8000.0},   {FSAMP(8), FMAX(8), 12800.0, 5000.0},
    {FSAMP(9), FMAX(9), 10240.0, 4000.0},   {FSAMP(10), FMAX(10), 8192.0, 3200.0},
    {FSAMP(11), FMAX(11), 5120.0, 2000.0},  {FSAMP(12), FMAX(12), 4096.0, 1600.0},
    {FSAMP(13), FMAX(13), 2560.0, 1000.0},  {FSAMP(14), FMAX(14), 2048.0, 800.0},
    {FSAMP(15), FMAX(15), 1280.0, 500.0},   {FSAMP(16), FMAX(16), 1024.0, 400.0},
    {FSAMP(17), FMAX(17), 819.2, 320.0},    {FSAMP(18), FMAX(18), 512.0, 200.0},
    {FSAMP(19), FMAX(19), 409.6, 160.0},    {FSAMP(20), FMAX(20), 256.0, 100.0},
    {FSAMP(21), FMAX(21), 204.8, 80.0},     {FSAMP(22), FMAX(22), 128.0, 50.0},
    {FSAMP(23), FMAX(23), 102.4, 40.0},     {FSAMP(24), FMAX(24), 81.92, 32.0},
};

constexpr LineRow kLineTable[] = {
    {NSAMP(1), NLINE(1), 65536, 25600}, {NSAMP(2), NLINE(2), 32768, 12800}, {NSAMP(3), NLINE(3), 16384, 6400},
    {NSAMP(4), NLINE(4), 8192, 3200},   {NSAMP(5), NLINE(5), 4096, 1600},   {NSAMP(6), NLINE(6), 2048, 800},
    {NSAMP(7), NLINE(7), 1024, 400},    {NSAMP(8), NLINE(8), 512, 200},     {NSAMP(9), NLINE(9), 256, 100},
    {NSAMP(10), NLINE(10), 128, 50},    {NSAMP(11), NLINE(11), 64, 25},
};

// A frequency given as a value matches a table frequency within a relative 1e-4. The ratio
// comparison calls a NaN equal to anything, so a NaN is refused first.
bool SameFreq(double dVal, double dTable)
{
    return !std::isnan(dVal) && CMatBasic::DoubleCmpByRatio(dVal, dTable, 1e-4) == 0;
}

// The first row that `match` accepts, or null.
template <typename Row, size_t N, typename Match>
const Row* FindRow(const Row (&aTable)[N], Match match)
{
    for (const Row& row : aTable)
        if (match(row))
            return &row;
    return nullptr;
}

const FreqRow* RowByFmaxCode(FMAX e)
{
    return FindRow(kFreqTable, [e](const FreqRow& r) { return r.eFmax == e; });
}
const FreqRow* RowByFsampCode(FSAMP e)
{
    return FindRow(kFreqTable, [e](const FreqRow& r) { return r.eFsamp == e; });
}
const FreqRow* RowByFmaxVal(double d)
{
    return FindRow(kFreqTable, [d](const FreqRow& r) { return SameFreq(d, r.dFmax); });
}
const FreqRow* RowByFsampVal(double d)
{
    return FindRow(kFreqTable, [d](const FreqRow& r) { return SameFreq(d, r.dFsamp); });
}
const LineRow* RowByNlineCode(NLINE e)
{
    return FindRow(kLineTable, [e](const LineRow& r) { return r.eNline == e; });
}
const LineRow* RowByNsampCode(NSAMP e)
{
    return FindRow(kLineTable, [e](const LineRow& r) { return r.eNsamp == e; });
}
const LineRow* RowByNlineVal(uint64_t n)
{
    return FindRow(kLineTable, [n](const LineRow& r) { return r.ui64Nline == n; });
}
const LineRow* RowByNsampVal(uint64_t n)
{
    return FindRow(kLineTable, [n](const LineRow& r) { return r.ui64Nsamp == n; });
}

// A field of the row, or the "not found" value of that field's type.
template <typename Row, typename Field>
Field Pick(const Row* pRow, Field Row::*pField)
{
    return pRow == nullptr ? Field(0) : pRow->*pField;
}

}  // namespace

double j5_plus::com_def::comdefsystemconst::ConvCodeToFmax(FMAX eFmax)
{
    return Pick(RowByFmaxCode(eFmax), &FreqRow::dFmax);
}

double j5_plus::com_def::comdefsystemconst::ConvCodeToFsamp(FSAMP eFsamp)
{
    return Pick(RowByFsampCode(eFsamp), &FreqRow::dFsamp);
}

FMAX j5_plus::com_def::comdefsystemconst::ConvFmaxToCode(double dFmax)
{
    return Pick(RowByFmaxVal(dFmax), &FreqRow::eFmax);
}

FSAMP j5_plus::com_def::comdefsystemconst::ConvFmaxToFsamp(double dFmax)
{
    return Pick(RowByFmaxVal(dFmax), &FreqRow::eFsamp);
}

FSAMP j5_plus::com_def::comdefsystemconst::ConvFmaxToFsamp(FMAX eFmax)
{
    return Pick(RowByFmaxCode(eFmax), &FreqRow::eFsamp);
}

double j5_plus::com_def::comdefsystemconst::ConvFmaxToFsampByCode(FMAX eFmax)
{
    return Pick(RowByFmaxCode(eFmax), &FreqRow::dFsamp);
}

double j5_plus::com_def::comdefsystemconst::ConvFmaxToFsampByVal(double dFmax)
{
    return Pick(RowByFmaxVal(dFmax), &FreqRow::dFsamp);
}

FSAMP j5_plus::com_def::comdefsystemconst::ConvFsampToCode(double dFsamp)
{
    return Pick(RowByFsampVal(dFsamp), &FreqRow::eFsamp);
}

FMAX j5_plus::com_def::comdefsystemconst::ConvFsampToFmax(double dFsamp)
{
    return Pick(RowByFsampVal(dFsamp), &FreqRow::eFmax);
}

FMAX j5_plus::com_def::comdefsystemconst::ConvFsampToFmax(FSAMP eFsamp)
{
    return Pick(RowByFsampCode(eFsamp), &FreqRow::eFmax);
}

double j5_plus::com_def::comdefsystemconst::ConvFsampToFmaxByCode(FSAMP eFsamp)
{
    return Pick(RowByFsampCode(eFsamp), &FreqRow::dFmax);
}

double j5_plus::com_def::comdefsystemconst::ConvFsampToFmaxByVal(double dFsamp)
{
    return Pick(RowByFsampVal(dFsamp), &FreqRow::dFmax);
}

uint64_t j5_plus::com_def::comdefsystemconst::ConvCodeToNline(NLINE eNline)
{
    return Pick(RowByNlineCode(eNline), &LineRow::ui64Nline);
}

uint64_t j5_plus::com_def::comdefsystemconst::ConvCodeToNsamp(NSAMP eNsamp)
{
    return Pick(RowByNsampCode(eNsamp), &LineRow::ui64Nsamp);
}

NLINE j5_plus::com_def::comdefsystemconst::ConvNlineToCode(uint64_t ui64Nline)
{
    return Pick(RowByNlineVal(ui64Nline), &LineRow::eNline);
}

NSAMP j5_plus::com_def::comdefsystemconst::ConvNlineToNsamp(NLINE eNline)
{
    return Pick(RowByNlineCode(eNline), &LineRow::eNsamp);
}

NSAMP j5_plus::com_def::comdefsystemconst::ConvNlineToNsamp(uint64_t ui64Nline)
{
    return Pick(RowByNlineVal(ui64Nline), &LineRow::eNsamp);
}

uint64_t j5_plus::com_def::comdefsystemconst::ConvNlineToNsampByCode(NLINE eNline)
{
    return Pick(RowByNlineCode(eNline), &LineRow::ui64Nsamp);
}

uint64_t j5_plus::com_def::comdefsystemconst::ConvNlineToNsampByVal(uint64_t ui64Nline)
{
    return Pick(RowByNlineVal(ui64Nline), &LineRow::ui64Nsamp);
}

NSAMP j5_plus::com_def::comdefsystemconst::ConvNsampToCode(uint64_t ui64Nsamp)
{
    return Pick(RowByNsampVal(ui64Nsamp), &LineRow::eNsamp);
}

NLINE j5_plus::com_def::comdefsystemconst::ConvNsampToNline(NSAMP eNsamp)
{
    return Pick(RowByNsampCode(eNsamp), &LineRow::eNline);
}

NLINE j5_plus::com_def::comdefsystemconst::ConvNsampToNline(uint64_t ui64Nsamp)
{
    return Pick(RowByNsampVal(ui64Nsamp), &LineRow::eNline);
}

uint64_t j5_plus::com_def::comdefsystemconst::ConvNsampToNlineByCode(NSAMP eNsamp)
{
    return Pick(RowByNsampCode(eNsamp), &LineRow::ui64Nline);
}

uint64_t j5_plus::com_def::comdefsystemconst::ConvNsampToNlineByVal(uint64_t ui64Nsamp)
{
    return Pick(RowByNsampVal(ui64Nsamp), &LineRow::ui64Nline);
}

FMAX j5_plus::com_def::comdefsystemconst::GetMaxFmax()
{
    return kFreqTable[0].eFmax;
}

double j5_plus::com_def::comdefsystemconst::GetMaxFmaxVal()
{
    return kFreqTable[0].dFmax;
}

FSAMP j5_plus::com_def::comdefsystemconst::GetMaxFsamp()
{
    return kFreqTable[0].eFsamp;
}

double j5_plus::com_def::comdefsystemconst::GetMaxFsampVal()
{
    return kFreqTable[0].dFsamp;
}

double j5_plus::com_def::comdefsystemconst::GetXfrFreqMax(double dFreq)
{
    // The table falls from 50000 Hz to 32 Hz: walk it from the bottom, so the first row above
    // the frequency is the smallest one.
    constexpr size_t n = sizeof(kFreqTable) / sizeof(kFreqTable[0]);
    for (size_t i = n; i-- > 0;)
        if (kFreqTable[i].dFmax > dFreq)
            return kFreqTable[i].dFmax;
    return 0.0;
}

bool j5_plus::com_def::comdefsystemconst::GetFcRange(double* pdLower, double* pdUpper)
{
    if (pdLower == nullptr || pdUpper == nullptr)
        return false;
    *pdLower = 0.1;
    *pdUpper = 20.0;
    return true;
}

bool j5_plus::com_def::comdefsystemconst::GetAutoHPFFc(double dDeltaF, double dFreqLow, double* pdFc)
{
    if (pdFc == nullptr)
        return false;
    *pdFc = dFreqLow < 5.0 * dDeltaF ? dFreqLow + dDeltaF / 2.0 : 0.0;
    return true;
}
