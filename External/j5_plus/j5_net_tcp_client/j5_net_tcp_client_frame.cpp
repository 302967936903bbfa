#include "j5_net_tcp_client/j5_net_tcp_client_frame.h"

#include "common/log_line.h"

#include <exception>
#include <string>
#include <utility>

using namespace j5_plus::j5_net;
using j5_plus::common::CSerialData;
namespace thread_event = j5_plus::common::thread_event;

j5_plus::j5_net_tcp_client::CJ5NetTcpClientFrame::CJ5NetTcpClientFrame(
    CTRL_APP_TYPE eType, bool bEmulation, std::span<const NOTIFY_DECODE_RULE> rules)
    : m_eType(eType), m_aRules(rules), m_bEmulation(bEmulation)
{
}

j5_plus::j5_net_tcp_client::CJ5NetTcpClientFrame::~CJ5NetTcpClientFrame()
{
    SessionKeepStop();
}

void j5_plus::j5_net_tcp_client::CJ5NetTcpClientFrame::TestExit()
{
    SessionKeepStop();
    Disconnect();
}

COMMUNICATION_ERROR j5_plus::j5_net_tcp_client::CJ5NetTcpClientFrame::GetNotifyListCount(bool* pbResult,
                                                                                         uint64_t* pui64Count)
{
    return LclGetNotifyListCount(m_eType, pbResult, pui64Count);
}

COMMUNICATION_ERROR j5_plus::j5_net_tcp_client::CJ5NetTcpClientFrame::TestEnd(bool* pbResult)
{
    if (!Connect())
        return COMMUNICATION_ERROR_CONNECT;
    const COMMUNICATION_ERROR eResult =
        LclSendRespCtrl(LclTakeSequenceNo(), LclCode(0x1008), nullptr, pbResult, nullptr);
    SessionKeepStop();
    Disconnect();
    return eResult;
}

COMMUNICATION_ERROR j5_plus::j5_net_tcp_client::CJ5NetTcpClientFrame::SetEmulationMode(bool* pbResult,
                                                                                       bool bEmulation)
{
    m_bEmulation.store(bEmulation);
    return LclCommand(CONNECTION_TYPE_CTRL, true, pbResult, LclCode(0x1002), bEmulation);
}

COMMUNICATION_ERROR j5_plus::j5_net_tcp_client::CJ5NetTcpClientFrame::GetEmulationMode(bool* pbResult)
{
    return LclCommand(CONNECTION_TYPE_CTRL, true, pbResult, LclCode(0x1003));
}

void j5_plus::j5_net_tcp_client::CJ5NetTcpClientFrame::LclSetCallBack(NotifyCallBackFn fnCallBack)
{
    std::lock_guard lock(m_mtxCallBack);
    m_fnCallBack = std::move(fnCallBack);
}

COMMUNICATION_ERROR j5_plus::j5_net_tcp_client::CJ5NetTcpClientFrame::LclTestBegin(
    bool* pbResult, bool bConnectFirst, com_system::CComModuleInfo& module, const std::string& strTestFile,
    const PayloadFn& fnWriteType)
{
    if (bConnectFirst && !Connect())
        return COMMUNICATION_ERROR_CONNECT;
    CSerialData request;
    const bool bWritten = WriteArg(request, module) && WriteArg(request, strTestFile) && fnWriteType &&
                          fnWriteType(request) && WriteArg(request, false) &&
                          WriteArg(request, m_bEmulation.load()) &&
                          WriteArg(request, m_bStopCommErr.load()) && request.Finalize();
    if (!bWritten) {
        Disconnect();
        return COMMUNICATION_ERROR_SERIALIZE;
    }
    if (!bConnectFirst && !Connect())
        return COMMUNICATION_ERROR_CONNECT;

    bool bResult = false;
    const COMMUNICATION_ERROR eResult =
        LclSendRespCtrl(LclTakeSequenceNo(), LclCode(0x1006), &request, &bResult, nullptr);
    if (eResult != COMMUNICATION_ERROR_NONE || !bResult)
        Disconnect();
    else
        (void)SessionKeepStart();  // a session without notifications still runs the test
    if (pbResult != nullptr)
        *pbResult = bResult;
    return eResult;
}

