#pragma once

#include <cstdint>

// Codes that every layer of the board access passes up: from the access variants through the
// device layer to the board object and the control engines.
namespace j5_plus::j5_hw::j5_hw_const_def {

// Outcome of every board operation, reported through its last out-parameter (which may be
// null). 1 is success; a lower layer's code passes up unchanged.
enum IO_RESULT : int32_t {
    IO_RESULT_NONE = 0,  // no operation has reported yet (initial value of locals)
    IO_RESULT_SUCCESS = 1,
    IO_RESULT_DRV_REQ_ERR = 2,      // a driver request failed; the system error is logged
    IO_RESULT_ALREADY_OPEN = 3,     // the board is already open
    IO_RESULT_NOT_RESERVED = 4,     // not reserved, not open, reserved elsewhere; emulator opened
                                    // twice or closed while not open
    IO_RESULT_CALIB_TIMEOUT = 5,    // calibration did not end in time
    IO_RESULT_EMU_START_ERR = 8,    // the emulator could not start or allocate its buffers
    IO_RESULT_CMD_NO_DATA = 9,      // a board command answered without the data expected
    IO_RESULT_CMD_ERR_FLAG = 10,    // a board command answered with its error flag
    IO_RESULT_CMD_MISMATCH = 11,    // the answer belongs to another command
    IO_RESULT_CMD_TIMEOUT = 12,     // no answer in 3000 ms (a TEDS 1-Wire exchange: 5000 ms)
    IO_RESULT_REAL_IO_BUSY = 13,    // real-time I/O is running
    IO_RESULT_INVALID_ARG = 16,     // null pointer, out of range, unhandled module type, missing
                                    // board event, a request the driver or emulator refused
    IO_RESULT_DMA_START_ERR = 17,   // the DMA could not start (refused, or no valid set-up)
    IO_RESULT_IRREG_STOP = 19,      // an irregular stop has occurred
    IO_RESULT_OPE_ERR = 20,         // the operation failed (sequence, threads, waits, TEDS chip)
    IO_RESULT_HOOK_REFUSED = 21,    // a start or end hook refused
    IO_RESULT_UNKNOWN_MODULE = 25,  // the module scan met an unsupported module type
    IO_RESULT_MODULE_FAULT = 26,    // a module reported its internal-fault flag in the scan
    IO_RESULT_OPEN_CLOSE_ERR = 29,  // opening or closing the driver handle failed
};

// Reason of an irregular board stop; every value but 0 is a stop. 1 to 22 are what the
// board's interface status reports (the emulator reports 21, 22 and 25 itself).
enum DEV_IRREG_STOP : int32_t {
    DEV_IRREG_STOP_NONE = 0,
    DEV_IRREG_STOP_ERR_BIT1 = 1,  // 1 to 16: the lowest set bit of the driver's error word
    DEV_IRREG_STOP_ERR_BIT16 = 16,
    DEV_IRREG_STOP_FAULT_BIT0 = 17,  // 17 to 20: fault-word bits 0, 4, 8 and 12
    DEV_IRREG_STOP_FAULT_BIT4 = 18,
    DEV_IRREG_STOP_FAULT_BIT8 = 19,
    DEV_IRREG_STOP_FAULT_BIT12 = 20,
    DEV_IRREG_STOP_DMA_OUT_UNDERRUN = 21,  // the board's output DMA ran dry
    DEV_IRREG_STOP_DMA_INP_OVERRUN = 22,   // the board's input DMA overran its ring
    DEV_IRREG_STOP_INP_OVERRUN = 23,       // found by the wave-in thread
    DEV_IRREG_STOP_OUT_UNDERRUN = 24,      // found by the wave-out thread
    DEV_IRREG_STOP_EMG_STOP = 25,          // emergency-stop switch
    DEV_IRREG_STOP_STOP_SW = 26,           // stop switch
};

// Drive status written by the output-frame callback.
enum DRV_STAT : int32_t {
    DRV_STAT_ACTIVE = 0,  // the drive is active
    DRV_STAT_REST = 1,    // the drive has come to rest
};

// Output (reconstruction) filter, chosen by the hardware rate; 0 after initialisation.
enum FC_HW : int32_t {
    FC_HW_NONE = 0,
    FC_HW_1 = 1,
    FC_HW_2 = 2,
    FC_HW_3 = 3,
};

// Input low-pass filter; 0 after initialisation.
enum IN_LPF : int32_t {
    IN_LPF_NONE = 0,
    IN_LPF_1 = 1,
    IN_LPF_2 = 2,
};

// Input mode of a module.
enum INPUT_MODE : int32_t {
    INPUT_MODE_NONE = 0,
    INPUT_MODE_MEASURE = 1,
    INPUT_MODE_CALIB = 2,
    INPUT_MODE_DISCHARGE = 3,
};

// Channel LED codes, 4 bits a channel: steady codes 1 to 7 and their blinking forms 8 to 14
// (steady code + 7). Codes 1, 2 and 7 mark channels by their type; blinking 4 is an error.
enum LED_STATUS : int32_t {
    LED_STATUS_OFF = 0,
    LED_STATUS_1 = 1,
    LED_STATUS_2 = 2,
    LED_STATUS_3 = 3,
    LED_STATUS_4 = 4,
    LED_STATUS_5 = 5,
    LED_STATUS_6 = 6,
    LED_STATUS_7 = 7,
    LED_STATUS_BLINK_1 = 8,
    LED_STATUS_BLINK_2 = 9,
    LED_STATUS_BLINK_3 = 10,
    LED_STATUS_BLINK_4 = 11,
    LED_STATUS_ERROR = LED_STATUS_BLINK_4,
    LED_STATUS_BLINK_5 = 12,
    LED_STATUS_BLINK_6 = 13,
    LED_STATUS_BLINK_7 = 14,
};

}  // namespace j5_plus::j5_hw::j5_hw_const_def
