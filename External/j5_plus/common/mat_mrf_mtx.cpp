#include "common/mat_mrf_mtx.h"

#include <limits>
#include <utility>

using namespace j5_plus::common;

CMatMrfMtx::CMatMrfMtx(CMatMrfMtx&& other) noexcept
    : m_bThrough(std::exchange(other.m_bThrough, false)), m_nRows(std::exchange(other.m_nRows, 0)),
      m_nCols(std::exchange(other.m_nCols, 0)), m_aElm(std::move(other.m_aElm))
{
    other.m_aElm.clear();
}

CMatMrfMtx& CMatMrfMtx::operator=(CMatMrfMtx&& other) noexcept
{
    if (this != &other) {
        m_bThrough = std::exchange(other.m_bThrough, false);
        m_nRows = std::exchange(other.m_nRows, 0);
        m_nCols = std::exchange(other.m_nCols, 0);
        m_aElm = std::move(other.m_aElm);
        other.m_aElm.clear();
    }
    return *this;
}

bool CMatMrfMtx::operator==(const CMatMrfMtx& other) const noexcept
{
    if (this == &other)
        return true;
    return m_bThrough == other.m_bThrough && m_nRows == other.m_nRows && m_nCols == other.m_nCols &&
           m_aElm == other.m_aElm;
}

void CMatMrfMtx::Initialize()
{
    m_bThrough = false;
    m_nRows = 0;
    m_nCols = 0;
    for (CMatMrf& elm : m_aElm)
        elm.Initialize();
}

bool CMatMrfMtx::SetConvCond(CMatFir::RATE_CONV eMode, matmrf::OVS_RAT eCode, uint64_t nRows, uint64_t nCols,
                             uint64_t nRingLen, bool bThrough)
{
    if (nRows == 0 || nCols == 0 || nCols > std::numeric_limits<uint64_t>::max() / nRows)
        return false;
    if (nRows * nCols > m_aElm.max_size())
        return false;

    CMatMrf proto;
    proto.SetConvCond(eMode, eCode, nRingLen, bThrough);
    m_bThrough = bThrough;
    m_nRows = nRows;
    m_nCols = nCols;
    m_aElm.assign(nRows * nCols, proto);
    return true;
}

void CMatMrfMtx::InitData()
{
    for (CMatMrf& elm : m_aElm)
        elm.InitData();
}

void CMatMrfMtx::ClearResult() noexcept
{
    for (CMatMrf& elm : m_aElm)
        elm.ClearResult();
}

uint64_t CMatMrfMtx::GetNumOutputData() const noexcept
{
    return m_aElm.empty() ? 0 : m_aElm.front().GetNumOutputData();
}

void CMatMrfMtx::SetInputData(const CDataArrayMtxFloatT<double>& in, uint64_t nCount, int64_t iStart,
                              bool bRing)
{
    for (uint64_t r = 0; r < m_nRows; ++r) {
        for (uint64_t c = 0; c < m_nCols; ++c) {
            const int64_t idx = LclGetIndex(r, c);
            const CDataArrayFloatT<double>* pSrc = in.GetElmPtr(r, c);
            if (idx < 0 || static_cast<uint64_t>(idx) >= m_aElm.size() || pSrc == nullptr)
                continue;
            // The matrix form has no per-element result; a refused block leaves that
            // converter's unread count where it was, which the caller sees on reading.
            (void)m_aElm[static_cast<size_t>(idx)].SetInputData(*pSrc, nCount, iStart, bRing);
        }
    }
}

uint64_t CMatMrfMtx::GetOutputData(CDataArrayMtxFloatT<double>* pOut, uint64_t nCount, int64_t iStart,
                                   bool bRing)
{
    if (pOut == nullptr || m_nRows == 0)
        return 0;
    uint64_t nLast = 0;
    for (uint64_t r = 0; r < m_nRows; ++r) {
        for (uint64_t c = 0; c < m_nCols; ++c) {
            const int64_t idx = LclGetIndex(r, c);
            CDataArrayFloatT<double>* pDst = pOut->GetElmPtr(r, c);
            if (idx < 0 || static_cast<uint64_t>(idx) >= m_aElm.size() || pDst == nullptr)
                continue;
            nLast = m_aElm[static_cast<size_t>(idx)].GetOutputData(pDst, nCount, iStart, bRing);
        }
    }
    return nLast;
}

uint64_t CMatMrfMtx::GetOutputData(CDataArrayFloatT<double>* pOut, uint64_t nRow, uint64_t nCol,
                                   uint64_t nCount, int64_t iStart, bool bRing) noexcept
{
    const int64_t idx = LclGetIndex(nRow, nCol);
    if (m_aElm.empty() || idx < 0 || static_cast<uint64_t>(idx) >= m_aElm.size())
        return 0;
    return m_aElm[static_cast<size_t>(idx)].GetOutputData(pOut, nCount, iStart, bRing);
}

int64_t CMatMrfMtx::LclGetIndex(uint64_t nRow, uint64_t nCol) const noexcept
{
    if (nRow >= m_nRows || nCol >= m_nCols)
        return -1;
    return static_cast<int64_t>(nRow * m_nCols + nCol);
}

bool CMatMrfRateCnv::operator==(const CMatMrfRateCnv& other) const noexcept
{
    return this == &other || m_mtx == other.m_mtx;
}

bool CMatMrfRateCnv::SetConvCond(CMatFir::RATE_CONV eMode, matmrf::OVS_RAT eCode, uint64_t nRingLen,
                                 uint64_t nChannels)
{
    m_mtx.Initialize();
    if (!m_mtx.SetConvCond(eMode, eCode, nChannels, 1, nRingLen, false)) {
        m_mtx.Initialize();
        return false;
    }
    return true;
}

void CMatMrfRateCnv::SetInputDataCir(const CDataArrayMtxFloatT<double>& in, uint64_t nCount, int64_t iStart,
                                     bool bRing)
{
    m_mtx.SetInputData(in, nCount, iStart, bRing);
}

uint64_t CMatMrfRateCnv::GetOutputDataCir(CDataArrayMtxFloatT<double>* pOut, uint64_t nCount, int64_t iStart,
                                          bool bRing)
{
    return m_mtx.GetOutputData(pOut, nCount, iStart, bRing);
}
