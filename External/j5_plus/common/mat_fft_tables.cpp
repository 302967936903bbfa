#include "common/mat_fft_private.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <numbers>

namespace {

namespace tb = j5_plus::common::fft_tables;

struct CSineTable {
    double v[tb::kSineLen];
    CSineTable() noexcept
    {
        // k * (2*pi/131072) is k times the double nearest 2*pi, scaled exactly: entry 65536 is
        // therefore sin of the double nearest pi (about 1.2246e-16), as everywhere else in the
        // system.
        const double dStep = 2.0 * std::numbers::pi / static_cast<double>(tb::kCircle);
        for (size_t k = 0; k < tb::kSineLen; ++k)
            v[k] = std::sin(static_cast<double>(k) * dStep);
    }
};

const CSineTable& SineTable() noexcept
{
    static const CSineTable table;  // filled by the first caller; others wait for it
    return table;
}

// Zero storage from load on, filled by the first transform. Constant-initialised and trivially
// destructible, so it has no start-up or shut-down order.
struct CBitReversal {
    int32_t v[tb::kCircle];
    std::atomic<bool> bFilled;
    std::once_flag once;
};
constinit CBitReversal g_bitReversal{};

// All stages' twiddles, 131071 (cos, sin) pairs, stage c at offset c - 1.
struct CStageTwiddles {
    double cs[tb::kCircle - 1];
    double sn[tb::kCircle - 1];
    CStageTwiddles() noexcept
    {
        const double* sine = tb::Sine();
        for (size_t c = 1; c <= tb::kHalf; c *= 2) {
            const size_t m = tb::kHalf / c;
            for (size_t k = 0; k < c; ++k) {
                cs[c - 1 + k] = sine[k * m + tb::kQuarter];
                sn[c - 1 + k] = sine[k * m];
            }
        }
    }
};

const CStageTwiddles& StageTwiddles() noexcept
{
    static const CStageTwiddles table;
    return table;
}

}  // namespace

const double* j5_plus::common::fft_tables::Sine() noexcept
{
    return SineTable().v;
}

const int32_t* j5_plus::common::fft_tables::BitReversal() noexcept
{
    return g_bitReversal.v;
}

void j5_plus::common::fft_tables::FillBitReversal() noexcept
{
    // Two threads making their first transform at once: one fills, the other waits; neither
    // reads a half-filled table.
    if (g_bitReversal.bFilled.load(std::memory_order_acquire))  // pairs with the release below
        return;
    std::call_once(g_bitReversal.once, [] {
        for (uint32_t i = 0; i < kCircle; ++i) {
            uint32_t r = 0;
            for (int b = 0; b < kCircleBits; ++b)
                r |= ((i >> b) & 1u) << (kCircleBits - 1 - b);
            g_bitReversal.v[i] = static_cast<int32_t>(r);
        }
        g_bitReversal.bFilled.store(true, std::memory_order_release);
    });
}

bool j5_plus::common::fft_tables::BitReversalFilled() noexcept
{
    return g_bitReversal.bFilled.load(std::memory_order_acquire);
}

const double* j5_plus::common::fft_tables::StageCos(size_t c) noexcept
{
    return StageTwiddles().cs + (c - 1);
}

const double* j5_plus::common::fft_tables::StageSin(size_t c) noexcept
{
    return StageTwiddles().sn + (c - 1);
}
