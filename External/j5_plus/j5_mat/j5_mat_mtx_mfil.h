#pragma once

#include "common/data_array/data_array_mtx_float_t_private.h"
#include "j5_mat/j5_mat_mfil.h"

#include <cstdint>
#include <memory>

namespace j5_plus::j5_mat {

// The rate conversion of `CJ5MatMfil` applied to a rows × columns matrix of channels at once:
// a board frame with one row per input channel, each element with its own filter of identical
// parameters, so every channel stays continuous from frame to frame. Elements are handled in
// row-major order and a walk stops at the first element that fails; every operation reports a
// matrix that does not fit, or a missing filter array, by false or 0.
//
// A matrix fits when its row and column counts equal the filter's and its first element holds
// at least one value. One object belongs to one thread at a time; no locks.
class CJ5MatMtxMfil final {
public:
    CJ5MatMtxMfil() = default;
    CJ5MatMtxMfil(uint64_t uipRowNum, uint64_t uipColumnNum, double dFsamp, bool bInterpolation,
                  uint64_t uipPoints, bool bNoLpf, bool bHighRate);
    // Every element copied as `CJ5MatMfil` copies: configuration and pending output, fresh history.
    CJ5MatMtxMfil(const CJ5MatMtxMfil& other);
    CJ5MatMtxMfil& operator=(const CJ5MatMtxMfil& other);
    // As the copy; the source is left empty (0 rows and columns).
    CJ5MatMtxMfil(CJ5MatMtxMfil&& other) noexcept;
    CJ5MatMtxMfil& operator=(CJ5MatMtxMfil&& other) noexcept;
    ~CJ5MatMtxMfil();

    // Equal shapes and, when both have filters, every element pair equal.
    bool operator==(const CJ5MatMtxMfil& other) const;
    bool operator!=(const CJ5MatMtxMfil& other) const { return !(*this == other); }

    // Releases the present filters, then configures rows × columns of them. False, the object
    // left empty, when rows or columns is 0.
    [[nodiscard]] bool SetMfilParam(uint64_t uipRowNum, uint64_t uipColumnNum, double dFsamp,
                                    bool bInterpolation, uint64_t uipPoints, bool bNoLpf, bool bHighRate);
    // `CJ5MatMfil::Init` on every element; false when there are none.
    bool Init(bool bClear);
    // Element (r, c) converts array (r, c). False when the matrix does not fit or an element
    // fails (the elements before it have taken their input). Decimating never allocates.
    [[nodiscard]] bool SetInputWaveData(const common::CDataArrayMtxFloatT<double>& cdaIn, uint64_t uipCount,
                                        int64_t ipStart, bool bAddLasts);
    // Takes every element's output into array (r, c); size `pOut` with `GetOutputPointNum`
    // first. Returns the last element's count; 0 when `pOut` is missing or does not fit, or at
    // the first element that delivers nothing.
    uint64_t GetOutputWaveData(common::CDataArrayMtxFloatT<double>* pOut, uint64_t uipCount,
                               int64_t ipOffset);
    // `CJ5MatMfil::GetAddPointData` of every element into array (r, c).
    [[nodiscard]] bool GetAddPointData(common::CDataArrayMtxFloatT<double>* pOut, int64_t ipOffset);

    // Element (0, 0) speaks for all; 0 or false without filters.
    uint64_t GetOutputPointNum() const noexcept;
    int64_t GetMfilDelayPointNum() const noexcept;
    int64_t GetMfilRatio() const noexcept;
    bool IsAddLastsAvl() const noexcept;

    // The element's filter; null without filters or for an index out of range.
    const CJ5MatMfil* GetMatMfilPtr(uint64_t uipRow, uint64_t uipColumn) const noexcept;
    // Writes each count whose pointer is given.
    void GetRowColumnNum(uint64_t* pRowNum, uint64_t* pColumnNum) const noexcept;
    void Free() noexcept;

private:
    bool LclFits(const common::CDataArrayMtxFloatT<double>& cdaMtx) const;
    void LclFreeArea() noexcept;
    void LclCopyFrom(const CJ5MatMtxMfil& other);

    uint64_t m_uipRowNum = 0;
    uint64_t m_uipColumnNum = 0;
    uint64_t m_uipMfilNum = 0;              // rows × columns
    std::unique_ptr<CJ5MatMfil[]> m_pMfil;  // row-major: (r, c) at r × columns + c
};

}  // namespace j5_plus::j5_mat
