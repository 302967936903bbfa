#include "j5_plusd_library/gpio_port.h"
#include "j5_plusd_library/j5_plusd_thread.h"
#include "j5_plusd_library/tests/scenario/daemon_test_peers.h"
#include "support/bytes.h"
#include "support/shm_namespace.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using j5_plus::j5_plusd_library::CGpioPortSim;
using j5_plus::j5_plusd_library::CJ5PlusdThread;
using j5_plus::j5_plusd_library::GpioInputLevels;
using j5_plus::j5_plusd_library::UdpServiceSettings;
using j5_test::Bytes;
using j5_test::CDeviceRequester;
using j5_test::CPageHeartbeat;
using j5_test::WaitUntil;

constexpr uint32_t kGetInfo = 1;
constexpr uint32_t kSetInfo = 2;
constexpr uint32_t kGetStatus = 3;
constexpr uint32_t kSetDateTime = 4;
constexpr uint32_t kShutdown = 5;
constexpr uint32_t kGetExInfo = 6;
constexpr uint32_t kGetCapacity = 7;

constexpr const char* kIdentification =
    R"({"Comment": "bay 3", "PowerShutdownDisable": false, "Serial": "J5P-0001", "Site": "hall B"})";

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A set-information record written from the wire layout.
Bytes SetInfoRecord(const std::string& strSerial, const std::string& strComment, bool bDisable)
{
    Bytes b(165, 0);
    std::copy(strSerial.begin(), strSerial.end(), b.begin());
    const uint8_t aAddress[12] = {192, 168, 1, 20, 255, 255, 255, 0, 192, 168, 1, 1};
    std::copy(std::begin(aAddress), std::end(aAddress), b.begin() + 24);
    std::copy(strComment.begin(), strComment.end(), b.begin() + 36);
    b[164] = bDisable ? 1 : 0;
    return b;
}

class J5PlusdThread : public j5_test::TempDirTest {
protected:
    void WriteIdentity()
    {
        std::filesystem::create_directories(m_Folder);
        std::ofstream(m_Folder / "identification.json") << kIdentification;
        std::ofstream(m_Folder / "firmware_version.json") << R"({"FirmwareVersion": "2.10.3"})";
    }

    // Starts the daemon with its service on a port that was free a moment ago (a set-up request
    // reopens the service on the same port), answering to the requester; by default waits until
    // the service is open, and so the page made.
    void StartDaemon(bool bWithoutGpio = true, uint16_t ui16ListenPort = 0, bool bWaitOpen = true)
    {
        if (ui16ListenPort == 0) {
            const j5_test::CRawUdp probe;
            ui16ListenPort = probe.Port();
        }
        UdpServiceSettings settings;
        settings.ui16AnswerPort = m_Req.Port();
        settings.ui16ListenPort = ui16ListenPort;
        m_Daemon.SetUdpServiceSettings(settings);
        m_Daemon.SetIdentityFolder(m_Folder.string());
        ASSERT_TRUE(m_Daemon.Start(bWithoutGpio, nullptr, nullptr));
        if (bWaitOpen) {
            ASSERT_TRUE(WaitUntil([&] { return m_Daemon.GetUdpListenPort() != 0; }, 10s))
                << "service never opened";
        }
    }

    CDeviceRequester::Answer Ask(uint32_t ui32Kind, const Bytes& payload = {})
    {
        CDeviceRequester::Answer answer;
        EXPECT_TRUE(WaitUntil([&] { return m_Daemon.GetUdpListenPort() != 0; }, 10s))
            << "service never opened";
        EXPECT_TRUE(m_Req.Ask(m_Daemon.GetUdpListenPort(), ui32Kind, answer, payload))
            << "no answer to " << ui32Kind;
        EXPECT_EQ(answer.ui32Kind, ui32Kind);
        return answer;
    }

    // Asks for the test operation status until it is `ui16Status`.
    bool WaitStatus(uint16_t ui16Status)
    {
        return WaitUntil(
            [&] {
                const CDeviceRequester::Answer a = Ask(kGetStatus);
                return a.payload == Bytes{static_cast<uint8_t>(ui16Status), 0};
            },
            20s, 50ms);
    }

    std::filesystem::path m_Folder = m_dir.Path() / "unit";
    j5_test::CScopedShmNamespace m_Ns;
    CDeviceRequester m_Req;
    CJ5PlusdThread m_Daemon;
};

