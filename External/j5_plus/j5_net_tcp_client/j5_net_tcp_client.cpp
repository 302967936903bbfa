#include "j5_net_tcp_client/j5_net_tcp_client.h"

#include "common/log_line.h"
#include "common/serial_data.h"
#include "j5_net/j5_net_header_tcp.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace j5_plus::j5_net;
using j5_plus::common::CSerialData;

namespace {

// A response payload is taken in pieces of at most this size, so that its buffer grows only
// as bytes arrive.
constexpr uint64_t kReceiveChunk = 256u << 10;

// "<number>:<the system's text for it>".
std::string ErrText(int iErrNo)
{
    char szText[256] = {};
    return std::to_string(iErrNo) + ":" + ::strerror_r(iErrNo, szText, sizeof(szText));
}

}  // namespace

j5_plus::j5_net_tcp_client::CJ5NetTcpClient::CJ5NetTcpClient() = default;

j5_plus::j5_net_tcp_client::CJ5NetTcpClient::~CJ5NetTcpClient() = default;

bool j5_plus::j5_net_tcp_client::CJ5NetTcpClient::ConnectCtrl()
{
    return LclConnect(m_sockCtrl, m_ui16PortCtrl);
}

bool j5_plus::j5_net_tcp_client::CJ5NetTcpClient::ConnectStat()
{
    return LclConnect(m_sockStat, m_ui16PortStat);
}

bool j5_plus::j5_net_tcp_client::CJ5NetTcpClient::DisconnectCtrl()
{
    return m_sockCtrl.Close();
}

bool j5_plus::j5_net_tcp_client::CJ5NetTcpClient::DisconnectStat()
{
    return m_sockStat.Close();
}

COMMUNICATION_ERROR j5_plus::j5_net_tcp_client::CJ5NetTcpClient::SendCtrl(uint16_t ui16SequenceNo,
                                                                          J5_MSG_TCP_CODE eCode,
                                                                          CSerialData* pPayload)
{
    return LclSendOn(m_sockCtrl, m_ui16PortCtrl, ui16SequenceNo, eCode, pPayload);
}

COMMUNICATION_ERROR j5_plus::j5_net_tcp_client::CJ5NetTcpClient::SendStat(uint16_t ui16SequenceNo,
                                                                          J5_MSG_TCP_CODE eCode,
                                                                          CSerialData* pPayload)
{
    return LclSendOn(m_sockStat, m_ui16PortStat, ui16SequenceNo, eCode, pPayload);
}

COMMUNICATION_ERROR j5_plus::j5_net_tcp_client::CJ5NetTcpClient::ReceiveCtrl(uint16_t ui16SequenceNo,
                                                                             J5_MSG_TCP_CODE eCode,
                                                                             bool* pbResult,
                                                                             CSerialData* pResponse)
{
    return LclReceiveOn(m_sockCtrl, m_ui16PortCtrl, ui16SequenceNo, eCode, pbResult, pResponse);
}

COMMUNICATION_ERROR j5_plus::j5_net_tcp_client::CJ5NetTcpClient::ReceiveStat(uint16_t ui16SequenceNo,
                                                                             J5_MSG_TCP_CODE eCode,
                                                                             bool* pbResult,
                                                                             CSerialData* pResponse)
{
    return LclReceiveOn(m_sockStat, m_ui16PortStat, ui16SequenceNo, eCode, pbResult, pResponse);
}

void j5_plus::j5_net_tcp_client::CJ5NetTcpClient::SetSockAddr(const std::string& strHost,
                                                              uint16_t ui16PortCtrl, uint16_t ui16PortStat)
{
    m_strHost = strHost;
    if (ui16PortCtrl != 0)
        m_ui16PortCtrl = ui16PortCtrl;
    if (ui16PortStat != 0)
        m_ui16PortStat = ui16PortStat;
}

