#include "j5_net_udp_client/j5_net_udp_client.h"

#include "common/log_line.h"
#include "common/scaled_clock.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <string>

namespace {

using namespace j5_plus::j5_net;
using j5_plus::common::ScaledClock;

constexpr size_t kHeaderSize = CJ5NetHeaderUdp::sm_nSize;
// The largest answer: a header and an extended information record.
constexpr size_t kMaxAnswerSize = kHeaderSize + J5_UDP_DEVICE_EX_INFO_SIZE;

std::string TransportErrorText(const char* pszWhat, COMMUNICATION_ERROR eCode, int32_t iErrNo)
{
    return std::string(pszWhat) + " error! return = " + std::to_string(eCode) +
           ", errno=" + std::to_string(iErrNo) + ":" + CJ5NetUdp::ErrorText(iErrNo);
}

// Whole seconds of the foundation clock, as discovery counts its listening time.
int64_t NowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(ScaledClock::now().time_since_epoch()).count();
}

// Answers whose payload the caller keeps.
bool CarriesPayload(J5_MSG_UDP_CODE eCode)
{
    return eCode == J5_MSG_UDP_CODE_GET_J5PLUS_INFO || eCode == J5_MSG_UDP_CODE_GET_TEST_OPERATION_STATUS ||
           eCode == J5_MSG_UDP_CODE_GET_J5PLUS_EX_INFO ||
           eCode == J5_MSG_UDP_CODE_GET_RECORD_STORAGE_CAPACITY;
}

}  // namespace

using namespace j5_plus::j5_net_udp_client;

CJ5NetUdpClient::CJ5NetUdpClient() = default;

CJ5NetUdpClient::CJ5NetUdpClient(const std::string& strAddress, uint16_t ui16SendPort,
                                 uint16_t ui16ReceivePort, uint16_t ui16TimeOut)
    : m_strAddress(strAddress)
{
    if (ui16SendPort != 0)
        m_ui16SendPort = ui16SendPort;
    if (ui16ReceivePort != 0)
        m_ui16ReceivePort = ui16ReceivePort;
    if (ui16TimeOut != 0) {
        m_ui16SendTimeOut = ui16TimeOut;
        m_ui16ReceiveTimeOut = ui16TimeOut;
    }
}

CJ5NetUdpClient::~CJ5NetUdpClient()
{
    LclClose();
}

bool CJ5NetUdpClient::SendGetJ5PlusInfo(const std::string& strLocalAddress,
                                        CJ5NetUdpClientDeviceInfoList* pList)
{
    return pList != nullptr && LclRun(true, strLocalAddress, [&] { return LclSendGetJ5PlusInfo(pList); });
}

bool CJ5NetUdpClient::SendGetJ5PlusInfoElm(const std::string& strLocalAddress,
                                           CJ5NetUdpClientDeviceInfoElm* pElm)
{
    return pElm != nullptr && LclRun(true, strLocalAddress, [&] { return LclSendGetJ5PlusInfoElm(pElm); });
}

bool CJ5NetUdpClient::SendGetJ5PlusExInfo(const std::string& strLocalAddress,
                                          CJ5NetUdpClientDeviceExInfoElm* pElm)
{
    return pElm != nullptr && LclRun(true, strLocalAddress, [&] { return LclSendGetJ5PlusExInfo(pElm); });
}

bool CJ5NetUdpClient::SendSetJ5PlusInfo(const std::string& strLocalAddress,
                                        const CJ5NetUdpClientDeviceInfoElm& elm, bool* pbAccepted)
{
    return LclRun(true, strLocalAddress, [&] { return LclSendSetJ5PlusInfo(elm, pbAccepted); });
}

bool CJ5NetUdpClient::SendGetTestOperationStatus(TEST_OPERATION_STATUS* peStatus)
{
    return LclRun(false, m_strAddress, [&] { return LclSendGetTestOperationStatus(peStatus); });
}

bool CJ5NetUdpClient::SendSetDateTime(int64_t i64DateTime, bool* pbAccepted)
{
    return LclRun(false, m_strAddress, [&] { return LclSendSetDateTime(i64DateTime, pbAccepted); });
}

bool CJ5NetUdpClient::SendShutdown(bool* pbAccepted)
{
    return LclRun(false, m_strAddress, [&] { return LclSendShutdown(pbAccepted); });
}

