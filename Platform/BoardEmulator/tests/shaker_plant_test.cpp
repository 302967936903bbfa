#include "support/alloc_watch.h"

#include "Platform/BoardEmulator/shaker_plant.h"
#include "Platform/BoardEmulator/shaker_plant_private.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using plat_emu::CShakerPlant;
using plat_emu::EPlantSectionKind;
using plat_emu::PlantFile;
using Cplx = std::complex<double>;

constexpr double kPi = std::numbers::pi;
constexpr uint32_t kDelay = plat_emu::kRespDelaySamples;
// The input count at +10 V: where the plant clips.
const int32_t kClipCount = static_cast<int32_t>(std::floor(10.0 / plat_emu::kInpVoltsPerCount + 0.5));

PlantFile Parsed(const std::string& strText)
{
    PlantFile file;
    std::string strWhy;
    EXPECT_TRUE(plat_emu::ParsePlantFile(strText, &file, &strWhy)) << strWhy << "\n" << strText;
    return file;
}

int32_t WordOf(double dVolts)
{
    return static_cast<int32_t>(std::clamp(std::llround(dVolts * plat_emu::kOutCountsPerVolt),
                                           static_cast<long long>(INT32_MIN),
                                           static_cast<long long>(INT32_MAX)));
}

// A plant on a board of `uOut` outputs and `uIn` inputs, fed frame by frame. Frames have an
// odd length so that every delay crosses frame edges.
class CRig {
public:
    CRig(const std::string& strFile, double dFsHz, uint32_t uOut, uint32_t uIn, uint32_t uFrame = 97)
        : m_plant(Parsed("plant shaker\n" + strFile)), m_uOut(uOut), m_uIn(uIn), m_uFrame(uFrame)
    {
        EXPECT_TRUE(m_plant.Prepare(dFsHz, uFrame, uOut, uIn)) << m_plant.GetPrepareError();
    }

    CShakerPlant& Plant() { return m_plant; }

    // Input counts for a drive given as volts per sample and output (interleaved). The last
    // frame is filled up with rest; what it gives back is cut to the drive's length.
    std::vector<int32_t> RunCounts(const std::vector<double>& adDriveV)
    {
        const size_t uSamples = m_uOut == 0 ? adDriveV.size() : adDriveV.size() / m_uOut;
        const size_t uFrames = (uSamples + m_uFrame - 1) / m_uFrame;
        std::vector<int32_t> aOut(std::max<size_t>(1, uFrames * m_uFrame * m_uOut), 0);
        for (size_t i = 0; i < uSamples * m_uOut; ++i)
            aOut[i] = WordOf(adDriveV[i]);
        std::vector<int32_t> aIn(uFrames * m_uFrame * m_uIn, 0x5A5A5A5A);
        const std::vector<uint8_t> aMap(plat_emu::kLoopMapSize, plat_emu::kLoopMapNone);
        for (size_t f = 0; f < uFrames; ++f)
            m_plant.ProcessFrame(m_uOut == 0 ? nullptr : aOut.data() + f * m_uFrame * m_uOut,
                                 aIn.data() + f * m_uFrame * m_uIn, aMap.data());
        aIn.resize(uSamples * m_uIn);
        return aIn;
    }
    std::vector<double> RunVolts(const std::vector<double>& adDriveV)
    {
        const std::vector<int32_t> aCounts = RunCounts(adDriveV);
        std::vector<double> adV(aCounts.size());
        for (size_t i = 0; i < aCounts.size(); ++i)
            adV[i] = aCounts[i] * plat_emu::kInpVoltsPerCount;
        return adV;
    }

private:
    CShakerPlant m_plant;
    uint32_t m_uOut;
    uint32_t m_uIn;
    uint32_t m_uFrame;
};

