#include "j5_mat/j5_mat_mfil.h"

#include "j5_mat/j5_mat_mfil_coef.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

using namespace j5_plus::j5_mat;
using j5_plus::common::CDataArrayFloatT;

namespace {

// Ratio tables: a row applies when fs + 0.01 Hz exceeds its threshold, rows tried from the top.
struct RatioRow {
    double dThreshold;  // Hz
    int64_t iNormal;
    int64_t iHighRate;
};

constexpr std::array<RatioRow, 23> kRatioRows = {{
    {102400.0, 1, 1}, {81920.0, 1, 1},  {51200.0, 1, 1},   {40960.0, 1, 1},  {25600.0, 1, 2},
    {20480.0, 1, 2},  {12800.0, 1, 4},  {10240.0, 1, 4},   {8192.0, 1, 5},   {5120.0, 1, 10},
    {4096.0, 2, 10},  {2560.0, 2, 20},  {2048.0, 4, 20},   {1280.0, 4, 40},  {1024.0, 5, 40},
    {819.2, 10, 50},  {512.0, 10, 100}, {409.6, 20, 100},  {256.0, 20, 100}, {204.8, 25, 100},
    {128.0, 40, 100}, {102.4, 50, 100}, {81.92, 100, 100},
}};
constexpr int64_t kRatioBelowTables = 100;

// A start or offset into an array of `ipSize` values: a negative one counts from the end, one
// at or beyond the size is brought back once; whatever still lies outside is folded in, so the
// index is always inside.
int64_t IndexInside(int64_t ip, int64_t ipSize) noexcept
{
    if (ip < 0)
        ip += ipSize;
    else if (ip >= ipSize)
        ip -= ipSize;
    return ((ip % ipSize) + ipSize) % ipSize;
}

// Stage plans: factor and taps of stages 1 … 3, stage 1 at the low rate.
struct StagePlan {
    int64_t iRatio;
    int64_t iStages;
    std::array<std::array<int64_t, 2>, 3> aStage;
};

constexpr std::array<StagePlan, 11> kPlans = {{
    {2, 1, {{{2, 37}}}},
    {4, 1, {{{4, 75}}}},
    {5, 1, {{{5, 93}}}},
    {8, 2, {{{2, 37}, {4, 27}}}},
    {10, 2, {{{2, 37}, {5, 33}}}},
    {16, 2, {{{4, 75}, {4, 27}}}},
    {20, 2, {{{4, 75}, {5, 33}}}},
    {25, 2, {{{5, 93}, {5, 33}}}},
    {40, 3, {{{2, 37}, {4, 27}, {5, 33}}}},
    {50, 3, {{{2, 37}, {5, 33}, {5, 33}}}},
    {100, 3, {{{4, 75}, {5, 33}, {5, 33}}}},
}};

}  // namespace

CJ5MatMfil::CJ5MatMfil(double dFsamp, bool bInterpolation, uint64_t uipPoints, bool bNoLpf, bool bHighRate)
{
    SetMfilParam(dFsamp, bInterpolation, uipPoints, bNoLpf, bHighRate);
}

CJ5MatMfil::CJ5MatMfil(const CJ5MatMfil& other)
{
    *this = other;
}

CJ5MatMfil& CJ5MatMfil::operator=(const CJ5MatMfil& other)
{
    if (this == &other)
        return *this;
    LclFreeMfilStruct();
    // A filter that was never configured has no plan to repeat: its copy stays empty too,
    // instead of becoming a ratio-100 filter planned for 0 Hz.
    if (other.m_stMfil.m_iRatio == 0) {
        LclReset();
        return *this;
    }
    SetMfilParam(other.m_dFsamp, other.m_stMfil.m_bInterpolation, other.m_uipPoints, other.m_bNoLpf,
                 other.m_bHighRate);
    m_cdaOut = other.m_cdaOut;
    m_ipOutCapacity = other.m_ipOutCapacity;
    m_ipOutWrite = other.m_ipOutWrite;
    m_ipOutRead = other.m_ipOutRead;
    m_uipOutNum = other.m_uipOutNum;
    return *this;
}

CJ5MatMfil::CJ5MatMfil(CJ5MatMfil&& other) noexcept
{
    *this = std::move(other);
}

