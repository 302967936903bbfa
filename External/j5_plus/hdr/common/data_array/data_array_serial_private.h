#pragma once

// Pieces shared by the array and matrix templates that print nothing: the byte forms and the
// ring walk. The checks that print stay in each template's own header, so that an error line
// names the header that holds the check.

#include "common/serial_data.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace j5_plus::common::data_array_private {

// Every array form starts with a 32-bit version and a 64-bit count, so an element of a matrix
// needs at least this many bytes on the wire.
inline constexpr uint64_t kArrayHeaderSize = 4 + 8;
inline constexpr uint32_t kFormVersion = 1;

// True when `ui64Count` items of at least `ui64ItemSize` bytes each can still be in `pSerial`.
inline bool FitsRemaining(const CSerialData& serial, uint64_t ui64Count, uint64_t ui64ItemSize)
{
    return ui64ItemSize == 0 || ui64Count <= serial.GetRemainSize() / ui64ItemSize;
}

// True when rows × columns items of at least `ui64ItemSize` bytes can still be in `pSerial`,
// without multiplying counts that come from outside.
inline bool GridFitsRemaining(const CSerialData& serial, uint64_t ui64Row, uint64_t ui64Col,
                              uint64_t ui64ItemSize)
{
    const uint64_t ui64MaxItems = serial.GetRemainSize() / ui64ItemSize;
    return ui64Row <= ui64MaxItems && ui64Col <= ui64MaxItems / ui64Row;
}

// Version, count, then the values as one block of their own width. Reading empties `aVal`
// first and leaves it empty on failure; the count is checked against the bytes that remain
// before anything is allocated.
template <typename T>
bool SerializeValues(std::vector<T>& aVal, CSerialData* pSerial)
{
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize()) {
        const uint64_t ui64Count = aVal.size();
        if (!pSerial->Write(kFormVersion) || !pSerial->Write(ui64Count))
            return false;
        return ui64Count == 0 || pSerial->Write(aVal.data(), ui64Count * sizeof(T));
    }
    aVal.clear();
    aVal.shrink_to_fit();
    uint32_t ui32Version = 0;
    uint64_t ui64Count = 0;
    if (!pSerial->Read(&ui32Version) || !pSerial->Read(&ui64Count))
        return false;
    if (ui64Count == 0)
        return true;
    if (!FitsRemaining(*pSerial, ui64Count, sizeof(T)))
        return false;
    const uint8_t* pBlock = pSerial->ReadPtr(ui64Count * sizeof(T));
    if (pBlock == nullptr)
        return false;
    // The block sits in the buffer unaligned; copy it bytewise.
    aVal.resize(ui64Count);
    std::memcpy(aVal.data(), pBlock, ui64Count * sizeof(T));
    return true;
}

// Version, rows, columns, the first element's length, then (rows and columns both non-zero)
// every element array row by row. Reading stores rows and columns as read; a grid that could
// not hold its elements' headers in the remaining bytes is refused before it is made.
template <typename TArr>
bool SerializeArrayMtx(uint64_t& ui64Row, uint64_t& ui64Col, std::vector<TArr>& aElm, CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize()) {
        const uint64_t ui64Num = aElm.empty() ? 0 : aElm.front().size();
        if (!pSerial->Write(kFormVersion) || !pSerial->Write(ui64Row) || !pSerial->Write(ui64Col) ||
            !pSerial->Write(ui64Num))
            return false;
        if (ui64Row == 0 || ui64Col == 0)
            return true;
        if (aElm.size() != ui64Row * ui64Col)
            return false;
        for (TArr& elm : aElm)
            if (!elm.Serialize(pSerial))
                return false;
        return true;
    }
    auto clear = [&] {
        ui64Row = 0;
        ui64Col = 0;
        aElm.clear();
        aElm.shrink_to_fit();
    };
    clear();
    uint32_t ui32Version = 0;
    uint64_t ui64Num = 0;
    if (!pSerial->Read(&ui32Version) || !pSerial->Read(&ui64Row) || !pSerial->Read(&ui64Col) ||
        !pSerial->Read(&ui64Num)) {
        clear();
        return false;
    }
    if (ui64Row == 0 || ui64Col == 0)
        return true;
    if (!GridFitsRemaining(*pSerial, ui64Row, ui64Col, kArrayHeaderSize)) {
        clear();
        return false;
    }
    aElm.resize(ui64Row * ui64Col);
    for (TArr& elm : aElm) {
        if (!elm.Serialize(pSerial)) {
            clear();
            return false;
        }
    }
    return true;
}

// count times dst[d] = src[s] (or +=), both indexes wrapping at their own end. The caller has
// checked that both arrays are non-empty and the starts are below their sizes.
template <typename T, typename TOp>
void RingWalk(T* pDst, uint64_t ui64DstSize, uint64_t ui64Dst, const T* pSrc, uint64_t ui64SrcSize,
              uint64_t ui64Src, uint64_t ui64Count, TOp op)
{
    for (uint64_t i = 0; i < ui64Count; ++i) {
        op(pDst[ui64Dst], pSrc[ui64Src]);
        if (++ui64Dst == ui64DstSize)
            ui64Dst = 0;
        if (++ui64Src == ui64SrcSize)
            ui64Src = 0;
    }
}

}  // namespace j5_plus::common::data_array_private