TEST_F(J5PlusdThread, AnswersFromTheUnitsIdentityFirmwareAndDisk)
{
    WriteIdentity();
    StartDaemon();

    CDeviceRequester::Answer a = Ask(kGetInfo);
    EXPECT_EQ(a.ui16Result, 1);
    EXPECT_TRUE(j5_test::SameBytes(
        j5_test::HexFile(std::string(J5_TEST_DATA_DIR) + "/device_info_answer.hex"), a.payload));

    a = Ask(kGetExInfo);
    EXPECT_EQ(a.ui16Result, 1);
    Bytes exInfo(256, 0);
    exInfo[0] = 2;
    exInfo[1] = 10;
    exInfo[2] = 3;
    EXPECT_TRUE(j5_test::SameBytes(exInfo, a.payload));

    a = Ask(kGetStatus);  // no control daemon
    EXPECT_EQ(a.ui16Result, 1);
    EXPECT_EQ(a.payload, (Bytes{1, 0}));

    a = Ask(kGetCapacity);
    EXPECT_EQ(a.ui16Result, 1);
    ASSERT_EQ(a.payload.size(), 16u);
    const uint64_t ui64Total = CDeviceRequester::Get(a.payload, 0, 8);
    const uint64_t ui64Used = CDeviceRequester::Get(a.payload, 8, 8);
    EXPECT_GT(ui64Total, 0u);
    EXPECT_LE(ui64Used, ui64Total);

    a = Ask(kSetDateTime, Bytes{0x00, 0x5E, 0xD0, 0xB2, 0, 0, 0, 0});
    EXPECT_EQ(a.ui16Result, 1);
    EXPECT_TRUE(a.payload.empty());
}

TEST_F(J5PlusdThread, MissingIdentityFilesLeaveTheDefaults)
{
    ::testing::internal::CaptureStderr();
    StartDaemon();
    CDeviceRequester::Answer a = Ask(kGetInfo);
    ASSERT_EQ(a.payload.size(), 165u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.payload.data())), "00000000");
    a = Ask(kGetExInfo);
    ASSERT_EQ(a.payload.size(), 256u);
    EXPECT_EQ((Bytes(a.payload.begin(), a.payload.begin() + 3)), (Bytes{0, 0, 0}));
    m_Daemon.Stop();
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(strErr.find("Warning! identification.json read failed."), std::string::npos) << strErr;
    EXPECT_NE(strErr.find("Warning! firmware_version.json read failed."), std::string::npos) << strErr;
    EXPECT_EQ(m_Daemon.GetThreadEndCode(), 1);
}

TEST_F(J5PlusdThread, TheTestOperationStatusFollowsTheControlDaemonAndNoticesItsDeath)
{
    WriteIdentity();
    StartDaemon();
    CPageHeartbeat control;
    ASSERT_TRUE(control.Start());
    EXPECT_TRUE(WaitStatus(2)) << "the living control daemon was not seen";
    control.SetControl(true);
    EXPECT_TRUE(WaitStatus(3)) << "the client in control was not seen";

    control.Stop();  // the control daemon dies with a client in control
    EXPECT_TRUE(WaitStatus(1)) << "the dead control daemon was not noticed";
    EXPECT_EQ(control.Byte(1), 0) << "the heartbeat was not cleared";

    // Without a living control daemon a stop asks nobody for an operation stop.
    m_Daemon.Stop();
    EXPECT_EQ(m_Daemon.GetThreadEndCode(), 1);
    EXPECT_EQ(control.Byte(3), 0);
}

TEST_F(J5PlusdThread, ChangesAndShutdownAreRefusedWhileAClientHoldsControl)
{
    WriteIdentity();
    StartDaemon();
    CPageHeartbeat control;
    ASSERT_TRUE(control.Start());
    control.SetControl(true);
    ASSERT_TRUE(WaitStatus(3));

    EXPECT_EQ(Ask(kSetInfo, SetInfoRecord("J5P-0001", "moved", true)).ui16Result, 0);
    EXPECT_EQ(Ask(kSetDateTime, Bytes(8, 0)).ui16Result, 0);
    EXPECT_EQ(Ask(kShutdown).ui16Result, 0);
    EXPECT_EQ(ReadText(m_Folder / "identification.json"), kIdentification);
    EXPECT_EQ(m_Daemon.GetThreadEndCode(), 0);

    control.SetControl(false);
    ASSERT_TRUE(WaitStatus(2));
    EXPECT_EQ(Ask(kSetInfo, SetInfoRecord("J5P-0001", "moved", true)).ui16Result, 1);
    const std::string strFile = ReadText(m_Folder / "identification.json");
    EXPECT_NE(strFile.find(R"("Comment": "moved")"), std::string::npos) << strFile;
    EXPECT_NE(strFile.find(R"("PowerShutdownDisable": true)"), std::string::npos) << strFile;
    EXPECT_NE(strFile.find(R"("Site": "hall B")"), std::string::npos) << strFile;
    EXPECT_NE(strFile.find(R"("Serial": "J5P-0001")"), std::string::npos) << strFile;
    // The service answers on its fresh socket with the new values; its address is the unit's own.
    const CDeviceRequester::Answer a = Ask(kGetInfo);
    ASSERT_EQ(a.payload.size(), 165u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.payload.data() + 36)), "moved");
    EXPECT_EQ(a.payload[164], 1);
    EXPECT_EQ((Bytes(a.payload.begin() + 24, a.payload.begin() + 28)), (Bytes{127, 0, 0, 1}));
}