CJ5MatMfil& CJ5MatMfil::operator=(CJ5MatMfil&& other) noexcept
{
    if (this == &other)
        return *this;
    m_stMfil = other.m_stMfil;
    m_vctdStageBuf = std::move(other.m_vctdStageBuf);
    m_dFsamp = other.m_dFsamp;
    m_uipPoints = other.m_uipPoints;
    m_bNoLpf = other.m_bNoLpf;
    m_bHighRate = other.m_bHighRate;
    m_cdaOut = std::move(other.m_cdaOut);
    m_ipOutCapacity = other.m_ipOutCapacity;
    m_ipOutWrite = other.m_ipOutWrite;
    m_ipOutRead = other.m_ipOutRead;
    m_uipOutNum = other.m_uipOutNum;
    m_cdaWork.clear();
    // The history is never carried over, as with a copy.
    LclInitMfilStruct();
    other.LclReset();
    return *this;
}

bool CJ5MatMfil::operator==(const CJ5MatMfil& other) const
{
    if (this == &other)
        return true;
    return m_stMfil == other.m_stMfil && m_dFsamp == other.m_dFsamp && m_uipPoints == other.m_uipPoints &&
           m_bNoLpf == other.m_bNoLpf && m_bHighRate == other.m_bHighRate && m_cdaOut == other.m_cdaOut &&
           m_ipOutCapacity == other.m_ipOutCapacity && m_ipOutWrite == other.m_ipOutWrite &&
           m_ipOutRead == other.m_ipOutRead && m_uipOutNum == other.m_uipOutNum;
}

void CJ5MatMfil::SetMfilParam(double dFsamp, bool bInterpolation, uint64_t uipPoints, bool bNoLpf,
                              bool bHighRate)
{
    LclFreeMfilStruct();
    LclSetMfilStruct(GetMfilRatio(dFsamp, bHighRate), bInterpolation, bNoLpf);
    LclAllocMfilStruct();
    m_dFsamp = dFsamp;
    m_uipPoints = uipPoints;
    m_bNoLpf = bNoLpf;
    m_bHighRate = bHighRate;

    const MFILFIR_TAG& st = m_stMfil;
    const uint64_t uipRing =
        bInterpolation ? static_cast<uint64_t>(st.m_iRatio) *
                             (static_cast<uint64_t>(st.m_iAddLastsLow + st.m_iDelayPoints) + uipPoints)
                       : uipPoints + static_cast<uint64_t>(st.m_iAddLastsHigh);
    m_cdaOut.SetSize(uipRing, 0.0, true);
    m_ipOutCapacity = static_cast<int64_t>(uipRing);
    m_cdaWork.SetSize(static_cast<uint64_t>(st.m_iRatio), 0.0, true);
    Init(true);
}

void CJ5MatMfil::Init(bool bClear)
{
    if (bClear) {
        LclInitMfilStruct();
        m_cdaOut.SetZero();
    }
    m_ipOutWrite = 0;
    m_ipOutRead = 0;
    m_uipOutNum = 0;
}

bool CJ5MatMfil::SetInputWaveData(const CDataArrayFloatT<double>& cdaIn, uint64_t uipCount, int64_t ipStart,
                                  bool bAddLasts)
{
    if (m_stMfil.m_bInterpolation)
        return LclInterpolation(cdaIn, uipCount, ipStart, bAddLasts);
    return LclDecimation(cdaIn, uipCount, ipStart);
}

uint64_t CJ5MatMfil::GetOutputWaveData(CDataArrayFloatT<double>* pOut, uint64_t uipCount, int64_t ipOffset)
{
    if (pOut == nullptr || pOut->empty() || m_uipOutNum == 0)
        return 0;
    const uint64_t n = uipCount == 0 ? m_uipOutNum : std::min(uipCount, m_uipOutNum);
    const int64_t ipDst = IndexInside(ipOffset, static_cast<int64_t>(pOut->size()));
    if (!pOut->Copy(m_cdaOut, static_cast<uint64_t>(m_ipOutRead), static_cast<uint64_t>(ipDst), n))
        return 0;
    LclPostOutputDataCopyProc(n);
    return n;
}

