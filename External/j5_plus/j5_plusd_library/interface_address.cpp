#include "j5_plusd_library/interface_address.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace {

struct IfAddrsFree {
    void operator()(ifaddrs* p) const noexcept { ::freeifaddrs(p); }
};

std::string Dotted(in_addr addr)
{
    char sz[INET_ADDRSTRLEN] = {};
    return ::inet_ntop(AF_INET, &addr, sz, sizeof(sz)) != nullptr ? sz : "0.0.0.0";
}

// The gateway of a default route through the interface from the routing table of the calling
// thread's namespace: lines of "Iface Destination Gateway Flags ..." with hexadecimal
// addresses in network order.
std::string DefaultGateway(const std::string& strInterface)
{
    std::ifstream in("/proc/thread-self/net/route");
    std::string strLine;
    std::getline(in, strLine);  // column titles
    while (std::getline(in, strLine)) {
        std::istringstream row(strLine);
        std::string strIface;
        std::string strDest;
        std::string strGateway;
        std::string strFlags;
        if (!(row >> strIface >> strDest >> strGateway >> strFlags) || strIface != strInterface ||
            strDest != "00000000")
            continue;
        uint32_t ui32Gateway = 0;
        const char* pEnd = strGateway.data() + strGateway.size();
        const auto [pStop, ec] = std::from_chars(strGateway.data(), pEnd, ui32Gateway, 16);
        if (ec != std::errc() || pStop != pEnd)
            continue;
        in_addr gw{};
        gw.s_addr = ui32Gateway;
        return Dotted(gw);
    }
    return "0.0.0.0";
}

}  // namespace

bool j5_plus::j5_plusd_library::QueryInterfaceAddress(const std::string& strInterface, InterfaceAddress& out)
{
    ifaddrs* pList = nullptr;
    if (::getifaddrs(&pList) != 0)
        return false;
    const std::unique_ptr<ifaddrs, IfAddrsFree> list(pList);
    for (const ifaddrs* p = pList; p != nullptr; p = p->ifa_next) {
        if (p->ifa_addr == nullptr || p->ifa_addr->sa_family != AF_INET || p->ifa_name == nullptr ||
            strInterface != p->ifa_name)
            continue;
        InterfaceAddress found;
        found.strAddress = Dotted(reinterpret_cast<const sockaddr_in*>(p->ifa_addr)->sin_addr);
        found.strSubnetMask = p->ifa_netmask != nullptr
                                  ? Dotted(reinterpret_cast<const sockaddr_in*>(p->ifa_netmask)->sin_addr)
                                  : "0.0.0.0";
        found.strGateway = DefaultGateway(strInterface);
        out = std::move(found);
        return true;
    }
    return false;
}
