#pragma once

// Shared by this folder's records only: the one byte form every random record follows, and
// list access that refuses an index outside the list instead of reaching beyond it.

#include "common/mat_basic.h"
#include "common/serial_data.h"
#include "common/serial_enum.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace j5_plus::random::record_private {

inline constexpr uint32_t kRecordVersion = 1;

// Walks one record's members in declaration order, writing them while the buffer is in
// writing mode and reading them once it is finalized, so that the two directions cannot
// drift apart. After the first failed step every further step does nothing and `IsOk()`
// stays false; a reader may test a value it has just read (a presence flag, a mode) to decide
// what comes next.
class CRecordIo {
public:
    explicit CRecordIo(common::CSerialData& serial) : m_serial(serial), m_bWrite(!serial.IsFinalize()) {}
    CRecordIo(const CRecordIo&) = delete;
    CRecordIo& operator=(const CRecordIo&) = delete;

    bool IsWrite() const { return m_bWrite; }
    bool IsOk() const { return m_bOk; }
    // Ends the walk with a failure (a value that must not travel, or was read and is unusable).
    void Fail() { m_bOk = false; }
    // Fails unless `bValid`; for the checks between two steps.
    CRecordIo& Require(bool bValid)
    {
        m_bOk = m_bOk && bValid;
        return *this;
    }

    // The class version: written as given, read and not checked (every version reads alike).
    CRecordIo& Version(uint32_t ui32Version = kRecordVersion)
    {
        if (m_bOk)
            m_bOk = m_bWrite ? m_serial.Write(ui32Version) : m_serial.Read(&ui32Version);
        return *this;
    }

    // bool (one byte, any non-zero byte reads as true), 32- and 64-bit integers, double, and a
    // string as its 32-bit byte count and the bytes.
    template <typename T>
    CRecordIo& Val(T& val)
    {
        static_assert(std::is_same_v<T, bool> || std::is_same_v<T, uint32_t> || std::is_same_v<T, int32_t> ||
                      std::is_same_v<T, uint64_t> || std::is_same_v<T, int64_t> ||
                      std::is_same_v<T, double> || std::is_same_v<T, std::string>);
        if (m_bOk)
            m_bOk = m_bWrite ? m_serial.Write(val) : m_serial.Read(&val);
        return *this;
    }

    // An enumeration as its value sign-extended to 64 bits; the low 32 bits are read back.
    template <typename E>
    CRecordIo& Enum(E& eVal)
    {
        if (m_bOk)
            m_bOk = m_bWrite ? common::WriteEnum64(m_serial, eVal) : common::ReadEnum64(m_serial, &eVal);
        return *this;
    }

    // A nested record in its own form.
    template <typename T>
    CRecordIo& Part(T& rec)
    {
        if (m_bOk)
            m_bOk = rec.Serialize(&m_serial);
        return *this;
    }

    // An optional part or value: its presence byte, then the part only while present.
    template <typename T>
    CRecordIo& Optional(bool& bPresent, T& part)
    {
        Val(bPresent);
        if (!m_bOk || !bPresent)
            return *this;
        if constexpr (std::is_arithmetic_v<T>)
            return Val(part);
        else
            return Part(part);
    }

    // A list: a 64-bit count, then each element in its own form. Read elements go into fresh
    // records appended in order. A count that the remaining bytes cannot hold at
    // `ui64MinWireSize` bytes per element is refused before anything is allocated.
    template <typename T>
    CRecordIo& List(std::vector<T>& aElm, uint64_t ui64MinWireSize)
    {
        uint64_t ui64Count = aElm.size();
        Val(ui64Count);
        if (!m_bOk)
            return *this;
        if (m_bWrite) {
            for (T& elm : aElm)
                if (!Part(elm).IsOk())
                    break;
            return *this;
        }
        if (ui64Count > m_serial.GetRemainSize() / ui64MinWireSize) {
            m_bOk = false;
            return *this;
        }
        aElm.clear();
        aElm.reserve(ui64Count);
        for (uint64_t i = 0; i < ui64Count && m_bOk; ++i) {
            T elm;
            if (Part(elm).IsOk())
                aElm.push_back(std::move(elm));
        }
        return *this;
    }