TEST_F(J5PlusdThread, ASetRequestForAnotherUnitGetsNoAnswer)
{
    WriteIdentity();
    StartDaemon();
    ASSERT_TRUE(WaitUntil([&] { return m_Daemon.GetUdpListenPort() != 0; }, 10s));
    ASSERT_TRUE(m_Req.Send(m_Daemon.GetUdpListenPort(), kSetInfo, SetInfoRecord("J5P-0002", "x", false)));
    // Requests are served in order: the first answer after the set request is the status.
    Ask(kGetStatus);
    EXPECT_EQ(ReadText(m_Folder / "identification.json"), kIdentification);
}

TEST_F(J5PlusdThread, AnAcceptedShutdownEndsTheRunAndTheUnitIsToShutDown)
{
    WriteIdentity();
    StartDaemon();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(Ask(kShutdown).ui16Result, 1);
    const bool bEnded = WaitUntil([&] { return m_Daemon.GetThreadEndCode() != 0; }, 20s);
    m_Daemon.Stop();
    const std::string strOut = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(bEnded) << "the accepted shutdown did not end the run";
    EXPECT_EQ(m_Daemon.GetThreadEndCode(), 1);
    EXPECT_TRUE(m_Daemon.GetShutdownOnExit());
    EXPECT_NE(strOut.find("CJ5PlusdThread::LclMainThread() shutdown recieve."), std::string::npos) << strOut;
    EXPECT_NE(strOut.find("CJ5PlusdThread::LclMainThread() Stop. shutdown coomand receive."),
              std::string::npos)
        << strOut;

    // The next run starts without the request.
    StartDaemon();
    m_Daemon.Stop();
    EXPECT_FALSE(m_Daemon.GetShutdownOnExit());
}

TEST_F(J5PlusdThread, AStopWhileAClientHoldsControlAsksForAnOperationStopAndWaitsForTheRelease)
{
    WriteIdentity();
    StartDaemon(false);  // with the GPIO watch
    CPageHeartbeat control;
    ASSERT_TRUE(control.Start());
    control.SetControl(true);
    ASSERT_TRUE(WaitStatus(3));

    std::thread stopper([&] { m_Daemon.Stop(); });
    const bool bAsked = WaitUntil([&] { return control.Byte(3) == 1; }, 20s);
    control.SetControl(false);  // the control daemon interrupted the test and the client ended it
    stopper.join();
    EXPECT_TRUE(bAsked) << "no operation stop was asked";
    EXPECT_EQ(m_Daemon.GetThreadEndCode(), 1);
    EXPECT_FALSE(m_Daemon.GetShutdownOnExit());
}

TEST_F(J5PlusdThread, AServiceThatCannotOpenEndsTheRunAsAThreadError)
{
    WriteIdentity();
    j5_test::CRawUdp occupant;
    ASSERT_TRUE(occupant.IsBound());
    ::testing::internal::CaptureStderr();
    StartDaemon(true, occupant.Port(), false);
    const bool bEnded = WaitUntil([&] { return m_Daemon.GetThreadEndCode() != 0; }, 20s);
    m_Daemon.Stop();
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(bEnded);
    EXPECT_EQ(m_Daemon.GetThreadEndCode(), 1);
    EXPECT_NE(strErr.find("CJ5PlusdThread::LclMainThread() Stop. thread error."), std::string::npos)
        << strErr;
}

TEST_F(J5PlusdThread, ASecondStartIsRefusedWhileARunIsStarted)
{
    WriteIdentity();
    StartDaemon();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(m_Daemon.Start(false, nullptr, nullptr));
    EXPECT_NE(
        ::testing::internal::GetCapturedStderr().find("CJ5PlusdThread::Start() Error! already running."),
        std::string::npos);
    EXPECT_EQ(Ask(kGetStatus).ui16Result, 1);
    EXPECT_EQ(m_Daemon.GetThreadEndCode(), 0);
}

