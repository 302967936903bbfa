#pragma once

#include <cstdint>

namespace j5_plus::random_hw {

// The check results and measured levels of one used input channel of a random run, kept by the
// control core in used-channel order. The status writer copies them into the channel's run-time
// status. `iInpChStat` holds the channel status code: 1 normal, 2 ambient too large, 3 response
// does not follow the drive, 6 gain rose, 7 gain fell, 8 over-driven, 9 beyond its abort level.
struct CRandomHwInpChState {
    int32_t iInpChStat = 1;
    bool bAlarm = false;  // summaries
    bool bAbort = false;
    bool bAlarmU = false;  // rms limits: relative upper, relative lower, absolute
    bool bAlarmL = false;
    bool bAlarmR = false;
    bool bAbortU = false;
    bool bAbortL = false;
    bool bAbortR = false;
    double dAmbRms = 0.0;        // drive off
    double dRespRmsHalf = 0.0;   // at half the initial drive
    double dRespRmsFull = 0.0;   // at the initial drive
    double dMeanLogGain1 = 0.0;  // mean of ln|H|² at half the initial drive
    double dMeanLogGain2 = 0.0;  // the same at the initial drive
    double dRms = 0.0;           // of the channel's averaged PSD
    bool bLimitP = false;        // the channel's PSD limit lowers the target
    bool bLimitU = false;        // not used by this engine
    bool bLimitR = false;        // not used by this engine

    bool operator==(const CRandomHwInpChState&) const = default;
};

// The reference (control) response's summary of a random run, read by the status writer.
struct CRandomHwRefStatus {
    bool bFullLevel = false;  // the applied level is 0 dB
    bool bLimit = false;      // a monitor channel's limit lowers the target
    bool bAlarm = false;
    bool bAbort = false;
    bool bAlarmU = false;
    bool bAlarmL = false;
    bool bAlarmR = false;
    bool bAbortU = false;
    bool bAbortL = false;
    bool bAbortR = false;
    double dTargetRms = 0.0;   // target at the applied level
    double dNotchedRms = 0.0;  // target after the monitor limits
    double dCtrlRms = 0.0;     // measured control spectrum

    bool operator==(const CRandomHwRefStatus&) const = default;
};

}  // namespace j5_plus::random_hw
