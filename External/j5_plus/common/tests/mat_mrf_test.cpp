#include "common/mat_fir_std_coef.h"
#include "common/mat_mrf.h"
#include "common/tests/dsp_test_util.h"
#include "support/alloc_watch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CDataArrayIntegerT;
using j5_plus::common::CMatFir;
using j5_plus::common::CMatMrf;
namespace matmrf = j5_plus::common::matmrf;

constexpr CMatFir::RATE_CONV kNone = CMatFir::RATE_CONV_NONE;
constexpr CMatFir::RATE_CONV kUp = CMatFir::RATE_CONV_UP;
constexpr CMatFir::RATE_CONV kDown = CMatFir::RATE_CONV_DOWN;

// The over-sampling table as the board documents it: per code, its stages from the high-rate
// side to the low-rate side as (built-in filter, ratio).
struct OvsCase {
    const char* name;
    int32_t iCode;
    uint32_t nRatio;
    std::vector<std::pair<int32_t, uint32_t>> aStage;
};

const std::vector<OvsCase>& OvsTable()
{
    static const std::vector<OvsCase> table = {
        {"Ratio1", 1, 1, {}},
        {"Ratio2", 2, 2, {{1, 2}}},
        {"Ratio4", 3, 4, {{3, 4}}},
        {"Ratio5", 4, 5, {{5, 5}}},
        {"Ratio8", 5, 8, {{4, 4}, {1, 2}}},
        {"Ratio10", 6, 10, {{6, 5}, {1, 2}}},
        {"Ratio16", 7, 16, {{4, 4}, {3, 4}}},
        {"Ratio20", 8, 20, {{6, 5}, {3, 4}}},
        {"Ratio25", 9, 25, {{6, 5}, {5, 5}}},
        {"Ratio32", 10, 32, {{4, 4}, {4, 4}, {1, 2}}},
        {"Ratio40", 11, 40, {{6, 5}, {4, 4}, {1, 2}}},
        {"Ratio50", 12, 50, {{6, 5}, {6, 5}, {1, 2}}},
        {"Ratio80", 13, 80, {{6, 5}, {4, 4}, {3, 4}}},
        {"Ratio100", 14, 100, {{6, 5}, {6, 5}, {3, 4}}},
        {"Ratio160", 15, 160, {{6, 5}, {4, 4}, {4, 4}, {1, 2}}},
        {"Ratio200", 16, 200, {{6, 5}, {6, 5}, {4, 4}, {1, 2}}},
        {"Ratio250", 17, 250, {{6, 5}, {6, 5}, {6, 5}, {1, 2}}},
        {"Ratio320", 18, 320, {{6, 5}, {4, 4}, {4, 4}, {3, 4}}},
        {"Ratio400", 19, 400, {{6, 5}, {6, 5}, {4, 4}, {3, 4}}},
        {"Ratio500", 20, 500, {{6, 5}, {6, 5}, {6, 5}, {3, 4}}},
    };
    return table;
}

matmrf::OVS_RAT Code(int32_t i)
{
    return static_cast<matmrf::OVS_RAT>(i);
}

CMatMrf Converter(CMatFir::RATE_CONV eMode, int32_t iCode, uint64_t nRingLen, bool bThrough = false)
{
    CMatMrf mrf;
    mrf.SetConvCond(eMode, Code(iCode), nRingLen, bThrough);
    return mrf;
}

TEST(MatMrf, DefaultPassesSamplesUnchanged)
{
    CMatMrf mrf;
    EXPECT_EQ(mrf.GetDelay(), 0.0);
    const std::vector<double> aIn = {1.5, -2.0, 3.25, 0.0, 1e-300};
    EXPECT_EQ(j5_test::FeedAndTake(mrf, aIn), aIn);
    for (int i = 0; i < 1024; ++i)
        ASSERT_TRUE(mrf.SetInputData(i));
    EXPECT_EQ(mrf.GetNumOutputData(), 1024u) << "a ring of 1024 samples";
    EXPECT_FALSE(mrf.SetInputData(0.0));
}

