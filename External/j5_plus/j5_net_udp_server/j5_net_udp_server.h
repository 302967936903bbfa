#pragma once

#include "j5_net/j5_net_communication_error.h"
#include "j5_net/j5_net_header_udp.h"
#include "j5_net/j5_net_udp.h"
#include "j5_net_udp_server/j5_net_udp_server_elm.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace j5_plus::j5_net_udp_server {

// The unit's end of the UDP device protocol. It receives one request at a time, checks its
// length, keeps the payloads of set-information and date-and-time requests for its caller,
// remembers who asked, and sends the answers by the protocol's addressing rules; what a request
// does to the unit is the caller's business.
//
// Calling order: `Open`; for each request `Receive`, then (kind 2) `GetReceivePlusInfoElm` or
// (kind 4) `GetReceiveDateTime`, then the answer of that kind before the next `Receive`,
// because unicast answers go to the peer that the last read left; finally `Close`. A caller
// that changes the unit's address closes and reopens the server so that it is bound again.
//
// Security: the server listens on 127.0.0.1 unless `SetListenAddress` names another address
// ("0.0.0.0" for every interface, which broadcast discovery on a network needs); set-information
// and shutdown requests are taken only from a loopback peer or a peer of `SetAllowedPeers`.
//
// One thread (the device daemon's network thread) owns the server; it has no lock. It owns its
// receive socket and is not copyable.
class CJ5NetUdpServer {
public:
    // What `Receive` got: nothing usable, or the kind of the request.
    enum UDP_RECEIVE_COMMAND : uint32_t {
        UDP_RECEIVE_COMMAND_NONE = 0,
        UDP_RECEIVE_COMMAND_GET_J5PLUS_INFO = j5_net::J5_MSG_UDP_CODE_GET_J5PLUS_INFO,
        UDP_RECEIVE_COMMAND_SET_J5PLUS_INFO = j5_net::J5_MSG_UDP_CODE_SET_J5PLUS_INFO,
        UDP_RECEIVE_COMMAND_GET_TEST_OPERATION_STATUS = j5_net::J5_MSG_UDP_CODE_GET_TEST_OPERATION_STATUS,
        UDP_RECEIVE_COMMAND_SET_DATE_TIME = j5_net::J5_MSG_UDP_CODE_SET_DATE_TIME,
        UDP_RECEIVE_COMMAND_SHUTDOWN = j5_net::J5_MSG_UDP_CODE_SHUTDOWN,
        UDP_RECEIVE_COMMAND_GET_J5PLUS_EX_INFO = j5_net::J5_MSG_UDP_CODE_GET_J5PLUS_EX_INFO,
        UDP_RECEIVE_COMMAND_GET_RECORD_STORAGE_CAPACITY = j5_net::J5_MSG_UDP_CODE_GET_RECORD_STORAGE_CAPACITY,
    };

    static constexpr uint16_t sm_ui16SendTimeOutSec = 3;
    static constexpr const char* sm_pszDefaultListenAddress = "127.0.0.1";

    // Answers to port 7761, requests on port 7760.
    CJ5NetUdpServer();
    // The ports exactly as given; a listen port of 0 lets the platform pick one at `Open`.
    CJ5NetUdpServer(uint16_t ui16AnswerPort, uint16_t ui16ListenPort);
    CJ5NetUdpServer(const CJ5NetUdpServer&) = delete;
    CJ5NetUdpServer& operator=(const CJ5NetUdpServer&) = delete;
    virtual ~CJ5NetUdpServer();

    // The dotted local address that `Open` binds; takes effect at the next `Open`.
    void SetListenAddress(const std::string& strAddress) { m_strListenAddress = strAddress; }
    const std::string& GetListenAddress() const { return m_strListenAddress; }
    // Dotted addresses, besides loopback ones, whose set-information and shutdown requests are
    // taken. An entry that is no dotted IPv4 address is left out with an error line.
    void SetAllowedPeers(const std::vector<std::string>& astrPeers);

    // Makes and binds the receive socket; true when open (also when it already was).
    [[nodiscard]] bool Open();
    // Closes the receive socket if open; always true.
    bool Close();
    bool IsEnableOpen() const { return m_sockRecv.IsValid(); }
    // The port the receive socket is bound to; 0 while closed.
    uint16_t GetListenPort() const;

