#include "Platform/BoardEmulator/panel/emu_panel_script.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using plat_emu::PanelAction;
using plat_emu::PanelVerb;

struct LineCase {
    const char* name;
    const char* line;
    bool bOk;
    bool bAction;
    uint64_t ui64TimeMs;
    PanelVerb eVerb;
    uint8_t ui8Value;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class PanelLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(PanelLine, ParsesOnlyWellFormedActions)
{
    const LineCase& c = GetParam();
    PanelAction action;
    action.ui64TimeMs = 999;
    bool bAction = true;
    std::string strWhy;
    EXPECT_EQ(plat_emu::ParsePanelLine(c.line, &action, &bAction, &strWhy), c.bOk) << strWhy;
    if (!c.bOk) {
        EXPECT_FALSE(strWhy.empty());
        EXPECT_EQ(action.ui64TimeMs, 999u) << "a refused line leaves the action as it was";
        return;
    }
    EXPECT_EQ(bAction, c.bAction);
    if (!c.bAction)
        return;
    EXPECT_EQ(action.ui64TimeMs, c.ui64TimeMs);
    EXPECT_EQ(action.eVerb, c.eVerb);
    EXPECT_EQ(action.ui8Value, c.ui8Value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PanelLine,
    ::testing::Values(
        LineCase{"EStopPress", "0 estop-press", true, true, 0, PanelVerb::EStopPress, 0},
        LineCase{"EStopRelease", "  250\testop-release  ", true, true, 250, PanelVerb::EStopRelease, 0},
        LineCase{"StopPress", "7 stop-press\r", true, true, 7, PanelVerb::StopPress, 0},
        LineCase{"StopRelease", "8 stop-release # let go", true, true, 8, PanelVerb::StopRelease, 0},
        LineCase{"RemoteInHex", "0x10 remote-in 0xA5", true, true, 16, PanelVerb::RemoteIn, 0xA5},
        LineCase{"RemoteInDecimal", "1 remote-in 255", true, true, 1, PanelVerb::RemoteIn, 255},
        LineCase{"RemoteInOn", "2 remote-in-on 7", true, true, 2, PanelVerb::RemoteInOn, 7},
        LineCase{"RemoteInOff", "3 remote-in-off 0", true, true, 3, PanelVerb::RemoteInOff, 0},
        LineCase{"Exit", "4000 exit", true, true, 4000, PanelVerb::Exit, 0},
        LineCase{"Blank", "   ", true, false, 0, PanelVerb::Exit, 0},
        LineCase{"Comment", "# nothing here", true, false, 0, PanelVerb::Exit, 0},
        LineCase{"NegativeTime", "-1 estop-press", false, false, 0, PanelVerb::Exit, 0},
        LineCase{"TimeNotANumber", "soon estop-press", false, false, 0, PanelVerb::Exit, 0},
        LineCase{"TimeTooLarge", "99999999999999999999 exit", false, false, 0, PanelVerb::Exit, 0},
        LineCase{"NoAction", "10", false, false, 0, PanelVerb::Exit, 0},
        LineCase{"UnknownAction", "10 press-everything", false, false, 0, PanelVerb::Exit, 0},
        LineCase{"RemoteInMissingValue", "10 remote-in", false, false, 0, PanelVerb::Exit, 0},
        LineCase{"RemoteInTooLarge", "10 remote-in 256", false, false, 0, PanelVerb::Exit, 0},
        LineCase{"BitTooLarge", "10 remote-in-on 8", false, false, 0, PanelVerb::Exit, 0},
        LineCase{"ValueOnSwitch", "10 estop-press 1", false, false, 0, PanelVerb::Exit, 0},
        LineCase{"TrailingText", "10 remote-in 1 2", false, false, 0, PanelVerb::Exit, 0},
        LineCase{"BareHexPrefix", "0x stop-press", false, false, 0, PanelVerb::Exit, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PanelScript, ReadsLinesInOrderWithCommentsAndBlanks)
{
    std::vector<PanelAction> aActions(1);  // what was there stays in front
    std::string strWhy;
    ASSERT_TRUE(plat_emu::ParsePanelScript("# a rig test\n"
                                           "100 estop-press\n"
                                           "\n"
                                           "50 remote-in 3   # earlier, listed later\n"
                                           "200 exit",
                                           aActions, &strWhy))
        << strWhy;
    ASSERT_EQ(aActions.size(), 4u);
    EXPECT_EQ(aActions[1].eVerb, PanelVerb::EStopPress);
    EXPECT_EQ(aActions[2].ui64TimeMs, 50u);
    EXPECT_EQ(aActions[2].ui8Value, 3);
    EXPECT_EQ(aActions[3].eVerb, PanelVerb::Exit);
}

TEST(PanelScript, MalformedLineIsNamedAndNothingIsAdded)
{
    std::vector<PanelAction> aActions;
    std::string strWhy;
    EXPECT_FALSE(plat_emu::ParsePanelScript("1 estop-press\n2 stop-press\n3 jump\n", aActions, &strWhy));
    EXPECT_NE(strWhy.find("line 3"), std::string::npos) << strWhy;
    EXPECT_TRUE(aActions.empty());
}

TEST(PanelScript, CapsAreEnforced)
{
    std::vector<PanelAction> aActions;
    std::string strWhy;
    EXPECT_FALSE(
        plat_emu::ParsePanelScript(std::string(plat_emu::kMaxScriptBytes + 1, '\n'), aActions, &strWhy));
    std::string text;
    for (size_t i = 0; i <= plat_emu::kMaxScriptActions; ++i)
        text += "1 exit\n";
    ASSERT_LE(text.size(), plat_emu::kMaxScriptBytes);
    EXPECT_FALSE(plat_emu::ParsePanelScript(text, aActions, &strWhy));
    EXPECT_TRUE(aActions.empty());
}

TEST(PanelScript, ActionsChangeOnlyTheirBits)
{
    uint8_t ui8In = 0x81;
    uint8_t ui8Sw = 0;
    const auto apply = [&](PanelVerb eVerb, uint8_t ui8Value) {
        PanelAction action;
        action.eVerb = eVerb;
        action.ui8Value = ui8Value;
        plat_emu::ApplyPanelAction(action, &ui8In, &ui8Sw);
    };
    apply(PanelVerb::StopPress, 0);
    EXPECT_EQ(ui8Sw, 0x02);
    apply(PanelVerb::EStopPress, 0);
    EXPECT_EQ(ui8Sw, 0x03);
    apply(PanelVerb::StopRelease, 0);
    EXPECT_EQ(ui8Sw, 0x01);
    apply(PanelVerb::EStopRelease, 0);
    EXPECT_EQ(ui8Sw, 0x00);
    apply(PanelVerb::RemoteInOn, 3);
    EXPECT_EQ(ui8In, 0x89);
    apply(PanelVerb::RemoteInOff, 7);
    EXPECT_EQ(ui8In, 0x09);
    apply(PanelVerb::RemoteIn, 0x40);
    EXPECT_EQ(ui8In, 0x40);
    apply(PanelVerb::Exit, 0);
    EXPECT_EQ(ui8In, 0x40);
    EXPECT_EQ(ui8Sw, 0x00);
}

}  // namespace
