#pragma once

// Shared by this folder's list records only: element access that refuses an index outside the
// list instead of reading or writing beyond it.

#include <cstdint>
#include <vector>

namespace j5_plus::com_random::list_private {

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

template <typename T>
void EraseAt(std::vector<T>& aElm, uint64_t ui64Index)
{
    if (ui64Index < aElm.size())
        aElm.erase(aElm.begin() + static_cast<std::ptrdiff_t>(ui64Index));
}

}  // namespace j5_plus::com_random::list_private
