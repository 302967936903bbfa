#pragma once

#include "com_system/com_module_info.h"
#include "common/serial_data.h"
#include "common/thread_event.h"
#include "j5_net/j5_net_tcp_def.h"
#include "j5_net_tcp_client/j5_net_tcp_client_base.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>

namespace j5_plus::j5_net_tcp_client {

// How the keep-alive thread decodes a notification's value before it hands it on.
enum NOTIFY_DECODE_KIND : uint8_t {
    NOTIFY_DECODE_UINT64 = 1,
    NOTIFY_DECODE_DOUBLE = 2,
    NOTIFY_DECODE_INT32 = 3,
};

// The value of one notification kind of a test type; kinds without a rule carry no value.
struct NOTIFY_DECODE_RULE {
    uint32_t ui32Kind = 0;
    NOTIFY_DECODE_KIND eKind = NOTIFY_DECODE_UINT64;
};

// The part every test type's client shares: the session with the engine (test begin, enter,
// end and exit), the engine's emulation switch, and the keep-alive thread that polls the
// server's notification list every `sm_dwNotifyTimeOut` ms while a session runs and hands each
// new notification, decoded by the type's rules, to the owner's callback. A type's client
// derives from `CJ5NetTcpClientTypeFrame` and adds its own methods on the base's patterns.
//
// Threads: the owner's thread calls the methods; the keep-alive thread polls and calls the
// callback, one notification at a time in list order. Only the owner's thread starts and stops
// the keep-alive thread (never from inside the callback). `m_mtxCallBack` guards the callback;
// it is held for a copy only, never while the callback runs.
class CJ5NetTcpClientFrame : public CJ5NetTcpClientBase {
public:
    CJ5NetTcpClientFrame(const CJ5NetTcpClientFrame&) = delete;
    CJ5NetTcpClientFrame& operator=(const CJ5NetTcpClientFrame&) = delete;
    // Stops and joins the keep-alive thread; the base then closes the connections.
    ~CJ5NetTcpClientFrame() override;

    // Sent with the next `TestBegin`: whether the server stops the excitation when this
    // client's control connection is lost.
    void SetStopCommErr(bool bStopCommErr) { m_bStopCommErr.store(bStopCommErr); }
    // Leaves the session without a message: the engine keeps running the test, and a later
    // `TestEnter` can take it up again.
    void TestExit();
    // Whether the keep-alive thread runs (a session is held).
    bool IsSessionKeep() const { return m_bKeepRunning.load(); }

    // The number of entries in the server's notification list (opens the control connection
    // when needed, closes nothing but what a failed exchange closes).
    j5_net::COMMUNICATION_ERROR GetNotifyListCount(bool* pbResult, uint64_t* pui64Count);
    // Ends the engine's test: 1 when the server cannot be reached (the session then goes on);
    // otherwise the keep-alive thread is stopped and both connections closed, whatever the
    // exchange gave.
    j5_net::COMMUNICATION_ERROR TestEnd(bool* pbResult);
    // The engine's emulation switch. The flag is kept for the next `TestBegin` even when the
    // call fails. Both always close the connections; the engine's state is the method result.
    j5_net::COMMUNICATION_ERROR SetEmulationMode(bool* pbResult, bool bEmulation);
    j5_net::COMMUNICATION_ERROR GetEmulationMode(bool* pbResult);

protected:
    // How a type writes or reads its own part of a payload; false when that fails.
    using PayloadFn = std::function<bool(common::CSerialData& payload)>;
    // Receives a decoded notification: its kind and a pointer to the value (null without one),
    // valid during the call only.
    using NotifyCallBackFn = std::function<void(uint32_t ui32Kind, void* pValue)>;

    // `rules` must outlive the object (a type's static table).
    CJ5NetTcpClientFrame(j5_net::CTRL_APP_TYPE eType, bool bEmulation,
                         std::span<const NOTIFY_DECODE_RULE> rules);

    j5_net::CTRL_APP_TYPE LclAppType() const { return m_eType; }
    j5_net::J5_MSG_TCP_CODE LclCode(uint32_t ui32Method) const
    {
        return j5_net::MakeTcpCode(m_eType, ui32Method);
    }
    bool LclEmulationMode() const { return m_bEmulation.load(); }
    void LclSetCallBack(NotifyCallBackFn fnCallBack);

