#pragma once

#include "common/data_array/data_array_float_t_private.h"

namespace j5_plus::common {

// Analysis windows of the control engines and the figures that scale their spectra: a window's
// mean (amplitude correction) and equivalent noise bandwidth (power correction, in lines).
// Static functions over the caller's array; no state, reentrant.
class CMatWIND {
public:
    // Periodic Hanning window over the array at its present size: w[j] = 0.5 - 0.5*cos(2*pi*j/n),
    // so w[0] = 0, w[n/2] = 1, and the point that would be w[n] is not part of it. False for a
    // null pointer or an empty array (nothing written).
    static bool GeneHanning(CDataArrayFloatT<double>* pWindow) noexcept;
    // mean = S1/n and enbw = n*S2/S1^2 (lines), S1 and S2 the sum and the sum of squares. Each
    // output is written only when not null. False, nothing written, for an empty array or one
    // whose values sum to 0 (its bandwidth is undefined).
    static bool CalcWindENBW(const CDataArrayFloatT<double>& window, double* pEnbw, double* pMean) noexcept;

private:
    // Cosine window w[j] = a - b*cos(x) + c*cos(2x), x = 2*pi*j/n; c = 0 gives the two-term windows.
    static bool LclWindCore(CDataArrayFloatT<double>* pWindow, double a, double b, double c) noexcept;
};

}  // namespace j5_plus::common
