#pragma once

// A test type on the per-type frame, with a fake engine behind the seam: what the server's
// tests drive instead of a control engine.

#include "com_system/com_module_info.h"
#include "common/scaled_clock.h"
#include "common/serial_data.h"
#include "j5_net_tcp_server/j5_net_tcp_server_base.h"
#include "j5_net_tcp_server/j5_net_tcp_server_engine.h"
#include "j5_net_tcp_server/j5_net_tcp_server_frame.h"
#include "j5_net_tcp_server/j5_net_tcp_server_method.h"
#include "test_record/test_record_test_info.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace j5_fake {

using j5_plus::common::CSerialData;
namespace net = j5_plus::j5_net;
namespace srv = j5_plus::j5_net_tcp_server;

// Method numbers of the fake types beyond the frame's.
inline constexpr uint32_t kPrepExc = 0x1009;
inline constexpr uint32_t kExcStart = 0x100A;
inline constexpr uint32_t kExcStop = 0x100B;
inline constexpr uint32_t kSetLevel = 0x100E;
inline constexpr uint32_t kGetStatusHead = 0x2012;
inline constexpr uint32_t kGetOpeData = 0x2014;
inline constexpr uint32_t kGetCtrlData = 0x201A;
inline constexpr uint32_t kSlowQuery = 0x2030;

// The fake definition: uint32 version 1, int32 value, string name.
class CFakeDef {
public:
    bool Serialize(CSerialData* pSerial)
    {
        if (pSerial == nullptr)
            return false;
        if (!pSerial->IsFinalize())
            return pSerial->Write(uint32_t{1}) && pSerial->Write(m_i32Value) && pSerial->Write(m_strName);
        uint32_t ui32Version = 0;
        CFakeDef read;
        if (!pSerial->Read(&ui32Version) || ui32Version != 1 || !pSerial->Read(&read.m_i32Value) ||
            !pSerial->Read(&read.m_strName))
            return false;
        *this = read;
        return true;
    }
    bool operator==(const CFakeDef&) const = default;

    int32_t m_i32Value = 0;
    std::string m_strName;
};

// A record of any size: uint32 version 1, uint64 byte count, the bytes.
class CFakeRecord {
public:
    bool Serialize(CSerialData* pSerial)
    {
        if (pSerial == nullptr)
            return false;
        if (!pSerial->IsFinalize())
            return pSerial->Write(uint32_t{1}) && pSerial->Write(static_cast<uint64_t>(m_aui8Bytes.size())) &&
                   (m_aui8Bytes.empty() || pSerial->Write(m_aui8Bytes.data(), m_aui8Bytes.size()));
        uint32_t ui32Version = 0;
        uint64_t ui64Count = 0;
        if (!pSerial->Read(&ui32Version) || !pSerial->Read(&ui64Count) ||
            ui64Count > pSerial->GetRemainSize())
            return false;
        m_aui8Bytes.resize(static_cast<size_t>(ui64Count));
        return ui64Count == 0 || pSerial->Read(m_aui8Bytes.data(), ui64Count);
    }

    std::vector<uint8_t> m_aui8Bytes;
};

using FakeNotify = bool (*)(int32_t i32Code, void* pValue);

// The engine behind a fake type. Results are set by the test; calls are counted. A test holds
// `m_gate` closed to keep `SlowQuery` inside its engine call.
class CFakeEngine final : public srv::CJ5NetTcpServerEngine {
public:
    void Reset()
    {
        m_bBeginResult = true;
        m_bEndResult = true;
        m_bEndRefusedWhileRunning = true;
        m_bQueryResult = true;
        m_bActive = false;
        m_bRunning = false;
        m_bEmulation = false;
        m_iBegins = 0;
        m_iEnds = 0;
        m_iDaemonStops = 0;
        m_iThreadStops = 0;
        m_iExcStarts = 0;
        m_iLevels = 0;
        m_iPrepExcs = 0;
        m_i32LastStopMode = -1;
        OpenGate();
        std::lock_guard lock(m_mtx);
        m_lastDef.reset();
        m_bLastStatPresent = false;
        m_lastInfo.reset();
        m_bigData.m_aui8Bytes.clear();
    }

