#pragma once

// A random control engine behind the random type's seam, for the server's tests: every call is
// logged with its arguments, results are set by the test, and the records it hands out are the
// test's.

#include "com_system/com_iepe_stablevolt_info.h"
#include "com_system/com_module_info.h"
#include "j5_net_tcp_server/j5_net_tcp_server_random_engine.h"
#include "random/random_ctrl_data.h"
#include "random/random_data.h"
#include "random/random_def.h"
#include "random/random_ope_stat.h"
#include "test_record/test_record_test_info.h"
#include "wrx_ctrl/wrx_ctrl_param.h"
#include "wrx_ctrl/wrx_ctrl_stat.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace j5_fake {

namespace srv = j5_plus::j5_net_tcp_server;
using j5_plus::com_system::CComIepeStablevoltInfo;
using j5_plus::com_system::CComModuleInfo;
using j5_plus::random::CRandomCtrlData;
using j5_plus::random::CRandomData;
using j5_plus::random::CRandomDef;
using j5_plus::random::CRandomOpeStat;
using j5_plus::random::CRandomOpeStatHead;
using j5_plus::test_record::CTestRecordTestInfo;
using j5_plus::wrx_ctrl::CWrxCtrlParam;
using j5_plus::wrx_ctrl::CWrxCtrlStat;

class CFakeRandomEngine final : public srv::CJ5NetTcpServerRandomEngine {
public:
    // What a test begin handed over.
    struct BEGIN {
        CComModuleInfo moduleInfo;
        CRandomDef def;
        std::optional<CRandomOpeStat> stat;
        std::optional<CRandomData> data;
        std::optional<CRandomCtrlData> ctrlData;
        bool bRatio = false;
    };

    // Result of every command and query.
    std::atomic<bool> m_bResult{true};
    // Queries answer true without touching the caller's record: the engine had nothing newer.
    std::atomic<bool> m_bLeaveRecords{false};
    std::atomic<bool> m_bActive{false};
    std::atomic<bool> m_bEmulation{false};

    std::vector<std::string> Calls()
    {
        std::lock_guard lock(m_mtx);
        return m_aCalls;
    }
    void ClearCalls()
    {
        std::lock_guard lock(m_mtx);
        m_aCalls.clear();
    }
    std::optional<BEGIN> LastBegin()
    {
        std::lock_guard lock(m_mtx);
        return m_lastBegin;
    }
    std::optional<CTestRecordTestInfo> LastInfo()
    {
        std::lock_guard lock(m_mtx);
        return m_lastInfo;
    }
    std::optional<CWrxCtrlParam> LastWrxParam()
    {
        std::lock_guard lock(m_mtx);
        return m_lastWrxParam;
    }

    // The records the queries hand out.
    template <typename Fn>
    void Records(Fn&& fn)
    {
        std::lock_guard lock(m_mtx);
        fn(m_head, m_stat, m_data, m_ctrlData, m_iepe, m_wrxStat);
    }

    // Raises a notification through the callback the server registered.
    bool Notify(j5_plus::random::NOTIFY eCode, void* pValue)
    {
        const j5_plus::random::NotifyCallback pfn = m_pfnNotify.load();
        return pfn != nullptr && pfn(eCode, pValue);
    }
    bool HasCallback() const { return m_pfnNotify.load() != nullptr; }

    bool SetEmulationMode(bool bEmulation) override
    {
        Log("SetEmulationMode", bEmulation);
        m_bEmulation = bEmulation;
        return m_bResult.load();
    }
    bool GetEmulationMode() override { return m_bEmulation.load(); }
    bool TestEnd() override
    {
        Log("TestEnd");
        m_bActive = false;
        return m_bResult.load();
    }
    bool DaemonErrStop() override
    {
        Log("DaemonErrStop");
        return true;
    }
    bool ThreadErrStop() override
    {
        Log("ThreadErrStop");
        return true;
    }
    bool IsTestActive() override { return m_bActive.load(); }

