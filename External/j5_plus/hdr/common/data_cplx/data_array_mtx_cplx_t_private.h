#pragma once

#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_serial_private.h"
#include "common/data_cplx/data_array_cplx_t_private.h"
#include "common/data_cplx/data_mtx_cplx_t_private.h"
#include "common/data_mtx/data_mtx_float_t_private.h"
#include "common/log_line.h"
#include "common/serial_data.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace j5_plus::common {

// A rows × columns grid of complex arrays: a cross-spectral or transfer-function matrix, one
// spectrum per channel pair, stored row by row (element (r, c) at r × columns + c). All
// elements share the matrix's complex flag and normally one length, the element count
// (`GetNum`): value k of every element belongs to frequency line k, and the line accessors
// move the rows × columns matrix of one line in and out. Failing operations print one
// "[Error] " line naming this header.
template <typename T>
class CDataArrayMtxCplxT {
public:
    using Elm = CDataArrayCplxT<T>;
    using Real = CDataArrayFloatT<T>;
    using Line = CDataMtxCplxT<T>;

    CDataArrayMtxCplxT() = default;
    CDataArrayMtxCplxT(bool bCplx, uint64_t ui64Row, uint64_t ui64Col, uint64_t ui64Num, uint8_t ui8Init = 1)
    {
        Create(bCplx, ui64Row, ui64Col, ui64Num, ui8Init);
    }
    CDataArrayMtxCplxT(const CDataArrayMtxCplxT&) = default;
    CDataArrayMtxCplxT(CDataArrayMtxCplxT&&) noexcept = default;
    CDataArrayMtxCplxT& operator=(const CDataArrayMtxCplxT&) = default;
    CDataArrayMtxCplxT& operator=(CDataArrayMtxCplxT&&) noexcept = default;
    virtual ~CDataArrayMtxCplxT() = default;

    bool operator==(const CDataArrayMtxCplxT& other) const
    {
        return this == &other || (m_bCplx == other.m_bCplx && m_ui64Row == other.m_ui64Row &&
                                  m_ui64Col == other.m_ui64Col && m_aElm == other.m_aElm);
    }

    // rows × columns elements of n values 0 (with imaginary parts when `bCplx` is set).
    bool Create(bool bCplx, uint64_t ui64Row, uint64_t ui64Col, uint64_t ui64Num, uint8_t ui8Init = 1)
    {
        if (ui64Row == 0 || ui64Col == 0 || ui64Num == 0 ||
            ui64Col > std::numeric_limits<uint64_t>::max() / ui64Row) {
            J5_LOG_ERROR("行列数または要素数不足によりCreate失敗");
            return false;
        }
        m_aElm.clear();
        m_aElm.resize(ui64Row * ui64Col);
        for (Elm& elm : m_aElm)
            elm.Create(bCplx, ui64Num, ui8Init);
        m_bCplx = bCplx;
        m_ui64Row = ui64Row;
        m_ui64Col = ui64Col;
        return true;
    }

    void Clear()
    {
        m_bCplx = false;
        m_ui64Row = 0;
        m_ui64Col = 0;
        m_aElm.clear();
        m_aElm.shrink_to_fit();
    }

    bool IsCplx() const { return m_bCplx; }
    uint64_t GetRow() const { return m_ui64Row; }
    uint64_t GetCol() const { return m_ui64Col; }

    // row × columns + column; out of range 0.
    uint64_t GetIndex(uint64_t ui64Row, uint64_t ui64Col) const
    {
        if (ui64Row >= m_ui64Row || ui64Col >= m_ui64Col) {
            J5_LOG_ERROR("範囲エラー");
            return 0;
        }
        return ui64Row * m_ui64Col + ui64Col;
    }

    // The element count: the real length of the first element.
    uint64_t GetNum() const
    {
        if (m_ui64Row == 0 || m_ui64Col == 0) {
            J5_LOG_ERROR("行列数不足");
            return 0;
        }
        if (m_aElm.empty()) {
            J5_LOG_ERROR("行列配列不足");
            return 0;
        }
        return m_aElm.front().size();
    }

    // ---- Element access. Pointer forms: null when out of range or missing. Reference forms
    // print and then use element 0 (checked access: a matrix without elements throws).

    Elm* GetElmPtr(uint64_t ui64Row, uint64_t ui64Col)
    {
        return const_cast<Elm*>(static_cast<const CDataArrayMtxCplxT&>(*this).GetElmPtr(ui64Row, ui64Col));
    }

