#pragma once

// Process-wide tables of the transform, shared by `CMatFFT` and its reference implementation.
// Every table is filled once, thread-safely, before its first reader sees it, and never
// changes afterwards, so readers need no lock.

#include <cstddef>
#include <cstdint>

namespace j5_plus::common::fft_tables {

// Points of the table circle; also the longest transform.
inline constexpr size_t kCircle = 131072;
inline constexpr int kCircleBits = 17;
inline constexpr size_t kQuarter = kCircle / 4;
inline constexpr size_t kHalf = kCircle / 2;
// Three quarters of a period: enough for a cosine read a quarter further on.
inline constexpr size_t kSineLen = 3 * kQuarter;

// Entry k = sin(2*pi*k/131072), k < 98304.
const double* Sine() noexcept;

// 17-bit bit reversal of every index below 131072. The storage exists from load on (all
// zero); `FillBitReversal` fills it once and is cheap on every later call.
const int32_t* BitReversal() noexcept;
void FillBitReversal() noexcept;
bool BitReversalFilled() noexcept;

// Twiddles of one radix-2 stage with half-size c (1, 2, 4 ... 65536), contiguous:
// StageCos(c)[k] = Sine()[k*65536/c + 32768] and StageSin(c)[k] = Sine()[k*65536/c] for k < c,
// the very values the radix-2 transform reads from the sine table.
const double* StageCos(size_t c) noexcept;
const double* StageSin(size_t c) noexcept;

}  // namespace j5_plus::common::fft_tables
