#include "common/mat_fir.h"

#include "common/mat_fir_std_coef.h"

#include <cmath>
#include <span>
#include <utility>

using namespace j5_plus::common;

CMatFir::CMatFir(CMatFir&& other) noexcept
{
    *this = std::move(other);
}

CMatFir& CMatFir::operator=(CMatFir&& other) noexcept
{
    if (this == &other)
        return *this;
    m_aCoef = std::move(other.m_aCoef);
    m_dDelay = std::exchange(other.m_dDelay, 0.0);
    m_eRateConv = std::exchange(other.m_eRateConv, static_cast<RATE_CONV>(0));
    m_nRatio = std::exchange(other.m_nRatio, 0);
    m_nOutBufSize = std::exchange(other.m_nOutBufSize, 0);
    m_bThrough = std::exchange(other.m_bThrough, false);
    m_bPrepared = std::exchange(other.m_bPrepared, false);
    m_nTaps = std::exchange(other.m_nTaps, 0);
    m_aDelayLine = std::move(other.m_aDelayLine);
    m_aOutBuf = std::move(other.m_aOutBuf);
    m_bUp = std::exchange(other.m_bUp, false);
    m_bDown = std::exchange(other.m_bDown, false);
    m_dUpGain = std::exchange(other.m_dUpGain, 0.0);
    m_nUpPhase = std::exchange(other.m_nUpPhase, 0);
    m_nDownCnt = std::exchange(other.m_nDownCnt, 0);
    m_iLineWrite = std::exchange(other.m_iLineWrite, 0);
    m_nUnread = std::exchange(other.m_nUnread, 0);
    m_iOutRead = std::exchange(other.m_iOutRead, 0);
    m_iOutWrite = std::exchange(other.m_iOutWrite, 0);
    other.m_aCoef.clear();
    other.m_aDelayLine.clear();
    other.m_aOutBuf.clear();
    return *this;
}

bool CMatFir::operator==(const CMatFir& other) const noexcept
{
    if (this == &other)
        return true;
    return m_aCoef == other.m_aCoef && m_dDelay == other.m_dDelay && m_eRateConv == other.m_eRateConv &&
           m_nRatio == other.m_nRatio && m_nOutBufSize == other.m_nOutBufSize &&
           m_bThrough == other.m_bThrough && m_bPrepared == other.m_bPrepared && m_nTaps == other.m_nTaps &&
           m_aDelayLine == other.m_aDelayLine && m_aOutBuf == other.m_aOutBuf && m_bUp == other.m_bUp &&
           m_bDown == other.m_bDown && m_dUpGain == other.m_dUpGain && m_nUpPhase == other.m_nUpPhase &&
           m_nDownCnt == other.m_nDownCnt && m_iLineWrite == other.m_iLineWrite &&
           m_nUnread == other.m_nUnread && m_iOutRead == other.m_iOutRead && m_iOutWrite == other.m_iOutWrite;
}

bool CMatFir::SetCoef(const double* pCoef, size_t n, double delay)
{
    if (pCoef == nullptr || n == 0)
        return false;
    m_aCoef.SetSize(n, pCoef, true);
    m_bThrough = false;
    m_bPrepared = false;
    m_dDelay = delay > 0.0 ? delay : static_cast<double>(n - 1) / 2.0;
    return true;
}

bool CMatFir::SetStdCoef(FIR_COEF eKind, bool bThrough)
{
    const std::span<const double> coef = MatFirStdCoef(eKind);
    if (coef.empty() || !SetCoef(coef.data(), coef.size(), 0.0))
        return false;
    if (bThrough) {
        // A pure delay of the same length as the filter, so that data passed through and data
        // filtered stay aligned sample for sample.
        const size_t m = static_cast<size_t>(std::floor(m_dDelay + 0.5));
        m_aCoef.SetSize(m + 1, 0.0, true);
        m_aCoef[0] = 1.0;
        m_bThrough = true;
    }
    return true;
}

void CMatFir::SetRateConv(RATE_CONV eMode, size_t nRatio) noexcept
{
    m_eRateConv = eMode;
    m_nRatio = nRatio;
    if (eMode == RATE_CONV_NONE || nRatio < 2) {
        m_eRateConv = RATE_CONV_NONE;
        m_nRatio = 1;
    }
    m_bPrepared = false;
}

void CMatFir::SetOutBufSize(size_t nSize) noexcept
{
    m_nOutBufSize = nSize;
    m_bPrepared = false;
}

