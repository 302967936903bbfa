#pragma once

#include <cstdint>

namespace j5_plus::random {

// What the random engine tells its client through the callback registered with
// `CRandomHwCtrl::SetNotifyCallback`, with the payload each code carries.
enum NOTIFY : int32_t {
    NOTIFY_NONE = 0,
    NOTIFY_LEVEL_SCHEDULE_NEXT = 1,  // pointer to the uint64 index of the new schedule element
    NOTIFY_LEVEL_CHANGE = 2,         // pointer to the new level (double, dB)
    NOTIFY_RMT_LEVEL_CHANGE = 3,     // pointer to the new level (double, dB), from a contact
    NOTIFY_SWEEP_DIRECTION = 4,      // pointer to the new direction (int32), or null
    NOTIFY_SWEEP_PAUSE_ON = 5,
    NOTIFY_SWEEP_PAUSE_OFF = 6,
    NOTIFY_SWEEP_CANCEL = 7,
    NOTIFY_SWEEP_REVERSE = 8,
    NOTIFY_LOOP_INHIBIT = 9,
    NOTIFY_LEVEL_INC = 10,
    NOTIFY_RMT_EXC_START = 11,
    NOTIFY_RMT_PREP_EXC = 12,
    NOTIFY_RMT_PAUSE_ON = 13,
    NOTIFY_RMT_PAUSE_OFF = 14,
    NOTIFY_SETUP_HW_ERROR = 15,  // set-up failed: board error or fault bit 0
    NOTIFY_SETUP_HW_FAULT = 19,  // set-up failed: board fault bits 4 to 12
};

// The callback; its result is not used.
using NotifyCallback = bool (*)(NOTIFY eCode, void* pPayload);

}  // namespace j5_plus::random
