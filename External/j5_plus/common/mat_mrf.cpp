#include "common/mat_mrf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

using namespace j5_plus::common;

namespace {

struct OvsStage {
    CMatFir::FIR_COEF eCoef;
    uint32_t nRatio;
};

struct OvsRow {
    matmrf::OVS_RAT eCode;
    uint32_t nRatio;
    uint32_t nStages;
    std::array<OvsStage, 4> aStage;  // from the high-rate side to the low-rate side
};

constexpr OvsStage F1x2{CMatFir::FIR_COEF_1, 2};
constexpr OvsStage F3x4{CMatFir::FIR_COEF_3, 4};
constexpr OvsStage F4x4{CMatFir::FIR_COEF_4, 4};
constexpr OvsStage F5x5{CMatFir::FIR_COEF_5, 5};
constexpr OvsStage F6x5{CMatFir::FIR_COEF_6, 5};
constexpr OvsStage None{CMatFir::FIR_COEF_1, 1};

// The short filters work at the high rates and the long sharp one (1, 3 or 5) last, at the
// low rate, where its cost per input sample is smallest.
constexpr std::array<OvsRow, 20> kOvsTable = {{
    {matmrf::OVS_RAT_1, 1, 0, {None, None, None, None}},
    {matmrf::OVS_RAT_2, 2, 1, {F1x2, None, None, None}},
    {matmrf::OVS_RAT_4, 4, 1, {F3x4, None, None, None}},
    {matmrf::OVS_RAT_5, 5, 1, {F5x5, None, None, None}},
    {matmrf::OVS_RAT_8, 8, 2, {F4x4, F1x2, None, None}},
    {matmrf::OVS_RAT_10, 10, 2, {F6x5, F1x2, None, None}},
    {matmrf::OVS_RAT_16, 16, 2, {F4x4, F3x4, None, None}},
    {matmrf::OVS_RAT_20, 20, 2, {F6x5, F3x4, None, None}},
    {matmrf::OVS_RAT_25, 25, 2, {F6x5, F5x5, None, None}},
    {matmrf::OVS_RAT_32, 32, 3, {F4x4, F4x4, F1x2, None}},
    {matmrf::OVS_RAT_40, 40, 3, {F6x5, F4x4, F1x2, None}},
    {matmrf::OVS_RAT_50, 50, 3, {F6x5, F6x5, F1x2, None}},
    {matmrf::OVS_RAT_80, 80, 3, {F6x5, F4x4, F3x4, None}},
    {matmrf::OVS_RAT_100, 100, 3, {F6x5, F6x5, F3x4, None}},
    {matmrf::OVS_RAT_160, 160, 4, {F6x5, F4x4, F4x4, F1x2}},
    {matmrf::OVS_RAT_200, 200, 4, {F6x5, F6x5, F4x4, F1x2}},
    {matmrf::OVS_RAT_250, 250, 4, {F6x5, F6x5, F6x5, F1x2}},
    {matmrf::OVS_RAT_320, 320, 4, {F6x5, F4x4, F4x4, F3x4}},
    {matmrf::OVS_RAT_400, 400, 4, {F6x5, F6x5, F4x4, F3x4}},
    {matmrf::OVS_RAT_500, 500, 4, {F6x5, F6x5, F6x5, F3x4}},
}};

const OvsRow* FindOvsRow(matmrf::OVS_RAT eCode) noexcept
{
    for (const OvsRow& row : kOvsTable)
        if (row.eCode == eCode)
            return &row;
    return nullptr;
}

// Index of the first value of a caller's buffer: a ring of `nRingLen` values, where a start
// one ring length outside is folded in once, or with 0 a buffer read straight on. False for
// a start that still lies outside.
bool ResolveStart(int64_t iStart, uint64_t nRingLen, uint64_t& iOut) noexcept
{
    if (nRingLen == 0) {
        if (iStart < 0)
            return false;
        iOut = static_cast<uint64_t>(iStart);
        return true;
    }
    if (iStart < 0) {
        const uint64_t nBack = static_cast<uint64_t>(-(iStart + 1)) + 1;
        if (nBack > nRingLen)
            return false;
        iOut = nRingLen - nBack;
        return true;
    }
    uint64_t i = static_cast<uint64_t>(iStart);
    if (i >= nRingLen)
        i -= nRingLen;
    if (i >= nRingLen)
        return false;
    iOut = i;
    return true;
}

inline uint64_t NextIndex(uint64_t i, uint64_t nRingLen) noexcept
{
    ++i;
    return i == nRingLen ? 0 : i;
}

// Truncation toward zero to a 64-bit integer, whose low 32 bits are kept. Values that no
// 64-bit integer holds saturate (NaN gives 0) instead of being undefined.
uint32_t ToUInt32(double v) noexcept
{
    constexpr double kTwo63 = 9223372036854775808.0;
    int64_t i = 0;
    if (std::isnan(v))
        i = 0;
    else if (v >= kTwo63)
        i = std::numeric_limits<int64_t>::max();
    else if (v < -kTwo63)
        i = std::numeric_limits<int64_t>::min();
    else
        i = static_cast<int64_t>(v);
    return static_cast<uint32_t>(static_cast<uint64_t>(i));
}

// Straight-on reads and writes of a caller's array must stay inside it.
bool InsideArray(int64_t iStart, uint64_t nCount, uint64_t nSize) noexcept
{
    return iStart >= 0 && static_cast<uint64_t>(iStart) <= nSize &&
           nCount <= nSize - static_cast<uint64_t>(iStart);
}

}  // namespace

