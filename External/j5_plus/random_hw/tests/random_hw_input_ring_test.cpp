#include "frame_path_rig.h"
#include "random_hw/random_hw_input_ring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace random_hw_test;
using j5_plus::common::matmrf::OVS_RAT;
using j5_plus::common::matmrf::OVS_RAT_1;
using j5_plus::common::matmrf::OVS_RAT_2;

struct GeometryCase {
    const char* name;
    double dFs;
    OVS_RAT eCode;
    size_t nBlock;
    double dOverlap;
    size_t nHop;
    size_t nRing;
};
class RandomHwInputRingGeometry : public ::testing::TestWithParam<GeometryCase> {};

// The hop follows the overlap ratio; the ring holds four blocks, or a control-rate frame and
// three blocks when a frame is longer than a block.
TEST_P(RandomHwInputRingGeometry, HopAndRingLength)
{
    const GeometryCase& c = GetParam();
    const size_t n = BoardFrameLen(c.dFs, j5_plus::common::CMatMrf::ConvCodeToOvsRat(c.eCode));
    CRandomHwInputRing ring;
    const std::vector<double> aFactor{1.0};
    const std::vector<size_t> aIndex{0};
    ASSERT_TRUE(ring.Setup(c.dFs, c.eCode, 1, 16, n, c.nBlock, c.dOverlap, false, 0, aFactor, aIndex));
    EXPECT_EQ(ring.GetHop(), c.nHop);
    EXPECT_EQ(ring.GetRingLen(), c.nRing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomHwInputRingGeometry,
    ::testing::Values(GeometryCase{"HalfOverlap", 5120.0, OVS_RAT_1, 1024, 0.5, 512, 4096},
                      GeometryCase{"ThreeQuarters", 5120.0, OVS_RAT_1, 1024, 0.75, 256, 4096},
                      GeometryCase{"NoOverlap", 5120.0, OVS_RAT_1, 256, 0.0, 256, 1024},
                      // 8192 Hz: 164-sample frames are longer than a block of 128.
                      GeometryCase{"FrameLongerThanBlock", 8192.0, OVS_RAT_1, 128, 0.5, 64, 164 + 3 * 128},
                      GeometryCase{"RatioTwo", 4096.0, OVS_RAT_2, 128, 0.5, 64, 512}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RandomHwInputRing, RefusesSetupsWithoutHopOrWithBadChannelLists)
{
    CRandomHwInputRing ring;
    const std::vector<double> aFactor{1.0, 2.0};
    const std::vector<size_t> aIndex{1, 0};
    EXPECT_TRUE(ring.Setup(5120, OVS_RAT_1, 2, 16, 144, 256, 0.5, false, 0, aFactor, aIndex));
    EXPECT_FALSE(ring.Setup(5120, OVS_RAT_1, 2, 16, 144, 256, 1.0, false, 0, aFactor, aIndex));
    EXPECT_FALSE(
        ring.Setup(5120, OVS_RAT_1, 2, 16, 144, 256, 0.999, false, 0, aFactor, aIndex));  // rounds to B
    EXPECT_FALSE(ring.Setup(5120, OVS_RAT_1, 2, 16, 144, 256, -0.1, false, 0, aFactor, aIndex));
    EXPECT_FALSE(
        ring.Setup(5120, OVS_RAT_1, 2, 16, 144, 256, 0.5, false, 0, aFactor, std::vector<size_t>{0, 2}));
    EXPECT_FALSE(
        ring.Setup(5120, OVS_RAT_1, 2, 16, 144, 256, 0.5, false, 0, std::vector<double>{1.0}, aIndex));
    EXPECT_FALSE(ring.Setup(5120, OVS_RAT_1, 2, 16, 144, 0, 0.5, false, 0, aFactor, aIndex));
    CRandomHwInputBlock block;
    EXPECT_FALSE(ring.SizeBlock(&block));
}

// 212480000 codes are one volt at the input, before the channel's factor.
TEST(RandomHwInputRing, InputCodeToVolt)
{
    EXPECT_NEAR(CRandomHwInputRing::ConvCodeToVolt(212480000), 1.0, 1e-15);
    EXPECT_NEAR(CRandomHwInputRing::ConvCodeToVolt(-2124800000), -10.0, 1e-14);
}

// Channel i of the board's frame goes to the row its index names, times that row's factor.
TEST(RandomHwInputRing, BoardChannelsGoToTheirRowsWithTheirFactors)
{
    CRandomHwFrameStore store;
    ASSERT_TRUE(store.Setup(16, 144, 0, false, 0));
    CRandomHwInputRing ring;
    const std::vector<double> aFactor{10.0, -2.0};
    const std::vector<size_t> aIndex{1, 0};  // the board delivers row 1 first
    ASSERT_TRUE(ring.Setup(5120, OVS_RAT_1, 2, 16, 144, 128, 0.0, false, 0, aFactor, aIndex));
    CRandomHwInputBlock block;
    ASSERT_TRUE(ring.SizeBlock(&block));
    // The store's level signal reads 1 (settled, full level) everywhere.
    for (size_t k = 0; k < 16 * 144; ++k)
        (*store.GetSignals().pLevel)[k] = 1.0;
    std::vector<int32_t> aDma(16 * 144 * 2);
    for (size_t j = 0; j < 144; ++j) {
        aDma[j * 2] = 212480000;      // board channel 0 → row 1: 1 V × −2
        aDma[j * 2 + 1] = -21248000;  // board channel 1 → row 0: −0.1 V × 10
    }
    ASSERT_TRUE(ring.PutFrame(aDma.data(), 0, false, false, &store));
    ASSERT_TRUE(ring.GetBlock(&block, nullptr, false));
    EXPECT_NEAR(block.apResp[0][5], -1.0, 1e-12);
    EXPECT_NEAR(block.apResp[1][5], -2.0, 1e-12);
    EXPECT_NEAR(block.aInLevel[0], 0.1, 1e-12);  // |rms / factor|: volts at the input
    EXPECT_NEAR(block.aInLevel[1], 1.0, 1e-12);
    EXPECT_FALSE(ring.PutFrame(nullptr, 0, false, false, &store));
    EXPECT_FALSE(ring.PutFrame(aDma.data(), 0, false, false, nullptr));
}

// The whole frame path at 1600 Hz analysis range (4096 Hz, board at twice the rate): blocks
// reach the control only once the drive is settled and at full level, the marker that says so
// comes back through both rate conversions exactly, and every response block is paired with
// the drive that produced it across the board's response delay.
TEST(RandomHwInputRing, BlocksPairResponseWithItsDriveAtRatioTwo)
{
    constexpr double kFs = 4096.0;
    constexpr size_t kBlock = 512;
    CFramePathRig rig(kFs, OVS_RAT_2, 52, 2, kBlock, 0.1);
    ASSERT_EQ(rig.FrameLen(), 164U);
    const double w1 = 2 * std::numbers::pi * 100.0 / kFs;
    const double w2 = 2 * std::numbers::pi * 700.0 / kFs;
    rig.source.fnValue = [=](uint64_t k) {
        const double t = static_cast<double>(k);
        return std::sin(w1 * t) + std::sin(w2 * t + 0.5);
    };
    rig.source.nSettleAt = 20 * 82;  // the drive settles after 20 frames

    size_t nBlocks = 0;
    size_t nFirstBlockFrame = 0;
    for (size_t f = 0; f < 120; ++f) {
        rig.Step();
        if (!rig.ring.GetBlock(&rig.block, nullptr, false))
            continue;
        if (nBlocks++ == 0)
            nFirstBlockFrame = f;
        for (double d : rig.block.aLevelCheck)
            ASSERT_EQ(d, 1.0);
        double dErr = 0.0;
        double dFilterErr = 0.0;
        double dSum = 0.0;
        for (size_t j = 0; j < kBlock; ++j) {
            dErr = std::max(dErr, std::fabs(rig.block.apResp[0][j] - rig.block.aDrive[j]));
            dErr = std::max(dErr, std::fabs(rig.block.apResp[1][j] - rig.block.aDrive[j]));
            dFilterErr = std::max(dFilterErr, std::fabs(rig.block.aDrive[j] - rig.block.aRandomDrive[j]));
            dSum += rig.block.aDrive[j] * rig.block.aDrive[j];
        }
        // Only the output and input code steps part the response from its drive.
        EXPECT_LT(dErr, 1e-7) << "block at frame " << f;
        // The low-pass stages pass 100 and 700 Hz within their ripple, and the sample-picking
        // converters keep the random drive in step with the filtered drive.
        EXPECT_LT(dFilterErr, 0.03) << "block at frame " << f;
        EXPECT_NEAR(std::sqrt(dSum / kBlock), 1.0, 0.05);
        EXPECT_NEAR(rig.block.aInLevel[0], std::sqrt(dSum / kBlock), 1e-6);
    }
    // Settled after frame 20, the ramp takes 0.1 s (5 frames) and the drive needs the delay of
    // the ring and the converters to come back: no block before, and blocks every hop after.
    EXPECT_GT(nFirstBlockFrame, 20U + 5U + CFramePathRig::kAhead);
    EXPECT_LT(nFirstBlockFrame, 20U + 5U + CFramePathRig::kAhead + 12U);
    EXPECT_GT(nBlocks, 15U);  // one block every fourth frame of 82 samples (hop 256)
}

// A discard (the drive generator settled on a new drive) refuses the next block and makes the
// ring collect a whole block afresh before it hands out another.
TEST(RandomHwInputRing, DiscardStartsTheNextBlockFromAnEmptyRing)
{
    constexpr size_t kBlock = 512;
    CFramePathRig rig(5120.0, OVS_RAT_1, 52, 1, kBlock, 0.0);
    rig.source.fnValue = [](uint64_t k) { return std::sin(0.05 * static_cast<double>(k)); };
    bool bFlowing = false;
    for (size_t f = 0; f < 40 && !bFlowing; ++f) {
        rig.Step();
        bFlowing = rig.ring.GetBlock(&rig.block, nullptr, false);
    }
    ASSERT_TRUE(bFlowing);

    // Without a discard the next block follows one hop (256 samples) later.
    uint64_t nMark = rig.ring.GetTotalSamples();
    uint64_t nGap = 0;
    for (size_t f = 0; f < 20; ++f) {
        rig.Step();
        if (rig.ring.GetBlock(&rig.block, nullptr, false)) {
            nGap = rig.ring.GetTotalSamples() - nMark;
            break;
        }
    }
    EXPECT_GE(nGap, rig.ring.GetHop());
    EXPECT_LT(nGap, kBlock);

    rig.ring.RequestDiscard();
    rig.Step();
    rig.Step();
    EXPECT_FALSE(rig.ring.GetBlock(&rig.block, nullptr, false));
    nMark = rig.ring.GetTotalSamples();
    nGap = 0;
    for (size_t f = 0; f < 20; ++f) {
        rig.Step();
        if (rig.ring.GetBlock(&rig.block, nullptr, false)) {
            nGap = rig.ring.GetTotalSamples() - nMark;
            break;
        }
    }
    EXPECT_GE(nGap, kBlock);
}

}  // namespace

namespace {

// The response side counts every new sample of its watched rows: a sine's crest factor is √2.
TEST(RandomHwInputRing, AmplitudeProbabilityGivesTheCrestFactorOfASine)
{
    CFramePathRig rig(5120.0, OVS_RAT_1, 52, 2, 512, 0.0);
    const std::vector<uint64_t> aWatched{1};
    ASSERT_TRUE(rig.ring.SetupAmpProb(1.0, 6.0, -6.0, 60, 2, aWatched));
    rig.ring.SetAmpProbEnable(true);
    rig.source.fnValue = [](uint64_t k) { return 0.8 * std::sin(2 * std::numbers::pi * 80.0 * k / 5120.0); };
    std::vector<double> aCf(1, 0.0);
    EXPECT_FALSE(rig.ring.GetCrestFactors(aCf));
    for (int i = 0; i < 120; ++i)
        rig.Step();
    ASSERT_TRUE(rig.ring.GetCrestFactors(aCf));
    EXPECT_NEAR(aCf[0], std::sqrt(2.0), 1e-3);
    const std::vector<uint64_t> aBad{2};
    EXPECT_FALSE(rig.ring.SetupAmpProb(1.0, 6.0, -6.0, 60, 2, aBad));
}

}  // namespace

namespace {

using j5_plus::random_hw::CRandomHwToneSignals;

// Tones that add a steady 0.25 V with the tag of their block and take it out of the response
// again; what they see on the input side must be what they sent with that response.
class CFakeTones final : public j5_plus::random_hw::CRandomHwToneLink {
public:
    unsigned int uiTag = 0;
    int nMeasured = 0;
    bool bTagsMatched = true;

    bool OutputFrame(const CRandomHwToneSignals& block, size_t nLen, bool, bool* pbTestOver) noexcept override
    {
        ++uiTag;
        for (size_t i = 0; i < nLen; ++i) {
            (*block.pSum)[i] = 0.25;
            (*block.pTag)[i] = uiTag;
            block.pAmp->GetDataPtr(0, 0)[i] = 0.25;
        }
        *pbTestOver = false;
        return true;
    }
    bool MeasureFrame(const j5_plus::common::CDataArrayMtxFloatT<double>& respRing,
                      const CRandomHwToneSignals& rings, size_t iStart, size_t nLen,
                      std::span<double* const> aRespCtrl) noexcept override
    {
        const size_t nRing = rings.pSum->size();
        for (size_t j = 0; j < nLen; ++j) {
            const size_t k = (iStart + j) % nRing;
            // Tags only grow along the ring's samples of one block.
            if (j > 0 && (*rings.pTag)[k] < (*rings.pTag)[(iStart + j - 1) % nRing])
                bTagsMatched = false;
            for (size_t c = 0; c < aRespCtrl.size(); ++c)
                aRespCtrl[c][j] = respRing.GetDataPtr(c, 0)[k] - (*rings.pSum)[k];
        }
        ++nMeasured;
        return true;
    }
};

// The tone signals travel with the drive and come back beside the response they produced, so
// the tones can take themselves out of it again.
TEST(RandomHwInputRing, ToneSignalsComeBackWithTheirResponse)
{
    CFramePathRig rig(4096.0, OVS_RAT_2, 52, 1, 256, 0.0, 10.0, 2.0, 1);
    CFakeTones tones;
    rig.pTone = &tones;
    rig.source.fnValue = [](uint64_t k) { return 0.5 * std::sin(0.07 * static_cast<double>(k)); };
    size_t nBlocks = 0;
    for (int f = 0; f < 60; ++f) {
        rig.Step();
        if (!rig.ring.GetBlock(&rig.block, &tones, false))
            continue;
        ++nBlocks;
        double dErr = 0.0;
        for (size_t j = 0; j < rig.block.nLen; ++j)
            dErr = std::max(dErr, std::fabs(rig.block.apRespCtrl[0][j] - (rig.block.aDrive[j] - 0.25)));
        EXPECT_LT(dErr, 1e-6);
    }
    EXPECT_GT(nBlocks, 5U);
    EXPECT_EQ(tones.nMeasured, static_cast<int>(nBlocks));
    EXPECT_TRUE(tones.bTagsMatched);
    EXPECT_FALSE(rig.ring.GetBlock(&rig.block, nullptr, false));  // tones on: their part is needed
}

}  // namespace
