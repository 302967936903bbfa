#pragma once

#include "common/data_array/data_array_float_t_private.h"

#include <cstdint>

namespace j5_plus::common {

// Edge tapers of synthesised waveforms: a half-Hanning fade and a linear ramp over an index
// range, which soften the start and end of a burst. Static functions over the caller's array;
// no state, reentrant. The enumerations besides `HALFHANNING_DIRECT` belong to the waveform edit
// parameter records.
class CMatEdit {
public:
    // Direction of a taper over its range.
    enum HALFHANNING_DIRECT : int32_t {
        HALFHANNING_LEFT = 1,   // rising: 0 at the first index, full level at the last
        HALFHANNING_RIGHT = 2,  // falling: full level at the first index, 0 at the last
    };
    // How an edit combines a constant with the waveform.
    enum CALC_MODE : int32_t {
        CALC_ADD = 1,
        CALC_MUL = 2,
        CALC_REPLACE = 3,
    };
    // Kind of a waveform edit filter.
    enum FILTER_ATTR : int32_t {
        FILTER_BUTTERWORTH = 1,
        FILTER_LINEAR_PHASE = 2,
        FILTER_TRUNCATE = 3,
    };
    // Where the data sits in a waveform whose number of points changes.
    enum DATA_POS : int32_t {
        DATA_POS_CENTER = 1,
        DATA_POS_LEFT = 2,
        DATA_POS_RIGHT = 3,
    };

    // Multiplies data[start ... end] by level*(1 - cos(pi*h/(end-start)))/2, h counting from the
    // range's zero end (start when rising, end when falling); other elements are untouched. fs
    // (Hz) must be non-zero; the taper is defined in samples. False, nothing written, unless
    // fs != 0, data is not null or empty, 0 <= start < end <= count-1 and the direction is 1 or 2.
    static bool HalfHanning(double fs, CDataArrayFloatT<double>* pData, HALFHANNING_DIRECT direction,
                            double level, int64_t iStart, int64_t iEnd) noexcept;
    // As `HalfHanning` with the linear factor h*level/(end-start), rising when `bRising`.
    static bool RampFunction(double fs, CDataArrayFloatT<double>* pData, bool bRising, double level,
                             int64_t iStart, int64_t iEnd) noexcept;

private:
    enum WINDOW_MODE : int32_t {
        WINDOW_HALFHANNING = 1,
        WINDOW_RAMP = 2,
    };

    // The shared taper; no taper of this class smooths (bSmoothing is always false).
    static bool LclWindowProc(WINDOW_MODE mode, double fs, CDataArrayFloatT<double>* pData, double level,
                              bool bSmoothing, HALFHANNING_DIRECT direction, int64_t iStart,
                              int64_t iEnd) noexcept;
};

}  // namespace j5_plus::common
