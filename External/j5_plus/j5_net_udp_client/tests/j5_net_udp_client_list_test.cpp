#include "j5_net_udp_client/j5_net_udp_client_list.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace j5_plus::j5_net_udp_client;
using j5_plus::j5_net::UdpFwVersion;

CJ5NetUdpClientDeviceInfoElm Unit(const char* pszSerial)
{
    return CJ5NetUdpClientDeviceInfoElm(pszSerial, "10.0.0.1", "255.255.255.0", "0.0.0.0", "", false);
}

std::vector<std::string> Serials(const CJ5NetUdpClientDeviceInfoList& list)
{
    std::vector<std::string> a;
    for (uint64_t i = 0; i < list.GetElmNum(); ++i)
        a.emplace_back(list.GetElmByIndex(i).GetSerialNo());
    return a;
}

TEST(UdpClientList, PositionsFollowInsertionAndEditing)
{
    CJ5NetUdpClientDeviceInfoList list;
    list.Add(Unit("A"));
    CJ5NetUdpClientDeviceInfoElm b = Unit("B");
    list.Add(b);
    EXPECT_TRUE(list.Insert(1, Unit("X")));
    EXPECT_FALSE(list.Insert(3, Unit("Y"))) << "a position equal to the count is refused";
    EXPECT_EQ(Serials(list), (std::vector<std::string>{"A", "X", "B"}));
    EXPECT_TRUE(list.Change(0, Unit("Z")));
    EXPECT_FALSE(list.Change(3, Unit("Q")));
    list.DeleteElmByIndex(1);
    list[1].SetComment("edited");
    EXPECT_EQ(Serials(list), (std::vector<std::string>{"Z", "B"}));
    EXPECT_EQ(list[1].GetComment(), "edited");
    list.DeleteAll();
    EXPECT_EQ(list.GetElmNum(), 0u);
}

TEST(UdpClientList, EqualityIsByPosition)
{
    CJ5NetUdpClientDeviceInfoList ab;
    ab.Add(Unit("A"));
    ab.Add(Unit("B"));
    CJ5NetUdpClientDeviceInfoList ba;
    ba.Add(Unit("B"));
    ba.Add(Unit("A"));
    EXPECT_NE(ab, ba);
    CJ5NetUdpClientDeviceInfoList copy = ab;
    EXPECT_EQ(copy, ab);
    copy.Add(Unit("C"));
    EXPECT_NE(copy, ab);
}

TEST(UdpClientList, MoveLeavesTheOtherEmptyAndSetFromItselfKeepsAll)
{
    CJ5NetUdpClientDeviceInfoList list;
    list.Add(Unit("A"));
    list.SetDeviceInfoElmList(list.GetDeviceInfoElmList());
    EXPECT_EQ(list.GetElmNum(), 1u);
    CJ5NetUdpClientDeviceInfoList moved(std::move(list));
    EXPECT_EQ(list.GetElmNum(), 0u);
    EXPECT_EQ(moved.GetElmNum(), 1u);
    CJ5NetUdpClientDeviceInfoList target;
    target.Add(Unit("old"));
    target = std::move(moved);
    EXPECT_EQ(Serials(target), (std::vector<std::string>{"A"}));
    EXPECT_EQ(moved.GetElmNum(), 0u);

    CJ5NetUdpClientDeviceExInfoList ex;
    ex.SetDeviceExInfoElmList({CJ5NetUdpClientDeviceExInfoElm(UdpFwVersion{2, 0, 1})});
    EXPECT_EQ(ex.GetElmByIndex(0).GetFwVersion(), (UdpFwVersion{2, 0, 1}));
}

TEST(UdpClientElm, ExtendedRecordStartsAndClearsAtVersionOneZeroZero)
{
    CJ5NetUdpClientDeviceExInfoElm elm;
    EXPECT_EQ(elm.GetFwVersion(), (UdpFwVersion{1, 0, 0}));
    elm.SetFwVersion({4, 5, 6});
    elm.GetDataPtr()[100] = 1;
    elm.Clear();
    EXPECT_EQ(elm, CJ5NetUdpClientDeviceExInfoElm());
    EXPECT_EQ(CJ5NetUdpClientDeviceExInfoElm::GetElmSize(), 256);
    EXPECT_EQ(CJ5NetUdpClientDeviceInfoElm::GetElmSize(), 165);
}

}  // namespace