bool CJ5MatMfil::GetAddPointData(CDataArrayFloatT<double>* pOut, int64_t ipOffset) noexcept
{
    if (m_stMfil.m_bInterpolation || pOut == nullptr || ipOffset < 0 || pOut->empty())
        return false;
    const uint64_t uipSize = pOut->size();
    uint64_t i = static_cast<uint64_t>(ipOffset);
    for (int64_t k = 0; k < m_stMfil.m_iAddLastsHigh; ++k) {
        double y = 0.0;
        if (!LclDecimationMs(0.0, &y))
            continue;
        if (i < uipSize)
            (*pOut)[i] = y;
        ++i;
    }
    return true;
}

int64_t CJ5MatMfil::GetMfilRatio(double dFsamp, bool bHighRate) noexcept
{
    for (const RatioRow& row : kRatioRows)
        if (dFsamp + 0.01 > row.dThreshold)
            return bHighRate ? row.iHighRate : row.iNormal;
    return kRatioBelowTables;
}

void CJ5MatMfil::LclSetMfilStruct(int64_t iRatio, bool bInterpolation, bool bNoLpf) noexcept
{
    MFILFIR_TAG st;
    st.m_bInterpolation = bInterpolation;
    st.m_bDelayComp = true;
    st.m_iRatio = iRatio;
    const MFIL_COEF_FAMILY eFamily =
        !bNoLpf ? MFIL_COEF_FAMILY::LPF : (bInterpolation ? MFIL_COEF_FAMILY::HOLD : MFIL_COEF_FAMILY::PICK);
    for (const StagePlan& plan : kPlans) {
        if (plan.iRatio != iRatio)
            continue;
        st.m_iStageNum = plan.iStages;
        st.m_uipTapProduct = 1;
        for (int64_t s = 0; s < plan.iStages; ++s) {
            const auto& stage = plan.aStage[static_cast<size_t>(s)];
            st.m_iStageRatio[static_cast<size_t>(s)] = stage[0];
            st.m_iTapNum[static_cast<size_t>(s)] = stage[1];
            st.m_pCoef[static_cast<size_t>(s)] = J5MatMfilCoef(eFamily, stage[0], stage[1]).data();
            st.m_uipTapProduct *= static_cast<uint64_t>(stage[1]);
        }
    }
    // Each stage's half length counts in samples of its input rate; the stages nearer the
    // board multiply the earlier ones' delays by their factors.
    int64_t iDelay = 0;
    for (int64_t s = 0; s < st.m_iStageNum; ++s)
        iDelay = iDelay * st.m_iStageRatio[static_cast<size_t>(s)] + st.m_iTapNum[static_cast<size_t>(s)] / 2;
    st.m_iDelayPoints = iDelay;
    st.m_iAddLastsHigh = iDelay;
    st.m_iAddLastsLow = iRatio > 0 ? (iDelay + iRatio - 1) / iRatio : 0;
    m_stMfil = st;
}

void CJ5MatMfil::LclAllocMfilStruct()
{
    MFILFIR_TAG& st = m_stMfil;
    size_t nTotal = 0;
    for (int64_t s = 0; s < st.m_iStageNum; ++s)
        nTotal += static_cast<size_t>(st.m_iTapNum[static_cast<size_t>(s)]) * (st.m_bInterpolation ? 2 : 1);
    m_vctdStageBuf.assign(nTotal, 0.0);
    double* p = m_vctdStageBuf.data();
    for (int64_t s = 0; s < st.m_iStageNum; ++s) {
        const size_t n = static_cast<size_t>(st.m_iTapNum[static_cast<size_t>(s)]);
        st.m_pHist[static_cast<size_t>(s)] = p;
        p += n;
        if (st.m_bInterpolation) {
            st.m_pStageOut[static_cast<size_t>(s)] = p;
            p += n;
        }
    }
}

void CJ5MatMfil::LclFreeMfilStruct() noexcept
{
    m_stMfil.m_pHist = {};
    m_stMfil.m_pStageOut = {};
    m_vctdStageBuf.clear();
    m_vctdStageBuf.shrink_to_fit();
}

