#include "random_hw/random_hw_amp_prob.h"

#include "com_random/comrandom_def_const.h"

#include <algorithm>
#include <cmath>

using j5_plus::common::CDataArrayFloatT;
using j5_plus::random_hw::CRandomHwAmpProb;

namespace {

constexpr double kDriveScale = 3.0;

double SafeScale(double d)
{
    return (std::isfinite(d) && d > 0.0) ? d : 0.0;
}

}  // namespace

bool CRandomHwAmpProb::SetupResponse(double dScale, double dUpper, double dLower, uint32_t ui32Classes,
                                     uint32_t ui32Seconds, double dFs, std::span<const uint64_t> aWatched)
{
    if (!(std::isfinite(dScale) && dScale > 0.0)) {
        Clear();
        return false;
    }
    return LclSetup(dScale, dUpper, dLower, ui32Classes, ui32Seconds, dFs, aWatched, true);
}

bool CRandomHwAmpProb::SetupDrive(double dUpper, double dLower, uint32_t ui32Classes, uint32_t ui32Seconds,
                                  double dFs)
{
    const uint64_t aRow[] = {0};
    return LclSetup(kDriveScale, dUpper, dLower, ui32Classes, ui32Seconds, dFs, aRow, false);
}

bool CRandomHwAmpProb::LclSetup(double dScale, double dUpper, double dLower, uint32_t ui32Classes,
                                uint32_t ui32Seconds, double dFs, std::span<const uint64_t> aWatched,
                                bool bPeak)
{
    Clear();
    if (!(std::isfinite(dUpper) && std::isfinite(dLower) && dUpper > dLower) || ui32Classes == 0 ||
        ui32Seconds == 0 || !(std::isfinite(dFs) && dFs >= 1.0) || aWatched.empty())
        return false;

    const size_t nSeries = aWatched.size();
    const size_t nSlots = static_cast<size_t>(ui32Seconds) + 1;
    m_dScale = dScale;
    m_dLower = dLower;
    m_dWidth = (dUpper - dLower) / static_cast<double>(ui32Classes);
    m_nBins = static_cast<size_t>(ui32Classes) + 1;
    m_ui32Seconds = ui32Seconds;
    m_ui64SlotSamples = static_cast<uint64_t>(dFs);
    m_bPeak = bPeak;
    m_aWatched.assign(aWatched.begin(), aWatched.end());
    if (!com_random::comrandom_def_const::CalcGaussian(1.0, m_dLower, m_dWidth, m_nBins, &m_aRef)) {
        Clear();
        return false;
    }
    m_aGauss.SetSize(m_nBins, 0.0);
    m_aSlotCount.assign(nSlots * nSeries * m_nBins, 0);
    m_aSlotSum.assign(nSlots * nSeries, 0.0);
    m_aWinCount.assign(nSeries * m_nBins, 0);
    m_aWinSum.assign(nSeries, 0.0);
    if (bPeak) {
        m_aSlotPeak.assign(nSlots * nSeries, 0.0);
        m_aWinPeak.assign(nSeries, 0.0);
    }
    m_bConfigured = true;
    return true;
}

void CRandomHwAmpProb::Clear()
{
    *this = CRandomHwAmpProb();
}

void CRandomHwAmpProb::Reset(double dScale, bool bClear) noexcept
{
    m_dScale = SafeScale(dScale);
    if (!m_bConfigured)
        return;
    if (bClear) {
        std::fill(m_aSlotCount.begin(), m_aSlotCount.end(), 0);
        std::fill(m_aSlotSum.begin(), m_aSlotSum.end(), 0.0);
        std::fill(m_aSlotPeak.begin(), m_aSlotPeak.end(), 0.0);
        std::fill(m_aWinCount.begin(), m_aWinCount.end(), 0);
        std::fill(m_aWinSum.begin(), m_aWinSum.end(), 0.0);
        std::fill(m_aWinPeak.begin(), m_aWinPeak.end(), 0.0);
        m_ui32Completed = 0;
        m_nSlot = (m_nSlot + 1) % (static_cast<size_t>(m_ui32Seconds) + 1);
    } else {
        // The second in progress mixes two scales; the completed seconds stay in the window.
        LclClearSlot(m_nSlot);
    }
    m_ui64InSlot = 0;
}

void CRandomHwAmpProb::Count(std::span<const double* const> aRows, size_t nOffset, size_t n) noexcept
{
    if (!m_bEnabled)
        return;
    const size_t nSeries = m_aWatched.size();
    const double dInvScale = m_dScale > 0.0 ? 1.0 / m_dScale : 0.0;
    const double dEdge = m_dLower - m_dWidth / 2.0;
    const double dBinLimit = static_cast<double>(m_nBins);
    for (size_t j = 0; j < n; ++j) {
        const size_t nBase = m_nSlot * nSeries;
        for (size_t i = 0; i < nSeries; ++i) {
            const uint64_t ui64Row = m_aWatched[i];
            if (ui64Row >= aRows.size() || aRows[ui64Row] == nullptr)
                continue;
            const double x = aRows[ui64Row][nOffset + j];
            if (dInvScale > 0.0) {
                // The comparison also turns away NaN before the index is formed.
                const double dBin = std::floor((x * dInvScale - dEdge) / m_dWidth);
                if (dBin >= 0.0 && dBin < dBinLimit)
                    ++m_aSlotCount[(nBase + i) * m_nBins + static_cast<size_t>(dBin)];
            }
            m_aSlotSum[nBase + i] += x * x;
            if (m_bPeak)
                m_aSlotPeak[nBase + i] = std::max(m_aSlotPeak[nBase + i], std::fabs(x));
        }
        if (++m_ui64InSlot >= m_ui64SlotSamples)
            LclRollSlot();
    }
}

