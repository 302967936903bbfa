#pragma once

#include "common/scaled_clock.h"

#include "Platform/EnergyManager/em_wire.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace plat_em {

// How the broker answers the requests that take an acknowledgement.
enum class AckMode {
    Normal,  // the byte item 20
    Refuse,  // the byte item 21: the request failed
    Silent,  // nothing: the client's wait runs out
};

struct BrokerOptions {
    std::string strAddress = "127.0.0.1";  // loopback unless told otherwise
    uint16_t ui16Port = 0;                 // 0: a free port
    std::string strSetupReply = "em-broker-stand-in";
    size_t uMaxConnections = 32;
    size_t uMaxRecordedBytes = 4U << 20;  // per connection
};

// A request as it arrived, for conformance tests.
struct ReceivedRequest {
    uint32_t ui32Conn = 0;  // connection number, from 1 in order of acceptance
    Request req;
    Bytes raw;  // the request's bytes
};

// A stored entry.
struct EntrySnapshot {
    Bytes value;
    Bytes expiry;
    uint64_t ui64Number = 0;
};

// A stand-in for the energy manager's message broker: one TCP listener, any number of clients
// (up to a cap), entries with expiry, subscriptions by exact topic, deliveries on put
// (51 new, 52 replaced), publish (53), delete and expiry (54, no value), get-entries by topic
// prefix in the marked encoding, acknowledgements, the set-up reply. It records what each
// connection sent. A request that cannot be framed closes its connection (nothing else can be
// read from it); so does one longer than the request cap.
//
// One server thread does all socket work; the test's threads call the local operations (the
// energy manager's puts, fault injection, the records). `m_mtx` guards the whole state; the
// server thread holds it while it handles a request, never while it waits, and the put observer
// is called without it. Waits and expiries run on the foundation clock.
class CEmBroker final {
public:
    explicit CEmBroker(BrokerOptions options = {});
    ~CEmBroker();
    CEmBroker(const CEmBroker&) = delete;
    CEmBroker& operator=(const CEmBroker&) = delete;

    // Listens and starts the server thread; false when the address cannot be bound.
    bool Start();
    // Closes every connection and the listener, as a broker that dies would, and joins the
    // thread. The entries are kept; `Start` listens again (on a new port when the port was 0).
    void Stop();
    bool IsRunning() const { return m_thServer.joinable(); }
    uint16_t Port() const { return m_ui16Port.load(); }

    // The local participant (the energy manager): the same effects as a client's requests.
    void Put(const std::string& strTopic, const Bytes& value, const Bytes& expiry);
    void Publish(const std::string& strTopic, const Bytes& value);
    bool Delete(const std::string& strTopic);
    std::optional<EntrySnapshot> GetEntry(const std::string& strTopic) const;

    // Fault injection.
    void SetAckMode(AckMode eMode);
    // Puts and publishes on this topic are refused (empty: none).
    void SetRefusedTopic(const std::string& strTopic);
    // Bytes sent as they are to every open connection (malformed items, oversized replies).
    void SendRaw(const Bytes& bytes);
    // Get-entries requests are answered with these bytes instead of the entries (empty: the
    // entries again).
    void SetRawEntryReply(const Bytes& reply);
    // Closes the clients' connections; the listener stays.
    void DropConnections();

    // Records.
    std::vector<ReceivedRequest> Requests() const;
    std::vector<ReceivedRequest> RequestsOf(uint8_t ui8Kind, const std::string& strTopic) const;
    Bytes ReceivedBytes(uint32_t ui32Conn) const;
    size_t OpenConnections() const;
    size_t SubscriptionCount() const;

    // Called on the server thread after a client's put, with its topic (not under `m_mtx`). Once
    // this returns, the previous observer is no longer running.
    void SetPutObserver(std::function<void(const std::string&)> fnObserver);

private:
    struct Entry {
        Bytes value;
        Bytes expiry;
        uint64_t ui64Number = 0;
        bool bExpires = false;
        j5_plus::common::ScaledClock::time_point tpExpires{};
    };
    struct Subscription {
        uint32_t ui32Conn = 0;
        uint32_t ui32Id = 0;
        std::string strTopic;
    };
    struct Connection {
        uint32_t ui32Number = 0;
        int iFd = -1;
        Bytes in;
        Bytes out;
        Bytes recorded;
        bool bClosing = false;  // close once `out` is sent
    };

    void LclServerThread() noexcept;
    void LclAccept();
    bool LclRead(Connection& conn);
    bool LclWrite(Connection& conn);
    // Handles every whole request buffered on the connection; false: close it.
    bool LclHandleInput(Connection& conn, std::vector<std::string>& astrPutTopics);
    void LclHandle(Connection& conn, const Request& req, std::vector<std::string>& astrPutTopics);
    void LclAck(Connection& conn, bool bOk);
    void LclStore(const std::string& strTopic, const Bytes& value, const Bytes& expiry);
    void LclDeliver(const std::string& strTopic, uint8_t ui8Event, const Bytes* pValue);
    bool LclRemove(const std::string& strTopic);
    void LclExpire();
    void LclEntryReply(Connection& conn, const Request& req);
    void LclClose(Connection& conn);
    void LclWake();
    int LclPollTimeoutMs() const;

    BrokerOptions m_options;
    std::atomic<uint16_t> m_ui16Port{0};
    int m_iListen = -1;
    int m_iWake = -1;  // eventfd: wakes the server thread for the local operations
    std::atomic<bool> m_bStop{false};
    std::thread m_thServer;

    mutable std::mutex m_mtx;  // guards everything below
    std::map<std::string, Entry> m_entries;
    uint64_t m_ui64NextNumber = 1;
    std::vector<Subscription> m_subscriptions;
    std::vector<Connection> m_connections;
    uint32_t m_ui32NextConn = 1;
    std::vector<ReceivedRequest> m_requests;
    std::map<uint32_t, Bytes> m_recorded;  // connection number -> bytes received, kept after close
    AckMode m_eAckMode = AckMode::Normal;
    std::string m_strRefusedTopic;
    Bytes m_rawEntryReply;
    // Held around every call of the observer and while it is replaced; taken after `m_mtx` is
    // released, never with it.
    std::mutex m_mtxObserver;
    std::function<void(const std::string&)> m_fnPutObserver;
};

}  // namespace plat_em
