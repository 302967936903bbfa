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
    if (bTone && !m_tone.Create(nTone, nLen)) {
        LclFree();
        return false;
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
    m_tone.SetZero();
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
    sig.tone = m_tone.GetSignals();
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
    m_tone.Clear();
}
