#pragma once

#include "common/serial_data.h"

#include <cstdint>
#include <deque>

namespace j5_plus::common {

// An array of flags (one per channel, line or band). Unlike the value arrays it is an ordinary
// class of this library, built on a deque so that flags are real `bool` objects that can be
// referenced. Failing operations print one "[Error] " line and return false.
class CDataArrayBool : public std::deque<bool> {
public:
    CDataArrayBool() = default;
    CDataArrayBool(const CDataArrayBool&) = default;
    CDataArrayBool(CDataArrayBool&&) noexcept = default;
    CDataArrayBool& operator=(const CDataArrayBool&) = default;
    CDataArrayBool& operator=(CDataArrayBool&&) noexcept = default;
    ~CDataArrayBool() = default;
    // `SetSize` with the same arguments.
    CDataArrayBool(uint64_t ui64Num, const bool* pVal, bool bTrim = false);
    CDataArrayBool(uint64_t ui64Num, bool bVal, bool bTrim = false);

    bool operator==(const CDataArrayBool& other) const;
    bool operator!=(const CDataArrayBool& other) const { return !(*this == other); }

    uint64_t GetNum() const { return size(); }

    // n flags false, then (when `pVal` is not null) the n flags of `pVal`.
    bool SetSize(uint64_t ui64Num, const bool* pVal, bool bTrim = false);
    // n flags equal to `bVal`.
    bool SetSize(uint64_t ui64Num, bool bVal, bool bTrim = false);
    void SetData(bool bVal);

    // Copies `ui64Count` flags from `src[ui64SrcOffset...]` to `this[ui64DstOffset...]`, with
    // no wrapping; both ranges must lie inside their arrays.
    bool Copy(const CDataArrayBool& src, uint64_t ui64SrcOffset, uint64_t ui64DstOffset, uint64_t ui64Count);

    // Removes every flag and releases the storage.
    void Free();

    // Version 1 (32-bit), a 64-bit count, then one byte per flag (0 or 1). Reading frees the
    // array first and leaves it empty on failure; any non-zero byte reads as true.
    bool Serialize(CSerialData* pSerial);
};

}  // namespace j5_plus::common