    bool TestBegin(const CComModuleInfo& moduleInfo, const CRandomDef& def, const CRandomOpeStat* pStat,
                   const CRandomData* pData, const CRandomCtrlData* pCtrlData, bool bRatio) override
    {
        Log("TestBegin", pStat != nullptr, pData != nullptr, pCtrlData != nullptr, bRatio);
        BEGIN begin;
        begin.moduleInfo = moduleInfo;
        begin.def = def;
        if (pStat != nullptr)
            begin.stat = *pStat;
        if (pData != nullptr)
            begin.data = *pData;
        if (pCtrlData != nullptr)
            begin.ctrlData = *pCtrlData;
        begin.bRatio = bRatio;
        {
            std::lock_guard lock(m_mtx);
            m_lastBegin = std::move(begin);
        }
        if (m_bResult.load())
            m_bActive = true;
        return m_bResult.load();
    }
    bool PrepExc() override { return Command("PrepExc"); }
    bool ExcStart(bool bStart, CTestRecordTestInfo& info) override
    {
        {
            std::lock_guard lock(m_mtx);
            m_lastInfo = info;
        }
        return Command("ExcStart", bStart);
    }
    bool ExcStop(STOP_MODE eMode) override { return Command("ExcStop", static_cast<int32_t>(eMode)); }
    bool SetPause(bool bPause) override { return Command("SetPause", bPause); }
    bool SetLoopInhib(bool bInhib) override { return Command("SetLoopInhib", bInhib); }
    bool SetLevel(double dLevel) override { return Command("SetLevel", dLevel); }
    bool SetLevelInc(double dInc) override { return Command("SetLevelInc", dInc); }
    bool SetLevelIncByUnit(double dInc) override { return Command("SetLevelIncByUnit", dInc); }
    bool SetInitialElp() override { return Command("SetInitialElp"); }
    bool SetSwEnable(bool bEnable) override { return Command("SetSwEnable", bEnable); }
    bool SetSwPause(bool bPause) override { return Command("SetSwPause", bPause); }
    bool SetSwCansel() override { return Command("SetSwCansel"); }
    bool SetSwReverse() override { return Command("SetSwReverse"); }
    void StopIepeStableWait() override { Log("StopIepeStableWait"); }
    bool StartWrxCommunication(const CWrxCtrlParam& param, bool bFcOption, const std::string& strTestFile,
                               j5_plus::common::language::LANGUAGE_MODE eLanguage,
                               CWrxCtrlStat* pStat) override
    {
        Log("StartWrxCommunication", bFcOption, strTestFile, static_cast<int32_t>(eLanguage));
        std::lock_guard lock(m_mtx);
        m_lastWrxParam = param;
        return Fill(pStat, m_wrxStat);
    }
    void EndWrxCommunication() override { Log("EndWrxCommunication"); }

    bool GetStatusHead(CRandomOpeStatHead* pHead) override { return Query("GetStatusHead", pHead, m_head); }
    bool GetStatusData(CRandomOpeStat* pStat) override { return Query("GetStatusData", pStat, m_stat); }
    bool GetOpeData(CRandomData* pData) override { return Query("GetOpeData", pData, m_data); }
    bool GetOpeDataLastSwpTurn(CRandomData* pData) override
    {
        return Query("GetOpeDataLastSwpTurn", pData, m_data);
    }
    bool GetCtrlData(CRandomCtrlData* pCtrlData) override
    {
        return Query("GetCtrlData", pCtrlData, m_ctrlData);
    }
    bool GetIepeStablevoltInfo(CComIepeStablevoltInfo* pInfo) override
    {
        return Query("GetIepeStablevoltInfo", pInfo, m_iepe);
    }
    bool GetWrxCtrlStat(CWrxCtrlStat* pStat) override { return Query("GetWrxCtrlStat", pStat, m_wrxStat); }

    bool SetNotifyCallback(j5_plus::random::NotifyCallback pfnNotify) override
    {
        if (pfnNotify == nullptr)
            return false;
        m_pfnNotify = pfnNotify;
        return true;
    }

private:
    // "Name(arg,arg)" in the call log; doubles as the stream writes them.
    template <typename... Args>
    void Log(const char* pszName, const Args&... args)
    {
        std::ostringstream os;
        os << pszName << '(';
        [[maybe_unused]] const char* pszSep = "";
        ((os << pszSep << args, pszSep = ","), ...);
        os << ')';
        std::lock_guard lock(m_mtx);
        m_aCalls.push_back(os.str());
    }
    template <typename... Args>
    bool Command(const char* pszName, const Args&... args)
    {
        Log(pszName, args...);
        return m_bResult.load();
    }
    template <typename Rec>
    bool Fill(Rec* pOut, const Rec& rec)  // m_mtx held
    {
        if (!m_bResult.load())
            return false;
        if (!m_bLeaveRecords.load())
            *pOut = rec;
        return true;
    }
    template <typename Rec>
    bool Query(const char* pszName, Rec* pOut, const Rec& rec)
    {
        Log(pszName);
        std::lock_guard lock(m_mtx);
        return Fill(pOut, rec);
    }

    std::mutex m_mtx;  // everything below
    std::vector<std::string> m_aCalls;
    std::optional<BEGIN> m_lastBegin;
    std::optional<CTestRecordTestInfo> m_lastInfo;
    std::optional<CWrxCtrlParam> m_lastWrxParam;
    CRandomOpeStatHead m_head;
    CRandomOpeStat m_stat;
    CRandomData m_data;
    CRandomCtrlData m_ctrlData;
    CComIepeStablevoltInfo m_iepe;
    CWrxCtrlStat m_wrxStat;
    std::atomic<j5_plus::random::NotifyCallback> m_pfnNotify{nullptr};
};

}  // namespace j5_fake
