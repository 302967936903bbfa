#pragma once

#include "com_def/comdef_const.h"

#include <cstdint>

// How an operation of the random engine ends: from the board's stop reason and the condition
// that first put the run into its stop phase to the end status and what goes with it.
namespace j5_plus::random_hw {

// What put an operation into its stop phase, in the order the end status is decided when
// several hold in the same pass.
enum STOP_CAUSE : int32_t {
    STOP_CAUSE_NONE = 0,
    STOP_CAUSE_EXC_SYS = 1,  // the excitation system reported itself not ready
    STOP_CAUSE_OPERATOR,
    STOP_CAUSE_SHUTDOWN,
    STOP_CAUSE_ENERGY_MANAGER,
    STOP_CAUSE_DAEMON_ERROR,
    STOP_CAUSE_EXT_DEVICE,
    STOP_CAUSE_DRIVE_ABORT,
    STOP_CAUSE_CTRL_ABORT,  // abort of the control step or of a tone
    STOP_CAUSE_LOOP_CHECK,
    STOP_CAUSE_OVERLOAD,
    STOP_CAUSE_CH_ABORT,
    STOP_CAUSE_TIME_UP,
};

struct CRandomHwEndDecision {
    com_def::comdefconst::END_STAT eEndStat = com_def::comdefconst::END_STAT(0);
    bool bAbortOut = false;   // the abort contact output goes on
    bool bFault = false;      // the engine refuses further runs until the test ends
    bool bDevFault = false;   // the board's fault line is raised
    bool bTimeUpOut = false;  // the test-time-over contact output pulses
};

// A board stop reason other than 0 decides alone; otherwise the first stop cause does.
CRandomHwEndDecision DecideEndStat(int32_t iBoardReason, int32_t iFirstCause);

}  // namespace j5_plus::random_hw
