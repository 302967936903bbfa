#include "random_hw/random_hw_wrx_link.h"

#include "common/log_line.h"
#include "common/pthread_func.h"
#include "random/random_def.h"
#include "test_record/test_record_test_info.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <limits>

using namespace j5_plus::random_hw;
namespace thread_event = j5_plus::common::thread_event;
namespace wrxctrldef = j5_plus::wrx_ctrl::wrxctrldef;
using j5_plus::wrx_ctrl::CWrxCtrlErrorInfo;
using j5_plus::wrx_ctrl::CWrxCtrlParam;
using j5_plus::wrx_ctrl::CWrxCtrlStat;

namespace {

constexpr char kObserverName[] = "LclObserveWrxStat";
constexpr double kNoValue = std::numeric_limits<double>::lowest();

// Run states of the status head as the observer tells them apart.
constexpr int32_t kRunNone = 0;
constexpr int32_t kRunReady = 1;
constexpr int32_t kRunMeasure = 2;
constexpr int32_t kRunRunning = 3;
constexpr int32_t kRunEnded = 4;
constexpr int32_t kRunInit = 5;
constexpr int32_t kRunSettle = 6;
constexpr int32_t kRunLoopCheck = 7;
constexpr int32_t kRunInitEq = 8;
constexpr int32_t kRunInitFail = 9;
constexpr int32_t kRunEmgStop = 10;

int64_t RoundMs(double dSec)
{
    return static_cast<int64_t>(std::floor(dSec * 1000.0 + 0.5));
}

}  // namespace

CRandomHwWrxHost::~CRandomHwWrxHost() = default;

CRandomHwWrxLink::CRandomHwWrxLink(CRandomHwWrxHost& host) : m_host(host) {}

CRandomHwWrxLink::~CRandomHwWrxLink()
{
    LclStopObserver();
    LclFinishWrxComm();
}

bool CRandomHwWrxLink::Start(const random::CRandomDef& def, const CWrxCtrlParam& param, bool bFcOption,
                             const std::string& strTestFile, common::language::LANGUAGE_MODE eLanguage,
                             CWrxCtrlStat* pStat)
{
    if (!param.GetMBEnable())
        return false;
    // A second start without an end takes the running link down first.
    LclStopObserver();
    {
        std::lock_guard<std::mutex> lock(m_host.GetEngineLock());
        m_stat.Clear();
    }
    m_bUnitError.store(false);
    if (!LclBeginWrxComm(param))
        return false;
    common::SleepFor(std::chrono::milliseconds(sm_i64ConnectSettleMs));
    if (!m_wrx.IsConnectMessageBroker() || m_bLinkError ||
        (param.GetUseWrx() && !m_wrx.IsConnectedEnergyManager())) {
        LclFinishWrxComm();
        return false;
    }
    m_param = param;

    m_strTestFile = strTestFile;
    m_wrx.SendState(true);
    m_wrx.BeginHeartbeat();
    (void)m_wrx.SendLanguageMode(eLanguage);
    if (param.GetUseWrx()) {
        m_bFcOption = bFcOption;
        (void)m_wrx.SendTestState(wrxctrldef::J5_TEST_STATE_IDLE, 0, -1, true, 0);
        CWrxCtrlStat stat;
        m_wrx.GetEntriesMessage(&stat);
        std::lock_guard<std::mutex> lock(m_host.GetEngineLock());
        m_stat.SetEmState(stat.GetEmState());
        m_stat.SetEnableStartExcite(LclIsWrxReadyToStart());
        if (pStat != nullptr)
            *pStat = m_stat;
    } else if (pStat != nullptr) {
        std::lock_guard<std::mutex> lock(m_host.GetEngineLock());
        *pStat = m_stat;
    }

    // A schedule that cannot be formed is not sent; the link runs all the same.
    std::list<wrx_ctrl::CWrxCtrlTestSchedule> aSchedule;
    wrx_ctrl::CWrxCtrlSelfCheckDef selfCheck;
    if (MakeTestSchedule(def, m_bFcOption, &aSchedule, &selfCheck)) {
        if (param.GetUseWrx())
            (void)m_wrx.SendTestSchedule(aSchedule);
        if (param.GetSelfCheckEnable())
            (void)m_wrx.SendSelfCheckDef(selfCheck);
    }

    if (!m_evEnd)
        m_evEnd.reset(thread_event::CreateEventW(true, false));
    if (!m_evTestInfo)
        m_evTestInfo.reset(thread_event::CreateEventW(false, false));
    (void)thread_event::ResetEvent(m_evEnd.get());
    (void)thread_event::ResetEvent(m_evTestInfo.get());
    m_thObserver = std::thread(&CRandomHwWrxLink::LclObserveWrxStat, this);
    return true;
}

