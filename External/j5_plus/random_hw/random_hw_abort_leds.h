#pragma once

#include "com_def/comdef_const.h"

#include <cstdint>
#include <vector>

namespace j5_plus::j5_hw {
class CJ5HwDevCtrl;
}

namespace j5_plus::random {
class CRandomDef;
class CRandomOpeStat;
}  // namespace j5_plus::random

namespace j5_plus::random_hw {

// The input channels (positions in the definition's channel list, in the order their red LEDs
// blink) that caused the end of a run: after an abort check (end status 4) the control channels
// when the reference response aborted, every channel whose rms or tolerance aborted, and the
// control channels once more when a sine-on-random tone aborted; after a loop-check end (7) the
// channels whose status code is 7 or 8; and, whatever the end status, the control channels when
// the status head reports an abort. A channel may appear more than once. Allocates; runs on the
// control thread after the run.
std::vector<uint64_t> CollectAbortLedChannels(const random::CRandomDef& def,
                                              const random::CRandomOpeStat& stat,
                                              com_def::comdefconst::END_STAT eEndStat);

// Blinks the red LED of each channel `CollectAbortLedChannels` names, by its module and channel
// number; the board's answer is not used (module kinds without channel LEDs refuse).
void BlinkAbortLeds(j5_hw::CJ5HwDevCtrl& board, const random::CRandomDef& def,
                    const random::CRandomOpeStat& stat, com_def::comdefconst::END_STAT eEndStat);

}  // namespace j5_plus::random_hw
