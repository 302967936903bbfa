#pragma once

#include "j5_plusd_library/interface_address.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace j5_plus::j5_plusd_library {

class CSharedMemoryCtrl;
class CIdentificationData;
class CFwVersion;

// Where the network service listens and answers. The defaults are the device protocol's ports
// on the loopback address; a unit that PC-side programs must find on the network listens on
// "0.0.0.0" (or its own address) and names the peers whose set-up and shutdown requests it
// takes.
struct UdpServiceSettings {
    uint16_t ui16AnswerPort = 7761;  // answers go to this port
    uint16_t ui16ListenPort = 7760;  // requests arrive here; 0 lets the platform pick one
    std::string strListenAddress = "127.0.0.1";
    std::vector<std::string> astrAllowedPeers;
};

// The device daemon's network service: the answering side of the UDP device protocol. One
// thread (`UdpCommThread`) owns a UDP server and serves one request at a time from the
// daemon's data: the unit's identity and firmware version, and the heartbeat and control
// copies of the shared page. Changes (comment, power-shutdown setting, network settings, the
// clock) and shutdown requests are refused while a client holds control of the controller.
//
// The device daemon's worker thread starts and stops the service; the shutdown flag, the end
// code and the stop request are atomics it shares with the service's thread. The identity is
// written only by the service's thread while it runs. The owner calls `ThreadStop` before
// destroying the object.
class CNetworkInfo {
public:
    // The unit's network settings as every answer reports them while the service listens on
    // loopback; listening on the network, it reports those of its interface.
    static constexpr const char* sm_pszOwnAddress = "127.0.0.1";
    static constexpr const char* sm_pszSubnetMask = "255.255.255.0";
    static constexpr const char* sm_pszGateway = "0.0.0.0";

    CNetworkInfo() = default;
    virtual ~CNetworkInfo();
    CNetworkInfo(const CNetworkInfo&) = delete;
    CNetworkInfo& operator=(const CNetworkInfo&) = delete;

    // The network connection whose settings a set-up request changes, and the interface whose
    // address the unit reports while its service listens on the network.
    void SetConnectionName(const std::string& strName) { m_strConnectionName = strName; }
    void SetInterfaceName(const std::string& strName) { m_strInterfaceName = strName; }
    const std::string& GetConnectionName() const { return m_strConnectionName; }
    const std::string& GetInterfaceName() const { return m_strInterfaceName; }

    // Takes effect at the next `ThreadStart`.
    void SetUdpServiceSettings(const UdpServiceSettings& settings) { m_Settings = settings; }
    // The port the service's server listens on while it is open; 0 before and after.
    uint16_t GetListenPort() const noexcept { return m_ui16BoundPort.load(); }

    // Starts the service. The objects given must outlive the thread (until `ThreadStop`).
    // `rbShutdown` is set when a shutdown request has been accepted; `ri32EndCode` is 0 while
    // the thread runs, then 1, or -1 when the server could not be opened. False, with an
    // error line, while the thread runs.
    bool ThreadStart(CSharedMemoryCtrl& sharedMemory, CIdentificationData& identification,
                     const CFwVersion& fwVersion, std::atomic<bool>& rbShutdown,
                     std::atomic<int32_t>& ri32EndCode);
    // Stops and joins the thread (about one receive wait, 1 s); also when none was started.
    void ThreadStop();

    // Applies new network settings to the connection; this unit keeps its settings (true).
    bool ApplyIpSetting(const std::string& strConnectionName, const std::string& strIpAddress,
                        const std::string& strSubnetMask, const std::string& strGateway);
    // Initializes the network settings after a reset request; this unit keeps them (true).
    bool InitIpSetting();
    // Total and used bytes of the file system that holds the unit's files (the folder of its
    // identity files); both 0 when it cannot be read.
    std::pair<uint64_t, uint64_t> QueryStorageCapacity() const;
    // The folder whose file system `QueryStorageCapacity` reports; `ThreadStart` sets it to the
    // identity's folder.
    void SetStorageFolder(const std::string& strFolder) { m_strStorageFolder = strFolder; }

private:
    // The unit's own address, mask and gateway in identity answers: the fixed loopback values
    // while the service listens on loopback, else those of the interface (the fixed values,
    // with an error line, when it has no IPv4 address).
    static InterfaceAddress LclOwnAddress(const UdpServiceSettings& settings,
                                          const std::string& strInterfaceName);
    static void UdpCommThread(CNetworkInfo* pThis, CSharedMemoryCtrl* pSharedMemory,
                              CIdentificationData* pIdentification, const CFwVersion* pFwVersion,
                              std::atomic<bool>* pbShutdown, std::atomic<int32_t>* pi32EndCode);

    std::string m_strConnectionName = "Wired connection 1";
    std::string m_strInterfaceName = "enp6s0";
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bStopRequest{false};
    std::thread m_Thread;
    UdpServiceSettings m_Settings;
    std::string m_strStorageFolder;
    std::atomic<uint16_t> m_ui16BoundPort{0};
};

}  // namespace j5_plus::j5_plusd_library
