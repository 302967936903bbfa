#pragma once

#include "common/language.h"
#include "random_hw/random_notify.h"

#include <cstdint>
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

namespace j5_plus::random_hw {

// The random control engine as the controller's TCP server drives it. The facade holds
// nothing: every call goes to the one engine of the process, so any number of facade objects
// reach the same test. Calls come one at a time from the server's thread; the engine answers
// from its own control thread's results. Every command returns false, changing nothing, when
// the engine's state does not allow it.
class CRandomHwCtrl {
public:
    // Which stop `ExcStop` requests; every value but 2 and 3 is an operator stop.
    enum STOP_MODE : int32_t {
        STOP_MODE_OPERATOR = 1,      // ends with end status 2
        STOP_MODE_SHUTDOWN = 2,      // ends with end status 14
        STOP_MODE_DAEMON_ERROR = 3,  // ends with end status 20
    };

    CRandomHwCtrl() = default;
    CRandomHwCtrl(const CRandomHwCtrl&) = default;
    CRandomHwCtrl& operator=(const CRandomHwCtrl&) = default;
    ~CRandomHwCtrl() = default;

    // Begins a test: takes the definition (and a stored status, data and control data to
    // resume a run; each may be null), starts the control thread and waits up to 5 s for the
    // board set-up. True once the thread runs: the set-up's outcome shows in the state (1
    // ready, 9 failed, 10 emergency stop). `bLevelIncDb` false: level steps in the control unit.
    bool TestBegin(const com_system::CComModuleInfo& moduleInfo, const random::CRandomDef& def,
                   const random::CRandomOpeStat* pStat, const random::CRandomData* pData,
                   const random::CRandomCtrlData* pCtrlData, bool bLevelIncDb);
    // Ends the test and releases the board; the result of releasing it.
    bool TestEnd();
    // Prepares another run after an ended one.
    bool PrepExc();
    // Starts a run in the ready state and waits up to 5 s for the control thread to take it.
    // `bKeepCtrl` keeps the control state of a resumed run.
    bool ExcStart(bool bKeepCtrl, test_record::CTestRecordTestInfo& info);
    // Requests the end of the running operation; does not wait for it.
    bool ExcStop(STOP_MODE eMode);
    bool SetPause(bool bPause);
    // Level in dB, clamped to [-40, 0].
    bool SetLevel(double dLevel);
    bool SetLevelInc(double dLevelInc);
    bool SetLevelIncByUnit(double dLevelInc);
    bool SetLoopInhib(bool bInhib);
    bool SetSwEnable(bool bEnable);
    bool SetSwPause(bool bPause);
    bool SetSwReverse();
    bool SetSwCansel();
    bool SetInitialElp();

    bool StartWrxCommunication(const wrx_ctrl::CWrxCtrlParam& param, bool bFcOption,
                               const std::string& strTestFile, common::language::LANGUAGE_MODE eLanguage,
                               wrx_ctrl::CWrxCtrlStat* pStat);
    bool EndWrxCommunication();
    bool GetWrxCtrlStat(wrx_ctrl::CWrxCtrlStat* pStat) const;

    // Copies of the engine's status and data; false for a null pointer.
    bool GetStatusHead(random::CRandomOpeStatHead* pHead) const;
    bool GetStatusData(random::CRandomOpeStat* pStat) const;
    bool GetOpeData(random::CRandomData* pData) const;
    bool GetOpeDataLastSwpTurn(random::CRandomData* pData) const;
    bool GetCtrlData(random::CRandomCtrlData* pCtrlData) const;

    // Replaces the notification callback; null is refused and keeps the one before.
    bool SetNotifyCallback(random::NotifyCallback pfnNotify);
    // The board layer's emulation switch; refused while the board is attached.
    bool SetEmulationMode(bool bEmulation);
    bool GetEmulationMode() const;
    bool GetIepeStablevoltInfo(com_system::CComIepeStablevoltInfo* pInfo) const;
    void StopIepeStableWait() const;
};

}  // namespace j5_plus::random_hw
