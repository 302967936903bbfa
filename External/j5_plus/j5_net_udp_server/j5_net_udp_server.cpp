#include "j5_net_udp_server/j5_net_udp_server.h"

#include "common/log_line.h"
#include "common/scaled_clock.h"

#include <array>
#include <chrono>
#include <cstring>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

using namespace j5_plus::j5_net;

constexpr size_t kHeaderSize = CJ5NetHeaderUdp::sm_nSize;
// The largest request: a header and a device information record.
constexpr size_t kMaxRequestSize = kHeaderSize + J5_UDP_DEVICE_INFO_SIZE;
// The largest answer: a header and an extended information record.
constexpr size_t kMaxResponseSize = kHeaderSize + J5_UDP_DEVICE_EX_INFO_SIZE;

std::string TransportErrorText(const char* pszWhat, COMMUNICATION_ERROR eCode, int32_t iErrNo)
{
    return std::string(pszWhat) + " error! return = " + std::to_string(eCode) +
           ", errno=" + std::to_string(iErrNo) + ":" + CJ5NetUdp::ErrorText(iErrNo);
}

bool IsBroadcastKind(J5_MSG_UDP_CODE eCode)
{
    return eCode == J5_MSG_UDP_CODE_GET_J5PLUS_INFO || eCode == J5_MSG_UDP_CODE_SET_J5PLUS_INFO ||
           eCode == J5_MSG_UDP_CODE_GET_J5PLUS_EX_INFO;
}

}  // namespace

using namespace j5_plus::j5_net_udp_server;

CJ5NetUdpServer::CJ5NetUdpServer() = default;

CJ5NetUdpServer::CJ5NetUdpServer(uint16_t ui16AnswerPort, uint16_t ui16ListenPort)
    : m_ui16AnswerPort(ui16AnswerPort), m_ui16ListenPort(ui16ListenPort)
{
}

CJ5NetUdpServer::~CJ5NetUdpServer()
{
    LclInit();
}

void CJ5NetUdpServer::SetAllowedPeers(const std::vector<std::string>& astrPeers)
{
    m_aui32AllowedPeers.clear();
    for (const std::string& strPeer : astrPeers) {
        in_addr addr{};
        if (::inet_pton(AF_INET, strPeer.c_str(), &addr) != 1) {
            J5_LOG_ERROR("Allowed peer address error! address = " + strPeer);
            continue;
        }
        m_aui32AllowedPeers.push_back(addr.s_addr);
    }
}

bool CJ5NetUdpServer::Open()
{
    if (m_sockRecv.IsValid())
        return true;
    int32_t iErrNo = 0;
    CJ5NetUdpSocket sock(CJ5NetUdp::UdpSocketCreate(&iErrNo));
    if (!sock.IsValid()) {
        J5_LOG_ERROR("Create(Receive) error! ErrorNo = " + std::to_string(iErrNo));
        return false;
    }
    if (CJ5NetUdp::UdpSocketBind(sock.Get(), m_strListenAddress.c_str(), m_ui16ListenPort, &iErrNo) !=
        COMMUNICATION_ERROR_NONE) {
        J5_LOG_ERROR("Bind error! ErrorNo = " + std::to_string(iErrNo));
        return false;
    }
    m_sockRecv = std::move(sock);
    return true;
}

bool CJ5NetUdpServer::Close()
{
    LclInit();
    return true;
}

uint16_t CJ5NetUdpServer::GetListenPort() const
{
    if (!m_sockRecv.IsValid())
        return 0;
    sockaddr_in sa{};
    socklen_t nLen = sizeof(sa);
    if (::getsockname(m_sockRecv.Get(), reinterpret_cast<sockaddr*>(&sa), &nLen) != 0)
        return 0;
    return ntohs(sa.sin_port);
}

