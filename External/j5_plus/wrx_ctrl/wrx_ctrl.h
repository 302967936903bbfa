#pragma once

#include "common/language.h"
#include "common/scaled_clock.h"
#include "common/thread_event.h"
#include "micro_protocol_client/message_const.h"
#include "micro_protocol_client/message_data.h"
#include "micro_protocol_client/message_expiry.h"
#include "wrx_ctrl/wrx_ctrl_def.h"
#include "wrx_ctrl/wrx_ctrl_error_info.h"
#include "wrx_ctrl/wrx_ctrl_param.h"
#include "wrx_ctrl/wrx_ctrl_self_check_def.h"
#include "wrx_ctrl/wrx_ctrl_stat.h"
#include "wrx_ctrl/wrx_ctrl_test_schedule.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace j5_plus::micro_protocol_client {
class CMicroProtocolClient;
}

namespace j5_plus::wrx_ctrl {

// The link's callbacks; each gets the user pointer given to `BeginComm`.
using WrxErrorCallback = void (*)(wrxctrldef::WRX_ERROR eError, void* pUser);
using EmStateCallback = void (*)(wrxctrldef::EM_STATE eState, void* pUser);
using ErrorInfoCallback = void (*)(const CWrxCtrlErrorInfo& info, void* pUser);

// The controller's link to the energy manager of the shaker system, over the manager's message
// broker. It keeps the controller's heartbeat entry alive, follows the manager's state and error
// topics, and writes the controller's messages (heartbeat, language, status, test information,
// schedule, test state, self-check) on topics under the controller's identifier. Every control
// engine owns one.
//
// Threads: the owner's threads call the operations; the heartbeat thread puts the heartbeat
// every 500 ms (foundation clock) and reports a lost broker (error 2); the broker client's
// receive thread runs the two receive procedures and, through them, the state, error (1) and
// error-report callbacks. Callbacks are stored before any of these threads starts and do not
// change while connected. `m_mtxHeartbeat` guards the heartbeat message, `m_mtxErrorInfo` the
// manager's last report, `m_mtxSchedule` the schedule identifiers; each is held only for a copy,
// never while calling out. The manager state is an atomic.
class CWrxCtrl {
public:
    // Marks an optional double of the status as not available (the lowest finite double); an
    // optional integer is not available when negative.
    static constexpr double sm_dNoValue = std::numeric_limits<double>::lowest();
    static constexpr uint32_t sm_ui32SetupValue = 300000;
    static constexpr uint32_t sm_ui32HeartbeatPeriodMs = 500;
    // A topic is at most this long (the identifiers must fit).
    static constexpr size_t sm_uipMaxTopicLen = 255;

    CWrxCtrl();
    CWrxCtrl(const CWrxCtrl&) = delete;
    CWrxCtrl& operator=(const CWrxCtrl&) = delete;
    virtual ~CWrxCtrl();

    // Ends a running link first, then takes the settings.
    void SetWrxCtrlParam(const CWrxCtrlParam& param);

    // Connects to the broker and starts the link. `pbCommError` is cleared, and set when the
    // link is already connected (then false and the running link is left alone). False with the
    // broker link disabled, with an identifier too long for its topics, when the connection
    // fails, or (error 2 through the callback) when subscribing fails. With the manager used, a
    // missing manager state is reported as error 5 and the start still succeeds.
    bool BeginComm(bool* pbCommError, WrxErrorCallback pfnError, EmStateCallback pfnEmState,
                   ErrorInfoCallback pfnErrorInfo, void* pUser);
    // Stops the heartbeat, says goodbye and deletes the client; nothing without a client.
    void FinishComm();

    // Whether the loss of the manager's state entry is reported as error 1; only while connected.
    void BeginHeartbeat();
    void StopHeartbeat();

    // "OK" (true) or "NG" in the next heartbeat; `BeginComm` sets it back to "OK".
    void SendState(bool bState);
    // Publishes the language number on the language-command topic. Error 3 when refused.
    bool SendLanguageMode(common::language::LANGUAGE_MODE eLanguage);

    // Reads the manager's entries (only with the manager used and a started link) and stores
    // the manager state; error 5 while the state is unknown. Null pointers do nothing.
    void GetEntriesMessage(CWrxCtrlStat* pStat);
    void GetEntriesMessage(wrxctrldef::EM_STATE* peEmState);

