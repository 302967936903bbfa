#include "micro_protocol_client/micro_protocol_client.h"

#include "common/log_line.h"
#include "common/scaled_clock.h"
#include "common/time_count.h"
#include "micro_protocol_client/message_codec.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <utility>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace j5_plus::micro_protocol_client;
namespace codec = j5_plus::micro_protocol_client::messagecodec;
namespace te = j5_plus::common::thread_event;

namespace {

// Between two looks at the socket a waiting step sleeps at most this long.
constexpr std::chrono::milliseconds kPollSlice(10);

// Whole seconds elapsed, times 1000, against the step's time-out.
bool TimedOut(const j5_plus::common::CTimeCount& count)
{
    return count.GetElapsed64() * 1000 >= CMicroProtocolClient::sm_ui32TimeoutMs;
}

// Waits up to one slice for the socket to become readable or writable (or to fail).
void WaitSlice(int iSocket, short sEvents)
{
    pollfd pfd{iSocket, sEvents, 0};
    (void)::poll(&pfd, 1, j5_plus::common::RealTimeoutMs(kPollSlice));
}

bool IsTransient(int iErr)
{
    return iErr == EAGAIN || iErr == EWOULDBLOCK || iErr == EINTR;
}

}  // namespace

// Reads the broker's bytes from the socket: every read of N bytes has the 5000 ms time-out.
// A closed or failed connection ends the read at once and is reported to the client. The
// receive thread's reads also end when the thread is asked to stop.
class j5_plus::micro_protocol_client::CMicroProtocolClient::CSocketSource final : public codec::CByteSource {
public:
    CSocketSource(CMicroProtocolClient& client, bool bWatchStop) : m_client(client), m_bWatchStop(bWatchStop)
    {
    }

    bool Read(uint8_t* pData, size_t n) override
    {
        common::CTimeCount count;
        count.Start();
        size_t nDone = 0;
        while (nDone < n) {
            const int iSocket = m_client.m_iSocket.load();
            if (iSocket < 0 || (m_bWatchStop && m_client.m_bStopRecv.load()))
                return false;
            const ssize_t r = ::recv(iSocket, pData + nDone, n - nDone, MSG_DONTWAIT);
            if (r > 0) {
                nDone += static_cast<size_t>(r);
                continue;
            }
            if (r == 0 || !IsTransient(errno)) {
                m_client.LclMarkLost();
                return false;
            }
            if (TimedOut(count))
                return false;
            WaitSlice(iSocket, POLLIN);
        }
        return true;
    }

private:
    CMicroProtocolClient& m_client;
    bool m_bWatchStop;
};

j5_plus::micro_protocol_client::CMicroProtocolClient::CMicroProtocolClient(const std::string& strHost,
                                                                           uint16_t ui16Port)
    : m_ui16Port(ui16Port == 0 ? sm_ui16DefaultPort : ui16Port), m_evStop(te::CreateEventW(false, false))
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* pResult = nullptr;
    if (strHost.empty() || ::getaddrinfo(strHost.c_str(), nullptr, &hints, &pResult) != 0 ||
        pResult == nullptr)
        return;
    char szAddr[INET_ADDRSTRLEN] = {};
    const auto* pIn = reinterpret_cast<const sockaddr_in*>(pResult->ai_addr);
    if (::inet_ntop(AF_INET, &pIn->sin_addr, szAddr, sizeof(szAddr)) != nullptr)
        m_strAddress = szAddr;
    ::freeaddrinfo(pResult);
}

j5_plus::micro_protocol_client::CMicroProtocolClient::~CMicroProtocolClient()
{
    if (m_iSocket.load() >= 0 || m_thRecv.joinable())
        Disconnect();
    if (m_evStop != nullptr)
        (void)te::ResetEvent(m_evStop.get());
}