CJ5NetUdpServer::UDP_RECEIVE_COMMAND CJ5NetUdpServer::Receive(uint16_t ui16TimeOutSec)
{
    if (!m_sockRecv.IsValid()) {
        const bool bNoWait = ui16TimeOutSec == 0 || (ui16TimeOutSec & CJ5NetUdp::sm_ui16TimeOutInfinite) != 0;
        j5_plus::common::SleepFor(std::chrono::seconds(bNoWait ? 1 : ui16TimeOutSec));
        return UDP_RECEIVE_COMMAND_NONE;
    }
    J5_MSG_UDP_CODE eCode = J5_MSG_UDP_CODE_NONE;
    if (LclReceive(ui16TimeOutSec, eCode) != COMMUNICATION_ERROR_NONE)
        return UDP_RECEIVE_COMMAND_NONE;
    return static_cast<UDP_RECEIVE_COMMAND>(eCode);
}

bool CJ5NetUdpServer::GetReceivePlusInfoElm(CJ5NetUdpServerDeviceInfoElm* pElm) const
{
    if (pElm == nullptr)
        return false;
    *pElm = m_recvPlusInfoElm;
    return true;
}

bool CJ5NetUdpServer::GetReceiveDateTime(int64_t* pi64DateTime) const
{
    if (pi64DateTime == nullptr)
        return false;
    *pi64DateTime = m_i64RecvDateTime;
    return true;
}

bool CJ5NetUdpServer::SendGetJ5PlusInfoResponse(const std::string& strOwnAddress, bool bResult,
                                                const CJ5NetUdpServerDeviceInfoElm& elm)
{
    return LclSendResponse(J5_MSG_UDP_CODE_GET_J5PLUS_INFO, &strOwnAddress, bResult, elm.GetDataPtr());
}

bool CJ5NetUdpServer::SendSetJ5PlusInfoResponse(const std::string& strOwnAddress, bool bResult)
{
    return LclSendResponse(J5_MSG_UDP_CODE_SET_J5PLUS_INFO, &strOwnAddress, bResult, nullptr);
}

bool CJ5NetUdpServer::SendGetTestOperationStatusResponse(TEST_OPERATION_STATUS eStatus)
{
    uint8_t aui8Payload[J5_UDP_TEST_OPERATION_STATUS_SIZE];
    UdpStoreU16(aui8Payload, eStatus);
    return LclSendResponse(J5_MSG_UDP_CODE_GET_TEST_OPERATION_STATUS, nullptr, true, aui8Payload);
}

bool CJ5NetUdpServer::SendSetDateTimeResponse(bool bResult)
{
    return LclSendResponse(J5_MSG_UDP_CODE_SET_DATE_TIME, nullptr, bResult, nullptr);
}

bool CJ5NetUdpServer::SendShutdownResponse(bool bResult)
{
    return LclSendResponse(J5_MSG_UDP_CODE_SHUTDOWN, nullptr, bResult, nullptr);
}

bool CJ5NetUdpServer::SendGetJ5PlusExInfoResponse(const std::string& strOwnAddress, bool bResult,
                                                  const CJ5NetUdpServerDeviceExInfoElm& elm)
{
    return LclSendResponse(J5_MSG_UDP_CODE_GET_J5PLUS_EX_INFO, &strOwnAddress, bResult, elm.GetDataPtr());
}

bool CJ5NetUdpServer::SendGetJ5PlusRecordStorageCapacity(const std::pair<uint64_t, uint64_t>* pCapacity)
{
    if (pCapacity == nullptr)
        return false;
    uint8_t aui8Payload[J5_UDP_STORAGE_CAPACITY_SIZE];
    UdpStoreU64(aui8Payload, pCapacity->first);
    UdpStoreU64(aui8Payload + 8, pCapacity->second);
    return LclSendResponse(J5_MSG_UDP_CODE_GET_RECORD_STORAGE_CAPACITY, nullptr, true, aui8Payload);
}