CMatMrf::CMatMrf()
{
    SetConvCond(CMatFir::RATE_CONV_NONE, matmrf::OVS_RAT_1, kDefaultRingLen, false);
}

CMatMrf::CMatMrf(CMatMrf&& other) noexcept
{
    *this = std::move(other);
}

CMatMrf& CMatMrf::operator=(CMatMrf&& other) noexcept
{
    if (this == &other)
        return *this;
    m_eRateConv = std::exchange(other.m_eRateConv, static_cast<CMatFir::RATE_CONV>(0));
    m_eOvsRat = std::exchange(other.m_eOvsRat, static_cast<matmrf::OVS_RAT>(0));
    m_nRingLen = std::exchange(other.m_nRingLen, 0);
    m_nRatio = std::exchange(other.m_nRatio, 0);
    m_nStages = std::exchange(other.m_nStages, 0);
    m_aFir = std::move(other.m_aFir);
    m_aRing = std::move(other.m_aRing);
    m_dDelay = std::exchange(other.m_dDelay, 0.0);
    m_iWrite = std::exchange(other.m_iWrite, 0);
    m_iRead = std::exchange(other.m_iRead, 0);
    m_nUnread = std::exchange(other.m_nUnread, 0);
    other.m_aFir.clear();
    other.m_aRing.clear();
    return *this;
}

bool CMatMrf::operator==(const CMatMrf& other) const noexcept
{
    if (this == &other)
        return true;
    if (m_eRateConv != other.m_eRateConv || m_eOvsRat != other.m_eOvsRat || m_nRingLen != other.m_nRingLen ||
        m_nRatio != other.m_nRatio || m_nStages != other.m_nStages)
        return false;
    if (m_aFir.empty() != other.m_aFir.empty())
        return false;
    if (!m_aFir.empty() && m_aFir.front() != other.m_aFir.front())
        return false;
    return m_aRing == other.m_aRing && m_dDelay == other.m_dDelay && m_iWrite == other.m_iWrite &&
           m_iRead == other.m_iRead && m_nUnread == other.m_nUnread;
}

void CMatMrf::Initialize()
{
    SetConvCond(CMatFir::RATE_CONV_NONE, matmrf::OVS_RAT_1, kDefaultRingLen, false);
}

