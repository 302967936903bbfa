#include "mxfr_func/mxfr_data.h"

#include "common/log_line.h"
#include "common/mat_wind.h"
#include "mxfr_func/mxfr_ope_param.h"

#include <cstdint>

using namespace j5_plus::mxfr_func;
using j5_plus::common::CDataMtxCplxT;

namespace {

// Rows and columns set and a first element holding values. Checked without the containers'
// own count queries, which report an empty matrix as an error: a fresh record is no fault.
template <typename Mtx>
bool Sized(const Mtx& m)
{
    if (m.GetRow() == 0 || m.GetCol() == 0)
        return false;
    const auto* pFirst = m.GetElmPtr(0, 0);
    if (pFirst == nullptr) {
        J5_LOG_ERROR("行列配列不足");
        return false;
    }
    return !pFirst->empty();
}

}  // namespace

bool CMxfrData::Create(const CMxfrOpeParam& param)
{
    Init();
    const uint64_t o = param.m_uipOutChNum;
    const uint64_t i = param.m_uipInpChNum;
    const uint64_t c = param.m_bAllInpCh ? param.m_uipInpChNum : param.m_uipCtrlChNum;
    const uint64_t l1 = param.m_uipNline1;
    const uint64_t l2 = param.m_uipNline2;
    const uint64_t n = param.m_uipNsamp;
    const uint64_t b = param.m_uipNsampBuf;
    // Table order; the first that fails ends the sizing.
    const bool bSized = m_DrvWave.Create(o, 1, b, true) && m_Xfr.Create(true, c, o, l1) &&
                        m_IXfr.Create(true, o, c, l1) && m_Coh.Create(c, o, l1, true) &&
                        m_Gxx.Create(true, o, o, l1) && m_Gyy.Create(true, c, c, l1) &&
                        m_Gxy.Create(true, o, c, l1) && m_DrvAmp.Create(o, 1, 2 * n, true) &&
                        m_DrvSpec.Create(true, o, 1, l2) && m_RespSpec.Create(true, c, 1, l2) &&
                        m_WorkSpec.Create(true, c, 1, l2) && m_DrvShape.Create(true, o, 1, l2) &&
                        m_ConvCoef.Create(true, o, c, l2) && m_PseudoWave.Create(o, 1, 2 * n, true) &&
                        m_DrvFrame.Create(o, 1, b, true) && m_InpWave.Create(i, 1, 2 * b, true) &&
                        m_RmsHalf.Create(o, c, true) && m_RmsFull.Create(o, c, true);
    if (!bSized)
        return false;
    (void)m_Window.SetSize(n, 0.0, true);
    if (!common::CMatWIND::GeneHanning(&m_Window))
        return false;
    (void)m_Tmp1.SetSize(n, 0.0, true);
    (void)m_Tmp2.SetSize(param.m_uipNsamp4, 0.0, true);
    (void)m_Tmp3.SetSize(param.m_uipNsamp2, 0.0, true);
    return true;
}

bool CMxfrData::Check() const
{
    return Sized(m_DrvWave) && Sized(m_Xfr) && Sized(m_IXfr) && Sized(m_Coh) && Sized(m_Gxx) &&
           Sized(m_Gyy) && Sized(m_Gxy) && Sized(m_DrvAmp) && Sized(m_DrvSpec) && Sized(m_RespSpec) &&
           Sized(m_WorkSpec) && Sized(m_DrvShape) && Sized(m_ConvCoef) && Sized(m_PseudoWave) &&
           Sized(m_DrvFrame) && Sized(m_InpWave) && m_RmsHalf.GetRow() != 0 && m_RmsHalf.GetCol() != 0 &&
           m_RmsFull.GetRow() != 0 && m_RmsFull.GetCol() != 0 && !m_Window.empty() && !m_Tmp1.empty() &&
           !m_Tmp2.empty() && !m_Tmp3.empty();
}

void CMxfrData::Init()
{
    m_DrvWave.Clear();
    m_Xfr.Clear();
    m_IXfr.Clear();
    m_Coh.Clear();
    m_Gxx.Clear();
    m_Gyy.Clear();
    m_Gxy.Clear();
    m_DrvAmp.Clear();
    m_DrvSpec.Clear();
    m_RespSpec.Clear();
    m_WorkSpec.Clear();
    m_DrvShape.Clear();
    m_ConvCoef.Clear();
    m_PseudoWave.Clear();
    m_DrvFrame.Clear();
    m_InpWave.Clear();
    m_RmsHalf = CDataMtxCplxT<double>();
    m_RmsFull = CDataMtxCplxT<double>();
    m_Window.clear();
    m_Tmp1.clear();
    m_Tmp2.clear();
    m_Tmp3.clear();
}
