#include "com_system/com_module_info.h"
#include "com_system/com_teds_data.h"
#include "common/scaled_clock.h"
#include "j5_hw/dev_io.h"
#include "j5_hw/tests/fake_board_driver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace j5_plus::j5_hw;
using namespace j5_plus::j5_hw::j5_hw_const_def;
using j5_plus::com_system::CComModuleInfo;
using j5_plus::com_system::CComModuleInfoElm;
using j5_plus::com_system::CComTedsDataElm;
using j5_test::CFakeBoard;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kValid = CFakeBoard::kValid;

// ---- Module scan ----

// A module record of the scan: ID, kind and the two flags.
uint32_t Record(uint32_t ui32Id, uint32_t ui32Kind, bool bContact = false, bool bFault = false)
{
    return 0x84000000u | kValid | (ui32Id << 16) | ui32Kind | (bContact ? 0x1000u : 0u) |
           (bFault ? 0x8000u : 0u);
}

struct ScanCase {
    const char* name;
    std::vector<uint32_t> records;
    IO_RESULT eResult;
    std::vector<std::pair<int32_t, int32_t>> modules;  // ID and type, on success
    int32_t i32Contact;                                // -1: not written
    const char* pszLog;                                // the error line's text, or null
};

class DevIoScan : public ::testing::TestWithParam<ScanCase> {
protected:
    void SetUp() override { ASSERT_TRUE(m_dev.Open(nullptr)); }

    CFakeBoard m_board;
    CDevIo m_dev{m_board.PortFactory()};
};

TEST_P(DevIoScan, ListsTheModulesOrLeavesTheListAlone)
{
    std::deque<uint32_t> records(GetParam().records.begin(), GetParam().records.end());
    m_board.SetAnswer([&](uint32_t ui32Cmd) -> std::optional<uint32_t> {
        if (ui32Cmd != 0x84000000u || records.empty())
            return ui32Cmd;  // the begin of the scan, and the end of the list (no record)
        const uint32_t ui32Rec = records.front();
        records.pop_front();
        return ui32Rec;
    });
    // The caller's list holds an earlier scan.
    CComModuleInfo info;
    CComModuleInfoElm old;
    old.SetModuleID(99);
    old.SetModuleType(CComModuleInfoElm::MODULE_TYPE_IO4_GEN1);
    info.Add(old);
    int32_t i32Contact = -1;
    IO_RESULT eResult = IO_RESULT_NONE;

    testing::internal::CaptureStderr();
    const bool bOk = m_dev.GetModuleConfig(&info, &i32Contact, &eResult);
    const std::string strErr = testing::internal::GetCapturedStderr();

    EXPECT_EQ(bOk, GetParam().eResult == IO_RESULT_SUCCESS);
    EXPECT_EQ(eResult, GetParam().eResult);
    EXPECT_EQ(i32Contact, GetParam().i32Contact);
    std::vector<std::pair<int32_t, int32_t>> got;
    for (uint64_t i = 0; i < info.GetElmNum(); ++i)
        got.emplace_back(info[i].GetModuleID(), static_cast<int32_t>(info[i].GetModuleType()));
    if (bOk) {
        EXPECT_EQ(got, GetParam().modules);
        EXPECT_EQ(m_board.Commands().front(), 0x08000000u);
        EXPECT_EQ(m_board.Commands().size(), GetParam().records.size() + 2)
            << "one 0x84 per record and the end";
    } else {
        EXPECT_EQ(got, (std::vector<std::pair<int32_t, int32_t>>{{99, 0x20101}}))
            << "a failed scan changes nothing";
    }
    if (GetParam().pszLog != nullptr) {
        EXPECT_NE(strErr.find(std::string("[Error] j5_hw/dev_io_teds.cpp(")), std::string::npos) << strErr;
        EXPECT_NE(strErr.find(std::string(GetParam().pszLog) + " errno:"), std::string::npos) << strErr;
    } else {
        EXPECT_EQ(strErr, "");
    }
}

const char* const kFaultLine = "モジュール構成の取得 内部フォルト発生フラグ抽出";
const char* const kKindLine = "モジュール構成の取得 モジュールタイプがPLUSではない";

