#pragma once

#include "common/data_array/data_array_integer_t_private.h"
#include "common/data_array/data_array_serial_private.h"
#include "common/log_line.h"
#include "common/serial_data.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace j5_plus::common {

// A rows × columns grid of integer arrays (frame buffers, index tables), stored row by row:
// element (r, c) is entry r × columns + c. Same shape, access rules and byte form as the real
// array matrix.
template <typename T>
class CDataArrayMtxIntegerT {
public:
    using Elm = CDataArrayIntegerT<T>;

    CDataArrayMtxIntegerT() = default;
    CDataArrayMtxIntegerT(uint64_t ui64Row, uint64_t ui64Col, uint64_t ui64Num, bool bTrim = false)
    {
        Create(ui64Row, ui64Col, ui64Num, bTrim);
    }
    CDataArrayMtxIntegerT(const CDataArrayMtxIntegerT&) = default;
    CDataArrayMtxIntegerT(CDataArrayMtxIntegerT&&) noexcept = default;
    CDataArrayMtxIntegerT& operator=(const CDataArrayMtxIntegerT&) = default;
    CDataArrayMtxIntegerT& operator=(CDataArrayMtxIntegerT&&) noexcept = default;
    virtual ~CDataArrayMtxIntegerT() = default;

    bool operator==(const CDataArrayMtxIntegerT& other) const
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
        return const_cast<Elm*>(static_cast<const CDataArrayMtxIntegerT&>(*this).GetElmPtr(ui64Row, ui64Col));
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
        return const_cast<Elm&>(static_cast<const CDataArrayMtxIntegerT&>(*this).GetElm(ui64Row, ui64Col));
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
        return const_cast<T*>(static_cast<const CDataArrayMtxIntegerT&>(*this).GetDataPtr(ui64Row, ui64Col));
    }

    const T* GetDataPtr(uint64_t ui64Row, uint64_t ui64Col) const
    {
        const Elm* pElm = GetElmPtr(ui64Row, ui64Col);
        return pElm == nullptr || pElm->empty() ? nullptr : pElm->data();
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
