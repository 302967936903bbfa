#include "common/mat_fft.h"
#include "common/scaled_clock.h"
#include "random_hw/rig/random_loop_rig.h"

#include "Platform/BoardEmulator/board_plant.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <numbers>

using namespace random_loop_rig;

namespace {

// Samples the reader takes from the tap at once.
constexpr size_t kReadChunk = 4096;
// Where the periodograms of two Hann segments overlapping by half correlate: (1/6)².
constexpr double kHannHalfOverlapCorr = 1.0 / 36.0;

// The regularised lower incomplete gamma function P(a, x), by its series below a + 1 and by the
// continued fraction of Q = 1 - P above (Lentz's method); both converge to double precision
// within a few hundred terms for the degrees of freedom used here.
double GammaP(double a, double x)
{
    if (!(x > 0.0))
        return 0.0;
    const double dLogPrefix = -x + a * std::log(x) - std::lgamma(a);
    if (x < a + 1.0) {
        double dTerm = 1.0 / a;
        double dSum = dTerm;
        for (int n = 1; n < 100000; ++n) {
            dTerm *= x / (a + n);
            dSum += dTerm;
            if (std::fabs(dTerm) < std::fabs(dSum) * 1e-16)
                break;
        }
        return dSum * std::exp(dLogPrefix);
    }
    constexpr double kTiny = 1e-300;
    double b = x + 1.0 - a;
    double c = 1.0 / kTiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < 100000; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < kTiny)
            d = kTiny;
        c = b + an / c;
        if (std::fabs(c) < kTiny)
            c = kTiny;
        d = 1.0 / d;
        const double del = d * c;
        h *= del;
        if (std::fabs(del - 1.0) < 1e-16)
            break;
    }
    return 1.0 - std::exp(dLogPrefix) * h;
}

}  // namespace

double random_loop_rig::ChiSquareOutsideFraction(double dNu, double dDb)
{
    // χ²_ν is Gamma(ν/2, 2): P(χ²_ν / ν < r) = P(ν/2, r ν / 2).
    const double dUp = std::pow(10.0, dDb / 10.0);
    const double dLow = 1.0 / dUp;
    const double a = dNu / 2.0;
    return GammaP(a, dLow * a) + (1.0 - GammaP(a, dUp * a));
}

double random_loop_rig::WelchDof(size_t nSegments)
{
    if (nSegments == 0)
        return 0.0;
    const double k = static_cast<double>(nSegments);
    return 2.0 * k * k / (k + 2.0 * (k - 1.0) * kHannHalfOverlapCorr);
}

double random_loop_rig::EngineCtrlDof(uint32_t ui32AveM, uint32_t ui32AveE)
{
    if (ui32AveM == 0 || ui32AveE == 0)
        return 0.0;
    // Frame weights, newest first: block j weighs (1/E)(1 - 1/E)^j, shared by its M frames; the
    // frames form one chain of segments overlapping by half. Blocks beyond the weight's 1e-12
    // add nothing.
    const double b = 1.0 / ui32AveE;
    double dSum = 0.0, dSq = 0.0, dCross = 0.0, dPrev = 0.0;
    double dBlockW = b;
    for (int j = 0; j < 100000 && dBlockW > 1e-12; ++j, dBlockW *= 1.0 - b) {
        const double w = dBlockW / ui32AveM;
        for (uint32_t m = 0; m < ui32AveM; ++m) {
            dSum += w;
            dSq += w * w;
            dCross += w * dPrev;
            dPrev = w;
        }
        if (ui32AveE == 1)
            break;
    }
    return 2.0 * dSum * dSum / (dSq + 2.0 * kHannHalfOverlapCorr * dCross);
}

size_t random_loop_rig::AllowedOutside(size_t nLines, double dP)
{
    const double n = static_cast<double>(nLines);
    const double dMean = n * dP;
    const double dSd = std::sqrt(2.0 * n * dP * (1.0 - dP));
    return std::max<size_t>(1, static_cast<size_t>(std::ceil(dMean + 3.0 * dSd)));
}

