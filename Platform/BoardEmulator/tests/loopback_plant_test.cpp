#include "support/temp_dir.h"

#include "Platform/BoardEmulator/board_plant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using plat_emu::CBoardPlant;

// The board's loopback exactly as the emulator describes it, sample instant by sample
// instant: clear the accumulators; for each output channel take its sample, scale it, read the
// delay line's old value, store the new one, advance, and hand the old value to every input
// mapped to that channel; then write floor(acc + 0.5) + 1 per input.
class CReferenceLoopback {
public:
    CReferenceLoopback(uint32_t uOut, uint32_t uIn) : m_uOut(uOut), m_uIn(uIn), m_adLine(52u * uOut, 0.0) {}

    void Frame(uint32_t uSamples, const int32_t* pOut, int32_t* pIn, const uint8_t* pMap)
    {
        std::vector<double> adAcc(m_uIn);
        for (uint32_t s = 0; s < uSamples; ++s) {
            std::fill(adAcc.begin(), adAcc.end(), 0.0);
            for (uint32_t l = 0; l < m_uOut; ++l) {
                const double y = static_cast<double>(pOut[s * m_uOut + l]) * 0.9999610488302825;
                const double dOld = m_adLine[m_uPos];
                m_adLine[m_uPos] = y;
                m_uPos = (m_uPos + 1) % m_adLine.size();
                for (uint32_t i = 0; i < m_uIn; ++i)
                    if (pMap[i] == l)
                        adAcc[i] = dOld;
            }
            for (uint32_t i = 0; i < m_uIn; ++i)
                pIn[s * m_uIn + i] = static_cast<int32_t>(std::floor(adAcc[i] + 0.5) + 1);
        }
    }

private:
    uint32_t m_uOut;
    uint32_t m_uIn;
    std::vector<double> m_adLine;
    size_t m_uPos = 0;
};

std::vector<uint8_t> MapOf(std::vector<uint8_t> aFirst)
{
    aFirst.resize(plat_emu::kLoopMapSize, plat_emu::kLoopMapNone);
    return aFirst;
}

// A step from 0 to 1000 on output 0 arrives on both inputs mapped to it exactly 52 samples
// later as 1001 (1000 x 0.99996... = 999.96, rounded 1000, plus 1); before that they read 1.
TEST(LoopbackPlant, StepArrivesFiftyTwoSamplesLater)
{
    const std::unique_ptr<CBoardPlant> pPlant = plat_emu::CreateLoopbackPlant();
    constexpr uint32_t kSamples = 16;
    ASSERT_TRUE(pPlant->Prepare(10240.0, kSamples, 1, 2));
    pPlant->Reset();
    const std::vector<uint8_t> aMap = MapOf({0, 0});
    constexpr uint32_t kStepAt = 10;
    std::vector<int32_t> aIn;
    for (uint32_t f = 0; f < 6; ++f) {
        std::vector<int32_t> aOut(kSamples);
        for (uint32_t s = 0; s < kSamples; ++s)
            aOut[s] = f * kSamples + s >= kStepAt ? 1000 : 0;
        std::vector<int32_t> aFrame(kSamples * 2, -7);
        pPlant->ProcessFrame(aOut.data(), aFrame.data(), aMap.data());
        aIn.insert(aIn.end(), aFrame.begin(), aFrame.end());
    }
    for (uint32_t t = 0; t < aIn.size() / 2; ++t) {
        const int32_t iExpected = t >= kStepAt + 52 ? 1001 : 1;
        EXPECT_EQ(aIn[2 * t], iExpected) << "input 0, sample " << t;
        EXPECT_EQ(aIn[2 * t + 1], iExpected) << "input 1, sample " << t;
    }
}

