#include "j5_plusd_library/interface_address.h"
#include "support/net_namespace.h"

#include <gtest/gtest.h>

namespace {

using namespace j5_plus::j5_plusd_library;

TEST(InterfaceAddress, LoopbackOfThisNamespace)
{
    InterfaceAddress addr;
    ASSERT_TRUE(QueryInterfaceAddress("lo", addr));
    EXPECT_EQ(addr.strAddress, "127.0.0.1");
    EXPECT_EQ(addr.strSubnetMask, "255.0.0.0");
    EXPECT_EQ(addr.strGateway, "0.0.0.0");
}

TEST(InterfaceAddress, UnknownInterfaceLeavesTheResult)
{
    InterfaceAddress addr;
    addr.strAddress = "kept";
    EXPECT_FALSE(QueryInterfaceAddress("no-such-if0", addr));
    EXPECT_EQ(addr.strAddress, "kept");
}

TEST(InterfaceAddress, AddressMaskAndGatewayOfAUnitsInterface)
{
    j5_test::CNetNamespacePair net;
    const std::string strWhyNot = net.Create("10.77.1.5", "10.77.1.9");
    if (!strWhyNot.empty())
        GTEST_SKIP() << strWhyNot;
    ASSERT_TRUE(net.Ip(true, {"route", "add", "default", "via", "10.77.1.254"}));

    InterfaceAddress addr;
    bool bFound = false;
    ASSERT_TRUE(j5_test::RunInNetNamespace(net.A(), [&] { bFound = QueryInterfaceAddress("j5a", addr); }));
    ASSERT_TRUE(bFound);
    EXPECT_EQ(addr.strAddress, "10.77.1.5");
    EXPECT_EQ(addr.strSubnetMask, "255.255.255.0");
    EXPECT_EQ(addr.strGateway, "10.77.1.254");

    ASSERT_TRUE(j5_test::RunInNetNamespace(net.B(), [&] { bFound = QueryInterfaceAddress("j5b", addr); }));
    ASSERT_TRUE(bFound);
    EXPECT_EQ(addr.strAddress, "10.77.1.9");
    EXPECT_EQ(addr.strGateway, "0.0.0.0") << "no default route in b";
}

}  // namespace
