#include "vib_ctrl_server/vib_ctrl_server_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using j5_plus::vib_ctrl_server::ParseVibCtrlServerArgs;
using j5_plus::vib_ctrl_server::VibCtrlServerOptions;

TEST(VibCtrlServerOptions, WithoutArgumentsTheServerRunsAsThePcProgramStartsIt)
{
    VibCtrlServerOptions options;
    bool bHelp = true;
    std::string strError;
    ASSERT_TRUE(ParseVibCtrlServerArgs({}, options, bHelp, strError));
    EXPECT_FALSE(bHelp);
    EXPECT_FALSE(options.bEmulation);
    EXPECT_FALSE(options.bWithGpio);
    EXPECT_EQ(options.ui16PortCtrl, 0);
    EXPECT_EQ(options.udp.ui16ListenPort, 7760);
    EXPECT_EQ(options.udp.ui16AnswerPort, 7761);
    EXPECT_EQ(options.udp.strListenAddress, "127.0.0.1");
}

TEST(VibCtrlServerOptions, AControllerUnitsCommandLine)
{
    VibCtrlServerOptions options;
    bool bHelp = false;
    std::string strError;
    ASSERT_TRUE(ParseVibCtrlServerArgs({"--with-gpio",       "--emulate",
                                        "--udp-address",     "0.0.0.0",
                                        "--udp-allow",       "192.168.1.10",
                                        "--udp-allow",       "192.168.1.11",
                                        "--control-port",    "17760",
                                        "--status-port",     "17761",
                                        "--udp-port",        "0",
                                        "--udp-answer-port", "65535",
                                        "--identity-folder", "/opt/j5/identity",
                                        "--connection",      "Wired connection 2",
                                        "--interface",       "eth1"},
                                       options, bHelp, strError))
        << strError;
    EXPECT_TRUE(options.bWithGpio);
    EXPECT_TRUE(options.bEmulation);
    EXPECT_EQ(options.udp.strListenAddress, "0.0.0.0");
    EXPECT_EQ(options.udp.astrAllowedPeers, (std::vector<std::string>{"192.168.1.10", "192.168.1.11"}));
    EXPECT_EQ(options.ui16PortCtrl, 17760);
    EXPECT_EQ(options.ui16PortStat, 17761);
    EXPECT_EQ(options.udp.ui16ListenPort, 0);
    EXPECT_EQ(options.udp.ui16AnswerPort, 65535);
    EXPECT_EQ(options.strIdentityFolder, "/opt/j5/identity");
    EXPECT_EQ(options.strConnectionName, "Wired connection 2");
    EXPECT_EQ(options.strInterfaceName, "eth1");
}

struct BadArgs {
    const char* label;
    std::vector<std::string> args;
};
class VibCtrlServerBadOptions : public ::testing::TestWithParam<BadArgs> {};

TEST_P(VibCtrlServerBadOptions, AreRefusedWithAReason)
{
    VibCtrlServerOptions options;
    bool bHelp = false;
    std::string strError;
    EXPECT_FALSE(ParseVibCtrlServerArgs(GetParam().args, options, bHelp, strError));
    EXPECT_FALSE(strError.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, VibCtrlServerBadOptions,
                         ::testing::Values(BadArgs{"Unknown", {"--fast"}},
                                           BadArgs{"MissingValue", {"--control-port"}},
                                           BadArgs{"PortTooLarge", {"--udp-port", "65536"}},
                                           BadArgs{"PortNotANumber", {"--status-port", "77x"}},
                                           BadArgs{"NegativePort", {"--control-port", "-1"}},
                                           BadArgs{"EmptyPort", {"--control-port", ""}},
                                           BadArgs{"StrayWord", {"emulate"}}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
