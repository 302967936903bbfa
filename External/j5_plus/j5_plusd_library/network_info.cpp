#include "j5_plusd_library/network_info.h"

#include "common/log_line.h"
#include "j5_net_udp_server/j5_net_udp_server.h"
#include "j5_plusd_library/fw_version.h"
#include "j5_plusd_library/identification_data.h"
#include "j5_plusd_library/interface_address.h"
#include "j5_plusd_library/j5_plusd_thread.h"
#include "j5_plusd_library/shared_memory_ctrl.h"

#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/statvfs.h>

namespace {

using j5_plus::j5_net::TEST_OPERATION_STATUS;
using j5_plus::j5_net_udp_server::CJ5NetUdpServer;
using j5_plus::j5_net_udp_server::CJ5NetUdpServerDeviceExInfoElm;
using j5_plus::j5_net_udp_server::CJ5NetUdpServerDeviceInfoElm;

// The nearest folder at or above `path` that exists: the capacity of a unit whose record
// folder has not been made yet is that of the file system it will be made on.
std::filesystem::path ExistingFolder(std::filesystem::path path)
{
    std::error_code ec;
    path = std::filesystem::absolute(path, ec);
    while (!path.empty()) {
        if (std::filesystem::is_directory(path, ec))
            return path;
        if (path == path.parent_path())
            break;
        path = path.parent_path();
    }
    return "/";
}

// Whether a listen address keeps the service on this computer.
bool IsLoopbackText(const std::string& strAddress)
{
    in_addr addr{};
    return ::inet_pton(AF_INET, strAddress.c_str(), &addr) == 1 && (ntohl(addr.s_addr) >> 24) == 127;
}

}  // namespace

j5_plus::j5_plusd_library::InterfaceAddress
j5_plus::j5_plusd_library::CNetworkInfo::LclOwnAddress(const UdpServiceSettings& settings,
                                                       const std::string& strInterfaceName)
{
    const InterfaceAddress fixed{sm_pszOwnAddress, sm_pszSubnetMask, sm_pszGateway};
    if (IsLoopbackText(settings.strListenAddress))
        return fixed;
    // Listening on the network: identity answers leave from the interface's address and report
    // it, else no PC there would ever find the unit (answers from the loopback address are sent
    // only to requesters on this computer).
    InterfaceAddress found;
    if (QueryInterfaceAddress(strInterfaceName, found))
        return found;
    J5_LOG_ERROR("CNetworkInfo::UdpCommThread() interface address error! interface = " + strInterfaceName +
                 "; answering as " + sm_pszOwnAddress);
    return fixed;
}

j5_plus::j5_plusd_library::CNetworkInfo::~CNetworkInfo()
{
    // The owner stops the service first; a thread left running is still ended here, because it
    // uses this object.
    ThreadStop();
}

bool j5_plus::j5_plusd_library::CNetworkInfo::ThreadStart(CSharedMemoryCtrl& sharedMemory,
                                                          CIdentificationData& identification,
                                                          const CFwVersion& fwVersion,
                                                          std::atomic<bool>& rbShutdown,
                                                          std::atomic<int32_t>& ri32EndCode)
{
    if (m_bRunning.load()) {
        J5_LOG_ERROR("CNetworkInfo::ThreadStart() Already Running Error!");
        return false;
    }
    m_strStorageFolder = identification.GetFolder();
    m_bRunning.store(true);
    try {
        m_Thread = std::thread(&CNetworkInfo::UdpCommThread, this, &sharedMemory, &identification, &fwVersion,
                               &rbShutdown, &ri32EndCode);
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("CNetworkInfo::ThreadStart() Error! ") + e.what());
        m_bRunning.store(false);
        return false;
    }
    return true;
}

void j5_plus::j5_plusd_library::CNetworkInfo::ThreadStop()
{
    if (m_Thread.joinable()) {
        m_bStopRequest.store(true);
        m_Thread.join();
    }
    m_Thread = std::thread();
    m_bRunning.store(false);
    m_bStopRequest.store(false);
}

