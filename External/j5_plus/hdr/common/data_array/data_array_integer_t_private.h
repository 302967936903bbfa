#pragma once

#include "common/data_array/data_array_serial_private.h"
#include "common/log_line.h"
#include "common/serial_data.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace j5_plus::common {

// An integer array: channel positions, line indexes, frame words. The vector's operations
// under their standard names, not convertible to a plain vector. On the wire each value takes
// the width of T (4 bytes for `int`, 8 for `long long`).
template <typename T>
class CDataArrayIntegerT : private std::vector<T> {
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

    CDataArrayIntegerT() = default;
    CDataArrayIntegerT(const CDataArrayIntegerT&) = default;
    CDataArrayIntegerT(CDataArrayIntegerT&&) noexcept = default;
    CDataArrayIntegerT& operator=(const CDataArrayIntegerT&) = default;
    CDataArrayIntegerT& operator=(CDataArrayIntegerT&&) noexcept = default;
    virtual ~CDataArrayIntegerT() = default;

    bool operator==(const CDataArrayIntegerT& other) const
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

    // Ring copy, as the real array's: starts reduced modulo the sizes, indexes wrapping.
    bool Copy(const CDataArrayIntegerT& src, uint64_t ui64SrcStart, uint64_t ui64DstStart, uint64_t ui64Count)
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

    // First entry equal to `val` at or after `ui64Start`; false when there is none.
    bool Find(uint64_t* pIndex, T val, uint64_t ui64Start = 0) const
    {
        if (pIndex == nullptr)
            return false;
        if (ui64Start >= size()) {
            J5_LOG_ERROR("インデックス不正");
            return false;
        }
        const auto it = std::find(begin() + static_cast<difference_type>(ui64Start), end(), val);
        if (it == end())
            return false;
        *pIndex = static_cast<uint64_t>(it - begin());
        return true;
    }

    // Version 1, a 64-bit count, then the values as one block; reading leaves the array empty
    // on failure.
    bool Serialize(CSerialData* pSerial) { return data_array_private::SerializeValues(LclBase(), pSerial); }

private:
    Base& LclBase() { return *this; }
};

}  // namespace j5_plus::common
