#pragma once

#include "com_def/comdef_const.h"
#include "com_def/comdef_system_const.h"
#include "common/data_array/data_array_float_t_private.h"

#include <cstdint>

// The enumerations that the random, non-Gaussian and multi-random records share, and their
// stateless helpers. Nothing here logs or raises; failures are false or 0 results and leave
// the outputs untouched.
namespace j5_plus::com_random::comrandom_def_const {

// How the high-pass cut-off that bounds the velocity and displacement rms is chosen.
enum HPF_TYPE : int32_t {
    HPF_TYPE_NONE = 0,   // 0 Hz
    HPF_TYPE_AUTO = 1,   // from the line spacing and the profile's lowest frequency
    HPF_TYPE_FIXED = 2,  // the caller's cut-off
};

// The kind of a random test definition (the PC side numbers the same kinds 1001 to 1004).
enum TEST_KIND : int32_t {
    TEST_KIND_RANDOM = 1,
    TEST_KIND_SINE_ON_RANDOM = 2,
    TEST_KIND_RANDOM_ON_RANDOM = 3,
    TEST_KIND_EXT_RANDOM_ON_RANDOM = 4,
};

// How the drive signal is clipped.
enum CLIPPING_TYPE : int32_t {
    CLIPPING_TYPE_NONE = 0,
    CLIPPING_TYPE_SIGMA = 1,  // at a ratio of the drive's standard deviation
    CLIPPING_TYPE_SOFT = 2,   // soft clipping of a `SOFT_CLIP_MODE`
};

enum SOFT_CLIP_MODE : int32_t {
    SOFT_CLIP_MODE_STANDARD = 1,
    SOFT_CLIP_MODE_LOOSE = 2,
    SOFT_CLIP_MODE_STRICT = 3,
    SOFT_CLIP_MODE_USER = 4,
};

// Fills `pOut` with `ui64Count` points of the normal density of mean 0 and deviation `dSigma`
// at `dX0` + i·`dDx`; a deviation that is not positive gives zeros. False for a null output,
// a step that is not positive (output untouched) or a count of 0 with a positive deviation.
bool CalcGaussian(double dSigma, double dX0, double dDx, uint64_t ui64Count,
                  common::CDataArrayFloatT<double>* pOut);

// A slope given in the other unit converted into `eUnit` (dB/octave or dB/decade); 0 for any
// other unit. With `bLimit` the result is clamped to ±18.06 dB/oct or ±60 dB/dec, with `bWide`
// to ±301.03 dB/oct or ±1000 dB/dec.
double ConvSlopeUnit(double dSlope, com_def::comdefconst::SLOPE_UNIT eUnit, bool bLimit, bool bWide);

// Line spacing `dFmax` / `ui64Nline` (Hz) and frame duration, its inverse (s); each output is
// written when not null. False when `dFmax` is 0 or there are no lines.
bool GetDeltaF(double dFmax, uint64_t ui64Nline, double* pdDeltaF, double* pdFrameTime);

// The rms of a reference PSD given on the analysis line grid from line 0. Without `bAcc` the
// plain rms over every line. With `bAcc` the acceleration rms without line 0, and the velocity
// and displacement rms through the outputs (each when not null), bounded below by the cut-off
// of `eHpfType` and including the Hanning leakage below the first line. 0 on any failure, with
// the outputs untouched.
double GetRms(const common::CDataArrayFloatT<double>& aLevel, com_def::comdefsystemconst::FMAX eFmax,
              com_def::comdefsystemconst::NLINE eNline, HPF_TYPE eHpfType, double dFcFixed, double dFreqLow,
              bool bAcc, double* pdVelRms, double* pdDispRms);

}  // namespace j5_plus::com_random::comrandom_def_const
