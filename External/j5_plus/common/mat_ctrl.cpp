#include "common/mat_ctrl.h"

#include "common/mat_basic.h"
#include "common/mat_fft.h"
#include "common/mat_spec.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace j5_plus::common;

namespace {

constexpr double kPi = 3.141592653589793;
// Slope order of the drive filters: 36 dB per octave.
constexpr double kSlopeOrder = 6;

enum : unsigned int { kDcZero = 0, kDcFromLine1 = 1, kDcZeroMeanRemoved = 2 };

// Removes from the nfft-sample impulse response the mean of t samples that end just before the
// kept tail, where the response has died away. The stretch is kept inside the response: with no
// tail it ends at the response's last sample, and with a tail nearly as long as the response it
// starts at its first.
void RemoveEndMean(double* timeRe, size_t nfft, size_t tail)
{
    const size_t t = std::max<size_t>(tail / 4, 2);
    const int64_t want =
        static_cast<int64_t>(nfft) - static_cast<int64_t>(t / 2) - static_cast<int64_t>(tail);
    const size_t start = static_cast<size_t>(std::clamp<int64_t>(want, 0, static_cast<int64_t>(nfft - t)));
    double sum = 0;
    for (size_t i = start; i < start + t; ++i)
        sum += timeRe[i];
    CMatBasic::AddArrS(timeRe, timeRe, -sum / static_cast<double>(t), nfft);
}

// Runs `calc(r, c, re, im, outRe, outIm)` on every element of `in` (row by row) with the
// element of `out` at the same position; stops at the first failure. Each response must hold
// lines + 1 complex values and each coefficient element 2·lines + 1, else it would be read or
// written past its end. A position outside out's shape makes the matrix report it.
template <class Calc>
bool ConvolCoefPerElm(const CDataArrayMtxCplxT<double>& in, CDataArrayMtxCplxT<double>* out, Calc calc,
                      size_t lines)
{
    if (out == nullptr)
        return false;
    for (size_t r = 0; r < in.GetRow(); ++r) {
        for (size_t c = 0; c < in.GetCol(); ++c) {
            const CDataArrayCplxT<double>* src = in.GetElmPtr(r, c);
            CDataArrayCplxT<double>* dst = out->GetElmPtr(r, c);
            if (src == nullptr || dst == nullptr || !src->IsCplx() || !dst->IsCplx())
                return false;
            if (src->GetReal().size() < lines + 1 || src->GetImag().size() < lines + 1 ||
                dst->GetReal().size() < 2 * lines + 1 || dst->GetImag().size() < 2 * lines + 1)
                return false;
            if (!calc(r, c, src->GetReal().data(), src->GetImag().data(), dst->GetReal().data(),
                      dst->GetImag().data()))
                return false;
        }
    }
    return true;
}

}  // namespace

bool CMatCtrl::CalcConvolCoefEx(const double* re, const double* im, double* outRe, double* outIm,
                                double* workRe, double* workIm, double* timeRe, double* timeIm, size_t lines,
                                size_t nfft, double headRatio, double tailRatio, unsigned int type,
                                double hpfLine, double lpfLine) noexcept
{
    if (re == nullptr || im == nullptr || outRe == nullptr || outIm == nullptr || workRe == nullptr ||
        workIm == nullptr || timeRe == nullptr || timeIm == nullptr)
        return false;
    if (!(headRatio >= 0) || !(tailRatio >= 0))
        return false;
    // Both transforms must fit the FFT's table, and the nfft-point inverse rebuilds a Hermitian
    // spectrum from at most nfft/2 lines; anything else would index outside the caller's buffers.
    if (nfft < 2 || (nfft & (nfft - 1)) != 0 || nfft > CMatFFT::kMaxLength / 2 || lines + 1 > nfft / 2)
        return false;
    const size_t n2 = 2 * nfft;
    const double headD = std::floor(static_cast<double>(nfft) * headRatio + 0.5);
    const double tailD = std::floor(static_cast<double>(nfft) * tailRatio + 0.5);
    // The two tapers must fit the 2·nfft buffer side by side.
    if (!(headD + tailD <= static_cast<double>(n2)))
        return false;
    const size_t head = static_cast<size_t>(headD);
    const size_t tail = static_cast<size_t>(tailD);

    const size_t nWork = lines + 1;
    CMatBasic::CpyDouble(workRe, re, nWork);
    CMatBasic::CpyDouble(workIm, im, nWork);
    unsigned int dcType = type;
    if (hpfLine > 1.5) {
        CMatSpec::LinHPFN(workRe, workIm, nWork, 0, 1, hpfLine, kSlopeOrder);
        if (dcType == kDcFromLine1)
            dcType = kDcZero;  // the high-pass has taken DC away
    }
    if (lpfLine != 0)
        CMatSpec::LinLPFN(workRe, workIm, nWork, 0, 1, lpfLine, kSlopeOrder);
    if (dcType == kDcFromLine1 && nWork < 2)
        return false;  // no line 1 to take the DC value from
    workIm[0] = 0;
    workRe[0] = dcType == kDcFromLine1 ? workRe[1] : 0.0;

    if (!CMatFFT::XfrIfft(timeRe, timeIm, nfft, workRe, workIm, nWork))
        return false;
    if (type == kDcZeroMeanRemoved)
        RemoveEndMean(timeRe, nfft, tail);

    // Time zero at index 0, negative times at the end of the 2·nfft buffer.
    CMatBasic::CpyDouble(timeRe + nfft, timeRe, nfft);
    if (head > 0)
        (void)CMatFFT::WindowCore(0.5, 0.5, kPi, kPi / static_cast<double>(head), head, timeRe);
    if (tail > 0)
        (void)CMatFFT::WindowCore(0.5, 0.5, 0, kPi / static_cast<double>(tail), tail, timeRe + n2 - tail);
    if (head + tail < n2)
        CMatBasic::ClrDouble(timeRe + head, n2 - tail - head);

    return CMatFFT::XfrRfft(timeRe, timeIm, n2, outRe, outIm, 2 * lines + 1);
}

