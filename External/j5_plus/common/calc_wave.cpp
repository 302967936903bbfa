#include "common/calc_wave.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <numeric>
#include <vector>

namespace {

// High-pass of the displacement, from zero state. The cut-off is used as the analogue
// frequency directly (no prewarping), so the response differs slightly from a prewarped
// design near fs/2; the cut-offs used are a few hertz at sampling rates of kilohertz.
void HighPassInPlace(std::vector<double>& aData, double fc, double fs, unsigned int order) noexcept
{
    const double u = std::numbers::pi * fc / fs;
    if (order == 1) {
        const double b0 = 1.0 / (1.0 + u);
        const double b1 = -1.0 / (1.0 + u);
        const double a1 = (1.0 - u) / (1.0 + u);
        double x1 = 0.0;
        double y1 = 0.0;
        for (double& v : aData) {
            const double x = v;
            const double y = b0 * x + b1 * x1 + a1 * y1;
            x1 = x;
            y1 = y;
            v = y;
        }
        return;
    }
    const double d = 1.0 + std::numbers::sqrt2 * u + u * u;
    const double b0 = 1.0 / d;
    const double b1 = -2.0 / d;
    const double b2 = b0;
    const double a1 = 2.0 * (1.0 - u * u) / d;
    const double a2 = -(1.0 - std::numbers::sqrt2 * u + u * u) / d;
    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
    for (double& v : aData) {
        const double x = v;
        const double y = b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        v = y;
    }
}

}  // namespace

using namespace j5_plus::common;

bool CCalcWave::IntegTime(size_t n, double* pOut, const double* pIn, double fs) noexcept
{
    if (n == 0 || pOut == nullptr || pIn == nullptr || fs == 0.0)
        return false;
    const double dt = 1.0 / fs;
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        sum += pIn[i] * dt;
        pOut[i] = sum;
    }
    return true;
}

bool CCalcWave::CalcVelDisp(size_t n, const double* pAcc, double* pVel, double* pDisp, double fs,
                            bool bRemoveMean, bool bHpf, bool bFixedCutoff, double dCutoff, double dDf,
                            double dMinFreq, unsigned int order)
{
    if (n == 0 || pAcc == nullptr || fs == 0.0)
        return false;

    std::vector<double> aVel;
    std::vector<double> aDisp;
    try {
        aVel.assign(n, 0.0);
        aDisp.assign(n, 0.0);
    } catch (const std::exception&) {
        return false;  // a waveform too long to hold twice more; the caller reports the test start
    }

    (void)IntegTime(n, aVel.data(), pAcc, fs);  // cannot fail: n, pointers and fs checked above
    if (bRemoveMean) {
        const double mean = std::accumulate(aVel.begin(), aVel.end(), 0.0) / static_cast<double>(n);
        for (double& v : aVel)
            v -= mean;
    }
    (void)IntegTime(n, aDisp.data(), aVel.data(), fs);

    if (bHpf) {
        const double fc = bFixedCutoff ? dCutoff : std::max(2.0 * dDf, dMinFreq);
        HighPassInPlace(aDisp, fc, fs, order);
    }

    if (pVel != nullptr)
        std::copy(aVel.begin(), aVel.end(), pVel);
    if (pDisp != nullptr)
        std::copy(aDisp.begin(), aDisp.end(), pDisp);
    return true;
}

bool CCalcWave::CalcVelDisp(size_t n, const double* pAcc, double* pVel, double* pDisp, double fs,
                            const VELDISP_FILTER_TAG* pFilter)
{
    if (n == 0 || pAcc == nullptr || pFilter == nullptr || fs == 0.0)
        return false;
    switch (pFilter->FilterType) {
    case 0:
        return CalcVelDisp(n, pAcc, pVel, pDisp, fs, false, false, false, 0.0, 0.0, 0.0, 1);
    case 1:
        return CalcVelDisp(n, pAcc, pVel, pDisp, fs, pFilter->bRemoveMean, pFilter->bHpf, pFilter->bHpf,
                           pFilter->dHpfFreq, 0.0, 0.0, pFilter->ui32HpfOrder);
    default:
        return false;
    }
}