void CMatMrf::SetConvCond(CMatFir::RATE_CONV eMode, matmrf::OVS_RAT eCode, uint64_t nRingLen, bool bThrough)
{
    if (eMode == CMatFir::RATE_CONV_NONE)
        eCode = matmrf::OVS_RAT_1;
    else if (eCode == matmrf::OVS_RAT_1)
        eMode = CMatFir::RATE_CONV_NONE;
    const OvsRow* pRow = FindOvsRow(eCode);
    if (pRow == nullptr)
        return;

    m_nRatio = pRow->nRatio;
    m_nStages = pRow->nStages;
    m_eRateConv = eMode;
    m_eOvsRat = eCode;
    m_nRingLen = nRingLen;

    LclFreeFirTbl();
    m_aFir.resize(m_nStages);
    // Down-sampling passes the table from the high rate to the low rate; up-sampling passes
    // it backwards, so the sharp filter works at the low rate in both directions.
    m_dDelay = 0.0;
    for (uint64_t i = 0; i < m_nStages; ++i) {
        const OvsStage& stage = pRow->aStage[i];
        CMatFir& fir = m_aFir[eMode == CMatFir::RATE_CONV_DOWN ? i : m_nStages - 1 - i];
        (void)fir.SetStdCoef(stage.eCoef, bThrough);  // the table names built-in designs only
        fir.SetRateConv(eMode, stage.nRatio);

        // A stage's delay counts in samples of its high-rate side; in low-rate samples it is
        // divided by its own ratio and by those of every stage nearer the low rate.
        uint64_t nToLowRate = 1;
        for (uint64_t j = i; j < m_nStages; ++j)
            nToLowRate *= pRow->aStage[j].nRatio;
        m_dDelay += fir.GetDelay() / static_cast<double>(nToLowRate);
    }

    // Outputs travel down the chain at once, so a stage holds at most what one input of the
    // converter yields there: the product of the ratios so far when up-sampling, one sample
    // when down-sampling. The last stage feeds the ring and may hold as much as it.
    uint64_t nProduct = 1;
    for (uint64_t j = 0; j < m_nStages; ++j) {
        nProduct *= m_aFir[j].GetRateConv(nullptr);
        if (j + 1 == m_nStages)
            m_aFir[j].SetOutBufSize(m_nRingLen);
        else
            m_aFir[j].SetOutBufSize(eMode == CMatFir::RATE_CONV_UP ? nProduct + 1 : 2);
    }
    InitData();
}

void CMatMrf::InitData()
{
    for (CMatFir& fir : m_aFir)
        fir.PrepFir();
    m_aRing.SetSize(m_nRingLen, 0.0, true);
    m_iWrite = 0;
    m_iRead = 0;
    m_nUnread = 0;
}

void CMatMrf::ClearResult() noexcept
{
    m_iWrite = 0;
    m_iRead = 0;
    m_nUnread = 0;
}

uint32_t CMatMrf::ConvCodeToOvsRat(matmrf::OVS_RAT eCode) noexcept
{
    const OvsRow* pRow = FindOvsRow(eCode);
    return pRow == nullptr ? 0 : pRow->nRatio;
}

bool CMatMrf::SetInputData(double x) noexcept
{
    if (!LclHasRoomFor(1))
        return false;
    if (m_aFir.empty()) {
        LclPushRing(x);
        return true;
    }
    if (!m_aFir[0].SetInputData(x))
        return false;
    for (size_t j = 0; j < m_aFir.size(); ++j) {
        CMatFir& fir = m_aFir[j];
        const size_t nOut = fir.GetNumOutputData();
        if (nOut == 0)
            return true;
        if (j + 1 == m_aFir.size()) {
            for (size_t i = 0; i < nOut; ++i)
                LclPushRing(fir.GetOutputData());
        } else {
            for (size_t i = 0; i < nOut; ++i)
                if (!m_aFir[j + 1].SetInputData(fir.GetOutputData()))
                    return false;
        }
    }
    return true;
}

bool CMatMrf::SetInputData(const double* pSrc, uint64_t nCount, int64_t iStart, uint64_t nRingLen) noexcept
{
    return LclSetBlock(pSrc, nCount, iStart, nRingLen);
}

bool CMatMrf::SetInputData(const CDataArrayFloatT<double>& src, uint64_t nCount, int64_t iStart,
                           bool bRing) noexcept
{
    return LclSetArray(src, nCount, iStart, bRing);
}

bool CMatMrf::SetInputDataUInt32(uint32_t v) noexcept
{
    return SetInputData(static_cast<double>(v));
}

bool CMatMrf::SetInputDataUInt32(const uint32_t* pSrc, uint64_t nCount, int64_t iStart,
                                 uint64_t nRingLen) noexcept
{
    return LclSetBlock(pSrc, nCount, iStart, nRingLen);
}

bool CMatMrf::SetInputDataUInt32(const CDataArrayIntegerT<unsigned int>& src, uint64_t nCount, int64_t iStart,
                                 bool bRing) noexcept
{
    return LclSetArray(src, nCount, iStart, bRing);
}

double CMatMrf::GetOutputData() noexcept
{
    return m_nUnread == 0 ? 0.0 : LclPopRing();
}

uint64_t CMatMrf::GetOutputData(double* pDst, uint64_t nCount, int64_t iStart, uint64_t nRingLen) noexcept
{
    return LclGetBlock(pDst, nCount == 0 ? m_nUnread : nCount, iStart, nRingLen, [](double v) { return v; });
}

