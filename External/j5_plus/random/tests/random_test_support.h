#pragma once

// Small definition parts shared by the random record tests.

#include "com_random/com_random_def_psd.h"
#include "com_random/com_random_def_psd_bp.h"
#include "com_random/com_random_def_tol.h"

namespace random_test {

// A flat breakpoint profile of `dLevel` from `dLow` to `dHigh` Hz.
inline j5_plus::com_random::CComRandomDefPsd FlatPsd(double dLow, double dHigh, double dLevel)
{
    j5_plus::com_random::CComRandomDefPsdBp bp;
    j5_plus::com_random::CComRandomDefPsdBpElm elm;
    elm.SetBpFreq(dLow);
    elm.SetBpLevel(dLevel);
    bp.Add(elm);
    elm.SetBpFreq(dHigh);
    bp.Add(elm);
    j5_plus::com_random::CComRandomDefPsd psd;
    psd.SetDefPsdBp(bp);
    return psd;
}

// An abort band of ±`dFactor` without alarms.
inline j5_plus::com_random::CComRandomDefTol AbortTol(double dFactor)
{
    j5_plus::com_random::CComRandomDefTol tol;
    tol.SetLowerUsed(true);
    tol.SetAbortUpper(dFactor);
    tol.SetAbortLower(1.0 / dFactor);
    return tol;
}

}  // namespace random_test
