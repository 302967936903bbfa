#include "random_hw/random_hw_frame_link.h"

#include <algorithm>

using namespace j5_plus::random_hw;

CRandomHwDriveSource::~CRandomHwDriveSource() = default;
CRandomHwToneLink::~CRandomHwToneLink() = default;

bool CRandomHwToneBuffers::Create(size_t nTone, size_t nLen)
{
    Clear();
    if (nTone == 0 || nLen == 0 || !m_mtxFreq.Create(nTone, 1, nLen, true) ||
        !m_mtxLevel.Create(nTone, 1, nLen, true) || !m_mtxAmp.Create(nTone, 1, nLen, true) ||
        !m_mtxEnv.Create(nTone, 1, nLen, true)) {
        Clear();
        return false;
    }
    m_aSum.SetSize(nLen, 0.0, true);
    m_aTag.SetSize(nLen, 0U, true);
    m_nLen = nLen;
    return true;
}

void CRandomHwToneBuffers::SetZero() noexcept
{
    m_mtxFreq.SetZero();
    m_mtxLevel.SetZero();
    m_aSum.SetZero();
    std::fill(m_aTag.begin(), m_aTag.end(), 0U);
    m_mtxAmp.SetZero();
    m_mtxEnv.SetZero();
}

void CRandomHwToneBuffers::Clear() noexcept
{
    m_nLen = 0;
    m_mtxFreq.Clear();
    m_mtxLevel.Clear();
    m_aSum.clear();
    m_aTag.clear();
    m_mtxAmp.Clear();
    m_mtxEnv.Clear();
}

CRandomHwToneSignals CRandomHwToneBuffers::GetSignals() noexcept
{
    CRandomHwToneSignals sig;
    if (m_nLen == 0)
        return sig;
    sig.pFreq = &m_mtxFreq;
    sig.pLevel = &m_mtxLevel;
    sig.pSum = &m_aSum;
    sig.pTag = &m_aTag;
    sig.pAmp = &m_mtxAmp;
    sig.pEnv = &m_mtxEnv;
    return sig;
}
