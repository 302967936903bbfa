#include "random_hw/random_hw_real_fft.h"

#include "common/mat_fft.h"

#include <algorithm>

using j5_plus::common::CMatFFT;

bool j5_plus::random_hw::CRandomHwRealFft::SetSize(size_t n)
{
    m_n = 0;
    m_aWork.clear();
    m_aSpecRe.clear();
    m_aSpecIm.clear();
    if (n < 2 || n > CMatFFT::kMaxLength || (n & (n - 1)) != 0)
        return false;
    m_aWork.assign(n, 0.0);
    m_aSpecRe.assign(n / 2, 0.0);
    m_aSpecIm.assign(n / 2, 0.0);
    m_n = n;
    return true;
}

bool j5_plus::random_hw::CRandomHwRealFft::LclLinesFit(size_t nFirst, size_t nCount) const noexcept
{
    return m_n != 0 && nCount != 0 && nFirst <= m_n / 2 && nCount <= m_n / 2 - nFirst;
}

bool j5_plus::random_hw::CRandomHwRealFft::Forward(const double* pIn, size_t nFirst, size_t nCount,
                                                   double* pRe, double* pIm) noexcept
{
    if (pIn == nullptr || pRe == nullptr || pIm == nullptr || !LclLinesFit(nFirst, nCount))
        return false;
    const size_t nLines = nFirst + nCount;
    if (!CMatFFT::WaveRfft(pIn, m_aWork.data(), m_n, m_aSpecRe.data(), m_aSpecIm.data(), nLines))
        return false;
    // The foundation gives the DC line as the mean; every line here is 2/N times the transform.
    m_aSpecRe[0] *= 2.0;
    m_aSpecIm[0] = 0.0;
    std::copy_n(m_aSpecRe.data() + nFirst, nCount, pRe);
    std::copy_n(m_aSpecIm.data() + nFirst, nCount, pIm);
    return true;
}

bool j5_plus::random_hw::CRandomHwRealFft::Inverse(const double* pRe, const double* pIm, size_t nFirst,
                                                   size_t nCount, double* pOut) noexcept
{
    if (pRe == nullptr || pIm == nullptr || pOut == nullptr || !LclLinesFit(nFirst, nCount))
        return false;
    const size_t nLines = nFirst + nCount;
    std::fill_n(m_aSpecRe.data(), nFirst, 0.0);
    std::fill_n(m_aSpecIm.data(), nFirst, 0.0);
    std::copy_n(pRe, nCount, m_aSpecRe.data() + nFirst);
    std::copy_n(pIm, nCount, m_aSpecIm.data() + nFirst);
    m_aSpecRe[0] = 0.0;
    m_aSpecIm[0] = 0.0;
    return CMatFFT::WaveIfft(pOut, m_aWork.data(), m_n, m_aSpecRe.data(), m_aSpecIm.data(), nLines);
}