COMMUNICATION_ERROR CJ5NetUdpServer::LclReceive(uint16_t ui16TimeOutSec, J5_MSG_UDP_CODE& eCode)
{
    eCode = J5_MSG_UDP_CODE_NONE;
    std::array<uint8_t, kMaxRequestSize> aui8Buf{};
    uint64_t ui64Read = 0;
    uint64_t ui64Datagram = 0;
    int32_t iErrNo = 0;
    COMMUNICATION_ERROR eResult =
        CJ5NetUdp::UdpSocketReceiveFrom(m_sockRecv.Get(), kHeaderSize, ui16TimeOutSec, true,
                                        &m_strPeerAddress, aui8Buf.data(), &ui64Read, &iErrNo, &ui64Datagram);
    if (eResult == COMMUNICATION_ERROR_TIMEOUT)
        return eResult;
    if (eResult != COMMUNICATION_ERROR_NONE) {
        J5_LOG_ERROR(TransportErrorText("CJ5NetUdp::PeekReceive()", eResult, iErrNo));
        return eResult;
    }

    // One datagram is one request. No request is longer than a header and a device
    // information record; a longer datagram is dropped unread, so it can neither stall the
    // queue nor be read into the next request.
    if (ui64Datagram > kMaxRequestSize) {
        LclDropDatagram();
        J5_LOG_ERROR("Receive data length error!");
        return COMMUNICATION_ERROR_HEADER;
    }
    eResult =
        CJ5NetUdp::UdpSocketReceiveFrom(m_sockRecv.Get(), ui64Datagram, ui16TimeOutSec, false,
                                        &m_strPeerAddress, aui8Buf.data(), &ui64Read, &iErrNo, &ui64Datagram);
    if (eResult != COMMUNICATION_ERROR_NONE) {
        J5_LOG_ERROR(TransportErrorText("CJ5NetUdp::Receive()", eResult, iErrNo));
        return eResult;
    }
    // The datagram must be a header and the payload that it declares, and that payload the one
    // its kind carries (none for kinds outside 1 to 7).
    CJ5NetHeaderUdp hdr;
    if (ui64Read != ui64Datagram || !UdpSplitDatagram(aui8Buf.data(), ui64Read, hdr) ||
        hdr.GetDataSize() != UdpRequestDataSize(hdr.GetCode())) {
        J5_LOG_ERROR("Receive data length error!");
        return COMMUNICATION_ERROR_HEADER;
    }

    const J5_MSG_UDP_CODE eKind = hdr.GetCode();
    if (eKind < J5_MSG_UDP_CODE_GET_J5PLUS_INFO || eKind > J5_MSG_UDP_CODE_GET_RECORD_STORAGE_CAPACITY)
        return COMMUNICATION_ERROR_HEADER;
    if ((eKind == J5_MSG_UDP_CODE_SET_J5PLUS_INFO || eKind == J5_MSG_UDP_CODE_SHUTDOWN) &&
        !LclIsPeerAllowed()) {
        J5_LOG_ERROR("Receive request refused! peer is not allowed. code = " + std::to_string(eKind) +
                     ", peer = " + m_strPeerAddress);
        return COMMUNICATION_ERROR_HEADER;
    }
    if (eKind == J5_MSG_UDP_CODE_SET_J5PLUS_INFO)
        std::memcpy(m_recvPlusInfoElm.GetDataPtr(), aui8Buf.data() + kHeaderSize, J5_UDP_DEVICE_INFO_SIZE);
    else if (eKind == J5_MSG_UDP_CODE_SET_DATE_TIME)
        m_i64RecvDateTime = static_cast<int64_t>(UdpLoadU64(aui8Buf.data() + kHeaderSize));
    eCode = eKind;
    return COMMUNICATION_ERROR_NONE;
}