TEST(MatMrf, NoConversionIsAlwaysModeNoneWithCodeOne)
{
    EXPECT_EQ(Converter(kUp, 1, CMatMrf::kDefaultRingLen), CMatMrf());
    EXPECT_EQ(Converter(kNone, 7, CMatMrf::kDefaultRingLen), CMatMrf());
    EXPECT_NE(Converter(kDown, 7, CMatMrf::kDefaultRingLen), CMatMrf());
    CMatMrf mrf = Converter(kDown, 7, 64);
    mrf.Initialize();
    EXPECT_EQ(mrf, CMatMrf());
}

TEST(MatMrf, UnknownCodeChangesNothing)
{
    CMatMrf mrf = Converter(kDown, 5, 64);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(mrf.SetInputData(std::sin(i)));
    const CMatMrf before = mrf;
    mrf.SetConvCond(kDown, Code(0), 32, false);
    EXPECT_EQ(mrf, before);
    mrf.SetConvCond(kUp, Code(21), 32, true);
    EXPECT_EQ(mrf, before);
}

TEST(MatMrf, CodeToRatio)
{
    for (const OvsCase& oc : OvsTable())
        EXPECT_EQ(CMatMrf::ConvCodeToOvsRat(Code(oc.iCode)), oc.nRatio) << oc.name;
    EXPECT_EQ(CMatMrf::ConvCodeToOvsRat(Code(0)), 0u);
    EXPECT_EQ(CMatMrf::ConvCodeToOvsRat(Code(21)), 0u);
    EXPECT_EQ(CMatMrf::ConvCodeToOvsRat(Code(-1)), 0u);
}

// A hand-built chain of stages in the documented order, run the same way.
class CRefChain {
public:
    CRefChain(const OvsCase& oc, CMatFir::RATE_CONV eMode, bool bThrough)
    {
        std::vector<std::pair<int32_t, uint32_t>> aStage = oc.aStage;
        if (eMode == kUp)
            aStage.assign(oc.aStage.rbegin(), oc.aStage.rend());  // sharp filter first
        for (const auto& [iKind, nRatio] : aStage) {
            CMatFir fir;
            EXPECT_TRUE(fir.SetStdCoef(static_cast<CMatFir::FIR_COEF>(iKind), bThrough));
            fir.SetRateConv(eMode, nRatio);
            fir.SetOutBufSize(4096);
            fir.PrepFir();
            m_aFir.push_back(fir);
        }
    }
    std::vector<double> Convert(const std::vector<double>& aIn)
    {
        std::vector<double> aOut;
        for (double x : aIn)
            Feed(0, x, aOut);
        return aOut;
    }

private:
    void Feed(size_t j, double x, std::vector<double>& aOut)
    {
        if (j == m_aFir.size()) {
            aOut.push_back(x);
            return;
        }
        EXPECT_TRUE(m_aFir[j].SetInputData(x));
        while (m_aFir[j].GetNumOutputData() > 0)
            Feed(j + 1, m_aFir[j].GetOutputData(), aOut);
    }
    std::vector<CMatFir> m_aFir;
};

struct ChainCase {
    size_t iRow;
    CMatFir::RATE_CONV eMode;
    bool bThrough;
};

void PrintTo(const ChainCase& cc, std::ostream* pOs)
{
    *pOs << "row " << cc.iRow << ", mode " << static_cast<int32_t>(cc.eMode)
         << (cc.bThrough ? ", through" : "");
}

std::string ChainName(const ::testing::TestParamInfo<ChainCase>& info)
{
    return std::string(OvsTable()[info.param.iRow].name) + (info.param.eMode == kUp ? "Up" : "Down") +
           (info.param.bThrough ? "Through" : "");
}

std::vector<ChainCase> AllChains()
{
    std::vector<ChainCase> a;
    for (size_t i = 0; i < OvsTable().size(); ++i)
        for (CMatFir::RATE_CONV eMode : {kDown, kUp})
            for (bool bThrough : {false, true})
                a.push_back({i, eMode, bThrough});
    return a;
}