CLoopRigMeter::~CLoopRigMeter()
{
    Stop();
}

bool CLoopRigMeter::Start(const MeterSetup& setup, std::string* pWhy)
{
    Stop();
    const auto fail = [&](const std::string& strWhy) {
        if (pWhy != nullptr)
            *pWhy = strWhy;
        return false;
    };
    const size_t nCh = setup.auInCh.size() + setup.auOutCh.size();
    if (!(setup.dBoardFs > 0.0) || !std::has_single_bit(setup.nSegment) ||
        setup.nSegment > j5_plus::common::CMatFFT::kMaxLength || nCh == 0 || setup.nLines == 0 ||
        setup.ui64FirstLine + setup.nLines > setup.nSegment / 2)
        return fail("the meter's set-up is invalid");
    m_setup = setup;
    if (m_setup.nTapCapacity == 0)
        m_setup.nTapCapacity = static_cast<size_t>(4.0 * setup.dBoardFs) + setup.nSegment;
    m_pTap = std::make_unique<plat_emu::CPlantTap>(setup.auInCh, setup.auOutCh, m_setup.nTapCapacity);
    if (!m_pTap->Attach()) {
        m_pTap.reset();
        return fail("another plant tap is attached");
    }
    const size_t n = setup.nSegment;
    m_aiRead.assign(kReadChunk * nCh, 0);
    m_aSeg.assign(nCh, std::vector<double>(n, 0.0));
    m_nFill = 0;
    m_aWin.resize(n);
    double dSumSq = 0.0;
    for (size_t i = 0; i < n; ++i) {
        m_aWin[i] =
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
        dSumSq += m_aWin[i] * m_aWin[i];
    }
    // One-sided PSD of a windowed segment: 2 |X|² / (fs Σw²).
    m_dScale = 2.0 / (setup.dBoardFs * dSumSq);
    m_aRe.assign(n, 0.0);
    m_aIm.assign(n, 0.0);
    const size_t nOut = static_cast<size_t>(setup.ui64FirstLine) + setup.nLines;
    m_aLineRe.assign(nOut, 0.0);
    m_aLineIm.assign(nOut, 0.0);
    {
        std::lock_guard lock(m_mtx);
        m_aSum.assign(nCh, std::vector<double>(setup.nLines, 0.0));
        m_nSum = 0;
        m_aWinRing.assign(setup.nWindowSegments * nCh, std::vector<double>(setup.nLines, 0.0));
        m_aWinSum.assign(nCh, std::vector<double>(setup.nLines, 0.0));
        m_nWinCount = 0;
        m_nWinPos = 0;
    }
    m_ui64Segments = 0;
    m_bRestart = false;
    m_bStop = false;
    m_thread = std::thread([this] { LclRun(); });
    return true;
}

void CLoopRigMeter::Stop()
{
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_pTap)
        m_pTap->Detach();
}

void CLoopRigMeter::Restart()
{
    std::lock_guard lock(m_mtx);
    for (auto& a : m_aSum)
        std::fill(a.begin(), a.end(), 0.0);
    m_nSum = 0;
    m_nWinCount = 0;
    m_nWinPos = 0;
    m_ui64Segments = 0;
    // The reader drops the segment it is filling: it began before now.
    m_bRestart = true;
}

uint64_t CLoopRigMeter::GetDroppedFrames() const
{
    return m_pTap ? m_pTap->GetDroppedFrames() : 0;
}

void CLoopRigMeter::LclRun()
{
    const size_t nIn = m_setup.auInCh.size();
    const size_t nCh = m_aSeg.size();
    const size_t n = m_setup.nSegment;
    while (!m_bStop.load()) {
        if (m_bRestart.exchange(false))
            m_nFill = 0;
        const size_t nGot = m_pTap->Read(m_aiRead.data(), kReadChunk);
        if (nGot == 0) {
            j5_plus::common::SleepFor(std::chrono::milliseconds(5));
            continue;
        }
        for (size_t s = 0; s < nGot; ++s) {
            const int32_t* const pSample = m_aiRead.data() + s * nCh;
            for (size_t c = 0; c < nCh; ++c)
                m_aSeg[c][m_nFill] = c < nIn ? pSample[c] * plat_emu::kInpVoltsPerCount
                                             : pSample[c] / plat_emu::kOutCountsPerVolt;
            if (++m_nFill < n)
                continue;
            LclSegment();
            if (m_bRestart.exchange(false)) {
                m_nFill = 0;
                continue;
            }
            for (auto& a : m_aSeg)
                std::copy(a.begin() + static_cast<ptrdiff_t>(n / 2), a.end(), a.begin());
            m_nFill = n / 2;
        }
    }
}

