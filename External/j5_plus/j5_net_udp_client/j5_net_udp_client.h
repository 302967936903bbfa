#pragma once

#include "j5_net/j5_net_communication_error.h"
#include "j5_net/j5_net_header_udp.h"
#include "j5_net/j5_net_udp.h"
#include "j5_net_udp_client/j5_net_udp_client_elm.h"
#include "j5_net_udp_client/j5_net_udp_client_list.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace j5_plus::j5_net_udp_client {

// The PC's end of the UDP device protocol: each operation sends one request to a unit (or to
// every unit, with the destination "255.255.255.255"), waits for the answer or answers, and
// returns yes or no with the answer's content. PC-side programs make one client per operation.
//
// Requests of kinds 1, 2 and 6 name a local interface address: unless it is "127.0.0.1" they
// leave from a broadcast socket bound to that address and the send port, so a broadcast goes
// out through that adapter. Answers are read on the receive port of every local address. Each
// read takes one datagram; malformed datagrams are dropped and the read goes on within its
// time-out. A client opens its sockets for one operation and closes them before returning.
//
// One thread uses a client at a time; it has no lock and is not copyable (it owns its sockets).
// Separate clients compete for the receive port: the second fails with the bind line.
class CJ5NetUdpClient {
public:
    static constexpr uint16_t sm_ui16DefaultTimeOutSec = 3;

    // Destination "127.0.0.1", ports 7760 and 7761, time-outs 3 s.
    CJ5NetUdpClient();
    // A port of 0 takes its default; a time-out of 0 gives 3 s, any other value sets both the
    // send and the receive time-out (seconds).
    CJ5NetUdpClient(const std::string& strAddress, uint16_t ui16SendPort, uint16_t ui16ReceivePort,
                    uint16_t ui16TimeOut);
    CJ5NetUdpClient(const CJ5NetUdpClient&) = delete;
    CJ5NetUdpClient& operator=(const CJ5NetUdpClient&) = delete;
    ~CJ5NetUdpClient();

    // Discovery: sends the request and appends every answer of result 1 and length 165 that
    // arrives within the receive time-out, repeats included, in arrival order. True once the
    // request went out.
    bool SendGetJ5PlusInfo(const std::string& strLocalAddress, CJ5NetUdpClientDeviceInfoList* pList);
    // One answer; true when it came with result 1 and length 165. The record holds the answer's
    // payload also when the result is 0.
    bool SendGetJ5PlusInfoElm(const std::string& strLocalAddress, CJ5NetUdpClientDeviceInfoElm* pElm);
    // One answer; true when it came with result 1 and length 256.
    bool SendGetJ5PlusExInfo(const std::string& strLocalAddress, CJ5NetUdpClientDeviceExInfoElm* pElm);
    // New settings for the unit whose serial number the record holds. True when an answer came;
    // `pbAccepted` (may be null) then tells whether the unit took them.
    bool SendSetJ5PlusInfo(const std::string& strLocalAddress, const CJ5NetUdpClientDeviceInfoElm& elm,
                           bool* pbAccepted);
    // True when an answer came with result 1; the status (may be null) as the answer left it.
    bool SendGetTestOperationStatus(j5_net::TEST_OPERATION_STATUS* peStatus);
    // Seconds since 1970-01-01 00:00:00 UTC. True when an answer came; `pbAccepted` (may be
    // null) is left untouched without an answer.
    bool SendSetDateTime(int64_t i64DateTime, bool* pbAccepted);
    bool SendShutdown(bool* pbAccepted);
    // True when an answer came with result 1; both pointers are required.
    bool SendGetRecordStorageCapacity(uint64_t* pui64Total, uint64_t* pui64Used);

private:
    // The frame of every operation: refused while another one of this client runs; sockets made
    // for the kind (broadcast wanted for kinds 1, 2 and 6), the exchange run, both sockets closed.
    template <typename Exchange>
    bool LclRun(bool bBroadcast, const std::string& strLocalAddress, Exchange&& exchange);
    bool LclCreateSocket(bool bBroadcast, const std::string& strLocalAddress);
    j5_net::COMMUNICATION_ERROR LclSend(uint16_t ui16TimeOutSec, const j5_net::CJ5NetHeaderUdp& hdr,
                                        const uint8_t* pPayload);
    // Reads the next well-formed datagram within the time-out: its header, and for kinds 1, 3,
    // 6 and 7 its payload, at most `nPayloadSize` bytes into `pPayload`.
    j5_net::COMMUNICATION_ERROR LclReceive(uint16_t ui16TimeOutSec, j5_net::CJ5NetHeaderUdp* pHdr,
                                           uint8_t* pPayload, size_t nPayloadSize);
    void LclClose();
    bool LclIsEnableOpen() const;
    // Sends a request of this kind with its payload (the length its kind carries).
    bool LclSendRequest(j5_net::J5_MSG_UDP_CODE eCode, const uint8_t* pPayload);
    // Sends the request and reads one answer: true when it came, and `pbAccepted` (may be null)
    // then tells whether its result is 1.
    bool LclSendForAcceptance(j5_net::J5_MSG_UDP_CODE eCode, const uint8_t* pPayload, bool* pbAccepted);

    bool LclSendGetJ5PlusInfo(CJ5NetUdpClientDeviceInfoList* pList);
    bool LclSendGetJ5PlusInfoElm(CJ5NetUdpClientDeviceInfoElm* pElm);
    bool LclSendGetJ5PlusExInfo(CJ5NetUdpClientDeviceExInfoElm* pElm);
    bool LclSendSetJ5PlusInfo(const CJ5NetUdpClientDeviceInfoElm& elm, bool* pbAccepted);
    bool LclSendGetTestOperationStatus(j5_net::TEST_OPERATION_STATUS* peStatus);
    bool LclSendSetDateTime(int64_t i64DateTime, bool* pbAccepted);
    bool LclSendShutdown(bool* pbAccepted);
    bool LclSendGetRecordStorageCapacity(uint64_t* pui64Total, uint64_t* pui64Used);

    std::string m_strAddress = j5_net::J5_UDP_ADDRESS_LOOPBACK;
    uint16_t m_ui16SendPort = j5_net::J5_UDP_PORT_REQUEST;
    uint16_t m_ui16ReceivePort = j5_net::J5_UDP_PORT_ANSWER;
    uint16_t m_ui16SendTimeOut = sm_ui16DefaultTimeOutSec;
    uint16_t m_ui16ReceiveTimeOut = sm_ui16DefaultTimeOutSec;
    j5_net::CJ5NetUdpSocket m_sockSend;
    j5_net::CJ5NetUdpSocket m_sockReceive;
};

}  // namespace j5_plus::j5_net_udp_client
