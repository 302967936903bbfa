#include "Platform/BoardEmulator/gauss_noise.h"

#include <cmath>

namespace {

// Marsaglia and Tsang's 128 layers of equal area under exp(-x^2 / 2): the base layer's right
// edge and the common area.
constexpr int kLayers = 128;
constexpr double kR = 3.442619855899;
constexpr double kArea = 9.91256303526217e-3;
constexpr double kTwoPow53 = 9007199254740992.0;

struct ZigguratTables {
    // x[0] is the base layer's virtual width (area / f(R)), x[1] = R, x[128] = 0; f[i] =
    // exp(-x[i]^2 / 2). Layer i covers heights f[i] to f[i + 1] and widths up to x[i].
    double x[kLayers + 1];
    double f[kLayers + 1];
};

const ZigguratTables& Tables() noexcept
{
    static const ZigguratTables tables = [] {
        ZigguratTables t{};
        const auto pdf = [](double d) { return std::exp(-0.5 * d * d); };
        t.x[0] = kArea / pdf(kR);
        t.x[1] = kR;
        for (int i = 1; i < kLayers - 1; ++i)
            t.x[i + 1] = std::sqrt(-2.0 * std::log(kArea / t.x[i] + pdf(t.x[i])));
        t.x[kLayers] = 0.0;
        for (int i = 0; i <= kLayers; ++i)
            t.f[i] = pdf(t.x[i]);
        return t;
    }();
    return tables;
}

uint64_t SplitMix64(uint64_t* pState) noexcept
{
    uint64_t z = (*pState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) noexcept
{
    return (x << k) | (x >> (64 - k));
}

// (0, 1]: never 0, so that its logarithm is finite.
double OpenUnit(uint64_t ui64Bits) noexcept
{
    return static_cast<double>((ui64Bits >> 11) + 1) / kTwoPow53;
}

using State = std::array<uint64_t, 4>;

// xoshiro256**. The generators work on a state of their caller's, so that a frame's worth of
// numbers keeps it in registers.
inline uint64_t NextBits(State& s) noexcept
{
    const uint64_t ui64Out = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return ui64Out;
}

// Marsaglia's tail beyond R: exponential proposals accepted under the normal's tail.
double Tail(State& s, bool bNegative) noexcept
{
    double a = 0.0;
    double b = 0.0;
    do {
        a = -std::log(OpenUnit(NextBits(s))) / kR;
        b = -std::log(OpenUnit(NextBits(s)));
    } while (b + b < a * a);
    return bNegative ? -(kR + a) : kR + a;
}

// The rest of a draw whose first point fell outside its layer's rectangle (about one in a
// hundred): the base layer's tail, or the wedge test, and new points until one is taken.
double NormalSlow(State& s, const ZigguratTables& t, int i, double u, double x) noexcept
{
    for (;;) {
        if (i == 0)
            return Tail(s, u < 0.0);
        const double y =
            t.f[i] + (static_cast<double>(NextBits(s) >> 11) / kTwoPow53) * (t.f[i + 1] - t.f[i]);
        if (y < std::exp(-0.5 * x * x))
            return x;
        // The low 7 bits pick the layer, the top 53 the position: no bit serves twice.
        const uint64_t ui64Bits = NextBits(s);
        i = static_cast<int>(ui64Bits & (kLayers - 1));
        u = 2.0 * (static_cast<double>(ui64Bits >> 11) / kTwoPow53) - 1.0;
        x = u * t.x[i];
        if (std::fabs(x) < t.x[i + 1])
            return x;
    }
}

inline double Normal(State& s, const ZigguratTables& t) noexcept
{
    const uint64_t ui64Bits = NextBits(s);
    const int i = static_cast<int>(ui64Bits & (kLayers - 1));
    const double u = 2.0 * (static_cast<double>(ui64Bits >> 11) / kTwoPow53) - 1.0;
    const double x = u * t.x[i];
    if (std::fabs(x) < t.x[i + 1]) [[likely]]
        return x;
    return NormalSlow(s, t, i, u, x);
}

}  // namespace

void plat_emu::CGaussNoise::Seed(uint64_t ui64Seed, uint64_t ui64Stream) noexcept
{
    // Seed and stream pass through SplitMix64 separately, so that neighbouring seeds and
    // streams start far apart; the state is never all zero.
    uint64_t ui64Mix = ui64Seed;
    uint64_t ui64Key = SplitMix64(&ui64Mix) ^ (ui64Stream * 0xD1B54A32D192ED03ull);
    for (uint64_t& s : m_aui64State)
        s = SplitMix64(&ui64Key);
    if ((m_aui64State[0] | m_aui64State[1] | m_aui64State[2] | m_aui64State[3]) == 0)
        m_aui64State[0] = 1;
}

double plat_emu::CGaussNoise::Next() noexcept
{
    return Normal(m_aui64State, Tables());
}

void plat_emu::CGaussNoise::Fill(double* pd, size_t n, double dScale) noexcept
{
    const ZigguratTables& t = Tables();
    State s = m_aui64State;
    for (size_t i = 0; i < n; ++i)
        pd[i] = dScale * Normal(s, t);
    m_aui64State = s;
}

void plat_emu::CGaussNoise::PrepareTables() noexcept
{
    (void)Tables();
}
