#pragma once

#include "common/language.h"
#include "j5_net_tcp_server/j5_net_tcp_server_engine.h"
#include "random_hw/random_hw_ctrl.h"
#include "random_hw/random_notify.h"

#include <string>

namespace j5_plus::com_system {
class CComIepeStablevoltInfo;
class CComModuleInfo;
}  // namespace j5_plus::com_system

namespace j5_plus::random {
class CRandomCtrlData;
class CRandomData;
class CRandomDef;
class CRandomOpeStat;
class CRandomOpeStatHead;
}  // namespace j5_plus::random

namespace j5_plus::test_record {
class CTestRecordTestInfo;
}

namespace j5_plus::wrx_ctrl {
class CWrxCtrlParam;
class CWrxCtrlStat;
}  // namespace j5_plus::wrx_ctrl

namespace j5_plus::j5_net_tcp_server {

// What the random type's server object calls on the random control engine: the calls of the
// engine's facade `CRandomHwCtrl`, one for one, behind the frame's seam. The server holds one
// for the life of the process; tests put a fake behind it.
//
// Calls come from receive threads under `sm_mtxLockHwCtrl`, except the stored-copy reads
// (under the lock of their copy), the daemon's and lost-connection stops and the daemon's test
// end (without any server lock), and `IsTestActive`.
class CJ5NetTcpServerRandomEngine : public CJ5NetTcpServerEngine {
public:
    using STOP_MODE = random_hw::CRandomHwCtrl::STOP_MODE;

    ~CJ5NetTcpServerRandomEngine() override;

    // Null status, data or control data: none came with the request. `bRatio`: the level
    // steps in dB (false: in the control unit).
    virtual bool TestBegin(const com_system::CComModuleInfo& moduleInfo, const random::CRandomDef& def,
                           const random::CRandomOpeStat* pStat, const random::CRandomData* pData,
                           const random::CRandomCtrlData* pCtrlData, bool bRatio) = 0;
    virtual bool PrepExc() = 0;
    virtual bool ExcStart(bool bStart, test_record::CTestRecordTestInfo& info) = 0;
    // Any value the client sent; the engine decides what it means.
    virtual bool ExcStop(STOP_MODE eMode) = 0;
    virtual bool SetPause(bool bPause) = 0;
    virtual bool SetLoopInhib(bool bInhib) = 0;
    virtual bool SetLevel(double dLevel) = 0;
    virtual bool SetLevelInc(double dLevelInc) = 0;
    virtual bool SetLevelIncByUnit(double dLevelInc) = 0;
    virtual bool SetInitialElp() = 0;
    virtual bool SetSwEnable(bool bEnable) = 0;
    virtual bool SetSwPause(bool bPause) = 0;
    virtual bool SetSwCansel() = 0;
    virtual bool SetSwReverse() = 0;
    virtual void StopIepeStableWait() = 0;
    virtual bool StartWrxCommunication(const wrx_ctrl::CWrxCtrlParam& param, bool bFcOption,
                                       const std::string& strTestFile,
                                       common::language::LANGUAGE_MODE eLanguage,
                                       wrx_ctrl::CWrxCtrlStat* pStat) = 0;
    virtual void EndWrxCommunication() = 0;

    // Copies of the engine's records; false, the out untouched, when it has none to give.
    virtual bool GetStatusHead(random::CRandomOpeStatHead* pHead) = 0;
    virtual bool GetStatusData(random::CRandomOpeStat* pStat) = 0;
    virtual bool GetOpeData(random::CRandomData* pData) = 0;
    virtual bool GetOpeDataLastSwpTurn(random::CRandomData* pData) = 0;
    virtual bool GetCtrlData(random::CRandomCtrlData* pCtrlData) = 0;
    virtual bool GetIepeStablevoltInfo(com_system::CComIepeStablevoltInfo* pInfo) = 0;
    virtual bool GetWrxCtrlStat(wrx_ctrl::CWrxCtrlStat* pStat) = 0;

    // The one callback the engine calls from its threads; false for a null function.
    virtual bool SetNotifyCallback(random::NotifyCallback pfnNotify) = 0;
};

// The seam over the process's random control engine, through its facade.
class CJ5NetTcpServerRandomHwEngine final : public CJ5NetTcpServerRandomEngine {
public:
    CJ5NetTcpServerRandomHwEngine() = default;
    ~CJ5NetTcpServerRandomHwEngine() override;

    bool SetEmulationMode(bool bEmulation) override;
    bool GetEmulationMode() override;
    bool TestEnd() override;
    // Stop mode 3, the daemon's interruption.
    bool DaemonErrStop() override;
    // Stop mode 1, as an operator's stop: the connection that began the test was lost.
    bool ThreadErrStop() override;
    // Whether the status head shows any operation state but 0: from an accepted test begin
    // (set-up, ready, running, ended, failed set-up) until the test end that released it.
    bool IsTestActive() override;

    bool TestBegin(const com_system::CComModuleInfo& moduleInfo, const random::CRandomDef& def,
                   const random::CRandomOpeStat* pStat, const random::CRandomData* pData,
                   const random::CRandomCtrlData* pCtrlData, bool bRatio) override;
    bool PrepExc() override;
    bool ExcStart(bool bStart, test_record::CTestRecordTestInfo& info) override;
    bool ExcStop(STOP_MODE eMode) override;
    bool SetPause(bool bPause) override;
    bool SetLoopInhib(bool bInhib) override;
    bool SetLevel(double dLevel) override;
    bool SetLevelInc(double dLevelInc) override;
    bool SetLevelIncByUnit(double dLevelInc) override;
    bool SetInitialElp() override;
    bool SetSwEnable(bool bEnable) override;
    bool SetSwPause(bool bPause) override;
    bool SetSwCansel() override;
    bool SetSwReverse() override;
    void StopIepeStableWait() override;
    bool StartWrxCommunication(const wrx_ctrl::CWrxCtrlParam& param, bool bFcOption,
                               const std::string& strTestFile, common::language::LANGUAGE_MODE eLanguage,
                               wrx_ctrl::CWrxCtrlStat* pStat) override;
    void EndWrxCommunication() override;

    bool GetStatusHead(random::CRandomOpeStatHead* pHead) override;
    bool GetStatusData(random::CRandomOpeStat* pStat) override;
    bool GetOpeData(random::CRandomData* pData) override;
    bool GetOpeDataLastSwpTurn(random::CRandomData* pData) override;
    bool GetCtrlData(random::CRandomCtrlData* pCtrlData) override;
    bool GetIepeStablevoltInfo(com_system::CComIepeStablevoltInfo* pInfo) override;
    bool GetWrxCtrlStat(wrx_ctrl::CWrxCtrlStat* pStat) override;

    bool SetNotifyCallback(random::NotifyCallback pfnNotify) override;

private:
    // Holds nothing itself: every call reaches the one engine of the process.
    random_hw::CRandomHwCtrl m_RandomHwCtrl;
};

}  // namespace j5_plus::j5_net_tcp_server