bool j5_plus::micro_protocol_client::CMicroProtocolClient::Connect(uint32_t ui32SetupValue)
{
    {
        std::lock_guard<std::mutex> lock(m_mtxSend);
        if (m_iSocket.load() >= 0 || m_bConnected.load() || m_thRecv.joinable())
            return false;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(m_ui16Port);
        if (m_strAddress.empty() || ::inet_pton(AF_INET, m_strAddress.c_str(), &addr.sin_addr) != 1)
            return false;
        const int iSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (iSocket < 0)
            return false;
        m_iSocket.store(iSocket);
        const int iOne = 1;
        (void)::setsockopt(iSocket, IPPROTO_TCP, TCP_NODELAY, &iOne, sizeof(iOne));

        // The connection is made on the non-blocking socket and waited for with the same
        // time-out as every other step, so an unreachable broker cannot hold the caller for the
        // system's own (minutes-long) connect time-out.
        bool bOk = ::connect(iSocket, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0;
        if (!bOk && errno == EINPROGRESS) {
            common::CTimeCount count;
            count.Start();
            for (;;) {
                pollfd pfd{iSocket, POLLOUT, 0};
                if (::poll(&pfd, 1, common::RealTimeoutMs(kPollSlice)) > 0) {
                    int iErr = 0;
                    socklen_t nLen = sizeof(iErr);
                    bOk = ::getsockopt(iSocket, SOL_SOCKET, SO_ERROR, &iErr, &nLen) == 0 && iErr == 0;
                    break;
                }
                if (TimedOut(count))
                    break;
            }
        }
        if (bOk) {
            CSocketSource src(*this, false);
            std::string strReply;
            bOk = LclSendBytes(codec::BuildHelloRequest().data(), 1) && codec::ReadAck(src);
            const codec::Bytes aSetup = codec::BuildSetupRequest(ui32SetupValue);
            bOk = bOk && LclSendBytes(aSetup.data(), aSetup.size()) && codec::ReadAck(src) &&
                  codec::ReadSetupReply(src, &strReply);
            if (bOk) {
                m_strSetupReply = std::move(strReply);
                m_bConnected.store(true);
                return true;
            }
        }
    }
    Disconnect();
    return false;
}

bool j5_plus::micro_protocol_client::CMicroProtocolClient::PublishMessage(const std::string& strTopic,
                                                                          const CMessageData& value)
{
    codec::Bytes aRequest;
    if (!m_bConnected.load() || !codec::BuildPublishRequest(strTopic, value, &aRequest))
        return false;
    return LclRequest(aRequest);
}

bool j5_plus::micro_protocol_client::CMicroProtocolClient::PutMessage(const std::string& strTopic,
                                                                      const CMessageData& value,
                                                                      const CMessageExpiry* pExpiry)
{
    codec::Bytes aRequest;
    if (!m_bConnected.load() || !codec::BuildPutRequest(strTopic, value, pExpiry, &aRequest))
        return false;
    return LclRequest(aRequest);
}

bool j5_plus::micro_protocol_client::CMicroProtocolClient::DeleteMessage(const std::string& strTopic)
{
    codec::Bytes aRequest;
    if (!m_bConnected.load() || !codec::BuildDeleteRequest(strTopic, &aRequest))
        return false;
    return LclRequest(aRequest);
}

bool j5_plus::micro_protocol_client::CMicroProtocolClient::SubscribeMessage(
    const std::string& strTopic, uint32_t ui32Id, RecieveMessageProc pfnProc, void* pParam, bool bFlag1,
    bool bFlag2, bool bFlag3, bool bFlag4, bool bFlag5)
{
    codec::Bytes aRequest;
    if (!m_bConnected.load() ||
        !codec::BuildSubscribeRequest(strTopic, ui32Id, {bFlag1, bFlag2, bFlag3, bFlag4, bFlag5}, &aRequest))
        return false;
    if (!LclRequest(aRequest))
        return false;
    std::lock_guard<std::mutex> lock(m_mtxSubscription);
    m_aui32SubscriptionID.push_back(ui32Id);
    m_apfnRecieveProc.push_back(pfnProc);
    m_apRecieveParam.push_back(pParam);
    ++m_ui64SubscriptionNum;
    return true;
}

bool j5_plus::micro_protocol_client::CMicroProtocolClient::GetEntryMessage(
    const std::string& strTopic, std::vector<std::string>* pNames, std::vector<CMessageData>* pValues,
    std::vector<CMessageExpiry>* pExpiries, std::vector<uint64_t>* pNumbers)
{
    std::lock_guard<std::mutex> lock(m_mtxSend);
    codec::Bytes aRequest;
    if (m_iSocket.load() < 0 || !m_bConnected.load() || m_bRecvRunning.load() ||
        !codec::BuildGetEntriesRequest(strTopic, pNames != nullptr, pValues != nullptr, pExpiries != nullptr,
                                       pNumbers != nullptr, &aRequest))
        return false;
    if (!LclSendBytes(aRequest.data(), aRequest.size()))
        return false;
    CSocketSource src(*this, false);
    return codec::ReadEntryReply(src, pNames, pValues, pExpiries, pNumbers);
}

bool j5_plus::micro_protocol_client::CMicroProtocolClient::StartCommunication()
{
    std::lock_guard<std::mutex> lock(m_mtxSend);
    if (m_iSocket.load() < 0 || !m_bConnected.load() || m_evStop == nullptr)
        return false;
    (void)te::ResetEvent(m_evStop.get());
    if (m_thRecv.joinable())
        return true;
    m_bStopRecv.store(false);
    m_bRecvRunning.store(true);
    m_thRecv = std::thread(&CMicroProtocolClient::LclRecieveMessageThread, this);
    return true;
}

void j5_plus::micro_protocol_client::CMicroProtocolClient::Disconnect()
{
    if (m_thRecv.joinable() && m_thRecv.get_id() == std::this_thread::get_id()) {
        J5_LOG_ERROR("CMicroProtocolClient::Disconnect() 受信スレッドからは切断できません");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mtxSend);
        if (m_iSocket.load() < 0 && !m_thRecv.joinable())
            return;
        if (m_bConnected.load()) {
            const codec::Bytes aGoodbye = codec::BuildGoodbyeRequest();
            (void)LclSendBytes(aGoodbye.data(), aGoodbye.size());  // the connection ends either way
            m_bConnected.store(false);
        }
        m_strSetupReply.clear();
    }
    m_bStopRecv.store(true);
    if (m_evStop != nullptr)
        (void)te::SetEvent(m_evStop.get());
    if (m_thRecv.joinable())
        m_thRecv.join();
    m_bRecvRunning.store(false);
    {
        std::lock_guard<std::mutex> lock(m_mtxSubscription);
        m_ui64SubscriptionNum = 0;
        m_aui32SubscriptionID.clear();
        m_apfnRecieveProc.clear();
        m_apRecieveParam.clear();
    }
    std::lock_guard<std::mutex> lock(m_mtxSend);
    LclCloseSocket();
}