bool CMatCtrl::CalcConvolCoef(const double* re, const double* im, double* outRe, double* outIm,
                              double* workRe, double* workIm, double* timeRe, double* timeIm, size_t lines,
                              size_t nfft, double headRatio, double tailRatio, unsigned int type) noexcept
{
    return CalcConvolCoefEx(re, im, outRe, outIm, workRe, workIm, timeRe, timeIm, lines, nfft, headRatio,
                            tailRatio, type, 0, 0);
}

bool CMatCtrl::CalcConvolCoefMtxpEx(const CDataArrayMtxCplxT<double>& in, CDataArrayMtxCplxT<double>* out,
                                    double* workRe, double* workIm, double* timeRe, double* timeIm,
                                    size_t lines, size_t nfft, double headRatio, double tailRatio,
                                    unsigned int type, double hpfLine, double lpfLine) noexcept
{
    return ConvolCoefPerElm(
        in, out,
        [&](size_t, size_t, const double* re, const double* im, double* outRe, double* outIm) {
            return CalcConvolCoefEx(re, im, outRe, outIm, workRe, workIm, timeRe, timeIm, lines, nfft,
                                    headRatio, tailRatio, type, hpfLine, lpfLine);
        },
        lines);
}

bool CMatCtrl::CalcConvolCoefMtxpEx2(const CDataArrayMtxCplxT<double>& in, CDataArrayMtxCplxT<double>* out,
                                     double* workRe, double* workIm, double* timeRe, double* timeIm,
                                     size_t lines, size_t nfft, double headRatio, double tailRatio,
                                     unsigned int type, const double* rowHpf, const double* rowLpf,
                                     const double* colHpf, const double* colLpf) noexcept
{
    if (rowHpf == nullptr || rowLpf == nullptr || colHpf == nullptr || colLpf == nullptr)
        return false;
    return ConvolCoefPerElm(
        in, out,
        [&](size_t r, size_t c, const double* re, const double* im, double* outRe, double* outIm) {
            // A drive filter of either channel applies: the higher high-pass and the lower low-pass.
            const double hpf = std::max(colHpf[c], rowHpf[r]);
            const double lpf = std::min(rowLpf[r], colLpf[c]);
            return CalcConvolCoefEx(re, im, outRe, outIm, workRe, workIm, timeRe, timeIm, lines, nfft,
                                    headRatio, tailRatio, type, hpf, lpf);
        },
        lines);
}

bool CMatCtrl::MakeErrAmpl(double* out, const double* ref, const double* re, const double* im,
                           double threshold, size_t n) noexcept
{
    if (out == nullptr || ref == nullptr || re == nullptr || im == nullptr)
        return false;
    for (size_t k = 0; k < n; ++k)
        out[k] = ref[k] > threshold ? std::sqrt(std::sqrt(re[k] * re[k] + im[k] * im[k]) / ref[k]) : 1.0;
    return true;
}
