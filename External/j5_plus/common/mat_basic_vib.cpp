// The vibration half of `CMatBasic`: quantities of a sinusoid, PSD rms, polar lines, slopes.
#include "common/mat_basic.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

using namespace j5_plus::common;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kMissing = CMatBasic::kMissingValue;

constexpr CUnitCtrl::DIM_CODE kDimAcc = CUnitCtrl::DIM_CODE_ACC;
constexpr CUnitCtrl::DIM_CODE kDimVel = CUnitCtrl::DIM_CODE_VEL;
constexpr CUnitCtrl::DIM_CODE kDimDisp = CUnitCtrl::DIM_CODE_DISP;
constexpr CUnitCtrl::DIM_CODE kDimFreq = CUnitCtrl::DIM_CODE_FREQ;

// Share of a line's power that a Hanning analysis puts at 0.05 + 0.1·j lines from the line.
constexpr std::array<double, 20> kHanLeak = {0.988, 0.971, 0.941, 0.900, 0.841, 0.771, 0.706,
                                             0.629, 0.553, 0.488, 0.418, 0.341, 0.271, 0.212,
                                             0.165, 0.106, 0.076, 0.047, 0.024, 0.012};

}  // namespace

double CMatBasic::ConvAmpFAVD(double value1, CUnitCtrl::DIM_CODE dim1, double value2,
                              CUnitCtrl::DIM_CODE dim2, CUnitCtrl::DIM_CODE target,
                              bool dispPeakToPeak) noexcept
{
    if (dim1 == target)
        return value1;
    if (dim2 == target)
        return value2;
    if (value1 <= 0 || value2 <= 0)
        return 0;

    const CUnitCtrl::DIM_CODE d1 = dim1;
    const CUnitCtrl::DIM_CODE d2 = dim2;
    const CUnitCtrl::DIM_CODE dt = target;
    const bool pp = dispPeakToPeak;

    if (d1 != kDimFreq && d2 != kDimFreq) {
        // Two amplitudes: sort them into acceleration, velocity and displacement.
        double a = 0;
        double v = 0;
        double d = 0;
        bool hasA = false;
        bool hasV = false;
        bool hasD = false;
        for (const auto& [dim, val] : {std::pair{d1, value1}, std::pair{d2, value2}}) {
            if (dim == kDimAcc) {
                a = val;
                hasA = true;
            } else if (dim == kDimVel) {
                v = val;
                hasV = true;
            } else if (dim == kDimDisp) {
                d = val;
                hasD = true;
            }
        }
        if (hasA && hasV) {
            if (dt == kDimDisp)
                return LclConvAVtoD(a, v, pp);
            if (dt == kDimFreq)
                return LclConvAVtoF(a, v);
            return 0;
        }
        if (hasA && hasD) {
            if (dt == kDimVel)
                return LclConvADtoV(a, d, pp);
            if (dt == kDimFreq)
                return LclConvADtoF(a, d, pp);
            return 0;
        }
        if (hasV && hasD) {
            if (dt == kDimAcc)
                return LclConvVDtoA(v, d, pp);
            if (dt == kDimFreq)
                return LclConvVDtoF(v, d, pp);
            return 0;
        }
        return 0;
    }
    if (d1 == kDimFreq && d2 == kDimFreq)
        return 0;

    const double f = d1 == kDimFreq ? value1 : value2;
    const double x = d1 == kDimFreq ? value2 : value1;
    const CUnitCtrl::DIM_CODE dx = d1 == kDimFreq ? d2 : d1;
    const double w = kTwoPi * f;
    const double ppGain = pp ? 2.0 : 1.0;
    if (dx == kDimAcc) {
        if (dt == kDimVel)
            return x / w;
        if (dt == kDimDisp)
            return x / (w * w) * ppGain;
    } else if (dx == kDimVel) {
        if (dt == kDimAcc)
            return x * w;
        if (dt == kDimDisp)
            return x / w * ppGain;
    } else if (dx == kDimDisp) {
        if (dt == kDimAcc)
            return x * w * w / ppGain;
        if (dt == kDimVel)
            return x * w / ppGain;
    }
    return 0;
}