std::string j5_plus::micro_protocol_client::CMicroProtocolClient::GetSetupReply() const
{
    std::lock_guard<std::mutex> lock(m_mtxSend);
    return m_strSetupReply;
}

RecieveMessageProc
j5_plus::micro_protocol_client::CMicroProtocolClient::LclGetRecieveMessageProc(size_t uipIndex) const
{
    std::lock_guard<std::mutex> lock(m_mtxSubscription);
    return uipIndex < m_apfnRecieveProc.size() ? m_apfnRecieveProc[uipIndex] : nullptr;
}

void* j5_plus::micro_protocol_client::CMicroProtocolClient::LclGetRecieveMessageParam(size_t uipIndex) const
{
    std::lock_guard<std::mutex> lock(m_mtxSubscription);
    return uipIndex < m_apRecieveParam.size() ? m_apRecieveParam[uipIndex] : nullptr;
}

void j5_plus::micro_protocol_client::CMicroProtocolClient::LclRecieveMessageThread() noexcept
{
    common::LogThreadStart("LclRecieveMessageThread");
    try {
        CSocketSource src(*this, true);
        while (m_bConnected.load() && !m_bStopRecv.load() &&
               te::WaitForEvent(m_evStop.get(), 0) == te::WAIT_RETURN_TIMEOUT) {
            uint8_t ui8Marker = 0;
            if (!src.Read(&ui8Marker, 1))
                continue;  // nothing within the time-out; a lost connection ends the loop
            switch (ui8Marker) {
            case codec::kItemBlock: {
                uint8_t ui8Len = 0;
                if (src.Read(&ui8Len, 1))
                    (void)src.Skip(ui8Len);
                break;
            }
            case codec::kItemByte: {
                uint8_t ui8Byte = 0;
                (void)src.Read(&ui8Byte, 1);
                break;
            }
            case codec::kItemDelivery: {
                codec::DELIVERY delivery;
                if (codec::ReadDelivery(src, &delivery) == codec::DeliveryResult::Delivered)
                    LclDispatch(delivery.strTopic, delivery.ui32Id, delivery.eEvent, delivery.value);
                break;
            }
            default:
                break;  // not a marker: skipped
            }
        }
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("CMicroProtocolClient::LclRecieveMessageThread() ") + e.what());
    }
    common::LogThreadEnd("LclRecieveMessageThread");
}

