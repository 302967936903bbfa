#pragma once

#include "com_def/com_def_ctrl_unit_info.h"
#include "com_def/comdef_const.h"
#include "com_system/com_env_exc_sys.h"
#include "com_system/com_env_inp_info.h"
#include "com_system/com_module_info.h"
#include "common/language.h"
#include "common/ptimer.h"
#include "common/thread_event.h"
#include "common/time_count.h"
#include "common/wait_timer.h"
#include "j5_hw/j5_hw_dev_ctrl.h"
#include "j5_hw/j5_hw_rmt_state.h"
#include "random/random_ctrl_data.h"
#include "random/random_data.h"
#include "random/random_def.h"
#include "random/random_ope_stat.h"
#include "random_hw/random_hw_cpu_stat.h"
#include "random_hw/random_hw_level_schedule.h"
#include "random_hw/random_hw_ope_cmd.h"
#include "random_hw/random_hw_ope_parts.h"
#include "random_hw/random_hw_ror_nbr.h"
#include "random_hw/random_hw_wrx_link.h"
#include "random_hw/random_notify.h"
#include "test_record/test_record_test_info.h"
#include "wrx_ctrl/wrx_ctrl_param.h"
#include "wrx_ctrl/wrx_ctrl_stat.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace j5_plus::com_system {
class CComIepeStablevoltInfo;
}

namespace j5_plus::random_hw {

// Operation states of a random test, as the status head carries them.
namespace ope_stat {
using OPE_STAT = com_def::comdefconst::OPE_STAT;
inline constexpr OPE_STAT kNone = OPE_STAT(0);
inline constexpr OPE_STAT kReady = OPE_STAT(1);        // waiting for the excitation start
inline constexpr OPE_STAT kInitMeasure = OPE_STAT(2);  // control phases 2 and 3
inline constexpr OPE_STAT kRunning = OPE_STAT(3);      // control phase 5 (also while paused)
inline constexpr OPE_STAT kEnded = OPE_STAT(4);
inline constexpr OPE_STAT kInitialising = OPE_STAT(5);
inline constexpr OPE_STAT kSettling = OPE_STAT(6);   // analogue circuits settle, calibration
inline constexpr OPE_STAT kLoopCheck = OPE_STAT(7);  // control phase 1
inline constexpr OPE_STAT kInitEqu = OPE_STAT(8);    // control phase 4
inline constexpr OPE_STAT kInitFailed = OPE_STAT(9);
inline constexpr OPE_STAT kInitEmgStop = OPE_STAT(10);
}  // namespace ope_stat

// Why a run ended, as the status head carries it.
namespace end_stat {
using END_STAT = com_def::comdefconst::END_STAT;
inline constexpr END_STAT kNone = END_STAT(0);
inline constexpr END_STAT kTimeUp = END_STAT(1);
inline constexpr END_STAT kOperator = END_STAT(2);
inline constexpr END_STAT kExtDevice = END_STAT(3);
inline constexpr END_STAT kCtrlAbort = END_STAT(4);
inline constexpr END_STAT kDriveAbort = END_STAT(5);
inline constexpr END_STAT kHwError = END_STAT(6);
inline constexpr END_STAT kLoopCheck = END_STAT(7);
inline constexpr END_STAT kOverload = END_STAT(9);
inline constexpr END_STAT kExcSysNotReady = END_STAT(10);
inline constexpr END_STAT kEmgStop = END_STAT(11);
inline constexpr END_STAT kDspOverload = END_STAT(12);
inline constexpr END_STAT kShutdown = END_STAT(14);
inline constexpr END_STAT kDmaOverrun = END_STAT(15);
inline constexpr END_STAT kEnergyManager = END_STAT(16);
inline constexpr END_STAT kStopSwitch = END_STAT(19);
inline constexpr END_STAT kDaemonError = END_STAT(20);
inline constexpr END_STAT kChAbort = END_STAT(501);
// End statuses that the status head marks as aborted.
bool IsAbort(END_STAT eStat);
}  // namespace end_stat

// The random control engine: one object per process (`GetRandomOpeCtrl`), driven through the
// facade `CRandomHwCtrl` by the controller's TCP server, by the board's remote-contact thread
// and by its own control thread `ThreadExeCtrlMain`, which owns the board from attach to
// detach and runs each operation frame by frame.
//
// Threads and locks:
// - Commands (facade and remote contacts) take `m_mtxCmd` one at a time; it is never held while
//   waiting for an event or joining a thread. The control thread never takes it.
// - `m_mtxLock` (the engine lock) guards the status, the measured data, the data kept at the
//   last sweep turn, the energy-manager status and the run values the status writer reads
//   (`m_tcElapsed`, the schedule element, the band turn pauses). It may be taken while
//   `m_mtxCmd` is held, never the other way round; the parts' own locks come after it.
//   Notifications are raised after it is released.
// - Requests to the control thread are single atomics read once per pass of the run loop.
class CJ5RandomOpeCtrl final : public CRandomHwCmdHost, public CRandomHwWrxHost {
public:
    using OPE_STAT = com_def::comdefconst::OPE_STAT;
    using END_STAT = com_def::comdefconst::END_STAT;

