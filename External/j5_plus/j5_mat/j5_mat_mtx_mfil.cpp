#include "j5_mat/j5_mat_mtx_mfil.h"

#include <utility>

using namespace j5_plus::j5_mat;
using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CDataArrayMtxFloatT;

CJ5MatMtxMfil::CJ5MatMtxMfil(uint64_t uipRowNum, uint64_t uipColumnNum, double dFsamp, bool bInterpolation,
                             uint64_t uipPoints, bool bNoLpf, bool bHighRate)
{
    (void)SetMfilParam(uipRowNum, uipColumnNum, dFsamp, bInterpolation, uipPoints, bNoLpf, bHighRate);
}

CJ5MatMtxMfil::CJ5MatMtxMfil(const CJ5MatMtxMfil& other)
{
    LclCopyFrom(other);
}

CJ5MatMtxMfil& CJ5MatMtxMfil::operator=(const CJ5MatMtxMfil& other)
{
    if (this != &other)
        LclCopyFrom(other);
    return *this;
}

CJ5MatMtxMfil::CJ5MatMtxMfil(CJ5MatMtxMfil&& other) noexcept
{
    *this = std::move(other);
}

CJ5MatMtxMfil& CJ5MatMtxMfil::operator=(CJ5MatMtxMfil&& other) noexcept
{
    if (this == &other)
        return *this;
    LclFreeArea();
    m_pMfil = std::move(other.m_pMfil);
    m_uipRowNum = other.m_uipRowNum;
    m_uipColumnNum = other.m_uipColumnNum;
    m_uipMfilNum = other.m_uipMfilNum;
    // As with a copy, the filters keep their configuration and pending output but not their
    // history: moving each one out and back restarts it without allocating.
    for (uint64_t i = 0; i < m_uipMfilNum; ++i) {
        CJ5MatMfil mfil(std::move(m_pMfil[i]));
        m_pMfil[i] = std::move(mfil);
    }
    other.LclFreeArea();
    return *this;
}

CJ5MatMtxMfil::~CJ5MatMtxMfil()
{
    LclFreeArea();
}

bool CJ5MatMtxMfil::operator==(const CJ5MatMtxMfil& other) const
{
    if (this == &other)
        return true;
    if (m_uipRowNum != other.m_uipRowNum || m_uipColumnNum != other.m_uipColumnNum ||
        m_uipMfilNum != other.m_uipMfilNum)
        return false;
    if (m_pMfil == nullptr || other.m_pMfil == nullptr)
        return true;
    for (uint64_t i = 0; i < m_uipMfilNum; ++i)
        if (m_pMfil[i] != other.m_pMfil[i])
            return false;
    return true;
}

bool CJ5MatMtxMfil::SetMfilParam(uint64_t uipRowNum, uint64_t uipColumnNum, double dFsamp,
                                 bool bInterpolation, uint64_t uipPoints, bool bNoLpf, bool bHighRate)
{
    LclFreeArea();
    if (uipRowNum == 0 || uipColumnNum == 0)
        return false;
    const uint64_t uipNum = uipRowNum * uipColumnNum;
    m_pMfil = std::make_unique<CJ5MatMfil[]>(uipNum);
    for (uint64_t i = 0; i < uipNum; ++i)
        m_pMfil[i].SetMfilParam(dFsamp, bInterpolation, uipPoints, bNoLpf, bHighRate);
    m_uipRowNum = uipRowNum;
    m_uipColumnNum = uipColumnNum;
    m_uipMfilNum = uipNum;
    return true;
}

bool CJ5MatMtxMfil::Init(bool bClear)
{
    if (m_pMfil == nullptr)
        return false;
    for (uint64_t i = 0; i < m_uipMfilNum; ++i)
        m_pMfil[i].Init(bClear);
    return true;
}

bool CJ5MatMtxMfil::SetInputWaveData(const CDataArrayMtxFloatT<double>& cdaIn, uint64_t uipCount,
                                     int64_t ipStart, bool bAddLasts)
{
    if (!LclFits(cdaIn))
        return false;
    for (uint64_t r = 0; r < m_uipRowNum; ++r)
        for (uint64_t c = 0; c < m_uipColumnNum; ++c)
            if (!m_pMfil[r * m_uipColumnNum + c].SetInputWaveData(cdaIn.GetElm(r, c), uipCount, ipStart,
                                                                  bAddLasts))
                return false;
    return true;
}

