#pragma once

#include "common/data_array/data_array_serial_private.h"
#include "common/log_line.h"
#include "common/serial_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace j5_plus::common {

template <typename T>
class CDataArrayCplxT;

// A real array: a spectrum, a waveform, a tolerance line. It offers the vector's operations
// under their standard names but is not convertible to a plain vector, so every array that
// crosses an interface keeps its byte form and its checks.
//
// Operations that combine two arrays work over the common length unless stated otherwise.
// Failing operations print one "[Error] " line naming this header and return false or 0.
// The lowest finite value of T (−1.7976931348623157e308 for double) marks a point without
// data; minimum and maximum searches skip it.
template <typename T>
class CDataArrayFloatT : private std::vector<T> {
    using Base = std::vector<T>;

public:
    using typename Base::const_iterator;
    using typename Base::const_pointer;
    using typename Base::const_reference;
    using typename Base::const_reverse_iterator;
    using typename Base::difference_type;
    using typename Base::iterator;
    using typename Base::pointer;
    using typename Base::reference;
    using typename Base::reverse_iterator;
    using typename Base::size_type;
    using typename Base::value_type;

    using Base::assign;
    using Base::at;
    using Base::back;
    using Base::begin;
    using Base::capacity;
    using Base::cbegin;
    using Base::cend;
    using Base::clear;
    using Base::crbegin;
    using Base::crend;
    using Base::data;
    using Base::emplace;
    using Base::emplace_back;
    using Base::empty;
    using Base::end;
    using Base::erase;
    using Base::front;
    using Base::insert;
    using Base::max_size;
    using Base::operator[];
    using Base::pop_back;
    using Base::push_back;
    using Base::rbegin;
    using Base::rend;
    using Base::reserve;
    using Base::resize;
    using Base::shrink_to_fit;
    using Base::size;

    // The marker of a point without data.
    static constexpr T kNoValue = std::numeric_limits<T>::lowest();

    CDataArrayFloatT() = default;
    CDataArrayFloatT(const CDataArrayFloatT&) = default;
    CDataArrayFloatT(CDataArrayFloatT&&) noexcept = default;
    CDataArrayFloatT& operator=(const CDataArrayFloatT&) = default;
    CDataArrayFloatT& operator=(CDataArrayFloatT&&) noexcept = default;
    virtual ~CDataArrayFloatT() = default;

    // Exact comparison: a NaN equals nothing (except within the very same object), 0 equals −0.
    bool operator==(const CDataArrayFloatT& other) const
    {
        return this == &other || static_cast<const Base&>(*this) == static_cast<const Base&>(other);
    }

    uint64_t GetNum() const { return size(); }

    // n entries, all `val`; the storage is trimmed to n when `bTrim` is set.
    bool SetSize(uint64_t ui64Num, T val = 0, bool bTrim = false)
    {
        assign(ui64Num, val);
        if (bTrim)
            shrink_to_fit();
        return true;
    }

    // n entries of 0, then (when `pVal` is not null) the n values of `pVal`.
    bool SetSize(uint64_t ui64Num, const T* pVal, bool bTrim = false)
    {
        SetSize(ui64Num, T(0), bTrim);
        if (pVal != nullptr && ui64Num != 0)
            std::copy(pVal, pVal + ui64Num, begin());
        return true;
    }

    void SetZero() { std::fill(begin(), end(), T(0)); }

    CDataArrayFloatT& operator*=(T x)
    {
        for (T& v : *this)
            v *= x;
        return *this;
    }

    CDataArrayFloatT& operator*=(const CDataArrayFloatT& other)
    {
        const uint64_t n = std::min(size(), other.size());
        for (uint64_t i = 0; i < n; ++i)
            (*this)[i] *= other[i];
        return *this;
    }

    CDataArrayFloatT& operator+=(const CDataArrayFloatT& other)
    {
        const uint64_t n = std::min(size(), other.size());
        for (uint64_t i = 0; i < n; ++i)
            (*this)[i] += other[i];
        return *this;
    }

    // Division by 0 leaves the array as it was.
    CDataArrayFloatT& operator/=(T x)
    {
        if (x != T(0))
            for (T& v : *this)
                v /= x;
        return *this;
    }

    // An entry whose divisor is 0 keeps its value.
    CDataArrayFloatT& operator/=(const CDataArrayFloatT& other)
    {
        const uint64_t n = std::min(size(), other.size());
        for (uint64_t i = 0; i < n; ++i)
            if (other[i] != T(0))
                (*this)[i] /= other[i];
        return *this;
    }

    bool SetMax(const CDataArrayFloatT& other)
    {
        const uint64_t n = std::min(size(), other.size());
        if (n == 0) {
            J5_LOG_ERROR("要素数不足");
            return false;
        }
        for (uint64_t i = 0; i < n; ++i)
            (*this)[i] = std::max((*this)[i], other[i]);
        return true;
    }