    bool SetEmulationMode(bool bEmulation) override
    {
        m_bEmulation = bEmulation;
        return true;
    }
    bool GetEmulationMode() override { return m_bEmulation.load(); }
    bool TestEnd() override
    {
        ++m_iEnds;
        if (m_bRunning && m_bEndRefusedWhileRunning)
            return false;
        m_bActive = false;
        return m_bEndResult.load();
    }
    bool DaemonErrStop() override
    {
        ++m_iDaemonStops;
        m_bRunning = false;
        return true;
    }
    bool ThreadErrStop() override
    {
        ++m_iThreadStops;
        m_bRunning = false;
        return true;
    }
    bool IsTestActive() override { return m_bActive.load(); }

    bool TestBegin(const j5_plus::com_system::CComModuleInfo&, const CFakeDef& def, const CFakeRecord* pStat)
    {
        ++m_iBegins;
        {
            std::lock_guard lock(m_mtx);
            m_lastDef = def;
            m_bLastStatPresent = pStat != nullptr;
        }
        if (!m_bBeginResult)
            return false;
        m_bActive = true;
        return true;
    }
    bool ExcStart(bool, j5_plus::test_record::CTestRecordTestInfo& info)
    {
        ++m_iExcStarts;
        std::lock_guard lock(m_mtx);
        m_lastInfo = info;
        m_bRunning = m_bActive.load();
        return m_bRunning.load();
    }
    bool ExcStop(int32_t i32Mode)
    {
        m_i32LastStopMode = i32Mode;
        m_bRunning = false;
        return true;
    }
    bool SetLevel(double)
    {
        ++m_iLevels;
        return true;
    }
    bool PrepExc()
    {
        ++m_iPrepExcs;
        return true;
    }
    bool GetRecord(CFakeRecord* pRecord)
    {
        if (!m_bQueryResult)
            return false;
        std::lock_guard lock(m_mtx);
        *pRecord = m_bigData;
        return true;
    }
    bool SlowQuery(CFakeRecord* pRecord)
    {
        {
            std::unique_lock lock(m_mtxGate);
            m_bInGate = true;
            m_cvGate.notify_all();
            // Bounded, so that a test that forgets to open the gate fails instead of hanging.
            (void)j5_plus::common::CondWaitFor(m_cvGate, lock, std::chrono::seconds(120),
                                               [&] { return m_bGateOpen; });
            m_bInGate = false;
        }
        return GetRecord(pRecord);
    }

    void CloseGate()
    {
        std::lock_guard lock(m_mtxGate);
        m_bGateOpen = false;
    }
    void OpenGate()
    {
        std::lock_guard lock(m_mtxGate);
        m_bGateOpen = true;
        m_cvGate.notify_all();
    }
    bool InGate()
    {
        std::lock_guard lock(m_mtxGate);
        return m_bInGate;
    }

    // The engine's callback, as a type registers it.
    void SetNotifyCallback(FakeNotify pfn) { m_pfnNotify = pfn; }
    bool Notify(int32_t i32Code, void* pValue)
    {
        return m_pfnNotify != nullptr && m_pfnNotify(i32Code, pValue);
    }

    void SetData(std::vector<uint8_t> bytes)
    {
        std::lock_guard lock(m_mtx);
        m_bigData.m_aui8Bytes = std::move(bytes);
    }
    std::optional<CFakeDef> LastDef()
    {
        std::lock_guard lock(m_mtx);
        return m_lastDef;
    }
    std::optional<j5_plus::test_record::CTestRecordTestInfo> LastInfo()
    {
        std::lock_guard lock(m_mtx);
        return m_lastInfo;
    }
    bool LastStatPresent()
    {
        std::lock_guard lock(m_mtx);
        return m_bLastStatPresent;
    }