void CRandomHwWrxLink::End()
{
    if (m_wrx.IsConnectMessageBroker()) {
        if (m_param.GetUseWrx())
            (void)m_wrx.SendTestState(wrxctrldef::J5_TEST_STATE_IDLE, 0, -1, true, 0);
        LclSetWaitStartExcite(false);
    }
    LclStopObserver();
    m_wrx.StopHeartbeat();
    LclFinishWrxComm();
}

bool CRandomHwWrxLink::GetStat(CWrxCtrlStat* pStat) const
{
    if (pStat == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(m_host.GetEngineLock());
    *pStat = m_stat;
    return true;
}

void CRandomHwWrxLink::NotifyTestInfo()
{
    if (m_evTestInfo)
        (void)thread_event::SetEvent(m_evTestInfo.get());
}

void CRandomHwWrxLink::LclOnWrxError(WRX_ERROR eError, void* pUser)
{
    auto* pThis = static_cast<CRandomHwWrxLink*>(pUser);
    std::lock_guard<std::mutex> lock(pThis->m_host.GetEngineLock());
    pThis->m_stat.SetWrxError(eError);
    pThis->m_bUnitError.store(true);
    // The start enable follows the unit error at once, not only at the unit's next state.
    pThis->m_stat.SetEnableStartExcite(pThis->LclIsWrxReadyToStart());
}

void CRandomHwWrxLink::LclOnWrxEmState(EM_STATE eState, void* pUser)
{
    auto* pThis = static_cast<CRandomHwWrxLink*>(pUser);
    const int32_t i32State = static_cast<int32_t>(eState);
    {
        std::lock_guard<std::mutex> lock(pThis->m_host.GetEngineLock());
        pThis->m_stat.SetEmState(eState);
        if (i32State <= 8) {
            pThis->m_bAirflowCheck.store(false);
            if (i32State >= 1 && pThis->m_bUnitError.exchange(false))
                pThis->m_stat.ClearErrorInfo();
        } else {
            pThis->m_bAirflowCheck.store(eState == wrxctrldef::EM_STATE_AIRFLOW_CHECK);
        }
        pThis->m_stat.SetEnableStartExcite(pThis->LclIsWrxReadyToStart());
    }
    pThis->m_host.SetAirflowCheck(pThis->m_bAirflowCheck.load());
}

void CRandomHwWrxLink::LclOnWrxErrorInfo(const CWrxCtrlErrorInfo& info, void* pUser)
{
    auto* pThis = static_cast<CRandomHwWrxLink*>(pUser);
    bool bNoManager = false;
    {
        std::lock_guard<std::mutex> lock(pThis->m_host.GetEngineLock());
        pThis->m_bUnitError.store(true);
        pThis->m_stat.SetErrorInfo(info);
        pThis->m_stat.SetEnableStartExcite(pThis->LclIsWrxReadyToStart());
        bNoManager = pThis->m_stat.GetEmState() == wrxctrldef::EM_STATE_NONEM;
    }
    if (!bNoManager)
        pThis->m_host.RequestEnergyManagerStop();
}

bool CRandomHwWrxLink::LclIsWrxReadyToStart() const
{
    const EM_STATE eState = m_stat.GetEmState();
    return m_wrx.IsConnectMessageBroker() && !m_bLinkError && !m_bUnitError.load() &&
           (eState == wrxctrldef::EM_STATE_READY || eState == wrxctrldef::EM_STATE_AWAITING_TEST_SCHEDULE);
}

bool CRandomHwWrxLink::LclBeginWrxComm(const CWrxCtrlParam& param)
{
    LclFinishWrxComm();
    m_wrx.SetWrxCtrlParam(param);
    m_bLinkError = false;
    if (param.GetUseWrx())
        return m_wrx.BeginComm(&m_bLinkError, &LclOnWrxError, &LclOnWrxEmState, &LclOnWrxErrorInfo, this);
    return m_wrx.BeginComm(&m_bLinkError, nullptr, nullptr, nullptr, nullptr);
}

void CRandomHwWrxLink::LclFinishWrxComm()
{
    m_wrx.FinishComm();
}

void CRandomHwWrxLink::LclStopObserver()
{
    if (m_thObserver.joinable()) {
        (void)thread_event::SetEvent(m_evEnd.get());
        m_thObserver.join();
    }
    m_evEnd.reset();
    m_evTestInfo.reset();
}

void CRandomHwWrxLink::LclSetWaitStartExcite(bool bWait)
{
    std::lock_guard<std::mutex> lock(m_host.GetEngineLock());
    m_stat.SetWaitStartExcite(bWait);
}

void CRandomHwWrxLink::LclObserveWrxStat() noexcept
{
    common::LogThreadStart(kObserverName);
    try {
        (void)common::pthread_func::SetThreadPriorityFifo(common::pthread_func::PRIORITY_FIFO_LOW);
        const bool bUseWrx = m_param.GetUseWrx();
        CRandomHwWrxSnapshot snap;
        m_host.ReadStatus(&snap);
        int32_t i32LastRun = snap.i32RunState;
        double dLastLevel = snap.dLevel;
        J5_TEST_STATE eTestState = wrxctrldef::J5_TEST_STATE_IDLE;
        int32_t i32WrxIndex = -1;
        // Waiting for the unit in run state 1.
        common::ScaledClock::time_point tpWaitStart{};
        bool bReadySeen = false;
        int iTimeoutStep = 0;
        bool bEntriesAsked = false;

        const std::vector<void*> aEvent{m_evEnd.get(), m_evTestInfo.get()};
        bool bLeave = false;
        while (!bLeave) {
            uint64_t ui64Index = 0;
            const thread_event::WAIT_RETURN_CODE eWait =
                thread_event::WaitForMultipleEvents(aEvent, false, sm_ui64ObservePeriodMs, &ui64Index);
            if (eWait == thread_event::WAIT_RETURN_SIGNALED && ui64Index == 1) {
                test_record::CTestRecordTestInfo info;
                m_host.GetTestInfo(&info);
                (void)m_wrx.SendTestInfo(info.GetIndustryCode(), info.GetTestProductType(),
                                         info.GetAxisDirection(), info.GetTestProductName(),
                                         info.GetSpecimenID(), info.GetTestName(), info.GetOperatorName());
                continue;
            }
            if (eWait != thread_event::WAIT_RETURN_TIMEOUT)
                break;

            m_host.ReadStatus(&snap);
            const int32_t i32Run = snap.i32RunState;
            const bool bChanged = i32Run != i32LastRun;
            i32LastRun = i32Run;
            const bool bLevel0dB = snap.dLevel >= 0.0 || snap.bSchedule;
            const bool bLevelChanged = snap.dLevel != dLastLevel;
            dLastLevel = snap.dLevel;

            bool bSend = false;
            double dSendElapsed = 0.0;
            if (i32Run == kRunNone) {
                if (bChanged)
                    LclSetWaitStartExcite(false);
                bLeave = true;
            } else if (i32Run == kRunReady) {
                if (eTestState != wrxctrldef::J5_TEST_STATE_READY_TO_START) {
                    eTestState = wrxctrldef::J5_TEST_STATE_READY_TO_START;
                    i32WrxIndex = 0;
                    tpWaitStart = common::ScaledClock::now();
                    bReadySeen = false;
                    iTimeoutStep = 0;
                    LclSetWaitStartExcite(true);
                    bSend = true;
                } else if (!bReadySeen) {
                    bool bReady = false;
                    bool bError = false;
                    {
                        std::lock_guard<std::mutex> lock(m_host.GetEngineLock());
                        bReady = LclIsWrxReadyToStart();
                        bError = m_stat.GetEmState() == wrxctrldef::EM_STATE_ERROR;
                    }
                    if (bReady) {
                        bReadySeen = true;
                        LclSetWaitStartExcite(false);
                    } else if (bError) {
                        LclSetWaitStartExcite(false);
                    } else if (iTimeoutStep < 2 && m_wrx.CheckTimeoutWaitingReady(tpWaitStart, false)) {
                        if (iTimeoutStep == 0) {
                            CWrxCtrlStat stat;
                            m_wrx.GetEntriesMessage(&stat);
                            std::lock_guard<std::mutex> lock(m_host.GetEngineLock());
                            m_stat.SetEmState(stat.GetEmState());
                        } else {
                            std::lock_guard<std::mutex> lock(m_host.GetEngineLock());
                            m_stat.SetWaitStartExcite(false);
                            m_stat.SetWrxError(wrxctrldef::WRX_ERROR_WAIT_START_TIMEOUT);
                        }
                        ++iTimeoutStep;
                    }
                }
            } else if (i32Run == kRunRunning) {
                const int32_t k = snap.i32TestKind;
                const bool bPaused = k != 4 && (snap.bPause || ((k == 2 || k == 3) && snap.bTurnPause));
                if (bPaused) {
                    if (eTestState != wrxctrldef::J5_TEST_STATE_TEST_PAUSED) {
                        eTestState = wrxctrldef::J5_TEST_STATE_TEST_PAUSED;
                        dSendElapsed = snap.dElapsedSec;
                        bSend = true;
                    }
                } else {
                    const bool bNotYet = eTestState != wrxctrldef::J5_TEST_STATE_TEST_RUNNING;
                    if (k == 1) {
                        const bool bElmMoved =
                            snap.bSchedule && static_cast<int64_t>(snap.ui64SchedIndex) != i32WrxIndex;
                        if (bNotYet || bLevelChanged || bElmMoved) {
                            bool bReady = false;
                            {
                                std::lock_guard<std::mutex> lock(m_host.GetEngineLock());
                                bReady = LclIsWrxReadyToStart();
                            }
                            if (bElmMoved && bReady) {
                                // A schedule element reaches the unit only once it answered
                                // ready in the waiting state.
                                if (bReadySeen) {
                                    i32WrxIndex = static_cast<int32_t>(snap.ui64SchedIndex);
                                    dSendElapsed = snap.dSchedElmElapsed;
                                    bSend = true;
                                } else if (!bEntriesAsked) {
                                    bEntriesAsked = true;
                                    CWrxCtrlStat stat;
                                    m_wrx.GetEntriesMessage(&stat);
                                    std::lock_guard<std::mutex> lock(m_host.GetEngineLock());
                                    m_stat.SetEmState(stat.GetEmState());
                                }
                            } else {
                                i32WrxIndex = m_i32WrxIndex.load();
                                dSendElapsed = snap.dElapsedSec;
                                bSend = true;
                            }
                        }
                    } else if (k == 2) {
                        bSend = snap.i32ToneCtrlState == 5 && (bNotYet || bLevelChanged);
                        dSendElapsed = snap.dElapsedSec;
                    } else {
                        bSend = bNotYet || bLevelChanged;
                        dSendElapsed = snap.dElapsedSec;
                    }
                    if (bSend)
                        eTestState = wrxctrldef::J5_TEST_STATE_TEST_RUNNING;
                }
            } else if (i32Run == kRunEnded || i32Run == kRunInitFail || i32Run == kRunEmgStop) {
                if (bChanged) {
                    LclSetWaitStartExcite(false);
                    eTestState = wrxctrldef::J5_TEST_STATE_FINISHED;
                    dSendElapsed = snap.dElapsedSec;
                    bSend = true;
                }
            } else if (i32Run == kRunInit || i32Run == kRunSettle) {
                // Nothing to tell while the board settles.
            } else if (bChanged || i32Run > kRunEmgStop) {
                LclSetWaitStartExcite(false);
            }

            if (bSend && bUseWrx)
                (void)m_wrx.SendTestState(eTestState,
                                          static_cast<uint64_t>(std::max<int64_t>(RoundMs(dSendElapsed), 0)),
                                          i32WrxIndex, bLevel0dB, 0);

            const bool bActive = i32Run == kRunMeasure || i32Run == kRunRunning || i32Run == kRunLoopCheck ||
                                 i32Run == kRunInitEq;
            if (!bChanged && !bActive)
                continue;
            const int64_t i64Elapsed = static_cast<int64_t>(snap.dElapsedSec);
            int64_t i64Remain = -1;
            if (snap.i32TestKind == 1) {
                if (!snap.bInfinite || snap.bSchedule) {
                    const double dBase =
                        snap.bSchedule ? snap.dSchedTotal : static_cast<double>(snap.ui32TestTime);
                    i64Remain = static_cast<int64_t>(dBase) - i64Elapsed;
                }
            } else {
                i64Remain = snap.i64SweepRemainSec;
            }
            const bool bStarted = bActive || i32Run == kRunEnded;
            if (m_param.GetSysMonEnable()) {
                (void)m_wrx.SendJ5Status(
                    snap.i64TickCount, sm_ui32AppType, static_cast<uint32_t>(snap.i32TestKind), m_strTestFile,
                    static_cast<uint32_t>(i32Run), static_cast<uint32_t>(snap.i32EndStat),
                    bStarted ? snap.i64StartSec : 0, bStarted ? snap.i32StartMsec : -1, snap.bSignalOut,
                    snap.bPause, snap.bTurnPause, kNoValue, snap.dRefRms, snap.i64UnitCode, snap.dRespRms,
                    snap.i64UnitCode, snap.dDriveRms, snap.dLevel, -1, i64Elapsed, i64Remain, kNoValue,
                    kNoValue, -1, -1, false, -1, -1, -1, -1, -1, -1, -1, -1, kNoValue, kNoValue, kNoValue,
                    false, -1, -1, -1, -1, -1, -1, kNoValue);
            }
            if (m_param.GetSelfCheckEnable()) {
                (void)m_wrx.SendSelfCheckStat(static_cast<uint32_t>(i32Run),
                                              static_cast<uint32_t>(snap.i32EndStat), snap.bSelfCheck1,
                                              snap.bSelfCheck2, snap.dLevel, snap.bPause || snap.bTurnPause,
                                              bLevel0dB, false, 0.0, 0, 0, 0, snap.dRefRms);
            }
        }
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("CRandomHwWrxLink::LclObserveWrxStat ") + e.what());
    }
    common::LogThreadEnd(kObserverName);
}