void CLoopRigMeter::LclSegment()
{
    const size_t n = m_setup.nSegment;
    const size_t nLines = m_setup.nLines;
    const size_t nFirst = static_cast<size_t>(m_setup.ui64FirstLine);
    const size_t nCh = m_aSeg.size();
    const size_t nWin = m_setup.nWindowSegments;
    std::lock_guard lock(m_mtx);
    if (m_bRestart.load())
        return;  // begun before the restart
    for (size_t c = 0; c < nCh; ++c) {
        for (size_t i = 0; i < n; ++i)
            m_aRe[i] = m_aSeg[c][i] * m_aWin[i];
        (void)j5_plus::common::CMatFFT::XfrRfft(m_aRe.data(), m_aIm.data(), n, m_aLineRe.data(),
                                                m_aLineIm.data(), m_aLineRe.size());
        std::vector<double>* const pSlot = nWin != 0 ? &m_aWinRing[m_nWinPos * nCh + c] : nullptr;
        for (size_t k = 0; k < nLines; ++k) {
            const double dRe = m_aLineRe[nFirst + k];
            const double dIm = m_aLineIm[nFirst + k];
            const double dP = (dRe * dRe + dIm * dIm) * m_dScale;
            m_aSum[c][k] += dP;
            if (pSlot != nullptr)
                (*pSlot)[k] = dP;
        }
    }
    ++m_nSum;
    if (nWin != 0) {
        m_nWinPos = (m_nWinPos + 1) % nWin;
        m_nWinCount = std::min(m_nWinCount + 1, nWin);
        // Summed afresh over the ring, so that no rounding accumulates over a long run.
        for (size_t c = 0; c < nCh; ++c) {
            std::fill(m_aWinSum[c].begin(), m_aWinSum[c].end(), 0.0);
            for (size_t j = 0; j < m_nWinCount; ++j) {
                const std::vector<double>& aSeg = m_aWinRing[j * nCh + c];
                for (size_t k = 0; k < nLines; ++k)
                    m_aWinSum[c][k] += aSeg[k];
            }
        }
    }
    ++m_ui64Segments;
}

namespace {

void FillPsd(const std::vector<std::vector<double>>& aSum, size_t nSegments, size_t nIn, MeterPsd* pOut)
{
    pOut->aIn.assign(aSum.begin(), aSum.begin() + static_cast<ptrdiff_t>(nIn));
    pOut->aOut.assign(aSum.begin() + static_cast<ptrdiff_t>(nIn), aSum.end());
    const double dInv = 1.0 / static_cast<double>(nSegments);
    for (auto* pSide : {&pOut->aIn, &pOut->aOut})
        for (auto& a : *pSide)
            for (double& d : a)
                d *= dInv;
    pOut->nSegments = nSegments;
    pOut->dDof = WelchDof(nSegments);
}

}  // namespace

bool CLoopRigMeter::GetLong(MeterPsd* pOut) const
{
    std::lock_guard lock(m_mtx);
    if (m_nSum == 0)
        return false;
    FillPsd(m_aSum, m_nSum, m_setup.auInCh.size(), pOut);
    return true;
}

bool CLoopRigMeter::GetWindow(MeterPsd* pOut) const
{
    std::lock_guard lock(m_mtx);
    if (m_setup.nWindowSegments == 0 || m_nWinCount < m_setup.nWindowSegments)
        return false;
    FillPsd(m_aWinSum, m_nWinCount, m_setup.auInCh.size(), pOut);
    return true;
}