class MatMrfChain : public ::testing::TestWithParam<ChainCase> {};

// Down-sampling passes the table from the high rate to the low rate, up-sampling backwards:
// the converter's output equals that of the documented chain, sample for sample.
TEST_P(MatMrfChain, EqualsTheDocumentedChain)
{
    const OvsCase& oc = OvsTable()[GetParam().iRow];
    const CMatFir::RATE_CONV eMode = oc.iCode == 1 ? kNone : GetParam().eMode;
    CMatMrf mrf = Converter(GetParam().eMode, oc.iCode, 4096, GetParam().bThrough);
    CRefChain ref(oc, eMode, GetParam().bThrough);
    const std::vector<double> aIn = j5_test::RandomSignal(eMode == kDown ? 3 * oc.nRatio + 40 : 40, 3);
    const std::vector<double> aOut = j5_test::FeedAndTake(mrf, aIn);
    EXPECT_EQ(aOut, ref.Convert(aIn));
    EXPECT_EQ(aOut.size(), eMode == kUp     ? aIn.size() * oc.nRatio
                           : eMode == kDown ? (aIn.size() + oc.nRatio - 1) / oc.nRatio
                                            : aIn.size());
}

// Through converters only delay, pick and repeat: output m of down-sampling is input
// R·m − D·R, output n of up-sampling is input ⌊(n − D·R)/R⌋ (R the ratio, D the delay in
// low-rate samples, D·R a whole number of high-rate samples).
class MatMrfThroughDelay : public ::testing::TestWithParam<ChainCase> {};