    const Elm* GetElmPtr(uint64_t ui64Row, uint64_t ui64Col) const
    {
        if (ui64Row >= m_ui64Row || ui64Col >= m_ui64Col) {
            J5_LOG_ERROR("行列数不足");
            return nullptr;
        }
        const uint64_t ui64Index = ui64Row * m_ui64Col + ui64Col;
        if (ui64Index >= m_aElm.size()) {
            J5_LOG_ERROR("nullptrアクセス");
            return nullptr;
        }
        return &m_aElm[ui64Index];
    }

    Elm& GetElm(uint64_t ui64Row, uint64_t ui64Col)
    {
        return const_cast<Elm&>(static_cast<const CDataArrayMtxCplxT&>(*this).GetElm(ui64Row, ui64Col));
    }

    const Elm& GetElm(uint64_t ui64Row, uint64_t ui64Col) const
    {
        const Elm& elm = m_aElm.at(LclRefIndex(ui64Row, ui64Col));
        if (elm.empty())
            J5_LOG_ERROR("要素数不足");
        return elm;
    }

    Real& GetReal(uint64_t ui64Row, uint64_t ui64Col)
    {
        return m_aElm.at(LclRefIndex(ui64Row, ui64Col)).GetReal();
    }

    const Real& GetReal(uint64_t ui64Row, uint64_t ui64Col) const
    {
        return m_aElm.at(LclRefIndex(ui64Row, ui64Col)).GetReal();
    }

    Real& GetImag(uint64_t ui64Row, uint64_t ui64Col)
    {
        return m_aElm.at(LclRefIndex(ui64Row, ui64Col)).GetImag();
    }

    const Real& GetImag(uint64_t ui64Row, uint64_t ui64Col) const
    {
        return m_aElm.at(LclRefIndex(ui64Row, ui64Col)).GetImag();
    }

    // The first real value of element (r, c); null when out of range or empty.
    T* GetRealPtr(uint64_t ui64Row, uint64_t ui64Col)
    {
        return const_cast<T*>(static_cast<const CDataArrayMtxCplxT&>(*this).GetRealPtr(ui64Row, ui64Col));
    }

    const T* GetRealPtr(uint64_t ui64Row, uint64_t ui64Col) const
    {
        const Elm* pElm = LclElmOrNull(ui64Row, ui64Col);
        if (pElm == nullptr) {
            J5_LOG_ERROR("行列数不足");
            return nullptr;
        }
        return pElm->GetRealPtr();
    }

    // The first imaginary value of element (r, c); null when out of range or real.
    T* GetImagPtr(uint64_t ui64Row, uint64_t ui64Col)
    {
        return const_cast<T*>(static_cast<const CDataArrayMtxCplxT&>(*this).GetImagPtr(ui64Row, ui64Col));
    }

    const T* GetImagPtr(uint64_t ui64Row, uint64_t ui64Col) const
    {
        const Elm* pElm = LclElmOrNull(ui64Row, ui64Col);
        if (pElm == nullptr) {
            J5_LOG_ERROR("行列数不足");
            return nullptr;
        }
        return pElm->GetImagPtr();
    }

    // Replaces element (r, c) by a copy of `elm`, which must have the matrix's flag and the
    // element's size.
    bool SetElm(uint64_t ui64Row, uint64_t ui64Col, const Elm& elm)
    {
        Elm* pElm = LclElmOrNull(ui64Row, ui64Col);
        if (pElm == nullptr) {
            J5_LOG_ERROR("行列数不足");
            return false;
        }
        if (elm.IsCplx() != m_bCplx) {
            J5_LOG_ERROR("複素有り無し不一致");
            return false;
        }
        if (elm.size() != pElm->size()) {
            J5_LOG_ERROR("要素数不一致");
            return false;
        }
        *pElm = elm;
        return true;
    }

    // ---- Lines: the rows × columns matrix of value k of every element.

    // `*pOut` is re-created with this shape; out (r, c) = (real[k], imaginary[k] or 0).
    bool GetLine(Line* pOut, uint64_t ui64K) const
    {
        return GetSubLine(pOut, ui64K, m_ui64Row, m_ui64Col, 0, 0);
    }

    // As `GetLine`, the imaginary parts left 0.
    bool GetLineReal(Line* pOut, uint64_t ui64K) const
    {
        return LclGetBlock(pOut, ui64K, m_ui64Row, m_ui64Col, 0, 0, false);
    }

