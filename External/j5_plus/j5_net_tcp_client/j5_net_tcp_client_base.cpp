#include "j5_net_tcp_client/j5_net_tcp_client_base.h"

#include "common/serial_data.h"
#include "test_record/test_record_test_info.h"

#include <algorithm>
#include <cstdint>
#include <utility>

using namespace j5_plus::j5_net;
using j5_plus::common::CSerialData;

std::mutex j5_plus::j5_net_tcp_client::CJ5NetTcpClientBase::sm_mtxLockSendRespCtrl;
std::mutex j5_plus::j5_net_tcp_client::CJ5NetTcpClientBase::sm_mtxLockSendRespStat;

j5_plus::j5_net_tcp_client::CJ5NetTcpClientBase::CJ5NetTcpClientBase() = default;

j5_plus::j5_net_tcp_client::CJ5NetTcpClientBase::~CJ5NetTcpClientBase()
{
    Disconnect();
}

bool j5_plus::j5_net_tcp_client::CJ5NetTcpClientBase::Connect()
{
    {
        std::lock_guard lock(sm_mtxLockSendRespCtrl);
        if (!m_client.ConnectCtrl())
            return false;
    }
    bool bStat = false;
    {
        std::lock_guard lock(sm_mtxLockSendRespStat);
        bStat = m_client.ConnectStat();
    }
    if (bStat)
        return true;
    std::lock_guard lock(sm_mtxLockSendRespCtrl);
    (void)m_client.DisconnectCtrl();
    return false;
}

void j5_plus::j5_net_tcp_client::CJ5NetTcpClientBase::Disconnect()
{
    {
        std::lock_guard lock(sm_mtxLockSendRespCtrl);
        (void)m_client.DisconnectCtrl();
    }
    std::lock_guard lock(sm_mtxLockSendRespStat);
    (void)m_client.DisconnectStat();
}

void j5_plus::j5_net_tcp_client::CJ5NetTcpClientBase::SetParam(const std::string& strHost,
                                                               uint16_t ui16PortCtrl, uint16_t ui16PortStat)
{
    // Under both mutexes, one after the other: the keep-alive thread may open a connection.
    std::scoped_lock lock(sm_mtxLockSendRespCtrl, sm_mtxLockSendRespStat);
    m_client.SetSockAddr(strHost, ui16PortCtrl, ui16PortStat);
}

COMMUNICATION_ERROR j5_plus::j5_net_tcp_client::CJ5NetTcpClientBase::GetCtrlInfo(bool* pbResult,
                                                                                 CTRL_APP_TYPE* peCtrlAppType,
                                                                                 std::string* pstrTestFile,
                                                                                 uint16_t* pui16Reserved1,
                                                                                 uint16_t* pui16Reserved2)
{
    if (!Connect())
        return COMMUNICATION_ERROR_CONNECT;
    const uint16_t ui16Seq = LclTakeSequenceNo();
    CSerialData response;
    const COMMUNICATION_ERROR eResult =
        LclSendRespCtrl(ui16Seq, J5_MSG_TCP_CODE_GET_CTRL_INFO, nullptr, pbResult, &response);
    Disconnect();
    if (eResult != COMMUNICATION_ERROR_NONE)
        return eResult;

    uint32_t ui32Type = 0;
    std::string strTestFile;
    uint16_t ui16Reserved1 = 0;
    uint16_t ui16Reserved2 = 0;
    if (!response.Read(&ui32Type) || !response.Read(&strTestFile) || !response.Read(&ui16Reserved1) ||
        !response.Read(&ui16Reserved2))
        return COMMUNICATION_ERROR_SERIALIZE;
    if (peCtrlAppType != nullptr)
        *peCtrlAppType = static_cast<CTRL_APP_TYPE>(ui32Type);
    if (pstrTestFile != nullptr)
        *pstrTestFile = std::move(strTestFile);
    if (pui16Reserved1 != nullptr)
        *pui16Reserved1 = ui16Reserved1;
    if (pui16Reserved2 != nullptr)
        *pui16Reserved2 = ui16Reserved2;
    return COMMUNICATION_ERROR_NONE;
}

