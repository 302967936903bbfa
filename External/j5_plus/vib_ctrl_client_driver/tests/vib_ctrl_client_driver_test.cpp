#include "vib_ctrl_client_driver/vib_ctrl_client_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using j5_plus::random::CRandomData;
using j5_plus::random::CRandomOpeStat;
using namespace vib_ctrl_client_driver;

CRandomData::CDataArray Lines(std::initializer_list<double> values)
{
    CRandomData::CDataArray a;
    for (const double d : values)
        a.push_back(d);
    return a;
}

// The data holds the reference at full level and the level (-6 dB) apart. Lines 1 and 2 of the
// band carry the response at twice and at half the reference at that level (+3.01 and -3.01 dB),
// line 3 has not been measured yet; lines outside the band (reference 0) do not count whatever
// their response.
TEST(ControlFigures, JudgeOnlyTheBandAndCountUnmeasuredLines)
{
    CRandomOpeStat stat;
    stat.GetOpeStatHeadPtr()->SetLoopCount(17);
    stat.GetOpeStatHeadPtr()->SetLevel(-6.0);
    stat.GetOpeStatRespPtr()->SetRms(0.75);
    stat.GetOpeStatRefPtr()->SetRms(1.5);
    CRandomData data;
    data.SetCurLevel(-10.0 * std::log10(4.0));
    data.SetCtrlLevel(Lines({0.0, 0.04, 0.04, 0.04, 0.0}));
    data.SetRespPsd(Lines({5.0, 0.02, 0.005, -1.0, 7.0}));

    ControlFigures fig;
    ASSERT_TRUE(ComputeControlFigures(stat, data, &fig));
    EXPECT_EQ(fig.ui32LoopCount, 17u);
    EXPECT_EQ(fig.dLevelDb, -6.0);
    EXPECT_EQ(fig.dRespRmsV, 0.75);
    EXPECT_EQ(fig.dRefRmsV, 1.5);
    EXPECT_EQ(fig.nLines, 3u);
    EXPECT_EQ(fig.nLinesUnmeasured, 1u);
    const double d3dB = 10.0 * std::log10(2.0);
    EXPECT_NEAR(fig.dErrRmsDb, d3dB, 1e-12);
    EXPECT_NEAR(fig.dErrMaxDb, d3dB, 1e-12);
    EXPECT_NE(FormatControlFigures(fig).find("response 0.7500 V rms vs reference 1.5000 V rms (-6.02 dB)"),
              std::string::npos)
        << FormatControlFigures(fig);
}

TEST(ControlFigures, RefuseDataWithoutAReferenceBand)
{
    CRandomData data;
    data.SetCtrlLevel(Lines({0.0, 0.0}));
    data.SetRespPsd(Lines({1.0, 1.0}));
    ControlFigures fig;
    fig.ui32LoopCount = 99;
    EXPECT_FALSE(ComputeControlFigures(CRandomOpeStat(), data, &fig));
    EXPECT_EQ(fig.ui32LoopCount, 99u) << "left untouched";
    EXPECT_FALSE(ComputeControlFigures(CRandomOpeStat(), CRandomData(), &fig));
}

struct ArgsCase {
    const char* name;
    std::vector<std::string> args;
    bool ok;
};
class ClientDriverArgs : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(ClientDriverArgs, AcceptOnlyWellFormedOptions)
{
    ClientDriverOptions options;
    std::string strPlant;
    std::string strError;
    bool bHelp = false;
    EXPECT_EQ(ParseClientDriverArgs(GetParam().args, options, strPlant, bHelp, strError), GetParam().ok)
        << strError;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClientDriverArgs,
    ::testing::Values(ArgsCase{"None", {}, true},
                      ArgsCase{"Ports", {"--control-port", "17760", "--status-port", "17761"}, true},
                      ArgsCase{"PortZero", {"--control-port", "0"}, false},
                      ArgsCase{"PortTooLarge", {"--status-port", "65536"}, false},
                      ArgsCase{"PortNotANumber", {"--control-port", "77x"}, false},
                      ArgsCase{"MissingValue", {"--host"}, false},
                      ArgsCase{"SecondsNotFinite", {"--step-timeout", "inf"}, false},
                      ArgsCase{"SecondsNegative", {"--server-wait", "-1"}, false},
                      ArgsCase{"Unknown", {"--level", "3"}, false},
                      ArgsCase{"UnknownLast", {"--level"}, false},
                      ArgsCase{"HoldAndPlant", {"--hold", "--write-plant", "rig.plant"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClientDriverArgs, TakeTheValuesGiven)
{
    ClientDriverOptions options;
    std::string strPlant;
    std::string strError;
    bool bHelp = false;
    ASSERT_TRUE(
        ParseClientDriverArgs({"--host", "10.0.0.2", "--control-port", "17760", "--status-port", "17761",
                               "--server-wait", "2.5", "--hold", "--write-plant", "a.plant", "-h"},
                              options, strPlant, bHelp, strError));
    EXPECT_EQ(options.strHost, "10.0.0.2");
    EXPECT_EQ(options.ui16PortCtrl, 17760);
    EXPECT_EQ(options.ui16PortStat, 17761);
    EXPECT_EQ(options.dServerWaitS, 2.5);
    EXPECT_TRUE(options.bHold);
    EXPECT_EQ(strPlant, "a.plant");
    EXPECT_TRUE(bHelp);
}

}  // namespace