// The unit's pins through a simulated port whose inputs the test sets while the daemon runs.
class J5PlusdThreadGpio : public J5PlusdThread {
protected:
    // Starts with GPIO; `initial` is what the pins report from the first reading on.
    void StartWithPins(const GpioInputLevels& initial = {})
    {
        m_Daemon.SetGpioPortFactory([this, initial] {
            auto pPort = std::make_unique<CGpioPortSim>();
            pPort->SetInputs(initial);
            m_pPins = pPort.get();  // owned by the run's GPIO watch until `Stop`
            return pPort;
        });
        StartDaemon(false);
    }

    CGpioPortSim* m_pPins = nullptr;
};

TEST_F(J5PlusdThreadGpio, ThePowerButtonEndsTheRunAndTheUnitIsToShutDown)
{
    WriteIdentity();
    StartWithPins();
    ASSERT_EQ(m_Daemon.GetThreadEndCode(), 0);
    ::testing::internal::CaptureStdout();
    m_pPins->SetInputs(GpioInputLevels{false, true, false});
    const bool bEnded = WaitUntil([&] { return m_Daemon.GetThreadEndCode() != 0; }, 20s);
    m_Daemon.Stop();
    const std::string strOut = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(bEnded) << "the power button did not end the run";
    EXPECT_TRUE(m_Daemon.GetShutdownOnExit());
    EXPECT_NE(strOut.find("CJ5PlusdThread::LclMainThread() Stop. power button."), std::string::npos)
        << strOut;
}

TEST_F(J5PlusdThreadGpio, ThePowerButtonIsIgnoredUnderControlWhenTheUnitSaysSo)
{
    std::filesystem::create_directories(m_Folder);
    std::ofstream(m_Folder / "identification.json")
        << R"({"Comment": "", "PowerShutdownDisable": true, "Serial": "J5P-0001"})";
    StartWithPins();
    CPageHeartbeat control;
    ASSERT_TRUE(control.Start());
    control.SetControl(true);
    ASSERT_TRUE(WaitStatus(3));
    m_pPins->SetInputs(GpioInputLevels{false, true, false});
    const uint64_t ui64Reads = m_pPins->GetReadCount();
    ASSERT_TRUE(WaitUntil([&] { return m_pPins->GetReadCount() >= ui64Reads + 3; }, 20s));
    EXPECT_EQ(m_Daemon.GetThreadEndCode(), 0) << "the pressed button ended the run under control";

    control.SetControl(false);  // with no client in control the same press counts
    ASSERT_TRUE(WaitUntil([&] { return m_Daemon.GetThreadEndCode() != 0; }, 20s));
    m_Daemon.Stop();
    EXPECT_TRUE(m_Daemon.GetShutdownOnExit());
}

TEST_F(J5PlusdThreadGpio, AFanErrorEndsTheRunWithoutShutdown)
{
    WriteIdentity();
    StartWithPins();
    ::testing::internal::CaptureStderr();
    m_pPins->SetInputs(GpioInputLevels{true, false, false});
    const bool bEnded = WaitUntil([&] { return m_Daemon.GetThreadEndCode() != 0; }, 20s);
    m_Daemon.Stop();
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(bEnded);
    EXPECT_EQ(m_Daemon.GetThreadEndCode(), 1);
    EXPECT_FALSE(m_Daemon.GetShutdownOnExit());
    EXPECT_NE(strErr.find("CJ5PlusdThread::LclMainThread() Stop. fan error."), std::string::npos) << strErr;
}

TEST_F(J5PlusdThreadGpio, AResetRequestAtStartClearsTheCommentAndTheSetting)
{
    std::filesystem::create_directories(m_Folder);
    std::ofstream(m_Folder / "identification.json")
        << R"({"Comment": "bay 3", "PowerShutdownDisable": true, "Serial": "J5P-0001"})";
    StartWithPins(GpioInputLevels{false, false, true});
    const std::string strFile = ReadText(m_Folder / "identification.json");
    EXPECT_NE(strFile.find(R"("Comment": "")"), std::string::npos) << strFile;
    EXPECT_NE(strFile.find(R"("PowerShutdownDisable": false)"), std::string::npos) << strFile;
    EXPECT_EQ(Ask(kGetStatus).ui16Result, 1);
    EXPECT_EQ(m_Daemon.GetThreadEndCode(), 0);
}

}  // namespace