// The continuous-time sections, written out from their definitions.
Cplx Analog(EPlantSectionKind eKind, double dF0Hz, double dQ, double dGain, Cplx s)
{
    const double w0 = 2.0 * kPi * dF0Hz;
    const Cplx den2 = s * s + w0 / dQ * s + w0 * w0;
    switch (eKind) {
    case EPlantSectionKind::Mode:
        return (s * s + dGain * w0 / dQ * s + w0 * w0) / den2;
    case EPlantSectionKind::Lowpass1:
        return w0 / (s + w0);
    case EPlantSectionKind::Highpass1:
        return s / (s + w0);
    case EPlantSectionKind::Lowpass2:
        return w0 * w0 / den2;
    case EPlantSectionKind::Highpass2:
        return s * s / den2;
    }
    return 0.0;
}

// The section as the board runs it: the bilinear transform pre-warped at f0 maps the digital
// frequency f onto the analog frequency K tan(pi f / fs), K = w0 / tan(pi f0 / fs).
Cplx Digital(EPlantSectionKind eKind, double dF0Hz, double dQ, double dGain, double dFHz, double dFsHz)
{
    const double k = 2.0 * kPi * dF0Hz / std::tan(kPi * dF0Hz / dFsHz);
    return Analog(eKind, dF0Hz, dQ, dGain, Cplx(0.0, k * std::tan(kPi * dFHz / dFsHz)));
}

double Db(double d)
{
    return 20.0 * std::log10(d);
}

constexpr double kFs = 102400.0;
constexpr size_t kWindow = 10240;  // 0.1 s: a whole number of periods of every multiple of 10 Hz

// Drives output 0 with a sine of 0.5 V at dFHz (a multiple of 10 Hz), lets the transient die
// away and measures input 0 against the drive 52 samples before it, by a single-bin DFT over
// whole periods. The result is the response with the board's delay taken out.
Cplx Measure(CRig& rig, double dFHz, double dSettleS)
{
    rig.Plant().Reset();
    const size_t uSettle = static_cast<size_t>(std::ceil(dSettleS * kFs));
    const size_t uTotal = uSettle + kDelay + kWindow;
    std::vector<double> adDrive(uTotal);
    const double w = 2.0 * kPi * dFHz / kFs;
    for (size_t n = 0; n < uTotal; ++n)
        adDrive[n] = 0.5 * std::sin(w * static_cast<double>(n));
    const std::vector<double> adIn = rig.RunVolts(adDrive);
    Cplx x;
    Cplx y;
    for (size_t n = uSettle + kDelay; n < uTotal; ++n) {
        const Cplx e = std::polar(1.0, -w * static_cast<double>(n));
        x += adDrive[n - kDelay] * e;
        y += adIn[n] * e;
    }
    return y / x;
}

struct SectionCase {
    const char* name;
    const char* lines;  // after "plant shaker"
    EPlantSectionKind eKind;
    double dF0Hz;
    double dQ;
    double dGain;
};

class ShakerSection : public ::testing::TestWithParam<SectionCase> {
protected:
    double SettleS() const
    {
        const SectionCase& c = GetParam();
        const double w0 = 2.0 * kPi * c.dF0Hz;
        const double dTau = c.dQ > 0.0 ? 2.0 * c.dQ / w0 : 1.0 / w0;  // envelope time constant
        return 20.0 * dTau + 0.01;
    }
    std::vector<double> Frequencies() const
    {
        std::vector<double> ad;
        for (double dRatio : {0.2, 0.5, 0.8, 0.95, 1.0, 1.05, 1.25, 2.0, 3.0}) {
            const double f = 10.0 * std::round(GetParam().dF0Hz * dRatio / 10.0);
            if (f >= 10.0 && f < 0.45 * kFs && std::find(ad.begin(), ad.end(), f) == ad.end())
                ad.push_back(f);
        }
        return ad;
    }
};