    bool SetMin(const CDataArrayFloatT& other)
    {
        const uint64_t n = std::min(size(), other.size());
        if (n == 0) {
            J5_LOG_ERROR("要素数不足");
            return false;
        }
        for (uint64_t i = 0; i < n; ++i)
            (*this)[i] = std::min((*this)[i], other[i]);
        return true;
    }

    // Clamps every entry into the range of the two bounds, given in either order.
    bool Limit(T a, T b)
    {
        if (empty()) {
            J5_LOG_ERROR("要素数不足");
            return false;
        }
        const T lo = std::min(a, b);
        const T hi = std::max(a, b);
        for (T& v : *this)
            v = std::clamp(v, lo, hi);
        return true;
    }

    // Ring copy: count entries from `src` at `ui64SrcStart` to this array at `ui64DstStart`,
    // each start reduced modulo its array's size and each index wrapping to 0 at its end.
    bool Copy(const CDataArrayFloatT& src, uint64_t ui64SrcStart, uint64_t ui64DstStart, uint64_t ui64Count)
    {
        if (src.empty()) {
            J5_LOG_ERROR("SRCの要素数ゼロ");
            return false;
        }
        if (src.size() < ui64Count) {
            J5_LOG_ERROR("SRCの要素数不足");
            return false;
        }
        if (size() < ui64Count) {
            J5_LOG_ERROR("DSTの要素数不足");
            return false;
        }
        // Nothing to copy; an empty destination has no start to reduce.
        if (ui64Count == 0)
            return true;
        data_array_private::RingWalk(data(), size(), ui64DstStart % size(), src.data(), src.size(),
                                     ui64SrcStart % src.size(), ui64Count, [](T& d, const T& s) { d = s; });
        return true;
    }

    // Ring sum: as `Copy`, adding; the starts must lie inside their arrays (no reduction).
    bool Add(const CDataArrayFloatT& src, uint64_t ui64SrcStart, uint64_t ui64DstStart, uint64_t ui64Count)
    {
        if (ui64Count == 0) {
            J5_LOG_ERROR("要素数ゼロ");
            return false;
        }
        if (ui64SrcStart >= src.size()) {
            J5_LOG_ERROR("SRCの要素数不足");
            return false;
        }
        if (ui64DstStart >= size()) {
            J5_LOG_ERROR("DSTの要素数不足");
            return false;
        }
        data_array_private::RingWalk(data(), size(), ui64DstStart, src.data(), src.size(), ui64SrcStart,
                                     ui64Count, [](T& d, const T& s) { d += s; });
        return true;
    }

    // Ring product: dst[d] = b[j] × a[i] count times, every index wrapping at its own end.
    static bool Mul(CDataArrayFloatT* pDst, uint64_t ui64DstStart, const CDataArrayFloatT& a,
                    uint64_t ui64AStart, const CDataArrayFloatT& b, uint64_t ui64BStart, uint64_t ui64Count)
    {
        if (pDst == nullptr) {
            J5_LOG_ERROR("nullptrアクセス");
            return false;
        }
        if (ui64DstStart >= pDst->size() || ui64AStart >= a.size() || ui64BStart >= b.size()) {
            J5_LOG_ERROR("要素数不足");
            return false;
        }
        uint64_t d = ui64DstStart, i = ui64AStart, j = ui64BStart;
        for (uint64_t k = 0; k < ui64Count; ++k) {
            (*pDst)[d] = b[j] * a[i];
            d = d + 1 == pDst->size() ? 0 : d + 1;
            i = i + 1 == a.size() ? 0 : i + 1;
            j = j + 1 == b.size() ? 0 : j + 1;
        }
        return true;
    }

    // dst[i] += src[i] × factor over the common length.
    static bool AddMul(CDataArrayFloatT* pDst, const CDataArrayFloatT& src, T factor)
    {
        if (pDst == nullptr) {
            J5_LOG_ERROR("nullptrアクセス");
            return false;
        }
        const uint64_t n = std::min(pDst->size(), src.size());
        for (uint64_t i = 0; i < n; ++i)
            (*pDst)[i] += src[i] * factor;
        return true;
    }