    // As `GetLine` for the block of elements that starts at (first row, first column).
    bool GetSubLine(Line* pOut, uint64_t ui64K, uint64_t ui64BlockRow, uint64_t ui64BlockCol,
                    uint64_t ui64FirstRow, uint64_t ui64FirstCol) const
    {
        return LclGetBlock(pOut, ui64K, ui64BlockRow, ui64BlockCol, ui64FirstRow, ui64FirstCol, true);
    }

    // Value k of element (r, c) = value (r, c) of `mtx` (its imaginary part only when this
    // matrix is complex).
    bool SetLine(const Line& mtx, uint64_t ui64K)
    {
        if (mtx.GetRow() != m_ui64Row || mtx.GetCol() != m_ui64Col) {
            J5_LOG_ERROR("行列数不一致");
            return false;
        }
        if (ui64K >= GetNum()) {
            J5_LOG_ERROR("要素数不足");
            return false;
        }
        return LclSetBlock(mtx, nullptr, ui64K, m_ui64Row, m_ui64Col, 0, 0);
    }

    // As `SetLine` for a block; `mtx` has the block's shape.
    bool SetSubLine(const Line& mtx, uint64_t ui64K, uint64_t ui64BlockRow, uint64_t ui64BlockCol,
                    uint64_t ui64FirstRow, uint64_t ui64FirstCol)
    {
        if (mtx.GetRow() != ui64BlockRow || mtx.GetCol() != ui64BlockCol) {
            J5_LOG_ERROR("行列数不一致");
            return false;
        }
        if (!LclBlockFits(ui64BlockRow, ui64BlockCol, ui64FirstRow, ui64FirstCol)) {
            J5_LOG_ERROR("行列数不足");
            return false;
        }
        if (ui64K >= GetNum()) {
            J5_LOG_ERROR("要素数不足");
            return false;
        }
        return LclSetBlock(mtx, nullptr, ui64K, ui64BlockRow, ui64BlockCol, ui64FirstRow, ui64FirstCol);
    }

    // Real value k of element (r, c) = value (r, c) of `mtx`.
    bool SetLineReal(const CDataMtxFloatT<T>& mtx, uint64_t ui64K)
    {
        if (mtx.GetRow() != m_ui64Row || mtx.GetCol() != m_ui64Col) {
            J5_LOG_ERROR("行列数不一致");
            return false;
        }
        if (ui64K >= GetNum()) {
            J5_LOG_ERROR("要素数不足");
            return false;
        }
        return LclSetBlock(Line(), &mtx, ui64K, m_ui64Row, m_ui64Col, 0, 0);
    }

    // ---- Copies.

    // Element-wise complex `Copy` of `ui64Count` values (0: as many as both allow) from a
    // matrix of the same shape and flag.
    bool Copy(const CDataArrayMtxCplxT& src, uint64_t ui64SrcStart, uint64_t ui64DstStart,
              uint64_t ui64Count = 0)
    {
        if (src.m_ui64Row != m_ui64Row || src.m_ui64Col != m_ui64Col || src.m_aElm.size() != m_aElm.size()) {
            J5_LOG_ERROR("行列数不足");
            return false;
        }
        if (src.m_bCplx != m_bCplx) {
            J5_LOG_ERROR("DSTとSRCの虚数部有無が不一致");
            return false;
        }
        const uint64_t ui64SrcNum = src.m_aElm.empty() ? 0 : src.m_aElm.front().size();
        const uint64_t ui64DstNum = m_aElm.empty() ? 0 : m_aElm.front().size();
        if (ui64Count == 0 && ui64SrcStart <= ui64SrcNum && ui64DstStart <= ui64DstNum)
            ui64Count = std::min(ui64SrcNum - ui64SrcStart, ui64DstNum - ui64DstStart);
        if (ui64Count > ui64SrcNum || ui64SrcStart > ui64SrcNum - ui64Count || ui64Count > ui64DstNum ||
            ui64DstStart > ui64DstNum - ui64Count) {
            J5_LOG_ERROR("コピーするデータ要素数が実際の要素数より大きい");
            return false;
        }
        for (uint64_t i = 0; i < m_aElm.size(); ++i)
            if (!m_aElm[i].Copy(src.m_aElm[i], ui64SrcStart, ui64DstStart, ui64Count))
                return false;
        return true;
    }

