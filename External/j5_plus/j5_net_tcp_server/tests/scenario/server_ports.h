#pragma once

// Starts a controller TCP server's two ports on loopback ports free at run time.

#include "j5_net_tcp_server/j5_net_tcp_server.h"
#include "support/tcp_wire_client.h"

#include <cstdint>

namespace wire {

// True with both ports listening; another program may take a free port first, so a few pairs
// are tried.
inline bool StartOnFreePorts(j5_plus::j5_net_tcp_server::CJ5NetTcpServer& server, uint16_t& ui16Ctrl,
                             uint16_t& ui16Stat)
{
    for (int iTry = 0; iTry < 20; ++iTry) {
        ui16Ctrl = FreePort();
        ui16Stat = FreePort();
        if (ui16Ctrl == ui16Stat || !server.AcceptStartCtrl(ui16Ctrl))
            continue;
        if (server.AcceptStartStat(ui16Stat))
            return true;
        (void)server.AcceptStopCtrl();
    }
    return false;
}

}  // namespace wire