    std::atomic<bool> m_bBeginResult{true};
    std::atomic<bool> m_bEndResult{true};
    std::atomic<bool> m_bEndRefusedWhileRunning{true};
    std::atomic<bool> m_bQueryResult{true};
    std::atomic<bool> m_bActive{false};
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bEmulation{false};
    std::atomic<int> m_iBegins{0};
    std::atomic<int> m_iEnds{0};
    std::atomic<int> m_iDaemonStops{0};
    std::atomic<int> m_iThreadStops{0};
    std::atomic<int> m_iExcStarts{0};
    std::atomic<int> m_iLevels{0};
    std::atomic<int> m_iPrepExcs{0};
    std::atomic<int32_t> m_i32LastStopMode{-1};

private:
    std::mutex m_mtx;
    std::optional<CFakeDef> m_lastDef;
    bool m_bLastStatPresent = false;
    std::optional<j5_plus::test_record::CTestRecordTestInfo> m_lastInfo;
    CFakeRecord m_bigData;
    std::mutex m_mtxGate;
    std::condition_variable m_cvGate;
    bool m_bGateOpen = true;
    bool m_bInGate = false;
    FakeNotify m_pfnNotify = nullptr;
};

// Notification values of the fake types: code 1 uint64, 2 double, 4 int32 or 0; up to 20.
inline constexpr srv::NOTIFY_VALUE_RULE kFakeNotifyRules[] = {
    {1, srv::NOTIFY_VALUE_UINT64}, {2, srv::NOTIFY_VALUE_DOUBLE}, {4, srv::NOTIFY_VALUE_INT32_OR_ZERO}};

// A test type on the frame. Its test begin request: module information, test file, `CFakeDef`,
// a presence bool and a `CFakeRecord` status when true, the ratio flag, then the common tail.
class CFakeTypeServer final : public srv::CJ5NetTcpServerFrame {
public:
    CFakeTypeServer(net::CTRL_APP_TYPE eType, CFakeEngine& engine)
        : srv::CJ5NetTcpServerFrame(eType, __FILE__), m_engine(engine)
    {
        namespace m = srv::method;
        const auto code = [&](uint32_t ui32Method) { return net::MakeTcpCode(eType, ui32Method); };
        LclAddMethod(
            m::Command<>(code(kPrepExc), "Call PrepExc() return = ", [this] { return m_engine.PrepExc(); }));
        LclAddMethod(m::ExcStart<bool>(code(kExcStart), "Call ExcStart() return = ",
                                       [this](bool bFlag, j5_plus::test_record::CTestRecordTestInfo& info) {
                                           return m_engine.ExcStart(bFlag, info);
                                       }));
        LclAddMethod(m::Command<int32_t>(code(kExcStop), "Call ExcStop() return = ", [this](int32_t i32Mode) {
            return m_engine.ExcStop(i32Mode);
        }));
        LclAddMethod(m::Command<double>(
            code(kSetLevel), "Call SetLevel() return = ",
            [this](double dLevel) { return m_engine.SetLevel(dLevel); }, srv::METHOD_FLAG_OWNER_ONLY));
        LclAddMethod(m::StoredRead(code(kGetStatusHead), sm_mtxLockOpeStatHead, m_head,
                                   [this](CFakeRecord* p) { return m_engine.GetRecord(p); }));
        LclAddMethod(m::StoredRead(code(kGetOpeData), sm_mtxLockData, m_data,
                                   [this](CFakeRecord* p) { return m_engine.GetRecord(p); }));
        LclAddMethod(m::Query<CFakeRecord>(code(kGetCtrlData), "Call GetCtrlData() return = ",
                                           [this](CFakeRecord* p) { return m_engine.GetRecord(p); }));
        LclAddMethod(m::Query<CFakeRecord>(code(kSlowQuery), "",
                                           [this](CFakeRecord* p) { return m_engine.SlowQuery(p); }));
    }

