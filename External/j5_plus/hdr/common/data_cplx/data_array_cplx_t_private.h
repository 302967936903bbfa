#pragma once

#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_serial_private.h"
#include "common/data_cplx/data_cplx_t_private.h"
#include "common/log_line.h"
#include "common/serial_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace j5_plus::common {

// A complex array (a spectrum, a transfer function) as two parallel real arrays. With the
// complex flag clear the array is real: the imaginary part is empty and every imaginary value
// reads as 0. With the flag set both parts have the same length; the length of the real part
// is the array's size. Failing operations print one "[Error] " line naming this header.
template <typename T>
class CDataArrayCplxT {
public:
    using Real = CDataArrayFloatT<T>;
    using Value = CDataCplxT<T>;

    CDataArrayCplxT() = default;
    CDataArrayCplxT(const CDataArrayCplxT&) = default;
    CDataArrayCplxT(CDataArrayCplxT&&) noexcept = default;
    CDataArrayCplxT& operator=(const CDataArrayCplxT&) = default;
    CDataArrayCplxT& operator=(CDataArrayCplxT&&) noexcept = default;
    virtual ~CDataArrayCplxT() = default;

    // Keeps the complex flag and takes the values of `real` as the real part; imaginary values
    // become 0. An empty real array empties this one.
    CDataArrayCplxT& operator=(const Real& real)
    {
        if (real.empty()) {
            m_aReal.clear();
            m_aImag.clear();
            return *this;
        }
        Create(m_bCplx, real.size());
        std::copy(real.begin(), real.end(), m_aReal.begin());
        return *this;
    }

    // Same flag, equal real parts and, when complex, equal imaginary parts.
    bool operator==(const CDataArrayCplxT& other) const
    {
        return this == &other || (m_bCplx == other.m_bCplx && m_aReal == other.m_aReal &&
                                  (!m_bCplx || m_aImag == other.m_aImag));
    }

    bool IsCplx() const { return m_bCplx; }
    uint64_t GetNum() const { return m_aReal.size(); }
    uint64_t size() const { return m_aReal.size(); }
    bool empty() const { return m_aReal.empty(); }

    // The parts themselves, for the signal-processing routines that work on them in place.
    // Callers keep the imaginary part as long as the real part while the flag is set.
    Real& GetReal() { return m_aReal; }
    const Real& GetReal() const { return m_aReal; }
    Real& GetImag() { return m_aImag; }
    const Real& GetImag() const { return m_aImag; }
    // The first value of each part; null when that part is empty.
    T* GetRealPtr() { return m_aReal.empty() ? nullptr : m_aReal.data(); }
    const T* GetRealPtr() const { return m_aReal.empty() ? nullptr : m_aReal.data(); }
    T* GetImagPtr() { return m_aImag.empty() ? nullptr : m_aImag.data(); }
    const T* GetImagPtr() const { return m_aImag.empty() ? nullptr : m_aImag.data(); }

    // Flag clear, both parts empty.
    void Clear()
    {
        m_bCplx = false;
        m_aReal.clear();
        m_aReal.shrink_to_fit();
        m_aImag.clear();
        m_aImag.shrink_to_fit();
    }

    // n values of 0 (with an imaginary part when `bCplx` is set), storage trimmed. The last
    // argument is kept for the callers' signature; they pass 1.
    bool Create(bool bCplx, uint64_t ui64Num, uint8_t ui8Init = 1)
    {
        static_cast<void>(ui8Init);
        if (ui64Num == 0) {
            J5_LOG_ERROR("要素数0");
            return false;
        }
        m_bCplx = bCplx;
        m_aReal.SetSize(ui64Num, T(0), true);
        if (bCplx) {
            m_aImag.SetSize(ui64Num, T(0), true);
        } else {
            m_aImag.clear();
            m_aImag.shrink_to_fit();
        }
        return true;
    }

    bool GetData(Value* pOut, uint64_t ui64Index) const
    {
        if (pOut == nullptr) {
            J5_LOG_ERROR("nullptrアクセス");
            return false;
        }
        if (ui64Index >= m_aReal.size()) {
            J5_LOG_ERROR("要素数不足");
            return false;
        }
        *pOut = Value(m_aReal[ui64Index], LclImagAt(ui64Index));
        return true;
    }

    bool SetData(const Value& val, uint64_t ui64Index)
    {
        if (ui64Index >= m_aReal.size()) {
            J5_LOG_ERROR("要素数不足");
            return false;
        }
        m_aReal[ui64Index] = val.real();
        if (m_bCplx && ui64Index < m_aImag.size())
            m_aImag[ui64Index] = val.imag();
        return true;
    }

    // Copies `size()` values from `pVal` into the real part.
    bool SetReal(const T* pVal)
    {
        if (pVal == nullptr) {
            J5_LOG_ERROR("NULLチェックエラー");
            return false;
        }
        if (m_aReal.empty()) {
            J5_LOG_ERROR("空配列エラー");
            return false;
        }
        std::copy(pVal, pVal + m_aReal.size(), m_aReal.begin());
        return true;
    }

