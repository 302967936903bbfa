#pragma once

#include "common/serial_data.h"
#include "j5_net/j5_net_tcp_def.h"
#include "j5_net_tcp_client/j5_net_tcp_client.h"
#include "j5_net_tcp_client/j5_net_tcp_client_arg.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace j5_plus::test_record {
class CTestRecordTestInfo;
}

namespace j5_plus::j5_net_tcp_client {

// Base of every client of the controller (one per test type, the scheduler's and the
// system's): owns the transport, numbers the requests, serialises the exchanges of each
// connection kind across the whole process, and carries the system-level messages
// (controller information, the test-record information). Every operation returns
// `COMMUNICATION_ERROR`; the engine's own answer comes back through the first argument.
//
// Threads: an owner's thread and the per-type keep-alive thread use one object. Exchanges,
// connects and disconnects of a kind run under that kind's process-wide mutex; a control and
// a status exchange may run at the same time; only `SetParam` holds both, taken together.
// Sequence numbers are taken atomically.
class CJ5NetTcpClientBase {
public:
    // Milliseconds between two notification polls of the keep-alive thread.
    static constexpr uint32_t sm_dwNotifyTimeOut = 100;

    CJ5NetTcpClientBase();
    CJ5NetTcpClientBase(const CJ5NetTcpClientBase&) = delete;
    CJ5NetTcpClientBase& operator=(const CJ5NetTcpClientBase&) = delete;
    // Closes the control connection, then the status connection.
    virtual ~CJ5NetTcpClientBase();

    // Opens the control connection, then the status connection; when the status connection
    // fails the control connection is closed again and the result is false.
    bool Connect();
    // Closes the control connection, then the status connection.
    void Disconnect();
    // Host always; a port only when not 0. Open connections keep their peer until closed.
    void SetParam(const std::string& strHost, uint16_t ui16PortCtrl, uint16_t ui16PortStat);

    // Message 0x1001. Every out-pointer but `pbResult` may be null. Closes both connections
    // afterwards, also on success; 7, nothing stored, when the answer does not decode.
    j5_net::COMMUNICATION_ERROR GetCtrlInfo(bool* pbResult, j5_net::CTRL_APP_TYPE* peCtrlAppType,
                                            std::string* pstrTestFile, uint16_t* pui16Reserved1,
                                            uint16_t* pui16Reserved2);
    // Message 0x1002: 7 when the record does not encode; a failed exchange closes both.
    j5_net::COMMUNICATION_ERROR SetTestRecordTestInfo(bool* pbResult,
                                                      const test_record::CTestRecordTestInfo& info);
    // Message 0x2003: 6 for a null out, without connecting; 7 when the answer does not decode
    // (the connections stay open).
    j5_net::COMMUNICATION_ERROR GetTestRecordTestInfo(bool* pbResult,
                                                      test_record::CTestRecordTestInfo* pInfo);

protected:
    // Process-wide: one control exchange and one status exchange at a time.
    static std::mutex sm_mtxLockSendRespCtrl;
    static std::mutex sm_mtxLockSendRespStat;

    // The number for the next request (then incremented, wrapping at 16 bits).
    uint16_t LclTakeSequenceNo() { return m_ui16SequenceNo.fetch_add(1); }

    // One request and its response on the control (status) connection, under its kind's mutex.
    j5_net::COMMUNICATION_ERROR LclSendRespCtrl(uint16_t ui16SequenceNo, j5_net::J5_MSG_TCP_CODE eCode,
                                                common::CSerialData* pRequest, bool* pbResult,
                                                common::CSerialData* pResponse);
    j5_net::COMMUNICATION_ERROR LclSendRespStat(uint16_t ui16SequenceNo, j5_net::J5_MSG_TCP_CODE eCode,
                                                common::CSerialData* pRequest, bool* pbResult,
                                                common::CSerialData* pResponse);

    // The notification list of the test type `eType` on the server (methods 0xTT1004 and
    // 0xTT1005 on the control connection, opened on demand; nothing is closed here besides
    // what a failed exchange closes). `GetNotifyList` leaves `pValue` untouched for an entry
    // without payload, else replaces its content with the payload and finalizes it; 6 for a
    // null `pValue` then.
    j5_net::COMMUNICATION_ERROR LclGetNotifyListCount(j5_net::CTRL_APP_TYPE eType, bool* pbResult,
                                                      uint64_t* pui64Count);
    j5_net::COMMUNICATION_ERROR LclGetNotifyList(j5_net::CTRL_APP_TYPE eType, bool* pbResult,
                                                 uint32_t ui32Index, uint32_t* pui32Kind,
                                                 common::CSerialData* pValue);

