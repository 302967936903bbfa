#include "wrx_ctrl/wrx_ctrl.h"

#include "common/log_line.h"
#include "micro_protocol_client/micro_protocol_client.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <string_view>
#include <utility>

using namespace j5_plus::wrx_ctrl;
using j5_plus::micro_protocol_client::CMessageData;
using j5_plus::micro_protocol_client::CMicroProtocolClient;
namespace mc = j5_plus::micro_protocol_client::messageconst;
namespace te = j5_plus::common::thread_event;

namespace {

// The manager's state texts; a text not listed gives state 0.
struct EmStateText {
    std::string_view text;
    wrxctrldef::EM_STATE eState;
};

constexpr EmStateText kEmStateTexts[] = {
    {"STAND_BY", wrxctrldef::EM_STATE_STAND_BY},
    {"STAND_BY_COMB", wrxctrldef::EM_STATE_STAND_BY},
    {"GOING_TO_IDLE", wrxctrldef::EM_STATE_GOING_TO_IDLE},
    {"IDLE", wrxctrldef::EM_STATE_IDLE},
    {"GOING_TO_READY", wrxctrldef::EM_STATE_GOING_TO_READY},
    {"READY", wrxctrldef::EM_STATE_READY},
    {"RUNNING", wrxctrldef::EM_STATE_RUNNING},
    {"GOING_TO_STAND_BY", wrxctrldef::EM_STATE_GOING_TO_STAND_BY},
    {"GOING_TO_STAND_BY_COMB", wrxctrldef::EM_STATE_GOING_TO_STAND_BY},
    {"AWAITING_TEST_SCHEDULE", wrxctrldef::EM_STATE_AWAITING_TEST_SCHEDULE},
    {"NONEM", wrxctrldef::EM_STATE_NONEM},
    {"ERROR", wrxctrldef::EM_STATE_ERROR},
    {"AIRFLOW_CHECK", wrxctrldef::EM_STATE_AIRFLOW_CHECK},
};

wrxctrldef::EM_STATE EmStateOf(const std::string& text)
{
    for (const EmStateText& entry : kEmStateTexts)
        if (entry.text == text)
            return entry.eState;
    return wrxctrldef::EM_STATE_NONE;
}

// The error code of a report that does not carry one.
constexpr int64_t kMissingErrorCode = 99;

}  // namespace

j5_plus::wrx_ctrl::CWrxCtrl::CWrxCtrl() : m_evDisconnect(te::CreateEventW(true, false))
{
    m_Param.SetDefault();
    if (m_evDisconnect != nullptr)
        (void)te::ResetEvent(m_evDisconnect.get());
    m_HeartbeatMessage.SetStringData("OK");
    (void)m_PutExpiry.SetExpiry(mc::EXPIRY_TYPE_1, false, false, 0);
}

j5_plus::wrx_ctrl::CWrxCtrl::~CWrxCtrl()
{
    LclFree();
    if (m_evDisconnect != nullptr)
        (void)te::ResetEvent(m_evDisconnect.get());
}

void j5_plus::wrx_ctrl::CWrxCtrl::SetWrxCtrlParam(const CWrxCtrlParam& param)
{
    if (m_bConnected.load())
        LclFree();
    m_Param = param;
}

