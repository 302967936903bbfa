#pragma once

// How fast a test may run the emulated board's clock. The board's ring holds only a few frames,
// so the wave and control threads must keep up with the emulated DMA: at most twice real time,
// and real time in sanitized builds, whose threads run several times slower and would otherwise
// lose the DMA on a loaded machine (an under- or overrun stop instead of the run under test).

#include "common/scaled_clock.h"

#include <algorithm>

namespace j5_test {

inline double BoardTimeScale()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr double kMax = 1.0;
#else
    constexpr double kMax = 2.0;
#endif
    return std::min(j5_plus::common::GetTimeScale(), kMax);
}

}  // namespace j5_test
