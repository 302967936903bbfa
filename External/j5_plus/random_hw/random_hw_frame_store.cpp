#include "random_hw/random_hw_frame_store.h"

#include <cstdint>

using namespace j5_plus::random_hw;

bool CRandomHwFrameStore::Setup(size_t nFrames, size_t nFrameLen, size_t nDelay, bool bTone, size_t nTone)
{
    LclFree();
    if (nFrames == 0 || nFrameLen == 0 || nFrameLen > SIZE_MAX / nFrames || (bTone && nTone == 0))
        return false;
    const size_t nLen = nFrames * nFrameLen;
    m_aDrive.SetSize(nLen, 0.0, true);
    m_aRandomDrive.SetSize(nLen, 0.0, true);
    m_aLevel.SetSize(nLen, 0.0, true);
    if (bTone) {
        if (!m_mtxToneFreq.Create(nTone, 1, nLen, true) || !m_mtxToneLevel.Create(nTone, 1, nLen, true) ||
            !m_mtxToneAmp.Create(nTone, 1, nLen, true) || !m_mtxToneEnv.Create(nTone, 1, nLen, true)) {
            LclFree();
            return false;
        }
        m_aToneSum.SetSize(nLen, 0.0, true);
        m_aToneTag.SetSize(nLen, 0U, true);
    }
    m_bTone = bTone;
    m_nTone = bTone ? nTone : 0;
    m_nFrameLen = nFrameLen;
    m_nStoreLen = nLen;
    m_nDelay = nDelay;
    return true;
}

void CRandomHwFrameStore::Clear() noexcept
{
    m_aDrive.SetZero();
    m_aRandomDrive.SetZero();
    m_aLevel.SetZero();
    if (m_bTone) {
        m_mtxToneFreq.SetZero();
        m_mtxToneLevel.SetZero();
        m_aToneSum.SetZero();
        for (uint64_t i = 0; i < m_aToneTag.GetNum(); ++i)
            m_aToneTag[i] = 0;
        m_mtxToneAmp.SetZero();
        m_mtxToneEnv.SetZero();
    }
}

size_t CRandomHwFrameStore::GetOutSlot(size_t uipFrame) const noexcept
{
    if (m_nStoreLen == 0)
        return 0;
    return ((uipFrame % (m_nStoreLen / m_nFrameLen)) * m_nFrameLen + m_nDelay % m_nStoreLen) % m_nStoreLen;
}

size_t CRandomHwFrameStore::GetInSlot(size_t uipFrame) const noexcept
{
    if (m_nStoreLen == 0)
        return 0;
    return (uipFrame % (m_nStoreLen / m_nFrameLen)) * m_nFrameLen;
}

CRandomHwRateSignals CRandomHwFrameStore::GetSignals() noexcept
{
    CRandomHwRateSignals sig;
    sig.pDrive = &m_aDrive;
    sig.pRandomDrive = &m_aRandomDrive;
    sig.pLevel = &m_aLevel;
    if (m_bTone) {
        sig.tone.pFreq = &m_mtxToneFreq;
        sig.tone.pLevel = &m_mtxToneLevel;
        sig.tone.pSum = &m_aToneSum;
        sig.tone.pTag = &m_aToneTag;
        sig.tone.pAmp = &m_mtxToneAmp;
        sig.tone.pEnv = &m_mtxToneEnv;
    }
    return sig;
}

void CRandomHwFrameStore::LclFree() noexcept
{
    m_bTone = false;
    m_nTone = 0;
    m_nFrameLen = 0;
    m_nStoreLen = 0;
    m_nDelay = 0;
    m_aDrive.clear();
    m_aRandomDrive.clear();
    m_aLevel.clear();
    m_mtxToneFreq.Clear();
    m_mtxToneLevel.Clear();
    m_aToneSum.clear();
    m_aToneTag.clear();
    m_mtxToneAmp.Clear();
    m_mtxToneEnv.Clear();
}