void CRandomHwAmpProb::LclRollSlot() noexcept
{
    const size_t nSeries = m_aWatched.size();
    const size_t nSlots = static_cast<size_t>(m_ui32Seconds) + 1;
    const size_t nDone = m_nSlot;
    const size_t nNext = (m_nSlot + 1) % nSlots;
    for (size_t i = 0; i < nSeries; ++i) {
        const uint32_t* pDone = &m_aSlotCount[(nDone * nSeries + i) * m_nBins];
        const uint32_t* pOld = &m_aSlotCount[(nNext * nSeries + i) * m_nBins];
        uint64_t* pWin = &m_aWinCount[i * m_nBins];
        for (size_t k = 0; k < m_nBins; ++k)
            pWin[k] = pWin[k] + pDone[k] - pOld[k];
        m_aWinSum[i] += m_aSlotSum[nDone * nSeries + i] - m_aSlotSum[nNext * nSeries + i];
    }
    LclClearSlot(nNext);
    if (m_bPeak) {
        // The window peak is the largest of the finished slots still in it; the one about to
        // be reused was cleared above.
        for (size_t i = 0; i < nSeries; ++i) {
            double dPeak = 0.0;
            for (size_t s = 0; s < nSlots; ++s)
                dPeak = std::max(dPeak, m_aSlotPeak[s * nSeries + i]);
            m_aWinPeak[i] = dPeak;
        }
    }
    m_nSlot = nNext;
    m_ui64InSlot = 0;
    m_ui32Completed = std::min(m_ui32Completed + 1, m_ui32Seconds);
}

void CRandomHwAmpProb::LclClearSlot(size_t nSlot) noexcept
{
    const size_t nSeries = m_aWatched.size();
    std::fill_n(m_aSlotCount.begin() + static_cast<std::ptrdiff_t>(nSlot * nSeries * m_nBins),
                nSeries * m_nBins, 0);
    std::fill_n(m_aSlotSum.begin() + static_cast<std::ptrdiff_t>(nSlot * nSeries), nSeries, 0.0);
    if (m_bPeak)
        std::fill_n(m_aSlotPeak.begin() + static_cast<std::ptrdiff_t>(nSlot * nSeries), nSeries, 0.0);
}

bool CRandomHwAmpProb::GetAmpProb(size_t i, CDataArrayFloatT<double>* pNormalized,
                                  CDataArrayFloatT<double>* pDensity, CDataArrayFloatT<double>* pPhysical,
                                  double* pRms) const
{
    if (!m_bConfigured || pNormalized == nullptr || pDensity == nullptr || i >= m_aWatched.size())
        return false;
    const double n = static_cast<double>(m_ui32Completed) * static_cast<double>(m_ui64SlotSamples);
    const double dRms = n > 0.0 ? std::sqrt(std::max(0.0, m_aWinSum[i]) / n) : 0.0;
    // σ of the measured rms in class units; CalcGaussian gives zeros for σ ≤ 0. The work array
    // keeps its size, so the owner's mutex is never held across an allocation here.
    CDataArrayFloatT<double>& aGauss = m_aGauss;
    const double dSigma = m_dScale > 0.0 ? dRms / m_dScale : 0.0;
    if (!com_random::comrandom_def_const::CalcGaussian(dSigma, m_dLower, m_dWidth, m_nBins, &aGauss))
        aGauss.SetZero();
    pNormalized->SetSize(m_nBins, 0.0);
    pDensity->SetSize(m_nBins, 0.0);
    if (pPhysical != nullptr)
        pPhysical->SetSize(m_nBins, 0.0);
    const uint64_t* pCount = &m_aWinCount[i * m_nBins];
    for (size_t k = 0; k < m_nBins; ++k) {
        if (n <= 0.0 || !(aGauss[k] > 0.0))
            continue;
        const double dDensity = static_cast<double>(pCount[k]) / n / m_dWidth;
        (*pDensity)[k] = dDensity;
        (*pNormalized)[k] = m_aRef[k] / aGauss[k] * dDensity;
        if (pPhysical != nullptr)
            (*pPhysical)[k] = dDensity / m_dScale;
    }
    if (pRms != nullptr)
        *pRms = dRms;
    return true;
}

bool CRandomHwAmpProb::GetCrestFactors(std::span<double> aOut) const noexcept
{
    const uint64_t n = static_cast<uint64_t>(m_ui32Completed) * m_ui64SlotSamples;
    if (!m_bConfigured || !m_bPeak || n <= 3 || aOut.size() < m_aWatched.size())
        return false;
    for (size_t i = 0; i < m_aWatched.size(); ++i) {
        const double dSum = m_aWinSum[i];
        aOut[i] = dSum > 0.0 ? m_aWinPeak[i] / std::sqrt(dSum / static_cast<double>(n - 1)) : 0.0;
    }
    return true;
}
