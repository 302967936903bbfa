#pragma once

#include "j5_net/j5_net_tcp.h"
#include "j5_net/j5_net_tcp_def.h"

#include <cstdint>
#include <string>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::j5_net_tcp_client {

// The transport of a PC-side client: the server's address and the two connections of the
// protocol, the control connection (commands, notification polling) and the status connection
// (status and data queries). Each is opened on demand, carries one request and its response per
// call, and is closed here after a failed exchange. A connection the server closed while it sat
// idle between exchanges (the server ends silent connections) is noticed before the next
// request goes out and opened again, once, without the caller seeing it.
//
// Owned by `CJ5NetTcpClientBase`; no lock of its own: the base holds the process-wide mutex of
// a connection's kind around every exchange, connect and disconnect on it. Not copyable: each
// connection has one owner.
class CJ5NetTcpClient final {
public:
    static constexpr uint16_t sm_ui16ConnectTimeOutSec = 1;
    // Idle time-outs of each send (header, each payload piece) and each receive (header, payload).
    static constexpr uint16_t sm_ui16SendTimeOutSec = 40;
    static constexpr uint16_t sm_ui16ReceiveTimeOutSec = 60;
    // Largest payload piece handed to one send.
    static constexpr uint32_t sm_ui32SendMaxSize = 1024;
    // Largest response payload taken from a server; room for the largest record (measured data
    // of 16 channels with 25,600 lines is about 127 MB).
    static constexpr uint64_t sm_ui64ReceiveMaxSize = 256ull << 20;

    CJ5NetTcpClient();
    CJ5NetTcpClient(const CJ5NetTcpClient&) = delete;
    CJ5NetTcpClient& operator=(const CJ5NetTcpClient&) = delete;
    // Closes what is still open (the owner normally has closed both already).
    ~CJ5NetTcpClient();

    // Opens the connection unless it is open; true when it is open afterwards. A failure
    // writes "Connect error! errno=..." and leaves it closed.
    bool ConnectCtrl();
    bool ConnectStat();
    // Closes the connection; false when it was not open or shutting it down failed. Closed
    // afterwards in every case.
    bool DisconnectCtrl();
    bool DisconnectStat();
    bool IsConnectedCtrl() const { return m_sockCtrl.IsValid(); }
    bool IsConnectedStat() const { return m_sockStat.IsValid(); }

    // Sends one request (header, then the payload in pieces of `sm_ui32SendMaxSize`), opening
    // the connection when needed: 1 when it cannot be opened, 6 for a payload without data,
    // else the send result. Any failure but 6 closes the connection.
    j5_net::COMMUNICATION_ERROR SendCtrl(uint16_t ui16SequenceNo, j5_net::J5_MSG_TCP_CODE eCode,
                                         common::CSerialData* pPayload);
    j5_net::COMMUNICATION_ERROR SendStat(uint16_t ui16SequenceNo, j5_net::J5_MSG_TCP_CODE eCode,
                                         common::CSerialData* pPayload);
    // Receives the response to that request: 11 when its header does not answer it, 2, 3, 4 or
    // 13 for the server's error codes, 6 for a missing result or response, else the receive
    // result. `*pbResult` is the header's result field; a payload is appended to `pResponse`,
    // which is then finalized (without one it is left as it was). Any failure closes the
    // connection.
    j5_net::COMMUNICATION_ERROR ReceiveCtrl(uint16_t ui16SequenceNo, j5_net::J5_MSG_TCP_CODE eCode,
                                            bool* pbResult, common::CSerialData* pResponse);
    j5_net::COMMUNICATION_ERROR ReceiveStat(uint16_t ui16SequenceNo, j5_net::J5_MSG_TCP_CODE eCode,
                                            bool* pbResult, common::CSerialData* pResponse);

    // Dotted IPv4 host (not resolved); a port changes only when not 0. Open connections keep
    // their peer until closed.
    void SetSockAddr(const std::string& strHost, uint16_t ui16PortCtrl, uint16_t ui16PortStat);

private:
    bool LclConnect(j5_net::CJ5NetSocket& socket, uint16_t ui16Port);
    j5_net::COMMUNICATION_ERROR LclSendOn(j5_net::CJ5NetSocket& socket, uint16_t ui16Port,
                                          uint16_t ui16SequenceNo, j5_net::J5_MSG_TCP_CODE eCode,
                                          common::CSerialData* pPayload);
    j5_net::COMMUNICATION_ERROR LclReceiveOn(j5_net::CJ5NetSocket& socket, uint16_t ui16Port,
                                             uint16_t ui16SequenceNo, j5_net::J5_MSG_TCP_CODE eCode,
                                             bool* pbResult, common::CSerialData* pResponse);
    j5_net::COMMUNICATION_ERROR LclSend(int iSocket, uint16_t ui16SequenceNo, j5_net::J5_MSG_TCP_CODE eCode,
                                        common::CSerialData* pPayload);
    j5_net::COMMUNICATION_ERROR LclReceive(int iSocket, uint16_t ui16SequenceNo,
                                           j5_net::J5_MSG_TCP_CODE eCode, bool* pbResult,
                                           common::CSerialData* pResponse);

    std::string m_strHost = "127.0.0.1";
    uint16_t m_ui16PortCtrl = j5_net::J5_NET_TCP_PORT_CTRL;
    uint16_t m_ui16PortStat = j5_net::J5_NET_TCP_PORT_STAT;
    j5_net::CJ5NetSocket m_sockCtrl;
    j5_net::CJ5NetSocket m_sockStat;
};

}  // namespace j5_plus::j5_net_tcp_client
