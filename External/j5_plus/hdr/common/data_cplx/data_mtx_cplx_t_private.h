#pragma once

#include "common/data_cplx/data_cplx_t_private.h"
#include "common/log_line.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace j5_plus::common {

// A rows × columns matrix of complex values, stored row by row (value (r, c) at
// c + r × columns): one frequency line of a cross-spectral or transfer-function matrix.
// Failing operations print one "[Error] " line naming this header.
//
// The out matrix of `Add`, `Multiply`, `Transpose` and `Conjugate` may be one of the inputs;
// the result is then built aside and moved in, so it is still the right result.
template <typename T>
class CDataMtxCplxT {
public:
    using Value = CDataCplxT<T>;

    CDataMtxCplxT() = default;
    CDataMtxCplxT(const CDataMtxCplxT&) = default;
    CDataMtxCplxT(CDataMtxCplxT&&) noexcept = default;
    CDataMtxCplxT& operator=(const CDataMtxCplxT&) = default;
    CDataMtxCplxT& operator=(CDataMtxCplxT&&) noexcept = default;
    virtual ~CDataMtxCplxT() = default;

    bool operator==(const CDataMtxCplxT& other) const
    {
        return this == &other ||
               (m_ui64Row == other.m_ui64Row && m_ui64Col == other.m_ui64Col && m_aVal == other.m_aVal);
    }

    // rows × columns values of 0 + 0i; fails when either count is 0.
    bool Create(uint64_t ui64Row, uint64_t ui64Col, bool bTrim = false)
    {
        if (ui64Row == 0 || ui64Col == 0 || ui64Col > std::numeric_limits<uint64_t>::max() / ui64Row) {
            J5_LOG_ERROR("行列数不足によりCreate失敗");
            return false;
        }
        m_aVal.assign(ui64Row * ui64Col, Value());
        if (bTrim)
            m_aVal.shrink_to_fit();
        m_ui64Row = ui64Row;
        m_ui64Col = ui64Col;
        return true;
    }

    uint64_t GetRow() const { return m_ui64Row; }
    uint64_t GetCol() const { return m_ui64Col; }

    bool SetAt(uint64_t ui64Row, uint64_t ui64Col, const Value& val)
    {
        Value* p = LclAt(ui64Row, ui64Col);
        if (p == nullptr) {
            J5_LOG_ERROR("行列インデックスオーバー");
            return false;
        }
        *p = val;
        return true;
    }

    bool SetReal(uint64_t ui64Row, uint64_t ui64Col, T re)
    {
        Value* p = LclAt(ui64Row, ui64Col);
        if (p == nullptr) {
            J5_LOG_ERROR("行列インデックスオーバー");
            return false;
        }
        p->real(re);
        return true;
    }

    bool SetImag(uint64_t ui64Row, uint64_t ui64Col, T im)
    {
        Value* p = LclAt(ui64Row, ui64Col);
        if (p == nullptr) {
            J5_LOG_ERROR("行列インデックスオーバー");
            return false;
        }
        p->imag(im);
        return true;
    }

    // The value; out of range 0 + 0i.
    Value GetAt(uint64_t ui64Row, uint64_t ui64Col) const
    {
        const Value* p = LclAt(ui64Row, ui64Col);
        if (p == nullptr) {
            J5_LOG_ERROR("行列インデックスオーバー");
            return Value();
        }
        return *p;
    }

    T GetReal(uint64_t ui64Row, uint64_t ui64Col) const
    {
        const Value* p = LclAt(ui64Row, ui64Col);
        if (p == nullptr) {
            J5_LOG_ERROR("行列インデックスオーバー");
            return T(0);
        }
        return p->real();
    }

    T GetImag(uint64_t ui64Row, uint64_t ui64Col) const
    {
        const Value* p = LclAt(ui64Row, ui64Col);
        if (p == nullptr) {
            J5_LOG_ERROR("行列インデックスオーバー");
            return T(0);
        }
        return p->imag();
    }

    // Magnitude, scaled so that large or tiny parts neither overflow nor underflow.
    T GetAbs(uint64_t ui64Row, uint64_t ui64Col) const
    {
        const Value* p = LclAt(ui64Row, ui64Col);
        if (p == nullptr) {
            J5_LOG_ERROR("行列インデックスオーバー");
            return T(0);
        }
        return p->Abs();
    }

    // re² + im².
    T GetAbsSq(uint64_t ui64Row, uint64_t ui64Col) const
    {
        const Value* p = LclAt(ui64Row, ui64Col);
        if (p == nullptr) {
            J5_LOG_ERROR("行列インデックスオーバー");
            return T(0);
        }
        return p->Norm();
    }

    Value* GetPtr(uint64_t ui64Row, uint64_t ui64Col)
    {
        return const_cast<Value*>(static_cast<const CDataMtxCplxT&>(*this).GetPtr(ui64Row, ui64Col));
    }

    const Value* GetPtr(uint64_t ui64Row, uint64_t ui64Col) const
    {
        const Value* p = LclAt(ui64Row, ui64Col);
        if (p == nullptr)
            J5_LOG_ERROR("行列インデックスオーバー");
        return p;
    }

    // √(Σ |value|²) over all values.
    T GetNorm() const
    {
        if (m_aVal.empty()) {
            J5_LOG_ERROR("要素なし");
            return T(0);
        }
        T sum = 0;
        for (const Value& v : m_aVal)
            sum += v.Norm();
        return std::sqrt(sum);
    }

