#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace j5_test {

// Least-squares fit of y[n] ≈ a·cos(2π·f·n) + b·sin(2π·f·n) + c over a block, f in cycles
// per sample. Exact for any block length (no whole number of periods needed), so it measures
// a filter's steady-state amplitude and phase without leakage.
struct ToneFit {
    double dAmplitude = 0.0;
    double dPhase = 0.0;  // radians: y ≈ A·sin(2π·f·n + phase) + c
    double dOffset = 0.0;
    double dResidualRms = 0.0;  // what the tone and the offset leave unexplained
};

inline ToneFit FitTone(const std::vector<double>& aY, size_t iFirst, double f)
{
    // Normal equations of the three basis functions, solved by Cramer's rule.
    double m[3][3] = {};
    double v[3] = {};
    const size_t n = aY.size() - iFirst;
    std::vector<double> aC(n);
    std::vector<double> aS(n);
    for (size_t i = 0; i < n; ++i) {
        const double ph = 2.0 * std::numbers::pi * f * static_cast<double>(iFirst + i);
        aC[i] = std::cos(ph);
        aS[i] = std::sin(ph);
        const double basis[3] = {aC[i], aS[i], 1.0};
        for (int r = 0; r < 3; ++r) {
            v[r] += basis[r] * aY[iFirst + i];
            for (int c = 0; c < 3; ++c)
                m[r][c] += basis[r] * basis[c];
        }
    }
    auto det = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double d = det(m);
    double x[3] = {};
    for (int k = 0; k < 3; ++k) {
        double mk[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                mk[r][c] = c == k ? v[r] : m[r][c];
        x[k] = det(mk) / d;
    }
    ToneFit fit;
    fit.dAmplitude = std::hypot(x[0], x[1]);
    fit.dPhase = std::atan2(x[0], x[1]);
    fit.dOffset = x[2];
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double e = aY[iFirst + i] - (x[0] * aC[i] + x[1] * aS[i] + x[2]);
        sum += e * e;
    }
    fit.dResidualRms = std::sqrt(sum / static_cast<double>(n));
    return fit;
}

// Phase difference wrapped into (-π, π].
inline double WrapPhase(double ph)
{
    ph = std::remainder(ph, 2.0 * std::numbers::pi);
    return ph;
}

// |H(f)| of FIR coefficients, f in cycles per sample.
inline double FirMagnitude(const double* pH, size_t n, double f)
{
    double re = 0.0;
    double im = 0.0;
    for (size_t i = 0; i < n; ++i) {
        re += pH[i] * std::cos(2.0 * std::numbers::pi * f * static_cast<double>(i));
        im -= pH[i] * std::sin(2.0 * std::numbers::pi * f * static_cast<double>(i));
    }
    return std::hypot(re, im);
}

// Uniform values in [-1, 1) from a fixed seed.
inline std::vector<double> RandomSignal(size_t n, uint32_t seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> a(n);
    for (double& v : a)
        v = dist(gen);
    return a;
}

// Feeds every sample to a streaming converter (`SetInputData`, `GetNumOutputData`,
// `GetOutputData`) and takes every output after each input.
template <typename Converter>
std::vector<double> FeedAndTake(Converter& conv, const std::vector<double>& aIn)
{
    std::vector<double> aOut;
    for (double x : aIn) {
        EXPECT_TRUE(conv.SetInputData(x));
        while (conv.GetNumOutputData() > 0)
            aOut.push_back(conv.GetOutputData());
    }
    return aOut;
}

}  // namespace j5_test
