#include "j5_net/j5_net_header_udp.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace j5_plus::j5_net;
using j5_test::Bytes;
using j5_test::HexFile;
using j5_test::SameBytes;

std::string Fixture(const char* pszName)
{
    return std::string(J5_TEST_DATA_DIR) + "/" + pszName;
}

TEST(UdpHeader, NewHeaderIsZeroWithTheMagic)
{
    const CJ5NetHeaderUdp hdr;
    Bytes expected(32, 0);
    expected[0] = 0x35;
    expected[1] = 0x4A;
    expected[2] = 0x01;
    EXPECT_TRUE(SameBytes(expected, hdr.GetDataPtr(), CJ5NetHeaderUdp::sm_nSize));
}

TEST(UdpHeader, WritesAndReadsTheRequestFixture)
{
    const Bytes golden = HexFile(Fixture("udp_header_set_info_request.hex"));
    CJ5NetHeaderUdp hdr;
    hdr.SetDirection(CJ5NetHeaderUdp::sm_ui16DirectionRequest);
    hdr.SetCode(J5_MSG_UDP_CODE_SET_J5PLUS_INFO);
    hdr.SetResult(0);
    hdr.SetDataSize(165);
    EXPECT_TRUE(SameBytes(golden, hdr.GetDataPtr(), CJ5NetHeaderUdp::sm_nSize));

    CJ5NetHeaderUdp read;
    std::memcpy(read.GetDataPtr(), golden.data(), golden.size());
    EXPECT_EQ(read, hdr);
    EXPECT_EQ(read.GetMagic(), 0x00014A35u);
    EXPECT_EQ(read.GetDirection(), 1);
    EXPECT_EQ(read.GetCode(), J5_MSG_UDP_CODE_SET_J5PLUS_INFO);
    EXPECT_EQ(read.GetDataSize(), 165u);
}

TEST(UdpHeader, WritesAndReadsTheAnswerFixture)
{
    const Bytes golden = HexFile(Fixture("udp_header_capacity_response.hex"));
    CJ5NetHeaderUdp hdr;
    hdr.SetDirection(CJ5NetHeaderUdp::sm_ui16DirectionResponse);
    hdr.SetCode(J5_MSG_UDP_CODE_GET_RECORD_STORAGE_CAPACITY);
    hdr.SetResult(1);
    hdr.SetDataSize(UdpResponseDataSize(J5_MSG_UDP_CODE_GET_RECORD_STORAGE_CAPACITY));
    EXPECT_TRUE(SameBytes(golden, hdr.GetDataPtr(), CJ5NetHeaderUdp::sm_nSize));

    CJ5NetHeaderUdp read;
    std::memcpy(read.GetDataPtr(), golden.data(), golden.size());
    EXPECT_EQ(read.GetDirection(), 2);
    EXPECT_EQ(read.GetResult(), 1);
    EXPECT_EQ(read.GetDataSize(), 16u);
}

TEST(UdpHeader, WideFieldsKeepEveryByte)
{
    // The payload length is 64 bits and the kind 32 bits on the wire, whatever a sender puts
    // there; a receiver must see the values whole to judge them.
    CJ5NetHeaderUdp hdr;
    hdr.SetCode(0xA1B2C3D4);
    hdr.SetDataSize(0x0102030405060708ULL);
    const uint8_t* p = hdr.GetDataPtr();
    EXPECT_TRUE(SameBytes(j5_test::HexBytes("D4 C3 B2 A1"), p + 8, 4));
    EXPECT_TRUE(SameBytes(j5_test::HexBytes("08 07 06 05 04 03 02 01"), p + 16, 8));
    EXPECT_EQ(static_cast<uint32_t>(hdr.GetCode()), 0xA1B2C3D4u);
    EXPECT_EQ(hdr.GetDataSize(), 0x0102030405060708ULL);
}

TEST(UdpHeader, PayloadSizesByKind)
{
    const uint64_t aRequest[9] = {0, 0, 165, 0, 8, 0, 0, 0, 0};
    const uint64_t aAnswer[9] = {0, 165, 0, 2, 0, 0, 256, 16, 0};
    for (uint32_t k = 0; k < 9; ++k) {
        EXPECT_EQ(UdpRequestDataSize(k), aRequest[k]) << "kind " << k;
        EXPECT_EQ(UdpResponseDataSize(k), aAnswer[k]) << "kind " << k;
    }
}

}  // namespace
