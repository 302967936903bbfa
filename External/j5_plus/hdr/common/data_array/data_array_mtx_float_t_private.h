#pragma once

#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_serial_private.h"
#include "common/data_mtx/data_mtx_float_t_private.h"
#include "common/log_line.h"
#include "common/serial_data.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace j5_plus::common {

// A rows × columns grid of real arrays (a matrix of spectra, one per channel pair), stored row
// by row: element (r, c) is entry r × columns + c. All elements normally share one length, the
// element count of the matrix (`GetNum`).
template <typename T>
class CDataArrayMtxFloatT {
public:
    using Elm = CDataArrayFloatT<T>;

    CDataArrayMtxFloatT() = default;
    CDataArrayMtxFloatT(uint64_t ui64Row, uint64_t ui64Col, uint64_t ui64Num, bool bTrim = false)
    {
        Create(ui64Row, ui64Col, ui64Num, bTrim);
    }
    CDataArrayMtxFloatT(const CDataArrayMtxFloatT&) = default;
    CDataArrayMtxFloatT(CDataArrayMtxFloatT&&) noexcept = default;
    CDataArrayMtxFloatT& operator=(const CDataArrayMtxFloatT&) = default;
    CDataArrayMtxFloatT& operator=(CDataArrayMtxFloatT&&) noexcept = default;
    virtual ~CDataArrayMtxFloatT() = default;

    bool operator==(const CDataArrayMtxFloatT& other) const
    {
        return this == &other ||
               (m_ui64Row == other.m_ui64Row && m_ui64Col == other.m_ui64Col && m_aElm == other.m_aElm);
    }

    // rows × columns empty element arrays; existing elements are discarded.
    bool Create(uint64_t ui64Row, uint64_t ui64Col)
    {
        if (ui64Row == 0 || ui64Col == 0 || ui64Col > std::numeric_limits<uint64_t>::max() / ui64Row) {
            J5_LOG_ERROR("行列数不足によりCreate失敗");
            return false;
        }
        m_aElm.clear();
        m_aElm.resize(ui64Row * ui64Col);
        m_ui64Row = ui64Row;
        m_ui64Col = ui64Col;
        return true;
    }

    // rows × columns element arrays of n zeros each.
    bool Create(uint64_t ui64Row, uint64_t ui64Col, uint64_t ui64Num, bool bTrim = false)
    {
        if (ui64Num == 0) {
            J5_LOG_ERROR("要素数不足によりCreate失敗");
            return false;
        }
        if (!Create(ui64Row, ui64Col))
            return false;
        for (Elm& elm : m_aElm)
            elm.SetSize(ui64Num, T(0), bTrim);
        return true;
    }

    void Clear()
    {
        m_ui64Row = 0;
        m_ui64Col = 0;
        m_aElm.clear();
        m_aElm.shrink_to_fit();
    }

    void SetZero()
    {
        for (Elm& elm : m_aElm)
            elm.SetZero();
    }

    uint64_t GetRow() const { return m_ui64Row; }
    uint64_t GetCol() const { return m_ui64Col; }

    bool GetIndex(uint64_t ui64Row, uint64_t ui64Col, uint64_t* pIndex) const
    {
        if (pIndex == nullptr) {
            J5_LOG_ERROR("引数チェックエラー");
            return false;
        }
        if (ui64Row >= m_ui64Row || ui64Col >= m_ui64Col) {
            J5_LOG_ERROR("範囲エラー");
            return false;
        }
        *pIndex = ui64Row * m_ui64Col + ui64Col;
        return true;
    }

    // The element count: the length of the first element array.
    uint64_t GetNum() const
    {
        if (m_ui64Row == 0 || m_ui64Col == 0)
            return 0;
        if (m_aElm.empty()) {
            J5_LOG_ERROR("行列配列不足");
            return 0;
        }
        return m_aElm.front().size();
    }

