#include "Platform/BoardEmulator/emu_teds_bus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using plat_emu::CEmuTedsBus;
using plat_emu::PlantTedsChip;
using Bytes = std::vector<uint8_t>;

// Channel 2 of module 4 selected the way the board's TEDS reading selects it (field 01 and
// flag), on a bus with a programmed 0x14 chip there and a 0x2D chip on channel 5.
class EmuTedsBus : public ::testing::Test {
protected:
    EmuTedsBus()
    {
        PlantTedsChip c14;
        c14.ui32ModuleId = 4;
        c14.ui32Ch = 2;
        c14.ui8Family = 0x14;
        c14.aui8Memory = {0x00, 0x11, 0x22};
        c14.bAppReg = true;
        c14.aui8AppReg = {0x00, 1, 2, 3, 4, 5, 6, 7};
        PlantTedsChip c2D;
        c2D.ui32ModuleId = 4;
        c2D.ui32Ch = 5;
        c2D.ui8Family = 0x2D;
        c2D.aui8Memory.assign(128, 0);
        c2D.aui8Memory[0x41] = 0xAB;
        m_bus = CEmuTedsBus({c14, c2D});
        m_bus.SetChannelMode(4, 0, 0x0410);
    }

    // One transaction: reset, frame code, the bytes; then everything the master received.
    Bytes Transaction(uint32_t ui32Module, const Bytes& send)
    {
        m_bus.Transmit(ui32Module, 0x2000);
        m_bus.Transmit(ui32Module, 0x1000);
        for (uint8_t b : send)
            m_bus.Transmit(ui32Module, b);
        Bytes got;
        uint8_t ui8 = 0;
        while (m_bus.Receive(ui32Module, &ui8))
            got.push_back(ui8);
        return got;
    }

    CEmuTedsBus m_bus;
};

TEST_F(EmuTedsBus, ChipAnswersStatusRomApplicationRegisterAndMemory)
{
    // Presence, then the echoes, then what the chip sends in the read slots.
    EXPECT_EQ(Transaction(4, {0xCC, 0x66, 0x00, 0xFF}), (Bytes{0x00, 0xCC, 0x66, 0x00, 0xFC}));
    const Bytes rom = Transaction(4, {0x33, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    ASSERT_EQ(rom.size(), 11u);
    EXPECT_EQ(rom[2], 0x14);
    EXPECT_EQ(CEmuTedsBus::Crc8(rom.data() + 2, 7), rom[9]) << "the ROM ends with its CRC";
    EXPECT_EQ(rom[10], 0xFF) << "nothing after the ROM";
    EXPECT_EQ(Transaction(4, {0xCC, 0xC3, 0x00, 0xFF, 0xFF, 0xFF}),
              (Bytes{0x00, 0xCC, 0xC3, 0x00, 0x00, 0x01, 0x02}));
    // From address 1 to past the end of the written memory.
    EXPECT_EQ(Transaction(4, {0xCC, 0xF0, 0x01, 0xFF, 0xFF, 0xFF}),
              (Bytes{0x00, 0xCC, 0xF0, 0x01, 0x11, 0x22, 0xFF}));
}

TEST_F(EmuTedsBus, TwoAddressBytesOnFamily2D)
{
    m_bus.SetChannelMode(4, 0, 0);       // releases channel 2
    m_bus.SetChannelMode(4, 1, 0x0204);  // channel 5: field 01 at bits 3-2, flag bit 9
    EXPECT_EQ(Transaction(4, {0xCC, 0xF0, 0x41, 0x00, 0xFF, 0xFF}),
              (Bytes{0x00, 0xCC, 0xF0, 0x41, 0x00, 0xAB, 0x00}));
    // No application register: a blank status.
    EXPECT_EQ(Transaction(4, {0xCC, 0x66, 0x00, 0xFF}).back(), 0xFF);
}

struct SelectCase {
    const char* name;
    uint32_t ui32Module;
    uint32_t ui32Group;
    uint32_t ui32Data;
};

class EmuTedsBusSilent : public EmuTedsBus, public ::testing::WithParamInterface<SelectCase> {};

// Without a chip on the bus writes read back as written and read slots as a released line.
TEST_P(EmuTedsBusSilent, NoChipAnswers)
{
    m_bus.SetChannelMode(4, 0, 0);
    m_bus.SetChannelMode(GetParam().ui32Module, GetParam().ui32Group, GetParam().ui32Data);
    EXPECT_EQ(Transaction(GetParam().ui32Module, {0xCC, 0x66, 0x00, 0xFF}),
              (Bytes{0xFF, 0xCC, 0x66, 0x00, 0xFF}));
}

INSTANTIATE_TEST_SUITE_P(Cases, EmuTedsBusSilent,
                         ::testing::Values(SelectCase{"Released", 4, 0, 0},
                                           SelectCase{"FieldWithoutFlag", 4, 0, 0x0010},
                                           SelectCase{"FlagWithOtherField", 4, 0, 0x0420},
                                           SelectCase{"ChannelWithoutChip", 4, 0, 0x0101},
                                           SelectCase{"OtherModule", 6, 0, 0x0410}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EmuTedsBusCrc, MatchesTheStandardCheckValue)
{
    const std::string s = "123456789";
    EXPECT_EQ(CEmuTedsBus::Crc8(reinterpret_cast<const uint8_t*>(s.data()), s.size()), 0xA1);
}

}  // namespace