// Rounding goes half up after scaling: hand-computed for negative, small and full-scale words.
TEST(LoopbackPlant, ScalesAndRoundsEachSample)
{
    const std::unique_ptr<CBoardPlant> pPlant = plat_emu::CreateLoopbackPlant();
    ASSERT_TRUE(pPlant->Prepare(10240.0, 52, 1, 1));
    const std::vector<uint8_t> aMap = MapOf({0});
    const std::vector<int32_t> aWords = {-1000, -3, 2, 12838, 2147483647, -2147483647 - 1};
    // x * 0.9999610488302825: -999.96 -> -1000 + 1; -2.99988 -> -3 + 1; 1.99992 -> 2 + 1;
    // 12837.49994 -> 12837 + 1; +10 V reads exactly 2147400000 -> + 1;
    // -2147400000.99996 -> -2147400001 + 1.
    const std::vector<int32_t> aExpected = {-999, -2, 3, 12838, 2147400001, -2147400000};
    std::vector<int32_t> aOut(52, 0);
    std::copy(aWords.begin(), aWords.end(), aOut.begin());
    std::vector<int32_t> aIn(52);
    pPlant->ProcessFrame(aOut.data(), aIn.data(), aMap.data());
    std::fill(aOut.begin(), aOut.end(), 0);
    pPlant->ProcessFrame(aOut.data(), aIn.data(), aMap.data());
    for (size_t i = 0; i < aWords.size(); ++i) {
        const double y = static_cast<double>(aWords[i]) * 0.9999610488302825;
        EXPECT_EQ(aIn[i], static_cast<int32_t>(std::floor(y + 0.5) + 1)) << aWords[i];
        EXPECT_EQ(aIn[i], aExpected[i]) << aWords[i];
    }
}

struct MapCase {
    const char* name;
    uint32_t uOut;
    uint32_t uIn;
    uint32_t uSamples;
    std::vector<uint8_t> aMap;
};

