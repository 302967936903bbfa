#pragma once

#include "j5_net/j5_net_tcp_def.h"
#include "j5_net_tcp_client/j5_net_tcp_client_base.h"

#include <atomic>

namespace j5_plus::com_system {
class CComEnvRmtCtrl;
}

namespace j5_plus::wrx_ctrl {
class CWrxCtrlParam;
}

namespace j5_plus::j5_net_tcp_client {

// The client of the controller's scheduler service (application type 0x07): remote start,
// the auxiliary remote outputs, begin and end of scheduled operation, and whether an
// energy-saving manager answers. The server admits it only while no test type holds control.
// No keep-alive thread and no notifications: the scheduler session lives in the board access
// from `TestBegin` to `TestEnd`. Connections stay open between calls, except after failures and
// where a method says it closes them. One owner's thread calls the methods.
class CJ5NetTcpClientScheduler final : public CJ5NetTcpClientBase {
public:
    explicit CJ5NetTcpClientScheduler(bool bEmulation = false);
    ~CJ5NetTcpClientScheduler() override;

    // The board's emulation switch; the flag is kept for the next `TestBegin` even when the
    // call fails. Both close the connections afterwards; the state is the method result.
    j5_net::COMMUNICATION_ERROR SetEmulationMode(bool* pbResult, bool bEmulation);
    j5_net::COMMUNICATION_ERROR GetEmulationMode(bool* pbResult);
    // Begins scheduled operation with the remote-control settings. 7 when the settings do not
    // encode, 1 when the server cannot be reached (`*pbResult` unwritten in both); a refused
    // or failed begin closes the connections.
    j5_net::COMMUNICATION_ERROR TestBegin(bool* pbResult, bool bFirst, com_system::CComEnvRmtCtrl& rmtCtrl,
                                          bool bSecond);
    // Ends it and closes the connections.
    j5_net::COMMUNICATION_ERROR TestEnd(bool* pbResult);
    // Board states; the answer is the method result.
    j5_net::COMMUNICATION_ERROR GetInExcMode(bool* pbResult);
    j5_net::COMMUNICATION_ERROR GetSysAvlActive(bool* pbResult);
    j5_net::COMMUNICATION_ERROR GetRmtStartActive(bool* pbResult);
    j5_net::COMMUNICATION_ERROR SetRmtStart(bool* pbResult, bool bOn);
    j5_net::COMMUNICATION_ERROR SigoutRmtOutAux1(bool* pbResult, bool bOn);
    j5_net::COMMUNICATION_ERROR SigoutRmtOutAux2(bool* pbResult, bool bOn);
    j5_net::COMMUNICATION_ERROR SigoutRmtOutAux3(bool* pbResult, bool bOn);
    j5_net::COMMUNICATION_ERROR SigoutRmtOutAux4(bool* pbResult, bool bOn);
    j5_net::COMMUNICATION_ERROR SigoutRmtOutAux5(bool* pbResult, bool bOn);
    // Whether the energy-saving manager named by `param` answers (the method result), on the
    // status connection; closes the connections afterwards. The method result comes second.
    j5_net::COMMUNICATION_ERROR GetConnectedEnergyManager(wrx_ctrl::CWrxCtrlParam& param, bool* pbResult);

private:
    std::atomic<bool> m_bEmulation{false};
};

}  // namespace j5_plus::j5_net_tcp_client
