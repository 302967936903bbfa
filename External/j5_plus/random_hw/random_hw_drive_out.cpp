#include "random_hw/random_hw_drive_out.h"

#include "random_hw/random_hw_frame_store.h"

#include <algorithm>
#include <cmath>
#include <span>

using namespace j5_plus::random_hw;

bool CRandomHwDriveOut::Setup(double dFs, common::matmrf::OVS_RAT eCode, size_t nFrames, size_t nFrameLen,
                              bool bHpf, double dHpfCutoff, bool bTone, size_t nTone, double dShutdownTime,
                              double dClipVoltage, double dClipAbortRat, size_t nOutCh)
{
    LclFree();
    const uint32_t ui32Ratio = common::CMatMrf::ConvCodeToOvsRat(eCode);
    if (ui32Ratio == 0 || !(dFs > 0.0) || nFrames == 0 || nFrameLen == 0 || nOutCh == 0 ||
        (bTone && nTone == 0) || nFrameLen > SIZE_MAX / nFrames)
        return false;
    const size_t nBlockLen = (nFrameLen + ui32Ratio - 1) / ui32Ratio;
    // The converter holds less than one frame before a block is added, so two blocks of board
    // samples always fit.
    if (!m_conv.Setup(true, eCode, static_cast<uint64_t>(ui32Ratio) * nBlockLen * 2, 0, bTone ? nTone : 0)) {
        LclFree();
        return false;
    }
    m_aDrive.SetSize(nBlockLen, 0.0, true);
    m_aRandomDrive.SetSize(nBlockLen, 0.0, true);
    m_aLevel.SetSize(nBlockLen, 0.0, true);
    if (bTone && !m_tone.Create(nTone, nBlockLen)) {
        LclFree();
        return false;
    }
    m_dFs = dFs;
    m_eOvsRat = eCode;
    m_nFrames = nFrames;
    m_nFrameLen = nFrameLen;
    m_nStoreLen = nFrames * nFrameLen;
    m_nBlockLen = nBlockLen;
    m_nOutCh = nOutCh;
    m_bTone = bTone;
    m_nTone = bTone ? nTone : 0;
    m_dClipVoltage = dClipVoltage;
    m_dClipAbortRat = dClipAbortRat;
    m_bHpf = bHpf;
    m_dHpfCutoff = bHpf ? dHpfCutoff : 0.0;
    if (m_bHpf)
        m_hpf.CalcCoefHPF(m_dHpfCutoff / dFs, sm_dHpfDamping);
    // A shutdown time of 0 or less (or not a number) leaves no ramp: the level jumps.
    const double dRampLen = dFs * dShutdownTime;
    m_dRampLen = std::isfinite(dRampLen) && dRampLen > 0.0 ? dRampLen : 0.0;
    Reset();
    return true;
}

void CRandomHwDriveOut::Reset() noexcept
{
    m_dRampPos = 0.0;
    m_i32RampState.store(RAMP_STATE_STOP);
    m_dRampLevel.store(0.0);
    m_bLimited.store(false);
    m_bOverLimit.store(false);
    m_bToneTestOver.store(false);
    m_dDriveRms.store(0.0);
    m_hpf.ClearBuf(0.0);
    m_conv.Restart();
    ResetAmpProb(0.0, true);
}

bool CRandomHwDriveOut::SetupAmpProb(double dUpper, double dLower, uint32_t ui32Classes, uint32_t ui32Seconds)
{
    std::lock_guard<std::mutex> lock(m_mtxAmpProb);
    return m_ampProb.SetupDrive(dUpper, dLower, ui32Classes, ui32Seconds, m_dFs);
}

void CRandomHwDriveOut::ClearAmpProb()
{
    std::lock_guard<std::mutex> lock(m_mtxAmpProb);
    m_ampProb.Clear();
}

void CRandomHwDriveOut::SetAmpProbEnable(bool bEnable)
{
    std::lock_guard<std::mutex> lock(m_mtxAmpProb);
    m_ampProb.SetEnable(bEnable);
}

void CRandomHwDriveOut::ResetAmpProb(double dScale, bool bClear)
{
    std::lock_guard<std::mutex> lock(m_mtxAmpProb);
    m_ampProb.Reset(dScale, bClear);
}

bool CRandomHwDriveOut::GetAmpProb(common::CDataArrayFloatT<double>* pNormalized) const
{
    common::CDataArrayFloatT<double> aDensity;
    std::lock_guard<std::mutex> lock(m_mtxAmpProb);
    return m_ampProb.GetAmpProb(0, pNormalized, &aDensity, nullptr, nullptr);
}