    // Copies as many values as the imaginary part holds from `pVal`.
    bool SetImag(const T* pVal)
    {
        if (pVal == nullptr) {
            J5_LOG_ERROR("NULLチェックエラー");
            return false;
        }
        if (!m_bCplx) {
            J5_LOG_ERROR("複素数ではない");
            return false;
        }
        if (m_aImag.empty()) {
            J5_LOG_ERROR("空配列エラー");
            return false;
        }
        std::copy(pVal, pVal + m_aImag.size(), m_aImag.begin());
        return true;
    }

    // Copies `ui64Count` values of both parts from `src[ui64SrcOffset...]` to
    // `this[ui64DstOffset...]`, with no wrapping; both arrays must have the same flag.
    bool Copy(const CDataArrayCplxT& src, uint64_t ui64SrcOffset, uint64_t ui64DstOffset, uint64_t ui64Count)
    {
        // Compared without adding, so that no offset can wrap past the end.
        if (ui64Count > src.size() || ui64SrcOffset > src.size() - ui64Count) {
            J5_LOG_ERROR("SRCの要素数不足");
            return false;
        }
        if (ui64Count > size() || ui64DstOffset > size() - ui64Count) {
            J5_LOG_ERROR("DSTの要素数不足");
            return false;
        }
        if (m_bCplx != src.m_bCplx) {
            J5_LOG_ERROR("DSTとSRCの虚数部有無が不一致");
            return false;
        }
        if (!LclCopyPart(m_aReal, src.m_aReal, ui64SrcOffset, ui64DstOffset, ui64Count)) {
            J5_LOG_ERROR("実数部コピーエラー");
            return false;
        }
        if (m_bCplx && !LclCopyPart(m_aImag, src.m_aImag, ui64SrcOffset, ui64DstOffset, ui64Count)) {
            J5_LOG_ERROR("虚数部コピーエラー");
            return false;
        }
        return true;
    }

    // Adds over the common length; a complex summand makes a real array complex first.
    CDataArrayCplxT& operator+=(const CDataArrayCplxT& other)
    {
        if (other.m_bCplx && !m_bCplx) {
            m_bCplx = true;
            m_aImag.SetSize(m_aReal.size(), T(0));
        }
        const uint64_t n = std::min(size(), other.size());
        for (uint64_t i = 0; i < n; ++i) {
            m_aReal[i] += other.m_aReal[i];
            if (m_bCplx && i < m_aImag.size())
                m_aImag[i] += other.LclImagAt(i);
        }
        return *this;
    }

    // Division by 0 leaves the values as they were.
    CDataArrayCplxT& operator/=(T x)
    {
        m_aReal /= x;
        m_aImag /= x;
        return *this;
    }

    void SetZero()
    {
        m_aReal.SetZero();
        m_aImag.SetZero();
    }

    // The magnitudes of the values, one per value.
    Real GetAbs() const
    {
        Real out;
        out.SetSize(m_aReal.size(), T(0));
        for (uint64_t i = 0; i < m_aReal.size(); ++i)
            out[i] = std::hypot(m_aReal[i], LclImagAt(i));
        return out;
    }

    // Version 1, the flag byte, the real part in the real-array form, then the imaginary part
    // in the same form when the flag is set. Reading clears the array first and again on
    // failure; an imaginary part whose length differs from the real part's is refused.
    bool Serialize(CSerialData* pSerial)
    {
        if (pSerial == nullptr)
            return false;
        if (!pSerial->IsFinalize()) {
            return pSerial->Write(data_array_private::kFormVersion) && pSerial->Write(m_bCplx) &&
                   m_aReal.Serialize(pSerial) && (!m_bCplx || m_aImag.Serialize(pSerial));
        }
        Clear();
        uint32_t ui32Version = 0;
        bool bCplx = false;
        if (!pSerial->Read(&ui32Version) || !pSerial->Read(&bCplx) || !m_aReal.Serialize(pSerial) ||
            (bCplx && (!m_aImag.Serialize(pSerial) || m_aImag.size() != m_aReal.size()))) {
            Clear();
            return false;
        }
        m_bCplx = bCplx;
        return true;
    }

private:
    T LclImagAt(uint64_t ui64Index) const
    {
        return m_bCplx && ui64Index < m_aImag.size() ? m_aImag[ui64Index] : T(0);
    }

    // Copies within one part; the ranges may overlap when both are the same array.
    static bool LclCopyPart(Real& dst, const Real& src, uint64_t ui64SrcOffset, uint64_t ui64DstOffset,
                            uint64_t ui64Count)
    {
        if (ui64Count > src.size() || ui64SrcOffset > src.size() - ui64Count || ui64Count > dst.size() ||
            ui64DstOffset > dst.size() - ui64Count)
            return false;
        const auto itSrc = src.begin() + static_cast<std::ptrdiff_t>(ui64SrcOffset);
        const auto itDst = dst.begin() + static_cast<std::ptrdiff_t>(ui64DstOffset);
        const auto itSrcEnd = itSrc + static_cast<std::ptrdiff_t>(ui64Count);
        if (&dst == &src && ui64DstOffset > ui64SrcOffset)
            std::copy_backward(itSrc, itSrcEnd, itDst + static_cast<std::ptrdiff_t>(ui64Count));
        else
            std::copy(itSrc, itSrcEnd, itDst);
        return true;
    }

    bool m_bCplx = false;
    Real m_aReal;
    Real m_aImag;
};

}  // namespace j5_plus::common