bool j5_plus::wrx_ctrl::CWrxCtrl::BeginComm(bool* pbCommError, WrxErrorCallback pfnError,
                                            EmStateCallback pfnEmState, ErrorInfoCallback pfnErrorInfo,
                                            void* pUser)
{
    if (pbCommError == nullptr)
        return false;
    *pbCommError = false;
    if (m_bConnected.load()) {
        *pbCommError = true;
        return false;
    }
    if (!m_Param.GetMBEnable())
        return false;
    // Identifiers that do not fit a topic would address other entries than the manager expects.
    if (!LclBuildTopics()) {
        J5_LOG_ERROR("CWrxCtrl::BeginComm() J5ID/EmID が長すぎます");
        return false;
    }
    if (m_pMicroProtocolClient == nullptr) {
        const uint32_t ui32Port = m_Param.GetPortNo();
        // A port beyond 16 bits cannot be reached; it resolves nothing rather than another port.
        m_pMicroProtocolClient = std::make_unique<CMicroProtocolClient>(
            ui32Port <= 0xFFFF ? m_Param.GetURI() : std::string(), static_cast<uint16_t>(ui32Port));
    }
    m_bHeartbeatMonitor.store(false);
    m_ui32EmState.store(wrxctrldef::EM_STATE_NONE);
    {
        std::lock_guard<std::mutex> lock(m_mtxHeartbeat);
        m_HeartbeatMessage.SetStringData("OK");
    }
    (void)m_PutExpiry.SetExpiry(mc::EXPIRY_TYPE_1, false, false, 0);

    if (!m_pMicroProtocolClient->Connect(sm_ui32SetupValue)) {
        LclFree();
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mtxSchedule);
        m_astrScheduleID.clear();
    }
    (void)m_HeartbeatExpiry.SetExpiry(mc::EXPIRY_TYPE_3, true, false, m_Param.GetHeartbeatTimeout());
    m_pfnError = pfnError;
    m_pfnEmState = pfnEmState;
    m_pfnErrorInfo = pfnErrorInfo;
    m_pUser = pUser;
    m_bConnected.store(true);

    if (m_Param.GetUseWrx()) {
        LclGetEntriesMessage();
        const bool bOk =
            m_pMicroProtocolClient->SubscribeMessage(m_strTopicEmState, 1, &LclRecieveMessageEmState, this,
                                                     false, true, true, true, true) &&
            m_pMicroProtocolClient->SubscribeMessage(m_strTopicEmError, 2, &LclRecieveMessageError, this,
                                                     false, true, true, true, true) &&
            m_pMicroProtocolClient->StartCommunication();
        if (!bOk) {
            LclRaiseError(wrxctrldef::WRX_ERROR_CONNECT);
            LclFree();
            return false;
        }
    }
    if (m_evDisconnect != nullptr)
        (void)te::ResetEvent(m_evDisconnect.get());
    m_thHeartbeat = std::thread(&CWrxCtrl::LclSendHeartbeatMessageThread, this);
    return true;
}

void j5_plus::wrx_ctrl::CWrxCtrl::FinishComm()
{
    LclFree();
}

void j5_plus::wrx_ctrl::CWrxCtrl::BeginHeartbeat()
{
    if (m_bConnected.load())
        m_bHeartbeatMonitor.store(true);
}

void j5_plus::wrx_ctrl::CWrxCtrl::StopHeartbeat()
{
    if (m_bConnected.load())
        m_bHeartbeatMonitor.store(false);
}

void j5_plus::wrx_ctrl::CWrxCtrl::SendState(bool bState)
{
    std::lock_guard<std::mutex> lock(m_mtxHeartbeat);
    m_HeartbeatMessage.SetStringData(bState ? "OK" : "NG");
}

bool j5_plus::wrx_ctrl::CWrxCtrl::SendLanguageMode(common::language::LANGUAGE_MODE eLanguage)
{
    if (m_pMicroProtocolClient == nullptr)
        return false;
    CMessageData message;
    message.SetIntegerData(static_cast<int64_t>(eLanguage));
    if (!m_pMicroProtocolClient->PublishMessage(m_strTopicLanguage, message)) {
        LclRaiseError(wrxctrldef::WRX_ERROR_SEND_MESSAGE);
        return false;
    }
    return true;
}

void j5_plus::wrx_ctrl::CWrxCtrl::GetEntriesMessage(CWrxCtrlStat* pStat)
{
    if (pStat == nullptr || m_pMicroProtocolClient == nullptr || !m_Param.GetUseWrx())
        return;
    LclGetEntriesMessage();
    pStat->SetEmState(static_cast<wrxctrldef::EM_STATE>(m_ui32EmState.load()));
}

void j5_plus::wrx_ctrl::CWrxCtrl::GetEntriesMessage(wrxctrldef::EM_STATE* peEmState)
{
    if (m_pMicroProtocolClient == nullptr || !m_Param.GetUseWrx())
        return;
    LclGetEntriesMessage();
    if (peEmState != nullptr)
        *peEmState = static_cast<wrxctrldef::EM_STATE>(m_ui32EmState.load());
}

