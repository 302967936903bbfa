#include "common/mat_wind.h"

#include <cmath>
#include <numbers>

bool j5_plus::common::CMatWIND::GeneHanning(CDataArrayFloatT<double>* pWindow) noexcept
{
    return LclWindCore(pWindow, 0.5, 0.5, 0.0);
}

bool j5_plus::common::CMatWIND::CalcWindENBW(const CDataArrayFloatT<double>& window, double* pEnbw,
                                             double* pMean) noexcept
{
    const size_t n = window.size();
    if (n == 0)
        return false;
    double s1 = 0.0;
    double s2 = 0.0;
    for (double w : window) {
        s1 += w;
        s2 += w * w;
    }
    // A window that sums to 0 (a one-point Hanning window, all zeros) has no bandwidth; the
    // engines divide by both figures, so it is refused rather than reported as inf or NaN.
    if (s1 == 0.0)
        return false;
    const double dn = static_cast<double>(n);
    if (pMean != nullptr)
        *pMean = s1 / dn;
    if (pEnbw != nullptr)
        *pEnbw = dn * s2 / (s1 * s1);
    return true;
}

bool j5_plus::common::CMatWIND::LclWindCore(CDataArrayFloatT<double>* pWindow, double a, double b,
                                            double c) noexcept
{
    if (pWindow == nullptr || pWindow->empty())
        return false;
    const size_t n = pWindow->size();
    const double dStep = 2.0 * std::numbers::pi / static_cast<double>(n);
    for (size_t j = 0; j < n; ++j) {
        const double x = static_cast<double>(j) * dStep;
        double w = a - b * std::cos(x);
        if (c != 0.0)
            w = c * std::cos(2.0 * x) + w;
        (*pWindow)[j] = w;
    }
    return true;
}
