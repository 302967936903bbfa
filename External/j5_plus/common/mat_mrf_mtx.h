#pragma once

#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_mtx_float_t_private.h"
#include "common/mat_fir.h"
#include "common/mat_mrf.h"

#include <cstdint>
#include <vector>

namespace j5_plus::common {

// A rows × columns matrix of channel converters, all set to the same conditions; input and
// output travel as matrices of arrays, element (r, c) of the data going to and from
// converter (r, c). Owned by one engine and fed and read by its control thread; feeding and
// reading allocate nothing.
class CMatMrfMtx final {
public:
    CMatMrfMtx() = default;
    CMatMrfMtx(const CMatMrfMtx&) = default;
    CMatMrfMtx& operator=(const CMatMrfMtx&) = default;
    // The source is left with no rows, no columns and no converters.
    CMatMrfMtx(CMatMrfMtx&& other) noexcept;
    CMatMrfMtx& operator=(CMatMrfMtx&& other) noexcept;
    ~CMatMrfMtx() = default;

    bool operator==(const CMatMrfMtx& other) const noexcept;
    bool operator!=(const CMatMrfMtx& other) const noexcept { return !(*this == other); }

    // 0 rows and columns; the converters are reset to no conversion but kept.
    void Initialize();
    // Fills the matrix with rows × columns converters set by `CMatMrf::SetConvCond` (an unknown
    // code gives pass-through converters). False, with nothing changed, for 0 rows or columns
    // or a count that no vector can hold.
    [[nodiscard]] bool SetConvCond(CMatFir::RATE_CONV eMode, matmrf::OVS_RAT eCode, uint64_t nRows,
                                   uint64_t nCols, uint64_t nRingLen, bool bThrough);
    void InitData();
    void ClearResult() noexcept;
    // The unread count of the first converter; 0 without converters.
    uint64_t GetNumOutputData() const noexcept;

    // Feeds array (r, c) of `in` to converter (r, c) by the array form of
    // `CMatMrf::SetInputData`. An element that `in` lacks is skipped (the matrix reports it);
    // a refused block is left to the caller to notice through `GetNumOutputData`.
    void SetInputData(const CDataArrayMtxFloatT<double>& in, uint64_t nCount, int64_t iStart, bool bRing);
    // Gives every converter's output to array (r, c) of `pOut`; returns the count of the last
    // element written. 0 for a null matrix or one without rows.
    uint64_t GetOutputData(CDataArrayMtxFloatT<double>* pOut, uint64_t nCount, int64_t iStart, bool bRing);
    // One converter's output; 0 when row or column is out of range.
    uint64_t GetOutputData(CDataArrayFloatT<double>* pOut, uint64_t nRow, uint64_t nCol, uint64_t nCount,
                           int64_t iStart, bool bRing) noexcept;

private:
    // r × columns + c, or -1 out of range.
    int64_t LclGetIndex(uint64_t nRow, uint64_t nCol) const noexcept;

    bool m_bThrough = false;
    uint64_t m_nRows = 0;
    uint64_t m_nCols = 0;
    std::vector<CMatMrf> m_aElm;  // row by row
};

// Down-sampling of whole frames, one row per channel: a thin front of `CMatMrfMtx` with one
// column.
class CMatMrfRateCnv final {
public:
    CMatMrfRateCnv() = default;
    CMatMrfRateCnv(const CMatMrfRateCnv&) = default;
    CMatMrfRateCnv& operator=(const CMatMrfRateCnv&) = default;
    CMatMrfRateCnv(CMatMrfRateCnv&&) noexcept = default;
    CMatMrfRateCnv& operator=(CMatMrfRateCnv&&) noexcept = default;
    ~CMatMrfRateCnv() = default;

    bool operator==(const CMatMrfRateCnv& other) const noexcept;
    bool operator!=(const CMatMrfRateCnv& other) const noexcept { return !(*this == other); }

    // False, with the matrix back to no rows, for 0 channels.
    [[nodiscard]] bool SetConvCond(CMatFir::RATE_CONV eMode, matmrf::OVS_RAT eCode, uint64_t nRingLen,
                                   uint64_t nChannels);
    void SetInputDataCir(const CDataArrayMtxFloatT<double>& in, uint64_t nCount, int64_t iStart, bool bRing);
    uint64_t GetOutputDataCir(CDataArrayMtxFloatT<double>* pOut, uint64_t nCount, int64_t iStart, bool bRing);
    uint64_t GetNumOutputData() const noexcept { return m_mtx.GetNumOutputData(); }
    void InitData() { m_mtx.InitData(); }

private:
    CMatMrfMtx m_mtx;
};

}  // namespace j5_plus::common