    // Which stop request `ExcStop` sets; every value but 2 and 3 is an operator stop.
    enum STOP_MODE : int32_t {
        STOP_MODE_OPERATOR = 1,
        STOP_MODE_SHUTDOWN = 2,
        STOP_MODE_DAEMON_ERROR = 3,
    };

    static constexpr uint32_t sm_ui32EventTimeOutMs = 5000;
    static constexpr double sm_dLevelMin = -40.0;  // dB
    static constexpr double sm_dLevelMax = 0.0;    // dB
    // How long an unload waits for the control thread to end before it gives the engine up.
    static constexpr uint32_t sm_ui32UnloadJoinTimeOutMs = 30000;

    explicit CJ5RandomOpeCtrl(CRandomHwOpeParts parts);
    CJ5RandomOpeCtrl(const CJ5RandomOpeCtrl&) = delete;
    CJ5RandomOpeCtrl& operator=(const CJ5RandomOpeCtrl&) = delete;
    // Ends a running operation and the test, bounded; see `Shutdown`.
    ~CJ5RandomOpeCtrl() override;

    // Replaces the parts; refused while a test is begun or the control thread lives.
    [[nodiscard]] bool SetParts(CRandomHwOpeParts parts);
    // Ends a running operation by the engine's own request, waits (bounded) for the control
    // thread and ends the test. False when the control thread did not end in time: the engine
    // must then be kept alive, since that thread still uses it.
    [[nodiscard]] bool Shutdown();

    // ---- Commands (caller's thread) ----

    [[nodiscard]] bool TestBegin(const com_system::CComModuleInfo& moduleInfo, const random::CRandomDef& def,
                                 const random::CRandomOpeStat* pStat, const random::CRandomData* pData,
                                 const random::CRandomCtrlData* pCtrlData, bool bLevelIncDb);
    [[nodiscard]] bool TestEnd();
    [[nodiscard]] bool PrepExc(bool bFromRemote) override;
    [[nodiscard]] bool ExcStart(bool bKeepCtrl, bool bFromRemote,
                                const test_record::CTestRecordTestInfo& info);
    [[nodiscard]] bool ExcStop(int32_t i32StopMode);
    [[nodiscard]] bool SetPause(bool bPause);
    // Level in dB, clamped to [-40, 0]; the tolerance widening in dB.
    [[nodiscard]] bool SetLevel(double dLevel, double dTolLooseAdj, bool bFromRemote) override;

    // Operator commands of the level increments, loop inhibit and sweep switches, over this
    // engine (`CRandomHwCmdHost`).
    CRandomHwOpeCmd& GetOpeCmd() { return m_opeCmd; }

    // Energy-manager link.
    [[nodiscard]] bool StartWrxCommunication(const wrx_ctrl::CWrxCtrlParam& param, bool bFcOption,
                                             const std::string& strTestFile,
                                             common::language::LANGUAGE_MODE eLanguage,
                                             wrx_ctrl::CWrxCtrlStat* pStat);
    void EndWrxCommunication();
    [[nodiscard]] bool GetWrxCtrlStat(wrx_ctrl::CWrxCtrlStat* pStat) const;