    // Minimum, maximum and smallest positive value of the entries first..last (last 0: the last
    // entry), skipping points without data. With no positive entry the smallest positive value
    // is the smallest normal value of T. Each out pointer may be null.
    bool GetMinMax(uint64_t ui64First, uint64_t ui64Last, T* pMin, T* pMax, T* pMinPositive) const
    {
        if (empty()) {
            J5_LOG_ERROR("設定できていない");
            return false;
        }
        if (ui64Last == 0)
            ui64Last = size() - 1;
        // A last index past the data would read beyond the array.
        if (ui64First > ui64Last || ui64Last >= size()) {
            J5_LOG_ERROR("インデックス不正");
            return false;
        }
        bool bAny = false;
        T tMin = 0, tMax = 0;
        T tMinPos = std::numeric_limits<T>::max();
        bool bAnyPos = false;
        for (uint64_t i = ui64First; i <= ui64Last; ++i) {
            const T v = (*this)[i];
            if (v == kNoValue)
                continue;
            if (!bAny || v < tMin)
                tMin = v;
            if (!bAny || v > tMax)
                tMax = v;
            bAny = true;
            if (v > T(0) && (!bAnyPos || v < tMinPos)) {
                tMinPos = v;
                bAnyPos = true;
            }
        }
        if (!bAny) {
            J5_LOG_ERROR("設定できていない");
            return false;
        }
        if (pMin != nullptr)
            *pMin = tMin;
        if (pMax != nullptr)
            *pMax = tMax;
        if (pMinPositive != nullptr)
            *pMinPositive = bAnyPos ? tMinPos : std::numeric_limits<T>::min();
        return true;
    }

    T GetAverage() const
    {
        if (empty()) {
            J5_LOG_ERROR("要素不足");
            return T(0);
        }
        T sum = 0;
        for (const T& v : *this)
            sum += v;
        return sum / static_cast<T>(size());
    }

    // Largest absolute value of `ui64Count` entries from `ui64First` (count 0: up to the end).
    T GetAbsMax(uint64_t ui64First = 0, uint64_t ui64Count = 0) const
    {
        uint64_t ui64Last = 0;
        bool bPastEnd = false;
        if (ui64Count == 0) {
            ui64Last = size() - 1;  // wraps for an empty array, which the end check then refuses
        } else if (ui64Count - 1 > std::numeric_limits<uint64_t>::max() - ui64First) {
            bPastEnd = true;
        } else {
            ui64Last = ui64First + ui64Count - 1;
        }
        if (!bPastEnd && ui64Last < ui64First) {
            J5_LOG_ERROR("インデックス不正");
            return T(0);
        }
        if (bPastEnd || ui64Last >= size()) {
            J5_LOG_ERROR("終端インデックスオーバー");
            return T(0);
        }
        T tMax = 0;
        for (uint64_t i = ui64First; i <= ui64Last; ++i)
            tMax = std::max(tMax, static_cast<T>(std::abs((*this)[i])));
        return tMax;
    }

    // Sum of squares of `ui64Count` entries (0: all) from `ui64Start`, wrapping at the end; the
    // start is reduced modulo the size.
    T GetSquareSum(uint64_t ui64Start = 0, uint64_t ui64Count = 0) const
    {
        if (ui64Count == 0)
            ui64Count = size();
        if (empty() || ui64Count > size()) {
            J5_LOG_ERROR("インデックス不正");
            return T(0);
        }
        T sum = 0;
        uint64_t i = ui64Start % size();
        for (uint64_t k = 0; k < ui64Count; ++k) {
            sum += (*this)[i] * (*this)[i];
            i = i + 1 == size() ? 0 : i + 1;
        }
        return sum;
    }

    // This array becomes the magnitudes of the complex entries.
    bool SetAbs(const CDataArrayCplxT<T>& cplx)
    {
        if (cplx.GetNum() == 0) {
            J5_LOG_ERROR("実数要素数不足");
            clear();
            return false;
        }
        SetSize(cplx.GetNum(), T(0), true);
        LclAddAbs(cplx, size());
        return true;
    }

    // Adds the magnitudes of the complex entries over the common length; an empty array takes
    // them as `SetAbs` does.
    bool AddAbs(const CDataArrayCplxT<T>& cplx)
    {
        if (cplx.GetNum() == 0) {
            J5_LOG_ERROR("実数要素数不足");
            return false;
        }
        if (empty())
            return SetAbs(cplx);
        LclAddAbs(cplx, std::min<uint64_t>(size(), cplx.GetNum()));
        return true;
    }

    // Version 1, a 64-bit count, then the values as one block; reading leaves the array empty
    // on failure.
    bool Serialize(CSerialData* pSerial) { return data_array_private::SerializeValues(LclBase(), pSerial); }

private:
    Base& LclBase() { return *this; }

    void LclAddAbs(const CDataArrayCplxT<T>& cplx, uint64_t n)
    {
        const auto& re = cplx.GetReal();
        const auto& im = cplx.GetImag();
        const uint64_t ui64Imag = cplx.IsCplx() ? im.size() : 0;
        for (uint64_t i = 0; i < n; ++i)
            (*this)[i] += std::hypot(re[i], i < ui64Imag ? im[i] : T(0));
    }
};

}  // namespace j5_plus::common
