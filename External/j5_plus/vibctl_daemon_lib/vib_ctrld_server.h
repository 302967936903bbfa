#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace j5_plus::vibctl_daemon_lib {

// The controller's TCP server as the control daemon's loop uses it. The daemon's own binding
// (`MakeVibCtrldTcpServer`) forwards every call to a `CJ5NetTcpServer`; a test binds a server
// whose control and excitation states it sets itself. Called from the daemon's worker thread
// only.
class CVibCtrldServer {
public:
    virtual ~CVibCtrldServer() = default;

    virtual void SetEmulationMode(bool bEmulation) = 0;
    // Port 0: the default port (7760 control, 7761 status). True when listening.
    virtual bool AcceptStartCtrl(uint16_t ui16Port) = 0;
    virtual bool AcceptStartStat(uint16_t ui16Port) = 0;
    virtual bool AcceptStopCtrl() = 0;
    virtual bool AcceptStopStat() = 0;
    // True while a client holds control.
    virtual bool IsControl() = 0;
    // True while the controlling test type runs its excitation.
    virtual bool IsStart() = 0;
    // The controlling type's stop for a daemon error; nothing when no type holds control.
    virtual void InterruptTest() = 0;
    // Ends the controlling type's test; true once it has ended and control is released.
    virtual bool InterruptTestEnd() = 0;
};

// Makes the server of one run of the daemon's loop.
using VibCtrldServerFactory = std::function<std::unique_ptr<CVibCtrldServer>()>;

// The controller's TCP server.
std::unique_ptr<CVibCtrldServer> MakeVibCtrldTcpServer();

}  // namespace j5_plus::vibctl_daemon_lib
