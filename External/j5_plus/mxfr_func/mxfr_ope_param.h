#pragma once

#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"

#include <cstdint>
#include <vector>

namespace j5_plus::mxfr_func {

// One input channel of a transfer-function measurement, as the engine fills it from the test
// definition and the system environment.
class CMxfrFuncInpCh {
public:
    void Clear() { *this = CMxfrFuncInpCh(); }

    int32_t m_i32GroupNo = 0;  // excitation group
    int32_t m_i32ModuleID = 0;
    int32_t m_i32ChNo = 0;  // channel number on its module
    double m_dInpSens = 0.0;
    bool m_bDcInput = false;   // keeps its mean through the acquisition
    bool m_bCtrlCh = false;    // judged by the loop checks
    bool m_bRmsCheck = false;  // the abort levels narrow the input limit check
    double m_dAbortLevelP = 0.0;
    double m_dAbortLevelM = 0.0;
    double m_dAbortRatio = 0.0;
    double m_dAbortLevel = 0.0;  // reference level the loop checks compare with
    double m_dAmbNoise = 0.0;    // ambient-noise RMS, written by `CMxfrFunc::MeasAmbNoise`
    double m_dReserve2 = 0.0;
    double m_dDriveWeight = 0.0;  // weight in the inverse transfer function
    bool m_bReserve = false;
};

// One output (drive) channel of a transfer-function measurement.
class CMxfrFuncOutCh {
public:
    void Clear() { *this = CMxfrFuncOutCh(); }

    int32_t m_i32ModuleID = 0;
    int32_t m_i32ChNo = 0;
    int32_t m_i32GroupNo = 0;  // links the output to the input channels of its group
    double m_dIniDrv = 0.0;    // V RMS of the white-noise excitation
    double m_dMeasDrv = 0.0;   // V RMS of the averaged measurement's drive
    bool m_bWhiteNoiseDrv = false;
    bool m_bLimitRandom = false;  // random phases tied to the group's first such output
    int32_t m_i32Reserve = 0;
    uint32_t m_ui32LimitRandomLines = 0;  // lines over which the tied phase is released
    bool m_bHpf = false;
    double m_dHpfCutoff = 0.0;  // Hz
};

// Everything a transfer-function measurement needs to know about a test. The engine fills it,
// `CMxfrCtrl` and the numerics of `CMxfrFunc` read it; `CMxfrFunc` also writes the generator
// state, the average count and each channel's ambient noise. A plain value; `Check` is its only
// validation, and every computation refuses parameters that fail it.
class CMxfrOpeParam {
public:
    static constexpr int32_t sm_i32RanCore = 6;  // start of the pseudo-random phase generator

    // Every scalar 0 and every flag false; arrays and channel lists emptied (storage kept).
    void Init();
    // Frequencies, line and sample counts, strategy, channel counts, averages, frame points
    // and the end-of-excitation countdown set; drive save not negative. The loop-check level,
    // the arrays and the channel lists are not looked at.
    bool Check() const;
    void ClearRanCoreEcnt() { m_i32RanCoreEcnt = sm_i32RanCore; }

    double m_dFsamp = 0.0;        // Hz
    double m_dObsFreq = 0.0;      // Hz
    double m_dObsFreqHigh = 0.0;  // Hz, upper edge of the observation band
    double m_dObsFreqLow = 0.0;   // Hz, lower edge of the observation band
    double m_dDeltaF = 0.0;       // Hz, line spacing
    uint64_t m_uipNline = 0;      // L
    uint64_t m_uipNline1 = 0;     // L + 1
    uint64_t m_uipNline2 = 0;     // 2L + 1
    uint64_t m_uipNsamp = 0;      // analysis block N
    uint64_t m_uipNsamp2 = 0;     // 2N
    uint64_t m_uipNsamp4 = 0;     // 4N
    uint64_t m_uipNsampBuf = 0;   // row length of the drive blocks and frames
    uint64_t m_uipNsampHalf = 0;  // N / 2
    double m_dStratage = 0.0;     // control-strategy coefficient of the inverse's coefficients
    uint64_t m_uipExcSysNum = 0;  // excitation groups
    uint64_t m_uipOutChNum = 0;   // O
    uint64_t m_uipCtrlChNum = 0;
    uint64_t m_uipInpChNum = 0;        // I
    uint64_t m_uipLoopCheckLevel = 0;  // 0 (lenient) … 2 (strict)
    uint32_t m_ui32XfrMeasNum = 0;     // averages
    double m_dDriveSave = 0.0;         // regularisation factor of the inverse
    uint32_t m_ui32XfrMeasFrameNum = 0;
    int32_t m_i32RanCoreEcnt = 0;   // generator state, advanced by every synthesised block
    uint32_t m_ui32AveCnt = 0;      // the average just completed
    uint64_t m_uipFramePoints = 0;  // samples per channel in one board frame
    uint64_t m_uipEndWaitFrames = 0;
    bool m_bMakeDrv2 = false;
    common::CDataArrayFloatT<double> m_cdaInpCoef;         // V to the channel's unit, per input row
    common::CDataArrayIntegerT<uint64_t> m_cdaInpChIndex;  // board input i → input row
    common::CDataArrayIntegerT<uint64_t> m_cdaOutChIndex;  // board output k → drive row
    std::vector<CMxfrFuncOutCh> m_vctOutCh;
    std::vector<CMxfrFuncInpCh> m_vctInpCh;
    // True: every input takes part (C = I); false: only the control channels (C = control
    // channel count).
    bool m_bAllInpCh = false;
};

}  // namespace j5_plus::mxfr_func
