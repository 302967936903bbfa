#pragma once

// Shared by this folder's records only: the rule of every paired setter (an enable flag with
// a value).

namespace j5_plus::random::paired_private {

// The flag is stored first; a disabled value is 0, and an enabled value of exactly 0 is
// refused with the old value kept (the flag stays set).
inline bool SetPaired(bool* pbEnable, double* pdVal, bool bEnable, double dVal)
{
    *pbEnable = bEnable;
    if (!bEnable) {
        *pdVal = 0.0;
        return true;
    }
    if (dVal == 0.0)
        return false;
    *pdVal = dVal;
    return true;
}

}  // namespace j5_plus::random::paired_private
