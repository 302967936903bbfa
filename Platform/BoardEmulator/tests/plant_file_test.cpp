#include "support/temp_dir.h"

#include "Platform/BoardEmulator/board_plant.h"
#include "Platform/BoardEmulator/plant_file.h"
#include "Platform/BoardEmulator/shaker_plant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using plat_emu::EPlantKind;
using plat_emu::EPlantSectionKind;
using plat_emu::PlantFile;
using plat_emu::PlantSection;

// Every key once, with comments, tabs, a CR LF line end and both damping forms.
const char* const kEveryKey = "# Rig with every key of the plant file.\n"
                              "plant shaker\r\n"
                              "seed 0x1234\n"
                              "module 3 0x20301\n"
                              "module 7 0x20203\n"
                              "teds 3 1 0x14 00112233\n"
                              "teds 7 0 0x2D 0A0B 0102030405060708\n"
                              "amplifier 0 9.81\n"
                              "amplifier\t1\t4 # tabs\n"
                              "armature 0 3000 q 0.7\n"
                              "armature 1 2500\n"
                              "suspension 0 8 zeta 0.25\n"
                              "sensor 0 0.0102\n"
                              "sensor 2 -0.5\n"
                              "noise all 0.0005\n"
                              "noise 1 0.002\n"
                              "iepe 2 1.5 0.75\n"
                              "\n"
                              "path 0 0 1\n"
                              "  mode 180 q 12 4   # the first specimen mode\n"
                              "  mode 420 zeta 0.02 0.3\n"
                              "  lowpass 2000 q 0.707\n"
                              "  lowpass 5000\n"
                              "  highpass 5\n"
                              "  highpass 3 q 1.5\n"
                              "path 1 2 -0.25 delay 12\n"
                              "open-loop 12.5 1\n"
                              "open-loop 20\n"
                              "gain-step 4 -6 0\n"
                              "drift 0.5\n"
                              "saturation 6 9 1\n";

PlantFile EveryKeyExpected()
{
    PlantFile f;
    f.eKind = EPlantKind::Shaker;
    f.ui64Seed = 0x1234;
    f.aModules = {{3, 0x20301}, {7, 0x20203}};
    plat_emu::PlantTedsChip chip0;
    chip0.ui32ModuleId = 3;
    chip0.ui32Ch = 1;
    chip0.ui8Family = 0x14;
    chip0.aui8Memory = {0x00, 0x11, 0x22, 0x33};
    plat_emu::PlantTedsChip chip1;
    chip1.ui32ModuleId = 7;
    chip1.ui32Ch = 0;
    chip1.ui8Family = 0x2D;
    chip1.aui8Memory = {0x0A, 0x0B};
    chip1.bAppReg = true;
    chip1.aui8AppReg = {1, 2, 3, 4, 5, 6, 7, 8};
    f.aTedsChips = {chip0, chip1};
    f.aDrives[0].dAmpGain = 9.81;
    f.aDrives[1].dAmpGain = 4.0;
    f.aDrives[0].armature = PlantSection{EPlantSectionKind::Lowpass2, 3000.0, 0.7, 1.0};
    f.aDrives[1].armature = PlantSection{EPlantSectionKind::Lowpass1, 2500.0, 0.0, 1.0};
    f.aDrives[0].suspension = PlantSection{EPlantSectionKind::Highpass2, 8.0, 2.0, 1.0};
    f.aSensors[0].dSensitivity = 0.0102;
    f.aSensors[2].dSensitivity = -0.5;
    f.dNoiseAllRmsV = 0.0005;
    f.aSensors[1].dNoiseRmsV = 0.002;
    f.aSensors[2].dIepeOffsetV = 1.5;
    f.aSensors[2].dIepeTauS = 0.75;
    plat_emu::PlantPath p0;
    p0.aSections = {
        {EPlantSectionKind::Mode, 180.0, 12.0, 4.0},       {EPlantSectionKind::Mode, 420.0, 25.0, 0.3},
        {EPlantSectionKind::Lowpass2, 2000.0, 0.707, 1.0}, {EPlantSectionKind::Lowpass1, 5000.0, 0.0, 1.0},
        {EPlantSectionKind::Highpass1, 5.0, 0.0, 1.0},     {EPlantSectionKind::Highpass2, 3.0, 1.5, 1.0}};
    plat_emu::PlantPath p1;
    p1.ui32Out = 1;
    p1.ui32In = 2;
    p1.dGain = -0.25;
    p1.ui32DelaySamples = 12;
    f.aPaths = {p0, p1};
    for (plat_emu::PlantDrive& d : f.aDrives) {
        d.dOpenLoopS = 20.0;
        d.dDriftDbPerMin = 0.5;
    }
    f.aDrives[1].dOpenLoopS = 12.5;
    f.aDrives[0].dGainStepS = 4.0;
    f.aDrives[0].dGainStepDb = -6.0;
    f.aDrives[1].dSatKneeV = 6.0;
    f.aDrives[1].dSatCeilingV = 9.0;
    f.ui32OutChNamed = 2;
    f.ui32InChNamed = 3;
    return f;
}

