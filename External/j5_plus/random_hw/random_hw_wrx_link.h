#pragma once

#include "common/language.h"
#include "common/scaled_clock.h"
#include "common/thread_event.h"
#include "wrx_ctrl/wrx_ctrl.h"
#include "wrx_ctrl/wrx_ctrl_def.h"
#include "wrx_ctrl/wrx_ctrl_param.h"
#include "wrx_ctrl/wrx_ctrl_self_check_def.h"
#include "wrx_ctrl/wrx_ctrl_stat.h"
#include "wrx_ctrl/wrx_ctrl_test_schedule.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <thread>

namespace j5_plus::random {
class CRandomDef;
class CRandomDefRorNbr;
class CRandomDefSorTones;
}  // namespace j5_plus::random

namespace j5_plus::test_record {
class CTestRecordTestInfo;
}

namespace j5_plus::random_hw {

// What the link reads of the run every 500 ms, copied under the engine lock.
struct CRandomHwWrxSnapshot {
    int32_t i32RunState = 0;  // state code of the status head
    int32_t i32EndStat = 0;
    int32_t i32TestKind = 1;
    double dLevel = 0.0;     // dB
    bool bSchedule = false;  // the level schedule is on
    uint64_t ui64SchedIndex = 0;
    double dSchedElmElapsed = 0.0;  // s
    double dSchedTotal = 0.0;       // s: sum of the schedule's element times
    bool bInfinite = false;
    uint32_t ui32TestTime = 0;     // s
    bool bPause = false;           // the status head's pause
    bool bTurnPause = false;       // the tones' or the band's turn pause
    int32_t i32ToneCtrlState = 0;  // the tones' control state (5: running)
    double dElapsedSec = 0.0;
    int64_t i64SweepRemainSec = -1;  // test kinds 2 to 4: the sweep's remaining seconds, −1 unknown
    double dRefRms = 0.0;
    double dRespRms = 0.0;
    double dDriveRms = 0.0;
    int64_t i64UnitCode = 0;  // the control unit
    int64_t i64TickCount = 0;
    int64_t i64StartSec = 0;  // excitation start
    int32_t i32StartMsec = 0;
    bool bSignalOut = false;
    bool bSelfCheck1 = false;
    bool bSelfCheck2 = false;
};

// What the energy-manager link of the random engine needs of the engine object.
class CRandomHwWrxHost {
public:
    CRandomHwWrxHost() = default;
    CRandomHwWrxHost(const CRandomHwWrxHost&) = delete;
    CRandomHwWrxHost& operator=(const CRandomHwWrxHost&) = delete;
    virtual ~CRandomHwWrxHost();

    // The engine lock: it guards the link's state record between the link's threads and the
    // copying getter; never held while waiting for an event or sending to the link.
    virtual std::mutex& GetEngineLock() = 0;
    // The run values of the snapshot; the host takes its engine lock itself.
    virtual void ReadStatus(CRandomHwWrxSnapshot* pSnap) = 0;
    // The operator's test information of the last excitation start.
    virtual void GetTestInfo(test_record::CTestRecordTestInfo* pInfo) = 0;
    // A unit error: when an excitation runs without fault and no stop is requested, the run is
    // to end with the energy manager's end code (and a random-on-random turn pause stops).
    virtual void RequestEnergyManagerStop() = 0;
    // While the unit checks its airflow, excitation preparation is refused.
    virtual void SetAirflowCheck(bool bCheck) = 0;
};

// The random engine's link to the energy manager of the shaker system (the Wrx unit): announces
// the controller, hands over the test schedule and the self-check definition, reports the test
// state, the run-time status and the self-check status every 500 ms, learns whether the unit is
// ready for excitation and stops the run when the unit reports an error during excitation.
//
// Owned by the engine. `Start`, `End` and `GetStat` run on the server's thread; the link's
// callbacks on its receive thread; the observer `LclObserveWrxStat` on its own thread from
// `Start` to `End` (or until the run state returns to 0). The state record `m_stat` is guarded
// by the host's engine lock; flags crossing threads are atomics. The observer and the callbacks
// never hold the engine lock while they wait or send.
class CRandomHwWrxLink final {
public:
    using EM_STATE = wrx_ctrl::wrxctrldef::EM_STATE;
    using WRX_ERROR = wrx_ctrl::wrxctrldef::WRX_ERROR;
    using J5_TEST_STATE = wrx_ctrl::wrxctrldef::J5_TEST_STATE;