    // Copies every value of the elements inside the block from `src` (same shape) to the same
    // positions here.
    bool CopyBlock(const CDataArrayMtxCplxT& src, uint64_t ui64BlockRow, uint64_t ui64BlockCol,
                   uint64_t ui64FirstRow, uint64_t ui64FirstCol)
    {
        if (src.m_ui64Row != m_ui64Row || src.m_ui64Col != m_ui64Col) {
            J5_LOG_ERROR("行列数不一致");
            return false;
        }
        if (!LclBlockFits(ui64BlockRow, ui64BlockCol, ui64FirstRow, ui64FirstCol)) {
            J5_LOG_ERROR("行列数不足");
            return false;
        }
        if (src.GetNum() > GetNum()) {
            J5_LOG_ERROR("コピー先要素数不足");
            return false;
        }
        for (uint64_t r = ui64FirstRow; r < ui64FirstRow + ui64BlockRow; ++r) {
            for (uint64_t c = ui64FirstCol; c < ui64FirstCol + ui64BlockCol; ++c) {
                const Elm* pSrc = src.LclElmOrNull(r, c);
                Elm* pDst = LclElmOrNull(r, c);
                const uint64_t n = pSrc == nullptr ? 0 : pSrc->size();
                const bool bImag = pSrc != nullptr && pSrc->IsCplx();
                if (pSrc == nullptr || pDst == nullptr || pDst->GetReal().size() < n ||
                    (bImag && (pDst->GetImag().size() < n || pSrc->GetImag().size() < n))) {
                    J5_LOG_ERROR("nullptrアクセス");
                    return false;
                }
                std::copy_n(pSrc->GetReal().begin(), n, pDst->GetReal().begin());
                if (bImag)
                    std::copy_n(pSrc->GetImag().begin(), n, pDst->GetImag().begin());
            }
        }
        return true;
    }

    // Version 1, the flag byte, rows, columns, element count (64-bit each), then every element
    // in the complex-array form row by row when rows, columns and element count are all
    // non-zero. Reading keeps flag, rows and columns as read when it stops at a zero count, and
    // clears the matrix on any failure.
    bool Serialize(CSerialData* pSerial)
    {
        if (pSerial == nullptr)
            return false;
        if (!pSerial->IsFinalize()) {
            const uint64_t ui64Num = m_aElm.empty() ? 0 : m_aElm.front().size();
            if (!pSerial->Write(data_array_private::kFormVersion) || !pSerial->Write(m_bCplx) ||
                !pSerial->Write(m_ui64Row) || !pSerial->Write(m_ui64Col) || !pSerial->Write(ui64Num))
                return false;
            if (m_ui64Row == 0 || m_ui64Col == 0 || ui64Num == 0)
                return true;
            if (m_aElm.size() != m_ui64Row * m_ui64Col)
                return false;
            for (Elm& elm : m_aElm)
                if (!elm.Serialize(pSerial))
                    return false;
            return true;
        }
        Clear();
        uint32_t ui32Version = 0;
        uint64_t ui64Num = 0;
        if (!pSerial->Read(&ui32Version) || !pSerial->Read(&m_bCplx) || !pSerial->Read(&m_ui64Row) ||
            !pSerial->Read(&m_ui64Col) || !pSerial->Read(&ui64Num)) {
            Clear();
            return false;
        }
        if (m_ui64Row == 0 || m_ui64Col == 0 || ui64Num == 0)
            return true;
        // Each element needs at least its version, flag and real-array header.
        if (!data_array_private::GridFitsRemaining(*pSerial, m_ui64Row, m_ui64Col,
                                                   4 + 1 + data_array_private::kArrayHeaderSize)) {
            Clear();
            return false;
        }
        m_aElm.resize(m_ui64Row * m_ui64Col);
        for (Elm& elm : m_aElm) {
            if (!elm.Serialize(pSerial)) {
                Clear();
                return false;
            }
        }
        return true;
    }

private:
    Elm* LclElmOrNull(uint64_t ui64Row, uint64_t ui64Col)
    {
        return const_cast<Elm*>(static_cast<const CDataArrayMtxCplxT&>(*this).LclElmOrNull(ui64Row, ui64Col));
    }

    const Elm* LclElmOrNull(uint64_t ui64Row, uint64_t ui64Col) const
    {
        if (ui64Row >= m_ui64Row || ui64Col >= m_ui64Col)
            return nullptr;
        const uint64_t ui64Index = ui64Row * m_ui64Col + ui64Col;
        return ui64Index < m_aElm.size() ? &m_aElm[ui64Index] : nullptr;
    }