bool CJ5NetUdpClient::SendGetRecordStorageCapacity(uint64_t* pui64Total, uint64_t* pui64Used)
{
    return pui64Total != nullptr && pui64Used != nullptr && LclRun(false, m_strAddress, [&] {
               return LclSendGetRecordStorageCapacity(pui64Total, pui64Used);
           });
}

template <typename Exchange>
bool CJ5NetUdpClient::LclRun(bool bBroadcast, const std::string& strLocalAddress, Exchange&& exchange)
{
    if (LclIsEnableOpen())
        return false;
    const bool bResult = LclCreateSocket(bBroadcast, strLocalAddress) && exchange();
    LclClose();
    return bResult;
}

bool CJ5NetUdpClient::LclCreateSocket(bool bBroadcast, const std::string& strLocalAddress)
{
    if (bBroadcast && strLocalAddress == J5_UDP_ADDRESS_LOOPBACK)
        bBroadcast = false;
    int32_t iErrNo = 0;
    if (bBroadcast) {
        m_sockSend.Reset(CJ5NetUdp::UdpSocketCreateBroadcast(&iErrNo));
        if (!m_sockSend.IsValid() ||
            CJ5NetUdp::UdpSocketBind(m_sockSend.Get(), strLocalAddress.c_str(), m_ui16SendPort, &iErrNo) !=
                COMMUNICATION_ERROR_NONE) {
            J5_LOG_ERROR("Send Socket Bind error! ErrorNo = " + std::to_string(iErrNo));
            return false;
        }
    } else {
        m_sockSend.Reset(CJ5NetUdp::UdpSocketCreate(&iErrNo));
        if (!m_sockSend.IsValid()) {
            J5_LOG_ERROR("Send Socket Create error! ErrorNo = " + std::to_string(iErrNo));
            return false;
        }
    }
    m_sockReceive.Reset(CJ5NetUdp::UdpSocketCreate(&iErrNo));
    if (!m_sockReceive.IsValid()) {
        J5_LOG_ERROR("Receive Socket Create error! ErrorNo = " + std::to_string(iErrNo));
        return false;
    }
    if (CJ5NetUdp::UdpSocketBind(m_sockReceive.Get(), nullptr, m_ui16ReceivePort, &iErrNo) !=
        COMMUNICATION_ERROR_NONE) {
        J5_LOG_ERROR("Bind error! ErrorNo = " + std::to_string(iErrNo));
        return false;
    }
    return true;
}

COMMUNICATION_ERROR CJ5NetUdpClient::LclSend(uint16_t ui16TimeOutSec, const CJ5NetHeaderUdp& hdr,
                                             const uint8_t* pPayload)
{
    std::array<uint8_t, kHeaderSize + J5_UDP_DEVICE_INFO_SIZE> aui8Buf{};
    const size_t nPayload =
        static_cast<size_t>(std::min<uint64_t>(hdr.GetDataSize(), J5_UDP_DEVICE_INFO_SIZE));
    std::memcpy(aui8Buf.data(), hdr.GetDataPtr(), kHeaderSize);
    if (nPayload > 0 && pPayload != nullptr)
        std::memcpy(aui8Buf.data() + kHeaderSize, pPayload, nPayload);
    int32_t iErrNo = 0;
    const COMMUNICATION_ERROR eResult =
        CJ5NetUdp::UdpSocketSendTo(m_sockSend.Get(), m_strAddress.c_str(), m_ui16SendPort,
                                   kHeaderSize + nPayload, ui16TimeOutSec, aui8Buf.data(), nullptr, &iErrNo);
    if (eResult != COMMUNICATION_ERROR_NONE)
        J5_LOG_ERROR(TransportErrorText("CJ5NetUdp::Send()", eResult, iErrNo));
    return eResult;
}

