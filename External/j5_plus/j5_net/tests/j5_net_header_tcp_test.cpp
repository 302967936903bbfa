#include "j5_net/j5_net_header_tcp.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace j5_plus::j5_net;

j5_test::Bytes DataFile(const std::string& name)
{
    return j5_test::HexFile(std::string(J5_TEST_DATA_DIR) + "/" + name);
}

CJ5NetHeaderTcp::Bytes AsHeaderBytes(const j5_test::Bytes& bytes)
{
    CJ5NetHeaderTcp::Bytes out{};
    EXPECT_EQ(bytes.size(), out.size());
    std::copy_n(bytes.begin(), std::min(bytes.size(), out.size()), out.begin());
    return out;
}

CJ5NetHeaderTcp NotifyCountRequest()
{
    CJ5NetHeaderTcp hdr;
    hdr.SetSequenceNo(5);
    hdr.SetMark(J5_NET_MARK_REQUEST);
    hdr.SetMsgCode(J5_MSG_TCP_CODE(0x41004));
    return hdr;
}

TEST(J5NetHeaderTcpForm, RequestWritesTheHandWrittenBytes)
{
    const CJ5NetHeaderTcp::Bytes bytes = NotifyCountRequest().ToBytes();
    EXPECT_TRUE(
        j5_test::SameBytes(DataFile("get_notify_list_count_request.hex"), bytes.data(), bytes.size()));
}

TEST(J5NetHeaderTcpForm, ResponseDiffersFromItsRequestOnlyInMarkResultAndLength)
{
    CJ5NetHeaderTcp response = NotifyCountRequest();
    response.SetMark(J5_NET_MARK_RESPONSE);
    response.SetResult(J5_MSG_RESULT_TRUE);
    response.SetPayloadLength(8);
    const CJ5NetHeaderTcp::Bytes bytes = response.ToBytes();
    EXPECT_TRUE(
        j5_test::SameBytes(DataFile("get_notify_list_count_response.hex"), bytes.data(), bytes.size()));
}

TEST(J5NetHeaderTcpForm, ReadingTheFixturesGivesTheirFields)
{
    CJ5NetHeaderTcp request;
    request.FromBytes(AsHeaderBytes(DataFile("get_notify_list_count_request.hex")));
    EXPECT_EQ(request, NotifyCountRequest());
    EXPECT_TRUE(request.CheckMagic());
    EXPECT_TRUE(request.CheckVersion());

    CJ5NetHeaderTcp response;
    response.FromBytes(AsHeaderBytes(DataFile("get_notify_list_count_response.hex")));
    EXPECT_EQ(response.GetMark(), J5_NET_MARK_RESPONSE);
    EXPECT_EQ(response.GetResult(), J5_MSG_RESULT_TRUE);
    EXPECT_EQ(response.GetPayloadLength(), 8u);
    EXPECT_EQ(response.GetSequenceNo(), 5u);
    EXPECT_EQ(response.GetErrorCode(), J5_MSG_ERROR_NONE);
}

TEST(J5NetHeaderTcpForm, EveryByteSurvivesAReadAndAWrite)
{
    const j5_test::Bytes fixture = DataFile("reserved_bytes_set.hex");
    CJ5NetHeaderTcp hdr;
    hdr.FromBytes(AsHeaderBytes(fixture));
    EXPECT_EQ(hdr.GetSequenceNo(), 0xFFFFu);
    EXPECT_EQ(hdr.GetMsgCode(), J5_MSG_TCP_CODE(0x4200A));
    EXPECT_EQ(hdr.GetPayloadLength(), 0xFEDCBA9876543210ull);
    const CJ5NetHeaderTcp::Bytes bytes = hdr.ToBytes();
    EXPECT_TRUE(j5_test::SameBytes(fixture, bytes.data(), bytes.size()));
}

