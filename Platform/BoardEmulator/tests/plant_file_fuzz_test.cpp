// Fuzz body for the plant-file parser and the plants it builds, and its replay under ASan/UBSan.

#include "support/alloc_watch.h"
#include "support/fuzz.h"

#include "Platform/BoardEmulator/board_plant.h"
#include "Platform/BoardEmulator/plant_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The largest single allocation of a parse: the fixed tables of one file (64 drives and
// sensors, the 64 x 64 path lines) and a token list no longer than the text.
constexpr size_t kParseAllocSlack = 64 * 1024;

// Any text either parses or is refused with a line-numbered reason; a parsed plant runs two
// frames of any drive on a board of the channels it names, and every input stays within
// full scale.
int PlantFileFuzzBody(const uint8_t* pData, size_t nSize)
{
    const std::string_view text(reinterpret_cast<const char*>(pData), nSize);
    plat_emu::PlantFile file;
    std::string strWhy;
    bool bOk = false;
    {
        j5_test::CAllocWatch watch;
        bOk = plat_emu::ParsePlantFile(text, &file, &strWhy);
        if (watch.Largest() > kParseAllocSlack + 4 * nSize)
            std::abort();
    }
    if (!bOk) {
        if (strWhy.rfind("line ", 0) != 0 && strWhy.rfind("the file is larger", 0) != 0)
            std::abort();
        return 0;
    }
    const std::unique_ptr<plat_emu::CBoardPlant> pPlant = plat_emu::CreatePlant(file);
    constexpr uint32_t kSamples = 32;
    const uint32_t uOut = std::max<uint32_t>(file.ui32OutChNamed, 1);
    const uint32_t uIn = std::max<uint32_t>(file.ui32InChNamed, 1);
    if (!pPlant->Prepare(102400.0, kSamples, uOut, uIn))
        return 0;
    std::vector<int32_t> aOut(kSamples * uOut);
    for (size_t i = 0; i < aOut.size(); ++i)
        aOut[i] = static_cast<int32_t>(static_cast<uint32_t>(i * 2654435761u) ^ (nSize << 8));
    std::vector<int32_t> aIn(kSamples * uIn);
    std::vector<uint8_t> aMap(plat_emu::kLoopMapSize, 0);
    for (int f = 0; f < 2; ++f) {
        pPlant->ProcessFrame(aOut.data(), aIn.data(), aMap.data());
        for (int32_t v : aIn)
            if (v > 2124800001 || v < -2124800001)
                std::abort();
    }
    return 0;
}

}  // namespace

J5_FUZZ_ENTRY(PlantFileFuzzBody)

namespace {

const char* const kSeedFile =
    "plant shaker\nseed 5\nmodule 1 0x20301\nteds 1 0 0x2D 0a0b 0102030405060708\n"
    "amplifier 0 3\narmature 0 3000 q 0.7\nsuspension 0 8 zeta 0.25\nsensor 1 0.5\n"
    "noise all 0.001\niepe 1 1 0.5\npath 0 0 1\nmode 180 q 12 4\nmode 420 zeta 0.02 0.3\n"
    "lowpass 2000 q 0.707\nhighpass 5\npath 1 1 -0.25 delay 12\nlowpass 900\n"
    "open-loop 0.0001 1\ngain-step 0.0002 -6\ndrift 600\nsaturation 1 2 0\n";

TEST(PlantFileFuzz, RandomTextsNeverCrash)
{
    const std::string strSeed(kSeedFile);
    const std::vector<uint8_t> aSeed(strSeed.begin(), strSeed.end());
    j5_test::FeedRandomBuffers(PlantFileFuzzBody, 20240601, 3000, 512, aSeed);
}

// Rigs of well-formed lines with values anywhere in their ranges, extremes included: most of
// them parse, and every one that does runs within full scale.
TEST(PlantFileFuzz, RandomRigsRun)
{
    std::mt19937 rng(77);
    const auto pick = [&](std::initializer_list<const char*> a) {
        return std::string(a.begin()[rng() % a.size()]);
    };
    const auto ch = [&] { return std::to_string(rng() % 4); };
    const auto freq = [&] { return pick({"0.1", "5", "180", "2000", "40000", "51199", "63999"}); };
    const auto damping = [&] { return pick({"q 0.01", "q 0.707", "q 10000", "zeta 50", "zeta 0.00005"}); };
    const auto gain = [&] { return pick({"1", "-1e6", "1e6", "0.001", "0"}); };
    for (int iCase = 0; iCase < 1500; ++iCase) {
        std::string strText = "plant shaker\nseed " + std::to_string(rng()) + "\n";
        const int iLines = 1 + static_cast<int>(rng() % 14);
        for (int l = 0; l < iLines; ++l) {
            switch (rng() % 14) {
            case 0:
                strText += "amplifier " + ch() + " " + pick({"1", "1e6", "0.5"});
                break;
            case 1:
                strText += "armature " + ch() + " " + freq() + (rng() % 2 ? "" : " " + damping());
                break;
            case 2:
                strText += "suspension " + ch() + " " + freq() + " " + damping();
                break;
            case 3:
                strText += "sensor " + ch() + " " + pick({"1", "-1e6", "1e-6"});
                break;
            case 4:
                strText += "noise " + pick({"all", "0", "3"}) + " " + pick({"0", "10", "0.01"});
                break;
            case 5:
                strText +=
                    "iepe " + ch() + " " + pick({"100", "-100", "1"}) + " " + pick({"3600", "1e-9", "1"});
                break;
            case 6:
            case 7:
                strText += "path " + ch() + " " + ch() + " " + gain() +
                           pick({"", " delay 0", " delay 8192", " delay 7"});
                break;
            case 8:
                strText += "mode " + freq() + " " + damping() + " " + pick({"10000", "1e-300", "2"});
                break;
            case 9:
                strText += pick({"lowpass ", "highpass "}) + freq() + (rng() % 2 ? "" : " " + damping());
                break;
            case 10:
                strText += "open-loop " + pick({"0", "0.0003", "1e6"}) + pick({"", " 1"});
                break;
            case 11:
                strText += "gain-step " + pick({"0", "0.0001"}) + " " + pick({"200", "-200", "6"}) +
                           pick({"", " 2"});
                break;
            case 12:
                strText += "drift " + pick({"1000", "-1000", "0"}) + pick({"", " 0"});
                break;
            default:
                strText +=
                    "saturation " + pick({"1e-9", "5", "10"}) + " " + pick({"11", "1e6"}) + pick({"", " 3"});
                break;
            }
            strText += "\n";
        }
        std::vector<uint8_t> aBuf(strText.begin(), strText.end());
        aBuf.shrink_to_fit();
        PlantFileFuzzBody(aBuf.data(), aBuf.size());
    }
}

}  // namespace