COMMUNICATION_ERROR CJ5NetUdpClient::LclReceive(uint16_t ui16TimeOutSec, CJ5NetHeaderUdp* pHdr,
                                                uint8_t* pPayload, size_t nPayloadSize)
{
    const ScaledClock::time_point tpDeadline = CJ5NetUdp::DeadlineAfter(ui16TimeOutSec);
    std::array<uint8_t, kMaxAnswerSize> aui8Buf{};
    for (;;) {
        uint64_t ui64Read = 0;
        uint64_t ui64Datagram = 0;
        int32_t iErrNo = 0;
        COMMUNICATION_ERROR eResult =
            CJ5NetUdp::UdpSocketReceiveFromUntil(m_sockReceive.Get(), kHeaderSize, tpDeadline, true, nullptr,
                                                 aui8Buf.data(), &ui64Read, &iErrNo, &ui64Datagram);
        if (eResult != COMMUNICATION_ERROR_NONE) {
            J5_LOG_ERROR(TransportErrorText("CJ5NetUdp::Receive(Header)", eResult, iErrNo));
            return eResult;
        }
        // One datagram is one answer; a longer one than any answer is dropped unread.
        const uint64_t ui64Take = std::min<uint64_t>(ui64Datagram, kMaxAnswerSize);
        eResult =
            CJ5NetUdp::UdpSocketReceiveFromUntil(m_sockReceive.Get(), ui64Take, tpDeadline, false, nullptr,
                                                 aui8Buf.data(), &ui64Read, &iErrNo, &ui64Datagram);
        if (eResult != COMMUNICATION_ERROR_NONE) {
            J5_LOG_ERROR(TransportErrorText("CJ5NetUdp::Receive()", eResult, iErrNo));
            return eResult;
        }
        CJ5NetHeaderUdp hdr;
        if (ui64Read != ui64Datagram || !UdpSplitDatagram(aui8Buf.data(), ui64Read, hdr)) {
            J5_LOG_ERROR("Receive data length error!");
            continue;
        }
        const J5_MSG_UDP_CODE eCode = hdr.GetCode();
        // A status or capacity answer of any other length carries no value to take.
        if ((eCode == J5_MSG_UDP_CODE_GET_TEST_OPERATION_STATUS ||
             eCode == J5_MSG_UDP_CODE_GET_RECORD_STORAGE_CAPACITY) &&
            hdr.GetDataSize() != UdpResponseDataSize(eCode)) {
            J5_LOG_ERROR("Receive data length error!");
            continue;
        }
        if (pHdr != nullptr)
            *pHdr = hdr;
        if (CarriesPayload(eCode) && pPayload != nullptr) {
            const size_t nCopy = static_cast<size_t>(std::min<uint64_t>(hdr.GetDataSize(), nPayloadSize));
            std::memcpy(pPayload, aui8Buf.data() + kHeaderSize, nCopy);
        }
        return COMMUNICATION_ERROR_NONE;
    }
}

void CJ5NetUdpClient::LclClose()
{
    (void)m_sockSend.Reset();  // nothing is left to retry after a failed close
    (void)m_sockReceive.Reset();
}

bool CJ5NetUdpClient::LclIsEnableOpen() const
{
    return m_sockSend.IsValid() || m_sockReceive.IsValid();
}

bool CJ5NetUdpClient::LclSendRequest(J5_MSG_UDP_CODE eCode, const uint8_t* pPayload)
{
    CJ5NetHeaderUdp hdr;
    hdr.SetDirection(CJ5NetHeaderUdp::sm_ui16DirectionRequest);
    hdr.SetCode(eCode);
    hdr.SetResult(0);
    hdr.SetDataSize(UdpRequestDataSize(eCode));
    return LclSend(m_ui16SendTimeOut, hdr, pPayload) == COMMUNICATION_ERROR_NONE;
}

bool CJ5NetUdpClient::LclSendForAcceptance(J5_MSG_UDP_CODE eCode, const uint8_t* pPayload, bool* pbAccepted)
{
    CJ5NetHeaderUdp hdr;
    if (!LclSendRequest(eCode, pPayload) ||
        LclReceive(m_ui16ReceiveTimeOut, &hdr, nullptr, 0) != COMMUNICATION_ERROR_NONE)
        return false;
    if (pbAccepted != nullptr)
        *pbAccepted = hdr.GetResult() == 1;
    return true;
}

bool CJ5NetUdpClient::LclSendGetJ5PlusInfo(CJ5NetUdpClientDeviceInfoList* pList)
{
    if (!LclSendRequest(J5_MSG_UDP_CODE_GET_J5PLUS_INFO, nullptr))
        return false;
    double dRemaining = m_ui16ReceiveTimeOut;
    for (;;) {
        CJ5NetHeaderUdp hdr;
        CJ5NetUdpClientDeviceInfoElm elm;
        const int64_t i64Before = NowSeconds();
        if (LclReceive(static_cast<uint16_t>(dRemaining), &hdr, elm.GetDataPtr(),
                       CJ5NetUdpClientDeviceInfoElm::GetElmSize()) == COMMUNICATION_ERROR_NONE &&
            hdr.GetResult() == 1 && hdr.GetDataSize() == CJ5NetUdpClientDeviceInfoElm::GetElmSize())
            pList->Add(elm);
        const int64_t i64Elapsed = NowSeconds() - i64Before;
        if (i64Elapsed > 0) {
            if (dRemaining <= static_cast<double>(i64Elapsed))
                break;
            dRemaining -= static_cast<double>(i64Elapsed);
        }
        if (dRemaining < 1.0)
            break;
    }
    return true;
}