    // Test begin: module information, test file, then what `fnWriteType` writes (definition,
    // the optional records behind their presence bytes, the type's flags), then the reserved
    // byte 0, the emulation flag and the stop-on-communication-error flag. `bConnectFirst`
    // connects before the payload is built (the order of the type). A payload that does not
    // build gives 7 and closes both connections, the method result unwritten; a refused or
    // failed begin closes them; an accepted one starts the keep-alive thread.
    j5_net::COMMUNICATION_ERROR LclTestBegin(bool* pbResult, bool bConnectFirst,
                                             com_system::CComModuleInfo& module,
                                             const std::string& strTestFile, const PayloadFn& fnWriteType);
    // Re-attaches to the engine's running test. `fnReadFlags` (may be empty) reads the type's
    // flags from the answer; when that fails both connections close and the result is 7 with
    // the method result unwritten. An accepted enter starts the keep-alive thread.
    j5_net::COMMUNICATION_ERROR LclTestEnter(bool* pbResult, const PayloadFn& fnReadFlags);
    // The module information, definition and stop flag the engine's session runs with, on the
    // status connection: 6 for a null module or definition, without connecting; 7 when the
    // answer does not decode (also for a null `pbStopCommErr`), the connections left open;
    // both closed after an answer that decoded.
    template <typename D>
    j5_net::COMMUNICATION_ERROR LclGetDef(bool* pbResult, com_system::CComModuleInfo* pModule, D* pDef,
                                          bool* pbStopCommErr)
    {
        if (pModule == nullptr || pDef == nullptr)
            return j5_net::COMMUNICATION_ERROR_ARGUMENT;
        common::CSerialData response;
        const j5_net::COMMUNICATION_ERROR eResult =
            LclCall(j5_net::CONNECTION_TYPE_STAT, false, LclCode(0x2001), nullptr, pbResult, &response);
        if (eResult != j5_net::COMMUNICATION_ERROR_NONE)
            return eResult;
        if (!LclReadable(response) || !pModule->Serialize(&response) || !pDef->Serialize(&response) ||
            pbStopCommErr == nullptr || !response.Read(pbStopCommErr))
            return j5_net::COMMUNICATION_ERROR_SERIALIZE;
        Disconnect();
        return j5_net::COMMUNICATION_ERROR_NONE;
    }

private:
    // The decoded value of one notification, in the keep-alive thread's storage.
    union NOTIFY_VALUE {
        uint64_t ui64;
        double d;
        int32_t i32;
    };

    // Starts the keep-alive thread unless it runs; false when its stop event cannot be made.
    bool SessionKeepStart();
    // Stops and joins it. Refused, with an error line, on the keep-alive thread itself (from
    // inside the callback): a thread cannot join itself.
    void SessionKeepStop();
    void SessionKeepThread(void* hStopEvent);
    // Notes where the session begins in the server's notification list, on the owner's thread
    // once the engine accepted the begin or enter and before that call returns: the entries
    // already listed belong to what came before (a test the daemon ended leaves its entries
    // until the next test end); every later one, also one caused by the owner's next call
    // before the keep-alive thread runs, is the session's. 0 when the count cannot be had.
    void LclMarkSessionStart();
    // Points at the value decoded into `value`, or null for a kind without value or a value
    // that does not decode.
    void* LclDecodeNotify(uint32_t ui32Kind, common::CSerialData& payload, NOTIFY_VALUE& value) const;

    const j5_net::CTRL_APP_TYPE m_eType;
    const std::span<const NOTIFY_DECODE_RULE> m_aRules;
    std::atomic<bool> m_bEmulation{false};
    std::atomic<bool> m_bStopCommErr{true};
    // Changed by the owner's thread only.
    std::atomic<bool> m_bKeepRunning{false};
    uint64_t m_ui64KeepStartIndex = 0;  // the keep-alive thread's first index
    common::thread_event::UniqueEvent m_hStopEvent;
    std::thread m_thKeep;
    // Read by the keep-alive thread between two fetches, so that a stop does not wait for the
    // rest of a long list.
    std::atomic<bool> m_bKeepStop{false};
    std::mutex m_mtxCallBack;  // guards m_fnCallBack
    NotifyCallBackFn m_fnCallBack;
};

// A test type's frame with the type's own notification enumeration in its callback and its
// notification fetch.
template <typename NOTIFY_T>
class CJ5NetTcpClientTypeFrame : public CJ5NetTcpClientFrame {
public:
    using NotifyCallBack = void (*)(NOTIFY_T eKind, void* pValue);

    // The callback of the keep-alive thread; null switches notifications off (they are still
    // fetched). It must copy what it needs and must not end the session.
    void SetCallBackPostMessage(NotifyCallBack pfnCallBack)
    {
        if (pfnCallBack == nullptr) {
            LclSetCallBack(nullptr);
            return;
        }
        LclSetCallBack([pfnCallBack](uint32_t ui32Kind, void* pValue) {
            pfnCallBack(static_cast<NOTIFY_T>(ui32Kind), pValue);
        });
    }

    // One entry of the server's notification list: its kind, and its payload in `pValue`
    // (replaced and finalized; left untouched for an entry without payload, 6 for a null one
    // then).
    j5_net::COMMUNICATION_ERROR GetNotifyList(bool* pbResult, uint32_t ui32Index, NOTIFY_T* peKind,
                                              common::CSerialData* pValue)
    {
        uint32_t ui32Kind = UINT32_MAX;
        const j5_net::COMMUNICATION_ERROR eResult =
            LclGetNotifyList(LclAppType(), pbResult, ui32Index, &ui32Kind, pValue);
        if (peKind != nullptr && ui32Kind != UINT32_MAX)
            *peKind = static_cast<NOTIFY_T>(ui32Kind);
        return eResult;
    }

protected:
    using CJ5NetTcpClientFrame::CJ5NetTcpClientFrame;
};

}  // namespace j5_plus::j5_net_tcp_client