    // Hands one notification to the per-type frame: its kind and its payload (empty when the
    // kind carries no value).
    using NotifyEntryFn = std::function<void(uint32_t ui32Kind, common::CSerialData& value)>;
    // One poll of the keep-alive thread: fetches the entries from `ui64Index` up to the
    // server's count, in order, and hands each to `fnEntry`, moving `ui64Index` past it. A
    // fetch that fails on the way (the connection, a time-out) ends the poll with the index
    // on that entry, so that the next poll fetches it again and no notification is lost; an
    // entry the server no longer has (`method_failed`) or that does not decode is passed
    // over. A count at or below the index reports nothing. A set `*pbStop` ends the poll
    // before the next fetch.
    void LclPollNotifyList(j5_net::CTRL_APP_TYPE eType, uint64_t& ui64Index, const NotifyEntryFn& fnEntry,
                           const std::atomic<bool>* pbStop = nullptr);

    // The method patterns every client is built of. Each opens both connections first (1,
    // nothing sent, when that fails), takes a sequence number, exchanges on the connection
    // `eConn` names, and closes both connections after a failed exchange, or after every
    // exchange with `bAlwaysDisconnect`.
    //
    // A command: the arguments in parameter order as the payload (none: no payload); 7, nothing
    // sent, when one does not encode.
    template <typename... Args>
    j5_net::COMMUNICATION_ERROR LclCommand(j5_net::CONNECTION_TYPE eConn, bool bAlwaysDisconnect,
                                           bool* pbResult, j5_net::J5_MSG_TCP_CODE eCode, Args&&... args)
    {
        if constexpr (sizeof...(Args) == 0) {
            return LclCall(eConn, bAlwaysDisconnect, eCode, nullptr, pbResult, nullptr);
        } else {
            common::CSerialData request;
            if (!(WriteArg(request, args) && ...) || !request.Finalize())
                return j5_net::COMMUNICATION_ERROR_SERIALIZE;
            return LclCall(eConn, bAlwaysDisconnect, eCode, &request, pbResult, nullptr);
        }
    }
    // A query: 6 for a null `pRecord` before anything else, the arguments as for a command, and
    // the answer decoded into `*pRecord` by its `Serialize`; 7 when it does not decode (an
    // answer without payload included), the connections then left as they are.
    template <typename R, typename... Args>
    j5_net::COMMUNICATION_ERROR LclQuery(j5_net::CONNECTION_TYPE eConn, bool bAlwaysDisconnect,
                                         bool* pbResult, j5_net::J5_MSG_TCP_CODE eCode, R* pRecord,
                                         Args&&... args)
    {
        if (pRecord == nullptr)
            return j5_net::COMMUNICATION_ERROR_ARGUMENT;
        common::CSerialData request;
        common::CSerialData* pRequest = nullptr;
        if constexpr (sizeof...(Args) > 0) {
            if (!(WriteArg(request, args) && ...) || !request.Finalize())
                return j5_net::COMMUNICATION_ERROR_SERIALIZE;
            pRequest = &request;
        }
        common::CSerialData response;
        const j5_net::COMMUNICATION_ERROR eResult =
            LclCall(eConn, bAlwaysDisconnect, eCode, pRequest, pbResult, &response);
        if (eResult != j5_net::COMMUNICATION_ERROR_NONE)
            return eResult;
        return LclReadable(response) && pRecord->Serialize(&response) ? j5_net::COMMUNICATION_ERROR_NONE
                                                                      : j5_net::COMMUNICATION_ERROR_SERIALIZE;
    }

    // One exchange of the patterns above: `Connect`, a sequence number, the exchange, then
    // `Disconnect` as the rule says.
    j5_net::COMMUNICATION_ERROR LclCall(j5_net::CONNECTION_TYPE eConn, bool bAlwaysDisconnect,
                                        j5_net::J5_MSG_TCP_CODE eCode, common::CSerialData* pRequest,
                                        bool* pbResult, common::CSerialData* pResponse);
    // Puts an answer into reading mode. One without payload is left empty and unfinalized by
    // the transport, and a record's `Serialize` would write into it and report success.
    static bool LclReadable(common::CSerialData& response);

    // The transport; connect and disconnect it under the mutex of the connection's kind.
    CJ5NetTcpClient m_client;

private:
    j5_net::COMMUNICATION_ERROR LclSendResp(bool bCtrl, uint16_t ui16SequenceNo,
                                            j5_net::J5_MSG_TCP_CODE eCode, common::CSerialData* pRequest,
                                            bool* pbResult, common::CSerialData* pResponse);

    std::atomic<uint16_t> m_ui16SequenceNo{0};
};

}  // namespace j5_plus::j5_net_tcp_client
