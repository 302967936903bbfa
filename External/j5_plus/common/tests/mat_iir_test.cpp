#include "common/mat_iir.h"
#include "common/tests/dsp_test_util.h"
#include "support/alloc_watch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CMatIir1th;
using j5_plus::common::CMatIir2th;
using j5_plus::common::CMatIirNth;

constexpr double kButterworthQ = 0.7071067811865476;

template <typename Filter>
std::vector<double> FilterAll(Filter& filter, const std::vector<double>& aIn)
{
    std::vector<double> aOut;
    aOut.reserve(aIn.size());
    for (double x : aIn)
        aOut.push_back(filter.Filtering(x));
    return aOut;
}

TEST(MatIir1th, LowPassAtQuarterRateHasUnitTangent)
{
    // fn = 0.25: w = tan(π/4) = 1, so b0 = b1 = 0.5 and a1 = 0. In double, tan(π/4) is one
    // unit in the last place below 1, hence the tolerance of a few ε.
    CMatIir1th lpf;
    lpf.CalcCoefLPF(0.25);
    const std::vector<double> aOut = FilterAll(lpf, {1.0, 1.0, 1.0, 1.0});
    const double expected[4] = {0.5, 1.0, 1.0, 1.0};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(aOut[i], expected[i], 4e-16) << i;
}

TEST(MatIir1th, StartsInSteadyStateAfterClearBuf)
{
    CMatIir1th lpf;
    lpf.CalcCoefLPF(0.25);
    lpf.ClearBuf(2.0);
    EXPECT_EQ(lpf.Filtering(2.0), 2.0);
    EXPECT_EQ(lpf.Filtering(2.0), 2.0);
}

TEST(MatIir2th, HighPassRemovesAConstant)
{
    CMatIir2th hpf;
    hpf.CalcCoefHPF(0.1, kButterworthQ);
    double y = 1.0;
    for (int i = 0; i < 500; ++i)
        y = hpf.Filtering(1.0);
    // Poles at radius about 0.64 (fn = 0.1): after 500 samples the step response is far
    // below any rounding of the unit input.
    EXPECT_NEAR(y, 0.0, 1e-15);
}

TEST(MatIir, UnconfiguredFiltersAndOrderZero)
{
    CMatIir1th iir1;
    CMatIir2th iir2;
    CMatIirNth iirN;
    EXPECT_EQ(iir1.Filtering(3.0), 0.0);
    EXPECT_EQ(iir2.Filtering(3.0), 0.0);
    EXPECT_EQ(iirN.Filtering(3.0), 3.0);
    ASSERT_TRUE(iirN.CalcCoefBwLPF(0.1, 0));
    EXPECT_EQ(iirN.Filtering(-4.5), -4.5);
    EXPECT_EQ(iirN, CMatIirNth());
}

// Odd orders put a first-order section in front of the second-order ones; order 3 is a
// first-order section and one section with q = 1.
TEST(MatIirNth, OddOrderIsFirstOrderSectionThenSections)
{
    CMatIirNth bw;
    ASSERT_TRUE(bw.CalcCoefBwLPF(0.05, 3));
    CMatIir1th first;
    first.CalcCoefLPF(0.05);
    CMatIir2th second;
    second.CalcCoefLPF(0.05, 1.0);
    for (int i = 0; i < 50; ++i) {
        const double x = std::sin(0.37 * i) + (i == 3 ? 1.0 : 0.0);
        EXPECT_EQ(bw.Filtering(x), second.Filtering(first.Filtering(x))) << i;
    }
}

// The magnitude of a bilinear-transformed Butterworth filter with prewarped cut-off fn is
// exactly that of the analogue prototype at Ω = tan(πf)/tan(πfn):
// |H|² = 1 / (1 + Ω^(2N)) for the low-pass and 1 / (1 + Ω^(-2N)) for the high-pass.
double ButterworthMagnitude(double f, double fn, unsigned int order, bool bLowPass)
{
    const double omega = std::tan(std::numbers::pi * f) / std::tan(std::numbers::pi * fn);
    const double r = std::pow(bLowPass ? omega : 1.0 / omega, 2.0 * order);
    return 1.0 / std::sqrt(1.0 + r);
}

