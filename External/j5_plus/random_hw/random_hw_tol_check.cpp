#include "random_hw/random_hw_tol_check.h"

#include "com_random/com_random_def_psd.h"
#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"

#include <algorithm>
#include <cmath>

using j5_plus::com_def::CComDefDataTol;
using j5_plus::com_random::CComRandomOpeStatTol;
using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CDataArrayIntegerT;
using namespace j5_plus::random_hw;
namespace sysconst = j5_plus::com_def::comdefsystemconst;

namespace {

// Copies lines first … first + n − 1 of a band; false when the band is shorter.
bool CopyBand(const CDataArrayFloatT<double>& band, size_t nFirst, size_t n, CDataArrayFloatT<double>& aOut)
{
    if (band.size() < nFirst || band.size() - nFirst < n)
        return false;
    aOut.SetSize(n, band.data() + nFirst);
    return true;
}

}  // namespace

bool CRandomHwTolCheck::Setup(int64_t iSpectrum, const com_random::CComRandomDefPsd& psd,
                              const com_random::CComRandomDefTol& tol, sysconst::FMAX eFmax,
                              sysconst::NLINE eNline, uint64_t ui64First, uint64_t ui64Last,
                              const double* pMergedRef, bool bMultiplyLevel)
{
    Clear();
    const double dFmax = sysconst::ConvCodeToFmax(eFmax);
    const uint64_t ui64Nline = sysconst::ConvCodeToNline(eNline);
    if (!(dFmax > 0.0) || ui64Nline == 0 || ui64First > ui64Last || ui64Last > ui64Nline)
        return false;
    const double dDeltaF = dFmax / static_cast<double>(ui64Nline);
    const size_t n = static_cast<size_t>(ui64Last - ui64First + 1);

    CDataArrayFloatT<double> aLevel;
    if (!psd.GetDataArray(eFmax, eNline, nullptr, &aLevel) || aLevel.size() <= ui64Last)
        return false;
    if (pMergedRef != nullptr)
        std::copy_n(pMergedRef, n, aLevel.data() + ui64First);
    CComDefDataTol limitsGrid;
    CDataArrayIntegerT<int64_t> aSegGrid;
    if (!tol.GetTolData(eFmax, eNline, &limitsGrid, &aLevel, &aSegGrid) || aSegGrid.size() <= ui64Last)
        return false;

    // The expansion gives every line of the grid; keep the observation lines.
    CComDefDataTol limits;
    CDataArrayFloatT<double> aBand;
    if (!CopyBand(limitsGrid.GetAbortUpper(), ui64First, n, aBand))
        return false;
    limits.SetAbortUpper(aBand);
    if (tol.GetLowerUsed()) {
        if (!CopyBand(limitsGrid.GetAbortLower(), ui64First, n, aBand))
            return false;
        limits.SetAbortLower(aBand);
    }
    if (tol.GetAlarmUsed()) {
        if (!CopyBand(limitsGrid.GetAlarmUpper(), ui64First, n, aBand))
            return false;
        limits.SetAlarmUpper(aBand);
    }
    if (tol.GetAlarmUsed() && tol.GetLowerUsed()) {
        if (!CopyBand(limitsGrid.GetAlarmLower(), ui64First, n, aBand))
            return false;
        limits.SetAlarmLower(aBand);
    }
    std::vector<CRandomHwTolWidth> aExt;
    aExt.reserve(tol.GetElmNum());
    for (uint64_t i = 0; i < tol.GetElmNum(); ++i)
        aExt.push_back({tol.GetElmByIndex(i).GetAlarmWidth(), tol.GetElmByIndex(i).GetAbortWidth()});
    const std::span<const int64_t> aSegment(aSegGrid.data() + ui64First, n);
    return SetupLines(iSpectrum, dDeltaF, limits, aSegment, {tol.GetAlarmWidth(), tol.GetAbortWidth()}, aExt,
                      bMultiplyLevel);
}

bool CRandomHwTolCheck::LclTakeLimits(const CComDefDataTol& limits, size_t n)
{
    const auto take = [n](bool bUse, const CDataArrayFloatT<double>& band, CDataArrayFloatT<double>& aOut) {
        if (!bUse) {
            aOut.clear();
            return true;
        }
        return CopyBand(band, 0, n, aOut) && band.size() == n;
    };
    m_bAbortLower = limits.GetAbortLowerEnable();
    m_bAlarmUpper = limits.GetAlarmUpperEnable();
    m_bAlarmLower = limits.GetAlarmLowerEnable();
    return take(true, limits.GetAbortUpper(), m_aAbortUpper) &&
           take(m_bAbortLower, limits.GetAbortLower(), m_aAbortLower) &&
           take(m_bAlarmUpper, limits.GetAlarmUpper(), m_aAlarmUpper) &&
           take(m_bAlarmLower, limits.GetAlarmLower(), m_aAlarmLower);
}

