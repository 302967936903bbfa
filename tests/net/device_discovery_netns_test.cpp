// The device daemon on a unit and the UDP client on a PC, each in a network namespace of its
// own joined by a veth pair: discovery by broadcast on the protocol's real ports, the unit's
// identity and firmware from its files, and set-up and shutdown taken only from the peers the
// unit allows.

#include "common/scaled_clock.h"
#include "j5_net_udp_client/j5_net_udp_client.h"
#include "j5_plusd_library/j5_plusd_thread.h"
#include "support/net_namespace.h"
#include "support/raw_udp.h"
#include "support/shm_namespace.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace std::chrono_literals;
using namespace j5_plus::j5_net_udp_client;
using j5_plus::j5_plusd_library::CJ5PlusdThread;
using j5_plus::j5_plusd_library::UdpServiceSettings;
using j5_test::WaitUntil;

constexpr const char* kUnitAddress = "10.77.3.1";
constexpr const char* kPcAddress = "10.77.3.2";
constexpr const char* kStrangerAddress = "10.77.3.3";  // a second address of the PC's side
constexpr const char* kUnitInterface = "j5a";
constexpr const char* kSerial = "J5P-NS-0042";

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class DeviceDiscoveryAcrossNetworks : public j5_test::TempDirTest {
protected:
    void SetUp() override
    {
        j5_test::TempDirTest::SetUp();
        const std::string strWhyNot = m_Net.Create(kUnitAddress, kPcAddress);
        if (!strWhyNot.empty())
            GTEST_SKIP() << strWhyNot;
        ASSERT_TRUE(m_Net.Ip(false, {"addr", "add", std::string(kStrangerAddress) + "/24", "dev", "j5b"}));

        std::filesystem::create_directories(m_Folder);
        std::ofstream(m_Folder / "identification.json")
            << R"({"Comment": "bay 3", "PowerShutdownDisable": false, "Serial": ")" << kSerial << R"("})";
        std::ofstream(m_Folder / "firmware_version.json") << R"({"FirmwareVersion": "2.10.3"})";

        // The unit's daemon as a unit on the network runs it: every address, the protocol's
        // ports, one allowed PC. Its threads are started from inside the unit's namespace, so
        // that they and their sockets live there.
        UdpServiceSettings settings;
        settings.strListenAddress = "0.0.0.0";
        settings.astrAllowedPeers = {kPcAddress};
        m_Daemon.SetUdpServiceSettings(settings);
        m_Daemon.SetIdentityFolder(m_Folder.string());
        bool bStarted = false;
        ASSERT_TRUE(j5_test::RunInNetNamespace(
            m_Net.A(), [&] { bStarted = m_Daemon.Start(true, nullptr, kUnitInterface); }));
        ASSERT_TRUE(bStarted);
        ASSERT_TRUE(WaitUntil([&] { return m_Daemon.GetUdpListenPort() != 0; }, 10s))
            << "service never opened";
    }

    void TearDown() override { m_Daemon.Stop(); }

    // Runs `fn` on the PC's side.
    void OnPc(const std::function<void()>& fn) { ASSERT_TRUE(j5_test::RunInNetNamespace(m_Net.B(), fn)); }

    j5_test::CScopedShmNamespace m_Ns;
    j5_test::CNetNamespacePair m_Net;
    std::filesystem::path m_Folder = m_dir.Path() / "unit";
    CJ5PlusdThread m_Daemon;
};