    // ---- Copies for the server (any thread) ----

    [[nodiscard]] bool GetStatusHead(random::CRandomOpeStatHead* pHead) const;
    [[nodiscard]] bool GetStatusData(random::CRandomOpeStat* pStat) const;
    [[nodiscard]] bool GetOpeData(random::CRandomData* pData) const;
    [[nodiscard]] bool GetOpeDataLastSwpTurn(random::CRandomData* pData) const;
    [[nodiscard]] bool GetCtrlData(random::CRandomCtrlData* pCtrlData) const;

    [[nodiscard]] bool SetNotifyCallback(random::NotifyCallback pfnNotify);
    [[nodiscard]] bool SetEmulationMode(bool bEmulation);
    bool GetEmulationMode() const;
    [[nodiscard]] bool GetIepeStablevoltInfo(com_system::CComIepeStablevoltInfo* pInfo) const;
    void StopIepeStableWait() const;

    // ---- Snapshots of the measured data and the control data ----

    // Level, counters, status head and sweep states from a stored run (test begin).
    [[nodiscard]] bool RestoreCtrlData(const random::CRandomCtrlData& ctrlData,
                                       const random::CRandomOpeStat& stat);
    // Measured data from the control's results; false (nothing changed) in states 0, 5, 6, 9, 10.
    bool LclUpdateOpeData();
    // The data kept at the end of a sweep, with the tone gaps filled.
    void KeepLastSweepData(const random::CRandomData& data);
    // Records tone `nTone` at frequency ratio × `dBaseFreq` into the tone data; false only for
    // a missing part or tone.
    bool RecordSorTone(size_t nTone, bool bRecord, int32_t iDirection, double dBaseFreq, double dResp,
                       double dDrive, std::span<const double> aCh);
    void SetSorLevelData(double dLevelRatio, bool bAll);
    void SetSorDataDirection();
    void InitSorDataIndex(int32_t iDirection, bool bBeginFreq);

    // State as the status head carries it (any thread).
    OPE_STAT GetOpeStat() const { return m_eOpeStat.load(); }
    END_STAT GetEndStat() const { return m_eEndStat.load(); }
    bool IsRunning() const override { return m_bRunning.load(); }
    bool IsFault() const override { return m_bFault.load(); }
    bool IsSetupDone() const override { return m_bSetupDone.load(); }
    const CRandomHwRunSettings& GetRunSettings() const { return m_set; }
    // Thread CPU time per control update (the analysis of the blocks since the previous drive and
    // the new drive, on the control thread) and per output frame (the wave-out callback), since
    // the last excitation start; for the benchmarks.
    const CRandomHwCpuStat& GetCtrlCpuStat() const { return m_cpuCtrl; }
    const CRandomHwCpuStat& GetOutCpuStat() const { return m_cpuOut; }

    // ---- What the operator commands and the contacts use (`CRandomHwCmdHost`) ----

