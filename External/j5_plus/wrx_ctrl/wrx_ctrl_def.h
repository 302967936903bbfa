#pragma once

#include <cstdint>

// Codes of the energy-manager link that cross the controller's TCP link inside its records and
// reach the control engines through the link's callbacks. All are carried as unsigned 32-bit
// values; the PC side numbers the same errors and states differently and maps them.
namespace j5_plus::wrx_ctrl::wrxctrldef {

// The error kinds that reach an engine.
enum WRX_ERROR : uint32_t {
    WRX_ERROR_NONE = 0,
    WRX_ERROR_HEARTBEAT = 1,           // the manager's state entry disappeared while monitoring
    WRX_ERROR_CONNECT = 2,             // the connection to the broker failed or was lost
    WRX_ERROR_SEND_MESSAGE = 3,        // building or sending a message failed
    WRX_ERROR_4 = 4,                   // known to the PC side; raised by nobody here
    WRX_ERROR_NO_EM_STATE = 5,         // no state of the manager was found on the broker
    WRX_ERROR_WAIT_START_TIMEOUT = 6,  // not ready within the wait-start time-out (the engines)
    WRX_ERROR_MAX_VELOCITY = 7,        // the target waveform's maximum velocity is too large
    WRX_ERROR_OTHER = 8,
};

// The manager's state, from the text it writes on its state topic.
enum EM_STATE : uint32_t {
    EM_STATE_NONE = 0,                    // none received, or a text not known
    EM_STATE_STAND_BY = 1,                // "STAND_BY", "STAND_BY_COMB"
    EM_STATE_GOING_TO_IDLE = 2,           // "GOING_TO_IDLE"
    EM_STATE_IDLE = 3,                    // "IDLE"
    EM_STATE_GOING_TO_READY = 4,          // "GOING_TO_READY"
    EM_STATE_READY = 5,                   // "READY"
    EM_STATE_RUNNING = 6,                 // "RUNNING"
    EM_STATE_GOING_TO_STAND_BY = 7,       // "GOING_TO_STAND_BY", "GOING_TO_STAND_BY_COMB"
    EM_STATE_AWAITING_TEST_SCHEDULE = 8,  // "AWAITING_TEST_SCHEDULE"
    EM_STATE_NONEM = 9,                   // "NONEM"
    EM_STATE_ERROR = 10,                  // "ERROR"
    EM_STATE_AIRFLOW_CHECK = 11,          // "AIRFLOW_CHECK"
};

// The test state the controller sends to the manager.
enum J5_TEST_STATE : uint32_t {
    J5_TEST_STATE_IDLE = 1,
    J5_TEST_STATE_READY_TO_START = 2,
    J5_TEST_STATE_TEST_RUNNING = 3,
    J5_TEST_STATE_TEST_PAUSED = 4,
    J5_TEST_STATE_RESUME_FROM_STOP_POINT = 5,
    J5_TEST_STATE_RESUME_FROM_BEGINNING = 6,
    J5_TEST_STATE_FINISHED = 7,
    J5_TEST_STATE_END = 8,
};

}  // namespace j5_plus::wrx_ctrl::wrxctrldef