bool CRandomHwDriveOut::PutFrame(int32_t* pi32Buf, size_t uipFrame, bool bPause, bool bStop, DRV_STAT* peStat,
                                 CRandomHwFrameStore* pStore, CRandomHwDriveSource* pSource,
                                 CRandomHwToneLink* pTone, bool* pbNewlySettled) noexcept
{
    if (pi32Buf == nullptr || peStat == nullptr || pStore == nullptr || pSource == nullptr ||
        (m_bTone && pTone == nullptr) || m_nFrameLen == 0)
        return false;
    if (pStore->GetFrameLen() != m_nFrameLen || pStore->GetStoreLen() != m_nStoreLen ||
        pStore->IsTone() != m_bTone || pStore->GetToneNum() != m_nTone)
        return false;
    if (pbNewlySettled != nullptr)
        *pbNewlySettled = false;

    int32_t* pFrame = pi32Buf + (uipFrame % m_nFrames) * m_nFrameLen * m_nOutCh;
    bool bNewlySettled = false;
    while (m_conv.GetNumOutputData() < m_nFrameLen) {
        if (!LclMakeBlock(bPause, bStop, *pSource, pTone, &bNewlySettled)) {
            // Never leave the drive of an earlier pass of the ring in the frame.
            std::fill(pFrame, pFrame + m_nFrameLen * m_nOutCh, 0);
            return false;
        }
    }
    if (pbNewlySettled != nullptr)
        *pbNewlySettled = bNewlySettled;

    const size_t d = pStore->GetOutSlot(uipFrame);
    if (m_conv.TakeAll(pStore->GetSignals(), m_nFrameLen, static_cast<int64_t>(d)) != m_nFrameLen) {
        std::fill(pFrame, pFrame + m_nFrameLen * m_nOutCh, 0);
        return false;
    }
    const common::CDataArrayFloatT<double>& aDrive = pStore->GetDrive();
    size_t s = d;
    for (size_t j = 0; j < m_nFrameLen; ++j) {
        const int32_t i32Code = ConvVoltToCode(aDrive[s]);
        for (size_t k = 0; k < m_nOutCh; ++k)
            pFrame[j * m_nOutCh + k] = i32Code;
        s = s + 1 == m_nStoreLen ? 0 : s + 1;
    }
    *peStat = m_i32RampState.load() == RAMP_STATE_STOP ? j5_hw::j5_hw_const_def::DRV_STAT_REST
                                                       : j5_hw::j5_hw_const_def::DRV_STAT_ACTIVE;
    return true;
}

int32_t CRandomHwDriveOut::ConvVoltToCode(double dVolt) noexcept
{
    if (std::isnan(dVolt))
        return 0;
    const double dCode = std::floor(dVolt * sm_dCoefConvVToDA + 0.5);
    if (dCode >= static_cast<double>(sm_i32MaxCode))
        return sm_i32MaxCode;
    if (dCode <= -static_cast<double>(sm_i32MaxCode))
        return -sm_i32MaxCode;
    return static_cast<int32_t>(dCode);
}