bool CRandomHwTolCheck::SetupLines(int64_t iSpectrum, double dDeltaF, const CComDefDataTol& limits,
                                   std::span<const int64_t> aSegment, CRandomHwTolWidth width,
                                   std::span<const CRandomHwTolWidth> aExt, bool bMultiplyLevel)
{
    Clear();
    const size_t n = limits.GetAbortUpper().size();
    if (n == 0 || aSegment.size() != n || !(dDeltaF > 0.0))
        return false;
    for (const int64_t iSeg : aSegment) {
        if (iSeg < -1 || iSeg >= static_cast<int64_t>(aExt.size()))
            return false;
    }
    if (!LclTakeLimits(limits, n)) {
        Clear();
        return false;
    }
    m_iSpectrum = iSpectrum;
    m_dDeltaF = dDeltaF;
    m_bMultiplyLevel = bMultiplyLevel;
    m_aSegment.assign(aSegment.begin(), aSegment.end());
    m_width = width;
    m_aExtWidth.assign(aExt.begin(), aExt.end());
    m_aStatExt.assign(aExt.size(), CComRandomOpeStatTol());
    return true;
}

bool CRandomHwTolCheck::SetBands(const CComDefDataTol& limits, std::span<const int64_t> aBand,
                                 std::span<const CRandomHwTolWidth> aBandWidth, bool bExtended)
{
    const size_t n = m_aAbortUpper.size();
    if (n == 0 || aBand.size() != n || limits.GetAbortUpper().size() != n)
        return false;
    // Take the merged limits into copies first, so a refusal leaves the checker as it was.
    CRandomHwTolCheck merged = *this;
    if (!merged.LclTakeLimits(limits, n))
        return false;
    merged.m_aBand.assign(aBand.begin(), aBand.end());
    merged.m_bBandExtended = bExtended;
    merged.m_aBandWidth.assign(aBandWidth.begin(), aBandWidth.end());
    merged.m_aStatBand.assign(aBandWidth.size(), CComRandomOpeStatTol());
    *this = std::move(merged);
    return true;
}

void CRandomHwTolCheck::Clear()
{
    *this = CRandomHwTolCheck();
}

void CRandomHwTolCheck::ClearStatus() noexcept
{
    m_statTol.Clear();
    for (CComRandomOpeStatTol& stat : m_aStatExt)
        stat.Clear();
    for (CComRandomOpeStatTol& stat : m_aStatBand)
        stat.Clear();
}

void CRandomHwTolCheck::LclAccumulate(CComRandomOpeStatTol& stat, const CRandomHwTolWidth& width,
                                      double dLineWidth, bool bAlarmOut, bool bAbortOut, bool* pAlarm,
                                      bool* pAbort) noexcept
{
    if (bAlarmOut) {
        stat.SetOutAlarm(stat.GetOutAlarm() + dLineWidth);
        if (stat.GetOutAlarm() >= width.dAlarm && !stat.GetAlarm()) {
            stat.SetAlarm(true);
            *pAlarm = true;
        }
    }
    if (bAbortOut) {
        stat.SetOutAbort(stat.GetOutAbort() + dLineWidth);
        if (stat.GetOutAbort() >= width.dAbort && !stat.GetAbort()) {
            stat.SetAbort(true);
            *pAbort = true;
        }
    }
}