bool CJ5NetUdpClient::LclSendGetJ5PlusInfoElm(CJ5NetUdpClientDeviceInfoElm* pElm)
{
    CJ5NetHeaderUdp hdr;
    if (!LclSendRequest(J5_MSG_UDP_CODE_GET_J5PLUS_INFO, nullptr) ||
        LclReceive(m_ui16ReceiveTimeOut, &hdr, pElm->GetDataPtr(),
                   CJ5NetUdpClientDeviceInfoElm::GetElmSize()) != COMMUNICATION_ERROR_NONE)
        return false;
    return hdr.GetResult() == 1 && hdr.GetDataSize() == CJ5NetUdpClientDeviceInfoElm::GetElmSize();
}

bool CJ5NetUdpClient::LclSendGetJ5PlusExInfo(CJ5NetUdpClientDeviceExInfoElm* pElm)
{
    CJ5NetHeaderUdp hdr;
    if (!LclSendRequest(J5_MSG_UDP_CODE_GET_J5PLUS_EX_INFO, nullptr) ||
        LclReceive(m_ui16ReceiveTimeOut, &hdr, pElm->GetDataPtr(),
                   CJ5NetUdpClientDeviceExInfoElm::GetElmSize()) != COMMUNICATION_ERROR_NONE)
        return false;
    return hdr.GetResult() == 1 && hdr.GetDataSize() == CJ5NetUdpClientDeviceExInfoElm::GetElmSize();
}

bool CJ5NetUdpClient::LclSendSetJ5PlusInfo(const CJ5NetUdpClientDeviceInfoElm& elm, bool* pbAccepted)
{
    return LclSendForAcceptance(J5_MSG_UDP_CODE_SET_J5PLUS_INFO, elm.GetDataPtr(), pbAccepted);
}

bool CJ5NetUdpClient::LclSendGetTestOperationStatus(TEST_OPERATION_STATUS* peStatus)
{
    CJ5NetHeaderUdp hdr;
    uint8_t aui8Status[J5_UDP_TEST_OPERATION_STATUS_SIZE] = {};
    if (!LclSendRequest(J5_MSG_UDP_CODE_GET_TEST_OPERATION_STATUS, nullptr) ||
        LclReceive(m_ui16ReceiveTimeOut, &hdr, aui8Status, sizeof(aui8Status)) != COMMUNICATION_ERROR_NONE)
        return false;
    if (peStatus != nullptr)
        *peStatus = static_cast<TEST_OPERATION_STATUS>(UdpLoadU16(aui8Status));
    return hdr.GetResult() == 1;
}

bool CJ5NetUdpClient::LclSendSetDateTime(int64_t i64DateTime, bool* pbAccepted)
{
    uint8_t aui8Time[J5_UDP_DATE_TIME_SIZE];
    UdpStoreU64(aui8Time, static_cast<uint64_t>(i64DateTime));
    return LclSendForAcceptance(J5_MSG_UDP_CODE_SET_DATE_TIME, aui8Time, pbAccepted);
}

bool CJ5NetUdpClient::LclSendShutdown(bool* pbAccepted)
{
    return LclSendForAcceptance(J5_MSG_UDP_CODE_SHUTDOWN, nullptr, pbAccepted);
}

bool CJ5NetUdpClient::LclSendGetRecordStorageCapacity(uint64_t* pui64Total, uint64_t* pui64Used)
{
    CJ5NetHeaderUdp hdr;
    uint8_t aui8Capacity[J5_UDP_STORAGE_CAPACITY_SIZE] = {};
    if (!LclSendRequest(J5_MSG_UDP_CODE_GET_RECORD_STORAGE_CAPACITY, nullptr) ||
        LclReceive(m_ui16ReceiveTimeOut, &hdr, aui8Capacity, sizeof(aui8Capacity)) !=
            COMMUNICATION_ERROR_NONE)
        return false;
    *pui64Total = UdpLoadU64(aui8Capacity);
    *pui64Used = UdpLoadU64(aui8Capacity + 8);
    return hdr.GetResult() == 1;
}