COMMUNICATION_ERROR j5_plus::j5_net_tcp_client::CJ5NetTcpClientBase::SetTestRecordTestInfo(
    bool* pbResult, const test_record::CTestRecordTestInfo& info)
{
    CSerialData request;
    test_record::CTestRecordTestInfo copy = info;
    if (!copy.Serialize(&request))
        return COMMUNICATION_ERROR_SERIALIZE;
    (void)request.Finalize();
    if (!Connect())
        return COMMUNICATION_ERROR_CONNECT;
    const COMMUNICATION_ERROR eResult = LclSendRespCtrl(
        LclTakeSequenceNo(), J5_MSG_TCP_CODE_SET_TEST_RECORD_TEST_INFO, &request, pbResult, nullptr);
    if (eResult != COMMUNICATION_ERROR_NONE)
        Disconnect();
    return eResult;
}

COMMUNICATION_ERROR j5_plus::j5_net_tcp_client::CJ5NetTcpClientBase::GetTestRecordTestInfo(
    bool* pbResult, test_record::CTestRecordTestInfo* pInfo)
{
    if (pInfo == nullptr)
        return COMMUNICATION_ERROR_ARGUMENT;
    if (!Connect())
        return COMMUNICATION_ERROR_CONNECT;
    CSerialData response;
    const COMMUNICATION_ERROR eResult = LclSendRespStat(
        LclTakeSequenceNo(), J5_MSG_TCP_CODE_GET_TEST_RECORD_TEST_INFO, nullptr, pbResult, &response);
    if (eResult != COMMUNICATION_ERROR_NONE) {
        Disconnect();
        return eResult;
    }
    return LclReadable(response) && pInfo->Serialize(&response) ? COMMUNICATION_ERROR_NONE
                                                                : COMMUNICATION_ERROR_SERIALIZE;
}

COMMUNICATION_ERROR
j5_plus::j5_net_tcp_client::CJ5NetTcpClientBase::LclCall(CONNECTION_TYPE eConn, bool bAlwaysDisconnect,
                                                         J5_MSG_TCP_CODE eCode, CSerialData* pRequest,
                                                         bool* pbResult, CSerialData* pResponse)
{
    if (!Connect())
        return COMMUNICATION_ERROR_CONNECT;
    const uint16_t ui16Seq = LclTakeSequenceNo();
    const COMMUNICATION_ERROR eResult = eConn == CONNECTION_TYPE_STAT
                                            ? LclSendRespStat(ui16Seq, eCode, pRequest, pbResult, pResponse)
                                            : LclSendRespCtrl(ui16Seq, eCode, pRequest, pbResult, pResponse);
    if (bAlwaysDisconnect || eResult != COMMUNICATION_ERROR_NONE)
        Disconnect();
    return eResult;
}

bool j5_plus::j5_net_tcp_client::CJ5NetTcpClientBase::LclReadable(CSerialData& response)
{
    return response.IsFinalize() || response.Finalize();
}

COMMUNICATION_ERROR j5_plus::j5_net_tcp_client::CJ5NetTcpClientBase::LclSendRespCtrl(uint16_t ui16SequenceNo,
                                                                                     J5_MSG_TCP_CODE eCode,
                                                                                     CSerialData* pRequest,
                                                                                     bool* pbResult,
                                                                                     CSerialData* pResponse)
{
    return LclSendResp(true, ui16SequenceNo, eCode, pRequest, pbResult, pResponse);
}

COMMUNICATION_ERROR j5_plus::j5_net_tcp_client::CJ5NetTcpClientBase::LclSendRespStat(uint16_t ui16SequenceNo,
                                                                                     J5_MSG_TCP_CODE eCode,
                                                                                     CSerialData* pRequest,
                                                                                     bool* pbResult,
                                                                                     CSerialData* pResponse)
{
    return LclSendResp(false, ui16SequenceNo, eCode, pRequest, pbResult, pResponse);
}

COMMUNICATION_ERROR
j5_plus::j5_net_tcp_client::CJ5NetTcpClientBase::LclSendResp(bool bCtrl, uint16_t ui16SequenceNo,
                                                             J5_MSG_TCP_CODE eCode, CSerialData* pRequest,
                                                             bool* pbResult, CSerialData* pResponse)
{
    std::lock_guard lock(bCtrl ? sm_mtxLockSendRespCtrl : sm_mtxLockSendRespStat);
    const COMMUNICATION_ERROR eResult = bCtrl ? m_client.SendCtrl(ui16SequenceNo, eCode, pRequest)
                                              : m_client.SendStat(ui16SequenceNo, eCode, pRequest);
    if (eResult != COMMUNICATION_ERROR_NONE)
        return eResult;
    return bCtrl ? m_client.ReceiveCtrl(ui16SequenceNo, eCode, pbResult, pResponse)
                 : m_client.ReceiveStat(ui16SequenceNo, eCode, pbResult, pResponse);
}

