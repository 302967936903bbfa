#include "Platform/BoardEmulator/board_plant.h"
#include "Platform/BoardEmulator/plant_file.h"
#include "Platform/BoardEmulator/plant_tap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using plat_emu::CPlantTap;

constexpr uint32_t kFrame = 64;

// A two-output, three-input shaker plant with sensor noise, so that every input word differs.
std::unique_ptr<plat_emu::CBoardPlant> NoisyPlant()
{
    plat_emu::PlantFile file;
    std::string strWhy;
    EXPECT_TRUE(plat_emu::ParsePlantFile("plant shaker\nseed 3\nnoise all 0.01\npath 0 0 1\npath 1 2 0.5\n",
                                         &file, &strWhy))
        << strWhy;
    auto pPlant = plat_emu::CreatePlant(file);
    EXPECT_TRUE(pPlant->Prepare(5120.0, kFrame, 2, 3));
    return pPlant;
}

// The tap copies exactly the chosen words of every frame, inputs first, in the order asked, and
// reads 0 for a channel the board lacks.
TEST(PlantTap, CopiesTheChosenWordsOfEveryFrame)
{
    auto pPlant = NoisyPlant();
    CPlantTap tap({2, 0, 7}, {1}, 4 * kFrame);
    ASSERT_TRUE(tap.Attach());
    std::vector<int32_t> aiOut(2 * kFrame), aiIn(3 * kFrame);
    std::vector<int32_t> aiExpect;
    for (int f = 0; f < 3; ++f) {
        for (uint32_t s = 0; s < kFrame; ++s) {
            aiOut[2 * s] = static_cast<int32_t>(s * 1000 + f);
            aiOut[2 * s + 1] = -static_cast<int32_t>(s * 7 + f);
        }
        pPlant->ProcessFrame(aiOut.data(), aiIn.data(), nullptr);
        for (uint32_t s = 0; s < kFrame; ++s)
            aiExpect.insert(aiExpect.end(), {aiIn[3 * s + 2], aiIn[3 * s], 0, aiOut[2 * s + 1]});
    }
    ASSERT_EQ(tap.GetWidth(), 4u);
    std::vector<int32_t> aiGot(aiExpect.size() + 4);
    EXPECT_EQ(tap.Read(aiGot.data(), 5), 5u);
    EXPECT_EQ(tap.Read(aiGot.data() + 20, 1000), 3 * kFrame - 5);
    aiGot.resize(aiExpect.size());
    EXPECT_EQ(aiGot, aiExpect);
    EXPECT_EQ(tap.GetDroppedFrames(), 0u);
    pPlant->Reset();
    EXPECT_EQ(tap.GetResets(), 1u);
}

// A frame that does not fit whole is dropped and counted; reading makes room again. Only one tap
// is attached at a time, and a detached tap sees nothing.
TEST(PlantTap, DropsWholeFramesWhenFullAndServesOneTapAtATime)
{
    auto pPlant = NoisyPlant();
    CPlantTap tap({0}, {}, 2 * kFrame + 10);
    CPlantTap other({1}, {}, kFrame);
    ASSERT_TRUE(tap.Attach());
    EXPECT_FALSE(other.Attach());
    std::vector<int32_t> aiOut(2 * kFrame, 0), aiIn(3 * kFrame);
    for (int f = 0; f < 3; ++f)
        pPlant->ProcessFrame(aiOut.data(), aiIn.data(), nullptr);
    EXPECT_EQ(tap.GetDroppedFrames(), 1u);
    std::vector<int32_t> aiGot(4 * kFrame);
    EXPECT_EQ(tap.Read(aiGot.data(), aiGot.size()), 2 * kFrame);
    pPlant->ProcessFrame(aiOut.data(), aiIn.data(), nullptr);
    EXPECT_EQ(tap.Read(aiGot.data(), aiGot.size()), kFrame);

    tap.Detach();
    EXPECT_FALSE(tap.IsAttached());
    pPlant->ProcessFrame(aiOut.data(), aiIn.data(), nullptr);
    EXPECT_EQ(tap.Read(aiGot.data(), aiGot.size()), 0u);
    ASSERT_TRUE(other.Attach());
    EXPECT_TRUE(other.IsAttached());
}

// Taps come and go while a plant runs on its own thread: a detached tap is never written again,
// so destroying it at once is safe (AddressSanitizer watches the writes).
TEST(PlantTap, DetachWaitsForAFrameUnderWay)
{
    auto pPlant = NoisyPlant();
    std::atomic<bool> bStop{false};
    std::thread dma([&] {
        std::vector<int32_t> aiOut(2 * kFrame, 5), aiIn(3 * kFrame);
        while (!bStop.load())
            pPlant->ProcessFrame(aiOut.data(), aiIn.data(), nullptr);
    });
    std::vector<int32_t> aiGot(8 * kFrame);
    for (int i = 0; i < 300; ++i) {
        auto pTap = std::make_unique<CPlantTap>(std::vector<uint32_t>{0, 1, 2}, std::vector<uint32_t>{0, 1},
                                                8 * kFrame);
        ASSERT_TRUE(pTap->Attach());
        (void)pTap->Read(aiGot.data(), kFrame);
        pTap.reset();
    }
    bStop = true;
    dma.join();
}

}  // namespace