// Compares part by part, so that a mismatch names the part.
void ExpectSameFile(const PlantFile& a, const PlantFile& b)
{
    EXPECT_EQ(a.eKind, b.eKind);
    EXPECT_EQ(a.ui64Seed, b.ui64Seed);
    EXPECT_EQ(a.aModules, b.aModules);
    EXPECT_EQ(a.aTedsChips, b.aTedsChips);
    for (size_t i = 0; i < plat_emu::kPlantMaxChannels; ++i) {
        EXPECT_EQ(a.aDrives[i], b.aDrives[i]) << "output " << i;
        EXPECT_EQ(a.aSensors[i], b.aSensors[i]) << "input " << i;
    }
    EXPECT_EQ(a.dNoiseAllRmsV, b.dNoiseAllRmsV);
    ASSERT_EQ(a.aPaths.size(), b.aPaths.size());
    for (size_t i = 0; i < a.aPaths.size(); ++i)
        EXPECT_EQ(a.aPaths[i], b.aPaths[i]) << "path " << i;
    EXPECT_EQ(a.ui32OutChNamed, b.ui32OutChNamed);
    EXPECT_EQ(a.ui32InChNamed, b.ui32InChNamed);
    EXPECT_TRUE(a == b);
}

TEST(PlantFile, EveryKeyParsesIntoItsPlant)
{
    PlantFile file;
    std::string strWhy;
    ASSERT_TRUE(plat_emu::ParsePlantFile(kEveryKey, &file, &strWhy)) << strWhy;
    ExpectSameFile(file, EveryKeyExpected());
    EXPECT_EQ(plat_emu::FindTedsChip(file, 7, 0), &file.aTedsChips[1]);
    EXPECT_EQ(plat_emu::FindTedsChip(file, 7, 1), nullptr);
}

TEST(PlantFile, LoopbackFileCarriesItsModules)
{
    PlantFile file;
    std::string strWhy;
    ASSERT_TRUE(
        plat_emu::ParsePlantFile("plant loopback\nmodule 0 0x20101\nteds 0 2 0x2D ff\n", &file, &strWhy))
        << strWhy;
    EXPECT_EQ(file.eKind, EPlantKind::Loopback);
    ASSERT_EQ(file.aModules.size(), 1u);
    EXPECT_EQ(file.aModules[0].ui32Type, 0x20101u);
    ASSERT_NE(plat_emu::FindTedsChip(file, 0, 2), nullptr);
    EXPECT_FALSE(plat_emu::FindTedsChip(file, 0, 2)->bAppReg);
}

struct BadCase {
    const char* name;
    const char* text;
    const char* reason;  // the whole reason, "line <n>: ..."
};

class PlantFileRefuses : public ::testing::TestWithParam<BadCase> {};