    // out = a + b, value by value. An out matrix of the inputs' shape is reset to 0 first,
    // any other is re-created.
    static bool Add(const CDataMtxCplxT& a, const CDataMtxCplxT& b, CDataMtxCplxT* pOut)
    {
        if (pOut == nullptr) {
            J5_LOG_ERROR("nullptrアクセス");
            return false;
        }
        if (a.m_ui64Row != b.m_ui64Row || a.m_ui64Col != b.m_ui64Col) {
            J5_LOG_ERROR("行列数不一致");
            return false;
        }
        if (pOut == &a || pOut == &b) {
            CDataMtxCplxT sum;
            if (!Add(a, b, &sum))
                return false;
            *pOut = std::move(sum);
            return true;
        }
        if (!pOut->LclReset(a.m_ui64Row, a.m_ui64Col))
            return false;
        for (uint64_t r = 0; r < a.m_ui64Row; ++r) {
            for (uint64_t c = 0; c < a.m_ui64Col; ++c) {
                const Value* pA = a.LclAt(r, c);
                const Value* pB = b.LclAt(r, c);
                Value* pO = pOut->LclAt(r, c);
                if (pA == nullptr || pB == nullptr || pO == nullptr) {
                    J5_LOG_ERROR("nullptrアクセス");
                    return false;
                }
                *pO += *pA;
                *pO += *pB;
            }
        }
        return true;
    }

    // out = this × right (rows × right's columns), accumulated into a reset out matrix.
    bool Multiply(const CDataMtxCplxT& right, CDataMtxCplxT* pOut) const
    {
        if (pOut == nullptr) {
            J5_LOG_ERROR("nullptrアクセス");
            return false;
        }
        if (m_ui64Col != right.m_ui64Row) {
            J5_LOG_ERROR("行列数不一致");
            return false;
        }
        if (pOut == this || pOut == &right) {
            CDataMtxCplxT product;
            if (!Multiply(right, &product))
                return false;
            *pOut = std::move(product);
            return true;
        }
        if (!pOut->LclReset(m_ui64Row, right.m_ui64Col))
            return false;
        for (uint64_t r = 0; r < m_ui64Row; ++r) {
            for (uint64_t c = 0; c < right.m_ui64Col; ++c) {
                Value* pO = pOut->LclAt(r, c);
                for (uint64_t k = 0; k < m_ui64Col; ++k) {
                    const Value* pL = LclAt(r, k);
                    const Value* pR = right.LclAt(k, c);
                    if (pL == nullptr || pR == nullptr || pO == nullptr) {
                        J5_LOG_ERROR("nullptrアクセス");
                        return false;
                    }
                    *pO += *pL * *pR;
                }
            }
        }
        return true;
    }

    // out (c, r) = this (r, c), without conjugation.
    bool Transpose(CDataMtxCplxT* pOut) const
    {
        if (pOut == nullptr) {
            J5_LOG_ERROR("nullptrチェック");
            return false;
        }
        if (pOut == this) {
            CDataMtxCplxT transposed;
            if (!Transpose(&transposed))
                return false;
            *pOut = std::move(transposed);
            return true;
        }
        if ((pOut->m_ui64Row != m_ui64Col || pOut->m_ui64Col != m_ui64Row) &&
            !pOut->Create(m_ui64Col, m_ui64Row, true))
            return false;
        for (uint64_t r = 0; r < m_ui64Row; ++r) {
            for (uint64_t c = 0; c < m_ui64Col; ++c) {
                const Value* pV = LclAt(r, c);
                Value* pO = pOut->LclAt(c, r);
                if (pV == nullptr || pO == nullptr) {
                    J5_LOG_ERROR("nullptrアクセス");
                    return false;
                }
                *pO = *pV;
            }
        }
        return true;
    }

    // out = this with every imaginary part negated.
    bool Conjugate(CDataMtxCplxT* pOut) const
    {
        if (pOut == nullptr) {
            J5_LOG_ERROR("nullptrチェック");
            return false;
        }
        *pOut = *this;
        for (Value& v : pOut->m_aVal)
            v.imag(-v.imag());
        return true;
    }

private:
    Value* LclAt(uint64_t ui64Row, uint64_t ui64Col)
    {
        return const_cast<Value*>(static_cast<const CDataMtxCplxT&>(*this).LclAt(ui64Row, ui64Col));
    }

    const Value* LclAt(uint64_t ui64Row, uint64_t ui64Col) const
    {
        if (ui64Row >= m_ui64Row || ui64Col >= m_ui64Col)
            return nullptr;
        const uint64_t ui64Index = ui64Col + ui64Row * m_ui64Col;
        return ui64Index < m_aVal.size() ? &m_aVal[ui64Index] : nullptr;
    }

    // Out matrices: every value back to 0 + 0i when the shape already fits, else re-created.
    bool LclReset(uint64_t ui64Row, uint64_t ui64Col)
    {
        if (m_ui64Row == ui64Row && m_ui64Col == ui64Col && m_aVal.size() == ui64Row * ui64Col) {
            std::fill(m_aVal.begin(), m_aVal.end(), Value());
            return true;
        }
        return Create(ui64Row, ui64Col, true);
    }

    uint64_t m_ui64Row = 0;
    uint64_t m_ui64Col = 0;
    std::vector<Value> m_aVal;
};

}  // namespace j5_plus::common
