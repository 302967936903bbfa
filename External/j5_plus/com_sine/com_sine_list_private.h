#pragma once

// Shared by this folder's list records only: the element operations of a list whose index
// comes from the caller. Each refuses an index that is not below the count with false and
// changes nothing then.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace j5_plus::com_sine::list_private {

// The new element takes position `ui64Index`; appending is not an insertion.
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
bool EraseAt(std::vector<T>& aElm, uint64_t ui64Index)
{
    if (ui64Index >= aElm.size())
        return false;
    aElm.erase(aElm.begin() + static_cast<std::ptrdiff_t>(ui64Index));
    return true;
}

// Copies the element out; false also for a null output.
template <typename T>
bool CopyAt(const std::vector<T>& aElm, uint64_t ui64Index, T* pOut)
{
    if (pOut == nullptr || ui64Index >= aElm.size())
        return false;
    *pOut = aElm[ui64Index];
    return true;
}

}  // namespace j5_plus::com_sine::list_private