COMMUNICATION_ERROR
j5_plus::j5_net_tcp_client::CJ5NetTcpClientFrame::LclTestEnter(bool* pbResult, const PayloadFn& fnReadFlags)
{
    if (!Connect())
        return COMMUNICATION_ERROR_CONNECT;
    bool bResult = false;
    CSerialData response;
    const COMMUNICATION_ERROR eResult =
        LclSendRespCtrl(LclTakeSequenceNo(), LclCode(0x1007), nullptr, &bResult, &response);
    if (eResult != COMMUNICATION_ERROR_NONE || !bResult) {
        Disconnect();
    } else if (fnReadFlags && !(LclReadable(response) && fnReadFlags(response))) {
        Disconnect();
        return COMMUNICATION_ERROR_SERIALIZE;
    } else {
        (void)SessionKeepStart();
    }
    if (pbResult != nullptr)
        *pbResult = bResult;
    return eResult;
}

bool j5_plus::j5_net_tcp_client::CJ5NetTcpClientFrame::SessionKeepStart()
{
    if (m_bKeepRunning.load())
        return true;
    LclMarkSessionStart();
    thread_event::UniqueEvent hStop(thread_event::CreateEventW(false, false));
    if (!hStop)
        return false;
    void* const hStopEvent = hStop.get();
    m_hStopEvent = std::move(hStop);
    m_bKeepStop.store(false);
    try {
        m_thKeep = std::thread([this, hStopEvent] { SessionKeepThread(hStopEvent); });
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("SessionKeepThread start error! ") + e.what());
        m_hStopEvent.reset();
        return false;
    }
    m_bKeepRunning.store(true);
    return true;
}

void j5_plus::j5_net_tcp_client::CJ5NetTcpClientFrame::SessionKeepStop()
{
    if (!m_bKeepRunning.load())
        return;
    if (m_thKeep.get_id() == std::this_thread::get_id()) {
        J5_LOG_ERROR("SessionKeepStop on the keep-alive thread refused!");
        return;
    }
    m_bKeepRunning.store(false);
    m_bKeepStop.store(true);
    (void)thread_event::SetEvent(m_hStopEvent.get());
    if (m_thKeep.joinable())
        m_thKeep.join();
    m_hStopEvent.reset();
}

void j5_plus::j5_net_tcp_client::CJ5NetTcpClientFrame::LclMarkSessionStart()
{
    bool bResult = false;
    uint64_t ui64Count = 0;
    if (LclGetNotifyListCount(m_eType, &bResult, &ui64Count) != COMMUNICATION_ERROR_NONE || !bResult)
        ui64Count = 0;
    m_ui64KeepStartIndex = ui64Count;
}

void j5_plus::j5_net_tcp_client::CJ5NetTcpClientFrame::SessionKeepThread(void* hStopEvent)
{
    common::LogThreadStart("SessionKeepThread");
    // Set before the thread started.
    uint64_t ui64Index = m_ui64KeepStartIndex;

    const auto deliver = [this](uint32_t ui32Kind, CSerialData& payload) {
        NOTIFY_VALUE value{};
        void* const pValue = LclDecodeNotify(ui32Kind, payload, value);
        NotifyCallBackFn fnCallBack;
        {
            std::lock_guard lock(m_mtxCallBack);
            fnCallBack = m_fnCallBack;
        }
        if (fnCallBack)
            fnCallBack(ui32Kind, pValue);
    };
    do {
        try {
            LclPollNotifyList(m_eType, ui64Index, deliver, &m_bKeepStop);
        } catch (const std::exception& e) {
            // A callback that throws loses its own notification, not the session.
            J5_LOG_ERROR(std::string("SessionKeepThread error! ") + e.what());
        }
    } while (thread_event::WaitForEvent(hStopEvent, sm_dwNotifyTimeOut) == thread_event::WAIT_RETURN_TIMEOUT);
    common::LogThreadEnd("SessionKeepThread");
}

void* j5_plus::j5_net_tcp_client::CJ5NetTcpClientFrame::LclDecodeNotify(uint32_t ui32Kind,
                                                                        CSerialData& payload,
                                                                        NOTIFY_VALUE& value) const
{
    if (!payload.IsFinalize())
        return nullptr;  // an entry without payload
    for (const NOTIFY_DECODE_RULE& rule : m_aRules) {
        if (rule.ui32Kind != ui32Kind)
            continue;
        switch (rule.eKind) {
        case NOTIFY_DECODE_UINT64:
            return payload.Read(&value.ui64) ? static_cast<void*>(&value.ui64) : nullptr;
        case NOTIFY_DECODE_DOUBLE:
            return payload.Read(&value.d) ? static_cast<void*>(&value.d) : nullptr;
        case NOTIFY_DECODE_INT32:
            return payload.Read(&value.i32) ? static_cast<void*>(&value.i32) : nullptr;
        }
        return nullptr;
    }
    return nullptr;
}
