#pragma once

#include "com_system/com_env_rmt_ctrl.h"
#include "common/thread_event.h"
#include "j5_hw/j5_hw_dev_ctrl.h"
#include "j5_hw/j5_hw_rmt_state.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace j5_plus::scheduler_hw {

// The one scheduler state of the process behind every `CSchedulerHwCtrl`: the board object and
// its contact states between the tests of a schedule.
//
// Threads: the callers' (the TCP server's), the control thread `LclThreadExeCtrlMain` (sets the
// board up, then only waits for the stop event) and the board's remote-contact thread, which
// runs `LclRmtCtrlCallback` every 50 ms tick.
// Locks, taken in this order only: `m_mtxRun` serialises the beginning and end of a run (guards
// the control thread object, the settings and `m_bAttached`; held while the thread is joined
// and the board released, so never taken by a board thread); `m_mtx` guards the contact states
// and the three flags, held for a copy only, also by the callback. Execution mode and the
// emulation mode are atomics read without a lock.
class CSchedulerHwCtrlImpl final {
public:
    using RMT_OUT = j5_hw::CJ5HwRmtStateOut::RMT_OUT;

    // Made at the first use and ended, as `TestEnd` ends a run, when the process ends.
    static CSchedulerHwCtrlImpl& Get();

    CSchedulerHwCtrlImpl();
    ~CSchedulerHwCtrlImpl();
    CSchedulerHwCtrlImpl(const CSchedulerHwCtrlImpl&) = delete;
    CSchedulerHwCtrlImpl& operator=(const CSchedulerHwCtrlImpl&) = delete;

    bool TestBegin(bool bRmtStartCond1, const com_system::CComEnvRmtCtrl& rmtCtrl, bool bRmtStartCond2);
    bool TestEnd();
    bool IsInExcMode() const { return m_bExcMode.load(); }
    bool IsSysAvlActive() const;
    bool IsRmtStartActive() const;
    bool SetRmtStart(bool bRmtStart);
    bool SigoutRmtOutAux(RMT_OUT eCode, bool bOn);
    bool SetEmulationMode(bool bEmulation);
    bool GetEmulationMode() const { return m_bEmulation.load(); }

private:
    void LclThreadExeCtrlMain() noexcept;
    // Attach, `InitAll`, the contact assignment and the contact timer, each only after the one
    // before succeeded and while no end was asked for; failures are not reported.
    void LclSetUpBoard();
    // Board remote-contact thread, once per tick; `pUser` is the state.
    static bool LclRmtCtrlCallback(bool bChanged, const j5_hw::CJ5HwRmtStateIn& rmtIn,
                                   j5_hw::CJ5HwRmtStateOut* pRmtOut, void* pUser);
    bool LclRegisterCallback();
    // Ends a begun run; under `m_mtxRun`.
    bool LclEndRun();
    void LclClearStates();

    com_system::CComEnvRmtCtrl m_rmtCtrl;  // copy of the last `TestBegin`'s settings
    j5_hw::CJ5HwDevCtrl m_dev;
    std::atomic<bool> m_bExcMode{false};
    j5_hw::CJ5HwRmtStateIn m_rmtIn;    // as the board last reported them
    j5_hw::CJ5HwRmtStateOut m_rmtOut;  // to drive
    std::thread m_thExeCtrl;
    common::thread_event::UniqueEvent m_evStop;  // manual reset
    mutable std::mutex m_mtx;                    // guards the two states and the three flags below
    bool m_bSysAvl = false;
    bool m_bRmtStart = false;  // latched
    bool m_bRmtStartEnable = false;

    std::mutex m_mtxRun;
    // Whether this run's `Attach` succeeded: only then are the contacts stopped and the board
    // released at the end, so that a board that another object holds is never touched.
    // Written by the control thread before it sets execution mode, read after it is joined.
    bool m_bAttached = false;
    // The emulation request is cleared whenever the board closes and may be changed by any
    // board object of the process in between: the scheduler keeps its own and gives it to the
    // board before every `Attach`.
    std::atomic<bool> m_bEmulation{false};
};

}  // namespace j5_plus::scheduler_hw
