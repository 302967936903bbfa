#include "j5_mat/j5_mat_mfil_coef.h"

#include <array>
#include <cstddef>

namespace {

using j5_plus::j5_mat::MFIL_COEF_FAMILY;

template <size_t N>
constexpr std::array<double, N> Pick()
{
    std::array<double, N> a{};
    a[N / 2] = 1.0;
    return a;
}

template <size_t N, int M>
constexpr std::array<double, N> Hold()
{
    std::array<double, N> a{};
    for (size_t k = 0; k < M; ++k)
        a[N / 2 - k] = 1.0 / M;
    return a;
}

// (M − |k|) / M² around the centre: [1, 2, 1] / 4, [1, 2, 3, 4, 3, 2, 1] / 16, ...
template <size_t N, int M>
constexpr std::array<double, N> Linear()
{
    std::array<double, N> a{};
    for (int k = 1 - M; k < M; ++k)
        a[N / 2 + k] = static_cast<double>(M - (k < 0 ? -k : k)) / (M * M);
    return a;
}

constexpr auto kPick37 = Pick<37>();
constexpr auto kPick75 = Pick<75>();
constexpr auto kPick93 = Pick<93>();
constexpr auto kPick27 = Pick<27>();
constexpr auto kPick33 = Pick<33>();
constexpr auto kHold2_37 = Hold<37, 2>();
constexpr auto kHold4_75 = Hold<75, 4>();
constexpr auto kHold5_93 = Hold<93, 5>();
constexpr auto kHold4_27 = Hold<27, 4>();
constexpr auto kHold5_33 = Hold<33, 5>();
constexpr auto kLinear2_37 = Linear<37, 2>();
constexpr auto kLinear4_75 = Linear<75, 4>();
constexpr auto kLinear5_93 = Linear<93, 5>();
constexpr auto kLinear4_27 = Linear<27, 4>();
constexpr auto kLinear5_33 = Linear<33, 5>();

// Index of a prototype in the tables below; -1 when there is none.
int PrototypeIndex(int64_t iFactor, int64_t iTaps) noexcept
{
    constexpr std::array<std::array<int64_t, 2>, 5> kProto = {{{2, 37}, {4, 75}, {5, 93}, {4, 27}, {5, 33}}};
    for (size_t i = 0; i < kProto.size(); ++i)
        if (kProto[i][0] == iFactor && kProto[i][1] == iTaps)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

std::span<const double> j5_plus::j5_mat::J5MatMfilCoef(MFIL_COEF_FAMILY eFamily, int64_t iFactor,
                                                       int64_t iTaps) noexcept
{
    const int i = PrototypeIndex(iFactor, iTaps);
    if (i < 0)
        return {};
    const std::array<std::span<const double>, 5> aPick = {kPick37, kPick75, kPick93, kPick27, kPick33};
    const std::array<std::span<const double>, 5> aHold = {kHold2_37, kHold4_75, kHold5_93, kHold4_27,
                                                          kHold5_33};
    const std::array<std::span<const double>, 5> aLinear = {kLinear2_37, kLinear4_75, kLinear5_93,
                                                            kLinear4_27, kLinear5_33};
    switch (eFamily) {
    case MFIL_COEF_FAMILY::LPF:
        return J5MatMfilLpfCoef(iFactor, iTaps);
    case MFIL_COEF_FAMILY::LINEAR:
        return aLinear[static_cast<size_t>(i)];
    case MFIL_COEF_FAMILY::PICK:
        return aPick[static_cast<size_t>(i)];
    case MFIL_COEF_FAMILY::HOLD:
        return aHold[static_cast<size_t>(i)];
    }
    return {};
}