void CJ5MatMfil::LclInitMfilStruct() noexcept
{
    MFILFIR_TAG& st = m_stMfil;
    std::fill(m_vctdStageBuf.begin(), m_vctdStageBuf.end(), 0.0);
    st.m_iPhase = {};
    st.m_iOutState = 0;
    if (!st.m_bDelayComp)
        return;
    // A stage's first output then comes after half its length plus one inputs, centred on the
    // first input; the interpolator drops the first D board samples.
    if (st.m_bInterpolation) {
        st.m_iOutState = -st.m_iDelayPoints;
        return;
    }
    for (int64_t s = 0; s < st.m_iStageNum; ++s)
        st.m_iPhase[static_cast<size_t>(s)] = -(st.m_iTapNum[static_cast<size_t>(s)] / 2);
}

void CJ5MatMfil::LclReset() noexcept
{
    LclFreeMfilStruct();
    m_stMfil = MFILFIR_TAG{};
    m_dFsamp = 0.0;
    m_uipPoints = 0;
    m_bNoLpf = false;
    m_bHighRate = false;
    m_cdaOut.clear();
    m_cdaOut.shrink_to_fit();
    m_ipOutCapacity = 0;
    m_ipOutWrite = 0;
    m_ipOutRead = 0;
    m_uipOutNum = 0;
    m_cdaWork.clear();
    m_cdaWork.shrink_to_fit();
}

bool CJ5MatMfil::LclDecimationMs(double x, double* pOut) noexcept
{
    MFILFIR_TAG& st = m_stMfil;
    double v = x;
    for (int64_t s = st.m_iStageNum - 1; s >= 0; --s) {
        if (!LclDecimationStage(s, v, &v)) {
            st.m_iOutState = -1;
            return false;
        }
    }
    st.m_iOutState = 0;
    *pOut = v;
    return true;
}

bool CJ5MatMfil::LclDecimationStage(int64_t s, double x, double* pOut) noexcept
{
    MFILFIR_TAG& st = m_stMfil;
    const size_t i = static_cast<size_t>(s);
    const int64_t n = st.m_iTapNum[i];
    LclRenewData(st.m_pHist[i], n, x);
    const int64_t iPhase = ++st.m_iPhase[i];
    // The remainder of the signed division: a counter still negative from the start never
    // gives 1, so the stage waits for half its length first.
    if (iPhase % st.m_iStageRatio[i] != 1)
        return false;
    st.m_iPhase[i] = iPhase % st.m_iStageRatio[i];
    *pOut = LclWaveConvolution(st.m_pCoef[i], st.m_pHist[i], n);
    return true;
}

void CJ5MatMfil::LclInterpolationMs(double x, double* pOut) noexcept
{
    if (m_stMfil.m_iStageNum == 0) {
        *pOut = x;
        return;
    }
    LclInterpolationStage(0, x, pOut);
}

double* CJ5MatMfil::LclInterpolationStage(int64_t s, double x, double* pOut) noexcept
{
    // The stage inserts M − 1 zeros after M·x and filters at its output rate. Its delay line
    // holds the zero-inserted stream, whose only non-zero values lie at t − M·q (q = 1, 2, …)
    // before this input; output j sees the line moved on by j + 1 places with M·x at t − 1 − j.
    // Only those products are taken, in ascending tap order, which is the order of the full
    // convolution: the zero products change no partial sum, so the result is the same.
    MFILFIR_TAG& st = m_stMfil;
    const size_t i = static_cast<size_t>(s);
    const int64_t m = st.m_iStageRatio[i];
    const int64_t t = st.m_iTapNum[i];
    const double* pCoef = st.m_pCoef[i];
    double* pHist = st.m_pHist[i];
    double* pStage = st.m_pStageOut[i];
    const double xm = static_cast<double>(m) * x;
    for (int64_t j = 0; j < m; ++j) {
        double y = 0.0;
        // Taps k = t − M·q − j − 1: the oldest (largest q) first. q = 0 is M·x itself.
        const int64_t k0 = (t - j - 1) % m;
        for (int64_t k = k0; k < t - j - 1; k += m)
            y += pCoef[k] * pHist[k + j + 1];
        y += pCoef[t - j - 1] * xm;
        pStage[j] = y;
    }
    std::memmove(pHist, pHist + m, static_cast<size_t>(t - m) * sizeof(double));
    std::fill(pHist + (t - m), pHist + t, 0.0);
    pHist[t - m] = xm;

    if (s + 1 == st.m_iStageNum) {
        std::copy(pStage, pStage + m, pOut);
        return pOut + m;
    }
    for (int64_t j = 0; j < m; ++j)
        pOut = LclInterpolationStage(s + 1, pStage[j], pOut);
    return pOut;
}