    std::mutex& GetCmdMutex() override { return m_mtxCmd; }
    int32_t GetRunState() const override { return static_cast<int32_t>(m_eOpeStat.load()); }
    bool HasStatusHead() const override { return true; }
    int32_t GetTestKind() const override { return m_set.iTestKind; }
    bool IsLevelScheduleEnabled() const override { return m_set.bLevelSchedule; }
    bool IsUnitMode() const override { return !m_bLevelIncDb.load(); }
    double GetLevel() const override { return m_dLevel.load(); }
    void SetLevelValue(double dLevel) override { m_dLevel = dLevel; }
    double GetLevelIncDb() const override { return m_dLevelInc.load(); }
    void SetLevelIncDb(double dInc) override { m_dLevelInc = dInc; }
    double GetLevelIncUnit() const override { return m_dLevelIncUnit.load(); }
    void SetLevelIncUnit(double dInc) override { m_dLevelIncUnit = dInc; }
    bool GetLoopInhib() const override { return m_bLoopInhib.load(); }
    void SetLoopInhib(bool bInhib) override { m_bLoopInhib = bInhib; }
    double GetRefRms() const override;
    const random::CRandomDefBase& GetDefBase() const override { return m_def.GetDefBase(); }
    void WriteHeadLevel(double dLevel) override;
    void WriteHeadLevelInc(double dInc) override;
    void WriteHeadCtrlInhib(bool bInhib) override;
    void WriteHeadRemoteExit() override;
    bool PrepareExc(bool bKeep) override { return LclPrepareExc(bKeep); }
    void PushStatus() override;
    void UpdateOpeData() override { (void)LclUpdateOpeData(); }
    void SetNotifyPending(int32_t i32Code) override;
    void Notify(int32_t i32Code) override { LclNotify(static_cast<random::NOTIFY>(i32Code), nullptr); }
    void StoreRmtIn(const j5_hw::CJ5HwRmtStateIn& rmtIn) override { m_rmtIn = rmtIn; }
    bool TakePermitLatchRequest() override { return m_bPermitLatchRequest.exchange(false); }
    bool IsPermitLatched() const override { return m_bPermitLatched.load(); }
    void SetPermitLatched(bool bPermit) override { m_bPermitLatched = bPermit; }
    void SetExcSysReady(bool bReady) override { m_bExcSysReady = bReady; }
    void SetExtAbortRequest(bool bAbort) override { m_bStopExtDevice = bAbort; }
    bool GetRemotePause() const override { return m_bPauseRemote.load(); }
    void SetRemotePause(bool bPause) override { m_bPauseRemote = bPause; }
    void SetDataCancel(bool bCancel) override { m_bDataCancel = bCancel; }
    void ExpireLevelChangeOutput() override;
    void CopyRmtOut(j5_hw::CJ5HwRmtStateOut* pRmtOut) override;
    bool ExcStartFromRemote() override { return ExcStart(false, true, m_testInfo); }
    CRandomHwToneSwitch* GetToneSwitch() override;
    std::span<CRandomHwRorNbr> GetBands() override { return m_aRorNbr; }
    bool GetBandSweepEnableOperator() const override;
    void SetBandSweepEnableOperator(bool bEnable) override;

    // ---- What the energy-manager link uses (`CRandomHwWrxHost`) ----

    std::mutex& GetEngineLock() override { return m_mtxLock; }
    void ReadStatus(CRandomHwWrxSnapshot* pSnap) override;
    void GetTestInfo(test_record::CTestRecordTestInfo* pInfo) override;
    void RequestEnergyManagerStop() override;
    void SetAirflowCheck(bool bCheck) override { m_bAirflowCheck = bCheck; }

private:
    // Where the level schedule stands, as the status shows it.
    struct CScheduleElm {
        uint64_t ui64Index = 0;
        double dElmElapsed = 0.0;    // s
        double dTotalElapsed = 0.0;  // s
        double dLevel = 0.0;         // dB
        double dTolLooseAdj = 0.0;   // dB
        double dElmTime = 0.0;       // s
    };

    // Board callbacks (board threads).
    static bool LclOnStartCheck(bool* pbPause, void* pUser);
    static bool LclOnEndCheck(void* pUser);
    static bool LclOnOutFrame(int32_t* pi32Buf, size_t nFrame, bool bPause, bool bStop,
                              j5_hw::CJ5HwDevCtrl::DRV_STAT* peStat, void* pUser);
    static bool LclOnInFrame(int32_t* pi32Buf, size_t nFrame, bool bPause, bool bStop, void* pUser);
    static bool LclOnRmtCtrlCallback(bool bChanged, const j5_hw::CJ5HwRmtStateIn& rmtIn,
                                     j5_hw::CJ5HwRmtStateOut* pRmtOut, void* pUser);
    bool LclOnRmtCtrl(bool bChanged, const j5_hw::CJ5HwRmtStateIn& rmtIn, j5_hw::CJ5HwRmtStateOut* pRmtOut);

