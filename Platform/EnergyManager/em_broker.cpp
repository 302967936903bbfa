#include "Platform/EnergyManager/em_broker.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

using j5_plus::common::ScaledClock;

namespace {

// The server thread looks at the clock at least this often, for expiries.
constexpr std::chrono::milliseconds kIdleWait(100);
constexpr uint8_t kAckOk = 20;
constexpr uint8_t kAckRefused = 21;

}  // namespace

plat_em::CEmBroker::CEmBroker(BrokerOptions options) : m_options(std::move(options)) {}

plat_em::CEmBroker::~CEmBroker()
{
    Stop();
}

bool plat_em::CEmBroker::Start()
{
    if (m_thServer.joinable())
        return true;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(m_options.ui16Port);
    if (::inet_pton(AF_INET, m_options.strAddress.c_str(), &addr.sin_addr) != 1)
        return false;
    const int iListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (iListen < 0)
        return false;
    const int iOne = 1;
    (void)::setsockopt(iListen, SOL_SOCKET, SO_REUSEADDR, &iOne, sizeof(iOne));
    socklen_t nLen = sizeof(addr);
    if (::bind(iListen, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(iListen, 16) != 0 ||
        ::getsockname(iListen, reinterpret_cast<sockaddr*>(&addr), &nLen) != 0) {
        ::close(iListen);
        return false;
    }
    const int iWake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (iWake < 0) {
        ::close(iListen);
        return false;
    }
    m_iListen = iListen;
    m_iWake = iWake;
    m_ui16Port.store(ntohs(addr.sin_port));
    m_bStop.store(false);
    m_thServer = std::thread(&CEmBroker::LclServerThread, this);
    return true;
}

void plat_em::CEmBroker::Stop()
{
    if (!m_thServer.joinable())
        return;
    m_bStop.store(true);
    LclWake();
    m_thServer.join();
    std::lock_guard<std::mutex> lock(m_mtx);
    for (Connection& conn : m_connections)
        LclClose(conn);
    m_connections.clear();
    m_subscriptions.clear();
    ::close(m_iListen);
    ::close(m_iWake);
    m_iListen = -1;
    m_iWake = -1;
}

void plat_em::CEmBroker::Put(const std::string& strTopic, const Bytes& value, const Bytes& expiry)
{
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        LclStore(strTopic, value, expiry);
    }
    LclWake();
}

void plat_em::CEmBroker::Publish(const std::string& strTopic, const Bytes& value)
{
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        LclDeliver(strTopic, kEventPublished, &value);
    }
    LclWake();
}

bool plat_em::CEmBroker::Delete(const std::string& strTopic)
{
    bool bFound = false;
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        bFound = LclRemove(strTopic);
    }
    LclWake();
    return bFound;
}

std::optional<plat_em::EntrySnapshot> plat_em::CEmBroker::GetEntry(const std::string& strTopic) const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    const auto it = m_entries.find(strTopic);
    if (it == m_entries.end())
        return std::nullopt;
    return EntrySnapshot{it->second.value, it->second.expiry, it->second.ui64Number};
}

void plat_em::CEmBroker::SetAckMode(AckMode eMode)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_eAckMode = eMode;
}

void plat_em::CEmBroker::SetRefusedTopic(const std::string& strTopic)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_strRefusedTopic = strTopic;
}

void plat_em::CEmBroker::SetRawEntryReply(const Bytes& reply)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_rawEntryReply = reply;
}

void plat_em::CEmBroker::SendRaw(const Bytes& bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        for (Connection& conn : m_connections)
            conn.out.insert(conn.out.end(), bytes.begin(), bytes.end());
    }
    LclWake();
}

void plat_em::CEmBroker::DropConnections()
{
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        for (Connection& conn : m_connections) {
            conn.out.clear();
            conn.bClosing = true;
        }
    }
    LclWake();
}

std::vector<plat_em::ReceivedRequest> plat_em::CEmBroker::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_requests;
}