TEST_F(DeviceDiscoveryAcrossNetworks, FindsTheUnitAndReadsItsIdentity)
{
    OnPc([&] {
        CJ5NetUdpClientDeviceInfoList list;
        CJ5NetUdpClient discover("255.255.255.255", 0, 0, 2);
        ASSERT_TRUE(discover.SendGetJ5PlusInfo(kPcAddress, &list));
        ASSERT_EQ(list.GetElmNum(), 1u) << "the unit did not answer discovery from the network";
        EXPECT_EQ(list[0].GetSerialNo(), kSerial);
        EXPECT_EQ(list[0].GetComment(), "bay 3");
        EXPECT_EQ(list[0].GetIpAddress(), kUnitAddress) << "the unit reports the address a PC can reach";
        EXPECT_EQ(list[0].GetSubnetMask(), "255.255.255.0");
        EXPECT_FALSE(list[0].GetPowerShutdownDisable());

        CJ5NetUdpClientDeviceExInfoElm ex;
        CJ5NetUdpClient firmware(kUnitAddress, 0, 0, 2);
        ASSERT_TRUE(firmware.SendGetJ5PlusExInfo(kPcAddress, &ex));
        EXPECT_EQ(ex.GetFwVersion(), (j5_plus::j5_net::UdpFwVersion{2, 10, 3}));

        j5_plus::j5_net::TEST_OPERATION_STATUS eStatus = j5_plus::j5_net::TEST_OPERATION_STATUS_NONE;
        CJ5NetUdpClient status(kUnitAddress, 0, 0, 2);
        ASSERT_TRUE(status.SendGetTestOperationStatus(&eStatus));
        EXPECT_EQ(eStatus, j5_plus::j5_net::TEST_OPERATION_STATUS_NOT_READY) << "no control daemon runs";
    });
}

TEST_F(DeviceDiscoveryAcrossNetworks, SetUpAndShutdownOnlyFromTheAllowedPeer)
{
    OnPc([&] {
        // A stranger on the same network: its set-up is dropped unanswered, the file unchanged.
        CJ5NetUdpClientDeviceInfoElm settings(kSerial, kUnitAddress, "255.255.255.0", "0.0.0.0", "taken over",
                                              true);
        bool bAccepted = false;
        CJ5NetUdpClient stranger("255.255.255.255", 0, 0, 2);
        EXPECT_FALSE(stranger.SendSetJ5PlusInfo(kStrangerAddress, settings, &bAccepted));
        EXPECT_EQ(ReadText(m_Folder / "identification.json").find("taken over"), std::string::npos);

        // Its shutdown, sent from its own address (the client library picks no source for it):
        // no answer, and the unit runs on.
        j5_test::CRawUdp answers("0.0.0.0", 7761);
        ASSERT_TRUE(answers.IsBound());
        const j5_test::CRawUdp from(kStrangerAddress);
        j5_test::Bytes shutdown(32, 0);
        const uint8_t aHeader[] = {0x35, 0x4A, 0x01, 0x00, 0, 0, 1, 0, 5, 0, 0, 0};  // magic, request, kind 5
        std::copy(std::begin(aHeader), std::end(aHeader), shutdown.begin());
        ASSERT_TRUE(from.SendTo(shutdown, 7760, kUnitAddress));
        j5_test::Bytes answer;
        EXPECT_FALSE(answers.Receive(answer, j5_plus::common::RealTimeoutMs(2s)))
            << "a stranger was answered";
    });
    j5_plus::common::SleepFor(1500ms);  // a request taken would end the run within a receive wait
    EXPECT_EQ(m_Daemon.GetThreadEndCode(), 0) << "the stranger's shutdown ended the run";

    OnPc([&] {
        // The allowed PC sets the unit up and then shuts it down.
        CJ5NetUdpClientDeviceInfoElm settings(kSerial, kUnitAddress, "255.255.255.0", "0.0.0.0",
                                              "moved to bay 4", false);
        bool bAccepted = false;
        CJ5NetUdpClient setup("255.255.255.255", 0, 0, 2);
        ASSERT_TRUE(setup.SendSetJ5PlusInfo(kPcAddress, settings, &bAccepted));
        EXPECT_TRUE(bAccepted);
        EXPECT_NE(ReadText(m_Folder / "identification.json").find("moved to bay 4"), std::string::npos);

        bAccepted = false;
        CJ5NetUdpClient shutdown(kUnitAddress, 0, 0, 2);
        ASSERT_TRUE(shutdown.SendShutdown(&bAccepted));
        EXPECT_TRUE(bAccepted);
    });
    ASSERT_TRUE(WaitUntil([&] { return m_Daemon.GetThreadEndCode() != 0; }, 20s)) << "the run never ended";
    m_Daemon.Stop();
    EXPECT_TRUE(m_Daemon.GetShutdownOnExit());
}

}  // namespace