bool j5_plus::j5_plusd_library::CNetworkInfo::ApplyIpSetting(const std::string& /*strConnectionName*/,
                                                             const std::string& /*strIpAddress*/,
                                                             const std::string& /*strSubnetMask*/,
                                                             const std::string& /*strGateway*/)
{
    return true;
}

bool j5_plus::j5_plusd_library::CNetworkInfo::InitIpSetting()
{
    return true;
}

std::pair<uint64_t, uint64_t> j5_plus::j5_plusd_library::CNetworkInfo::QueryStorageCapacity() const
{
    const std::string strFolder =
        m_strStorageFolder.empty() ? CIdentificationData::GetDefaultFolder() : m_strStorageFolder;
    struct statvfs st {};
    if (::statvfs(ExistingFolder(strFolder).c_str(), &st) != 0)
        return {0, 0};
    const uint64_t ui64Total = static_cast<uint64_t>(st.f_blocks) * st.f_frsize;
    // Every free block counts, as the system's own disk-space query counts them, the blocks
    // kept for the superuser included.
    const uint64_t ui64Free = static_cast<uint64_t>(st.f_bfree) * st.f_frsize;
    return {ui64Total, ui64Total >= ui64Free ? ui64Total - ui64Free : 0};
}

void j5_plus::j5_plusd_library::CNetworkInfo::UdpCommThread(
    CNetworkInfo* pThis, CSharedMemoryCtrl* pSharedMemory, CIdentificationData* pIdentification,
    const CFwVersion* pFwVersion, std::atomic<bool>* pbShutdown, std::atomic<int32_t>* pi32EndCode)
{
    J5_LOG_TRACE("UdpCommThread start.");
    pbShutdown->store(false);
    pi32EndCode->store(0);
    int32_t i32Status = -1;
    try {
        const UdpServiceSettings& settings = pThis->m_Settings;
        CJ5NetUdpServer server(settings.ui16AnswerPort, settings.ui16ListenPort);
        server.SetListenAddress(settings.strListenAddress);
        server.SetAllowedPeers(settings.astrAllowedPeers);
        const j5_plusd_library::InterfaceAddress own = LclOwnAddress(settings, pThis->m_strInterfaceName);
        const std::string& strOwnAddress = own.strAddress;
        i32Status = server.Open() ? 1 : -1;
        pThis->m_ui16BoundPort.store(server.GetListenPort());

        // A client in control (the control daemon alive and a client holding it) forbids changes.
        const auto isControlHeld = [&] {
            return pSharedMemory->IsVibCtrldAlive() && pSharedMemory->IsVibCtrldControl();
        };

        while (!pThis->m_bStopRequest.load() && i32Status == 1) {
            switch (server.Receive(CJ5PlusdThread::sm_ui16UdpRecvWait)) {
            case CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_J5PLUS_INFO: {
                J5_LOG_TRACE("Recieve GetJ5plusInfo");
                const CJ5NetUdpServerDeviceInfoElm elm(
                    pIdentification->GetSerial(), own.strAddress, own.strSubnetMask, own.strGateway,
                    pIdentification->GetComment(), pIdentification->GetPowerShutdownDisable());
                if (!server.SendGetJ5PlusInfoResponse(strOwnAddress, true, elm))
                    J5_LOG_ERROR("CNetworkInfo::UdpCommThread() SendGetJ5PlusInfoResponse Error!");
                break;
            }
            case CJ5NetUdpServer::UDP_RECEIVE_COMMAND_SET_J5PLUS_INFO: {
                J5_LOG_TRACE("Recieve SetJ5plusInfo");
                CJ5NetUdpServerDeviceInfoElm elm;
                if (!server.GetReceivePlusInfoElm(&elm))
                    break;
                // A set-up request names the unit by its serial number; other units stay silent.
                if (std::string(elm.GetSerialNo()) != pIdentification->GetSerial())
                    break;
                J5_LOG_TRACE("Recieve SetJ5plusInfo");
                bool bAccepted = false;
                if (!isControlHeld() && pThis->ApplyIpSetting(pThis->m_strConnectionName, elm.GetIpAddress(),
                                                              elm.GetSubnetMask(), elm.GetGateway())) {
                    pIdentification->SetComment(std::string(elm.GetComment()));
                    pIdentification->SetPowerShutdownDisable(elm.GetPowerShutdownDisable());
                    (void)pIdentification->Write();
                    // New settings take effect on a freshly bound socket.
                    server.Close();
                    (void)server.Open();
                    pThis->m_ui16BoundPort.store(server.GetListenPort());
                    bAccepted = true;
                }
                if (!server.SendSetJ5PlusInfoResponse(strOwnAddress, bAccepted))
                    J5_LOG_ERROR("CNetworkInfo::UdpCommThread() SendSetJ5PlusInfoResponse Error!");
                break;
            }
            case CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_TEST_OPERATION_STATUS: {
                J5_LOG_TRACE("Recieve GetTestOperationStatus");
                TEST_OPERATION_STATUS eStatus = j5_net::TEST_OPERATION_STATUS_NOT_READY;
                if (pSharedMemory->IsVibCtrldAlive())
                    eStatus = pSharedMemory->IsVibCtrldControl() ? j5_net::TEST_OPERATION_STATUS_OPERATING
                                                                 : j5_net::TEST_OPERATION_STATUS_IDLE;
                if (!server.SendGetTestOperationStatusResponse(eStatus))
                    J5_LOG_ERROR("CNetworkInfo::UdpCommThread() SendGetTestOperationStatusResponse Error!");
                break;
            }
            case CJ5NetUdpServer::UDP_RECEIVE_COMMAND_SET_DATE_TIME: {
                J5_LOG_TRACE("Recieve SetDateTime");
                bool bAccepted = false;
                if (!isControlHeld()) {
                    // The unit keeps its own clock; the value is taken and not applied.
                    int64_t i64DateTime = 0;
                    bAccepted = server.GetReceiveDateTime(&i64DateTime);
                }
                if (!server.SendSetDateTimeResponse(bAccepted))
                    J5_LOG_ERROR("CNetworkInfo::UdpCommThread() SendSetDateTimeResponse Error!");
                break;
            }
            case CJ5NetUdpServer::UDP_RECEIVE_COMMAND_SHUTDOWN: {
                J5_LOG_TRACE("Recieve Shutdown");
                const bool bAccepted = !isControlHeld();
                if (!server.SendShutdownResponse(bAccepted))
                    J5_LOG_ERROR("CNetworkInfo::UdpCommThread() SendShutdownResponse Error!");
                if (bAccepted)
                    pbShutdown->store(true);
                break;
            }
            case CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_J5PLUS_EX_INFO: {
                J5_LOG_TRACE("Recieve GetJ5plusExInfo");
                CJ5NetUdpServerDeviceExInfoElm elm;
                elm.SetFwVersion(pFwVersion->GetVersion());
                if (!server.SendGetJ5PlusExInfoResponse(strOwnAddress, true, elm))
                    J5_LOG_ERROR("CNetworkInfo::UdpCommThread() SendGetJ5PlusExInfoResponse Error!");
                break;
            }
            case CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_RECORD_STORAGE_CAPACITY: {
                J5_LOG_TRACE("Recieve GetJ5plusRecordStorageCapacity");
                const std::pair<uint64_t, uint64_t> capacity = pThis->QueryStorageCapacity();
                if (!server.SendGetJ5PlusRecordStorageCapacity(&capacity))
                    J5_LOG_ERROR("CNetworkInfo::UdpCommThread() SendGetJ5PlusRecordStorageCapacity Error!");
                break;
            }
            default:
                break;
            }
        }
        server.Close();
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("CNetworkInfo::UdpCommThread() Error! ") + e.what());
        i32Status = -1;
    }
    pThis->m_ui16BoundPort.store(0);
    pi32EndCode->store(i32Status);
    J5_LOG_TRACE("UdpCommThread end.");
}