TEST_P(MatMrfThroughDelay, OutputIsTheInputShiftedByGetDelay)
{
    const OvsCase& oc = OvsTable()[GetParam().iRow];
    CMatMrf mrf = Converter(GetParam().eMode, oc.iCode, 4096, true);
    // The delay is a sum of fractions of low-rate samples, exact up to a few roundings.
    const double dHigh = mrf.GetDelay() * oc.nRatio;
    ASSERT_NEAR(dHigh, std::round(dHigh), 1e-9) << "a through chain delays by whole samples";
    const int64_t iDelay = static_cast<int64_t>(std::round(dHigh));
    const int64_t r = oc.nRatio;

    std::vector<double> aIn(GetParam().eMode == kDown ? 4 * r + iDelay + 8 : iDelay / r + 8);
    for (size_t i = 0; i < aIn.size(); ++i)
        aIn[i] = static_cast<double>(i + 1);
    auto input = [&](int64_t i) { return i < 0 ? 0.0 : aIn[static_cast<size_t>(i)]; };
    const std::vector<double> aOut = j5_test::FeedAndTake(mrf, aIn);
    for (size_t k = 0; k < aOut.size(); ++k) {
        const int64_t n = static_cast<int64_t>(k);
        const double expected =
            GetParam().eMode == kUp && oc.iCode != 1
                ? input(static_cast<int64_t>(std::floor(static_cast<double>(n - iDelay) / r)))
                : input(GetParam().eMode == kDown ? r * n - iDelay : n);
        ASSERT_EQ(aOut[k], expected) << "output " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, MatMrfChain, ::testing::ValuesIn(AllChains()), ChainName);

std::vector<ChainCase> ThroughChains()
{
    std::vector<ChainCase> a;
    for (const ChainCase& cc : AllChains())
        if (cc.bThrough)
            a.push_back(cc);
    return a;
}

INSTANTIATE_TEST_SUITE_P(Codes, MatMrfThroughDelay, ::testing::ValuesIn(ThroughChains()), ChainName);

TEST(MatMrf, DelayOfOneStageCodes)
{
    EXPECT_EQ(Converter(kDown, 2, 64).GetDelay(), 9.0);
    EXPECT_EQ(Converter(kDown, 3, 64).GetDelay(), 9.25);
    EXPECT_DOUBLE_EQ(Converter(kUp, 4, 64).GetDelay(), 9.2);
    // Two stages: 13 high-rate samples of filter 4 and 18 samples of filter 1 at a quarter of
    // the rate make 13 + 4·18 = 85 high-rate samples, 85/8 low-rate samples.
    EXPECT_EQ(Converter(kDown, 5, 64).GetDelay(), 85.0 / 8.0);
    EXPECT_EQ(Converter(kUp, 5, 64, true).GetDelay(), 85.0 / 8.0);
}

class MatMrfTone : public ::testing::TestWithParam<ChainCase> {};

// A tone at a tenth of the low rate keeps its frequency and its amplitude through decimation
// and interpolation: the measured amplitude equals the product of the stages' |H| at the
// tone's frequency on each stage's own rate, and the measured phase lag is GetDelay().
TEST_P(MatMrfTone, KeepsAmplitudeFrequencyAndDelay)
{
    const OvsCase& oc = OvsTable()[GetParam().iRow];
    const CMatFir::RATE_CONV eMode = GetParam().eMode;
    const double r = oc.nRatio;
    const double fLow = 0.1;  // cycles per low-rate sample
    const double fHigh = fLow / r;
    const double phase0 = 0.4;

    double expected = 1.0;
    double rateDiv = 1.0;  // each stage's rate below the high rate
    for (const auto& [iKind, nRatio] : oc.aStage) {
        const std::span<const double> h = j5_plus::common::MatFirStdCoef(iKind);
        expected *= j5_test::FirMagnitude(h.data(), h.size(), fHigh * rateDiv);
        rateDiv *= nRatio;
    }

    CMatMrf mrf = Converter(eMode, oc.iCode, 1 << 16);
    const double delay = mrf.GetDelay();
    const size_t nLowSkip = static_cast<size_t>(std::ceil(2.0 * delay)) + 2;  // every delay line full
    const size_t nLowKeep = 400;
    std::vector<double> aIn;
    double fOut = 0.0;
    size_t nSkip = 0;
    if (eMode == kDown) {
        aIn.resize((nLowSkip + nLowKeep) * oc.nRatio);
        for (size_t i = 0; i < aIn.size(); ++i)
            aIn[i] = std::sin(2.0 * std::numbers::pi * fHigh * static_cast<double>(i) + phase0);
        fOut = fLow;  // output sample m is the input sample R·m
        nSkip = nLowSkip;
    } else {
        aIn.resize(nLowSkip + nLowKeep / 4);
        for (size_t i = 0; i < aIn.size(); ++i)
            aIn[i] = std::sin(2.0 * std::numbers::pi * fLow * static_cast<double>(i) + phase0);
        fOut = fHigh;  // input sample k sits at output sample R·k
        nSkip = nLowSkip * oc.nRatio;
    }
    const std::vector<double> aOut = j5_test::FeedAndTake(mrf, aIn);
    const j5_test::ToneFit fit = j5_test::FitTone(aOut, nSkip, fOut);

    if (eMode == kDown) {
        // A pure tone has nothing to alias; only the rounding of the stage sums remains.
        EXPECT_NEAR(fit.dAmplitude, expected, 1e-11);
        EXPECT_LT(fit.dResidualRms, 1e-11) << "the output is not a tone of the input's frequency";
    } else {
        // Interpolation leaves the images of the tone, each at least 60 dB down in the stop
        // band of some stage: R - 1 images of at most 1e-3 each bound the leftover, and
        // through the least-squares fit the amplitude error.
        const double images = 1e-3 * std::sqrt(r - 1.0);
        EXPECT_NEAR(fit.dAmplitude, expected, images);
        EXPECT_LT(fit.dResidualRms, images);
    }
    EXPECT_NEAR(std::fabs(expected - 1.0), 0.0, 0.0116 * oc.aStage.size()) << "0.1 dB a stage at most";
    const double lag = 2.0 * std::numbers::pi * fOut * delay * (eMode == kDown ? 1.0 : r);
    EXPECT_NEAR(j5_test::WrapPhase(fit.dPhase - (phase0 - lag)), 0.0, eMode == kDown ? 1e-9 : 1e-2)
        << "delay " << delay << " low-rate samples";
}

std::vector<ChainCase> FilteredChains()
{
    std::vector<ChainCase> a;
    for (size_t i = 1; i < OvsTable().size(); ++i)
        for (CMatFir::RATE_CONV eMode : {kDown, kUp})
            a.push_back({i, eMode, false});
    return a;
}

INSTANTIATE_TEST_SUITE_P(Codes, MatMrfTone, ::testing::ValuesIn(FilteredChains()), ChainName);

TEST(MatMrf, StreamingInChunksEqualsAllAtOnce)
{
    const std::vector<double> aIn = j5_test::RandomSignal(3000, 5);
    CMatMrf whole = Converter(kDown, 8, 4096);
    const std::vector<double> aExpected = j5_test::FeedAndTake(whole, aIn);
    ASSERT_EQ(aExpected.size(), 150u);

    // Random chunk sizes through the pointer form, read back in random portions into a ring.
    CMatMrf chunked = Converter(kDown, 8, 4096);
    std::mt19937 gen(9);
    std::uniform_int_distribution<size_t> size(1, 97);
    std::vector<double> aRing(37, 0.0);
    std::vector<double> aOut;
    int64_t iRingPos = 5;
    for (size_t i = 0; i < aIn.size();) {
        const size_t n = std::min(size(gen), aIn.size() - i);
        ASSERT_TRUE(chunked.SetInputData(aIn.data(), n, static_cast<int64_t>(i), 0));
        i += n;
        const uint64_t nTaken = chunked.GetOutputData(aRing.data(), size(gen) % 7, iRingPos, aRing.size());
        for (uint64_t k = 0; k < nTaken; ++k)
            aOut.push_back(aRing[(static_cast<uint64_t>(iRingPos) + k) % aRing.size()]);
        iRingPos = static_cast<int64_t>((static_cast<uint64_t>(iRingPos) + nTaken) % aRing.size());
    }
    while (chunked.GetNumOutputData() > 0)
        aOut.push_back(chunked.GetOutputData());
    EXPECT_EQ(aOut, aExpected);

    // The array form reading a ring of its own length from an offset.
    CMatMrf ring = Converter(kDown, 8, 4096);
    CDataArrayFloatT<double> src;
    src.SetSize(aIn.size(), 0.0, false);
    for (size_t i = 0; i < aIn.size(); ++i)
        src[(i + 1000) % aIn.size()] = aIn[i];
    ASSERT_TRUE(ring.SetInputData(src, 0, 1000, true));
    CDataArrayFloatT<double> dst;
    dst.SetSize(aExpected.size(), 0.0, false);
    ASSERT_EQ(ring.GetOutputData(&dst, 0, 0, false), aExpected.size());
    for (size_t i = 0; i < aExpected.size(); ++i)
        EXPECT_EQ(dst[i], aExpected[i]) << i;
}

// Input whose converted samples would overwrite unread ones is refused, with nothing changed;
// the unread samples stay intact and in order.
TEST(MatMrf, RefusesInputThatWouldOverwriteUnreadSamples)
{
    CMatMrf plain = Converter(kNone, 1, 4);
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(plain.SetInputData(i));
    const CMatMrf full = plain;
    EXPECT_FALSE(plain.SetInputData(5.0));
    EXPECT_EQ(plain, full);
    EXPECT_EQ(plain.GetOutputData(), 1.0);
    EXPECT_TRUE(plain.SetInputData(5.0));
    for (double expected : {2.0, 3.0, 4.0, 5.0})
        EXPECT_EQ(plain.GetOutputData(), expected);

    // Up-sampling by 8 into a ring of 8: one input fills it.
    CMatMrf up = Converter(kUp, 5, 8);
    ASSERT_TRUE(up.SetInputData(1.0));
    EXPECT_EQ(up.GetNumOutputData(), 8u);
    const CMatMrf upFull = up;
    EXPECT_FALSE(up.SetInputData(2.0));
    EXPECT_EQ(up, upFull);
    const double block[2] = {2.0, 3.0};
    EXPECT_FALSE(up.SetInputData(block, 2, 0, 0));
    EXPECT_EQ(up, upFull);
    std::vector<double> aOut(8);
    EXPECT_EQ(up.GetOutputData(aOut.data(), 0, 0, 0), 8u);
    EXPECT_TRUE(up.SetInputData(2.0));
}

// Down-sampling whole frames into a ring of exactly one frame's output, as the capture engine
// does: the inputs after the ring has filled that yield no output are still taken; the next
// frame is refused until the caller has read.
TEST(MatMrf, FrameSizedRingTakesAWholeFrame)
{
    CMatMrf mrf = Converter(kDown, 3, 16);  // ratio 4, 64-sample frames
    const std::vector<double> aFrame = j5_test::RandomSignal(64, 21);
    CMatMrf reference = Converter(kDown, 3, 4096);

    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(mrf.SetInputData(aFrame.data(), aFrame.size(), 0, 0)) << "frame " << frame;
        ASSERT_TRUE(reference.SetInputData(aFrame.data(), aFrame.size(), 0, 0));
        EXPECT_EQ(mrf.GetNumOutputData(), 16u);
        const CMatMrf before = mrf;
        EXPECT_FALSE(mrf.SetInputData(aFrame.data(), aFrame.size(), 0, 0));
        EXPECT_FALSE(mrf.SetInputData(aFrame[0]));
        EXPECT_EQ(mrf, before);
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(mrf.GetOutputData(), reference.GetOutputData());
    }
}

