#pragma once

#include "common/thread_event.h"
#include "j5_net/j5_net_tcp.h"
#include "j5_net/j5_net_tcp_def.h"
#include "j5_net_tcp_server/j5_net_tcp_server_setting.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::j5_net {
class CJ5NetHeaderTcp;
}

namespace j5_plus::j5_net_tcp_server {

class CJ5NetTcpServerBase;

// A receive-thread slot of a port. `iState` is written by the receive thread as its last act
// (1 running, 0 ended by the port's stop event, -1 ended by a failure or a lost connection);
// the other fields only under the port's slot lock.
struct THREAD_STATE_ELM_TAG {
    bool bUse = false;
    std::thread thread;
    std::atomic<int32_t> iState{0};
    uint64_t ui64Connection = 0;  // the connection served, for the lost-connection stop
    // A second descriptor of that connection, only ever polled: it tells the accept thread that
    // the peer has gone before the receive thread has noticed.
    int iWatch = -1;
};

// The controller's TCP server: a control port and a status port, each with one accept thread
// and at most two receive threads; every request is checked, admitted under the rule of
// control ownership and handed to the server object of its application type, or answered
// here for the system-level messages.
//
// One object per process, created by the control daemon's thread, which also makes every
// public call. The control state (which type holds control, the peer that began its test) and
// the per-type server objects are process-wide, shared by every object.
//
// Security, none of which changes a byte on the wire (`CJ5NetTcpServerSetting`):
// - it listens on 127.0.0.1 unless the settings name an address, and admits at accept only
//   the peers the settings allow;
// - methods that start excitation or raise its level are honoured only from the peer address
//   that began the test (answered with result 0 from any other);
// - a request's payload length is capped and its buffer grows only as bytes arrive; a request
//   must arrive whole, and a response be read, within the port's time-out plus an allowance
//   for its size, else the connection is closed, so slow or idle peers cannot hold the slots;
// - a header with a wrong magic closes its connection;
// - the stop on lost communication fires when the connection that began the test is lost,
//   whatever other connections exist;
// - a test begin the engine refused does not take control, and a test end gives control back
//   only once the engine no longer holds the test.
//
// Threads: the owner's thread (public calls), one accept thread per started port, up to two
// receive threads per port; receive threads of both ports serve method calls concurrently.
// Locks: each port's slot lock guards its slots and is never held during a method call; one
// server-wide lock covers admission and the control-state update after a call, never the call.
class CJ5NetTcpServer {
public:
    static constexpr int sm_iListenBacklog = 2;
    static constexpr uint16_t sm_ui16ThreadCountCtrl = 2;
    static constexpr uint16_t sm_ui16ThreadCountStat = 2;
    // Longest silence of a peer (s): waiting for a request, within one, or reading an answer.
    static constexpr int16_t sm_i16ReceiveTimeOutSecCtrl = 10;
    static constexpr int16_t sm_i16ReceiveTimeOutSecStat = 90;
    static constexpr uint32_t sm_dwAcceptTimeOut = 1000;  // ms
    static constexpr uint32_t sm_ui32AcceptTimeOutMs = 1000;

    // Settings from the environment (`CJ5NetTcpServerSetting::FromEnvironment`); the
    // library's own per-type server objects are taken in at the first construction.
    CJ5NetTcpServer();
    CJ5NetTcpServer(const CJ5NetTcpServer&) = delete;
    CJ5NetTcpServer& operator=(const CJ5NetTcpServer&) = delete;
    // Stops both ports, joining every thread.
    virtual ~CJ5NetTcpServer();

    // Opens the port (0: 7760, 7761 for status) and starts its accept thread; true at once
    // when already started. False, with an error line, when it cannot listen.
    bool AcceptStartCtrl(uint16_t ui16Port);
    bool AcceptStartStat(uint16_t ui16Port);
    // Stops the accept thread and every receive thread of the port, joined before return.
    // Always true.
    bool AcceptStopCtrl();
    bool AcceptStopStat();

    // Sets the emulation flag of every type's server object but the system's.
    void SetEmulationMode(bool bEmulation);
    // Whether a type holds control.
    bool IsControl() const;
    // Whether the controlling type reports running excitation; false when none holds control.
    bool IsStart();
    // The daemon-error stop of the controlling type; nothing when none holds control.
    void InterruptTest();
    // The controlling type's test end; true when it gave control back. False when no type
    // holds control or its engine still holds the test.
    bool InterruptTestEnd();

    // Replaces the settings for ports started afterwards.
    void SetServerSetting(const CJ5NetTcpServerSetting& setting);
    const CJ5NetTcpServerSetting& GetServerSetting() const { return m_setting; }

