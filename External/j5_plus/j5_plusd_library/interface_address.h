#pragma once

#include <string>

namespace j5_plus::j5_plusd_library {

// The IPv4 settings of one network interface of the unit, as dotted texts.
struct InterfaceAddress {
    std::string strAddress;
    std::string strSubnetMask;
    std::string strGateway = "0.0.0.0";  // of the default route through the interface, if any
};

// Reads the first IPv4 address of the named interface (for example "enp6s0") with its mask,
// and the gateway of a default route through it, in the calling thread's network namespace.
// The unit reports these in its device information and answers discovery from the address,
// so that a PC on the network can find it. False, `out` untouched, when the interface has no
// IPv4 address.
[[nodiscard]] bool QueryInterfaceAddress(const std::string& strInterface, InterfaceAddress& out);

}  // namespace j5_plus::j5_plusd_library