double CMatBasic::ConvPhaseFAVD(double phase, CUnitCtrl::DIM_CODE from, CUnitCtrl::DIM_CODE to) noexcept
{
    const CUnitCtrl::DIM_CODE f = from;
    const CUnitCtrl::DIM_CODE t = to;
    double lead = 0;  // a time derivative leads by π/2
    if (f == kDimVel && t == kDimAcc)
        lead = kPi / 2;
    else if (f == kDimDisp && t == kDimAcc)
        lead = kPi;
    else if (f == kDimDisp && t == kDimVel)
        lead = kPi / 2;
    else if (f == kDimAcc && t == kDimVel)
        lead = -kPi / 2;
    else if (f == kDimAcc && t == kDimDisp)
        lead = -kPi;
    else if (f == kDimVel && t == kDimDisp)
        lead = -kPi / 2;
    else
        return phase;

    double out = phase + lead;
    if (lead > 0 && out > kPi)
        out -= kTwoPi;
    else if (lead < 0 && out < -kPi)
        out += kTwoPi;
    return out;
}

bool CMatBasic::AccPsdSpToRmsAVD(const CDataArrayFloatT<double>& psd, double f0, double df, double* accRms,
                                 double* velRms, double* dispRms) noexcept
{
    if (accRms == nullptr || velRms == nullptr || dispRms == nullptr || psd.empty())
        return false;

    double a2 = 0;
    double v2 = 0;
    double d2 = 0;
    for (size_t k = 0; k < psd.size(); ++k) {
        if (psd[k] == kMissing)
            continue;
        const double w = kTwoPi * (f0 + static_cast<double>(k) * df);
        if (w < 1e-20)
            continue;  // no velocity or displacement at DC
        const double s = df * psd[k];
        const double w2 = w * w;
        a2 += s;
        v2 += s / w2;
        d2 += s / (w2 * w2);
    }
    *accRms = std::sqrt(a2);
    *velRms = std::sqrt(v2);
    *dispRms = std::sqrt(d2);
    return true;
}

bool CMatBasic::AddHanLeakToRmsVD(const CDataArrayFloatT<double>& psd, double f0, double df, double hpfCutoff,
                                  double hpfOrder, double shakerOrder, double* velRms,
                                  double* dispRms) noexcept
{
    if (velRms == nullptr || dispRms == nullptr || psd.empty())
        return false;

    const size_t n = psd.size();
    size_t i = 0;
    while (i < n && !(psd[i] > 0))
        ++i;
    if (i > n / 2)
        return true;  // no low line, or the PSD starts too high to leak anything that counts
    const double fL = f0 + static_cast<double>(i) * df;
    if (fL > 100)
        return true;

    double v2 = *velRms * *velRms;
    double d2 = *dispRms * *dispRms;
    const double pa = 0.1 * df * psd[i];
    // A PSD of one or two lines may end at its first positive line: nothing lies beyond it, and
    // a missing line carries no power either.
    const double pb = (i + 1 < n && psd[i + 1] != kMissing) ? 0.1 * df * psd[i + 1] : 0.0;
    const bool low = fL <= 1.5 * df;
    const size_t nPoints = low ? 10 : 20;

    for (size_t j = 0; j < nPoints; ++j) {
        const double f = fL + 0.05 * df - 0.1 * df * static_cast<double>(j + 1);
        const double tj = kHanLeak[j];
        double e = tj * tj * pa;
        if (j + 10 < kHanLeak.size()) {
            const double tk = kHanLeak[j + 10];
            if (low)
                e += tk * tk * kHanLeak[11 - j] * pa;
            e += tk * tk * pb;
        }
        const double w = kTwoPi * f;
        const double g = LclCalcHpfGain(f, hpfCutoff, hpfOrder);
        const double s = LclCalcShakerCutoff(f, fL, shakerOrder);
        const double w2 = w * w;
        const double ev = e * s * s * g * g / w2;
        v2 += ev;
        d2 += ev / w2;
    }
    *velRms = std::sqrt(v2);
    *dispRms = std::sqrt(d2);
    return true;
}

double CMatBasic::GetPsdRms(const CDataArrayFloatT<double>& psd, double df) noexcept
{
    double sum = 0;
    for (const double p : psd)
        if (p != kMissing)
            sum += p;
    return std::sqrt(df * sum);
}

double CMatBasic::CnvCplxToPow(double re, double im) noexcept
{
    return (re * re + im * im) / 2;
}

bool CMatBasic::FouToAmpFltN(const double* re, const double* im, double* amp, double* phase, int64_t n,
                             bool degrees) noexcept
{
    if (re == nullptr || im == nullptr || amp == nullptr || phase == nullptr || n == 0)
        return false;
    // The outputs may be the inputs: each line is read before it is written.
    for (int64_t k = 0; k < n; ++k) {
        const double r = re[k];
        const double i = im[k];
        if (r == kMissing || i == kMissing) {
            amp[k] = kMissing;
            phase[k] = kMissing;
        } else if (r == 0 && i == 0) {
            amp[k] = 0;
            phase[k] = 0;
        } else {
            amp[k] = std::sqrt(r * r + i * i);
            const double ph = std::atan2(i, r);
            phase[k] = degrees ? ph * kRadToDeg : ph;
        }
    }
    return true;
}