    Elm* GetElmPtr(uint64_t ui64Row, uint64_t ui64Col)
    {
        return const_cast<Elm*>(static_cast<const CDataArrayMtxFloatT&>(*this).GetElmPtr(ui64Row, ui64Col));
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

    // Out of range: the first element (checked access: a matrix without elements throws).
    Elm& GetElm(uint64_t ui64Row, uint64_t ui64Col)
    {
        return const_cast<Elm&>(static_cast<const CDataArrayMtxFloatT&>(*this).GetElm(ui64Row, ui64Col));
    }

    const Elm& GetElm(uint64_t ui64Row, uint64_t ui64Col) const
    {
        if (ui64Row >= m_ui64Row || ui64Col >= m_ui64Col) {
            J5_LOG_ERROR("行列数不足");
            return m_aElm.at(0);
        }
        return m_aElm.at(ui64Row * m_ui64Col + ui64Col);
    }

    // The first value of element (r, c); null when that element is empty.
    T* GetDataPtr(uint64_t ui64Row, uint64_t ui64Col)
    {
        return const_cast<T*>(static_cast<const CDataArrayMtxFloatT&>(*this).GetDataPtr(ui64Row, ui64Col));
    }

    const T* GetDataPtr(uint64_t ui64Row, uint64_t ui64Col) const
    {
        const Elm* pElm = GetElmPtr(ui64Row, ui64Col);
        return pElm == nullptr || pElm->empty() ? nullptr : pElm->data();
    }

    // Entry k of every element (r, c) = value (r, c) of `mtx`.
    bool SetLine(const CDataMtxFloatT<T>& mtx, uint64_t ui64K)
    {
        if (mtx.GetRow() != m_ui64Row || mtx.GetCol() != m_ui64Col) {
            J5_LOG_ERROR("行列数不一致");
            return false;
        }
        if (ui64K >= GetNum()) {
            J5_LOG_ERROR("要素数不足");
            return false;
        }
        for (uint64_t r = 0; r < m_ui64Row; ++r) {
            for (uint64_t c = 0; c < m_ui64Col; ++c) {
                Elm& elm = m_aElm[r * m_ui64Col + c];
                // Elements shorter than the first one have no entry k.
                if (ui64K >= elm.size()) {
                    J5_LOG_ERROR("要素数不足");
                    return false;
                }
                elm[ui64K] = mtx.GetAt(r, c);
            }
        }
        return true;
    }

    // `*pOut` is re-created with this shape and takes entry k of every element.
    bool GetLine(CDataMtxFloatT<T>* pOut, uint64_t ui64K) const
    {
        if (pOut == nullptr) {
            J5_LOG_ERROR("nullptrアクセス");
            return false;
        }
        if (m_ui64Row == 0 || m_ui64Col == 0) {
            J5_LOG_ERROR("行列数不足");
            return false;
        }
        if (ui64K >= GetNum()) {
            J5_LOG_ERROR("要素数不足");
            return false;
        }
        if (!pOut->Create(m_ui64Row, m_ui64Col, true)) {
            J5_LOG_ERROR("生成失敗");
            return false;
        }
        for (uint64_t r = 0; r < m_ui64Row; ++r) {
            for (uint64_t c = 0; c < m_ui64Col; ++c) {
                const Elm& elm = m_aElm[r * m_ui64Col + c];
                if (ui64K >= elm.size() || !pOut->SetAt(r, c, elm[ui64K])) {
                    J5_LOG_ERROR("複素データ設定失敗");
                    return false;
                }
            }
        }
        return true;
    }

    // Appends value i of `arr` to element i, row by row; `arr` holds rows × columns values.
    bool AppendData(const CDataArrayFloatT<T>& arr)
    {
        if (m_ui64Row == 0 || m_ui64Col == 0 || arr.size() != m_aElm.size()) {
            J5_LOG_ERROR("行列数とデータ要素数不一致");
            return false;
        }
        for (uint64_t i = 0; i < arr.size(); ++i)
            m_aElm[i].push_back(arr[i]);
        return true;
    }

    // Element-wise ring `Copy` from a matrix of the same shape (count 0: `GetNum`).
    bool Copy(const CDataArrayMtxFloatT& src, uint64_t ui64SrcStart, uint64_t ui64DstStart,
              uint64_t ui64Count = 0)
    {
        if (src.m_ui64Row != m_ui64Row || src.m_ui64Col != m_ui64Col || GetNum() == 0 ||
            m_aElm.size() != src.m_aElm.size()) {
            J5_LOG_ERROR("行列数不足");
            return false;
        }
        if (ui64Count == 0)
            ui64Count = GetNum();
        for (uint64_t i = 0; i < m_aElm.size(); ++i)
            if (!m_aElm[i].Copy(src.m_aElm[i], ui64SrcStart, ui64DstStart, ui64Count))
                return false;
        return true;
    }

    // Root mean square of `ui64Count` values (0: all) of element (r, c) from `ui64Start`,
    // wrapping at its end.
    T GetRms(uint64_t ui64Row, uint64_t ui64Col, uint64_t ui64Start = 0, uint64_t ui64Count = 0) const
    {
        if (ui64Row >= m_ui64Row || ui64Col >= m_ui64Col || ui64Row * m_ui64Col + ui64Col >= m_aElm.size()) {
            J5_LOG_ERROR("nullptrアクセス");
            return T(0);
        }
        const Elm& elm = m_aElm[ui64Row * m_ui64Col + ui64Col];
        if (ui64Count == 0)
            ui64Count = elm.size();
        // An empty element has no mean; its square sum reports the fault.
        const T sum = elm.GetSquareSum(ui64Start, ui64Count);
        return ui64Count == 0 ? T(0) : std::sqrt(sum / static_cast<T>(ui64Count));
    }

    CDataArrayMtxFloatT& operator*=(T x)
    {
        for (Elm& elm : m_aElm)
            elm *= x;
        return *this;
    }

    // Version 1, rows, columns, element count (64-bit each), then every element array row by
    // row when rows and columns are both non-zero. Reading clears the matrix on failure.
    bool Serialize(CSerialData* pSerial)
    {
        return data_array_private::SerializeArrayMtx(m_ui64Row, m_ui64Col, m_aElm, pSerial);
    }

private:
    uint64_t m_ui64Row = 0;
    uint64_t m_ui64Col = 0;
    std::vector<Elm> m_aElm;
};

}  // namespace j5_plus::common