std::vector<plat_em::ReceivedRequest> plat_em::CEmBroker::RequestsOf(uint8_t ui8Kind,
                                                                     const std::string& strTopic) const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    std::vector<ReceivedRequest> out;
    for (const ReceivedRequest& r : m_requests)
        if (r.req.ui8Kind == ui8Kind && (strTopic.empty() || r.req.strTopic == strTopic))
            out.push_back(r);
    return out;
}

plat_em::Bytes plat_em::CEmBroker::ReceivedBytes(uint32_t ui32Conn) const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    const auto it = m_recorded.find(ui32Conn);
    return it == m_recorded.end() ? Bytes() : it->second;
}

size_t plat_em::CEmBroker::OpenConnections() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_connections.size();
}

size_t plat_em::CEmBroker::SubscriptionCount() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_subscriptions.size();
}

void plat_em::CEmBroker::SetPutObserver(std::function<void(const std::string&)> fnObserver)
{
    std::lock_guard<std::mutex> lock(m_mtxObserver);
    m_fnPutObserver = std::move(fnObserver);
}

void plat_em::CEmBroker::LclServerThread() noexcept
{
    std::vector<pollfd> aPoll;
    while (!m_bStop.load()) {
        int iTimeoutMs = 0;
        {
            std::lock_guard<std::mutex> lock(m_mtx);
            aPoll.clear();
            aPoll.push_back({m_iListen, POLLIN, 0});
            aPoll.push_back({m_iWake, POLLIN, 0});
            for (const Connection& conn : m_connections)
                aPoll.push_back({conn.iFd, static_cast<short>(POLLIN | (conn.out.empty() ? 0 : POLLOUT)), 0});
            iTimeoutMs = LclPollTimeoutMs();
        }
        if (::poll(aPoll.data(), aPoll.size(), iTimeoutMs) < 0 && errno != EINTR)
            break;
        uint64_t ui64Drain = 0;
        (void)::read(m_iWake, &ui64Drain, sizeof(ui64Drain));

        std::vector<std::string> astrPutTopics;
        {
            std::lock_guard<std::mutex> lock(m_mtx);
            if ((aPoll[0].revents & POLLIN) != 0)
                LclAccept();
            // Connections only change on this thread, so the poll entries still line up; the
            // ones accepted just now are read on the next turn.
            for (size_t i = 2; i < aPoll.size(); ++i) {
                Connection& conn = m_connections[i - 2];
                if (conn.bClosing)
                    continue;
                if ((aPoll[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                    continue;
                // A peer that sends its last requests and closes at once is read to its end in
                // one go: what arrived before the end is still handled (and recorded).
                const bool bOpen = LclRead(conn);
                const bool bInputOk = LclHandleInput(conn, astrPutTopics);
                if (!bOpen || !bInputOk) {
                    conn.out.clear();
                    conn.bClosing = true;
                }
            }
            LclExpire();
            for (Connection& conn : m_connections)
                if (!conn.out.empty() && !LclWrite(conn)) {
                    conn.out.clear();
                    conn.bClosing = true;
                }
            for (Connection& conn : m_connections)
                if (conn.bClosing && conn.out.empty())
                    LclClose(conn);
            std::erase_if(m_connections, [](const Connection& c) { return c.iFd < 0; });
        }
        if (!astrPutTopics.empty()) {
            std::lock_guard<std::mutex> lock(m_mtxObserver);
            if (m_fnPutObserver)
                for (const std::string& strTopic : astrPutTopics)
                    m_fnPutObserver(strTopic);
        }
    }
}

void plat_em::CEmBroker::LclAccept()
{
    for (;;) {
        const int iFd = ::accept4(m_iListen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (iFd < 0)
            return;
        if (m_connections.size() >= m_options.uMaxConnections) {
            ::close(iFd);
            continue;
        }
        Connection conn;
        conn.ui32Number = m_ui32NextConn++;
        conn.iFd = iFd;
        m_recorded[conn.ui32Number];
        m_connections.push_back(std::move(conn));
    }
}

bool plat_em::CEmBroker::LclRead(Connection& conn)
{
    uint8_t aBuf[16384];
    for (;;) {
        const ssize_t r = ::recv(conn.iFd, aBuf, sizeof(aBuf), 0);
        if (r > 0) {
            conn.in.insert(conn.in.end(), aBuf, aBuf + r);
            Bytes& rec = m_recorded[conn.ui32Number];
            const size_t nKeep = std::min<size_t>(static_cast<size_t>(r),
                                                  m_options.uMaxRecordedBytes -
                                                      std::min(m_options.uMaxRecordedBytes, rec.size()));
            rec.insert(rec.end(), aBuf, aBuf + nKeep);
            continue;
        }
        if (r == 0)
            return false;
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
}

bool plat_em::CEmBroker::LclWrite(Connection& conn)
{
    while (!conn.out.empty()) {
        const ssize_t r = ::send(conn.iFd, conn.out.data(), conn.out.size(), MSG_NOSIGNAL);
        if (r > 0) {
            conn.out.erase(conn.out.begin(), conn.out.begin() + r);
            continue;
        }
        return r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    }
    return true;
}

bool plat_em::CEmBroker::LclHandleInput(Connection& conn, std::vector<std::string>& astrPutTopics)
{
    size_t nDone = 0;
    while (!conn.bClosing) {
        Request req;
        size_t nLen = 0;
        const FrameResult r = FrameRequest(conn.in.data() + nDone, conn.in.size() - nDone, &req, &nLen);
        if (r == FrameResult::Bad)
            return false;
        if (r == FrameResult::NeedMore)
            break;
        m_requests.push_back(
            {conn.ui32Number, req, Bytes(conn.in.begin() + nDone, conn.in.begin() + nDone + nLen)});
        nDone += nLen;
        LclHandle(conn, req, astrPutTopics);
    }
    conn.in.erase(conn.in.begin(), conn.in.begin() + nDone);
    return true;
}

void plat_em::CEmBroker::LclHandle(Connection& conn, const Request& req,
                                   std::vector<std::string>& astrPutTopics)
{
    const bool bRefused = !m_strRefusedTopic.empty() && req.strTopic == m_strRefusedTopic;
    switch (req.ui8Kind) {
    case kReqHello:
        LclAck(conn, true);
        break;
    case kReqSetup:
        LclAck(conn, true);
        if (m_eAckMode == AckMode::Normal)
            (void)AppendTextBlock(conn.out, m_options.strSetupReply);
        break;
    case kReqPublish:
        LclAck(conn, !bRefused);
        if (!bRefused)
            LclDeliver(req.strTopic, kEventPublished, &req.value);
        break;
    case kReqPut:
        LclAck(conn, !bRefused);
        if (!bRefused) {
            LclStore(req.strTopic, req.value, req.expiry);
            astrPutTopics.push_back(req.strTopic);
        }
        break;
    case kReqDelete:
        LclAck(conn, true);
        (void)LclRemove(req.strTopic);
        break;
    case kReqGetEntries:
        LclEntryReply(conn, req);
        break;
    case kReqSubscribe:
        LclAck(conn, true);
        m_subscriptions.push_back({conn.ui32Number, req.ui32Id, req.strTopic});
        break;
    case kReqGoodbye:
        conn.bClosing = true;
        break;
    default:
        break;
    }
}

void plat_em::CEmBroker::LclAck(Connection& conn, bool bOk)
{
    if (m_eAckMode == AckMode::Silent)
        return;
    AppendByteItem(conn.out, bOk && m_eAckMode == AckMode::Normal ? kAckOk : kAckRefused);
}

void plat_em::CEmBroker::LclStore(const std::string& strTopic, const Bytes& value, const Bytes& expiry)
{
    Entry entry;
    entry.value = value;
    entry.expiry = expiry;
    uint64_t ui64Ms = 0;
    if (!ExpiryMs(expiry, &entry.bExpires, &ui64Ms))
        entry.bExpires = false;
    if (entry.bExpires)
        entry.tpExpires = ScaledClock::now() + std::chrono::milliseconds(ui64Ms);
    const auto it = m_entries.find(strTopic);
    const bool bNew = it == m_entries.end();
    entry.ui64Number = bNew ? m_ui64NextNumber++ : it->second.ui64Number;
    m_entries[strTopic] = std::move(entry);
    LclDeliver(strTopic, bNew ? kEventCreated : kEventChanged, &value);
}

void plat_em::CEmBroker::LclDeliver(const std::string& strTopic, uint8_t ui8Event, const Bytes* pValue)
{
    for (const Subscription& sub : m_subscriptions) {
        if (sub.strTopic != strTopic)
            continue;
        for (Connection& conn : m_connections)
            if (conn.ui32Number == sub.ui32Conn && !conn.bClosing)
                AppendDelivery(conn.out, sub.ui32Id, ui8Event, strTopic, pValue);
    }
}

bool plat_em::CEmBroker::LclRemove(const std::string& strTopic)
{
    if (m_entries.erase(strTopic) == 0)
        return false;
    LclDeliver(strTopic, kEventGone, nullptr);
    return true;
}

void plat_em::CEmBroker::LclExpire()
{
    const auto now = ScaledClock::now();
    std::vector<std::string> astrGone;
    for (const auto& [strTopic, entry] : m_entries)
        if (entry.bExpires && entry.tpExpires <= now)
            astrGone.push_back(strTopic);
    for (const std::string& strTopic : astrGone)
        (void)LclRemove(strTopic);
}

void plat_em::CEmBroker::LclEntryReply(Connection& conn, const Request& req)
{
    if (!m_rawEntryReply.empty()) {
        conn.out.insert(conn.out.end(), m_rawEntryReply.begin(), m_rawEntryReply.end());
        return;
    }
    const bool bNames = req.aui8Flags[0] != 0;
    const bool bValues = req.aui8Flags[1] != 0;
    const bool bExpiries = req.aui8Flags[2] != 0;
    const bool bNumbers = req.aui8Flags[3] != 0;
    std::vector<const std::pair<const std::string, Entry>*> aMatch;
    for (auto it = m_entries.lower_bound(req.strTopic);
         it != m_entries.end() && it->first.compare(0, req.strTopic.size(), req.strTopic) == 0; ++it)
        if (it->first.size() <= 251)  // a name longer than a block can hold is not listed
            aMatch.push_back(&*it);
    Bytes count;
    AppendU32(count, static_cast<uint32_t>(aMatch.size()));
    AppendBlockItem(conn.out, count.data(), 4);
    for (const auto* pEntry : aMatch) {
        if (bNames)
            (void)AppendTextBlock(conn.out, pEntry->first);
        if (bValues)
            (void)AppendMarkedValue(conn.out, pEntry->second.value.data(), pEntry->second.value.size());
        if (bExpiries)
            (void)AppendMarkedExpiry(conn.out, pEntry->second.expiry);
        if (bNumbers) {
            Bytes number;
            AppendU64(number, pEntry->second.ui64Number);
            AppendBlockItem(conn.out, number.data(), 8);
        }
    }
}

void plat_em::CEmBroker::LclClose(Connection& conn)
{
    if (conn.iFd < 0)
        return;
    ::close(conn.iFd);
    conn.iFd = -1;
    const uint32_t ui32Number = conn.ui32Number;
    std::erase_if(m_subscriptions, [ui32Number](const Subscription& s) { return s.ui32Conn == ui32Number; });
}

void plat_em::CEmBroker::LclWake()
{
    if (m_iWake < 0)
        return;
    const uint64_t ui64One = 1;
    (void)::write(m_iWake, &ui64One, sizeof(ui64One));
}

int plat_em::CEmBroker::LclPollTimeoutMs() const
{
    auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(kIdleWait);
    const auto now = ScaledClock::now();
    for (const auto& [strTopic, entry] : m_entries)
        if (entry.bExpires)
            wait = std::min(wait, std::max(std::chrono::nanoseconds(0), entry.tpExpires - now));
    return j5_plus::common::RealTimeoutMs(wait);
}
