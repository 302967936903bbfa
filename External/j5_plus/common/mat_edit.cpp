#include "common/mat_edit.h"

#include <cmath>
#include <numbers>

bool j5_plus::common::CMatEdit::HalfHanning(double fs, CDataArrayFloatT<double>* pData,
                                            HALFHANNING_DIRECT direction, double level, int64_t iStart,
                                            int64_t iEnd) noexcept
{
    return LclWindowProc(WINDOW_HALFHANNING, fs, pData, level, false, direction, iStart, iEnd);
}

bool j5_plus::common::CMatEdit::RampFunction(double fs, CDataArrayFloatT<double>* pData, bool bRising,
                                             double level, int64_t iStart, int64_t iEnd) noexcept
{
    return LclWindowProc(WINDOW_RAMP, fs, pData, level, false, bRising ? HALFHANNING_LEFT : HALFHANNING_RIGHT,
                         iStart, iEnd);
}

bool j5_plus::common::CMatEdit::LclWindowProc(WINDOW_MODE mode, double fs, CDataArrayFloatT<double>* pData,
                                              double level, bool bSmoothing, HALFHANNING_DIRECT direction,
                                              int64_t iStart, int64_t iEnd) noexcept
{
    static_cast<void>(bSmoothing);
    if (fs == 0.0 || pData == nullptr || pData->empty())
        return false;
    if (iStart < 0 || iStart >= iEnd || iEnd > static_cast<int64_t>(pData->size()) - 1)
        return false;
    if (direction != HALFHANNING_LEFT && direction != HALFHANNING_RIGHT)
        return false;
    if (mode != WINDOW_HALFHANNING && mode != WINDOW_RAMP)
        return false;
    const double dLen = static_cast<double>(iEnd - iStart);
    const bool bRising = direction == HALFHANNING_LEFT;
    for (int64_t i = iStart; i <= iEnd; ++i) {
        const double h = static_cast<double>(bRising ? i - iStart : iEnd - i);
        double factor = 0.0;
        if (mode == WINDOW_HALFHANNING)
            factor = 0.5 * level * (1.0 - std::cos(std::numbers::pi * h / dLen));
        else
            factor = h * (level / dLen);
        (*pData)[static_cast<size_t>(i)] *= factor;
    }
    return true;
}