bool CMatBasic::AmpToFouFltN(double* re, double* im, const double* amp, const double* phase, int64_t n,
                             bool degrees) noexcept
{
    if (re == nullptr || im == nullptr || amp == nullptr || phase == nullptr || n == 0)
        return false;
    for (int64_t k = 0; k < n; ++k) {
        const double a = amp[k];
        const double p = phase[k];
        if (a == kMissing || p == kMissing) {
            re[k] = kMissing;
            im[k] = kMissing;
        } else if (a == 0 && p == 0) {
            re[k] = 0;
            im[k] = 0;
        } else {
            const double ph = degrees ? p * kDegToRad : p;
            re[k] = a * std::cos(ph);
            im[k] = a * std::sin(ph);
        }
    }
    return true;
}

bool CMatBasic::SpecLinHPFN(CDataArrayCplxT<double>* spec, double f0, double df, double fc,
                            double order) noexcept
{
    if (spec == nullptr || spec->GetReal().empty())
        return false;
    const size_t n = spec->GetReal().size();
    const double m = std::floor((fc - f0 - 0.01 * df) / df);
    if (!(m > 0))
        return false;  // at most line 0 lies in the stop band (a NaN cut-off is refused too)
    const size_t end = m + 1 >= static_cast<double>(n) ? n : static_cast<size_t>(m) + 1;

    double* re = spec->GetReal().data();
    double* im = spec->IsCplx() ? spec->GetImag().data() : nullptr;
    for (size_t k = 0; k < end; ++k) {
        const double fk = f0 + static_cast<double>(k) * df;
        const double g = std::fabs(fk) < 0x1p-52 ? 0.0 : 1.0 / std::pow(fc / fk, order);
        re[k] *= g;
        if (im != nullptr)
            im[k] *= g;
    }
    return true;
}

bool CMatBasic::SpecLinLPFN(CDataArrayCplxT<double>* spec, double f0, double df, double fc,
                            double order) noexcept
{
    if (spec == nullptr || spec->GetReal().empty())
        return false;
    const size_t n = spec->GetReal().size();
    const double m = std::ceil((fc - f0 + 0.01 * df) / df);
    if (!(m >= 0) || m >= static_cast<double>(n))
        return false;

    double* re = spec->GetReal().data();
    double* im = spec->IsCplx() ? spec->GetImag().data() : nullptr;
    for (size_t k = static_cast<size_t>(m); k < n; ++k) {
        const double fk = f0 + static_cast<double>(k) * df;
        const double g = 1.0 / std::pow(fk / fc, order);
        re[k] *= g;
        if (im != nullptr)
            im[k] *= g;
    }
    return true;
}

double CMatBasic::LclConvADtoF(double A, double D, bool pp) noexcept
{
    const double d0 = pp ? D / 2 : D;
    if (D <= 0)
        return 0;
    return std::sqrt(A / d0) / kTwoPi;
}

double CMatBasic::LclConvADtoV(double A, double D, bool pp) noexcept
{
    const double d0 = pp ? D / 2 : D;
    return std::sqrt(A * d0);
}

double CMatBasic::LclConvAVtoD(double A, double V, bool pp) noexcept
{
    if (A <= 0)
        return 0;
    const double d = V * V / A;
    return pp ? 2 * d : d;
}

double CMatBasic::LclConvAVtoF(double A, double V) noexcept
{
    if (V <= 0)
        return 0;
    return A / V / kTwoPi;
}

double CMatBasic::LclConvVDtoA(double V, double D, bool pp) noexcept
{
    if (D <= 0)
        return 0;
    const double d0 = pp ? D / 2 : D;
    return V * V / d0;
}

double CMatBasic::LclConvVDtoF(double V, double D, bool pp) noexcept
{
    if (D <= 0)
        return 0;
    const double d0 = pp ? D / 2 : D;
    return V / d0 / kTwoPi;
}

double CMatBasic::LclCalcHpfGain(double f, double fc, double order) noexcept
{
    if (order <= 0 || f == 0)
        return 1;
    const double r = order == 1 ? fc / f : std::pow(fc / f, order);
    return 1 / std::sqrt(1 + r * r);
}

double CMatBasic::LclCalcShakerCutoff(double f, double fRef, double order) noexcept
{
    if (order <= 0 || fRef == 0)
        return 1;
    const double x = f / fRef;
    if (order == 1)
        return x;
    if (order == 2)
        return x * x;
    return std::pow(x, order);
}
