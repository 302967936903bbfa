#pragma once

// List operations and list byte forms shared by the records of this folder. Never included
// from outside the folder.

#include "common/serial_data.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace j5_plus::com_system::com_system_private {

// Every record form opens with this version; reading accepts any value.
inline constexpr uint32_t kFormVersion = 1;

// Smallest wire size of each element kind, used to refuse a count that the remaining bytes
// cannot hold before anything is built from it.
inline constexpr uint64_t kStringMinSize = 4;
inline constexpr uint64_t kModuleElmMinSize = 4 + 4 + 8;
inline constexpr uint64_t kIepeElmMinSize = 4 + 4 + 4 + 1 + 8;
inline constexpr uint64_t kOutChMinSize = 4 + kStringMinSize + 4 + 4 + 1 + 8;
inline constexpr uint64_t kInpChMinSize = 4 + kStringMinSize + 4 + 4 + 8 + 8 + 8 + 1 + 1;
inline constexpr uint64_t kInpInfoMinSize = 4 + kStringMinSize + 8;
// A group without frequency range and engineering unit: version, number, name, two drives,
// flag, direction, mass unit and mass, four unit codes with three ratings each, flag, four
// high-velocity shock limits, channel count.
inline constexpr uint64_t kExcGrpMinSize =
    4 + 4 + kStringMinSize + 8 + 8 + 1 + 8 + 8 + 8 + 4 * (8 + 8 * 3) + 1 + 8 * 4 + 8;
inline constexpr uint64_t kExcSysMinSize = 4 + kStringMinSize + 8;
inline constexpr uint64_t kRmtSignalSize = 4 + 1 + 4 + 1;
inline constexpr uint64_t kRmtCtrlSize = 4 + 16 * kRmtSignalSize;
inline constexpr uint64_t kModuleInfoMinSize = 4 + 8;
inline constexpr uint64_t kTedsElmMinSize = 4 + 4 + 4 + 8 + 1 + 1;

// The element at `ui64Index`; an index at or past the end is refused with the standard
// out-of-range error instead of walking off the list.
template <typename TList>
auto& ElmAt(TList& list, uint64_t ui64Index)
{
    if (ui64Index >= list.size())
        throw std::out_of_range("list index out of range");
    return *std::next(list.begin(), static_cast<std::ptrdiff_t>(ui64Index));
}

// Inserts before the element at `ui64Index`; false, nothing changed, when there is none.
template <typename TList, typename TElm>
bool InsertAt(TList& list, uint64_t ui64Index, TElm&& elm)
{
    if (ui64Index >= list.size())
        return false;
    list.insert(std::next(list.begin(), static_cast<std::ptrdiff_t>(ui64Index)), std::forward<TElm>(elm));
    return true;
}

// Copies over the element at `ui64Index`; false, nothing changed, when there is none.
template <typename TList, typename TElm>
bool ChangeAt(TList& list, uint64_t ui64Index, const TElm& elm)
{
    if (ui64Index >= list.size())
        return false;
    *std::next(list.begin(), static_cast<std::ptrdiff_t>(ui64Index)) = elm;
    return true;
}

// Removes the element at `ui64Index`; an index at or past the end changes nothing.
template <typename TList>
void EraseAt(TList& list, uint64_t ui64Index)
{
    if (ui64Index < list.size())
        list.erase(std::next(list.begin(), static_cast<std::ptrdiff_t>(ui64Index)));
}

// Index of the first element for which `match` holds, or -1.
template <typename TList, typename TMatch>
int64_t FindIndex(const TList& list, TMatch&& match)
{
    int64_t i64Index = 0;
    for (const auto& elm : list) {
        if (match(elm))
            return i64Index;
        ++i64Index;
    }
    return -1;
}

// True when `ui64Count` elements of at least `ui64MinSize` bytes each can still be in `serial`.
inline bool CountFits(const common::CSerialData& serial, uint64_t ui64Count, uint64_t ui64MinSize)
{
    return ui64Count <= serial.GetRemainSize() / ui64MinSize;
}

// A uint64 count, then each element in its own form, front to back.
template <typename TList>
bool WriteList(TList& list, common::CSerialData* pSerial)
{
    if (!pSerial->Write(static_cast<uint64_t>(list.size())))
        return false;
    for (auto& elm : list)
        if (!elm.Serialize(pSerial))
            return false;
    return true;
}

// Reads a count and appends that many elements, each read into a fresh element. The caller
// clears the list on failure; a count the remaining bytes cannot hold fails before any element.
template <typename TList>
bool ReadList(TList& list, common::CSerialData* pSerial, uint64_t ui64MinSize)
{
    uint64_t ui64Count = 0;
    if (!pSerial->Read(&ui64Count) || !CountFits(*pSerial, ui64Count, ui64MinSize))
        return false;
    for (uint64_t i = 0; i < ui64Count; ++i) {
        typename TList::value_type elm;
        if (!elm.Serialize(pSerial))
            return false;
        list.push_back(std::move(elm));
    }
    return true;
}

}  // namespace j5_plus::com_system::com_system_private