    // The manager's last error report; false for a null pointer.
    bool GetErrorInfo(CWrxCtrlErrorInfo* pInfo) const;

    bool IsConnectMessageBroker() const { return m_bConnected.load(); }
    bool IsConnectedEnergyManager() const { return m_ui32EmState.load() != wrxctrldef::EM_STATE_NONE; }
    bool IsUseWrx() const { return m_Param.GetUseWrx(); }

    // True once more than `WStartTimeout` seconds (1.5 times that, truncated to whole seconds,
    // with `bExtend`) have passed on the foundation clock since `tpStart`. The second form takes
    // the start as a performance-counter reading in nanoseconds.
    bool CheckTimeoutWaitingReady(common::ScaledClock::time_point tpStart, bool bExtend) const;
    bool CheckTimeoutWaitingReady(uint64_t ui64StartNSec, bool bExtend) const;

    // The controller's messages. Each is stored on the broker with `PutMessage` and returns true
    // when stored. Without a client: false and no callback. A message that cannot be built or
    // that the broker refuses: error 3 and false.

    // The controller status for the system monitor. Optional doubles equal to `sm_dNoValue` and
    // optional negative integers are left out with the entries tied to them; a start time of 0
    // seconds leaves "start_time" out; an empty test file name leaves "test_file" out.
    bool SendJ5Status(int64_t i64TimeStamp, uint32_t ui32AppType, uint32_t ui32TestKind,
                      const std::string& strTestFile, uint32_t ui32OpeStat, uint32_t ui32EndStat,
                      int64_t i64StartSec, int32_t i32StartMilliSec, bool bVibration, bool bPause,
                      bool bTurnPause, double dFreq, double dRef, int64_t i64RefUnit, double dResp,
                      int64_t i64RespUnit, double dDrive, double dLevel, int64_t i64Cycle,
                      int64_t i64ElapsedTime, int64_t i64RestTime, double dError, double dProgress,
                      int64_t i64Repeat, int64_t i64RepeatDenomi, bool bRepeatInfinity,
                      int64_t i64LevelSchedule, int64_t i64LevelScheduleIndex, int64_t i64LevelScheduleSize,
                      int64_t i64LevelScheduleRepeat, int64_t i64LevelScheduleRepeatNumber, int64_t i64PeakNo,
                      int64_t i64TargetCount, int64_t i64SearchStat, double dKurtosis, double dSkewness,
                      double dMeasTime, bool bObsAcquired, int64_t i64FullCurRepeatIndex,
                      int64_t i64FullMaxRepeatNumber, int64_t i64CurDriveIndex, int64_t i64MaxDriveNumber,
                      int64_t i64CurRepeatIndex, int64_t i64MaxRepeatNumber, double dExecProgress);

    // The self-check status; every entry always present.
    bool SendSelfCheckStat(uint32_t ui32OpeStat, uint32_t ui32EndStat, bool bSigOut, bool bStable,
                           double dLevel, bool bPause, bool bExc0dB, bool bSwFix, double dFreq,
                           uint32_t ui32SweepCount, uint32_t ui32SpotNumber, uint32_t ui32DwellStat,
                           double dRms);

    // The self-check definition. The break-point arrays run over `BpFreq`: `BpSlop` and `BpValue`,
    // and for a sine test `BpAVD` and `BpEnd`, must hold at least as many elements (else error 3).
    bool SendSelfCheckDef(const CWrxCtrlSelfCheckDef& def);
    bool SendSelfCheckDef(uint32_t ui32AppType, double dMinFreq, double dMaxFreq, uint32_t ui32AxisDirection,
                          const common::CDataArrayFloatT<double>& bpFreq,
                          const common::CDataArrayBool& bpSlop,
                          const common::CDataArrayFloatT<double>& bpValue,
                          const common::CDataArrayIntegerT<unsigned int>& bpAVD,
                          const common::CDataArrayBool& bpEnd, uint32_t ui32SineTestKind,
                          uint32_t ui32SweepMode, uint32_t ui32SweepSpeedMode, uint32_t ui32SweepDirectMode,
                          double dSweepSpeed, bool bConstatnt, bool bResonanceDwell, uint32_t ui32SpotElmNum,
                          uint32_t ui32RandomTestKind, uint32_t ui32PsdType, double dRefRms);