// A refused file names its line and leaves the caller's plant as it was.
TEST_P(PlantFileRefuses, NamesTheLineAndKeepsThePlant)
{
    PlantFile file = EveryKeyExpected();
    std::string strWhy;
    EXPECT_FALSE(plat_emu::ParsePlantFile(GetParam().text, &file, &strWhy));
    EXPECT_EQ(strWhy, GetParam().reason);
    EXPECT_TRUE(file == EveryKeyExpected());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantFileRefuses,
    ::testing::Values(
        BadCase{"Empty", "", "line 1: end of file without a plant line"},
        BadCase{"OnlyComments", "# nothing\n\n", "line 2: end of file without a plant line"},
        BadCase{"UnknownKey", "plant shaker\nshaker 0 1\n", "line 2: unknown key \"shaker\""},
        BadCase{"KeyNotFirstPlant", "seed 1\nplant shaker\n", "line 1: the first key must be plant"},
        BadCase{"PlantTwice", "plant shaker\nplant shaker\n", "line 2: plant is already given"},
        BadCase{"PlantKind", "plant rig\n", "line 1: plant kind \"rig\" is neither loopback nor shaker"},
        BadCase{"ShakerKeyInLoopback", "plant loopback\n\npath 0 0 1\n", "line 3: path needs plant shaker"},
        BadCase{"SeedTwice", "plant shaker\nseed 1\nseed 2\n", "line 3: seed is already given at line 2"},
        BadCase{"SeedNegative", "plant shaker\nseed -1\n",
                "line 2: seed \"-1\" is not an unsigned 64-bit number"},
        BadCase{"SeedTooLarge", "plant shaker\nseed 18446744073709551616\n",
                "line 2: seed \"18446744073709551616\" is not an unsigned 64-bit number"},
        BadCase{"NumberWithTwoPoints", "plant shaker\npath 0 0 1.2.3\n",
                "line 2: path gain \"1.2.3\" is not a finite number"},
        BadCase{"NumberNotFinite", "plant shaker\npath 0 0 inf\n",
                "line 2: path gain \"inf\" is not a finite number"},
        BadCase{"NumberNaN", "plant shaker\npath 0 0 nan\n",
                "line 2: path gain \"nan\" is not a finite number"},
        BadCase{"NumberOverflows", "plant shaker\npath 0 0 1e999\n",
                "line 2: path gain \"1e999\" is not a finite number"},
        BadCase{"NumberWithUnit", "plant shaker\npath 0 0 1\nmode 100Hz q 2 2\n",
                "line 3: frequency \"100Hz\" is not a finite number"},
        BadCase{"OutputChannel64", "plant shaker\npath 64 0 1\n",
                "line 2: output 64 is out of range (0 to 63)"},
        BadCase{"InputChannel64", "plant shaker\nsensor 64 1\n",
                "line 2: input 64 is out of range (0 to 63)"},
        BadCase{"ChannelNegative", "plant shaker\nnoise -1 0.1\n",
                "line 2: input \"-1\" is not a channel number"},
        BadCase{"FrequencyAboveNyquist", "plant shaker\npath 0 0 1\nmode 64000 q 2 2\n",
                "line 3: frequency 64000 is out of range (0.1 to below 64000)"},
        BadCase{"FrequencyZero", "plant shaker\narmature 0 0\n",
                "line 2: frequency 0 is out of range (0.1 to below 64000)"},
        BadCase{"QNegative", "plant shaker\nsuspension 0 8 q -2\n",
                "line 2: Q -2 is out of range (0.01 to 10000)"},
        BadCase{"ZetaZero", "plant shaker\npath 0 0 1\nlowpass 100 zeta 0\n",
                "line 3: zeta 0 is out of range (5e-05 to 50)"},
        BadCase{"DampingWord", "plant shaker\npath 0 0 1\nhighpass 100 damping 2\n",
                "line 3: damping \"damping\" is neither q nor zeta"},
        BadCase{"SectionIncomplete", "plant shaker\npath 0 0 1\nlowpass 100 q\n",
                "line 3: expected a frequency, then nothing or q <Q> or zeta <ratio>"},
        BadCase{"ModeGainZero", "plant shaker\npath 0 0 1\nmode 100 q 2 0\n",
                "line 3: mode gain 0 is out of range (above 0 to 10000)"},
        BadCase{"SectionBeforePath", "plant shaker\nmode 100 q 2 2\n",
                "line 2: a section needs a path line before it"},
        BadCase{"TooManySections",
                "plant shaker\npath 0 0 1\n"
                "lowpass 100\nlowpass 100\nlowpass 100\nlowpass 100\nlowpass 100\nlowpass 100\n"
                "lowpass 100\nlowpass 100\nlowpass 100\nlowpass 100\nlowpass 100\nlowpass 100\n"
                "lowpass 100\nlowpass 100\nlowpass 100\nlowpass 100\nlowpass 100\nlowpass 100\n"
                "lowpass 100\nlowpass 100\nlowpass 100\nlowpass 100\nlowpass 100\nlowpass 100\n"
                "lowpass 100\nlowpass 100\nlowpass 100\nlowpass 100\nlowpass 100\nlowpass 100\n"
                "lowpass 100\nlowpass 100\nlowpass 100\n",
                "line 35: more than 32 sections in one path"},
        BadCase{"PathTwice", "plant shaker\npath 1 2 1\npath 0 2 1\npath 1 2 3\n",
                "line 4: path 1 2 is already given at line 2"},
        BadCase{"PathDelayTooLong", "plant shaker\npath 0 0 1 delay 8193\n",
                "line 2: delay \"8193\" is not 0 to 8192 samples"},
        BadCase{"PathDelayWord", "plant shaker\npath 0 0 1 wait 3\n",
                "line 2: \"wait\" where delay <samples> was expected"},
        BadCase{"PathShort", "plant shaker\npath 0 0\n",
                "line 2: expected \"path <output> <input> <gain> [delay <samples>]\""},
        BadCase{"AmplifierTwice", "plant shaker\namplifier 1 2\namplifier 1 3\n",
                "line 3: amplifier of output 1 is already given at line 2"},
        BadCase{"AmplifierNegative", "plant shaker\namplifier 0 -2\n",
                "line 2: amplifier gain -2 is out of range (above 0 to 1e+06)"},
        BadCase{"SensitivityZero", "plant shaker\nsensor 0 0\n", "line 2: sensitivity 0 gives no signal"},
        BadCase{"NoiseNegative", "plant shaker\nnoise all -0.1\n",
                "line 2: noise -0.1 is out of range (0 to 10)"},
        BadCase{"NoiseAllTwice", "plant shaker\nnoise all 0.1\nnoise all 0.2\n",
                "line 3: noise all is already given at line 2"},
        BadCase{"IepeTauZero", "plant shaker\niepe 0 1 0\n",
                "line 2: IEPE time constant 0 is out of range (above 0 to 3600)"},
        BadCase{"OpenLoopTwiceForOneOutput", "plant shaker\nopen-loop 1 0\nopen-loop 2 0\n",
                "line 3: open-loop of output 0 is already given at line 2"},
        BadCase{"DriftTwiceForAll", "plant shaker\ndrift 1\ndrift 2\n",
                "line 3: drift for every output is already given at line 2"},
        BadCase{"GainStepWithoutDb", "plant shaker\ngain-step 1\n",
                "line 2: expected \"gain-step <time s> <dB> [<output>]\""},
        BadCase{"TimeNegative", "plant shaker\ngain-step -1 3\n",
                "line 2: time -1 is out of range (0 to 1e+06)"},
        BadCase{"CeilingBelowKnee", "plant shaker\nsaturation 5 4\n",
                "line 2: ceiling 4 V is not above the knee 5 V"},
        BadCase{"KneeAboveFullScale", "plant shaker\nsaturation 11 12\n",
                "line 2: knee 11 is out of range (above 0 to 10)"},
        BadCase{"ModuleType", "plant loopback\nmodule 0 0x20104\n",
                "line 2: module type \"0x20104\" is not a known module type"},
        BadCase{"ModuleId", "plant loopback\nmodule 256 0x20101\n",
                "line 2: module id \"256\" is not 0 to 255"},
        BadCase{"ModuleTwice", "plant loopback\nmodule 4 0x20101\nmodule 4 0x20103\n",
                "line 3: module 4 is already given at line 2"},
        BadCase{"TedsFamily", "plant loopback\nteds 0 0 0x15 00\n",
                "line 2: TEDS family \"0x15\" is neither 0x14 nor 0x2D"},
        BadCase{"TedsChannel", "plant loopback\nteds 0 8 0x14 00\n",
                "line 2: TEDS channel \"8\" is not 0 to 7"},
        BadCase{"TedsOddDigits", "plant loopback\nteds 0 0 0x14 001\n",
                "line 2: TEDS memory needs two hex digits per byte"},
        BadCase{"TedsNotHex", "plant loopback\nteds 0 0 0x14 0g\n", "line 2: TEDS memory \"0g\" is not hex"},
        BadCase{"TedsTooLongForFamily14",
                "plant loopback\nteds 0 0 0x14 "
                "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20\n",
                "line 2: TEDS memory holds 33 bytes, more than 32"},
        BadCase{"TedsAppRegisterShort", "plant loopback\nteds 0 0 0x2D 00 01020304\n",
                "line 2: TEDS app register needs 8 bytes"},
        BadCase{"TedsTwice", "plant loopback\nteds 0 0 0x2D 00\nteds 0 0 0x14 00\n",
                "line 3: a TEDS chip on module 0 channel 0 is already given at line 2"},
        BadCase{"TedsOnUnlistedModule", "plant loopback\nteds 5 0 0x2D 00\nmodule 4 0x20101\n",
                "line 2: TEDS chip on module 5, which no module line names"},
        BadCase{"ControlCharacterKey", "plant shaker\n\x01path 0 0 1\n", "line 2: unknown key \"?path\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlantFile, LongLinesAndLargeTextsAreRefused)
{
    PlantFile file;
    std::string strWhy;
    const std::string strLong = "plant shaker\n#" + std::string(plat_emu::kPlantMaxLineChars, 'x') + "\n";
    EXPECT_FALSE(plat_emu::ParsePlantFile(strLong, &file, &strWhy));
    EXPECT_EQ(strWhy, "line 2: longer than 4096 characters");
    const std::string strLarge = "plant shaker\n" + std::string(plat_emu::kPlantFileMaxBytes, '\n');
    EXPECT_FALSE(plat_emu::ParsePlantFile(strLarge, &file, &strWhy));
    EXPECT_EQ(strWhy, "the file is larger than 1048576 bytes");
}

class PlantFileOnDisk : public j5_test::TempDirTest {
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
    std::string Write(const std::string& strName, const std::string& strText)
    {
        const std::string strPath = (m_dir / strName).string();
        std::ofstream(strPath, std::ios::binary) << strText;
        return strPath;
    }
    bool m_bHad = false;
    std::string m_strOld;
};

TEST_F(PlantFileOnDisk, LoadsAFileAndNamesItInEveryReason)
{
    PlantFile file;
    std::string strWhy;
    ASSERT_TRUE(plat_emu::LoadPlantFile(Write("rig.plant", kEveryKey), &file, &strWhy)) << strWhy;
    ExpectSameFile(file, EveryKeyExpected());

    const std::string strBad = Write("bad.plant", "plant shaker\npath 0 0 1\nmode 1 q 1\n");
    EXPECT_FALSE(plat_emu::LoadPlantFile(strBad, &file, &strWhy));
    EXPECT_EQ(strWhy, strBad + ": line 3: expected \"mode <f0> q|zeta <value> <gain>\"");
    const std::string strMissing = (m_dir / "missing.plant").string();
    EXPECT_FALSE(plat_emu::LoadPlantFile(strMissing, &file, &strWhy));
    EXPECT_EQ(strWhy, strMissing + ": cannot be found");
    EXPECT_FALSE(plat_emu::LoadPlantFile(m_dir.Path().string(), &file, &strWhy));
    EXPECT_EQ(strWhy, m_dir.Path().string() + ": is not a regular file");
    const std::string strLarge =
        Write("large.plant", "plant loopback\n" + std::string(plat_emu::kPlantFileMaxBytes, ' '));
    EXPECT_FALSE(plat_emu::LoadPlantFile(strLarge, &file, &strWhy));
    EXPECT_EQ(strWhy, strLarge + ": is larger than 1048576 bytes");
    ExpectSameFile(file, EveryKeyExpected());
}

// The environment names the rig: its plant runs in the emulator and its modules reach the
// emulator access; a file that does not parse gives no plant and a reason with its line.
TEST_F(PlantFileOnDisk, EnvironmentNamesTheRig)
{
    ::setenv("J5_EMU_PLANT", Write("rig.plant", "plant shaker\nmodule 2 0x20301\npath 0 0 -2\n").c_str(), 1);
    std::string strWhy;
    const std::unique_ptr<plat_emu::CBoardPlant> pPlant = plat_emu::CreatePlantFromEnvironment(&strWhy);
    ASSERT_NE(pPlant, nullptr) << strWhy;
    ASSERT_TRUE(pPlant->Prepare(10240.0, 64, 1, 1));
    const std::vector<uint8_t> aMap(plat_emu::kLoopMapSize, plat_emu::kLoopMapNone);
    std::vector<int32_t> aOut(64, 214748365);  // 1 V
    std::vector<int32_t> aIn(64);
    pPlant->ProcessFrame(aOut.data(), aIn.data(), aMap.data());
    EXPECT_EQ(aIn[51], 0);
    EXPECT_EQ(aIn[52],
              static_cast<int32_t>(std::floor(
                  -2.0 * (214748365 / plat_emu::kOutCountsPerVolt) / plat_emu::kInpVoltsPerCount + 0.5)));
    PlantFile file;
    ASSERT_TRUE(plat_emu::ReadPlantFileFromEnvironment(&file, &strWhy)) << strWhy;
    ASSERT_EQ(file.aModules.size(), 1u);
    EXPECT_EQ(file.aModules[0].ui32Id, 2u);

    const std::string strBad = Write("bad.plant", "plant shaker\nnoise 0 loud\n");
    ::setenv("J5_EMU_PLANT", strBad.c_str(), 1);
    EXPECT_EQ(plat_emu::CreatePlantFromEnvironment(&strWhy), nullptr);
    EXPECT_EQ(strWhy, "J5_EMU_PLANT: " + strBad + ": line 2: noise \"loud\" is not a finite number");
    EXPECT_FALSE(plat_emu::ReadPlantFileFromEnvironment(&file, &strWhy));

    ::unsetenv("J5_EMU_PLANT");
    ASSERT_TRUE(plat_emu::ReadPlantFileFromEnvironment(&file, &strWhy));
    EXPECT_TRUE(file == PlantFile());
}

}  // namespace