COMMUNICATION_ERROR
j5_plus::j5_net_tcp_client::CJ5NetTcpClientBase::LclGetNotifyListCount(CTRL_APP_TYPE eType, bool* pbResult,
                                                                       uint64_t* pui64Count)
{
    if (pui64Count == nullptr)
        return COMMUNICATION_ERROR_ARGUMENT;
    CSerialData response;
    const COMMUNICATION_ERROR eResult =
        LclSendRespCtrl(LclTakeSequenceNo(), MakeTcpCode(eType, 0x1004), nullptr, pbResult, &response);
    if (eResult != COMMUNICATION_ERROR_NONE)
        return eResult;
    return response.Read(pui64Count) ? COMMUNICATION_ERROR_NONE : COMMUNICATION_ERROR_SERIALIZE;
}

COMMUNICATION_ERROR j5_plus::j5_net_tcp_client::CJ5NetTcpClientBase::LclGetNotifyList(
    CTRL_APP_TYPE eType, bool* pbResult, uint32_t ui32Index, uint32_t* pui32Kind, CSerialData* pValue)
{
    CSerialData request;
    if (!request.Write(ui32Index))
        return COMMUNICATION_ERROR_SERIALIZE;
    (void)request.Finalize();
    CSerialData response;
    const COMMUNICATION_ERROR eResult =
        LclSendRespCtrl(LclTakeSequenceNo(), MakeTcpCode(eType, 0x1005), &request, pbResult, &response);
    if (eResult != COMMUNICATION_ERROR_NONE)
        return eResult;
    uint32_t ui32Kind = 0;
    uint64_t ui64Length = 0;
    if (!response.Read(&ui32Kind) || !response.Read(&ui64Length))
        return COMMUNICATION_ERROR_SERIALIZE;
    if (pui32Kind != nullptr)
        *pui32Kind = ui32Kind;
    if (ui64Length == 0)
        return COMMUNICATION_ERROR_NONE;
    if (pValue == nullptr)
        return COMMUNICATION_ERROR_ARGUMENT;
    // The count comes from the server: the bytes must be there before anything is copied.
    const uint8_t* pBytes = ui64Length <= response.GetRemainSize() ? response.ReadPtr(ui64Length) : nullptr;
    pValue->Clear();
    if (pBytes == nullptr || !pValue->Write(pBytes, ui64Length))
        return COMMUNICATION_ERROR_SERIALIZE;
    (void)pValue->Finalize();
    return COMMUNICATION_ERROR_NONE;
}

void j5_plus::j5_net_tcp_client::CJ5NetTcpClientBase::LclPollNotifyList(CTRL_APP_TYPE eType,
                                                                        uint64_t& ui64Index,
                                                                        const NotifyEntryFn& fnEntry,
                                                                        const std::atomic<bool>* pbStop)
{
    bool bResult = false;
    uint64_t ui64Count = 0;
    if (LclGetNotifyListCount(eType, &bResult, &ui64Count) != COMMUNICATION_ERROR_NONE || !bResult)
        return;
    // Indexes travel as 32 bits; a count beyond them cannot be fetched.
    ui64Count = std::min<uint64_t>(ui64Count, UINT32_MAX);
    while (ui64Index < ui64Count && (pbStop == nullptr || !pbStop->load())) {
        uint32_t ui32Kind = 0;
        CSerialData value;
        const COMMUNICATION_ERROR eResult =
            LclGetNotifyList(eType, &bResult, static_cast<uint32_t>(ui64Index), &ui32Kind, &value);
        if (eResult == COMMUNICATION_ERROR_NONE && bResult) {
            ++ui64Index;
            if (fnEntry)
                fnEntry(ui32Kind, value);
            continue;
        }
        // The server answered, and it has no such entry or no usable one: fetching it again
        // would not help.
        if (eResult == COMMUNICATION_ERROR_NONE || eResult == COMMUNICATION_ERROR_METHOD_FAILED ||
            eResult == COMMUNICATION_ERROR_SERIALIZE) {
            ++ui64Index;
            continue;
        }
        return;  // the link failed: this entry is fetched again at the next poll
    }
}