bool j5_plus::j5_net_tcp_client::CJ5NetTcpClient::LclConnect(CJ5NetSocket& socket, uint16_t ui16Port)
{
    if (socket.IsValid())
        return true;
    int iErrNo = 0;
    socket = CJ5NetSocket(CJ5NetTcp::Connect(m_strHost, ui16Port, sm_ui16ConnectTimeOutSec, &iErrNo));
    if (socket.IsValid())
        return true;
    J5_LOG_ERROR("Connect error! errno=" + ErrText(iErrNo));
    return false;
}

COMMUNICATION_ERROR j5_plus::j5_net_tcp_client::CJ5NetTcpClient::LclSendOn(CJ5NetSocket& socket,
                                                                           uint16_t ui16Port,
                                                                           uint16_t ui16SequenceNo,
                                                                           J5_MSG_TCP_CODE eCode,
                                                                           CSerialData* pPayload)
{
    // The server closes connections that stay silent; one that went that way between two
    // exchanges is opened again here, before a request could be lost on it.
    if (socket.IsValid() && CJ5NetTcp::IsPeerGone(socket.Get()))
        (void)socket.Close();
    if (!LclConnect(socket, ui16Port))
        return COMMUNICATION_ERROR_CONNECT;
    const COMMUNICATION_ERROR eResult = LclSend(socket.Get(), ui16SequenceNo, eCode, pPayload);
    if (eResult != COMMUNICATION_ERROR_NONE && eResult != COMMUNICATION_ERROR_ARGUMENT)
        (void)socket.Close();
    return eResult;
}

COMMUNICATION_ERROR
j5_plus::j5_net_tcp_client::CJ5NetTcpClient::LclReceiveOn(CJ5NetSocket& socket, uint16_t ui16Port,
                                                          uint16_t ui16SequenceNo, J5_MSG_TCP_CODE eCode,
                                                          bool* pbResult, CSerialData* pResponse)
{
    if (!LclConnect(socket, ui16Port))
        return COMMUNICATION_ERROR_CONNECT;
    const COMMUNICATION_ERROR eResult = LclReceive(socket.Get(), ui16SequenceNo, eCode, pbResult, pResponse);
    if (eResult != COMMUNICATION_ERROR_NONE)
        (void)socket.Close();
    return eResult;
}

COMMUNICATION_ERROR j5_plus::j5_net_tcp_client::CJ5NetTcpClient::LclSend(int iSocket, uint16_t ui16SequenceNo,
                                                                         J5_MSG_TCP_CODE eCode,
                                                                         CSerialData* pPayload)
{
    const uint64_t ui64Size = pPayload != nullptr ? pPayload->GetDataSize() : 0;
    const uint8_t* pData = pPayload != nullptr ? pPayload->GetDataPtr() : nullptr;
    if (ui64Size > 0 && pData == nullptr) {
        J5_LOG_ERROR("Argument error!");
        return COMMUNICATION_ERROR_ARGUMENT;
    }

    CJ5NetHeaderTcp header;
    header.SetSequenceNo(ui16SequenceNo);
    header.SetMark(J5_NET_MARK_REQUEST);
    header.SetMsgCode(eCode);
    header.SetPayloadLength(ui64Size);
    const CJ5NetHeaderTcp::Bytes raw = header.ToBytes();
    int iErrNo = 0;
    COMMUNICATION_ERROR eResult =
        CJ5NetTcp::Send(iSocket, raw.size(), sm_ui16SendTimeOutSec, nullptr, raw.data(), &iErrNo);
    if (eResult != COMMUNICATION_ERROR_NONE) {
        J5_LOG_ERROR("CJ5NetTcp::Send(Header) error! return = " + std::to_string(eResult) +
                     ", errno=" + ErrText(iErrNo));
        return eResult;
    }
    for (uint64_t ui64Sent = 0; ui64Sent < ui64Size;) {
        const uint64_t ui64Chunk = std::min<uint64_t>(ui64Size - ui64Sent, sm_ui32SendMaxSize);
        eResult =
            CJ5NetTcp::Send(iSocket, ui64Chunk, sm_ui16SendTimeOutSec, nullptr, pData + ui64Sent, &iErrNo);
        if (eResult != COMMUNICATION_ERROR_NONE) {
            J5_LOG_ERROR("CJ5NetTcp::Send(Data) error! return = " + std::to_string(eResult) +
                         ", errno=" + ErrText(iErrNo));
            return eResult;
        }
        ui64Sent += ui64Chunk;
    }
    return COMMUNICATION_ERROR_NONE;
}