void j5_plus::micro_protocol_client::CMicroProtocolClient::LclDispatch(const std::string& strTopic,
                                                                       uint32_t ui32Id,
                                                                       messageconst::RECIEVE_EVENT eEvent,
                                                                       const CMessageData& value)
{
    std::vector<std::pair<RecieveMessageProc, void*>> aTargets;
    {
        std::lock_guard<std::mutex> lock(m_mtxSubscription);
        for (size_t i = 0; i < m_apfnRecieveProc.size(); ++i)
            if (m_aui32SubscriptionID[i] == ui32Id && m_apfnRecieveProc[i] != nullptr)
                aTargets.emplace_back(m_apfnRecieveProc[i], m_apRecieveParam[i]);
    }
    for (const auto& [pfnProc, pParam] : aTargets)
        (void)pfnProc(strTopic, ui32Id, eEvent, value, pParam);  // the result has no use
}

bool j5_plus::micro_protocol_client::CMicroProtocolClient::LclRequest(const std::vector<uint8_t>& aRequest)
{
    std::lock_guard<std::mutex> lock(m_mtxSend);
    if (m_iSocket.load() < 0 || !m_bConnected.load())
        return false;
    if (!LclSendBytes(aRequest.data(), aRequest.size()))
        return false;
    if (m_bRecvRunning.load())
        return true;
    CSocketSource src(*this, false);
    return codec::ReadAck(src);
}

bool j5_plus::micro_protocol_client::CMicroProtocolClient::LclSendBytes(const uint8_t* pData, size_t nSize)
{
    common::CTimeCount count;
    count.Start();
    size_t nDone = 0;
    while (nDone < nSize) {
        const int iSocket = m_iSocket.load();
        if (iSocket < 0)
            return false;
        // No SIGPIPE when the broker has gone: the error comes back as a result.
        const ssize_t r = ::send(iSocket, pData + nDone, nSize - nDone, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r > 0) {
            nDone += static_cast<size_t>(r);
            continue;
        }
        if (r < 0 && !IsTransient(errno)) {
            LclMarkLost();
            return false;
        }
        if (TimedOut(count))
            return false;
        WaitSlice(iSocket, POLLOUT);
    }
    return true;
}

void j5_plus::micro_protocol_client::CMicroProtocolClient::LclMarkLost()
{
    if (m_bConnected.exchange(false))
        J5_LOG_ERROR("CMicroProtocolClient ブローカーとの接続が切れました");
}

void j5_plus::micro_protocol_client::CMicroProtocolClient::LclCloseSocket() noexcept
{
    const int iSocket = m_iSocket.exchange(-1);
    if (iSocket >= 0)
        (void)::close(iSocket);
}
