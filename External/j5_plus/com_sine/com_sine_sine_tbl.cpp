#include "com_sine/com_sine_sine_tbl.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace j5_plus::com_sine {

// One table of N points per cycle, immutable once published.
struct CComSineSineTbl::CTable {
    uint64_t uipMaxPoints = 0;       // N
    uint64_t uipPoint_2 = 0;         // N / 2
    uint64_t uipPoint_4 = 0;         // N / 4
    uint64_t uipMask_4 = 0;          // N / 4 - 1
    double dAngleFactor = 0.0;       // N / 2π: radians to steps
    std::vector<double> vctdSinTbl;  // N/4 + 1 values: sin(i · 2π/N), i = 0 … N/4
};

std::atomic<const CComSineSineTbl::CTable*> CComSineSineTbl::sm_pTable{nullptr};

}  // namespace j5_plus::com_sine

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr uint64_t kMinPoints = 4;
// Beyond this a request cannot be rounded up to a power of two; the build then fails to
// allocate, as any larger request would.
constexpr uint64_t kMaxPoints = uint64_t{1} << 62;

// Step count of a phase, reduced later by the masks. A product that does not fit 64 bits
// (and NaN) gives step 0 instead of an undefined conversion.
inline uint64_t StepOf(double dPhase, double dAngleFactor) noexcept
{
    const double x = dPhase * dAngleFactor;
    if (x >= 0x1p63)
        return x < 0x1p64 ? static_cast<uint64_t>(x) : 0;
    if (x > -0x1p63)
        return static_cast<uint64_t>(static_cast<int64_t>(x));
    return 0;
}

}  // namespace

j5_plus::com_sine::CComSineSineTbl::CComSineSineTbl(uint64_t uipCyclePoint)
{
    GenerateSinTbl(uipCyclePoint);
}

void j5_plus::com_sine::CComSineSineTbl::GenerateSinTbl(uint64_t uipCyclePoint)
{
    // Serializes the builds; lookups never take it.
    static std::mutex s_mtxBuild;
    // Every table ever published: a lookup may still read a replaced one.
    static std::vector<std::unique_ptr<const CTable>> s_vctTables;

    const uint64_t uipPoints = std::bit_ceil(std::clamp(uipCyclePoint, kMinPoints, kMaxPoints));
    std::lock_guard<std::mutex> lock(s_mtxBuild);
    const CTable* pNow = sm_pTable.load();
    if (pNow != nullptr && uipPoints <= pNow->uipMaxPoints)
        return;

    auto pTable = std::make_unique<CTable>();
    pTable->uipMaxPoints = uipPoints;
    pTable->uipPoint_2 = uipPoints / 2;
    pTable->uipPoint_4 = uipPoints / 4;
    pTable->uipMask_4 = uipPoints / 4 - 1;
    pTable->dAngleFactor = static_cast<double>(uipPoints) / kTwoPi;
    pTable->vctdSinTbl.resize(uipPoints / 4 + 1);
    const double dStep = kTwoPi / static_cast<double>(uipPoints);
    for (uint64_t i = 0; i < pTable->vctdSinTbl.size(); ++i)
        pTable->vctdSinTbl[i] = std::sin(static_cast<double>(i) * dStep);

    s_vctTables.reserve(s_vctTables.size() + 1);  // a failure here leaves the table unpublished
    const CTable* pNew = pTable.get();
    s_vctTables.push_back(std::move(pTable));
    sm_pTable.store(pNew, std::memory_order_release);  // pairs with the acquire load in `LclTable`
}

uint64_t j5_plus::com_sine::CComSineSineTbl::GetMaxPoints() noexcept
{
    const CTable* pTable = sm_pTable.load(std::memory_order_acquire);
    return pTable == nullptr ? 0 : pTable->uipMaxPoints;
}

double j5_plus::com_sine::CComSineSineTbl::Sin(double dPhase) const noexcept
{
    const CTable& tbl = LclTable();
    return LclSinOfStep(tbl, StepOf(dPhase, tbl.dAngleFactor));
}

double j5_plus::com_sine::CComSineSineTbl::Cos(double dPhase) const noexcept
{
    const CTable& tbl = LclTable();
    return LclSinOfStep(tbl, StepOf(dPhase, tbl.dAngleFactor) + tbl.uipPoint_4);
}

void j5_plus::com_sine::CComSineSineTbl::GetSinCos(double dPhase, double* pdSin, double* pdCos) const noexcept
{
    const CTable& tbl = LclTable();
    const uint64_t k = StepOf(dPhase, tbl.dAngleFactor);
    if (pdSin != nullptr)
        *pdSin = LclSinOfStep(tbl, k);
    if (pdCos != nullptr)
        *pdCos = LclSinOfStep(tbl, k + tbl.uipPoint_4);
}

const j5_plus::com_sine::CComSineSineTbl::CTable& j5_plus::com_sine::CComSineSineTbl::LclTable() noexcept
{
    // Pairs with the release store in `GenerateSinTbl`: the table's contents are complete.
    const CTable* pTable = sm_pTable.load(std::memory_order_acquire);
    assert(pTable != nullptr && "an object exists, so its constructor built a table");
    return *pTable;
}

double j5_plus::com_sine::CComSineSineTbl::LclSinOfStep(const CTable& tbl, uint64_t k) noexcept
{
    // Mirror within the second and fourth quarters, negate in the second half; j = N/4 reads
    // the final entry (π/2).
    uint64_t j = k & tbl.uipMask_4;
    if ((k & tbl.uipPoint_4) != 0)
        j = tbl.uipPoint_4 - j;
    const double v = tbl.vctdSinTbl[j];
    return (k & tbl.uipPoint_2) != 0 ? -v : v;
}
