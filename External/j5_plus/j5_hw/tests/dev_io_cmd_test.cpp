#include "j5_hw/dev_io.h"
#include "j5_hw/tests/fake_board_driver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace j5_plus::j5_hw;
using namespace j5_plus::j5_hw::j5_hw_const_def;
using j5_test::CFakeBoard;

// A register of the fake board before the command: module, the top byte that writes it, value.
struct Preset {
    uint32_t ui32Module;
    uint32_t ui32WriteTop;
    uint16_t ui16Value;
};

struct CmdCase {
    const char* name;
    std::vector<Preset> presets;
    std::function<bool(CDevIo&, IO_RESULT*)> fnOp;
    IO_RESULT eResult;
    std::vector<uint32_t> words;  // every command word sent, in order
};

std::ostream& operator<<(std::ostream& os, const CmdCase& c)
{
    return os << c.name;
}

class DevIoCommand : public ::testing::TestWithParam<CmdCase> {
protected:
    CFakeBoard m_board;
    CDevIo m_dev{m_board.PortFactory()};
};

TEST_P(DevIoCommand, SendsTheseWords)
{
    ASSERT_TRUE(m_dev.Open(nullptr));
    for (const Preset& p : GetParam().presets)
        m_board.SetRegister(p.ui32Module, p.ui32WriteTop, p.ui16Value);
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_EQ(GetParam().fnOp(m_dev, &eResult), GetParam().eResult == IO_RESULT_SUCCESS);
    EXPECT_EQ(eResult, GetParam().eResult);
    const std::vector<uint32_t> sent = m_board.Commands();
    EXPECT_EQ(sent, GetParam().words) << [&] {
        std::string s = "sent:";
        for (uint32_t w : sent) {
            char buf[16];
            std::snprintf(buf, sizeof buf, " %08X", w);
            s += buf;
        }
        return s;
    }();
}

