#pragma once

namespace j5_plus::com_system {
class CComEnvRmtCtrl;
}
namespace j5_plus::wrx_ctrl {
class CWrxCtrlParam;
}

namespace j5_plus::scheduler_hw {

// The test scheduler's hold on the board between the tests of a schedule, while no control
// engine owns it: the board stays attached with its remote contacts running, the scheduler
// reads the system-available contact (input signal 2) and a latched remote start (input
// signal 3) and drives the auxiliary outputs 1 to 5 (output signals 101 to 105). It also asks
// whether the energy manager of the shaker system is reachable.
//
// The object holds nothing: every instance works on one state of the process, made at its
// first use and ended (as `TestEnd` does) when the process ends. Its caller is the controller's
// TCP server; every member may be called from any thread. A run goes idle → `TestBegin` →
// starting (the board is set up on the scheduler's own thread after `TestBegin` returned) →
// execution mode → `TestEnd` → idle. Queries and output changes outside execution mode return
// false and change nothing. No exception leaves a member.
class CSchedulerHwCtrl {
public:
    CSchedulerHwCtrl() = default;
    CSchedulerHwCtrl(const CSchedulerHwCtrl&) = default;
    CSchedulerHwCtrl& operator=(const CSchedulerHwCtrl&) = default;
    ~CSchedulerHwCtrl() = default;

    // Begins a run with the contact assignment `rmtCtrl`: clears the contacts' states and the
    // flags, then attaches the board, initialises it and starts its contacts on the scheduler's
    // thread (set-up failures are silent; execution mode follows whatever they gave). A remote
    // start is latched only when both `bRmtStartCond1` and `bRmtStartCond2` are set. False, the
    // running run untouched, while a run is begun (starting or in execution mode).
    bool TestBegin(bool bRmtStartCond1, const com_system::CComEnvRmtCtrl& rmtCtrl, bool bRmtStartCond2);
    // Stops the contacts, releases the board and clears the states and flags. A run still
    // starting is ended once its set-up is over. False when no run is begun.
    bool TestEnd();
    bool IsInExcMode() const;
    // Whether the system-available signal was active at the last contact tick.
    bool IsSysAvlActive() const;
    // Whether a remote start rose since the run began or the flag was last cleared.
    bool IsRmtStartActive() const;
    // Sets the latched remote start (false clears one).
    bool SetRmtStart(bool bRmtStart);
    // The wanted state of an auxiliary output; the board writes it after its next contact tick.
    bool SigoutRmtOutAux1(bool bOn);
    bool SigoutRmtOutAux2(bool bOn);
    bool SigoutRmtOutAux3(bool bOn);
    bool SigoutRmtOutAux4(bool bOn);
    bool SigoutRmtOutAux5(bool bOn);
    // Whether the scheduler's board opens the emulator or the board itself; set before
    // `TestBegin`. False (mode unchanged) while any board object holds the board. The mode
    // stays for every later run.
    bool SetEmulationMode(bool bEmulation);
    bool GetEmulationMode() const;
    // Starts a link of its own with `param` and answers whether the energy manager reports a
    // state; false when the link is disabled or does not start. The link ends before the return.
    bool GetConnectedEnergyManager(const wrx_ctrl::CWrxCtrlParam& param);
};

}  // namespace j5_plus::scheduler_hw