bool j5_plus::wrx_ctrl::CWrxCtrl::GetErrorInfo(CWrxCtrlErrorInfo* pInfo) const
{
    if (pInfo == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(m_mtxErrorInfo);
    *pInfo = m_ErrorInfo;
    return true;
}

bool j5_plus::wrx_ctrl::CWrxCtrl::CheckTimeoutWaitingReady(common::ScaledClock::time_point tpStart,
                                                           bool bExtend) const
{
    const uint64_t ui64Sec = m_Param.GetWStartTimeout();
    const uint64_t ui64LimitSec = bExtend ? ui64Sec * 3 / 2 : ui64Sec;
    return common::ScaledClock::now() - tpStart > std::chrono::seconds(ui64LimitSec);
}

bool j5_plus::wrx_ctrl::CWrxCtrl::CheckTimeoutWaitingReady(uint64_t ui64StartNSec, bool bExtend) const
{
    return CheckTimeoutWaitingReady(
        common::ScaledClock::time_point(std::chrono::nanoseconds(static_cast<int64_t>(ui64StartNSec))),
        bExtend);
}

void j5_plus::wrx_ctrl::CWrxCtrl::LclFree() noexcept
{
    if (m_pMicroProtocolClient == nullptr)
        return;
    if (m_bConnected.load()) {
        J5_LOG_TRACE("CWrxCtrl::LclFree() thread_event::SetEvent( m_evDisconnect )");
        if (m_evDisconnect != nullptr)
            (void)te::SetEvent(m_evDisconnect.get());
    }
    // A heartbeat thread that ended by itself (the broker was lost) is joined here too.
    if (m_thHeartbeat.joinable())
        m_thHeartbeat.join();
    if (m_bConnected.load()) {
        m_pMicroProtocolClient->Disconnect();
        m_bConnected.store(false);
    }
    m_pMicroProtocolClient.reset();
}

void j5_plus::wrx_ctrl::CWrxCtrl::LclGetEntriesMessage()
{
    std::vector<std::string> astrNames;
    std::vector<CMessageData> aValues;
    if (m_pMicroProtocolClient != nullptr &&
        m_pMicroProtocolClient->GetEntryMessage(m_strTopicEmPrefix, &astrNames, &aValues, nullptr, nullptr)) {
        for (size_t i = 0; i < astrNames.size() && i < aValues.size(); ++i)
            if (aValues[i].GetMessageType() == mc::MESSAGE_TYPE_STRING && astrNames[i] == m_strTopicEmState)
                (void)LclRecieveMessageEmState(astrNames[i], 1, mc::RECIEVE_EVENT_2, aValues[i], this);
    }
    if (m_ui32EmState.load() == wrxctrldef::EM_STATE_NONE)
        LclRaiseError(wrxctrldef::WRX_ERROR_NO_EM_STATE);
}

void j5_plus::wrx_ctrl::CWrxCtrl::LclSendHeartbeatMessageThread() noexcept
{
    common::LogThreadStart("LclSendHeartbeatMessageThread");
    try {
        if (m_pMicroProtocolClient == nullptr) {
            J5_LOG_TRACE("LclSendHeartbeatMessageThread() m_pMicroProtocolClient == nullptr");
            common::LogThreadEnd("LclSendHeartbeatMessageThread");
            return;
        }
        for (;;) {
            const te::WAIT_RETURN_CODE eWait =
                te::WaitForEvent(m_evDisconnect.get(), sm_ui32HeartbeatPeriodMs);
            if (eWait != te::WAIT_RETURN_TIMEOUT) {
                J5_LOG_TRACE("LclSendHeartbeatMessageThread() WaitForEvent() else");
                break;
            }
            if (!m_pMicroProtocolClient->IsConnected()) {
                LclRaiseError(wrxctrldef::WRX_ERROR_CONNECT);
                break;
            }
            std::lock_guard<std::mutex> lock(m_mtxHeartbeat);
            // A heartbeat that does not go out is followed by the next one; a lost broker shows
            // through the client's connected state at the next turn.
            (void)m_pMicroProtocolClient->PutMessage(m_strTopicHeartbeat, m_HeartbeatMessage,
                                                     &m_HeartbeatExpiry);
        }
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("CWrxCtrl::LclSendHeartbeatMessageThread() ") + e.what());
    }
    common::LogThreadEnd("LclSendHeartbeatMessageThread");
}

bool j5_plus::wrx_ctrl::CWrxCtrl::LclRecieveMessageEmState(const std::string& /*strTopic*/,
                                                           uint32_t /*ui32Id*/, mc::RECIEVE_EVENT eEvent,
                                                           const CMessageData& data, void* pParam)
{
    auto* pThis = static_cast<CWrxCtrl*>(pParam);
    if (pThis == nullptr)
        return false;
    wrxctrldef::EM_STATE eState = wrxctrldef::EM_STATE_NONE;
    if (eEvent == mc::RECIEVE_EVENT_4) {
        // The state entry is gone: the manager no longer keeps it alive.
        pThis->m_ui32EmState.store(eState);
        if (pThis->m_bHeartbeatMonitor.load())
            pThis->LclRaiseError(wrxctrldef::WRX_ERROR_HEARTBEAT);
    } else {
        eState = EmStateOf(data.GetStringData());
        pThis->m_ui32EmState.store(eState);
    }
    if (pThis->m_pfnEmState != nullptr)
        pThis->m_pfnEmState(eState, pThis->m_pUser);
    return true;
}

