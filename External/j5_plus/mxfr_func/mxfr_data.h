#pragma once

#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_mtx_float_t_private.h"
#include "common/data_cplx/data_array_mtx_cplx_t_private.h"
#include "common/data_cplx/data_mtx_cplx_t_private.h"

namespace j5_plus::mxfr_func {

class CMxfrOpeParam;

// Every matrix and array of one transfer-function measurement. The engine owns it and sizes it
// with `Create` when its control thread starts; the measurement control and the numerics of
// `CMxfrFunc` read and write the members directly, and after a completed measurement the
// engine reads the averaged cross-spectral matrices (or loads stored ones to continue an
// earlier measurement).
//
// Shapes (rows × columns × values) after `Create`, with O outputs, I inputs, C taking-part
// channels (I when `m_bAllInpCh`, else the control-channel count), L lines, N the block length
// and B the drive row length: see each member. No lock: during a measurement the measurement
// thread writes it, and the board's input thread writes `m_InpWave` at the end of each
// acquisition; the engine reads it only before the start or after the done event.
class CMxfrData {
public:
    // `Init`, then every member sized and zeroed, `m_Window` a Hann window. False at the first
    // member that cannot be sized (a zero count in the parameters): the members before it keep
    // their size, the rest stay empty, and `Check` fails.
    bool Create(const CMxfrOpeParam& param);
    // Every matrix has rows, columns and values, every vector values.
    bool Check() const;
    // Every member empty.
    void Init();

    common::CDataArrayMtxFloatT<double> m_DrvWave;  // O × 1 × B: drive blocks
    common::CDataArrayMtxCplxT<double> m_Xfr;       // C × O × (L+1): transfer-function matrix H
    common::CDataArrayMtxCplxT<double> m_IXfr;      // O × C × (L+1): single-path, then regularised inverse
    common::CDataArrayMtxFloatT<double> m_Coh;      // C × O × (L+1): partial coherence
    common::CDataArrayMtxCplxT<double> m_Gxx;       // O × O × (L+1): drive cross spectra
    common::CDataArrayMtxCplxT<double> m_Gyy;       // C × C × (L+1): response cross spectra
    common::CDataArrayMtxCplxT<double> m_Gxy;       // O × C × (L+1): drive-to-response cross spectra
    common::CDataArrayMtxFloatT<double> m_DrvAmp;   // O × 1 × 2N: drive amplitude spectra
    common::CDataArrayMtxCplxT<double> m_DrvSpec;   // O × 1 × (2L+1): drive spectrum X
    common::CDataArrayMtxCplxT<double> m_RespSpec;  // C × 1 × (2L+1): response spectrum Y
    common::CDataArrayMtxCplxT<double> m_WorkSpec;  // C × 1 × (2L+1): ambient noise, white-noise scratch
    common::CDataArrayMtxCplxT<double> m_DrvShape;  // O × 1 × (2L+1): drive shaping scratch
    common::CDataArrayMtxCplxT<double> m_ConvCoef;  // O × C × (2L+1): convolution coefficients
    common::CDataArrayMtxFloatT<double> m_PseudoWave;  // O × 1 × 2N: pseudo-random blocks
    common::CDataArrayMtxFloatT<double> m_DrvFrame;    // O × 1 × B: played frames (first 2N samples)
    common::CDataArrayMtxFloatT<double> m_InpWave;     // I × 1 × 2B: acquired blocks (first 2N samples)
    common::CDataMtxCplxT<double> m_RmsHalf;           // O × C: response RMS at half level (real part)
    common::CDataMtxCplxT<double> m_RmsFull;           // O × C: response RMS at full level (real part)
    common::CDataArrayFloatT<double> m_Window;         // N: Hann window
    common::CDataArrayFloatT<double> m_Tmp1;           // N
    common::CDataArrayFloatT<double> m_Tmp2;           // 4N
    common::CDataArrayFloatT<double> m_Tmp3;           // 2N
};

}  // namespace j5_plus::mxfr_func
