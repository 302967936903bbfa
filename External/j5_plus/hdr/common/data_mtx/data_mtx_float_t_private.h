#pragma once

#include "common/log_line.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace j5_plus::common {

// A plain rows × columns matrix of real values, stored row by row (value (r, c) at
// c + r × columns): the carrier of one frequency line of an array matrix.
template <typename T>
class CDataMtxFloatT {
public:
    CDataMtxFloatT() = default;
    CDataMtxFloatT(const CDataMtxFloatT&) = default;
    CDataMtxFloatT(CDataMtxFloatT&&) noexcept = default;
    CDataMtxFloatT& operator=(const CDataMtxFloatT&) = default;
    CDataMtxFloatT& operator=(CDataMtxFloatT&&) noexcept = default;
    virtual ~CDataMtxFloatT() = default;

    bool operator==(const CDataMtxFloatT& other) const
    {
        return this == &other ||
               (m_ui64Row == other.m_ui64Row && m_ui64Col == other.m_ui64Col && m_aVal == other.m_aVal);
    }

    // rows × columns values of 0; fails when either count is 0.
    bool Create(uint64_t ui64Row, uint64_t ui64Col, bool bTrim = false)
    {
        if (ui64Row == 0 || ui64Col == 0 || ui64Col > std::numeric_limits<uint64_t>::max() / ui64Row) {
            J5_LOG_ERROR("行列数不足によりCreate失敗");
            return false;
        }
        m_aVal.assign(ui64Row * ui64Col, T(0));
        if (bTrim)
            m_aVal.shrink_to_fit();
        m_ui64Row = ui64Row;
        m_ui64Col = ui64Col;
        return true;
    }

    bool SetAt(uint64_t ui64Row, uint64_t ui64Col, T val)
    {
        if (ui64Row >= m_ui64Row || ui64Col >= m_ui64Col) {
            J5_LOG_ERROR("行列インデックスオーバー");
            return false;
        }
        m_aVal[ui64Col + ui64Row * m_ui64Col] = val;
        return true;
    }

    T GetAt(uint64_t ui64Row, uint64_t ui64Col) const
    {
        if (ui64Row >= m_ui64Row || ui64Col >= m_ui64Col) {
            J5_LOG_ERROR("行列インデックスオーバー");
            return T(0);
        }
        return m_aVal[ui64Col + ui64Row * m_ui64Col];
    }

    uint64_t GetRow() const { return m_ui64Row; }
    uint64_t GetCol() const { return m_ui64Col; }
    // The values row by row (null when the matrix is empty).
    T* GetDataPtr() { return m_aVal.empty() ? nullptr : m_aVal.data(); }
    const T* GetDataPtr() const { return m_aVal.empty() ? nullptr : m_aVal.data(); }

private:
    uint64_t m_ui64Row = 0;
    uint64_t m_ui64Col = 0;
    std::vector<T> m_aVal;
};

}  // namespace j5_plus::common