// The measured response equals the section's own digital response in magnitude and phase
// (quantisation and the remains of the transient are below 1e-6 of it; 1e-4 leaves room), and
// therefore the board's delay is exactly 52 samples at every frequency. Well below the Nyquist
// frequency (fs / 20) it also stays within 0.5 dB of the continuous-time section.
TEST_P(ShakerSection, MeetsItsAnalyticResponse)
{
    const SectionCase& c = GetParam();
    CRig rig(c.lines, kFs, 1, 1);
    for (double f : Frequencies()) {
        const Cplx h = Measure(rig, f, SettleS());
        const Cplx hDigital = Digital(c.eKind, c.dF0Hz, c.dQ, c.dGain, f, kFs);
        EXPECT_LT(std::abs(h - hDigital), 1e-4 * std::abs(hDigital))
            << "at " << f << " Hz: measured " << h << ", digital " << hDigital;
        if (f <= kFs / 20.0) {
            const Cplx hAnalog = Analog(c.eKind, c.dF0Hz, c.dQ, c.dGain, Cplx(0.0, 2.0 * kPi * f));
            EXPECT_NEAR(Db(std::abs(h)), Db(std::abs(hAnalog)), 0.5) << "at " << f << " Hz";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sections, ShakerSection,
    ::testing::Values(
        SectionCase{"Resonance", "path 0 0 1\nmode 1000 q 20 10\n", EPlantSectionKind::Mode, 1000, 20, 10},
        SectionCase{"AntiResonanceByZeta", "path 0 0 1\nmode 600 zeta 0.05 0.2\n", EPlantSectionKind::Mode,
                    600, 10, 0.2},
        SectionCase{"ResonanceNearNyquist", "path 0 0 1\nmode 40000 q 10 5\n", EPlantSectionKind::Mode, 40000,
                    10, 5},
        SectionCase{"Lowpass1", "path 0 0 1\nlowpass 800\n", EPlantSectionKind::Lowpass1, 800, 0, 1},
        SectionCase{"Lowpass2", "path 0 0 1\nlowpass 1500 q 0.707\n", EPlantSectionKind::Lowpass2, 1500,
                    0.707, 1},
        SectionCase{"Highpass1", "path 0 0 1\nhighpass 50\n", EPlantSectionKind::Highpass1, 50, 0, 1},
        SectionCase{"Highpass2", "path 0 0 1\nhighpass 40 q 3\n", EPlantSectionKind::Highpass2, 40, 3, 1},
        SectionCase{"Armature", "armature 0 900 q 0.8\npath 0 0 1\n", EPlantSectionKind::Lowpass2, 900, 0.8,
                    1},
        SectionCase{"ArmatureFirstOrder", "armature 0 700\npath 0 0 1\n", EPlantSectionKind::Lowpass1, 700, 0,
                    1},
        SectionCase{"Suspension", "suspension 0 30 q 2\npath 0 0 1\n", EPlantSectionKind::Highpass2, 30, 2,
                    1}),
    [](const auto& info) { return std::string(info.param.name); });

// A resonance peaks at its own frequency with its own gain, also close to the Nyquist
// frequency, where an unwarped bilinear transform would pull it down by several percent.
TEST(ShakerPlant, ResonancePeaksAtItsFrequencyWithItsGain)
{
    for (const double dF0 : {1000.0, 40000.0}) {
        CRig rig("path 0 0 1\nmode " + std::to_string(dF0) + " q 20 10\n", kFs, 1, 1);
        const double dSettle = 20.0 * 2.0 * 20.0 / (2.0 * kPi * dF0) + 0.01;
        double dBest = 0.0;
        double dBestF = 0.0;
        for (double f = dF0 - 50.0; f <= dF0 + 50.0; f += 10.0) {
            const double dMag = std::abs(Measure(rig, f, dSettle));
            if (dMag > dBest) {
                dBest = dMag;
                dBestF = f;
            }
        }
        EXPECT_EQ(dBestF, dF0);
        EXPECT_NEAR(Db(dBest), Db(10.0), 0.001) << "at " << dF0 << " Hz";
    }
}

// The drive of sample n reaches the inputs at n + 52 plus the path's delay, scaled by the
// amplifier, the path and the sensor, and rounded to the count the board would give.
TEST(ShakerPlant, PulseArrivesAfterTheBoardDelayAndThePathDelay)
{
    CRig rig("amplifier 0 2\npath 0 0 0.5\npath 0 1 1 delay 7\nsensor 1 -3\n", 10240.0, 1, 2);
    std::vector<double> adDrive(400, 0.0);
    adDrive[100] = 1.25;
    const std::vector<int32_t> aIn = rig.RunCounts(adDrive);
    const double dSentV = WordOf(1.25) / plat_emu::kOutCountsPerVolt;
    const int32_t i32Pulse0 = static_cast<int32_t>(std::floor(dSentV / plat_emu::kInpVoltsPerCount + 0.5));
    const int32_t i32Pulse1 =
        static_cast<int32_t>(std::floor(-6.0 * dSentV / plat_emu::kInpVoltsPerCount + 0.5));
    for (size_t n = 0; n < 400; ++n) {
        EXPECT_EQ(aIn[2 * n], n == 100 + kDelay ? i32Pulse0 : 0) << "input 0, sample " << n;
        EXPECT_EQ(aIn[2 * n + 1], n == 100 + kDelay + 7 ? i32Pulse1 : 0) << "input 1, sample " << n;
    }
}

// Output words become volts at 214748364.7 per volt and inputs are rounded, floor(x + 0.5), at
// 4.7063253012048196e-9 V per count; beyond +-10 V the inputs stay at full scale.
TEST(ShakerPlant, InputsRoundToCountsAndClipAtFullScale)
{
    CRig rig("path 0 0 1\npath 0 1 4\n", 10240.0, 1, 2, 16);
    const std::vector<int32_t> aWords = {0,          1,         -1,        123456789, -987654321,
                                         2147483647, INT32_MIN, 600000000, -600000000};
    std::vector<int32_t> aOut(16, 0);
    std::copy(aWords.begin(), aWords.end(), aOut.begin());
    std::vector<int32_t> aIn(32);
    const std::vector<uint8_t> aMap(plat_emu::kLoopMapSize, plat_emu::kLoopMapNone);
    const std::vector<int32_t> aRest(16, 0);
    rig.Plant().ProcessFrame(aOut.data(), aIn.data(), aMap.data());
    for (int f = 0; f < 3; ++f)
        rig.Plant().ProcessFrame(aRest.data(), aIn.data(), aMap.data());
    // Sample 52 is sample 4 of the fourth frame.
    for (size_t k = 0; k < aWords.size(); ++k) {
        const double dV = aWords[k] / plat_emu::kOutCountsPerVolt;
        const auto counts = [](double v) {
            return static_cast<int32_t>(
                std::floor(std::clamp(v, -10.0, 10.0) / plat_emu::kInpVoltsPerCount + 0.5));
        };
        EXPECT_EQ(aIn[2 * (4 + k)], counts(dV)) << "word " << aWords[k];
        EXPECT_EQ(aIn[2 * (4 + k) + 1], counts(4.0 * dV)) << "word " << aWords[k] << " times 4";
    }
    EXPECT_EQ(aIn[2 * (4 + 5) + 1], kClipCount);
    EXPECT_EQ(aIn[2 * (4 + 6) + 1], -kClipCount);
}

// Each input is the sum of its paths, each with its own gain and delay; inputs that no path
// reaches read 0.
TEST(ShakerPlant, MatrixAddsThePathsOfEachInput)
{
    CRig rig("path 0 0 1\npath 1 0 -0.5 delay 3\npath 1 1 2\npath 0 2 0.25 delay 11\n", 10240.0, 2, 4);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    constexpr size_t kN = 2000;
    std::vector<double> adDrive(2 * kN);
    for (double& d : adDrive)
        d = dist(rng);
    const std::vector<double> adIn = rig.RunVolts(adDrive);
    const auto x = [&](size_t o, size_t n, size_t d) {
        return n >= kDelay + d ? std::round(adDrive[2 * (n - kDelay - d) + o] * plat_emu::kOutCountsPerVolt) /
                                     plat_emu::kOutCountsPerVolt
                               : 0.0;
    };
    const double dCount = plat_emu::kInpVoltsPerCount;
    for (size_t n = 0; n < kN; ++n) {
        ASSERT_NEAR(adIn[4 * n + 0], x(0, n, 0) - 0.5 * x(1, n, 3), dCount) << "sample " << n;
        ASSERT_NEAR(adIn[4 * n + 1], 2.0 * x(1, n, 0), dCount) << "sample " << n;
        ASSERT_NEAR(adIn[4 * n + 2], 0.25 * x(0, n, 11), dCount) << "sample " << n;
        ASSERT_EQ(adIn[4 * n + 3], 0.0) << "sample " << n;
    }
}

struct NoiseStats {
    double dMean = 0.0;
    double dRms = 0.0;
    double dKurtosis = 0.0;
};

NoiseStats StatsOf(const std::vector<double>& adV, size_t uStride, size_t uFirst)
{
    double s1 = 0.0;
    double s2 = 0.0;
    double s4 = 0.0;
    size_t n = 0;
    for (size_t i = uFirst; i < adV.size(); i += uStride, ++n) {
        s1 += adV[i];
        s2 += adV[i] * adV[i];
        s4 += adV[i] * adV[i] * adV[i] * adV[i];
    }
    const double dN = static_cast<double>(n);
    return {s1 / dN, std::sqrt(s2 / dN), (s4 / dN) / ((s2 / dN) * (s2 / dN))};
}

// Sensor noise has the stated rms, zero mean and a normal shape on every input, independent
// between inputs; `noise all` covers the inputs without their own level. Tolerances are five
// standard errors for 100000 samples: rms 1/sqrt(2N) relative, mean rms/sqrt(N), kurtosis
// sqrt(24/N), correlation 1/sqrt(N).
TEST(ShakerPlant, NoiseHasItsLevelAndShapeOnEachInput)
{
    constexpr size_t kN = 100000;
    CRig rig("seed 42\nnoise all 0.01\nnoise 2 0.2\nnoise 3 0\n", 102400.0, 0, 5, 1024);
    const std::vector<double> adIn = rig.RunVolts(std::vector<double>(kN, 0.0));
    const double adRms[5] = {0.01, 0.01, 0.2, 0.0, 0.01};
    for (size_t i = 0; i < 5; ++i) {
        const NoiseStats st = StatsOf(adIn, 5, i);
        if (adRms[i] == 0.0) {
            EXPECT_EQ(st.dRms, 0.0);
            continue;
        }
        EXPECT_NEAR(st.dRms, adRms[i], adRms[i] * 5.0 / std::sqrt(2.0 * kN)) << "input " << i;
        EXPECT_NEAR(st.dMean, 0.0, adRms[i] * 5.0 / std::sqrt(kN)) << "input " << i;
        EXPECT_NEAR(st.dKurtosis, 3.0, 5.0 * std::sqrt(24.0 / kN)) << "input " << i;
    }
    double dCross = 0.0;
    for (size_t n = 0; n < kN; ++n)
        dCross += adIn[5 * n] * adIn[5 * n + 1];
    EXPECT_LT(std::fabs(dCross / kN) / (0.01 * 0.01), 5.0 / std::sqrt(kN));
}

// The same seed gives the same samples, run after run (a Reset starts the noise again) and
// plant after plant; another seed gives others.
TEST(ShakerPlant, NoiseRepeatsWithItsSeed)
{
    const std::string strRig = "noise all 0.05\npath 0 0 1\n";
    const std::vector<double> adDrive(3000, 0.25);
    CRig a("seed 99\n" + strRig, 51200.0, 1, 3);
    CRig b("seed 99\n" + strRig, 51200.0, 1, 3);
    CRig c("seed 100\n" + strRig, 51200.0, 1, 3);
    const std::vector<int32_t> aFirst = a.RunCounts(adDrive);
    EXPECT_EQ(b.RunCounts(adDrive), aFirst);
    a.Plant().Reset();
    EXPECT_EQ(a.RunCounts(adDrive), aFirst);
    const std::vector<int32_t> aOther = c.RunCounts(adDrive);
    size_t uSame = 0;
    for (size_t i = 0; i < aFirst.size(); ++i)
        uSame += aFirst[i] == aOther[i] ? 1 : 0;
    EXPECT_LT(uSame, aFirst.size() / 100);
}

// Every scenario switch acts on its own output from the input sample at its time on, counted
// from the start of the run, so that a Reset plays it again.
TEST(ShakerPlant, OpenLoopCutsTheDriveAtItsTime)
{
    // 0.05 s at 10240 Hz is sample 512.
    CRig rig("path 0 0 1\npath 1 1 1\nopen-loop 0.05 0\n", 10240.0, 2, 2);
    const std::vector<double> adDrive(2 * 2000, 0.75);
    for (int iRun = 0; iRun < 2; ++iRun) {
        rig.Plant().Reset();
        const std::vector<double> adIn = rig.RunVolts(adDrive);
        for (size_t n = kDelay; n < 2000; ++n) {
            ASSERT_NEAR(adIn[2 * n], n < 512 ? 0.75 : 0.0, 1e-8) << "run " << iRun << ", sample " << n;
            ASSERT_NEAR(adIn[2 * n + 1], 0.75, 1e-8) << "run " << iRun << ", sample " << n;
        }
    }
}

TEST(ShakerPlant, GainStepChangesTheGainAtItsTime)
{
    CRig rig("path 0 0 1\ngain-step 0.05 -6\n", 10240.0, 1, 1);
    const std::vector<double> adIn = rig.RunVolts(std::vector<double>(2000, 1.0));
    const double dStep = std::pow(10.0, -6.0 / 20.0);
    for (size_t n = kDelay; n < 2000; ++n)
        ASSERT_NEAR(adIn[n], n < 512 ? 1.0 : dStep, 1e-8) << "sample " << n;
}

// 120 dB per minute is 2 dB per second: at input sample n the gain is 10^(2 n / fs / 20).
TEST(ShakerPlant, DriftChangesTheGainLinearlyInDecibels)
{
    constexpr double kFsDrift = 2048.0;
    CRig rig("path 0 0 1\ndrift 120\n", kFsDrift, 1, 1, 100);
    const std::vector<double> adIn = rig.RunVolts(std::vector<double>(4 * 2048, 0.5));
    for (size_t n = kDelay; n < adIn.size(); n += 97) {
        const double dGain = std::pow(10.0, 2.0 * static_cast<double>(n) / kFsDrift / 20.0);
        ASSERT_NEAR(adIn[n], 0.5 * dGain, 1e-8) << "sample " << n;
    }
}

// Drive volts up to the knee pass unchanged; beyond it they follow
// knee + (ceiling - knee) tanh((|v| - knee) / (ceiling - knee)), toward the ceiling.
TEST(ShakerPlant, SaturationCompressesAboveTheKnee)
{
    CRig rig("path 0 0 1\nsaturation 2 3\n", 10240.0, 1, 1);
    const std::vector<double> adLevels = {1.0, 2.0, 2.5, -2.5, 5.0, -9.0};
    std::vector<double> adDrive;
    for (double d : adLevels)
        adDrive.insert(adDrive.end(), 10, d);
    adDrive.resize(adDrive.size() + kDelay, 0.0);
    const std::vector<double> adIn = rig.RunVolts(adDrive);
    for (size_t k = 0; k < adLevels.size(); ++k) {
        const double v = std::round(adLevels[k] * plat_emu::kOutCountsPerVolt) / plat_emu::kOutCountsPerVolt;
        const double dExpected =
            std::fabs(v) <= 2.0 ? v : std::copysign(2.0 + std::tanh((std::fabs(v) - 2.0) / 1.0), v);
        EXPECT_NEAR(adIn[kDelay + 10 * k + 5], dExpected, 1e-8) << "drive " << adLevels[k] << " V";
    }
}

// The settling offset decays with its time constant from the plant's first frame and carries
// on through a Reset: a new DMA set-up does not power the sensors up again.
TEST(ShakerPlant, IepeOffsetDecaysFromTheFirstFrame)
{
    constexpr double kFsIepe = 10240.0;
    CRig rig("iepe 1 2.5 0.02\n", kFsIepe, 1, 2, 64);
    const std::vector<double> adFirst = rig.RunVolts(std::vector<double>(640, 0.0));
    rig.Plant().Reset();
    const std::vector<double> adSecond = rig.RunVolts(std::vector<double>(640, 0.0));
    for (size_t n = 0; n < 1280; n += 37) {
        const double dV = n < 640 ? adFirst[2 * n + 1] : adSecond[2 * (n - 640) + 1];
        ASSERT_NEAR(dV, 2.5 * std::exp(-static_cast<double>(n) / (kFsIepe * 0.02)), 1e-8) << "sample " << n;
        ASSERT_EQ(n < 640 ? adFirst[2 * n] : adSecond[2 * (n - 640)], 0.0);
    }
}

// A gain driven past the range of doubles (1000 dB a minute for ten minutes) leaves every
// input a defined count: full scale while driven, 0 once the response is no number at all.
TEST(ShakerPlant, GainBeyondTheRangeOfDoublesStaysDefined)
{
    CRig rig("path 0 0 1\ndrift 1000\n", 10.0, 1, 1, 10);
    std::vector<double> adDrive(6000, 0.0);
    std::fill(adDrive.begin() + 4000, adDrive.begin() + 5000, 1.0);
    const std::vector<int32_t> aIn = rig.RunCounts(adDrive);
    for (size_t n = 3800; n < aIn.size(); ++n)
        ASSERT_TRUE(aIn[n] == 0 || aIn[n] == kClipCount) << "sample " << n << ": " << aIn[n];
}

// A frame allocates nothing, whatever the plant holds.
TEST(ShakerPlant, FrameAllocatesNothing)
{
    CRig rig("seed 3\nnoise all 0.001\niepe 0 1 0.1\narmature 0 2000 q 0.7\nsuspension 0 8 q 2\n"
             "path 0 0 1 delay 5\nmode 100 q 10 3\nmode 300 zeta 0.1 0.5\nhighpass 2\n"
             "path 1 1 2\nlowpass 5000\ndrift 1\nsaturation 5 8\n",
             51200.0, 2, 2, 512);
    std::vector<int32_t> aOut(1024, 1000000);
    std::vector<int32_t> aIn(1024);
    const std::vector<uint8_t> aMap(plat_emu::kLoopMapSize, plat_emu::kLoopMapNone);
    rig.Plant().ProcessFrame(aOut.data(), aIn.data(), aMap.data());
    j5_test::CAllocWatch watch;
    for (int f = 0; f < 4; ++f)
        rig.Plant().ProcessFrame(aOut.data(), aIn.data(), aMap.data());
    rig.Plant().Reset();
    rig.Plant().ProcessFrame(aOut.data(), aIn.data(), aMap.data());
    EXPECT_EQ(watch.Largest(), 0u);
}

// Every cascade kernel the machine runs gives the portable kernel's numbers bit for bit, and
// those are the sections' transposed direct form II, lane by lane and section after section.
TEST(ShakerPlant, CascadeKernelsAgreeBitForBit)
{
    namespace sd = plat_emu::shaker_detail;
    constexpr size_t kSections = 3;
    constexpr size_t kGroups = 2;
    constexpr size_t kPaths = kGroups * sd::kLanes;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> dist(-0.9, 0.9);
    std::vector<double> adBlocks(kSections * kGroups * sd::kBlock);
    for (double& d : adBlocks)
        d = dist(rng);
    std::vector<std::vector<double>> aadInput(40, std::vector<double>(kPaths));
    for (auto& ad : aadInput)
        for (double& d : ad)
            d = dist(rng);

    // The reference: each path through its sections one after the other, in plain doubles.
    std::vector<double> adRefBlocks = adBlocks;
    std::vector<std::vector<double>> aadRef = aadInput;
    for (auto& adSample : aadRef) {
        for (size_t p = 0; p < kPaths; ++p) {
            double x = adSample[p];
            for (size_t k = 0; k < kSections; ++k) {
                double* b = &adRefBlocks[(k * kGroups + p / sd::kLanes) * sd::kBlock + p % sd::kLanes];
                const double y = b[sd::kB0] * x + b[sd::kS1];
                b[sd::kS1] = b[sd::kB1] * x - b[sd::kA1] * y + b[sd::kS2];
                b[sd::kS2] = b[sd::kB2] * x - b[sd::kA2] * y;
                x = y;
            }
            adSample[p] = x;
        }
    }

    std::vector<std::vector<double>> aadPortable;
    for (const auto& [pszName, pfn] : sd::CascadeKernels()) {
        std::vector<double> adKernelBlocks = adBlocks;
        std::vector<std::vector<double>> aadOut = aadInput;
        for (auto& adSample : aadOut)
            pfn(adSample.data(), adKernelBlocks.data(), kSections, kGroups);
        if (aadPortable.empty()) {
            aadPortable = aadOut;
            for (size_t n = 0; n < aadOut.size(); ++n)
                for (size_t p = 0; p < kPaths; ++p)
                    ASSERT_NEAR(aadOut[n][p], aadRef[n][p], 1e-12) << "sample " << n << ", path " << p;
            continue;
        }
        for (size_t n = 0; n < aadOut.size(); ++n)
            ASSERT_EQ(std::memcmp(aadOut[n].data(), aadPortable[n].data(), kPaths * sizeof(double)), 0)
                << pszName << " differs at sample " << n;
    }
}

struct PrepareCase {
    const char* name;
    const char* file;
    double dFsHz;
    uint32_t uOut;
    uint32_t uIn;
    bool bOk;
};

class ShakerPrepare : public ::testing::TestWithParam<PrepareCase> {};

// A plant that cannot run a set-up says why and writes no frame; a set-up without outputs
// runs with the drives at rest.
TEST_P(ShakerPrepare, RunsOnlyWhatTheFileCanServe)
{
    const PrepareCase& c = GetParam();
    CShakerPlant plant(Parsed(std::string("plant shaker\n") + c.file));
    ASSERT_EQ(plant.Prepare(c.dFsHz, 8, c.uOut, c.uIn), c.bOk) << plant.GetPrepareError();
    EXPECT_EQ(plant.GetPrepareError().empty(), c.bOk);
    std::vector<int32_t> aOut(8 * std::max<uint32_t>(c.uOut, 1), 0);
    std::vector<int32_t> aIn(8 * std::max<uint32_t>(c.uIn, 1), 77);
    const std::vector<uint8_t> aMap(plat_emu::kLoopMapSize, plat_emu::kLoopMapNone);
    plant.ProcessFrame(c.uOut == 0 ? nullptr : aOut.data(), aIn.data(), aMap.data());
    const size_t uUntouched = static_cast<size_t>(std::count(aIn.begin(), aIn.end(), 77));
    EXPECT_EQ(uUntouched, c.bOk ? aIn.size() - 8u * c.uIn : aIn.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShakerPrepare,
    ::testing::Values(PrepareCase{"Fits", "path 1 2 1\n", 10240.0, 2, 3, true},
                      PrepareCase{"MoreChannelsThanNamed", "path 1 2 1\n", 10240.0, 4, 8, true},
                      PrepareCase{"NoOutputsDrivesAtRest", "path 1 2 1\n", 10240.0, 0, 3, true},
                      PrepareCase{"InputMissing", "path 1 2 1\n", 10240.0, 2, 2, false},
                      PrepareCase{"OutputMissing", "path 1 2 1\n", 10240.0, 1, 3, false},
                      PrepareCase{"NoiseInputMissing", "noise 5 0.1\n", 10240.0, 1, 5, false},
                      PrepareCase{"ScenarioOutputMissing", "open-loop 1 3\n", 10240.0, 3, 1, false},
                      PrepareCase{"ModeBelowNyquist", "path 0 0 1\nmode 5119 q 2 2\n", 10240.0, 1, 1, true},
                      PrepareCase{"ModeAtNyquist", "path 0 0 1\nmode 5120 q 2 2\n", 10240.0, 1, 1, false},
                      PrepareCase{"ArmatureAboveNyquist", "armature 0 6000\n", 10240.0, 1, 1, false},
                      PrepareCase{"RateZero", "", 0.0, 1, 1, false},
                      PrepareCase{"RateNotANumber", "", std::nan(""), 1, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