    // Test begin.
    [[nodiscard]] bool LclTakeTestBegin(const com_system::CComModuleInfo& moduleInfo,
                                        const random::CRandomDef& def, const random::CRandomOpeStat* pStat,
                                        const random::CRandomData* pData,
                                        const random::CRandomCtrlData* pCtrlData);
    [[nodiscard]] bool LclCheckSafetyValues(const random::CRandomDef& def) const;
    [[nodiscard]] bool LclCheckStoredRun(const random::CRandomDef& def, const random::CRandomOpeStat* pStat,
                                         const random::CRandomData* pData,
                                         const random::CRandomCtrlData* pCtrlData) const;
    [[nodiscard]] bool LclSetupKindState(const random::CRandomDef& def, const random::CRandomOpeStat* pStat,
                                         const random::CRandomData* pData,
                                         const random::CRandomCtrlData* pCtrlData);
    void LclClearKindState();

    // Control thread.
    void ThreadExeCtrlMain();
    [[nodiscard]] bool LclStartUp();
    [[nodiscard]] bool LclPrepareExc(bool bKeep);
    void LclExeExcitation();
    void LclSetExcStartTime();
    void LclApplyLevel(double dLevel, double dTolLooseAdj, bool bFromRemote);
    void LclRunEnd(j5_hw::CJ5HwDevCtrl::DEV_IRREG_STOP eReason);
    void LclDecideEndStat(j5_hw::CJ5HwDevCtrl::DEV_IRREG_STOP eReason);
    void LclEnterStopPhase(int32_t iCause);
    bool LclBandSweepStep();
    void LclPauseHandlingNoPause();
    void LclDisableBands();
    void LclEnableBands();
    void LclSetBandSweepEnable(bool bEnable);

    // Status.
    bool LclPushStatus();
    void LclSetState(OPE_STAT eStat);
    void LclSetStateFromPhase();
    void LclSetRmtOut(com_system::CComEnvRmtSignal::RMT_OUT eCode, bool bOn);
    void LclNotify(random::NOTIFY eCode, void* pPayload) const;
    void LclUpdateSampleCount();
    double LclLinLevel() const;
    bool LclIsTestBegun() const { return m_bSetupDone.load() && !m_bEnding.load(); }
    // The elapsed test time (s) and whether it counts, by test kind; engine lock held.
    void LclElapsed(uint32_t* pui32Elapsed, bool* pbCounting) const;
    // The tone data indices into the status, for a later resume.
    void LclSaveToneIndices();
    void LclBlinkAbortLeds();
    // The bands' status for the status writer; `m_mtxCmd` held.
    void LclSnapshotBands();
    CRandomHwLevelSchedule::ELM_STAT LclQuerySchedule(CScheduleElm* pElm);

    // ---- Copies of the test (group 1) ----
    random::CRandomDef m_def;
    random::CRandomOpeStat m_stat;
    random::CRandomData m_data;
    random::CRandomData m_dataLastSwpTurn;
    com_system::CComModuleInfo m_moduleInfo;
    com_system::CComEnvInpInfo m_envInp;
    com_system::CComEnvExcSys m_envExcSys;
    com_def::CComDefCtrlUnitInfo m_ctrlUnitInfo;
    test_record::CTestRecordTestInfo m_testInfo;  // written under the command mutex and the engine lock

    // ---- Derived settings (group 2) ----
    CRandomHwRunSettings m_set;
    double m_dMaxRefRms = 0.0;
    bool m_bAmpProb = false;
    std::vector<size_t> m_aAnaCh;   // analysed channels: positions among the used channels
    std::vector<double> m_aRespCf;  // their response crest factors
    bool m_bSorRorStart0dB = false;
    bool m_bRmtOutLevelChange = false;  // a contact output carries the level-change signal

    // ---- Board (group 3) ----
    j5_hw::CJ5HwDevCtrl m_dev;
    j5_hw::CJ5HwRmtStateIn m_rmtIn;
    j5_hw::CJ5HwRmtStateOut m_rmtOut;    // guarded by `m_mtxRmtOut`
    common::CTimeCount m_tcLevelChange;  // `m_mtxRmtOut`: how long the level-change output is on
    mutable std::mutex m_mtxRmtOut;
    bool m_bAttachedHere = false;  // this engine attached the board (control thread, then after join)