COMMUNICATION_ERROR CJ5NetUdpServer::LclSend(uint16_t ui16TimeOutSec, const CJ5NetHeaderUdp& hdr,
                                             const uint8_t* pPayload, UDP_SOCKET sock,
                                             const std::string& strAddress)
{
    std::array<uint8_t, kMaxResponseSize> aui8Buf{};
    const uint64_t ui64Payload = hdr.GetDataSize();
    std::memcpy(aui8Buf.data(), hdr.GetDataPtr(), kHeaderSize);
    if (ui64Payload > 0 && pPayload != nullptr)
        std::memcpy(aui8Buf.data() + kHeaderSize, pPayload, static_cast<size_t>(ui64Payload));
    int32_t iErrNo = 0;
    const COMMUNICATION_ERROR eResult =
        CJ5NetUdp::UdpSocketSendTo(sock, strAddress.c_str(), m_ui16AnswerPort, kHeaderSize + ui64Payload,
                                   ui16TimeOutSec, aui8Buf.data(), nullptr, &iErrNo);
    if (eResult != COMMUNICATION_ERROR_NONE)
        J5_LOG_ERROR(TransportErrorText("CJ5NetUdp::Send(Header)", eResult, iErrNo));
    return eResult;
}

bool CJ5NetUdpServer::LclSendResponse(J5_MSG_UDP_CODE eCode, const std::string* pstrOwnAddress, bool bResult,
                                      const uint8_t* pPayload)
{
    if (!m_sockRecv.IsValid())
        return false;
    int32_t iErrNo = 0;
    CJ5NetUdpSocket sock;
    std::string strDestination;
    if (IsBroadcastKind(eCode) && pstrOwnAddress != nullptr && *pstrOwnAddress != J5_UDP_ADDRESS_LOOPBACK) {
        sock.Reset(CJ5NetUdp::UdpSocketCreateBroadcast(&iErrNo));
        if (!sock.IsValid()) {
            J5_LOG_ERROR("Create(BloadCastSend) error! ErrorNo = " + std::to_string(iErrNo));
            return false;
        }
        if (CJ5NetUdp::UdpSocketBind(sock.Get(), pstrOwnAddress->c_str(), m_ui16AnswerPort, &iErrNo) !=
            COMMUNICATION_ERROR_NONE) {
            J5_LOG_ERROR("Send Bload Cast Socket Bind error! ErrorNo = " + std::to_string(iErrNo));
            return false;
        }
        strDestination = J5_UDP_ADDRESS_BROADCAST;
    } else {
        // An own address of loopback keeps the unit's identity on this computer.
        if (IsBroadcastKind(eCode) && m_strPeerAddress != J5_UDP_ADDRESS_LOOPBACK)
            return true;
        sock.Reset(CJ5NetUdp::UdpSocketCreate(&iErrNo));
        if (!sock.IsValid()) {
            J5_LOG_ERROR("Create(Send) error! ErrorNo = " + std::to_string(iErrNo));
            return false;
        }
        strDestination = m_strPeerAddress;
    }

    CJ5NetHeaderUdp hdr;
    hdr.SetDirection(CJ5NetHeaderUdp::sm_ui16DirectionResponse);
    hdr.SetCode(eCode);
    hdr.SetDataSize(UdpResponseDataSize(eCode));
    const bool bAlwaysYes = eCode == J5_MSG_UDP_CODE_GET_TEST_OPERATION_STATUS ||
                            eCode == J5_MSG_UDP_CODE_GET_RECORD_STORAGE_CAPACITY;
    hdr.SetResult(bAlwaysYes || bResult ? 1 : 0);
    return LclSend(m_ui16SendTimeOut, hdr, pPayload, sock.Get(), strDestination) == COMMUNICATION_ERROR_NONE;
}

void CJ5NetUdpServer::LclDropDatagram()
{
    uint8_t ui8Byte = 0;
    (void)CJ5NetUdp::UdpSocketReceiveFrom(m_sockRecv.Get(), 1, 0, false, nullptr, &ui8Byte, nullptr, nullptr);
}

bool CJ5NetUdpServer::LclIsPeerAllowed() const
{
    in_addr addr{};
    if (::inet_pton(AF_INET, m_strPeerAddress.c_str(), &addr) != 1)
        return false;
    if ((ntohl(addr.s_addr) >> 24) == 127)
        return true;
    for (const uint32_t ui32Peer : m_aui32AllowedPeers)
        if (ui32Peer == addr.s_addr)
            return true;
    return false;
}

void CJ5NetUdpServer::LclInit()
{
    (void)m_sockRecv.Reset();  // a failed close leaves nothing to retry
}