    // Waits up to `ui16TimeOutSec` seconds for one request and gives its kind, or 0 when
    // nothing usable arrived: a time-out (no line), a failed read, a datagram whose length
    // differs from what its header and kind announce, a kind outside 1 to 7, or a refused
    // peer (a line each). Every such datagram is gone from the queue. While closed it waits
    // the time-out (1 s when it is 0 or unlimited) before giving 0, so a caller's loop cannot
    // spin on a server whose reopening failed.
    UDP_RECEIVE_COMMAND Receive(uint16_t ui16TimeOutSec);

    // The payload of the last set-information request; false only for a null pointer.
    bool GetReceivePlusInfoElm(CJ5NetUdpServerDeviceInfoElm* pElm) const;
    // The payload of the last date-and-time request (seconds since 1970-01-01 00:00:00 UTC);
    // false only for a null pointer.
    bool GetReceiveDateTime(int64_t* pi64DateTime) const;
    // The dotted address from which the last datagram was read; empty after a failed read.
    const std::string& GetPeerAddress() const { return m_strPeerAddress; }

    // The answers; false while closed or when the answer could not be sent. Kinds 1, 2 and 6
    // go by broadcast from `strOwnAddress` unless it is "127.0.0.1"; then only a request from
    // "127.0.0.1" is answered, and a request from elsewhere gets nothing while the result is
    // true. The other kinds go to the peer of the last read.
    bool SendGetJ5PlusInfoResponse(const std::string& strOwnAddress, bool bResult,
                                   const CJ5NetUdpServerDeviceInfoElm& elm);
    bool SendSetJ5PlusInfoResponse(const std::string& strOwnAddress, bool bResult);
    // Result 1 and the status as 16 bits, whatever the status.
    bool SendGetTestOperationStatusResponse(j5_net::TEST_OPERATION_STATUS eStatus);
    bool SendSetDateTimeResponse(bool bResult);
    bool SendShutdownResponse(bool bResult);
    bool SendGetJ5PlusExInfoResponse(const std::string& strOwnAddress, bool bResult,
                                     const CJ5NetUdpServerDeviceExInfoElm& elm);
    // Total bytes, then used bytes; false for a null pointer.
    bool SendGetJ5PlusRecordStorageCapacity(const std::pair<uint64_t, uint64_t>* pCapacity);

private:
    j5_net::COMMUNICATION_ERROR LclReceive(uint16_t ui16TimeOutSec, j5_net::J5_MSG_UDP_CODE& eCode);
    j5_net::COMMUNICATION_ERROR LclSend(uint16_t ui16TimeOutSec, const j5_net::CJ5NetHeaderUdp& hdr,
                                        const uint8_t* pPayload, j5_net::UDP_SOCKET sock,
                                        const std::string& strAddress);
    // Picks socket and destination by the addressing rules and sends one answer. A null own
    // address marks the unicast kinds.
    bool LclSendResponse(j5_net::J5_MSG_UDP_CODE eCode, const std::string* pstrOwnAddress, bool bResult,
                         const uint8_t* pPayload);
    // Takes the datagram at the head of the queue away unread.
    void LclDropDatagram();
    bool LclIsPeerAllowed() const;
    void LclInit();

    std::string m_strPeerAddress = j5_net::J5_UDP_ADDRESS_LOOPBACK;
    uint16_t m_ui16AnswerPort = j5_net::J5_UDP_PORT_ANSWER;
    uint16_t m_ui16ListenPort = j5_net::J5_UDP_PORT_REQUEST;
    uint16_t m_ui16SendTimeOut = sm_ui16SendTimeOutSec;
    CJ5NetUdpServerDeviceInfoElm m_recvPlusInfoElm;
    int64_t m_i64RecvDateTime = 0;
    j5_net::CJ5NetUdpSocket m_sockRecv;
    std::string m_strListenAddress = sm_pszDefaultListenAddress;
    std::vector<uint32_t> m_aui32AllowedPeers;  // network byte order
};

}  // namespace j5_plus::j5_net_udp_server