    // ---- Parts (group 4) ----
    CRandomHwOpeParts m_parts;
    CRandomHwBlock m_block;
    std::vector<double> m_aObsDrive;     // drive amplitude over the observation lines
    std::vector<int64_t> m_aObsBandMap;  // band per observation line, -1 outside the bands
    CRandomHwCheckStatus m_checkStatus;  // engine lock
    common::CWaitTimer m_waitTimer;
    // Tones: frequencies of the tone data, per tone the index ranges and the write positions.
    std::vector<double> m_aSorFreq;
    std::vector<int64_t> m_aSorBegIdx;  // per tone: first and last data index, upwards
    std::vector<int64_t> m_aSorEndIdx;
    std::vector<int64_t> m_aSorLastIdx;  // per tone: last written index (-1 before the first)
    std::vector<int64_t> m_aSorNextIdx;  // per tone: next index to reach
    std::vector<double> m_aSorCtrlXfr;   // control transfer magnitude per observation line
    std::vector<double> m_aSorXfrRe;     // transfer functions, used channels × observation lines
    std::vector<double> m_aSorXfrIm;
    int32_t m_iSorDataDirection = 1;
    bool m_bSorSweepFix = false;
    CRandomHwSorStatus m_sorStatus;  // engine lock
    // Bands: the single band (kind 3) or one per group (kind 4). The bands themselves are
    // touched only with `m_mtxCmd` held (the operator's switches reach them through it); the run
    // loop's turn pause beside each and the status taken from it are under the engine lock.
    std::vector<CRandomHwRorNbr> m_aRorNbr;
    struct CBandStatus {
        bool bActive = false;
        uint32_t ui32SwTimes = 0;
        uint32_t ui32SwTimesAll = 0;
        int32_t iDirection = 1;
        double dSwSpeedMag = 1.0;
        bool bSwFix = false;
        bool bForceReverse = false;
        bool bForceNextSweep = false;
        bool bTimeUp = false;
        uint32_t ui32Elapsed = 0;  // s
        bool bInElpCount = false;
        int64_t i64RemainTime = -1;  // s; -1 without a limit
    };
    struct CBandRun {
        double dBeginFreq = 0.0;
        double dFreq = 0.0;
        bool bTurnPause = false;
        bool bTimeUp = false;
        uint32_t ui32Interval = 0;  // s
        uint32_t ui32TurnPauseElp = 0;
        int32_t iDirection = 1;
        common::CTimeCount tcTurnPause;
        CBandStatus status;
    };
    std::vector<CBandRun> m_aBand;
    bool m_bBandChange = false;
    bool m_bBandFreqChanged = false;
    bool m_bDiscard = false;

    // ---- Thread and events (group 5) ----
    std::thread m_thread;
    std::atomic<bool> m_bThreadAlive{false};
    common::thread_event::UniqueEvent m_hEvEnd;        // manual
    common::thread_event::UniqueEvent m_hEvStart;      // automatic
    common::thread_event::UniqueEvent m_hEvStartAck;   // automatic
    common::thread_event::UniqueEvent m_hEvOpeEnded;   // automatic
    common::thread_event::UniqueEvent m_hEvSetup;      // automatic
    common::thread_event::UniqueEvent m_hEvThreadEnd;  // manual: the control thread has returned

    // ---- Flags (group 6) ----
    std::atomic<bool> m_bSetupDone{false};
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bFault{false};
    std::atomic<bool> m_bEnding{false};  // `TestEnd` or unload is under way
    std::atomic<bool> m_bExcSysReady{true};
    std::atomic<bool> m_bStopOperator{false};
    std::atomic<bool> m_bStopExtDevice{false};
    std::atomic<bool> m_bStopShutdown{false};
    std::atomic<bool> m_bStopEnergyManager{false};
    std::atomic<bool> m_bStopDaemonError{false};
    std::atomic<bool> m_bStopUnload{false};  // the library unloads: end the run at once
    std::atomic<bool> m_bPauseOperator{false};
    std::atomic<bool> m_bPauseRemote{false};
    std::atomic<bool> m_bResumeStat{false};
    std::atomic<bool> m_bResumeCtrl{false};
    std::atomic<bool> m_bLevelIncDb{true};  // level increments in dB (false: engineering units)
    std::atomic<bool> m_bLoopInhib{false};
    std::atomic<bool> m_bDataCancel{false};
    std::atomic<bool> m_bRealIoStarted{false};
    std::atomic<bool> m_bAirflowCheck{false};
    std::atomic<bool> m_bWrxSelfCheck1{false};
    std::atomic<bool> m_bWrxSelfCheck2{false};
    std::atomic<bool> m_bPermitLatchRequest{false};
    std::atomic<bool> m_bPermitLatched{true};
    std::atomic<bool> m_bSorRorStarted0dB{false};
    std::atomic<bool> m_bRmtOut5{false};
    std::atomic<bool> m_bHeadPause{false};

