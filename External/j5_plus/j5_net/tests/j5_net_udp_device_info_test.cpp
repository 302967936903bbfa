#include "j5_net/j5_net_udp_device_info.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace {

using namespace j5_plus::j5_net;
using j5_test::Bytes;
using j5_test::SameBytes;

Bytes FullRecord()
{
    return j5_test::HexFile(std::string(J5_TEST_DATA_DIR) + "/device_info_full.hex");
}

TEST(UdpDeviceInfo, ConstructorWritesTheFixture)
{
    const CJ5NetUdpDeviceInfoData elm("J5P-000123", "192.168.10.20", "255.255.255.0", "192.168.10.1",
                                      "Shaker room 2", true);
    EXPECT_TRUE(SameBytes(FullRecord(), elm.GetDataPtr(), J5_UDP_DEVICE_INFO_SIZE));
}

TEST(UdpDeviceInfo, SettersWriteTheFixture)
{
    CJ5NetUdpDeviceInfoData elm;
    elm.SetSerialNo("J5P-000123");
    elm.SetIpAddress("192.168.10.20");
    elm.SetSubnetMask("255.255.255.0");
    elm.SetGateway("192.168.10.1");
    elm.SetComment("Shaker room 2");
    elm.SetPowerShutdownDisable(true);
    EXPECT_TRUE(SameBytes(FullRecord(), elm.GetDataPtr(), J5_UDP_DEVICE_INFO_SIZE));
}

TEST(UdpDeviceInfo, FixtureReadsBackAsFields)
{
    const Bytes golden = FullRecord();
    CJ5NetUdpDeviceInfoData elm;
    std::memcpy(elm.GetDataPtr(), golden.data(), golden.size());
    EXPECT_EQ(elm.GetSerialNo(), "J5P-000123");
    EXPECT_EQ(elm.GetIpAddress(), "192.168.10.20");
    EXPECT_EQ(elm.GetSubnetMask(), "255.255.255.0");
    EXPECT_EQ(elm.GetGateway(), "192.168.10.1");
    EXPECT_EQ(elm.GetComment(), "Shaker room 2");
    EXPECT_TRUE(elm.GetPowerShutdownDisable());
}

TEST(UdpDeviceInfo, FullTextFieldsAreReadWithinTheirWidth)
{
    // A serial number of 24 characters or more has no terminating zero: the IP address follows
    // at once and must not be read as part of it; the same for a comment up to the flag.
    CJ5NetUdpDeviceInfoData elm;
    elm.SetIpAddress("65.66.67.68");  // "ABCD" if a reader ran on
    elm.SetPowerShutdownDisable(true);
    elm.SetSerialNo(std::string(30, 'S'));
    elm.SetComment(std::string(200, 'c'));
    EXPECT_EQ(elm.GetSerialNo(), std::string(24, 'S'));
    EXPECT_EQ(elm.GetComment(), std::string(128, 'c'));
    EXPECT_EQ(elm.GetDataPtr()[23], 'S');
    EXPECT_EQ(elm.GetDataPtr()[24], 65) << "byte 24 is the first octet of the IP address";
    EXPECT_EQ(elm.GetIpAddress(), "65.66.67.68");

    elm.SetSerialNo("short");
    EXPECT_EQ(elm.GetSerialNo(), "short");
    EXPECT_EQ(elm.GetDataPtr()[5], 0) << "the rest of the field is zero-filled again";
    EXPECT_EQ(elm.GetDataPtr()[23], 0);
}

struct AddrCase {
    const char* name;
    const char* text;
    const char* stored;
};
void PrintTo(const AddrCase& c, std::ostream* pOs)
{
    *pOs << c.name;
}
class UdpDeviceInfoSetAddress : public ::testing::TestWithParam<AddrCase> {};

TEST_P(UdpDeviceInfoSetAddress, StoresTheConvertedOctets)
{
    CJ5NetUdpDeviceInfoData elm("", "9.9.9.9", "9.9.9.9", "9.9.9.9", "", false);
    elm.SetIpAddress(GetParam().text);
    elm.SetSubnetMask(GetParam().text);
    elm.SetGateway(GetParam().text);
    EXPECT_EQ(elm.GetIpAddress(), GetParam().stored);
    EXPECT_EQ(elm.GetSubnetMask(), GetParam().stored);
    EXPECT_EQ(elm.GetGateway(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, UdpDeviceInfoSetAddress,
                         ::testing::Values(AddrCase{"Dotted", "10.1.2.3", "10.1.2.3"},
                                           AddrCase{"Empty", "", "0.0.0.0"},
                                           AddrCase{"NoAddress", "controller", "0.0.0.0"},
                                           AddrCase{"OctetTooLarge", "10.1.2.300", "0.0.0.0"},
                                           AddrCase{"AllOnesIsTheNoneValue", "255.255.255.255", "0.0.0.0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UdpDeviceInfo, ConstructorKeepsAllOnesAndFillsMissingOctetsWithZero)
{
    const CJ5NetUdpDeviceInfoData elm("", "10.1", "255.255.255.255", "", "", false);
    EXPECT_EQ(elm.GetIpAddress(), "10.1.0.0");
    EXPECT_EQ(elm.GetSubnetMask(), "255.255.255.255");
    EXPECT_EQ(elm.GetGateway(), "0.0.0.0");
}

TEST(UdpDeviceInfo, EqualityComparesEveryByte)
{
    CJ5NetUdpDeviceInfoData a("J5P", "1.2.3.4", "", "", "x", false);
    CJ5NetUdpDeviceInfoData b = a;
    EXPECT_EQ(a, b);
    b.GetDataPtr()[10] = 0x7F;  // after the serial number's terminating zero
    EXPECT_EQ(b.GetSerialNo(), "J5P");
    EXPECT_NE(a, b);
    b = a;
    EXPECT_EQ(a, b);
    b.Clear();
    EXPECT_EQ(b, CJ5NetUdpDeviceInfoData());
}

TEST(UdpDeviceExInfo, VersionTakesTheFirstThreeBytesOnly)
{
    CJ5NetUdpDeviceExInfoData elm(UdpFwVersion{0, 0, 0});
    for (size_t i = 3; i < J5_UDP_DEVICE_EX_INFO_SIZE; ++i)
        elm.GetDataPtr()[i] = static_cast<uint8_t>(i);
    elm.SetFwVersion({2, 10, 3});
    EXPECT_EQ(elm.GetFwVersion(), (UdpFwVersion{2, 10, 3}));
    EXPECT_TRUE(SameBytes(j5_test::HexBytes("02 0A 03 03 04"), elm.GetDataPtr(), 5));
    EXPECT_EQ(elm.GetDataPtr()[255], 255);

    const CJ5NetUdpDeviceExInfoData other(UdpFwVersion{2, 10, 3});
    EXPECT_NE(elm, other) << "reserved bytes count in the comparison";
}

}  // namespace