bool j5_plus::wrx_ctrl::CWrxCtrl::LclRecieveMessageError(const std::string& /*strTopic*/, uint32_t /*ui32Id*/,
                                                         mc::RECIEVE_EVENT eEvent, const CMessageData& data,
                                                         void* pParam)
{
    auto* pThis = static_cast<CWrxCtrl*>(pParam);
    if (pThis == nullptr)
        return false;
    // An error entry that disappears carries no report; passing it on would report an error
    // the manager never sent (empty text, code 99).
    if (eEvent == mc::RECIEVE_EVENT_4)
        return true;
    CWrxCtrlErrorInfo info;
    CMessageData value;
    std::string strError;
    if (data.GetEntry("error", &value, nullptr) && value.GetStringData(&strError))
        info.SetError(strError);
    int64_t i64Code = kMissingErrorCode;
    if (!data.GetEntry("code", &value, nullptr) || !value.GetIntegerData(&i64Code))
        i64Code = kMissingErrorCode;
    info.SetErrorID(static_cast<uint32_t>(i64Code));
    int64_t i64Time = 0;
    if (data.GetEntry("time_of_error", &value, nullptr) && value.GetIntegerData(&i64Time))
        info.SetErrorTime(static_cast<uint64_t>(i64Time));
    double dValue = 0.0;
    if (data.GetEntry("value", &value, nullptr) && value.GetFloatingData(&dValue))
        info.SetAuxValue(dValue);
    {
        std::lock_guard<std::mutex> lock(pThis->m_mtxErrorInfo);
        pThis->m_ErrorInfo = info;
    }
    if (pThis->m_pfnErrorInfo != nullptr)
        pThis->m_pfnErrorInfo(info, pThis->m_pUser);
    return true;
}

bool j5_plus::wrx_ctrl::CWrxCtrl::LclBuildTopics()
{
    const std::string& strJ5 = m_Param.GetJ5ID();
    const std::string& strEm = m_Param.GetEmID();
    const auto topic = [](const std::string& strId, const char* pszSuffix) {
        return ":" + strId + pszSuffix;
    };
    m_strTopicHeartbeat = topic(strJ5, ":status");
    m_strTopicTestState = topic(strJ5, ":teststatus");
    m_strTopicTestSchedule = topic(strJ5, ":testschedule");
    m_strTopicJ5Status = topic(strJ5, ":j5status");
    m_strTopicLanguage = topic(strJ5, ":command:language");
    m_strTopicSelfCheckStat = topic(strJ5, ":selfcheck:opestat");
    m_strTopicSelfCheckDef = topic(strJ5, ":selfcheck:def");
    m_strTopicTestInfo = topic(strJ5, ":testinfo");
    m_strTopicEmPrefix.clear();
    m_strTopicEmState.clear();
    m_strTopicEmError.clear();
    if (m_Param.GetUseWrx()) {
        m_strTopicEmPrefix = topic(strEm, "");
        m_strTopicEmState = topic(strEm, ":state");
        m_strTopicEmError = topic(strEm, ":error");
    }
    // The longest topics of each identifier.
    return m_strTopicSelfCheckStat.size() <= sm_uipMaxTopicLen &&
           m_strTopicEmState.size() <= sm_uipMaxTopicLen && m_strTopicEmError.size() <= sm_uipMaxTopicLen;
}

void j5_plus::wrx_ctrl::CWrxCtrl::LclRaiseError(wrxctrldef::WRX_ERROR eError) const
{
    if (m_pfnError != nullptr)
        m_pfnError(eError, m_pUser);
}

bool j5_plus::wrx_ctrl::CWrxCtrl::LclPutMessage(const std::string& strTopic, const CMessageData& message)
{
    if (!m_pMicroProtocolClient->PutMessage(strTopic, message, &m_PutExpiry)) {
        LclRaiseError(wrxctrldef::WRX_ERROR_SEND_MESSAGE);
        return false;
    }
    return true;
}