    // ---- State (group 7) ----
    std::atomic<OPE_STAT> m_eOpeStat{ope_stat::kNone};
    std::atomic<END_STAT> m_eEndStat{end_stat::kNone};
    std::atomic<uint32_t> m_ui32LoopCount{0};
    std::atomic<uint64_t> m_ui64SampleCount{0};
    uint64_t m_ui64SampleCountBase = 0;  // samples of a resumed run before this test began
    uint32_t m_ui32Elapsed = 0;          // engine lock
    common::CTimeCount m_tcElapsed;      // engine lock: plain random test time at full level
    std::atomic<double> m_dRealCpuLoad{0.0};
    std::array<std::atomic<uint8_t>, 6> m_aDmaLoad{};
    std::atomic<double> m_dLevel{0.0};
    std::atomic<double> m_dLevelInc{0.0};
    std::atomic<double> m_dLevelIncUnit{0.0};
    std::atomic<double> m_dTolLooseAdj{0.0};
    std::atomic<bool> m_bStable{false};
    std::atomic<int32_t> m_iSorDirection{1};
    CScheduleElm m_schedElm;                 // engine lock
    CRandomHwLevelSchedule m_levelSchedule;  // control thread, and commands while it waits
    CRandomHwAutoLevelUp m_autoLevelUp;
    CRandomHwOpeCmd m_opeCmd;

    // The state of one operation (control thread).
    struct CRunState {
        bool bStopPhase = false;
        int32_t iFirstCause = 0;  // what entered the stop phase first (see `LclEnterStopPhase`)
        bool bTimeUp = false;
        bool bExcSysFault = false;
        bool bToneAbort = false;
        bool bTransition1 = false;
        bool bTransition2 = false;
        bool bElpStarted = false;
        bool bNewResult = false;
        bool bNewFrame = false;
        bool bOverClip = false;
        bool bDriveAbort = false;
        bool bCtrlAbort = false;
        bool bCtrlAlarm = false;
        bool bLoopCheck = false;
        bool bOverload = false;
        bool bChAbort = false;
        bool bToneAlarm = false;
        bool bPauseOnStart = false;
        CRandomHwLevelSchedule::ELM_STAT eSchedule = CRandomHwLevelSchedule::ELM_STAT_NOT_STARTED;
        common::CPtimer cpuTimer;
        uint64_t ui64PrevInTime = 0;
        uint64_t ui64PrevOutTime = 0;
        double dPrevLoad1 = 0.0;
        double dPrevLoad2 = 0.0;
        uint64_t ui64CtrlCpuNs = 0;  // control thread CPU since the last control update
    };
    CRunState m_run;
    std::atomic<bool> m_bRunLoopCheck{false};
    CRandomHwCpuStat m_cpuCtrl;  // written by the control thread
    CRandomHwCpuStat m_cpuOut;   // written by the board's wave-out thread
    std::atomic<bool> m_bCtrlAlarm{false};

    // ---- Notifications (group 8) ----
    std::atomic<random::NotifyCallback> m_pfnNotify{nullptr};
    std::array<std::atomic<bool>, 6> m_aNotifyPending{};  // codes 5 to 10

    // ---- Locks (group 9) ----
    mutable std::mutex m_mtxCmd;   // one command at a time
    mutable std::mutex m_mtxLock;  // the engine lock

    // ---- Energy-manager link: declared last, so that its observer and receive threads end
    // before anything they read is destroyed ----
    CRandomHwWrxLink m_wrxLink{*this};
};

// The engine of the process, built when the library loads.
CJ5RandomOpeCtrl& GetRandomOpeCtrl();

}  // namespace j5_plus::random_hw