    // Puts `pServer` in charge of application type `eType` for the rest of the process (the
    // engines behind it are one per process too) and registers its notification callback.
    // False, nothing taken, for a type without a server slot (0, 0x0D, unknown), a null
    // object, or a type that has one already.
    static bool InstallTypeServer(j5_net::CTRL_APP_TYPE eType, std::unique_ptr<CJ5NetTcpServerBase> pServer);

private:
    // One port: its listening socket and threads. The slot lock guards `aSlots`.
    struct PORT_STATE {
        j5_net::CONNECTION_TYPE eKind = j5_net::CONNECTION_TYPE_CTRL;
        int16_t i16TimeOutSec = 0;
        bool bStarted = false;
        std::thread thAccept;
        j5_net::CJ5NetSocket listen;  // used and closed by the accept thread while it runs
        common::thread_event::UniqueEvent hStop;
        CJ5NetTcpServerSetting setting;  // as the port was started
        std::mutex mtxSlots;
        THREAD_STATE_ELM_TAG aSlots[2];
    };

    // A connection as its receive thread serves it.
    struct CONNECTION {
        PORT_STATE* pPort = nullptr;
        size_t uiSlot = 0;
        uint32_t ui32Peer = 0;  // IPv4, host order
        uint64_t ui64Id = 0;
    };

    bool LclAcceptStart(PORT_STATE& port, uint16_t ui16Port, uint16_t ui16DefaultPort);
    static void LclAcceptStop(PORT_STATE& port);

    static int LclListen(uint32_t ui32Address, uint16_t ui16Port, int iBacklog, int* piErrNo);
    static bool LclDisconnect(int iSocket);
    static void LclAcceptThread(PORT_STATE* pPort);
    static bool LclReceiveStart(PORT_STATE& port, size_t uiSlot, j5_net::CJ5NetSocket socket,
                                uint32_t ui32Peer);
    static void LclReceiveThread(CONNECTION conn, j5_net::CJ5NetSocket socket);
    // Reaps ended receive threads; the lowest free slot, or -1 when both serve. A control
    // connection that began the running test and was lost sets `*pbOwnerLost`.
    static int32_t LclReceiveThreadExitCheck(PORT_STATE& port, bool* pbOwnerLost);
    static void LclReceiveThreadEndWait(PORT_STATE& port);
    static void LclReceiveThreadStateClear(PORT_STATE& port);
    // Frees a slot's bookkeeping (not its thread); under the slot lock.
    static void LclSlotClear(THREAD_STATE_ELM_TAG& slot);
    // Whether a busy slot serves a connection whose peer has closed; takes the slot lock.
    static bool LclIsSlotEnding(PORT_STATE& port);
    // The stop on lost communication of the controlling type, when its test asked for it.
    static void LclReceiveThreadErr(bool bForced);

    // Reads one request: 6 without header or buffer, 11 for a wrong magic or mark, 12 when
    // the announced payload cannot be buffered, else the receive result.
    static j5_net::COMMUNICATION_ERROR LclReceive(int iSocket, const PORT_STATE& port,
                                                  j5_net::CJ5NetHeaderTcp* pHeader,
                                                  common::CSerialData* pRequest, int* piErrNo);
    // Admits, calls and notes control for one request; the error code of the answer.
    static j5_net::J5_MSG_ERROR_CODE LclServe(const CONNECTION& conn, const j5_net::CJ5NetHeaderTcp& header,
                                              common::CSerialData& request, bool& bResult,
                                              common::CSerialData& response);
    static j5_net::J5_MSG_ERROR_CODE LclAdmit(j5_net::J5_MSG_TCP_CODE eCode, uint32_t ui32Version,
                                              j5_net::CONNECTION_TYPE eKind);
    static j5_net::COMMUNICATION_ERROR LclSendResponse(int iSocket, const PORT_STATE& port,
                                                       const j5_net::CJ5NetHeaderTcp& request,
                                                       j5_net::J5_MSG_ERROR_CODE eError, bool bResult,
                                                       const common::CSerialData& response, int* piErrNo);
    static j5_net::COMMUNICATION_ERROR LclSendResponseError(int iSocket, const PORT_STATE& port,
                                                            const j5_net::CJ5NetHeaderTcp& request,
                                                            j5_net::J5_MSG_ERROR_CODE eError, int* piErrNo);
    static bool LclNoneMethodCall(j5_net::J5_MSG_TCP_CODE eCode, common::CSerialData& request, bool& bFound,
                                  common::CSerialData& response);
    static CJ5NetTcpServerBase* LclGetTcpServer(j5_net::CTRL_APP_TYPE eType);
    static bool LclGetTestFile(std::string* pTestFile);

    CJ5NetTcpServerSetting m_setting;
    PORT_STATE m_ctrl;
    PORT_STATE m_stat;

    // Control state. `sm_eCtrlAppType` is read on its own; it and the rest change only under
    // `sm_mtxLockState`, together with the note of the type being served.
    static std::mutex sm_mtxLockState;
    static std::atomic<j5_net::CTRL_APP_TYPE> sm_eCtrlAppType;
    static std::atomic<j5_net::CTRL_APP_TYPE> sm_eRecvAppType;
    static uint32_t sm_ui32RecvCount;  // requests of `sm_eRecvAppType` in service
    static std::atomic<bool> sm_bIsTarvApp;
    static std::atomic<uint32_t> sm_ui32OwnerPeer;        // peer that began the test
    static std::atomic<uint64_t> sm_ui64OwnerConnection;  // its connection; 0 once lost
    static std::atomic<uint64_t> sm_ui64LastConnection;
};

}  // namespace j5_plus::j5_net_tcp_server