bool CRandomHwDriveOut::LclMakeBlock(bool bPause, bool bStop, CRandomHwDriveSource& source,
                                     CRandomHwToneLink* pTone, bool* pbNewlySettled) noexcept
{
    const size_t m = m_nBlockLen;
    double dRms = 0.0;
    bool bLimited = false;
    bool bOverLimit = false;
    bool bNewlySettled = false;
    if (!source.Generate(m, m_aRandomDrive.data(), m_aLevel.data(), &dRms, &bLimited, &bOverLimit,
                         &bNewlySettled, bPause, bStop))
        return false;
    m_dDriveRms.store(dRms);
    if (bOverLimit)
        m_bOverLimit.store(true);
    if (bNewlySettled)
        *pbNewlySettled = true;
    // The level base is 0 for a drive that was settled when the block began, 10 for one that
    // was not.
    const bool bSettled = m_aLevel[0] == 0.0;

    if (m_bHpf)
        (void)m_hpf.Filtering(m_aDrive.data(), m_aRandomDrive.data(), m);
    else
        std::copy_n(m_aRandomDrive.data(), m, m_aDrive.data());

    if (m_bTone) {
        const bool bHold = m_i32RampState.load() != RAMP_STATE_FULL || bPause || bStop || m_bOverLimit.load();
        bool bTestOver = false;
        const CRandomHwToneSignals tone = m_tone.GetSignals();
        if (pTone->OutputFrame(tone, m, bHold, &bTestOver)) {
            for (size_t i = 0; i < m; ++i)
                m_aDrive[i] += (*tone.pSum)[i];
        } else {
            tone.pSum->SetZero();
        }
        if (bTestOver)
            m_bToneTestOver.store(true);
    }

    double dPeak = 0.0;
    for (size_t i = 0; i < m; ++i)
        dPeak = std::max(dPeak, std::fabs(m_aDrive[i]));

    if (m_bTone && !bPause && !bStop) {
        // Each tone adds the power of a sine of its present amplitude.
        double dPower = dRms * dRms;
        for (size_t t = 0; t < m_nTone; ++t) {
            const double a = m_tone.GetSignals().pAmp->GetDataPtr(t, 0)[m - 1];
            dPower += a * a / 2.0;
        }
        if (std::sqrt(dPower) >= m_dClipAbortRat * m_dClipVoltage)
            m_bOverLimit.store(true);
    }

    if (dPeak > m_dClipVoltage) {
        for (size_t i = 0; i < m; ++i)
            m_aDrive[i] = std::clamp(m_aDrive[i], -m_dClipVoltage, m_dClipVoltage);
        bLimited = true;
    }
    m_bLimited.store(bLimited);

    const size_t nFull = LclRamp(bPause, bStop, bSettled);

    // Only drive at full level is counted, from the sample at which the ramp got there.
    if (m_i32RampState.load() == RAMP_STATE_FULL && !bPause && !bStop && nFull < m) {
        const double* apRow[1] = {m_aDrive.data()};
        std::lock_guard<std::mutex> lock(m_mtxAmpProb);
        m_ampProb.Count(std::span<const double* const>(apRow), nFull, m - nFull);
    }

    CRandomHwRateSignals sig;
    sig.pDrive = &m_aDrive;
    sig.pRandomDrive = &m_aRandomDrive;
    sig.pLevel = &m_aLevel;
    sig.tone = m_tone.GetSignals();
    return m_conv.FeedAll(sig, m, 0, false);
}

size_t CRandomHwDriveOut::LclRamp(bool bPause, bool bStop, bool bSettled) noexcept
{
    int32_t i32State = m_i32RampState.load();
    if (bPause || bStop || m_bOverLimit.load() || m_bToneTestOver.load()) {
        if (i32State != RAMP_STATE_STOP && i32State != RAMP_STATE_FALL)
            i32State = RAMP_STATE_FALL;
    } else if (i32State != RAMP_STATE_RISE && i32State != RAMP_STATE_FULL && bSettled) {
        i32State = RAMP_STATE_RISE;
    }

    size_t nFull = i32State == RAMP_STATE_FULL ? 0 : m_nBlockLen;
    double dLevel = 0.0;
    for (size_t i = 0; i < m_nBlockLen; ++i) {
        if (i32State == RAMP_STATE_FALL) {
            m_dRampPos -= 1.0;
            if (m_dRampPos <= 0.0) {
                m_dRampPos = 0.0;
                i32State = RAMP_STATE_STOP;
            }
        } else if (i32State == RAMP_STATE_RISE) {
            m_dRampPos += 1.0;
            if (m_dRampPos >= m_dRampLen) {
                m_dRampPos = m_dRampLen;
                i32State = RAMP_STATE_FULL;
                nFull = i;
            }
        }
        if (i32State == RAMP_STATE_FULL)
            dLevel = 1.0;
        else if (i32State == RAMP_STATE_STOP || m_dRampLen == 0.0)
            dLevel = 0.0;
        else
            dLevel = m_dRampPos / m_dRampLen;
        m_aDrive[i] *= dLevel;
        m_aLevel[i] += dLevel;
    }
    m_dRampLevel.store(dLevel);
    m_i32RampState.store(i32State);
    return nFull;
}

void CRandomHwDriveOut::LclFree()
{
    m_dFs = 0.0;
    m_eOvsRat = common::matmrf::OVS_RAT_1;
    m_nFrames = 0;
    m_nFrameLen = 0;
    m_nStoreLen = 0;
    m_nBlockLen = 0;
    m_nOutCh = 1;
    m_bTone = false;
    m_nTone = 0;
    m_dClipVoltage = 0.0;
    m_dClipAbortRat = 0.0;
    m_bHpf = false;
    m_dHpfCutoff = 0.0;
    m_hpf = common::CMatIir2th{};
    m_dRampLen = 0.0;
    m_aDrive.clear();
    m_aRandomDrive.clear();
    m_aLevel.clear();
    m_tone.Clear();
    m_conv.Initialize();
    ClearAmpProb();
    Reset();
}
