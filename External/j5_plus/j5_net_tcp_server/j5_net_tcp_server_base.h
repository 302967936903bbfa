#pragma once

#include "common/serial_data.h"
#include "j5_net/j5_net_tcp_def.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

namespace j5_plus::com_system {
class CComModuleInfo;
}

namespace j5_plus::test_record {
class CTestRecordTestInfo;
}

namespace j5_plus::j5_net_tcp_server {

// One queued engine notification: the engine's code and its value, encoded once when queued
// (finalized when it holds bytes, empty when the code carries no value).
struct NOTIFY_CODE_SET {
    uint32_t ui32Code = 0;
    common::CSerialData payload;
};

// How a notification's value is encoded into its entry.
enum NOTIFY_VALUE_KIND : uint8_t {
    NOTIFY_VALUE_NONE = 0,           // no value; queued with an empty payload
    NOTIFY_VALUE_UINT64 = 1,         // uint64; refused without a value
    NOTIFY_VALUE_DOUBLE = 2,         // double; refused without a value
    NOTIFY_VALUE_INT32 = 3,          // int32; refused without a value
    NOTIFY_VALUE_INT32_OR_ZERO = 4,  // int32; queued as 0 without a value
};

// The value rule of one notification code of a type; codes without a rule carry no value.
struct NOTIFY_VALUE_RULE {
    uint32_t ui32Code = 0;
    NOTIFY_VALUE_KIND eKind = NOTIFY_VALUE_NONE;
};

// Base of the server objects of the application types (random, sine, ..., system,
// scheduler). The connection server owns one object per type for the life of the process and
// hands each admitted request to its `HwMethodCall`.
//
// What one test needs between its requests is shared by every type (one test runs at a time)
// and kept here, each item under its own lock: module information, test file and the
// stop-on-communication-error flag under `sm_mtxLockDefType`, the notification list under
// `sm_mtxLockNotifyCodeList`, the test-record information under a lock of its own. Engine
// calls made for requests are serialised by `sm_mtxLockHwCtrl`.
//
// Lock order: each lock is taken for one call or copy and released before the next. The only
// nesting allowed is a stored-record lock (`sm_mtxLockData`, `sm_mtxLockOpeStat`) held across
// an engine call under `sm_mtxLockHwCtrl`: the record lock first, never the other way round.
//
// Callers: receive threads of both ports, the control daemon's thread (`IsExcStart`,
// `DaemonErrStop`, `InterruptTestEnd`), the control port's accept thread (`GetStopCommErr`,
// `ThreadErrStop`) and the engines' own threads (notifications).
class CJ5NetTcpServerBase {
public:
    // The notification list keeps at most this many entries and payload bytes; beyond them the
    // oldest entries go, and their indexes with them (an index always names the same entry).
    static constexpr uint64_t sm_ui64NotifyListMaxCount = 4096;
    static constexpr uint64_t sm_ui64NotifyListMaxBytes = 16ull << 20;

    CJ5NetTcpServerBase() = default;
    // Copies the emulation flag, the object's only state of its own.
    CJ5NetTcpServerBase(const CJ5NetTcpServerBase& src);
    CJ5NetTcpServerBase& operator=(const CJ5NetTcpServerBase& src);
    virtual ~CJ5NetTcpServerBase();

    // The number of queued notifications as uint64: an entry's index is its place among all
    // entries queued since the list was last cleared. False when the write fails.
    virtual bool GetNotifyListCount(common::CSerialData* pResponse);
    // One entry: uint32 code, uint64 payload length, the payload bytes. False, nothing
    // written, for an index at or past the count or of an entry that was dropped.
    virtual bool GetNotifyList(uint32_t ui32Index, common::CSerialData* pResponse);
    // Copies of the stored module information and test file; false for a missing out.
    virtual bool GetModuleInfo(com_system::CComModuleInfo* pModuleInfo);
    virtual bool GetTestFile(std::string* pTestFile);
    // The stop-on-communication-error flag of the last test begin the engine accepted.
    virtual bool GetStopCommErr();
    // Test types: whether excitation runs; the stops of the control daemon and of a lost
    // controlling connection, and the daemon's test end. Called without the engine lock, so
    // that a stop never waits behind a long engine call. The base does nothing: false.
    virtual bool IsExcStart();
    virtual bool DaemonErrStop();
    virtual bool InterruptTestEnd();
    virtual bool ThreadErrStop();