    common::CSerialData& Serial() { return m_serial; }

private:
    common::CSerialData& m_serial;
    const bool m_bWrite;
    bool m_bOk = true;
};

// The `Serialize` of every random record: false for a null buffer; writing walks the members
// (what was written before a failure stays in the buffer); reading resets the record with
// `reset`, walks the members and resets it again when a step fails.
template <typename FReset, typename FWalk>
bool SerializeRecord(common::CSerialData* pSerial, FReset&& reset, FWalk&& walk)
{
    if (pSerial == nullptr)
        return false;
    CRecordIo io(*pSerial);
    if (io.IsWrite()) {
        walk(io);
        return io.IsOk();
    }
    reset();
    walk(io);
    if (io.IsOk())
        return true;
    reset();
    return false;
}

// The element at the index, or (outside the list) a default element that belongs to no list:
// a read gives defaults and a write through it is lost.
template <typename T>
T& ElmOrDetached(std::vector<T>& aElm, uint64_t ui64Index)
{
    if (ui64Index < aElm.size())
        return aElm[ui64Index];
    thread_local T s_detached;
    s_detached = T();
    return s_detached;
}

template <typename T>
const T& ElmOrDefault(const std::vector<T>& aElm, uint64_t ui64Index)
{
    static const T s_default;
    return ui64Index < aElm.size() ? aElm[ui64Index] : s_default;
}

// Before the element at the index; false (nothing changes) unless the index is below the count.
template <typename T>
bool InsertAt(std::vector<T>& aElm, uint64_t ui64Index, T&& elm)
{
    if (ui64Index >= aElm.size())
        return false;
    aElm.insert(aElm.begin() + static_cast<std::ptrdiff_t>(ui64Index), std::move(elm));
    return true;
}

template <typename T>
bool ChangeAt(std::vector<T>& aElm, uint64_t ui64Index, const T& elm)
{
    if (ui64Index >= aElm.size())
        return false;
    aElm[ui64Index] = elm;
    return true;
}

// An index at or past the count removes nothing.
template <typename T>
void EraseAt(std::vector<T>& aElm, uint64_t ui64Index)
{
    if (ui64Index < aElm.size())
        aElm.erase(aElm.begin() + static_cast<std::ptrdiff_t>(ui64Index));
}

// The analysis lines (line k at k × `dDeltaF` Hz) of the band `dFreqLo` … `dFreqHi` Hz on a
// grid of `ui64Nline` lines: the lower edge rounded up and the upper edge rounded down to a
// line, each forgiving a thousandth of a line; a band inside one line is widened by a line on
// either side; line 0 is never part of it and the last line caps it. False (outputs
// untouched) when no line is left, the range would be inverted, or an edge is not a number:
// an observation range is never reported as success with its last line before its first.
inline bool ObsFreqLines(double dFreqLo, double dFreqHi, double dDeltaF, uint64_t ui64Nline,
                         uint64_t* pui64Beg, uint64_t* pui64End)
{
    using common::CMatBasic;
    if (!(dDeltaF > 0.0) || ui64Nline == 0)
        return false;
    const double dLo = CMatBasic::TrimValStep(dFreqLo, dDeltaF, CMatBasic::TRIM_UP);
    const double dHi = CMatBasic::TrimValStep(dFreqHi, dDeltaF, CMatBasic::TRIM_DOWN);
    double dBeg = std::floor(dLo / dDeltaF + 0.5);
    double dEnd = std::floor(dHi / dDeltaF + 0.5);
    if (dBeg == dEnd) {
        dBeg -= 1.0;
        dEnd += 1.0;
    }
    dBeg = std::max(dBeg, 1.0);
    dEnd = std::min(dEnd, static_cast<double>(ui64Nline));
    if (!(dBeg <= dEnd))
        return false;
    *pui64Beg = static_cast<uint64_t>(dBeg);
    *pui64End = static_cast<uint64_t>(dEnd);
    return true;
}

}  // namespace j5_plus::random::record_private