TEST(J5NetHeaderTcpForm, FreshHeaderIsZeroButMagicAndVersion)
{
    CJ5NetHeaderTcp hdr;
    hdr.SetSequenceNo(9);
    hdr.SetPayloadLength(3);
    hdr.Init();
    j5_test::Bytes expected = j5_test::HexBytes("35 4A 00 00  00 00 03 17");
    expected.resize(CJ5NetHeaderTcp::sm_uiSize, 0);
    const CJ5NetHeaderTcp::Bytes bytes = hdr.ToBytes();
    EXPECT_TRUE(j5_test::SameBytes(expected, bytes.data(), bytes.size()));
}

struct VersionCase {
    const char* name;
    const char* text;
    uint32_t number;
};
class J5NetHeaderTcpVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(J5NetHeaderTcpVersion, NumberFromText)
{
    EXPECT_EQ(CJ5NetHeaderTcp::MakeVersionNumber(GetParam().text), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Cases, J5NetHeaderTcpVersion,
                         ::testing::Values(VersionCase{"ThisBuild", "23.3.0", 0x17030000},
                                           VersionCase{"FourParts", "1.2.3.4", 0x01020304},
                                           VersionCase{"TwoParts", "255.7", 0xFF070000},
                                           VersionCase{"Empty", "", 0},
                                           VersionCase{"FifthPartIgnored", "1.2.3.4.5", 0x01020304},
                                           VersionCase{"PartKeepsLowByte", "256.1", 0x00010000},
                                           VersionCase{"OlderProduct", "22.1.0", 0x16010000}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CodeCase {
    const char* name;
    uint32_t code;
    CTRL_APP_TYPE type;
    bool begin;
    bool end;
};
class J5NetCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(J5NetCodes, TypeAndControlChange)
{
    const CodeCase& c = GetParam();
    EXPECT_EQ(GetAppType(c.code), c.type);
    EXPECT_EQ(IsTestBeginCode(c.code), c.begin);
    EXPECT_EQ(IsTestEndCode(c.code), c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, J5NetCodes,
    ::testing::Values(CodeCase{"SystemLevel", 0x1001, CTRL_APP_TYPE_NONE, false, false},
                      CodeCase{"SystemQuery", 0x22001, CTRL_APP_TYPE_SYSTEM, false, false},
                      CodeCase{"RandomBegin", 0x41006, CTRL_APP_TYPE_RANDOM, true, false},
                      CodeCase{"RandomEnd", 0x41008, CTRL_APP_TYPE_RANDOM, false, true},
                      CodeCase{"RandomStatus", 0x42012, CTRL_APP_TYPE_RANDOM, false, false},
                      CodeCase{"ShockTarvBegin", 0x51030, CTRL_APP_TYPE_SHOCK, true, false},
                      CodeCase{"SineTarvLookalike", 0x31030, CTRL_APP_TYPE_SINE, false, false},
                      CodeCase{"TarvBegin", 0xF1006, CTRL_APP_TYPE_TORSIONAL_TARV, true, false},
                      CodeCase{"EnduranceEnd", 0xE1008, CTRL_APP_TYPE_ENDURANCE2, false, true},
                      CodeCase{"SchedulerHasNoBegin", 0x71006, CTRL_APP_TYPE_SCHEDULER, false, false},
                      CodeCase{"SystemHasNoEnd", 0x21008, CTRL_APP_TYPE_SYSTEM, false, false},
                      CodeCase{"TypeByte0D", 0xD1006, CTRL_APP_TYPE_NONE, false, false},
                      CodeCase{"TypeByte10", 0x101006, CTRL_APP_TYPE_NONE, false, false},
                      CodeCase{"TypeByte01", 0x11006, CTRL_APP_TYPE_NONE, false, false},
                      CodeCase{"StatusBitBegin", 0x42006, CTRL_APP_TYPE_RANDOM, false, false},
                      CodeCase{"HighByteSet", 0x01041006, CTRL_APP_TYPE_RANDOM, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
