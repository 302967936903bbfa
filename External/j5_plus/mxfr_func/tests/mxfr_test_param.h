#pragma once

// A small, valid transfer-function measurement for the tests: outputs in group 0, every input a
// control channel of group 0, 200 lines on 512-sample blocks at 1024 Hz (2 Hz per line), an
// observation band of 10 … 400 Hz.

#include "mxfr_func/mxfr_ope_param.h"

#include <cstdint>

namespace j5_test {

inline j5_plus::mxfr_func::CMxfrOpeParam SmallMxfrParam(uint64_t nOut = 2, uint64_t nInp = 3)
{
    j5_plus::mxfr_func::CMxfrOpeParam p;
    p.m_dFsamp = 1024.0;
    p.m_dObsFreq = 400.0;
    p.m_dObsFreqHigh = 400.0;
    p.m_dObsFreqLow = 10.0;
    p.m_dDeltaF = 2.0;
    p.m_uipNline = 200;
    p.m_uipNline1 = 201;
    p.m_uipNline2 = 401;
    p.m_uipNsamp = 512;
    p.m_uipNsamp2 = 1024;
    p.m_uipNsamp4 = 2048;
    p.m_uipNsampBuf = 2 * 512;  // the engines use 17N; the numerics read only the first 2N
    p.m_uipNsampHalf = 256;
    p.m_dStratage = 0.5;
    p.m_uipExcSysNum = 1;
    p.m_uipOutChNum = nOut;
    p.m_uipCtrlChNum = nInp;
    p.m_uipInpChNum = nInp;
    p.m_uipLoopCheckLevel = 1;
    p.m_ui32XfrMeasNum = 8;
    p.m_dDriveSave = 0.01;
    p.m_ui32XfrMeasFrameNum = 11;
    p.m_uipFramePoints = 512;
    p.m_uipEndWaitFrames = 4;
    p.m_bAllInpCh = true;
    p.ClearRanCoreEcnt();
    for (uint64_t j = 0; j < nInp; ++j) {
        j5_plus::mxfr_func::CMxfrFuncInpCh ch;
        ch.m_i32ModuleID = 10 + static_cast<int32_t>(j);
        ch.m_i32ChNo = static_cast<int32_t>(j);
        ch.m_bCtrlCh = true;
        ch.m_dAbortLevel = 10.0;
        ch.m_dAbortRatio = 1.0;
        ch.m_dReserve2 = 1.0;
        ch.m_dDriveWeight = 1.0;
        p.m_vctInpCh.push_back(ch);
        (void)p.m_cdaInpCoef.push_back(1.0);
        p.m_cdaInpChIndex.push_back(j);
    }
    for (uint64_t o = 0; o < nOut; ++o) {
        j5_plus::mxfr_func::CMxfrFuncOutCh ch;
        ch.m_i32ModuleID = 20 + static_cast<int32_t>(o);
        ch.m_i32ChNo = static_cast<int32_t>(o);
        ch.m_dIniDrv = 0.5;
        ch.m_dMeasDrv = 1.0;
        p.m_vctOutCh.push_back(ch);
        p.m_cdaOutChIndex.push_back(o);
    }
    return p;
}

}  // namespace j5_test