INSTANTIATE_TEST_SUITE_P(
    Cases, DevIoScan,
    ::testing::Values(
        ScanCase{"NoModules", {}, IO_RESULT_SUCCESS, {}, -1, nullptr},
        ScanCase{"FirstOfTwoContactModules",
                 {Record(3, 0x30, true), Record(1, 0x31, true)},
                 IO_RESULT_SUCCESS,
                 {{3, 0x20101}, {1, 0x20103}},
                 3,
                 nullptr},
        ScanCase{"Gen3ContactFlagIgnored",
                 {Record(9, 0x41, true), Record(4, 0x11, true)},
                 IO_RESULT_SUCCESS,
                 {{9, 0x20203}, {4, 0x20002}},
                 4,
                 nullptr},
        ScanCase{"EveryKind",
                 {Record(0, 0x10), Record(1, 0x11), Record(2, 0x20), Record(3, 0x30), Record(4, 0x31),
                  Record(5, 0x32), Record(6, 0x40), Record(7, 0x41), Record(8, 0x42), Record(9, 0x50),
                  Record(10, 0x51), Record(255, 0x52)},
                 IO_RESULT_SUCCESS,
                 {{0, 0x20001},
                  {1, 0x20002},
                  {2, 0x20003},
                  {3, 0x20101},
                  {4, 0x20103},
                  {5, 0x20102},
                  {6, 0x20201},
                  {7, 0x20203},
                  {8, 0x20202},
                  {9, 0x20301},
                  {10, 0x20303},
                  {255, 0x20302}},
                 -1,
                 nullptr},
        ScanCase{"UnknownKind",
                 {Record(1, 0x30, true), Record(2, 0x21)},
                 IO_RESULT_UNKNOWN_MODULE,
                 {},
                 -1,
                 kKindLine},
        ScanCase{"InternalFault", {Record(1, 0x40, false, true)}, IO_RESULT_MODULE_FAULT, {}, -1, kFaultLine},
        ScanCase{
            "FaultBeforeKind", {Record(1, 0x21, false, true)}, IO_RESULT_MODULE_FAULT, {}, -1, kFaultLine},
        ScanCase{"ExchangeFails", {Record(1, 0x30), 0x85000000u}, IO_RESULT_CMD_ERR_FLAG, {}, -1, nullptr},
        // A board that reports a record on every request would never end the scan.
        ScanCase{
            "EndlessScan", std::vector<uint32_t>(300, Record(1, 0x30)), IO_RESULT_OPE_ERR, {}, -1, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DevIoScanArgs, NeedsBothOutputsAndTheDeviceOpen)
{
    CFakeBoard board;
    CDevIo dev(board.PortFactory());
    CComModuleInfo info;
    int32_t i32Contact = -1;
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(dev.GetModuleConfig(&info, &i32Contact, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_NOT_RESERVED);
    ASSERT_TRUE(dev.Open(nullptr));
    EXPECT_FALSE(dev.GetModuleConfig(&info, nullptr, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    EXPECT_FALSE(dev.GetModuleConfig(nullptr, &i32Contact, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    EXPECT_TRUE(board.Commands().empty());

    uint32_t ui32Ver = 0;
    board.SetAnswer([](uint32_t ui32Cmd) { return std::optional<uint32_t>(ui32Cmd | kValid | 0x1234u); });
    ASSERT_TRUE(dev.GetFpgaVersion(7, &ui32Ver, &eResult));
    EXPECT_EQ(ui32Ver, 0x1234u);
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);
    eResult = IO_RESULT_NONE;
    EXPECT_FALSE(dev.GetFpgaVersion(7, nullptr, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_NONE);
    EXPECT_EQ(board.Commands(), std::vector<uint32_t>{0x94070000u});
}

// ---- TEDS reading ----

// The memory image of a template-25 accelerometer on a 0x14 chip: the 8-byte basic data sheet
// in the application register, then the chip's 32 bytes (checksum 0x33, template from byte 9).
// Field map in com_system/tests/data/teds_image_v10.txt: serial number 999999, model 4660.
const Bytes kAppReg = {0xA5, 0x02, 0x8D, 0x44, 0x0C, 0x3F, 0x42, 0x0F};
const Bytes kMemory14 = {0x33, 0x65, 0x80, 0x3E, 0x40, 0x51, 0xB1, 0x8C, 0x8C, 0x16, 0x1E,
                         0x0A, 0x08, 0xDB, 0x02, 0x16, 0x05, 0x6D, 0x11, 0x40, 0x09, 0x1A,
                         0x2B, 0x3C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

Bytes Cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A module's 1-Wire master as a script: each reset (0x2000) starts the next stream of received
// bytes, which the polls take one by one; the bytes sent in each transaction are kept.
class DevIoTeds : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dev.Open(nullptr));
        m_board.SetAnswer([this](uint32_t ui32Cmd) -> std::optional<uint32_t> {
            const uint32_t ui32Top = ui32Cmd >> 24;
            const uint32_t ui32Data = ui32Cmd & 0xFFFFu;
            if (ui32Top == 0x90) {
                if (ui32Data == 0x2000) {
                    m_sent.emplace_back();
                    m_current.clear();
                    if (!m_streams.empty()) {
                        m_current.assign(m_streams.front().begin(), m_streams.front().end());
                        m_streams.pop_front();
                    }
                } else if (ui32Data != 0x1000 && !m_sent.empty()) {
                    m_sent.back().push_back(static_cast<uint8_t>(ui32Data));
                }
                return ui32Cmd;  // no data-valid flag: the transmit does not need it
            }
            if (ui32Top == 0x8C) {
                if (m_current.empty())
                    return ui32Cmd | kValid;
                const uint8_t ui8 = m_current.front();
                m_current.pop_front();
                return ui32Cmd | kValid | 0x100u | ui8;
            }
            if ((ui32Top == 0x48 || ui32Top == 0x4C) && m_bFailRelease && ui32Data == 0)
                return ui32Cmd | 0x01000000u;
            return m_board.DefaultAnswer(ui32Cmd);
        });
        m_board.ClearLog();
    }

    // Streams of a programmed 0x14 chip, with stray bytes the recognisers must pass over.
    void ScriptProgrammedChip14()
    {
        m_streams = {
            {0x00, 0xCC, 0x12, 0xCC, 0x66, 0x7E, 0xCC, 0x66, 0x00, 0xFC},  // status: programmed
            Cat({0x00, 0xCC, 0xC3, 0x00}, kAppReg),                        // application register
            {0x00, 0x55, 0x00, 0x33, 0x00, 0x14},                          // family
            Cat({0x00, 0xCC, 0xF0, 0x00}, kMemory14),                      // memory
        };
    }

    static CComTedsDataElm Decoded(uint8_t ui8Family, const Bytes& image, int32_t i32Module, int32_t i32Ch)
    {
        CComTedsDataElm elm;
        EXPECT_TRUE(elm.ConvertToTedsDataElm(ui8Family, image.data(), static_cast<uint32_t>(image.size())));
        elm.SetModuleID(i32Module);
        elm.SetChNo(i32Ch);
        return elm;
    }

    CFakeBoard m_board;
    CDevIo m_dev{m_board.PortFactory()};
    std::deque<Bytes> m_streams;  // guarded by the board's lock while the device layer runs
    std::deque<uint8_t> m_current;
    std::vector<Bytes> m_sent;
    bool m_bFailRelease = false;
};

TEST_F(DevIoTeds, ProgrammedChipGivesApplicationRegisterThenMemory)
{
    ScriptProgrammedChip14();
    CComTedsDataElm elm;
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(m_dev.GetTedsData(2, 6, &elm, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);
    EXPECT_TRUE(elm == Decoded(0x14, Cat(kAppReg, kMemory14), 2, 6));
    EXPECT_EQ(elm.GetTedsDataElmV10().GetSerialNumber(), 999999u);
    EXPECT_EQ(elm.GetModuleID(), 2);
    EXPECT_EQ(elm.GetChNo(), 6);

    const std::vector<Bytes> expectedSent = {
        {0xCC, 0x66, 0x00, 0xFF},
        Cat({0xCC, 0xC3, 0x00}, Bytes(8, 0xFF)),
        {0x33, 0xFF},
        Cat({0xCC, 0xF0, 0x00}, Bytes(32, 0xFF)),
    };
    EXPECT_EQ(m_sent, expectedSent);
    // Measuring mode first, channel 6 selected (0x4C, field 01 and flag of the third channel),
    // the closing code after each transaction, the group released at the end.
    const std::vector<uint32_t> cmds = m_board.Commands();
    ASSERT_GE(cmds.size(), 4u);
    EXPECT_EQ(cmds[0], 0xC4020000u);
    EXPECT_EQ(cmds[1], 0x44020010u);
    EXPECT_EQ(cmds[2], 0x4C020410u);
    EXPECT_EQ(cmds[3], 0x90022000u);
    EXPECT_EQ(cmds.back(), 0x4C020000u);
    size_t uCloses = 0;
    for (size_t i = 1; i < cmds.size(); ++i)
        if (cmds[i] == 0x90021000u && cmds[i - 1] == 0x8C020000u)
            ++uCloses;
    EXPECT_EQ(uCloses, 4u);
}

TEST_F(DevIoTeds, Family2DReadsFortyBytesAfterTwoAddressBytes)
{
    // The same sheet in the 0x2D layout: the checksum first, then the basic data sheet.
    const Bytes image = Cat(Cat({0x33}, kAppReg), Bytes(kMemory14.begin() + 1, kMemory14.end()));
    ASSERT_EQ(image.size(), 40u);
    m_streams = {
        {0x00, 0xCC, 0x66, 0x00, 0xFF},
        {0x00, 0x33, 0x2D},
        Cat({0x00, 0xCC, 0xF0, 0x00, 0x00}, image),
    };
    CComTedsDataElm elm;
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(m_dev.GetTedsData(1, 3, &elm, &eResult));
    EXPECT_TRUE(elm == Decoded(0x2D, image, 1, 3));
    EXPECT_EQ(elm.GetFamily(), 0x2D);
    EXPECT_EQ(elm.GetTedsDataElmV10().GetSerialNumber(), 999999u);
    ASSERT_EQ(m_sent.size(), 3u);
    EXPECT_EQ(m_sent[2], Cat({0xCC, 0xF0, 0x00, 0x00}, Bytes(40, 0xFF)));
    EXPECT_EQ(m_board.Commands()[2], 0x48010840u) << "channel 3: field 01 at bits 7-6, flag bit 11";
}

struct UnreadCase {
    const char* name;
    std::deque<Bytes> streams;
    size_t uTransactions;  // transactions made before the release
};

class DevIoTedsUnread : public DevIoTeds, public ::testing::WithParamInterface<UnreadCase> {};

// Whatever the chip does, the channel is released and the record comes back cleared.
TEST_P(DevIoTedsUnread, EndsClearedAndReleased)
{
    // A silent chip takes the reader's 5000 ms; each poll still has its 3000 ms to be answered.
    std::optional<j5_plus::common::ScopedTimeScale> fast;
    if (GetParam().streams.empty())
        fast.emplace(10.0);
    m_streams = GetParam().streams;
    CComTedsDataElm elm = Decoded(0x14, Cat(kAppReg, kMemory14), 2, 6);
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(m_dev.GetTedsData(0, 1, &elm, &eResult)) << eResult;
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);
    EXPECT_TRUE(elm == CComTedsDataElm());
    EXPECT_EQ(m_sent.size(), GetParam().uTransactions);
    EXPECT_EQ(m_board.Commands().back(), 0x48000000u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DevIoTedsUnread,
    ::testing::Values(UnreadCase{"UnknownStatus", {{0x00, 0xCC, 0x66, 0x00, 0x80}}, 1},
                      UnreadCase{"UnknownFamily", {{0x00, 0xCC, 0x66, 0x00, 0xFF}, {0x00, 0x33, 0x28}}, 2},
                      UnreadCase{"BlankChip",
                                 {{0x00, 0xCC, 0x66, 0x00, 0xFF},
                                  {0x00, 0x33, 0x14},
                                  Cat({0x00, 0xCC, 0xF0, 0x00}, Bytes(32, 0xFF))},
                                 3},
                      // A sheet with a version letter of 27 fails after its first fields: none of
                      // them stays.
                      UnreadCase{"UndecodableSheet",
                                 {{0x00, 0xCC, 0x66, 0x00, 0xFC},
                                  {0x00, 0xCC, 0xC3, 0x00, 0xA5, 0x02, 0x8D, 0x64, 0x0F, 0x3F, 0x42, 0x0F},
                                  {0x00, 0x33, 0x14},
                                  Cat({0x00, 0xCC, 0xF0, 0x00}, kMemory14)},
                                 4},
                      UnreadCase{"SilentChip", {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DevIoTeds, FailsOnlyWhenModeSelectOrReleaseFails)
{
    CComTedsDataElm elm;
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_dev.GetTedsData(0, 0, nullptr, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);

    EXPECT_FALSE(m_dev.GetTedsData(0, 8, &elm, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    EXPECT_EQ(m_board.Commands(), (std::vector<uint32_t>{0xC4000000u, 0x44000010u}))
        << "no channel 8 to select";

    ScriptProgrammedChip14();
    m_bFailRelease = true;
    EXPECT_FALSE(m_dev.GetTedsData(0, 1, &elm, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_CMD_ERR_FLAG);

    ASSERT_TRUE(m_dev.Close(nullptr));
    EXPECT_FALSE(m_dev.GetTedsData(0, 1, &elm, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_NOT_RESERVED);
}

}  // namespace
