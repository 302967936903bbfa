#include "random_hw/random_hw_real_fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using j5_plus::random_hw::CRandomHwRealFft;

// Two cosines read back with their amplitudes and phases on a window of lines, and the window's
// inverse is the sum of the cosines: the scaling the spectra and the drive synthesis rely on.
TEST(RandomHwRealFft, CosinesReadAsAmplitudesAndInverseRebuildsThem)
{
    constexpr size_t n = 256;
    CRandomHwRealFft fft;
    ASSERT_TRUE(fft.SetSize(n));
    std::vector<double> x(n);
    const double pi = std::numbers::pi;
    for (size_t j = 0; j < n; ++j) {
        const double t = 2 * pi * static_cast<double>(j) / n;
        x[j] = 0.75 + 1.5 * std::cos(5 * t + 0.3) + 0.25 * std::cos(40 * t - 1.0);
    }
    constexpr size_t first = 4;
    constexpr size_t count = 40;
    std::vector<double> re(count), im(count);
    ASSERT_TRUE(fft.Forward(x.data(), first, count, re.data(), im.data()));
    for (size_t k = 0; k < count; ++k) {
        const size_t line = first + k;
        const double amp = line == 5 ? 1.5 : line == 40 ? 0.25 : 0.0;
        EXPECT_NEAR(std::hypot(re[k], im[k]), amp, 1e-12) << "line " << line;
    }
    EXPECT_NEAR(std::atan2(im[1], re[1]), 0.3, 1e-12);
    EXPECT_NEAR(std::atan2(im[36], re[36]), -1.0, 1e-12);

    std::vector<double> y(n);
    ASSERT_TRUE(fft.Inverse(re.data(), im.data(), first, count, y.data()));
    for (size_t j = 0; j < n; ++j)
        EXPECT_NEAR(y[j], x[j] - 0.75, 1e-12) << "sample " << j;  // lines below `first` are gone
}

TEST(RandomHwRealFft, DcLineIsTwiceTheMeanWithoutImaginaryPartAndNeverSynthesized)
{
    CRandomHwRealFft fft;
    ASSERT_TRUE(fft.SetSize(16));
    std::vector<double> x(16, 0.5);
    double re = 0.0;
    double im = 1.0;
    ASSERT_TRUE(fft.Forward(x.data(), 0, 1, &re, &im));
    EXPECT_DOUBLE_EQ(re, 1.0);
    EXPECT_EQ(im, 0.0);
    std::vector<double> y(16, 9.0);
    ASSERT_TRUE(fft.Inverse(&re, &im, 0, 1, y.data()));
    for (double v : y)
        EXPECT_EQ(v, 0.0);
}

TEST(RandomHwRealFft, RefusesSizesAndLineWindowsItCannotServe)
{
    CRandomHwRealFft fft;
    EXPECT_FALSE(fft.SetSize(0));
    EXPECT_FALSE(fft.SetSize(1));
    EXPECT_FALSE(fft.SetSize(96));
    EXPECT_EQ(fft.GetSize(), 0u);
    std::vector<double> x(64, 1.0), re(64, 7.0), im(64, 7.0);
    EXPECT_FALSE(fft.Forward(x.data(), 0, 4, re.data(), im.data())) << "not sized";
    ASSERT_TRUE(fft.SetSize(64));
    EXPECT_FALSE(fft.Forward(x.data(), 0, 0, re.data(), im.data()));
    EXPECT_FALSE(fft.Forward(x.data(), 30, 3, re.data(), im.data())) << "past N/2";
    EXPECT_FALSE(fft.Inverse(re.data(), im.data(), 33, 1, x.data()));
    EXPECT_FALSE(fft.Forward(nullptr, 0, 4, re.data(), im.data()));
    EXPECT_EQ(re[0], 7.0);
    EXPECT_TRUE(fft.Forward(x.data(), 30, 2, re.data(), im.data()));
}

}  // namespace
