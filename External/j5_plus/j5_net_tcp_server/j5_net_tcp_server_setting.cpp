#include "j5_net_tcp_server/j5_net_tcp_server_setting.h"

#include "common/log_line.h"

#include <algorithm>
#include <cstdlib>

#include <arpa/inet.h>

namespace {

using j5_plus::j5_net_tcp_server::CJ5NetTcpServerSetting;

const char* Env(const char* pszName)
{
    const char* psz = std::getenv(pszName);
    return (psz != nullptr && *psz != '\0') ? psz : nullptr;
}

}  // namespace

j5_plus::j5_net_tcp_server::CJ5NetTcpServerSetting
j5_plus::j5_net_tcp_server::CJ5NetTcpServerSetting::FromEnvironment()
{
    CJ5NetTcpServerSetting setting;
    if (const char* psz = Env(sm_pszListenAddressEnv)) {
        uint32_t ui32Address = 0;
        if (ParseAddress(psz, &ui32Address))
            setting.m_ui32ListenAddress = ui32Address;
        else
            J5_LOG_ERROR(std::string(sm_pszListenAddressEnv) + " is not an IPv4 address: \"" + psz +
                         "\"; listening on " + sm_pszDefaultListenAddress);
    }
    if (const char* psz = Env(sm_pszAllowedPeersEnv)) {
        std::string strList(psz);
        std::replace(strList.begin(), strList.end(), ',', ' ');
        size_t uiPos = 0;
        while (uiPos < strList.size()) {
            const size_t uiStart = strList.find_first_not_of(" \t", uiPos);
            if (uiStart == std::string::npos)
                break;
            const size_t uiEnd = std::min(strList.find_first_of(" \t", uiStart), strList.size());
            const std::string strPeer = strList.substr(uiStart, uiEnd - uiStart);
            uint32_t ui32Peer = 0;
            if (ParseAddress(strPeer, &ui32Peer))
                setting.m_aui32AllowedPeers.push_back(ui32Peer);
            else
                J5_LOG_ERROR(std::string(sm_pszAllowedPeersEnv) + " names no IPv4 address: \"" + strPeer +
                             "\"; left out");
            uiPos = uiEnd;
        }
    }
    if (const char* psz = Env(sm_pszMaxPayloadEnv)) {
        char* pEnd = nullptr;
        const unsigned long long ullMax = std::strtoull(psz, &pEnd, 10);
        if (pEnd != psz && *pEnd == '\0' && ullMax > 0)
            setting.m_ui64MaxPayload = ullMax;
        else
            J5_LOG_ERROR(std::string(sm_pszMaxPayloadEnv) + " is not a byte count: \"" + psz + "\"");
    }
    return setting;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerSetting::ParseAddress(const std::string& strAddress,
                                                                      uint32_t* pui32Address)
{
    in_addr addr{};
    // Four dotted decimal parts only: the shorter classic forms ("127.1") are easy to mistype.
    if (pui32Address == nullptr || ::inet_pton(AF_INET, strAddress.c_str(), &addr) != 1)
        return false;
    *pui32Address = ntohl(addr.s_addr);
    return true;
}

std::string j5_plus::j5_net_tcp_server::CJ5NetTcpServerSetting::FormatAddress(uint32_t ui32Address)
{
    in_addr addr{};
    addr.s_addr = htonl(ui32Address);
    char szText[INET_ADDRSTRLEN] = {};
    return ::inet_ntop(AF_INET, &addr, szText, sizeof(szText)) != nullptr ? std::string(szText)
                                                                          : std::string();
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerSetting::IsPeerAllowed(uint32_t ui32Peer) const
{
    if (!m_aui32AllowedPeers.empty())
        return std::find(m_aui32AllowedPeers.begin(), m_aui32AllowedPeers.end(), ui32Peer) !=
               m_aui32AllowedPeers.end();
    return IsLoopback(m_ui32ListenAddress) || IsLoopback(ui32Peer);
}