COMMUNICATION_ERROR j5_plus::j5_net_tcp_client::CJ5NetTcpClient::LclReceive(
    int iSocket, uint16_t ui16SequenceNo, J5_MSG_TCP_CODE eCode, bool* pbResult, CSerialData* pResponse)
{
    CJ5NetHeaderTcp::Bytes raw{};
    int iErrNo = 0;
    COMMUNICATION_ERROR eResult =
        CJ5NetTcp::Receive(iSocket, raw.size(), sm_ui16ReceiveTimeOutSec, nullptr, raw.data(), &iErrNo);
    if (eResult != COMMUNICATION_ERROR_NONE) {
        J5_LOG_ERROR("CJ5NetTcp::Receive(Header) error! return = " + std::to_string(eResult) +
                     ", errno=" + ErrText(iErrNo));
        return eResult;
    }
    CJ5NetHeaderTcp header;
    header.FromBytes(raw);
    if (!header.CheckMagic() || header.GetSequenceNo() != ui16SequenceNo ||
        header.GetMark() != J5_NET_MARK_RESPONSE || header.GetMsgCode() != eCode) {
        J5_LOG_ERROR("Header check error!");
        return COMMUNICATION_ERROR_HEADER;
    }
    switch (header.GetErrorCode()) {
    case reject_running:
        J5_LOG_ERROR("ErrorCode:reject_running");
        return COMMUNICATION_ERROR_REJECT_RUNNING;
    case msgcode_invalid:
        J5_LOG_ERROR("ErrorCode:msgcode_invalid");
        return COMMUNICATION_ERROR_MSGCODE_INVALID;
    case method_failed:
        J5_LOG_ERROR("ErrorCode:method_failed");
        return COMMUNICATION_ERROR_METHOD_FAILED;
    case version_mismatch:
        J5_LOG_ERROR("ErrorCode:version_mismatch");
        return COMMUNICATION_ERROR_VERSION_MISMATCH;
    default:
        break;
    }

    const uint64_t ui64Length = header.GetPayloadLength();
    if (pbResult == nullptr || (ui64Length > 0 && pResponse == nullptr)) {
        J5_LOG_ERROR("Argument error!");
        return COMMUNICATION_ERROR_ARGUMENT;
    }
    *pbResult = header.GetResult() == J5_MSG_RESULT_TRUE;
    if (ui64Length == 0)
        return COMMUNICATION_ERROR_NONE;

    // A length above the cap is taken as no buffer for it: the receive below reports 6.
    for (uint64_t ui64Left = ui64Length; ui64Left > 0;) {
        const uint64_t ui64Chunk = std::min(ui64Left, kReceiveChunk);
        uint8_t* pArea = ui64Length <= sm_ui64ReceiveMaxSize ? pResponse->GetWritablePtr(ui64Chunk) : nullptr;
        eResult = CJ5NetTcp::Receive(iSocket, ui64Chunk, sm_ui16ReceiveTimeOutSec, nullptr, pArea, &iErrNo);
        if (eResult != COMMUNICATION_ERROR_NONE) {
            J5_LOG_ERROR("CJ5NetTcp::Receive(Data) error! return = " + std::to_string(eResult) +
                         ", errno=" + ErrText(iErrNo));
            return eResult;
        }
        (void)pResponse->CommitWriteSize(0);
        ui64Left -= ui64Chunk;
    }
    (void)pResponse->Finalize();
    return COMMUNICATION_ERROR_NONE;
}