uint64_t CMatMrf::GetOutputData(CDataArrayFloatT<double>* pDst, uint64_t nCount, int64_t iStart,
                                bool bRing) noexcept
{
    return LclGetArray(pDst, nCount == 0 ? m_nUnread : nCount, iStart, bRing, [](double v) { return v; });
}

uint32_t CMatMrf::GetOutputDataUInt32() noexcept
{
    return m_nUnread == 0 ? 0 : ToUInt32(LclPopRing());
}

uint64_t CMatMrf::GetOutputDataUInt32(uint32_t* pDst, uint64_t nCount, int64_t iStart,
                                      uint64_t nRingLen) noexcept
{
    return LclGetBlock(pDst, nCount, iStart, nRingLen, ToUInt32);
}

uint64_t CMatMrf::GetOutputDataUInt32(CDataArrayIntegerT<unsigned int>* pDst, uint64_t nCount, int64_t iStart,
                                      bool bRing) noexcept
{
    return LclGetArray(pDst, nCount, iStart, bRing, ToUInt32);
}

void CMatMrf::LclFreeFirTbl() noexcept
{
    m_aFir.clear();
}

bool CMatMrf::LclHasRoomFor(uint64_t nIn) const noexcept
{
    // What the cascade will write for `nIn` more inputs is known exactly from the stages'
    // counters: every up-sampling stage multiplies, every down-sampling stage fires once per
    // ratio inputs from where its counter stands.
    uint64_t nOut = nIn;
    for (const CMatFir& fir : m_aFir)
        nOut = fir.GetNumOutputOfInputs(nOut);
    const uint64_t nRing = m_aRing.size();
    return m_nUnread <= nRing && nOut <= nRing - m_nUnread;
}

void CMatMrf::LclPushRing(double v) noexcept
{
    m_aRing[m_iWrite] = v;
    m_iWrite = NextIndex(m_iWrite, m_aRing.size());
    ++m_nUnread;
}

double CMatMrf::LclPopRing() noexcept
{
    const double v = m_aRing[m_iRead];
    m_iRead = NextIndex(m_iRead, m_aRing.size());
    --m_nUnread;
    return v;
}

template <typename T>
bool CMatMrf::LclSetBlock(const T* pSrc, uint64_t nCount, int64_t iStart, uint64_t nRingLen) noexcept
{
    uint64_t i = 0;
    if (pSrc == nullptr || nCount == 0 || !ResolveStart(iStart, nRingLen, i))
        return false;
    if (!LclHasRoomFor(nCount))
        return false;
    for (uint64_t n = 0; n < nCount; ++n) {
        if (!SetInputData(static_cast<double>(pSrc[i])))
            return false;
        i = nRingLen == 0 ? i + 1 : NextIndex(i, nRingLen);
    }
    return true;
}

template <typename T, typename Conv>
uint64_t CMatMrf::LclGetBlock(T* pDst, uint64_t nCount, int64_t iStart, uint64_t nRingLen, Conv conv) noexcept
{
    uint64_t i = 0;
    if (pDst == nullptr || !ResolveStart(iStart, nRingLen, i))
        return 0;
    const uint64_t nTake = std::min(nCount, m_nUnread);
    for (uint64_t n = 0; n < nTake; ++n) {
        pDst[i] = conv(LclPopRing());
        i = nRingLen == 0 ? i + 1 : NextIndex(i, nRingLen);
    }
    return nTake;
}

template <typename Array>
bool CMatMrf::LclSetArray(const Array& src, uint64_t nCount, int64_t iStart, bool bRing) noexcept
{
    if (src.size() == 0)
        return false;
    if (nCount == 0)
        nCount = src.size();
    if (!bRing && !InsideArray(iStart, nCount, src.size()))
        return false;
    return LclSetBlock(src.data(), nCount, iStart, bRing ? src.size() : 0);
}

template <typename Array, typename Conv>
uint64_t CMatMrf::LclGetArray(Array* pDst, uint64_t nWant, int64_t iStart, bool bRing, Conv conv) noexcept
{
    if (pDst == nullptr || pDst->size() == 0)
        return 0;
    if (!bRing) {
        if (!InsideArray(iStart, 0, pDst->size()))
            return 0;
        nWant = std::min<uint64_t>(nWant, pDst->size() - static_cast<uint64_t>(iStart));
    }
    return LclGetBlock(pDst->data(), nWant, iStart, bRing ? pDst->size() : 0, conv);
}