    // Serves one request. `pRequest` is the finalized payload (empty and not finalized
    // without one); `pbResult` receives the header's result field; `pResponse` the response
    // payload, finalized on every path. The result tells whether the request was handled: the
    // connection server answers `method_failed` otherwise. Missing pointers: false at once.
    virtual bool HwMethodCall(j5_net::J5_MSG_TCP_CODE eCode, common::CSerialData* pRequest, bool* pbResult,
                              common::CSerialData* pResponse);
    // The entry the connection server uses: the same, for a request from `ui32Peer` (IPv4,
    // host order). A type whose own operation has an owner (the scheduler) keeps the peer that
    // began it and checks it within the call; the base serves through `HwMethodCall`.
    virtual bool HwMethodCallFrom(uint32_t ui32Peer, j5_net::J5_MSG_TCP_CODE eCode,
                                  common::CSerialData* pRequest, bool* pbResult,
                                  common::CSerialData* pResponse);

    // Whether a method may only come from the peer that began the running test: commands that
    // start excitation or raise its level. None in the base.
    virtual bool IsOwnerOnlyMethod(j5_net::J5_MSG_TCP_CODE eCode) const;
    // Whether the engine behind the object still holds a test (its control thread or the
    // board). The connection server gives control back only once it does not. False here.
    virtual bool IsTestActive();
    // Registers the type's notification callback with its engine; called once, when the
    // connection server takes the object in. True when there is nothing to register.
    virtual bool RegisterNotifyCallback();

    void SetEmulationMode(bool bEmulation) { m_bEmulation.store(bEmulation); }
    bool GetEmulationMode() const { return m_bEmulation.load(); }

    // The operator's test-record information (message 0x1002 and every excitation start).
    // Get: false for a missing out. Set: always true.
    static bool GetTestRecordTestInfo(test_record::CTestRecordTestInfo* pInfo);
    static bool SetTestRecordTestInfo(const test_record::CTestRecordTestInfo& info);

    // Queues a notification whose value is encoded by the rule of its code. False, nothing
    // queued, for a code above `ui32MaxCode` or a required value that is missing. Engine
    // threads; takes only the list lock.
    static bool QueueNotifyByRule(uint32_t ui32Code, const void* pValue, uint32_t ui32MaxCode,
                                  std::span<const NOTIFY_VALUE_RULE> rules);
    // Queues a notification with a payload the type encoded itself (finalized here). False,
    // nothing queued, when the payload alone exceeds the list's byte bound.
    static bool QueueNotify(uint32_t ui32Code, common::CSerialData payload);
    // Empties the list; indexes start again at 0.
    static void ClearNotifyList();

    // Held around every engine or board call made for a request, except the stored-copy reads.
    static std::mutex sm_mtxLockHwCtrl;
    // Module information, test file, stop flag, the stored definitions and type flags.
    static std::mutex sm_mtxLockDefType;
    // The stored run-time status, status head and measured data of the types.
    static std::mutex sm_mtxLockOpeStat;
    static std::mutex sm_mtxLockOpeStatHead;
    static std::mutex sm_mtxLockData;
    // The notification list.
    static std::mutex sm_mtxLockNotifyCodeList;

protected:
    // The shared stored items; each reference only under `sm_mtxLockDefType`.
    static com_system::CComModuleInfo& LclModuleInfo();
    static std::string& LclTestFile();
    // Written under `sm_mtxLockDefType` with the rest of a test begin, read on its own.
    static std::atomic<bool> sm_bStopCommErr;

private:
    std::atomic<bool> m_bEmulation{false};
};

}  // namespace j5_plus::j5_net_tcp_server