struct BwCase {
    const char* name;
    unsigned int order;
    bool bLowPass;
    double fn;
};

class MatIirNthResponse : public ::testing::TestWithParam<BwCase> {};

// A sine through the filter, measured after the transient, against the analytic magnitude at
// frequencies in the pass band, at the cut-off and in the stop band.
TEST_P(MatIirNthResponse, SineAmplitudeMatchesButterworthMagnitude)
{
    const BwCase& bc = GetParam();
    for (double ratio : {0.2, 0.5, 1.0, 2.0, 4.0}) {
        const double f = bc.fn * ratio;
        CMatIirNth bw;
        ASSERT_TRUE(bc.bLowPass ? bw.CalcCoefBwLPF(bc.fn, bc.order) : bw.CalcCoefBwHPF(bc.fn, bc.order));
        // The slowest pole of the prototype decays as exp(-2π·fn·sin(π/(2N))·n) (prewarping
        // only speeds it up for these fn); 40/that many samples leave the transient below e^-40.
        const double decay =
            2.0 * std::numbers::pi * std::min(bc.fn, f) * std::sin(std::numbers::pi / (2.0 * bc.order));
        const size_t nSkip = static_cast<size_t>(40.0 / decay);
        const size_t n = nSkip + 4000;
        std::vector<double> aIn(n);
        for (size_t i = 0; i < n; ++i)
            aIn[i] = std::sin(2.0 * std::numbers::pi * f * static_cast<double>(i));
        const j5_test::ToneFit fit = j5_test::FitTone(FilterAll(bw, aIn), nSkip, f);
        // Left after the transient: rounding of the recursion, about n·ε times the section
        // gains (below 100 for q ≈ 2): far below 1e-9.
        EXPECT_NEAR(fit.dAmplitude, ButterworthMagnitude(f, bc.fn, bc.order, bc.bLowPass), 1e-9)
            << "f = " << f;
        EXPECT_LT(fit.dResidualRms, 1e-9)
            << "f = " << f << ": the output is not a pure tone of the input frequency";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Designs, MatIirNthResponse,
    ::testing::Values(BwCase{"LowPassOrder1", 1, true, 0.1}, BwCase{"LowPassOrder2", 2, true, 0.1},
                      BwCase{"LowPassOrder3", 3, true, 0.05}, BwCase{"LowPassOrder6", 6, true, 0.05},
                      BwCase{"LowPassOrder7", 7, true, 0.08}, BwCase{"HighPassOrder3", 3, false, 0.02},
                      BwCase{"HighPassOrder6", 6, false, 0.05}),
    [](const auto& info) { return std::string(info.param.name); });

// The one second-order section with quality factor q, against its analogue prototype at the
// prewarped frequency: |H_LP|² = 1 / ((1 - Ω²)² + (Ω/q)²), |H_HP|² = Ω⁴ · the same.
TEST(MatIir2th, SineAmplitudeMatchesSectionMagnitude)
{
    for (bool bLowPass : {true, false}) {
        for (double q : {0.5, kButterworthQ, 3.0}) {
            for (double f : {0.01, 0.05, 0.1, 0.2}) {
                const double fn = 0.05;
                CMatIir2th section;
                if (bLowPass)
                    section.CalcCoefLPF(fn, q);
                else
                    section.CalcCoefHPF(fn, q);
                const double omega = std::tan(std::numbers::pi * f) / std::tan(std::numbers::pi * fn);
                const double den = (1.0 - omega * omega) * (1.0 - omega * omega) + (omega / q) * (omega / q);
                const double mag = (bLowPass ? 1.0 : omega * omega) / std::sqrt(den);

                std::vector<double> aIn(12000);
                for (size_t i = 0; i < aIn.size(); ++i)
                    aIn[i] = std::sin(2.0 * std::numbers::pi * f * static_cast<double>(i));
                // Pole radius below 0.98 for these designs: 8000 samples leave e^-160.
                const j5_test::ToneFit fit = j5_test::FitTone(FilterAll(section, aIn), 8000, f);
                EXPECT_NEAR(fit.dAmplitude, mag, 1e-9)
                    << (bLowPass ? "LPF" : "HPF") << " q=" << q << " f=" << f;
            }
        }
    }
}

TEST(MatIir1th, SineAmplitudeMatchesFirstOrderMagnitude)
{
    for (bool bLowPass : {true, false}) {
        for (double f : {0.005, 0.02, 0.08, 0.3}) {
            const double fn = 0.02;
            CMatIir1th iir;
            if (bLowPass)
                iir.CalcCoefLPF(fn);
            else
                iir.CalcCoefHPF(fn);
            const double omega = std::tan(std::numbers::pi * f) / std::tan(std::numbers::pi * fn);
            const double mag = (bLowPass ? 1.0 : omega) / std::sqrt(1.0 + omega * omega);
            std::vector<double> aIn(9000);
            for (size_t i = 0; i < aIn.size(); ++i)
                aIn[i] = std::cos(2.0 * std::numbers::pi * f * static_cast<double>(i));
            // Pole at 0.88: 5000 samples leave far below ε.
            EXPECT_NEAR(j5_test::FitTone(FilterAll(iir, aIn), 5000, f).dAmplitude, mag, 1e-10);
        }
    }
}

TEST(MatIirNth, ClearBufStartsAUnitGainLowPassInSteadyState)
{
    CMatIirNth bw;
    ASSERT_TRUE(bw.CalcCoefBwLPF(0.03, 6));
    bw.ClearBuf(2.0);
    // Each section's DC gain is its coefficient sum, 1 up to a few roundings of the design.
    for (int i = 0; i < 20; ++i)
        EXPECT_NEAR(bw.Filtering(2.0), 2.0, 1e-13);
}

TEST(MatIirNth, RedesignKeepsFirstOrderStateAndZeroesNewSections)
{
    CMatIirNth a;
    ASSERT_TRUE(a.CalcCoefBwLPF(0.1, 3));
    a.ClearBuf(1.0);
    ASSERT_TRUE(a.CalcCoefBwLPF(0.1, 3));
    CMatIirNth b;
    ASSERT_TRUE(b.CalcCoefBwLPF(0.1, 3));
    b.ClearBuf(1.0);
    EXPECT_NE(a, b);  // a's section restarted from zero state, b's holds 1.0
    CMatIir1th first;
    first.CalcCoefLPF(0.1);
    first.ClearBuf(1.0);
    CMatIir2th second;
    second.CalcCoefLPF(0.1, 1.0);
    EXPECT_EQ(a.Filtering(1.0), second.Filtering(first.Filtering(1.0)));
}

TEST(MatIir, EqualityCopyAndMove)
{
    CMatIirNth a;
    ASSERT_TRUE(a.CalcCoefBwHPF(0.01, 5));
    CMatIirNth b = a;
    EXPECT_EQ(a, b);
    (void)a.Filtering(1.0);
    EXPECT_NE(a, b) << "same coefficients, different history";
    (void)b.Filtering(1.0);
    EXPECT_EQ(a, b);

    CMatIirNth moved(std::move(a));
    EXPECT_EQ(moved, b);
    EXPECT_EQ(a, CMatIirNth());  // NOLINT(bugprone-use-after-move): the moved-from state is defined

    CMatIir2th s;
    s.CalcCoefLPF(0.1, 2.0);
    (void)s.Filtering(1.0);
    CMatIir2th t;
    t = std::move(s);
    EXPECT_NE(t, CMatIir2th());
    EXPECT_EQ(s, CMatIir2th());  // NOLINT(bugprone-use-after-move)

    CMatIir1th nan;
    nan.ClearBuf(std::nan(""));
    const CMatIir1th nanCopy = nan;
    EXPECT_NE(nan, nanCopy) << "a NaN equals nothing";
}

TEST(MatIir, BlockFormsFilterInOrderAndInPlace)
{
    CMatIirNth ref;
    ASSERT_TRUE(ref.CalcCoefBwLPF(0.07, 4));
    CMatIirNth ptr = ref;
    CMatIirNth arr = ref;
    CMatIirNth inPlace = ref;

    std::vector<double> aIn(64);
    for (size_t i = 0; i < aIn.size(); ++i)
        aIn[i] = std::sin(0.9 * static_cast<double>(i)) + 0.25;
    const std::vector<double> aExpected = FilterAll(ref, aIn);

    std::vector<double> aOut(aIn.size());
    ASSERT_TRUE(ptr.Filtering(aOut.data(), aIn.data(), aIn.size()));
    EXPECT_EQ(aOut, aExpected);

    CDataArrayFloatT<double> in;
    in.SetSize(aIn.size(), aIn.data(), false);
    CDataArrayFloatT<double> out;
    out.SetSize(3, 9.0, false);
    ASSERT_TRUE(arr.Filtering(&out, in));
    ASSERT_EQ(out.size(), aIn.size());
    for (size_t i = 0; i < aIn.size(); ++i)
        EXPECT_EQ(out[i], aExpected[i]);

    ASSERT_TRUE(inPlace.Filtering(&in, in));
    for (size_t i = 0; i < aIn.size(); ++i)
        EXPECT_EQ(in[i], aExpected[i]);
}

TEST(MatIir, BlockFormsRefuseBadArguments)
{
    CMatIir2th iir;
    iir.CalcCoefLPF(0.1, kButterworthQ);
    const CMatIir2th before = iir;
    double buf[2] = {1.0, 2.0};
    EXPECT_FALSE(iir.Filtering(nullptr, buf, 2));
    EXPECT_FALSE(iir.Filtering(buf, nullptr, 2));
    EXPECT_FALSE(iir.Filtering(buf, buf, 0));
    CDataArrayFloatT<double> empty;
    CDataArrayFloatT<double> out;
    out.SetSize(4, 1.0, false);
    EXPECT_FALSE(iir.Filtering(nullptr, empty));
    EXPECT_FALSE(iir.Filtering(&out, empty));
    EXPECT_EQ(out.size(), 0u) << "the output takes the input's size first";
    EXPECT_FALSE(iir.Filtering(&empty, empty));
    EXPECT_EQ(iir, before);
}

TEST(MatIir, DecayingStateNeverGoesSubnormal)
{
    // A pole at 0.98 takes about 35000 samples from 1 to below the smallest normal double; the
    // state is snapped to zero instead of crawling through the subnormal range.
    CMatIirNth bw;
    ASSERT_TRUE(bw.CalcCoefBwLPF(0.003, 3));
    double y = bw.Filtering(1.0);
    for (int i = 0; i < 400000; ++i) {
        y = bw.Filtering(0.0);
        ASSERT_NE(std::fpclassify(y), FP_SUBNORMAL) << "sample " << i;
    }
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(bw, [] {
        CMatIirNth settled;
        (void)settled.CalcCoefBwLPF(0.003, 3);
        return settled;
    }()) << "every stored input and output is exactly zero again";
}

TEST(MatIir, PerSampleAndPointerFormsDoNotAllocate)
{
    CMatIirNth bw;
    ASSERT_TRUE(bw.CalcCoefBwLPF(0.1, 6));
    std::vector<double> aBuf(256, 1.0);
    j5_test::CAllocWatch watch;
    for (double v : aBuf)
        (void)bw.Filtering(v);
    ASSERT_TRUE(bw.Filtering(aBuf.data(), aBuf.data(), aBuf.size()));
    EXPECT_EQ(watch.Largest(), 0u);
}

}  // namespace