void CMatFir::PrepFir()
{
    m_nTaps = m_aCoef.size();
    m_aDelayLine.SetSize(m_nTaps, 0.0, true);
    m_aOutBuf.SetSize(m_nOutBufSize, 0.0, true);
    m_bUp = false;
    m_bDown = false;
    m_dUpGain = 1.0;
    m_nUpPhase = 0;
    m_nDownCnt = 0;
    if (m_eRateConv == RATE_CONV_UP) {
        m_bUp = true;
        m_dUpGain = static_cast<double>(m_nRatio);
        m_nUpPhase = m_nTaps == 0 ? 0 : (m_nTaps - 1) % m_nRatio;
    } else if (m_eRateConv == RATE_CONV_DOWN) {
        m_bDown = true;
        m_nDownCnt = m_nRatio - 1;  // the first input after preparation yields an output
    }
    m_iLineWrite = 0;
    m_nUnread = 0;
    m_iOutRead = 0;
    m_iOutWrite = 0;
    m_bPrepared = true;
}

bool CMatFir::SetInputData(double x) noexcept
{
    // A setter since the last `PrepFir` may have changed the coefficient count or the ring
    // size that the buffers were made for; nothing is read or written until they match again.
    if (!m_bPrepared || m_nTaps == 0 || m_nOutBufSize == 0)
        return false;
    const size_t n = m_nTaps;
    double* pLine = m_aDelayLine.data();

    if (m_bThrough && m_bUp) {
        for (size_t k = 0; k < m_nRatio; ++k) {
            pLine[m_iLineWrite] = x;
            m_iLineWrite = m_iLineWrite + 1 == n ? 0 : m_iLineWrite + 1;
            LclPushOutput(pLine[m_iLineWrite]);
        }
    } else if (m_bUp) {
        pLine[m_iLineWrite] = x * m_dUpGain;
        m_iLineWrite = m_iLineWrite + 1 == n ? 0 : m_iLineWrite + 1;
        for (size_t k = 0; k < m_nRatio; ++k)
            LclPushOutput(LclFirCore2(m_aCoef.data(), pLine, n, m_iLineWrite, m_nUpPhase, k, m_nRatio));
        // Consecutive inputs lie `ratio` slots apart; the slots between are never read.
        m_iLineWrite = (m_iLineWrite + m_nRatio - 1) % n;
    } else {
        pLine[m_iLineWrite] = x;
        m_iLineWrite = m_iLineWrite + 1 == n ? 0 : m_iLineWrite + 1;
        if (m_bDown) {
            if (++m_nDownCnt < m_nRatio)
                return true;
            m_nDownCnt = 0;
        }
        LclPushOutput(m_bThrough ? pLine[m_iLineWrite] : LclFirCore1(m_aCoef.data(), pLine, n, m_iLineWrite));
    }
    return m_nUnread <= m_nOutBufSize;
}

double CMatFir::GetOutputData() noexcept
{
    const size_t nRing = m_aOutBuf.size();
    if (m_nUnread == 0 || nRing == 0)
        return 0.0;
    const double v = m_aOutBuf[m_iOutRead];
    if (++m_iOutRead == nRing)
        m_iOutRead = 0;
    --m_nUnread;
    return v;
}

size_t CMatFir::GetNumOutputOfInputs(size_t nIn) const noexcept
{
    if (!m_bPrepared || m_nTaps == 0 || m_nOutBufSize == 0)
        return 0;
    if (m_bUp)
        return nIn * m_nRatio;
    if (m_bDown)
        return (m_nDownCnt + nIn) / m_nRatio;
    return nIn;
}

size_t CMatFir::GetRateConv(RATE_CONV* pMode) const noexcept
{
    if (pMode != nullptr)
        *pMode = m_eRateConv;
    return m_nRatio;
}

double CMatFir::LclFirCore1(const double* pH, const double* pLine, size_t n, size_t w) noexcept
{
    // Two straight runs instead of a modulo per tap: line[w … n-1], then line[0 … w-1].
    double sum = 0.0;
    const size_t nFirst = n - w;
    for (size_t i = 0; i < nFirst; ++i)
        sum += pH[i] * pLine[w + i];
    for (size_t i = nFirst; i < n; ++i)
        sum += pH[i] * pLine[i - nFirst];
    return sum;
}

double CMatFir::LclFirCore2(const double* pH, const double* pLine, size_t n, size_t w, size_t phase, size_t k,
                            size_t ratio) noexcept
{
    // Taps h[e-k], h[e-k+ratio], … meet the real input samples of the zero-stuffed stream;
    // every other tap would multiply one of the inserted zeros.
    const size_t e = phase < k ? phase + ratio : phase;
    if (e >= n)
        return 0.0;
    // The taps used span fewer than n slots, so the line index wraps at most once: two
    // straight runs instead of a modulo per tap.
    size_t i = e - k;
    size_t idx = w + e;
    double sum = 0.0;
    for (; i + k < n && idx < n; i += ratio, idx += ratio)
        sum += pH[i] * pLine[idx];
    idx -= n;
    for (; i + k < n; i += ratio, idx += ratio)
        sum += pH[i] * pLine[idx];
    return sum;
}

void CMatFir::LclPushOutput(double v) noexcept
{
    m_aOutBuf[m_iOutWrite] = v;
    if (++m_iOutWrite == m_aOutBuf.size())
        m_iOutWrite = 0;
    ++m_nUnread;
}