    // The index the reference accessors use: out of range, element 0 after an error line.
    uint64_t LclRefIndex(uint64_t ui64Row, uint64_t ui64Col) const
    {
        if (ui64Row >= m_ui64Row || ui64Col >= m_ui64Col) {
            J5_LOG_ERROR("行列数不足");
            return 0;
        }
        return ui64Row * m_ui64Col + ui64Col;
    }

    // The block lies inside the matrix (compared without adding, so nothing wraps).
    bool LclBlockFits(uint64_t ui64BlockRow, uint64_t ui64BlockCol, uint64_t ui64FirstRow,
                      uint64_t ui64FirstCol) const
    {
        return ui64BlockRow <= m_ui64Row && ui64FirstRow <= m_ui64Row - ui64BlockRow &&
               ui64BlockCol <= m_ui64Col && ui64FirstCol <= m_ui64Col - ui64BlockCol;
    }

    bool LclGetBlock(Line* pOut, uint64_t ui64K, uint64_t ui64BlockRow, uint64_t ui64BlockCol,
                     uint64_t ui64FirstRow, uint64_t ui64FirstCol, bool bImag) const
    {
        if (pOut == nullptr) {
            J5_LOG_ERROR("nullptrアクセス");
            return false;
        }
        if (m_ui64Row == 0 || m_ui64Col == 0) {
            J5_LOG_ERROR("行列数不足");
            return false;
        }
        if (!LclBlockFits(ui64BlockRow, ui64BlockCol, ui64FirstRow, ui64FirstCol)) {
            J5_LOG_ERROR("行列数不足2");
            return false;
        }
        if (ui64K >= GetNum()) {
            J5_LOG_ERROR("要素数不足");
            return false;
        }
        if (!pOut->Create(ui64BlockRow, ui64BlockCol, true)) {
            J5_LOG_ERROR("生成失敗");
            return false;
        }
        for (uint64_t r = 0; r < ui64BlockRow; ++r) {
            for (uint64_t c = 0; c < ui64BlockCol; ++c) {
                const Elm* pElm = LclElmOrNull(ui64FirstRow + r, ui64FirstCol + c);
                const bool bUseImag = bImag && m_bCplx;
                // Elements shorter than the first one, or without their imaginary part, have
                // no value k.
                if (pElm == nullptr || ui64K >= pElm->GetReal().size() ||
                    (bUseImag && ui64K >= pElm->GetImag().size())) {
                    J5_LOG_ERROR("nullptrアクセス");
                    return false;
                }
                const T im = bUseImag ? pElm->GetImag()[ui64K] : T(0);
                if (!pOut->SetAt(r, c, CDataCplxT<T>(pElm->GetReal()[ui64K], im))) {
                    J5_LOG_ERROR("複素データ設定失敗");
                    return false;
                }
            }
        }
        return true;
    }

    // Writes value k of the block's elements from `mtx`, or from `pReal` when it is given.
    bool LclSetBlock(const Line& mtx, const CDataMtxFloatT<T>* pReal, uint64_t ui64K, uint64_t ui64BlockRow,
                     uint64_t ui64BlockCol, uint64_t ui64FirstRow, uint64_t ui64FirstCol)
    {
        const bool bImag = pReal == nullptr && m_bCplx;
        for (uint64_t r = 0; r < ui64BlockRow; ++r) {
            for (uint64_t c = 0; c < ui64BlockCol; ++c) {
                Elm* pElm = LclElmOrNull(ui64FirstRow + r, ui64FirstCol + c);
                if (pElm == nullptr || ui64K >= pElm->GetReal().size() ||
                    (bImag && ui64K >= pElm->GetImag().size())) {
                    J5_LOG_ERROR("nullptrアクセス");
                    return false;
                }
                if (pReal != nullptr) {
                    pElm->GetReal()[ui64K] = pReal->GetAt(r, c);
                    continue;
                }
                const CDataCplxT<T> val = mtx.GetAt(r, c);
                pElm->GetReal()[ui64K] = val.real();
                if (bImag)
                    pElm->GetImag()[ui64K] = val.imag();
            }
        }
        return true;
    }

    bool m_bCplx = false;
    uint64_t m_ui64Row = 0;
    uint64_t m_ui64Col = 0;
    std::vector<Elm> m_aElm;
};

}  // namespace j5_plus::common