uint64_t CJ5MatMtxMfil::GetOutputWaveData(CDataArrayMtxFloatT<double>* pOut, uint64_t uipCount,
                                          int64_t ipOffset)
{
    if (pOut == nullptr || !LclFits(*pOut))
        return 0;
    uint64_t uipLast = 0;
    for (uint64_t r = 0; r < m_uipRowNum; ++r) {
        for (uint64_t c = 0; c < m_uipColumnNum; ++c) {
            uipLast =
                m_pMfil[r * m_uipColumnNum + c].GetOutputWaveData(pOut->GetElmPtr(r, c), uipCount, ipOffset);
            if (uipLast == 0)
                return 0;
        }
    }
    return uipLast;
}

bool CJ5MatMtxMfil::GetAddPointData(CDataArrayMtxFloatT<double>* pOut, int64_t ipOffset)
{
    if (pOut == nullptr || !LclFits(*pOut))
        return false;
    for (uint64_t r = 0; r < m_uipRowNum; ++r)
        for (uint64_t c = 0; c < m_uipColumnNum; ++c)
            if (!m_pMfil[r * m_uipColumnNum + c].GetAddPointData(pOut->GetElmPtr(r, c), ipOffset))
                return false;
    return true;
}

uint64_t CJ5MatMtxMfil::GetOutputPointNum() const noexcept
{
    return m_pMfil == nullptr ? 0 : m_pMfil[0].GetOutputPointNum();
}

int64_t CJ5MatMtxMfil::GetMfilDelayPointNum() const noexcept
{
    return m_pMfil == nullptr ? 0 : m_pMfil[0].GetMfilDelayPointNum();
}

int64_t CJ5MatMtxMfil::GetMfilRatio() const noexcept
{
    return m_pMfil == nullptr ? 0 : m_pMfil[0].GetMfilRatio();
}

bool CJ5MatMtxMfil::IsAddLastsAvl() const noexcept
{
    return m_pMfil != nullptr && m_pMfil[0].IsAddLastsAvl();
}

const CJ5MatMfil* CJ5MatMtxMfil::GetMatMfilPtr(uint64_t uipRow, uint64_t uipColumn) const noexcept
{
    if (m_pMfil == nullptr || uipRow >= m_uipRowNum || uipColumn >= m_uipColumnNum)
        return nullptr;
    return &m_pMfil[uipRow * m_uipColumnNum + uipColumn];
}

void CJ5MatMtxMfil::GetRowColumnNum(uint64_t* pRowNum, uint64_t* pColumnNum) const noexcept
{
    if (pRowNum != nullptr)
        *pRowNum = m_uipRowNum;
    if (pColumnNum != nullptr)
        *pColumnNum = m_uipColumnNum;
}

void CJ5MatMtxMfil::Free() noexcept
{
    LclFreeArea();
}

bool CJ5MatMtxMfil::LclFits(const CDataArrayMtxFloatT<double>& cdaMtx) const
{
    if (m_pMfil == nullptr || cdaMtx.GetRow() != m_uipRowNum || cdaMtx.GetCol() != m_uipColumnNum)
        return false;
    const CDataArrayFloatT<double>* pFirst = cdaMtx.GetElmPtr(0, 0);
    return pFirst != nullptr && !pFirst->empty();
}

void CJ5MatMtxMfil::LclFreeArea() noexcept
{
    // The array's deletion destroys the filters last first.
    m_pMfil.reset();
    m_uipRowNum = 0;
    m_uipColumnNum = 0;
    m_uipMfilNum = 0;
}

void CJ5MatMtxMfil::LclCopyFrom(const CJ5MatMtxMfil& other)
{
    std::unique_ptr<CJ5MatMfil[]> pMfil;
    if (other.m_pMfil != nullptr) {
        pMfil = std::make_unique<CJ5MatMfil[]>(other.m_uipMfilNum);
        for (uint64_t i = 0; i < other.m_uipMfilNum; ++i)
            pMfil[i] = other.m_pMfil[i];
    }
    LclFreeArea();
    m_pMfil = std::move(pMfil);
    m_uipRowNum = other.m_uipRowNum;
    m_uipColumnNum = other.m_uipColumnNum;
    m_uipMfilNum = other.m_uipMfilNum;
}
