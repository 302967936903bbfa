#pragma once

// Reaches the acquisition state of `CMxfrCtrl`, so that the unit tests and the benchmark can
// drive the frame handlers without a board: an acquisition is reset and its drive prepared as
// the measurement thread does before it starts the board's I/O.

#include "mxfr_func/mxfr_ctrl.h"

#include <cstdint>
#include <mutex>

namespace j5_plus::mxfr_func {

class CMxfrCtrlTestAccess {
public:
    // The reset before an acquisition: state, filters, and with `bClearData` the drive frames
    // and acquired blocks of the data.
    static void BeginAcquisition(CMxfrCtrl& ctrl, bool bClearData)
    {
        ctrl.LclInitMeasParam(bClearData);
        ctrl.LclClearFilterBuf();
        ctrl.m_cdaAcq.SetZero();
    }
    // The drive frames of the data at the board rate, ready for `FuncOutput`.
    static bool PrepareDrive(CMxfrCtrl& ctrl, bool* pbOutOfRange)
    {
        const bool bOk = ctrl.LclInterpolationData(&ctrl.m_cdaDrv, pbOutOfRange);
        ctrl.LclPrepareDrivePointers();
        return bOk;
    }
    static uint64_t DriveLength(const CMxfrCtrl& ctrl) { return ctrl.m_uipDrvLen; }
    static uint64_t AcquiredSamples(CMxfrCtrl& ctrl)
    {
        std::lock_guard<std::mutex> lock(ctrl.m_mtxLock);
        return ctrl.m_uipAcqPos;
    }
    static bool BlockComplete(CMxfrCtrl& ctrl)
    {
        std::lock_guard<std::mutex> lock(ctrl.m_mtxLock);
        return ctrl.m_bAcqComple;
    }
};

}  // namespace j5_plus::mxfr_func
