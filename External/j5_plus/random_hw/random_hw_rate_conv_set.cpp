#include "random_hw/random_hw_rate_conv_set.h"

#include "common/mat_fir.h"

using namespace j5_plus::random_hw;
using j5_plus::common::CMatFir;
using j5_plus::common::CMatMrf;

bool CRandomHwRateConvSet::Setup(bool bOutput, common::matmrf::OVS_RAT eCode, uint64_t nBufLen, size_t nCh,
                                 size_t nTone)
{
    Initialize();
    const uint32_t ui32Ratio = CMatMrf::ConvCodeToOvsRat(eCode);
    if (ui32Ratio == 0 || nBufLen == 0 || (!bOutput && nCh == 0))
        return false;

    const CMatFir::RATE_CONV eMode = bOutput ? CMatFir::RATE_CONV_UP : CMatFir::RATE_CONV_DOWN;
    if (!bOutput && !m_mtxResp.SetConvCond(eMode, eCode, nCh, 1, nBufLen, false)) {
        Initialize();
        return false;
    }
    m_mrfDrive.SetConvCond(eMode, eCode, nBufLen, false);
    m_mrfRandomDrive.SetConvCond(eMode, eCode, nBufLen, true);
    m_mrfLevel.SetConvCond(eMode, eCode, nBufLen, true);
    if (nTone > 0) {
        if (!m_mtxToneFreq.SetConvCond(eMode, eCode, nTone, 1, nBufLen, true) ||
            !m_mtxToneLevel.SetConvCond(eMode, eCode, nTone, 1, nBufLen, true) ||
            !m_mtxToneAmp.SetConvCond(eMode, eCode, nTone, 1, nBufLen, true) ||
            !m_mtxToneEnv.SetConvCond(eMode, eCode, nTone, 1, nBufLen, true)) {
            Initialize();
            return false;
        }
        m_mrfToneSum.SetConvCond(eMode, eCode, nBufLen, true);
        m_mrfToneTag.SetConvCond(eMode, eCode, nBufLen, true);
    }
    m_bOutput = bOutput;
    m_nTone = nTone;
    m_ui32Ratio = ui32Ratio;
    return true;
}

void CRandomHwRateConvSet::Initialize()
{
    m_mtxResp.Initialize();
    m_mrfDrive.Initialize();
    m_mrfRandomDrive.Initialize();
    m_mrfLevel.Initialize();
    m_mtxToneFreq.Initialize();
    m_mtxToneLevel.Initialize();
    m_mrfToneSum.Initialize();
    m_mrfToneTag.Initialize();
    m_mtxToneAmp.Initialize();
    m_mtxToneEnv.Initialize();
    m_bOutput = false;
    m_nTone = 0;
    m_ui32Ratio = 0;
}

void CRandomHwRateConvSet::Restart() noexcept
{
    // Sizes stay as `Setup` left them, so clearing reuses the storage.
    if (!m_bOutput)
        m_mtxResp.InitData();
    m_mrfDrive.InitData();
    m_mrfRandomDrive.InitData();
    m_mrfLevel.InitData();
    if (m_nTone > 0) {
        m_mtxToneFreq.InitData();
        m_mtxToneLevel.InitData();
        m_mrfToneSum.InitData();
        m_mrfToneTag.InitData();
        m_mtxToneAmp.InitData();
        m_mtxToneEnv.InitData();
    }
}

bool CRandomHwRateConvSet::FeedAll(const CRandomHwRateSignals& in, uint64_t nCount, int64_t iStart,
                                   bool bRing) noexcept
{
    if (!LclHasSignals(in))
        return false;
    // Every converter has the same ratio and buffer length, so the drive's answer stands for
    // all: the matrix forms report no refusal of their own.
    if (!m_bOutput)
        m_mtxResp.SetInputData(*in.pResp, nCount, 0, false);
    bool bOk = m_mrfDrive.SetInputData(*in.pDrive, nCount, iStart, bRing);
    bOk = m_mrfRandomDrive.SetInputData(*in.pRandomDrive, nCount, iStart, bRing) && bOk;
    bOk = m_mrfLevel.SetInputData(*in.pLevel, nCount, iStart, bRing) && bOk;
    if (m_nTone > 0) {
        m_mtxToneFreq.SetInputData(*in.tone.pFreq, nCount, iStart, bRing);
        m_mtxToneLevel.SetInputData(*in.tone.pLevel, nCount, iStart, bRing);
        bOk = m_mrfToneSum.SetInputData(*in.tone.pSum, nCount, iStart, bRing) && bOk;
        bOk = m_mrfToneTag.SetInputDataUInt32(*in.tone.pTag, nCount, iStart, bRing) && bOk;
        m_mtxToneAmp.SetInputData(*in.tone.pAmp, nCount, iStart, bRing);
        m_mtxToneEnv.SetInputData(*in.tone.pEnv, nCount, iStart, bRing);
    }
    return bOk;
}

uint64_t CRandomHwRateConvSet::TakeAll(const CRandomHwRateSignals& out, uint64_t nCount,
                                       int64_t iStart) noexcept
{
    if (!LclHasSignals(out))
        return 0;
    if (!m_bOutput)
        (void)m_mtxResp.GetOutputData(out.pResp, nCount, iStart, true);
    const uint64_t nTaken = m_mrfDrive.GetOutputData(out.pDrive, nCount, iStart, true);
    (void)m_mrfRandomDrive.GetOutputData(out.pRandomDrive, nCount, iStart, true);
    (void)m_mrfLevel.GetOutputData(out.pLevel, nCount, iStart, true);
    if (m_nTone > 0) {
        (void)m_mtxToneFreq.GetOutputData(out.tone.pFreq, nCount, iStart, true);
        (void)m_mtxToneLevel.GetOutputData(out.tone.pLevel, nCount, iStart, true);
        (void)m_mrfToneSum.GetOutputData(out.tone.pSum, nCount, iStart, true);
        (void)m_mrfToneTag.GetOutputDataUInt32(out.tone.pTag, nCount, iStart, true);
        (void)m_mtxToneAmp.GetOutputData(out.tone.pAmp, nCount, iStart, true);
        (void)m_mtxToneEnv.GetOutputData(out.tone.pEnv, nCount, iStart, true);
    }
    return nTaken;
}

bool CRandomHwRateConvSet::LclHasSignals(const CRandomHwRateSignals& sig) const noexcept
{
    if ((!m_bOutput && sig.pResp == nullptr) || sig.pDrive == nullptr || sig.pRandomDrive == nullptr ||
        sig.pLevel == nullptr)
        return false;
    const CRandomHwToneSignals& t = sig.tone;
    return m_nTone == 0 || (t.pFreq != nullptr && t.pLevel != nullptr && t.pSum != nullptr &&
                            t.pTag != nullptr && t.pAmp != nullptr && t.pEnv != nullptr);
}