TEST(MatMrf, RingLengthZeroRefusesEveryOutput)
{
    CMatMrf plain = Converter(kNone, 1, 0);
    EXPECT_FALSE(plain.SetInputData(1.0));
    EXPECT_EQ(plain.GetOutputData(), 0.0);
    CMatMrf down = Converter(kDown, 3, 0);
    EXPECT_FALSE(down.SetInputData(1.0)) << "the first input after set-up yields an output";
    CMatMrf up = Converter(kUp, 3, 0);
    EXPECT_FALSE(up.SetInputData(1.0));
    EXPECT_EQ(up.GetNumOutputData(), 0u);
}

TEST(MatMrf, BlockTransferRingRules)
{
    CMatMrf mrf = Converter(kNone, 1, 64);
    const double src[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    ASSERT_TRUE(mrf.SetInputData(src, 4, 6, 8));   // 6, 7, 0, 1
    ASSERT_TRUE(mrf.SetInputData(src, 2, -1, 8));  // 7, 0
    ASSERT_TRUE(mrf.SetInputData(src, 1, 8, 8));   // 0
    EXPECT_FALSE(mrf.SetInputData(src, 1, 16, 8)) << "folded in once only";
    EXPECT_FALSE(mrf.SetInputData(src, 1, -9, 8));
    EXPECT_FALSE(mrf.SetInputData(src, 1, -1, 0)) << "a straight buffer has nothing before 0";
    EXPECT_FALSE(mrf.SetInputData(nullptr, 1, 0, 0));
    EXPECT_FALSE(mrf.SetInputData(src, 0, 0, 0));
    EXPECT_EQ(mrf.GetNumOutputData(), 7u);

    double dst[8] = {};
    EXPECT_EQ(mrf.GetOutputData(dst, 2, -1, 8), 2u);  // indexes 7, 0
    EXPECT_EQ(dst[7], 6.0);
    EXPECT_EQ(dst[0], 7.0);
    EXPECT_EQ(mrf.GetOutputData(dst, 1, 17, 8), 0u);
    EXPECT_EQ(mrf.GetOutputData(dst, 1, -1, 0), 0u);
    EXPECT_EQ(mrf.GetOutputData(static_cast<double*>(nullptr), 1, 0, 0), 0u);
    EXPECT_EQ(mrf.GetNumOutputData(), 5u);

    uint32_t words[8] = {};
    EXPECT_EQ(mrf.GetOutputDataUInt32(words, 0, 0, 0), 0u) << "count 0 takes nothing here";
    EXPECT_EQ(mrf.GetOutputData(dst, 0, 0, 0), 5u) << "count 0 takes every unread sample";
    EXPECT_EQ((std::vector<double>(dst, dst + 5)), (std::vector<double>{0, 1, 7, 0, 0}));
    EXPECT_EQ(mrf.GetOutputData(dst, 3, 0, 0), 0u);
}

TEST(MatMrf, ArrayFormsStayInsideTheArray)
{
    CMatMrf mrf = Converter(kNone, 1, 64);
    CDataArrayFloatT<double> src;
    src.SetSize(4, 1.0, false);
    CDataArrayFloatT<double> empty;
    EXPECT_FALSE(mrf.SetInputData(src, 3, 2, false)) << "straight on, 2 + 3 > 4";
    EXPECT_FALSE(mrf.SetInputData(src, 0, 1, false)) << "the whole length from 1 runs past the end";
    EXPECT_FALSE(mrf.SetInputData(src, 1, -1, false));
    EXPECT_FALSE(mrf.SetInputData(empty, 1, 0, true));
    EXPECT_EQ(mrf.GetNumOutputData(), 0u);
    EXPECT_TRUE(mrf.SetInputData(src, 6, 3, true));
    EXPECT_TRUE(mrf.SetInputData(src, 0, 0, false));
    EXPECT_EQ(mrf.GetNumOutputData(), 10u);

    CDataArrayFloatT<double> dst;
    dst.SetSize(4, -1.0, false);
    EXPECT_EQ(mrf.GetOutputData(&dst, 0, 1, false), 3u) << "only three fit after index 1";
    EXPECT_EQ(dst.size(), 4u);
    EXPECT_EQ(dst[0], -1.0);
    EXPECT_EQ(mrf.GetOutputData(&dst, 6, 3, true), 6u) << "a ring wraps";
    EXPECT_EQ(mrf.GetOutputData(&dst, 1, 5, false), 0u);
    EXPECT_EQ(mrf.GetOutputData(&empty, 0, 0, true), 0u);
    EXPECT_EQ(mrf.GetOutputData(static_cast<CDataArrayFloatT<double>*>(nullptr), 0, 0, true), 0u);
    EXPECT_EQ(mrf.GetNumOutputData(), 1u);
}

TEST(MatMrf, WordsPassAThroughConverterUnchanged)
{
    // Down by 4 through filter 3's delay of 37 samples: output m is word 4m - 37.
    CMatMrf mrf = Converter(kDown, 3, 256, true);
    std::vector<uint32_t> aWords(400);
    for (size_t i = 0; i < aWords.size(); ++i)
        aWords[i] = 0xFFFFFFFFu - static_cast<uint32_t>(i) * 0x01010101u;
    CDataArrayIntegerT<unsigned int> src;
    src.SetSize(aWords.size(), 0u, false);
    for (size_t i = 0; i < aWords.size(); ++i)
        src[i] = aWords[i];
    ASSERT_TRUE(mrf.SetInputDataUInt32(src, 0, 0, false));
    CDataArrayIntegerT<unsigned int> dst;
    dst.SetSize(100, 0u, false);
    ASSERT_EQ(mrf.GetOutputDataUInt32(&dst, 100, 0, false), 100u);
    for (size_t m = 0; m < 100; ++m)
        EXPECT_EQ(dst[m], 4 * m >= 37 ? aWords[4 * m - 37] : 0u) << m;

    CMatMrf single = Converter(kUp, 2, 64, true);  // each word twice, 18 samples late
    for (uint32_t w : {7u, 0xFFFFFFFFu})
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(single.SetInputDataUInt32(w));
    std::vector<uint32_t> aOut(40);
    ASSERT_EQ(single.GetOutputDataUInt32(aOut.data(), 40, 0, 0), 40u);
    for (size_t n = 0; n < 40; ++n)
        EXPECT_EQ(aOut[n], n < 18 ? 0u : ((n - 18) / 2 < 10 ? 7u : 0xFFFFFFFFu)) << n;

    const uint32_t block[3] = {1, 2, 3};
    EXPECT_FALSE(single.SetInputDataUInt32(nullptr, 3, 0, 0));
    EXPECT_FALSE(single.SetInputDataUInt32(block, 0, 0, 0));
    EXPECT_TRUE(single.SetInputDataUInt32(block, 3, 0, 0));
}

TEST(MatMrf, WordConversionTruncatesTowardZeroAndKeepsLow32Bits)
{
    CMatMrf mrf = Converter(kNone, 1, 16);
    const double in[] = {3.9, -1.0, -3.9, 4294967296.0 + 5.0, std::nan(""), 1e300, -1e300, 0.0};
    const uint32_t expected[] = {3u, 0xFFFFFFFFu, 0xFFFFFFFDu, 5u, 0u, 0xFFFFFFFFu, 0u, 0u};
    for (double v : in)
        ASSERT_TRUE(mrf.SetInputData(v));
    for (uint32_t e : expected)
        EXPECT_EQ(mrf.GetOutputDataUInt32(), e);
    EXPECT_EQ(mrf.GetOutputDataUInt32(), 0u) << "nothing unread";
}

TEST(MatMrf, EmptyReadsAndResets)
{
    CMatMrf mrf = Converter(kDown, 2, 32);
    const CMatMrf fresh = mrf;
    EXPECT_EQ(mrf.GetOutputData(), 0.0);
    EXPECT_EQ(mrf, fresh) << "reading nothing moves nothing";

    const std::vector<double> aIn = j5_test::RandomSignal(40, 1);
    CMatMrf ref = Converter(kDown, 2, 32);
    for (size_t i = 0; i < 20; ++i) {
        ASSERT_TRUE(mrf.SetInputData(aIn[i]));
        ASSERT_TRUE(ref.SetInputData(aIn[i]));
    }
    mrf.ClearResult();
    EXPECT_EQ(mrf.GetNumOutputData(), 0u);
    while (ref.GetNumOutputData() > 0)
        (void)ref.GetOutputData();
    for (size_t i = 20; i < 40; ++i) {
        ASSERT_TRUE(mrf.SetInputData(aIn[i]));
        ASSERT_TRUE(ref.SetInputData(aIn[i]));
    }
    while (ref.GetNumOutputData() > 0)
        ASSERT_EQ(mrf.GetOutputData(), ref.GetOutputData()) << "the stages kept their memory";

    mrf.InitData();
    EXPECT_EQ(mrf, fresh);
}

TEST(MatMrf, EqualityCopyAndMove)
{
    CMatMrf a = Converter(kUp, 6, 100);
    CMatMrf b = Converter(kUp, 6, 100);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, Converter(kUp, 6, 101));
    EXPECT_NE(a, Converter(kUp, 6, 100, true));
    ASSERT_TRUE(a.SetInputData(1.0));
    EXPECT_NE(a, b);

    CMatMrf copy = a;
    EXPECT_EQ(copy, a);
    EXPECT_EQ(copy.GetOutputData(), a.GetOutputData());

    CMatMrf moved(std::move(copy));
    EXPECT_EQ(moved, a);
    EXPECT_EQ(copy.GetNumOutputData(), 0u);  // NOLINT(bugprone-use-after-move): defined state
    EXPECT_EQ(copy.GetDelay(), 0.0);
    EXPECT_FALSE(copy.SetInputData(1.0)) << "no ring after a move";
    CMatMrf assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned, a);
}

TEST(MatMrf, FeedingAndReadingDoNotAllocate)
{
    CMatMrf down = Converter(kDown, 20, 64);
    CMatMrf up = Converter(kUp, 10, 64);
    const std::vector<double> aIn = j5_test::RandomSignal(2000, 2);
    std::vector<double> aOut(64);
    j5_test::CAllocWatch watch;
    ASSERT_TRUE(down.SetInputData(aIn.data(), aIn.size(), 0, 0));
    (void)down.GetOutputData(aOut.data(), 0, 0, 0);
    for (size_t i = 0; i < 6; ++i) {
        ASSERT_TRUE(up.SetInputData(aIn[i]));
        (void)up.GetOutputData(aOut.data(), 0, 0, 0);
    }
    EXPECT_EQ(watch.Largest(), 0u);
}

}  // namespace
