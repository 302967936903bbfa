#pragma once

#include "common/data_array/data_array_integer_t_private.h"
#include "common/thread_event.h"
#include "micro_protocol_client/message_const.h"
#include "micro_protocol_client/message_data.h"
#include "micro_protocol_client/message_expiry.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace j5_plus::micro_protocol_client {

// Called on the receive thread for each delivered message of a subscription: the topic, the
// subscription id, the event, the value (type none with `RECIEVE_EVENT_4`) and the parameter
// given with the subscription. The result is ignored.
using RecieveMessageProc = bool (*)(const std::string& strTopic, uint32_t ui32Id,
                                    messageconst::RECIEVE_EVENT eEvent, const CMessageData& data,
                                    void* pParam);

// The controller's client of the energy manager's message broker: one TCP connection, requests
// in the broker's byte form, and a receive thread that hands deliveries to the subscriptions.
//
// States: closed; connected with replies read by the calling thread (each request waits for
// its acknowledgement, entries can be read); connected with the receive thread running
// (requests return once sent, the thread consumes acknowledgements). Subscriptions live until
// `Disconnect`.
//
// Threads: any thread may send; requests go out whole, one at a time, under `m_mtxSend`, and
// while the caller reads replies itself a request and its reply form one unit under it.
// Callbacks run on the receive thread without any lock of the client held. The client notices a
// connection that the broker closed or that failed (a read or a send reporting it): it clears
// its connected flag, so `IsConnected` tells the link that the broker is gone.
//
// Every wait (5000 ms per send, reply or part of a delivery, counted in whole seconds) runs on
// the foundation clock, so `J5_TIME_SCALE` shortens it.
class CMicroProtocolClient {
public:
    static constexpr uint16_t sm_ui16DefaultPort = 10002;
    static constexpr uint32_t sm_ui32TimeoutMs = 5000;

    // Resolves the host (IPv4) once; when that fails every `Connect` fails. Port 0 means 10002.
    CMicroProtocolClient(const std::string& strHost, uint16_t ui16Port);
    CMicroProtocolClient(const CMicroProtocolClient&) = delete;
    CMicroProtocolClient& operator=(const CMicroProtocolClient&) = delete;
    virtual ~CMicroProtocolClient();

    // Connects and runs the opening exchange (hello, set-up with `ui32SetupValue`, the set-up
    // reply). False when already connected or open, or when any step fails (then closed).
    bool Connect(uint32_t ui32SetupValue);
    bool IsConnected() const { return m_bConnected.load(); }

    // The requests. False when not connected, when the request cannot be encoded (an empty
    // topic, a value of type none, an empty string or binary anywhere, an expiry kind outside
    // 0 to 3: nothing is sent), or when the send or, without the receive thread, the
    // acknowledgement fails.
    bool PublishMessage(const std::string& strTopic, const CMessageData& value);
    // Without an expiry the entry is put with kind 1.
    bool PutMessage(const std::string& strTopic, const CMessageData& value, const CMessageExpiry* pExpiry);
    bool DeleteMessage(const std::string& strTopic);
    // Records the subscription once the broker has taken it. Subscribe before
    // `StartCommunication`.
    bool SubscribeMessage(const std::string& strTopic, uint32_t ui32Id, RecieveMessageProc pfnProc,
                          void* pParam, bool bFlag1, bool bFlag2, bool bFlag3, bool bFlag4, bool bFlag5);

    // The stored entries under `strTopic` (a prefix), with the parts whose lists are given. Only
    // while the receive thread does not run. On failure the lists are left as they were.
    bool GetEntryMessage(const std::string& strTopic, std::vector<std::string>* pNames,
                         std::vector<CMessageData>* pValues, std::vector<CMessageExpiry>* pExpiries,
                         std::vector<uint64_t>* pNumbers);

    // Starts the receive thread (true also when it runs already).
    bool StartCommunication();

    // Ends the receive thread, says goodbye when connected, forgets the subscriptions and closes
    // the connection. From the receive thread (a callback) it cannot join that thread: it logs
    // an error line and changes nothing.
    void Disconnect();

    // The text the broker sent when the connection was opened; empty when closed.
    std::string GetSetupReply() const;

private:
    class CSocketSource;

    RecieveMessageProc LclGetRecieveMessageProc(size_t uipIndex) const;
    void* LclGetRecieveMessageParam(size_t uipIndex) const;

    void LclRecieveMessageThread() noexcept;
    void LclDispatch(const std::string& strTopic, uint32_t ui32Id, messageconst::RECIEVE_EVENT eEvent,
                     const CMessageData& value);
    // Sends a request; without the receive thread, also reads its acknowledgement. Holds
    // `m_mtxSend` for both.
    bool LclRequest(const std::vector<uint8_t>& aRequest);
    bool LclSendBytes(const uint8_t* pData, size_t nSize);
    // The connection is gone: clears the connected flag (once, with a trace line).
    void LclMarkLost();
    void LclCloseSocket() noexcept;

    std::string m_strAddress;  // dotted IPv4; empty when the host could not be resolved
    uint16_t m_ui16Port = sm_ui16DefaultPort;
    std::atomic<int> m_iSocket{-1};
    std::atomic<bool> m_bConnected{false};
    std::string m_strSetupReply;  // guarded by m_mtxSend
    std::thread m_thRecv;
    common::thread_event::UniqueEvent m_evStop;  // auto-reset; asks the receive thread to end
    std::atomic<bool> m_bStopRecv{false};        // the same request, seen between reads
    std::atomic<bool> m_bRecvRunning{false};
    uint64_t m_ui64SubscriptionNum = 0;
    common::CDataArrayIntegerT<unsigned int> m_aui32SubscriptionID;
    std::vector<RecieveMessageProc> m_apfnRecieveProc;
    std::vector<void*> m_apRecieveParam;

    // Serialises requests (and, without the receive thread, each request with its reply).
    mutable std::mutex m_mtxSend;
    // Guards the subscription table; held only to copy from it, never across a callback.
    mutable std::mutex m_mtxSubscription;
};

}  // namespace j5_plus::micro_protocol_client