bool CRandomHwTolCheck::Check(double dLevel, double dWiden, const double* pX, size_t n, bool* pAlarm,
                              bool* pAbort) noexcept
{
    bool bAlarm = false;
    bool bAbort = false;
    ClearStatus();
    const auto report = [&](bool bResult) {
        if (pAlarm != nullptr)
            *pAlarm = bAlarm;
        if (pAbort != nullptr)
            *pAbort = bAbort;
        return bResult;
    };
    if (m_aAbortUpper.empty() || pX == nullptr || n == 0)
        return report(false);
    const double a = (dLevel == 0.0 || !m_bMultiplyLevel) ? 1.0 : dLevel;
    const double m = std::max(1.0, dWiden);
    const double up = a * m;
    const double dn = a / m;
    const size_t nLines = std::min(n, m_aAbortUpper.size());
    for (size_t i = 0; i < nLines; ++i) {
        const double x = pX[i];
        bool bAbortOut = m_aAbortUpper[i] != 0.0 && x > up * m_aAbortUpper[i];
        if (m_bAbortLower && m_aAbortLower[i] != 0.0 && x < dn * m_aAbortLower[i])
            bAbortOut = true;
        bool bAlarmOut = m_bAlarmUpper && m_aAlarmUpper[i] != 0.0 && x > up * m_aAlarmUpper[i];
        if (m_bAlarmLower && m_aAlarmLower[i] != 0.0 && x < dn * m_aAlarmLower[i])
            bAlarmOut = true;
        if (!bAlarmOut && !bAbortOut)
            continue;

        if (!m_aBand.empty() && m_aBand[i] >= 0) {
            const size_t b = static_cast<size_t>(m_aBand[i]);
            if (b >= m_aStatBand.size()) {
                if (m_bBandExtended) {
                    ClearStatus();
                    bAlarm = bAbort = false;
                    return report(false);
                }
                continue;
            }
            LclAccumulate(m_aStatBand[b], m_aBandWidth[b], m_dDeltaF, bAlarmOut, bAbortOut, &bAlarm, &bAbort);
            continue;
        }
        const int64_t iSeg = m_aSegment[i];
        if (iSeg < 0 || m_aStatExt.empty()) {
            LclAccumulate(m_statTol, m_width, m_dDeltaF, bAlarmOut, bAbortOut, &bAlarm, &bAbort);
            continue;
        }
        const size_t s = static_cast<size_t>(iSeg);
        LclAccumulate(m_aStatExt[s], m_aExtWidth[s], m_dDeltaF, bAlarmOut, bAbortOut, &bAlarm, &bAbort);
    }
    return report(true);
}

bool CRandomHwTolCheck::IsAlarmExist() const noexcept
{
    return m_statTol.GetAlarm() ||
           std::any_of(m_aStatExt.begin(), m_aStatExt.end(), [](const auto& s) { return s.GetAlarm(); });
}

bool CRandomHwTolCheck::IsAbortExist() const noexcept
{
    return m_statTol.GetAbort() ||
           std::any_of(m_aStatExt.begin(), m_aStatExt.end(), [](const auto& s) { return s.GetAbort(); });
}

void CRandomHwTolCheckSet::ClearChannels() noexcept
{
    m_aCh.clear();
    m_aRow.clear();
}

bool CRandomHwTolCheckSet::AddChannel(CRandomHwTolCheck checker, size_t nRow)
{
    if (!checker.IsSetup())
        return false;
    m_aCh.push_back(std::move(checker));
    m_aRow.push_back(nRow);
    return true;
}

const CRandomHwTolCheck* CRandomHwTolCheckSet::FindCh(uint64_t ui64ChIndex) const noexcept
{
    for (const CRandomHwTolCheck& ch : m_aCh) {
        if (ch.GetSpectrum() == static_cast<int64_t>(ui64ChIndex))
            return &ch;
    }
    return nullptr;
}

bool CRandomHwTolCheckSet::CheckChannels(double dLevel, double dWiden, std::span<const double* const> aRows,
                                         size_t n, bool* pAlarm, bool* pAbort) noexcept
{
    bool bAlarm = false;
    bool bAbort = false;
    bool bResult = true;
    for (size_t i = 0; i < m_aCh.size(); ++i) {
        if (m_aRow[i] >= aRows.size() || aRows[m_aRow[i]] == nullptr) {
            bResult = false;
            continue;
        }
        bool bChAlarm = false;
        bool bChAbort = false;
        (void)m_aCh[i].Check(dLevel, dWiden, aRows[m_aRow[i]], n, &bChAlarm, &bChAbort);
        bAlarm = bAlarm || bChAlarm;
        bAbort = bAbort || bChAbort;
    }
    if (pAlarm != nullptr)
        *pAlarm = bAlarm;
    if (pAbort != nullptr)
        *pAbort = bAbort;
    return bResult;
}

void CRandomHwTolCheckSet::ClearStatus() noexcept
{
    m_ref.ClearStatus();
    for (CRandomHwTolCheck& ch : m_aCh)
        ch.ClearStatus();
}
