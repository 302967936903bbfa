#include "j5_net_udp_server/j5_net_udp_server_elm.h"

#include <gtest/gtest.h>

namespace {

using namespace j5_plus::j5_net_udp_server;
using j5_plus::j5_net::UdpFwVersion;

TEST(UdpServerElm, ExtendedRecordStartsAndClearsAtVersionZero)
{
    CJ5NetUdpServerDeviceExInfoElm elm;
    EXPECT_EQ(elm.GetFwVersion(), (UdpFwVersion{0, 0, 0}));
    EXPECT_EQ(elm.GetSize(), 256);
    elm.SetFwVersion({2, 10, 3});
    elm.GetDataPtr()[200] = 9;
    elm.Clear();
    EXPECT_EQ(elm, CJ5NetUdpServerDeviceExInfoElm());
}

TEST(UdpServerElm, DeviceRecordKeepsItsBytesThroughCopyAndMove)
{
    const CJ5NetUdpServerDeviceInfoElm elm("J5P-1", "10.0.0.5", "255.0.0.0", "10.0.0.1", "bench", true);
    EXPECT_EQ(elm.GetSize(), 165);
    CJ5NetUdpServerDeviceInfoElm copy(elm);
    CJ5NetUdpServerDeviceInfoElm moved(std::move(copy));
    EXPECT_EQ(moved, elm);
    EXPECT_EQ(moved.GetIpAddress(), "10.0.0.5");
    EXPECT_EQ(moved.GetComment(), "bench");
}

}  // namespace
