#pragma once

// Shared by the unit tests and the benchmark: read access to a filter's plan, the straight
// zero-inserting interpolator written from that plan, and the cascade's frequency response.

#include "j5_mat/j5_mat_mfil.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace j5_plus::j5_mat {

class CJ5MatMfilTestAccess {
public:
    static const CJ5MatMfil::MFILFIR_TAG& Plan(const CJ5MatMfil& mfil) { return mfil.m_stMfil; }
};

}  // namespace j5_plus::j5_mat

namespace j5_test {

// The interpolator as the plan describes it, with no saving: every stage shifts M·x and then
// M − 1 zeros into its own delay line and convolves the whole line for every output; the first
// D board samples are dropped and `bAddLasts` appends ⌈D/R⌉ zero inputs.
class ZeroInsertingInterpolator {
public:
    explicit ZeroInsertingInterpolator(const j5_plus::j5_mat::CJ5MatMfil::MFILFIR_TAG& plan) : m_plan(plan)
    {
        for (int64_t s = 0; s < plan.m_iStageNum; ++s)
            m_aLine.emplace_back(static_cast<size_t>(plan.m_iTapNum[static_cast<size_t>(s)]), 0.0);
        m_nSkip = plan.m_iDelayPoints;
    }

    // Appends the delivered board samples of these analysis samples to `aOut`.
    void Run(const double* pIn, size_t n, bool bAddLasts, std::vector<double>& aOut)
    {
        for (size_t i = 0; i < n; ++i)
            Step(pIn[i], aOut);
        if (bAddLasts)
            for (int64_t k = 0; k < m_plan.m_iAddLastsLow; ++k)
                Step(0.0, aOut);
    }

private:
    void Step(double x, std::vector<double>& aOut)
    {
        if (m_plan.m_iStageNum == 0) {
            Deliver(x, aOut);
            return;
        }
        Stage(0, x, aOut);
    }

    void Stage(int64_t s, double x, std::vector<double>& aOut)
    {
        const size_t i = static_cast<size_t>(s);
        const int64_t m = m_plan.m_iStageRatio[i];
        std::vector<double>& line = m_aLine[i];
        for (int64_t j = 0; j < m; ++j) {
            line.erase(line.begin());
            line.push_back(j == 0 ? static_cast<double>(m) * x : 0.0);
            double y = 0.0;
            for (size_t k = 0; k < line.size(); ++k)
                y += m_plan.m_pCoef[i][k] * line[k];
            if (s + 1 == m_plan.m_iStageNum)
                Deliver(y, aOut);
            else
                Stage(s + 1, y, aOut);
        }
    }

    void Deliver(double y, std::vector<double>& aOut)
    {
        if (m_nSkip > 0) {
            --m_nSkip;
            return;
        }
        aOut.push_back(y);
    }

    j5_plus::j5_mat::CJ5MatMfil::MFILFIR_TAG m_plan;
    std::vector<std::vector<double>> m_aLine;
    int64_t m_nSkip = 0;
};

// Zero-phase amplitude of a symmetric odd-length stage at f cycles per sample of its input
// (decimator) or output (interpolator) rate: real, so its sign shows the stop-band lobes.
inline double StageAmplitude(const double* pCoef, int64_t nTaps, double f)
{
    const int64_t c = nTaps / 2;
    double a = pCoef[c];
    for (int64_t k = 1; k <= c; ++k)
        a += 2.0 * pCoef[c + k] * std::cos(2.0 * std::numbers::pi * f * static_cast<double>(k));
    return a;
}

// Amplitude of the whole cascade for a tone of f cycles per board sample, the tone staying
// below every stage's output Nyquist frequency.
inline double CascadeAmplitude(const j5_plus::j5_mat::CJ5MatMfil::MFILFIR_TAG& plan, double f)
{
    double a = 1.0;
    double fStage = f;  // cycles per sample at the board-side input of the stage
    for (int64_t s = plan.m_iStageNum - 1; s >= 0; --s) {
        const size_t i = static_cast<size_t>(s);
        a *= StageAmplitude(plan.m_pCoef[i], plan.m_iTapNum[i], fStage);
        fStage *= static_cast<double>(plan.m_iStageRatio[i]);
    }
    return a;
}

// Amplitude at the analysis rate of a tone of f cycles per board sample through the decimating
// cascade: each stage weighs the tone at its input frequency, then its decimation folds the
// frequency into its output band.
inline double FoldedCascadeAmplitude(const j5_plus::j5_mat::CJ5MatMfil::MFILFIR_TAG& plan, double f)
{
    double a = 1.0;
    double fStage = f;
    for (int64_t s = plan.m_iStageNum - 1; s >= 0; --s) {
        const size_t i = static_cast<size_t>(s);
        a *= std::fabs(StageAmplitude(plan.m_pCoef[i], plan.m_iTapNum[i], fStage));
        const double x = fStage * static_cast<double>(plan.m_iStageRatio[i]);
        fStage = std::fabs(x - std::round(x));
    }
    return a;
}

}  // namespace j5_test
