// Discovery and set-up between a unit and a PC on a network of their own: two network
// namespaces joined by a veth pair, with the protocol's real ports and broadcasts.

#include "common/scaled_clock.h"
#include "j5_net_udp_client/j5_net_udp_client.h"
#include "j5_net_udp_server/j5_net_udp_server.h"
#include "support/net_namespace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace j5_plus::j5_net;
using namespace j5_plus::j5_net_udp_client;
using j5_plus::j5_net_udp_server::CJ5NetUdpServer;
using j5_plus::j5_net_udp_server::CJ5NetUdpServerDeviceInfoElm;

constexpr const char* kUnitAddress = "10.77.2.1";
constexpr const char* kPcAddress = "10.77.2.2";
constexpr const char* kOtherPcAddress = "10.77.2.3";
constexpr const char* kSerial = "J5P-NS-0001";

// The unit's side, served as the device daemon does: identity answers from the own address
// (switchable between the interface address and loopback), set-up accepted for its serial.
class CFakeDaemon final {
public:
    void Run(const std::string& strNamespace)
    {
        (void)j5_test::RunInNetNamespace(strNamespace, [this] { LclServe(); });  // listening proves it
    }
    void Stop() { m_bStop = true; }
    void SetOwnAddress(const std::string& str)
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_strOwn = str;
    }
    bool IsListening() const { return m_bListening; }
    std::string Comment() const
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        return m_strComment;
    }

private:
    void LclServe()
    {
        CJ5NetUdpServer server;
        server.SetListenAddress("0.0.0.0");  // broadcasts reach only a socket of every address
        server.SetAllowedPeers({kPcAddress});
        if (!server.Open())
            return;
        m_bListening = true;
        while (!m_bStop) {
            const CJ5NetUdpServer::UDP_RECEIVE_COMMAND eCmd = server.Receive(1);
            std::string strOwn;
            {
                std::lock_guard<std::mutex> lock(m_mtx);
                strOwn = m_strOwn;
            }
            if (eCmd == CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_J5PLUS_INFO) {
                (void)server.SendGetJ5PlusInfoResponse(
                    strOwn, true,
                    CJ5NetUdpServerDeviceInfoElm(kSerial, strOwn, "255.255.255.0", "0.0.0.0", "", false));
            } else if (eCmd == CJ5NetUdpServer::UDP_RECEIVE_COMMAND_SET_J5PLUS_INFO) {
                CJ5NetUdpServerDeviceInfoElm elm;
                if (!server.GetReceivePlusInfoElm(&elm) || elm.GetSerialNo() != kSerial)
                    continue;
                {
                    std::lock_guard<std::mutex> lock(m_mtx);
                    m_strComment = std::string(elm.GetComment());
                }
                (void)server.SendSetJ5PlusInfoResponse(strOwn, true);
            } else if (eCmd == CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_TEST_OPERATION_STATUS) {
                (void)server.SendGetTestOperationStatusResponse(TEST_OPERATION_STATUS_IDLE);
            }
        }
    }

    mutable std::mutex m_mtx;  // guards m_strOwn and m_strComment
    std::string m_strOwn = kUnitAddress;
    std::string m_strComment;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bListening{false};
};

TEST(UdpDiscoveryAcrossNetworks, FindsTheUnitAndSetsItUpFromAllowedPeersOnly)
{
    j5_test::CNetNamespacePair net;
    const std::string strWhyNot = net.Create(kUnitAddress, kPcAddress);
    if (!strWhyNot.empty())
        GTEST_SKIP() << strWhyNot;
    ASSERT_TRUE(net.Ip(false, {"addr", "add", std::string(kOtherPcAddress) + "/24", "dev", "j5b"}));

    j5_plus::common::ScopedTimeScale fast(4.0);
    CFakeDaemon daemon;
    std::thread unit([&] { daemon.Run(net.A()); });
    struct Joiner {
        CFakeDaemon& d;
        std::thread& t;
        ~Joiner()
        {
            d.Stop();
            t.join();
        }
    } joiner{daemon, unit};

    const bool bEntered = j5_test::RunInNetNamespace(net.B(), [&] {
        for (int i = 0; i < 1000 && !daemon.IsListening(); ++i)
            j5_plus::common::SleepFor(std::chrono::milliseconds(10));
        ASSERT_TRUE(daemon.IsListening()) << "the unit's server never opened";

        // Discovery by broadcast through the PC's adapter: the unit answers from its own
        // interface address by broadcast.
        CJ5NetUdpClientDeviceInfoList list;
        CJ5NetUdpClient discover("255.255.255.255", 0, 0, 2);
        ASSERT_TRUE(discover.SendGetJ5PlusInfo(kPcAddress, &list));
        ASSERT_EQ(list.GetElmNum(), 1u);
        EXPECT_EQ(list[0].GetSerialNo(), kSerial);
        EXPECT_EQ(list[0].GetIpAddress(), kUnitAddress);

        // Set-up by broadcast, addressed by the serial number: taken from an allowed peer...
        CJ5NetUdpClientDeviceInfoElm settings(kSerial, kUnitAddress, "255.255.255.0", "0.0.0.0",
                                              "moved to bay 3", false);
        bool bAccepted = false;
        CJ5NetUdpClient setup("255.255.255.255", 0, 0, 2);
        ASSERT_TRUE(setup.SendSetJ5PlusInfo(kPcAddress, settings, &bAccepted));
        EXPECT_TRUE(bAccepted);
        EXPECT_EQ(daemon.Comment(), "moved to bay 3");

        // ...and dropped from any other peer, which then hears nothing.
        settings.SetComment("not from here");
        CJ5NetUdpClient other("255.255.255.255", 0, 0, 2);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(other.SendSetJ5PlusInfo(kOtherPcAddress, settings, &bAccepted));
        (void)::testing::internal::GetCapturedStderr();
        EXPECT_EQ(daemon.Comment(), "moved to bay 3");

        // A unit that keeps its identity on loopback is not found from the network, while its
        // status is still answered to the asking computer.
        daemon.SetOwnAddress("127.0.0.1");
        CJ5NetUdpClientDeviceInfoList none;
        CJ5NetUdpClient discover2("255.255.255.255", 0, 0, 2);
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(discover2.SendGetJ5PlusInfo(kPcAddress, &none));
        (void)::testing::internal::GetCapturedStderr();
        EXPECT_EQ(none.GetElmNum(), 0u);
        TEST_OPERATION_STATUS eStatus = TEST_OPERATION_STATUS_NONE;
        CJ5NetUdpClient status(kUnitAddress, 0, 0, 2);
        EXPECT_TRUE(status.SendGetTestOperationStatus(&eStatus));
        EXPECT_EQ(eStatus, TEST_OPERATION_STATUS_IDLE);
    });
    ASSERT_TRUE(bEntered);
}

}  // namespace