bool CJ5MatMfil::LclDecimation(const CDataArrayFloatT<double>& cdaIn, uint64_t uipCount,
                               int64_t ipStart) noexcept
{
    if (m_ipOutCapacity <= 0 || cdaIn.empty())
        return false;
    const int64_t ipSize = static_cast<int64_t>(cdaIn.size());
    int64_t ipIn = IndexInside(ipStart, ipSize);
    const uint64_t n = uipCount == 0 ? cdaIn.size() : uipCount;
    for (uint64_t k = 0; k < n; ++k) {
        double y = 0.0;
        if (LclDecimationMs(cdaIn[static_cast<size_t>(ipIn)], &y))
            LclPushOut(y);
        if (++ipIn == ipSize)
            ipIn = 0;
    }
    return true;
}

bool CJ5MatMfil::LclInterpolation(const CDataArrayFloatT<double>& cdaIn, uint64_t uipCount, int64_t ipStart,
                                  bool bAddLasts)
{
    const MFILFIR_TAG& st = m_stMfil;
    if (!st.m_bInterpolation || st.m_iRatio <= 0 || m_ipOutCapacity <= 0 || cdaIn.empty())
        return false;
    if (m_cdaWork.size() != static_cast<size_t>(st.m_iRatio))
        m_cdaWork.SetSize(static_cast<uint64_t>(st.m_iRatio), 0.0, true);
    const int64_t ipSize = static_cast<int64_t>(cdaIn.size());
    int64_t ipIn = IndexInside(ipStart, ipSize);
    const uint64_t n = uipCount == 0 ? cdaIn.size() : uipCount;
    for (uint64_t k = 0; k < n; ++k) {
        LclInterpolationMs(cdaIn[static_cast<size_t>(ipIn)], m_cdaWork.data());
        LclDeliverInterpolationStep();
        if (++ipIn == ipSize)
            ipIn = 0;
    }
    if (bAddLasts) {
        for (int64_t k = 0; k < st.m_iAddLastsLow; ++k) {
            LclInterpolationMs(0.0, m_cdaWork.data());
            LclDeliverInterpolationStep();
        }
    }
    return true;
}

void CJ5MatMfil::LclDeliverInterpolationStep() noexcept
{
    MFILFIR_TAG& st = m_stMfil;
    const int64_t a = st.m_iOutState;
    int64_t b = 0;
    if (a < 0)
        b = a + st.m_iRatio >= 0 ? -a : a + st.m_iRatio;
    st.m_iOutState = b;
    for (int64_t j = b; j >= 0 && j < st.m_iRatio; ++j)
        LclPushOut(m_cdaWork[static_cast<size_t>(j)]);
}

void CJ5MatMfil::LclPushOut(double v) noexcept
{
    m_cdaOut[static_cast<size_t>(m_ipOutWrite)] = v;
    if (++m_ipOutWrite == m_ipOutCapacity)
        m_ipOutWrite = 0;
    ++m_uipOutNum;
}

double CJ5MatMfil::LclWaveConvolution(const double* pCoef, const double* pHist, int64_t n) noexcept
{
    double y = 0.0;
    for (int64_t k = 0; k < n; ++k)
        y += pCoef[k] * pHist[k];
    return y;
}

void CJ5MatMfil::LclRenewData(double* pHist, int64_t n, double x) noexcept
{
    std::memmove(pHist, pHist + 1, static_cast<size_t>(n - 1) * sizeof(double));
    pHist[n - 1] = x;
}

void CJ5MatMfil::LclPostOutputDataCopyProc(uint64_t n) noexcept
{
    m_uipOutNum -= n;
    m_ipOutRead = static_cast<int64_t>((static_cast<uint64_t>(m_ipOutRead) + n) %
                                       static_cast<uint64_t>(m_ipOutCapacity));
}