TEST_P(DevIoCommand, RefusedWhileClosed)
{
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(GetParam().fnOp(m_dev, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_NOT_RESERVED);
    EXPECT_TRUE(m_board.Commands().empty());
}

using L = LED_STATUS;
constexpr auto kBad = static_cast<L>(15);

// Module 5 unless a case says otherwise; words are written out in full: top byte, module ID,
// data.
INSTANTIATE_TEST_SUITE_P(
    Cases, DevIoCommand,
    ::testing::Values(
        // Configuration register: read 0xC4, change one field, write 0x44.
        CmdCase{"OutputRelayCloses", {{5, 0x44, 0x0000}},
                [](CDevIo& d, IO_RESULT* p) { return d.SetOutputRy(5, true, p); }, IO_RESULT_SUCCESS,
                {0xC4050000u, 0x44050001u}},
        CmdCase{"OutputRelayOpens", {{5, 0x44, 0xFFFF}},
                [](CDevIo& d, IO_RESULT* p) { return d.SetOutputRy(5, false, p); }, IO_RESULT_SUCCESS,
                {0xC4050000u, 0x4405FFFEu}},
        CmdCase{"InputModeCalibration", {{5, 0x44, 0x0031}},
                [](CDevIo& d, IO_RESULT* p) { return d.SetInputMode(5, INPUT_MODE_CALIB, p); }, IO_RESULT_SUCCESS,
                {0xC4050000u, 0x44050021u}},
        CmdCase{"InputModeOutOfRangeReadsOnly", {{5, 0x44, 0x0031}},
                [](CDevIo& d, IO_RESULT* p) { return d.SetInputMode(5, static_cast<INPUT_MODE>(4), p); },
                IO_RESULT_INVALID_ARG, {0xC4050000u}},
        CmdCase{"OutFc3", {{5, 0x44, 0x0500}}, [](CDevIo& d, IO_RESULT* p) { return d.SetOutFc(5, FC_HW_3, p); },
                IO_RESULT_SUCCESS, {0xC4050000u, 0x44050400u}},
        CmdCase{"OutFc2", {{5, 0x44, 0x0000}}, [](CDevIo& d, IO_RESULT* p) { return d.SetOutFc(5, FC_HW_2, p); },
                IO_RESULT_SUCCESS, {0xC4050000u, 0x44050500u}},
        CmdCase{"OutFc1", {{5, 0x44, 0x0531}}, [](CDevIo& d, IO_RESULT* p) { return d.SetOutFc(5, FC_HW_1, p); },
                IO_RESULT_SUCCESS, {0xC4050000u, 0x44050031u}},
        CmdCase{"OutFcNone", {{5, 0x44, 0x0500}},
                [](CDevIo& d, IO_RESULT* p) { return d.SetOutFc(5, FC_HW_NONE, p); }, IO_RESULT_INVALID_ARG,
                {0xC4050000u}},
        CmdCase{"InLpf2", {{5, 0x44, 0x0001}}, [](CDevIo& d, IO_RESULT* p) { return d.SetInLpf(5, IN_LPF_2, p); },
                IO_RESULT_SUCCESS, {0xC4050000u, 0x44050201u}},
        CmdCase{"InLpf1", {{5, 0x44, 0x0201}}, [](CDevIo& d, IO_RESULT* p) { return d.SetInLpf(5, IN_LPF_1, p); },
                IO_RESULT_SUCCESS, {0xC4050000u, 0x44050001u}},
        CmdCase{"InLpf3", {}, [](CDevIo& d, IO_RESULT* p) { return d.SetInLpf(5, static_cast<IN_LPF>(3), p); },
                IO_RESULT_INVALID_ARG, {0xC4050000u}},
        CmdCase{"IepeInit", {{5, 0x44, 0x0010}}, [](CDevIo& d, IO_RESULT* p) { return d.SetIepeInit(5, true, p); },
                IO_RESULT_SUCCESS, {0xC4050000u, 0x44050810u}},
        CmdCase{"Selector12", {{5, 0x44, 0xFFFF}}, [](CDevIo& d, IO_RESULT* p) { return d.SetCfgBits12(5, 3, p); },
                IO_RESULT_SUCCESS, {0xC4050000u, 0x4405EFFFu}},
        CmdCase{"Selector14", {{5, 0x44, 0x0001}}, [](CDevIo& d, IO_RESULT* p) { return d.SetCfgBits14(5, 4, p); },
                IO_RESULT_SUCCESS, {0xC4050000u, 0x4405C001u}},
        CmdCase{"Selector14Zero", {}, [](CDevIo& d, IO_RESULT* p) { return d.SetCfgBits14(5, 0, p); },
                IO_RESULT_INVALID_ARG, {0xC4050000u}},
        CmdCase{"Selector12Five", {}, [](CDevIo& d, IO_RESULT* p) { return d.SetCfgBits12(5, 5, p); },
                IO_RESULT_INVALID_ARG, {0xC4050000u}},
        // Input-channel modes.
        CmdCase{"ModeLowWithFlags", {}, [](CDevIo& d, IO_RESULT* p) { return d.SetInChModeLow(5, 5, 6, 7, 2, p); },
                IO_RESULT_SUCCESS, {0x48050778u}},
        CmdCase{"ModeHigh", {}, [](CDevIo& d, IO_RESULT* p) { return d.SetInChModeHigh(5, 0, 1, 3, 4, p); },
                IO_RESULT_SUCCESS, {0x4C0500E0u}},
        CmdCase{"ModeLowCodeEight", {},
                [](CDevIo& d, IO_RESULT* p) { return d.SetInChModeLow(5, 2, 8, 0, 0, p); }, IO_RESULT_INVALID_ARG,
                {}},
        CmdCase{"Mode8", {}, [](CDevIo& d, IO_RESULT* p) { return d.SetInChMode8(5, 1, 2, 3, 4, 0, 2, 3, 4, p); },
                IO_RESULT_SUCCESS, {0x4805E4E4u}},
        CmdCase{"Mode8CodeFive", {},
                [](CDevIo& d, IO_RESULT* p) { return d.SetInChMode8(5, 1, 2, 3, 4, 0, 2, 3, 5, p); },
                IO_RESULT_INVALID_ARG, {}},
        // Use flags.
        CmdCase{"InUse4", {}, [](CDevIo& d, IO_RESULT* p) { return d.SetInChUse4(5, true, false, true, true, p); },
                IO_RESULT_SUCCESS, {0x5005000Du}},
        CmdCase{"InUse8", {},
                [](CDevIo& d, IO_RESULT* p) {
                    return d.SetInChUse8(5, false, true, false, false, false, false, false, true, p);
                },
                IO_RESULT_SUCCESS, {0x50050082u}},
        CmdCase{"Use54", {}, [](CDevIo& d, IO_RESULT* p) { return d.SetChUse54(5, true, true, false, false, p); },
                IO_RESULT_SUCCESS, {0x54050003u}},
        CmdCase{"ModuleIdAbove255", {},
                [](CDevIo& d, IO_RESULT* p) { return d.SetChUse54(256, true, true, false, false, p); },
                IO_RESULT_INVALID_ARG, {}},
        // Level outputs: a channel that carries drive is taken off it first.
        CmdCase{"LevelOffTheDrive", {{5, 0x54, 0x0003}},
                [](CDevIo& d, IO_RESULT* p) { return d.SetLevelOut(5, 1, 0x8001, p); }, IO_RESULT_SUCCESS,
                {0xD4050000u, 0x54050001u, 0x74058001u}},
        CmdCase{"LevelWithoutDrive", {{5, 0x54, 0x0003}},
                [](CDevIo& d, IO_RESULT* p) { return d.SetLevelOut(5, 3, 0x1234, p); }, IO_RESULT_SUCCESS,
                {0xD4050000u, 0x7C051234u}},
        CmdCase{"LevelChannelFour", {}, [](CDevIo& d, IO_RESULT* p) { return d.SetLevelOut(5, 4, 1, p); },
                IO_RESULT_INVALID_ARG, {}},
        // LEDs: one channel read, changed and written back; code 8 is written as 9.
        CmdCase{"LedLowBlink", {{5, 0x58, 0x1234}},
                [](CDevIo& d, IO_RESULT* p) { return d.SetLedInChLow(5, 2, L::LED_STATUS_BLINK_1, p); },
                IO_RESULT_SUCCESS, {0xD8050000u, 0x58051934u}},
        CmdCase{"LedLowCode15", {{5, 0x58, 0x1234}},
                [](CDevIo& d, IO_RESULT* p) { return d.SetLedInChLow(5, 2, kBad, p); }, IO_RESULT_INVALID_ARG,
                {0xD8050000u}},
        CmdCase{"LedLowChannel4", {}, [](CDevIo& d, IO_RESULT* p) { return d.SetLedInChLow(5, 4, L::LED_STATUS_1, p); },
                IO_RESULT_INVALID_ARG, {0xD8050000u}},
        CmdCase{"LedHighLast", {},
                [](CDevIo& d, IO_RESULT* p) { return d.SetLedInChHigh(5, 7, L::LED_STATUS_BLINK_7, p); },
                IO_RESULT_SUCCESS, {0xDC050000u, 0x5C05F000u}},
        CmdCase{"LedHighChannel3", {},
                [](CDevIo& d, IO_RESULT* p) { return d.SetLedInChHigh(5, 3, L::LED_STATUS_1, p); },
                IO_RESULT_INVALID_ARG, {0xDC050000u}},
        CmdCase{"LedOut", {{5, 0x5C, 0xFFFF}},
                [](CDevIo& d, IO_RESULT* p) { return d.SetLedOutCh(5, 0, L::LED_STATUS_7, p); }, IO_RESULT_SUCCESS,
                {0xDC050000u, 0x5C05FFF7u}},
        CmdCase{"LedAllLow", {},
                [](CDevIo& d, IO_RESULT* p) {
                    return d.SetLedAllLow(5, L::LED_STATUS_1, L::LED_STATUS_BLINK_1, L::LED_STATUS_BLINK_7,
                                          L::LED_STATUS_OFF, p);
                },
                IO_RESULT_SUCCESS, {0x58050F91u}},
        CmdCase{"LedAllHighCode15", {},
                [](CDevIo& d, IO_RESULT* p) {
                    return d.SetLedAllHigh(5, L::LED_STATUS_OFF, L::LED_STATUS_OFF, L::LED_STATUS_OFF, kBad, p);
                },
                IO_RESULT_INVALID_ARG, {}},
        CmdCase{"StartCalibration", {}, [](CDevIo& d, IO_RESULT* p) { return d.StartCalibration(p); },
                IO_RESULT_SUCCESS, {0x0C000000u}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Answers read back ----

class DevIoAnswers : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dev.Open(nullptr)); }

    // Every command is answered with its own word and these bits.
    void AnswerWith(uint32_t ui32Bits)
    {
        m_board.SetAnswer(
            [ui32Bits](uint32_t ui32Cmd) { return std::optional<uint32_t>(ui32Cmd | ui32Bits); });
    }

    CFakeBoard m_board;
    CDevIo m_dev{m_board.PortFactory()};
};

TEST_F(DevIoAnswers, CalibrationEndsWhenTheValidFlagClears)
{
    bool bFinished = true;
    IO_RESULT eResult = IO_RESULT_NONE;
    AnswerWith(CFakeBoard::kValid);
    ASSERT_TRUE(m_dev.IsCalibEnd(&bFinished, &eResult));
    EXPECT_FALSE(bFinished);
    AnswerWith(0);
    ASSERT_TRUE(m_dev.IsCalibEnd(&bFinished, &eResult));
    EXPECT_TRUE(bFinished);
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);
    EXPECT_EQ(m_board.Commands(), (std::vector<uint32_t>{0x88000000u, 0x88000000u}));

    eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_dev.IsCalibEnd(nullptr, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_NONE);
}