    // The operator's test information; empty texts are left out.
    bool SendTestInfo(int32_t i32IndustryCode, int32_t i32TestProductType, int32_t i32AxisDirection,
                      const std::string& strTestProductName, const std::string& strSpecimenID,
                      const std::string& strTestName, const std::string& strOperatorName);

    // The schedule: one entry as an object, more as an array, each with a new identifier that
    // replaces the identifiers kept from the previous schedule. An empty list, an unknown kind or
    // an entry with neither option: error 3 and false.
    bool SendTestSchedule(const std::list<CWrxCtrlTestSchedule>& aSchedule);

    // The test state with the identifier of schedule entry `i32Index` (none for −1 or before any
    // schedule). An index beyond the schedule sent: false without callback.
    bool SendTestState(wrxctrldef::J5_TEST_STATE eState, uint64_t ui64ElapsedTime, int32_t i32Index,
                       bool bLevel0dB, uint32_t ui32Repetition);

protected:
    // Ends the link: stops and joins the heartbeat, disconnects and deletes the client.
    // Callbacks, manager state, error report and schedule identifiers stay.
    void LclFree() noexcept;
    // Reads the entries under the manager prefix and takes the state from the state entry;
    // error 5 while the state is unknown.
    void LclGetEntriesMessage();
    void LclSendHeartbeatMessageThread() noexcept;
    // Builds one schedule entry and keeps its new identifier; false (nothing kept) for an unknown
    // kind or an entry that cannot be built.
    bool LclCreateTestScheduleMessage(const CWrxCtrlTestSchedule& schedule,
                                      micro_protocol_client::CMessageData* pMessage);

    // Receive procedures of the two subscriptions; `pParam` is the link.
    static bool LclRecieveMessageEmState(const std::string& strTopic, uint32_t ui32Id,
                                         micro_protocol_client::messageconst::RECIEVE_EVENT eEvent,
                                         const micro_protocol_client::CMessageData& data, void* pParam);
    static bool LclRecieveMessageError(const std::string& strTopic, uint32_t ui32Id,
                                       micro_protocol_client::messageconst::RECIEVE_EVENT eEvent,
                                       const micro_protocol_client::CMessageData& data, void* pParam);

private:
    bool LclBuildTopics();
    void LclRaiseError(wrxctrldef::WRX_ERROR eError) const;
    // Puts `message` with the put expiry; error 3 and false when it is refused.
    bool LclPutMessage(const std::string& strTopic, const micro_protocol_client::CMessageData& message);

    CWrxCtrlParam m_Param;
    std::atomic<bool> m_bConnected{false};
    std::unique_ptr<micro_protocol_client::CMicroProtocolClient> m_pMicroProtocolClient;

    std::string m_strTopicHeartbeat;
    std::string m_strTopicTestState;
    std::string m_strTopicTestSchedule;
    std::string m_strTopicJ5Status;
    std::string m_strTopicLanguage;
    std::string m_strTopicEmPrefix;
    std::string m_strTopicEmState;
    std::string m_strTopicEmError;
    std::string m_strTopicSelfCheckStat;
    std::string m_strTopicSelfCheckDef;
    std::string m_strTopicTestInfo;

    micro_protocol_client::CMessageData m_HeartbeatMessage;  // "OK" or "NG"; under m_mtxHeartbeat
    micro_protocol_client::CMessageExpiry m_HeartbeatExpiry;
    micro_protocol_client::CMessageExpiry m_PutExpiry;
    std::atomic<bool> m_bHeartbeatMonitor{false};
    std::thread m_thHeartbeat;
    common::thread_event::UniqueEvent m_evDisconnect;  // manual reset; ends the heartbeat thread
    mutable std::mutex m_mtxHeartbeat;

    std::vector<std::string> m_astrScheduleID;  // under m_mtxSchedule
    mutable std::mutex m_mtxSchedule;

    std::atomic<uint32_t> m_ui32EmState{wrxctrldef::EM_STATE_NONE};
    CWrxCtrlErrorInfo m_ErrorInfo;  // under m_mtxErrorInfo
    mutable std::mutex m_mtxErrorInfo;

    WrxErrorCallback m_pfnError = nullptr;
    EmStateCallback m_pfnEmState = nullptr;
    ErrorInfoCallback m_pfnErrorInfo = nullptr;
    void* m_pUser = nullptr;
};

}  // namespace j5_plus::wrx_ctrl