void PrintTo(const MapCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoopbackPlantMap : public ::testing::TestWithParam<MapCase> {};

// Any channel counts, maps (unfed, out of range, several inputs on one output) and frame
// lengths give the reference loopback bit for bit over many frames.
TEST_P(LoopbackPlantMap, MatchesTheReferenceBitForBit)
{
    const MapCase& c = GetParam();
    const std::unique_ptr<CBoardPlant> pPlant = plat_emu::CreateLoopbackPlant();
    ASSERT_TRUE(pPlant->Prepare(51200.0, c.uSamples, c.uOut, c.uIn));
    pPlant->Reset();
    CReferenceLoopback ref(c.uOut, c.uIn);
    const std::vector<uint8_t> aMap = MapOf(c.aMap);
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int32_t> dist(-2147483647 - 1, 2147483647);
    for (int f = 0; f < 9; ++f) {
        std::vector<int32_t> aOut(static_cast<size_t>(c.uSamples) * c.uOut);
        for (int32_t& v : aOut)
            v = dist(rng);
        std::vector<int32_t> aGot(static_cast<size_t>(c.uSamples) * c.uIn, 0);
        std::vector<int32_t> aRef(aGot.size(), 0);
        pPlant->ProcessFrame(c.uOut ? aOut.data() : nullptr, aGot.data(), aMap.data());
        ref.Frame(c.uSamples, aOut.data(), aRef.data(), aMap.data());
        ASSERT_EQ(aGot, aRef) << "frame " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, LoopbackPlantMap,
                         ::testing::Values(MapCase{"OneToOne", 2, 2, 64, {0, 1}},
                                           MapCase{"InputsBeyondOutputsShareTheLast", 2, 4, 37, {0, 1, 1, 1}},
                                           MapCase{"Crossed", 3, 3, 5, {2, 0, 1}},
                                           MapCase{"UnfedAndOutOfRange", 2, 4, 100, {0xFF, 1, 7, 0}},
                                           MapCase{"NoOutputs", 0, 3, 16, {0, 1, 2}},
                                           MapCase{
                                               "FrameShorterThanTheDelay", 4, 8, 3, {3, 2, 1, 0, 0, 1, 2, 3}},
                                           MapCase{"ManyChannels", 40, 200, 8, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The map is read live: a change between frames takes effect in the next frame.
TEST(LoopbackPlant, MapIsReadLive)
{
    const std::unique_ptr<CBoardPlant> pPlant = plat_emu::CreateLoopbackPlant();
    ASSERT_TRUE(pPlant->Prepare(10240.0, 52, 2, 1));
    std::vector<uint8_t> aMap = MapOf({0});
    std::vector<int32_t> aOut(104);
    for (size_t s = 0; s < 52; ++s) {
        aOut[2 * s] = 100;
        aOut[2 * s + 1] = 200;
    }
    std::vector<int32_t> aIn(52);
    pPlant->ProcessFrame(aOut.data(), aIn.data(), aMap.data());
    pPlant->ProcessFrame(aOut.data(), aIn.data(), aMap.data());
    EXPECT_EQ(aIn[0], 101);
    aMap[0] = 1;
    pPlant->ProcessFrame(aOut.data(), aIn.data(), aMap.data());
    EXPECT_EQ(aIn[0], 201);
    aMap[0] = plat_emu::kLoopMapNone;
    pPlant->ProcessFrame(aOut.data(), aIn.data(), aMap.data());
    EXPECT_EQ(aIn[0], 1);
}

// A new set-up forgets what the delay line held.
TEST(LoopbackPlant, ResetClearsTheDelayLine)
{
    const std::unique_ptr<CBoardPlant> pPlant = plat_emu::CreateLoopbackPlant();
    ASSERT_TRUE(pPlant->Prepare(10240.0, 26, 1, 1));
    const std::vector<uint8_t> aMap = MapOf({0});
    std::vector<int32_t> aOut(26, 5000);
    std::vector<int32_t> aIn(26);
    pPlant->ProcessFrame(aOut.data(), aIn.data(), aMap.data());
    pPlant->ProcessFrame(aOut.data(), aIn.data(), aMap.data());
    pPlant->Reset();
    std::fill(aOut.begin(), aOut.end(), 0);
    pPlant->ProcessFrame(aOut.data(), aIn.data(), aMap.data());
    pPlant->ProcessFrame(aOut.data(), aIn.data(), aMap.data());
    for (int32_t v : aIn)
        EXPECT_EQ(v, 1);
}

TEST(LoopbackPlant, MoreInputsThanTheMapHoldsAreRefused)
{
    const std::unique_ptr<CBoardPlant> pPlant = plat_emu::CreateLoopbackPlant();
    EXPECT_TRUE(pPlant->Prepare(10240.0, 16, 1, 200));
    EXPECT_FALSE(pPlant->Prepare(10240.0, 16, 1, 201));
}

class PlantFromEnvironment : public j5_test::TempDirTest {
protected:
    void SetUp() override
    {
        const char* psz = std::getenv("J5_EMU_PLANT");
        m_bHad = psz != nullptr;
        if (m_bHad)
            m_strOld = psz;
    }
    void TearDown() override
    {
        if (m_bHad)
            ::setenv("J5_EMU_PLANT", m_strOld.c_str(), 1);
        else
            ::unsetenv("J5_EMU_PLANT");
    }
    bool m_bHad = false;
    std::string m_strOld;
};

TEST_F(PlantFromEnvironment, UnsetOrEmptyGivesTheLoopback)
{
    for (const char* pszValue : {static_cast<const char*>(nullptr), ""}) {
        if (pszValue == nullptr)
            ::unsetenv("J5_EMU_PLANT");
        else
            ::setenv("J5_EMU_PLANT", pszValue, 1);
        std::string strWhy = "untouched";
        const std::unique_ptr<CBoardPlant> pPlant = plat_emu::CreatePlantFromEnvironment(&strWhy);
        ASSERT_NE(pPlant, nullptr);
        EXPECT_EQ(strWhy, "untouched");
        ASSERT_TRUE(pPlant->Prepare(10240.0, 60, 1, 1));
        const std::vector<uint8_t> aMap = MapOf({0});
        std::vector<int32_t> aOut(60, 1000);
        std::vector<int32_t> aIn(60);
        pPlant->ProcessFrame(aOut.data(), aIn.data(), aMap.data());
        EXPECT_EQ(aIn[51], 1);
        EXPECT_EQ(aIn[52], 1001);
    }
}

TEST_F(PlantFromEnvironment, NamedFileThatCannotBeUsedGivesAReason)
{
    ::setenv("J5_EMU_PLANT", (m_dir / "missing.plant").c_str(), 1);
    std::string strWhy;
    EXPECT_EQ(plat_emu::CreatePlantFromEnvironment(&strWhy), nullptr);
    EXPECT_NE(strWhy.find("missing.plant"), std::string::npos) << strWhy;
    EXPECT_EQ(plat_emu::CreatePlantFromEnvironment(nullptr), nullptr);
}

}  // namespace