    static constexpr uint32_t sm_ui32AppType = 0x40000;
    static constexpr uint64_t sm_ui64ObservePeriodMs = 500;
    static constexpr int64_t sm_i64ConnectSettleMs = 100;

    explicit CRandomHwWrxLink(CRandomHwWrxHost& host);
    CRandomHwWrxLink(const CRandomHwWrxLink&) = delete;
    CRandomHwWrxLink& operator=(const CRandomHwWrxLink&) = delete;
    // Ends a running link.
    ~CRandomHwWrxLink();

    // Connects with `param`, announces the controller and starts the observer; the state record
    // goes to `pStat` (may be null). False, with no observer and nothing sent beyond what the
    // connection itself does, when the broker link is disabled, cannot connect, or the manager
    // is used but not there. A running link is ended first.
    bool Start(const random::CRandomDef& def, const wrx_ctrl::CWrxCtrlParam& param, bool bFcOption,
               const std::string& strTestFile, common::language::LANGUAGE_MODE eLanguage,
               wrx_ctrl::CWrxCtrlStat* pStat);
    // Tells the unit the controller is idle (while connected), stops the observer and the link.
    void End();
    // Copies the state record; false for a null pointer.
    bool GetStat(wrx_ctrl::CWrxCtrlStat* pStat) const;

    // Excitation start with test information: the observer sends it at its next wake-up.
    void NotifyTestInfo();
    // The schedule entry the run begins with (0, or the level schedule's element).
    void SetScheduleIndex(int32_t i32Index) noexcept { m_i32WrxIndex.store(i32Index); }
    bool IsAirflowCheck() const noexcept { return m_bAirflowCheck.load(); }
    bool IsObserving() const noexcept { return m_thObserver.joinable(); }

    // The schedule list and self-check definition of a random test. False (both cleared) for a
    // test kind outside 1 to 4, a time that cannot be computed or a PSD type other than 1 to 3.
    static bool MakeTestSchedule(const random::CRandomDef& def, bool bFcOption,
                                 std::list<wrx_ctrl::CWrxCtrlTestSchedule>* pSchedule,
                                 wrx_ctrl::CWrxCtrlSelfCheckDef* pSelfCheck);
    // Period and total time (s; total −1 infinite) of the tones' and of a band's sweep; false for
    // a direction mode other than 17, 18, 33, 34 or a time that cannot be formed.
    static bool SorTestTimes(const random::CRandomDefSorTones& tones, double* pdPeriod, double* pdTotal);
    static bool RorTestTimes(const random::CRandomDefRorNbr& band, double* pdPeriod, double* pdTotal);
    // The longest total time (s) of the independent bands; −1 when one runs without end.
    static bool RorExTestTimes(const random::CRandomDef& def, double* pdTotal);

private:
    static void LclOnWrxError(WRX_ERROR eError, void* pUser);
    static void LclOnWrxEmState(EM_STATE eState, void* pUser);
    static void LclOnWrxErrorInfo(const wrx_ctrl::CWrxCtrlErrorInfo& info, void* pUser);
    // Broker connected, no link error, no unit error, and the unit ready or awaiting a schedule.
    // Engine lock held.
    bool LclIsWrxReadyToStart() const;
    bool LclBeginWrxComm(const wrx_ctrl::CWrxCtrlParam& param);
    void LclFinishWrxComm();
    void LclStopObserver();
    void LclObserveWrxStat() noexcept;
    void LclSetWaitStartExcite(bool bWait);

    CRandomHwWrxHost& m_host;
    wrx_ctrl::CWrxCtrl m_wrx;
    wrx_ctrl::CWrxCtrlParam m_param;  // in force; the server's thread writes it while no observer runs
    wrx_ctrl::CWrxCtrlStat m_stat;    // engine lock
    bool m_bLinkError = false;        // written by `BeginComm`
    std::atomic<bool> m_bUnitError{false};
    std::atomic<bool> m_bAirflowCheck{false};
    bool m_bFcOption = false;
    std::string m_strTestFile;
    std::atomic<int32_t> m_i32WrxIndex{0};
    std::thread m_thObserver;
    common::thread_event::UniqueEvent m_evEnd;       // manual reset
    common::thread_event::UniqueEvent m_evTestInfo;  // auto reset
};

}  // namespace j5_plus::random_hw