    bool RegisterNotifyCallback() override
    {
        m_engine.SetNotifyCallback(&NotifyCallback);
        return true;
    }

    static bool NotifyCallback(int32_t i32Code, void* pValue)
    {
        if (i32Code < 0)
            return false;
        return QueueNotifyByRule(static_cast<uint32_t>(i32Code), pValue, 20, kFakeNotifyRules);
    }

    CFakeDef StoredDef()
    {
        std::lock_guard lock(sm_mtxLockDefType);
        return m_def;
    }
    bool StoredStat()
    {
        std::lock_guard lock(sm_mtxLockOpeStat);
        return m_bStatStored;
    }

protected:
    srv::CJ5NetTcpServerEngine& LclEngine() override { return m_engine; }

    bool LclTestBegin(srv::CJ5NetTcpServerBegin& begin) override
    {
        CFakeDef def;
        bool bStatPresent = false;
        std::optional<CFakeRecord> stat;
        bool bRatio = false;
        CSerialData& request = begin.Request();
        if (!def.Serialize(&request) || !request.Read(&bStatPresent))
            return false;
        if (bStatPresent && !stat.emplace().Serialize(&request))
            return false;
        if (!request.Read(&bRatio) || !begin.ReadTail())
            return false;
        if (!begin.CallEngine(
                [&] { return m_engine.TestBegin(begin.GetModuleInfo(), def, stat ? &*stat : nullptr); }))
            return true;
        begin.StoreCommon([&] {
            m_def = def;
            m_bRatio = bRatio;
        });
        std::lock_guard lock(sm_mtxLockOpeStat);
        m_bStatStored = stat.has_value();
        return true;
    }
    bool LclWriteDef(CSerialData& response) override { return m_def.Serialize(&response); }
    void LclClearDef() override { m_def = CFakeDef(); }
    bool LclWriteTestEnter(CSerialData& response) override { return response.Write(m_bRatio); }

private:
    CFakeEngine& m_engine;
    CFakeDef m_def;  // under sm_mtxLockDefType
    bool m_bRatio = false;
    bool m_bStatStored = false;  // under sm_mtxLockOpeStat
    CFakeRecord m_head;          // under sm_mtxLockOpeStatHead
    CFakeRecord m_data;          // under sm_mtxLockData
};

// A non-test type (system queries, scheduler): a quick and a slow query on the base.
class CFakeQueryServer final : public srv::CJ5NetTcpServerBase {
public:
    // `engine` lends its gate to the slow query.
    CFakeQueryServer(net::CTRL_APP_TYPE eType, CFakeEngine& engine)
    {
        m_methods.Add(srv::method::Command<>(net::MakeTcpCode(eType, 0x2001),
                                             "Call Query() return = ", [this] { return ++m_iCalls > 0; }));
        m_methods.Add(
            srv::method::Query<CFakeRecord>(net::MakeTcpCode(eType, kSlowQuery), "",
                                            [&engine](CFakeRecord* p) { return engine.SlowQuery(p); }));
        // A read that needs no engine call, so it does not wait behind one.
        m_methods.Add(
            {net::MakeTcpCode(eType, 0x2002), srv::METHOD_FLAG_NONE, [this](srv::CJ5NetTcpServerCall& call) {
                 call.SetResult(++m_iCalls > 0);
                 return true;
             }});
    }
    bool HwMethodCall(net::J5_MSG_TCP_CODE eCode, CSerialData* pRequest, bool* pbResult,
                      CSerialData* pResponse) override
    {
        if (pRequest == nullptr || pbResult == nullptr || pResponse == nullptr)
            return false;
        return m_methods.Call(eCode, *pRequest, *pbResult, *pResponse);
    }

    std::atomic<int> m_iCalls{0};

private:
    srv::CJ5NetTcpServerMethodTable m_methods;
};

}  // namespace j5_fake