TEST_F(DevIoAnswers, DisconnectionFromBits12To15)
{
    AnswerWith(CFakeBoard::kValid | 0x9000u);
    bool ab[4] = {false, true, true, false};
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(m_dev.GetChDisconnectHigh(2, &ab[0], &ab[1], &ab[2], &ab[3], &eResult));
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);
    EXPECT_TRUE(ab[0]);
    EXPECT_FALSE(ab[1]);
    EXPECT_FALSE(ab[2]);
    EXPECT_TRUE(ab[3]);
    ASSERT_TRUE(m_dev.GetChDisconnectLow(2, &ab[0], &ab[1], &ab[2], &ab[3], &eResult));
    EXPECT_EQ(m_board.Commands(), (std::vector<uint32_t>{0xCC020000u, 0xC8020000u}));

    eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_dev.GetChDisconnectLow(2, &ab[0], &ab[1], nullptr, &ab[3], &eResult));
    EXPECT_EQ(eResult, IO_RESULT_NONE);
    EXPECT_EQ(m_board.Commands().size(), 2u);
}

TEST_F(DevIoAnswers, ContactsNeedTheContactModuleOnTheKernelDriverBoard)
{
    uint32_t ui32In = 0;
    bool bPressed = false;
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_dev.GetRmtIn(&ui32In, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    EXPECT_FALSE(m_dev.GetEmgStopSW(&bPressed, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    EXPECT_FALSE(m_dev.SetRmtOut(1, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    EXPECT_TRUE(m_board.Commands().empty());

    ASSERT_TRUE(m_dev.SetRmtModuleId(3, &eResult));
    m_board.SetRegister(3, 0x5C, 0x12A5);
    ASSERT_TRUE(m_dev.GetRmtIn(&ui32In, &eResult));
    EXPECT_EQ(ui32In, 0xA5u) << "one bit a contact, bits 7-0";
    ASSERT_TRUE(m_dev.SetRmtOut(0x1FFFEu, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);
    AnswerWith(CFakeBoard::kValid | 0x4000u);
    ASSERT_TRUE(m_dev.GetEmgStopSW(&bPressed, &eResult));
    EXPECT_TRUE(bPressed);
    AnswerWith(CFakeBoard::kValid | 0xBFFFu);
    ASSERT_TRUE(m_dev.GetEmgStopSW(&bPressed, &eResult));
    EXPECT_FALSE(bPressed);
    EXPECT_EQ(m_board.Commands(),
              (std::vector<uint32_t>{0xDC030000u, 0x5803FFFEu, 0xC0030000u, 0xC0030000u}));

    // -1 forgets the contact module again.
    ASSERT_TRUE(m_dev.SetRmtModuleId(-1, &eResult));
    EXPECT_FALSE(m_dev.GetRmtIn(&ui32In, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
}

}  // namespace
