#include "Platform/BoardEmulator/shaker_plant.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

using plat_emu::EPlantSectionKind;
using plat_emu::PlantSection;

// The lane groups of the section cascade: four paths side by side, in one vector where the
// machine has one, in two halves where it has only SSE2.
using Lane4 = double __attribute__((vector_size(4 * sizeof(double))));
constexpr size_t kLanes = 4;
// Offsets in one (section, group) block: b0, b1, b2, a1, a2, s1, s2, each kLanes wide.
constexpr size_t kB0 = 0, kB1 = 4, kB2 = 8, kA1 = 12, kA2 = 16, kS1 = 20, kS2 = 24, kBlock = 28;

// States below this are far under one input count at any sensitivity; they are set to zero
// once a frame so that a decaying state never turns denormal.
constexpr double kSnap = 1.0e-30;
constexpr double kFullScaleV = 10.0;

// Denormals cost a hundred times a normal operation on x86; the plant flushes them while it
// runs a frame and gives the thread its own mode back after.
class CFlushDenormals final {
public:
#if defined(__SSE__)
    CFlushDenormals() noexcept : m_uOld(_mm_getcsr())
    {
        _mm_setcsr(m_uOld | 0x8040u);
    }  // FTZ | DAZ
    ~CFlushDenormals()
    {
        _mm_setcsr(m_uOld);
    }
#endif
    CFlushDenormals(const CFlushDenormals&) = delete;
    CFlushDenormals& operator=(const CFlushDenormals&) = delete;

private:
#if defined(__SSE__)
    unsigned m_uOld;
#endif
};

struct Coef {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

// The bilinear transform s = K (1 - 1/z) / (1 + 1/z) with K = w0 / tan(w0 T / 2): the analog
// frequency w0 lands exactly on the digital frequency w0, so a mode keeps its frequency and its
// gain there, and frequencies well below the Nyquist frequency keep their response.
Coef Discretise(const PlantSection& sec, double dFsHz)
{
    const double w0 = 2.0 * std::numbers::pi * sec.dF0Hz;
    const double k = w0 / std::tan(w0 / (2.0 * dFsHz));
    Coef c;
    if (sec.eKind == EPlantSectionKind::Lowpass1 || sec.eKind == EPlantSectionKind::Highpass1) {
        // (B1 s + B0) / (s + w0)
        const double dB1 = sec.eKind == EPlantSectionKind::Highpass1 ? 1.0 : 0.0;
        const double dB0 = sec.eKind == EPlantSectionKind::Lowpass1 ? w0 : 0.0;
        const double dA0 = k + w0;
        c.b0 = (dB1 * k + dB0) / dA0;
        c.b1 = (dB0 - dB1 * k) / dA0;
        c.a1 = (w0 - k) / dA0;
        return c;
    }
    // (B2 s^2 + B1 s + B0) / (s^2 + w0/Q s + w0^2)
    const double dA1 = w0 / sec.dQ;
    const double dA0 = w0 * w0;
    double dB2 = 0.0;
    double dB1 = 0.0;
    double dB0 = 0.0;
    switch (sec.eKind) {
    case EPlantSectionKind::Mode:
        dB2 = 1.0;
        dB1 = sec.dGain * dA1;
        dB0 = dA0;
        break;
    case EPlantSectionKind::Lowpass2:
        dB0 = dA0;
        break;
    case EPlantSectionKind::Highpass2:
        dB2 = 1.0;
        break;
    default:
        break;
    }
    const double k2 = k * k;
    const double dDen = k2 + dA1 * k + dA0;
    c.b0 = (dB2 * k2 + dB1 * k + dB0) / dDen;
    c.b1 = 2.0 * (dB0 - dB2 * k2) / dDen;
    c.b2 = (dB2 * k2 - dB1 * k + dB0) / dDen;
    c.a1 = 2.0 * (dA0 - k2) / dDen;
    c.a2 = (k2 - dA1 * k + dA0) / dDen;
    return c;
}

// The first input sample instant at or after a time; a time given in whole samples is not
// moved by the rounding of its product.
uint64_t SampleAt(double dTimeS, double dFsHz)
{
    const double dN = dTimeS * dFsHz;
    return static_cast<uint64_t>(std::ceil(dN - 1.0e-9 * std::max(1.0, dN)));
}

double Snapped(double d)
{
    return std::fabs(d) < kSnap ? 0.0 : d;
}

}  // namespace

plat_emu::CShakerPlant::CShakerPlant(const PlantFile& file) : m_file(file)
{
    m_adIepeV.resize(m_file.aSensors.size());
    for (size_t i = 0; i < m_adIepeV.size(); ++i)
        m_adIepeV[i] = m_file.aSensors[i].dIepeOffsetV;
}

plat_emu::CShakerPlant::~CShakerPlant() = default;

bool plat_emu::CShakerPlant::Prepare(double dFsHz, uint32_t uSamplesPerFrame, uint32_t uOutCh, uint32_t uInCh)
{
    m_bPrepared = false;
    const auto fail = [&](const std::string& strWhy) {
        m_strPrepareError = strWhy;
        return false;
    };
    if (!(dFsHz > 0.0) || !std::isfinite(dFsHz))
        return fail("the sampling frequency is not positive");
    if (uInCh < m_file.ui32InChNamed)
        return fail("the plant file names input " + std::to_string(m_file.ui32InChNamed - 1) +
                    ", the board has " + std::to_string(uInCh) + " inputs");
    if (uOutCh != 0 && uOutCh < m_file.ui32OutChNamed)
        return fail("the plant file names output " + std::to_string(m_file.ui32OutChNamed - 1) +
                    ", the board has " + std::to_string(uOutCh) + " outputs");
    const double dNyquistHz = 0.5 * dFsHz;
    const auto below = [&](const PlantSection& sec) { return sec.dF0Hz < dNyquistHz; };
    const uint32_t uDrives = m_file.ui32OutChNamed;
    for (uint32_t o = 0; o < uDrives; ++o) {
        const PlantDrive& drv = m_file.aDrives[o];
        if ((drv.armature && !below(*drv.armature)) || (drv.suspension && !below(*drv.suspension)))
            return fail("a section of output " + std::to_string(o) +
                        " lies at or above the Nyquist frequency " + std::to_string(dNyquistHz) + " Hz");
    }
    size_t uSections = 0;
    uint32_t uMaxDelay = 0;
    for (const PlantPath& path : m_file.aPaths) {
        if (!std::all_of(path.aSections.begin(), path.aSections.end(), below))
            return fail("a section of path " + std::to_string(path.ui32Out) + " " +
                        std::to_string(path.ui32In) + " lies at or above the Nyquist frequency " +
                        std::to_string(dNyquistHz) + " Hz");
        uSections = std::max(uSections, path.aSections.size());
        uMaxDelay = std::max(uMaxDelay, path.ui32DelaySamples);
    }

    m_dFsHz = dFsHz;
    m_uSamples = uSamplesPerFrame;
    m_uOutCh = uOutCh;
    m_uInCh = uInCh;
    m_uDrives = uDrives;
    m_aDrives.assign(uDrives, DriveState());
    for (uint32_t o = 0; o < uDrives; ++o) {
        const PlantDrive& drv = m_file.aDrives[o];
        DriveState& d = m_aDrives[o];
        const auto setBiquad = [&](Biquad& bq, const PlantSection& sec) {
            const Coef c = Discretise(sec, dFsHz);
            bq.b0 = c.b0;
            bq.b1 = c.b1;
            bq.b2 = c.b2;
            bq.a1 = c.a1;
            bq.a2 = c.a2;
        };
        if (drv.armature)
            setBiquad(d.armature, *drv.armature);
        if (drv.suspension)
            setBiquad(d.suspension, *drv.suspension);
        d.dAmpGain = drv.dAmpGain;
        if (drv.dSatKneeV) {
            d.dSatKneeV = *drv.dSatKneeV;
            d.dSatRangeV = drv.dSatCeilingV - *drv.dSatKneeV;
        }
        if (drv.dOpenLoopS)
            d.ui64OpenLoopAt = SampleAt(*drv.dOpenLoopS, dFsHz);
        if (drv.dGainStepS) {
            d.ui64StepAt = SampleAt(*drv.dGainStepS, dFsHz);
            d.dStepFactor = std::pow(10.0, drv.dGainStepDb / 20.0);
        }
        d.dDriftDbPerSample = drv.dDriftDbPerMin / (60.0 * dFsHz);
        d.dDriftRatio = std::pow(10.0, d.dDriftDbPerSample / 20.0);
    }
    m_adDriveLine.assign(static_cast<size_t>(kRespDelaySamples) * uDrives, 0.0);
    m_uHistLen = std::bit_ceil(static_cast<size_t>(uMaxDelay) + 1);
    m_adChainHist.assign(m_uHistLen * uDrives, 0.0);

    m_uPaths = m_file.aPaths.size();
    const size_t uGroups = (m_uPaths + kLanes - 1) / kLanes;
    m_uPathsPadded = uGroups * kLanes;
    m_uSections = uSections;
    m_aui32PathOut.assign(m_uPaths, 0);
    m_aui32PathIn.assign(m_uPaths, 0);
    m_aui32PathDelay.assign(m_uPaths, 0);
    m_adPathGain.assign(m_uPaths, 0.0);
    m_adPathSignal.assign(m_uPathsPadded, 0.0);
    m_adSections.assign(uSections * uGroups * kBlock, 0.0);
    for (size_t p = 0; p < m_uPathsPadded; ++p) {
        const PlantPath* pPath = p < m_uPaths ? &m_file.aPaths[p] : nullptr;
        if (pPath != nullptr) {
            m_aui32PathOut[p] = pPath->ui32Out;
            m_aui32PathIn[p] = pPath->ui32In;
            m_aui32PathDelay[p] = pPath->ui32DelaySamples;
            m_adPathGain[p] = pPath->dGain;
        }
        for (size_t k = 0; k < uSections; ++k) {
            const Coef c = pPath != nullptr && k < pPath->aSections.size()
                               ? Discretise(pPath->aSections[k], dFsHz)
                               : Coef();
            double* const pBlock = &m_adSections[(k * uGroups + p / kLanes) * kBlock + p % kLanes];
            pBlock[kB0] = c.b0;
            pBlock[kB1] = c.b1;
            pBlock[kB2] = c.b2;
            pBlock[kA1] = c.a1;
            pBlock[kA2] = c.a2;
        }
    }

    m_aInputs.assign(uInCh, InputState());
    for (uint32_t i = 0; i < uInCh; ++i) {
        InputState& in = m_aInputs[i];
        if (i < m_file.aSensors.size()) {
            const PlantSensor& sen = m_file.aSensors[i];
            in.dSensitivity = sen.dSensitivity;
            in.dNoiseRmsV = sen.dNoiseRmsV.value_or(m_file.dNoiseAllRmsV);
            in.dIepeDecay = sen.dIepeTauS > 0.0 ? std::exp(-1.0 / (sen.dIepeTauS * dFsHz)) : 0.0;
        } else {
            in.dNoiseRmsV = m_file.dNoiseAllRmsV;
        }
    }
    m_adInputSum.assign(uInCh, 0.0);
    CGaussNoise::PrepareTables();
    m_bPrepared = true;
    m_strPrepareError.clear();
    LclResetRun();
    return true;
}

void plat_emu::CShakerPlant::Reset() noexcept
{
    LclResetRun();
}

void plat_emu::CShakerPlant::LclResetRun() noexcept
{
    m_ui64Sample = 0;
    std::fill(m_adDriveLine.begin(), m_adDriveLine.end(), 0.0);
    m_uDrivePos = 0;
    std::fill(m_adChainHist.begin(), m_adChainHist.end(), 0.0);
    m_uHistPos = 0;
    for (DriveState& d : m_aDrives) {
        d.armature.s1 = d.armature.s2 = 0.0;
        d.suspension.s1 = d.suspension.s2 = 0.0;
        d.dGainNow = LclScenarioGain(d, 0);
    }
    std::fill(m_adPathSignal.begin(), m_adPathSignal.end(), 0.0);
    for (size_t uBlock = 0; uBlock < m_adSections.size(); uBlock += kBlock)
        std::fill_n(m_adSections.begin() + static_cast<ptrdiff_t>(uBlock + kS1), 2 * kLanes, 0.0);
    for (size_t i = 0; i < m_aInputs.size(); ++i)
        m_aInputs[i].noise.Seed(m_file.ui64Seed, i);
}

double plat_emu::CShakerPlant::LclScenarioGain(const DriveState& d, uint64_t ui64Sample) const noexcept
{
    double dGain = ui64Sample >= d.ui64StepAt ? d.dStepFactor : 1.0;
    if (d.dDriftDbPerSample != 0.0)
        dGain *= std::pow(10.0, d.dDriftDbPerSample * static_cast<double>(ui64Sample) / 20.0);
    return dGain;
}

void plat_emu::CShakerPlant::LclSnapDenormals() noexcept
{
    for (DriveState& d : m_aDrives) {
        d.armature.s1 = Snapped(d.armature.s1);
        d.armature.s2 = Snapped(d.armature.s2);
        d.suspension.s1 = Snapped(d.suspension.s1);
        d.suspension.s2 = Snapped(d.suspension.s2);
    }
    for (size_t uBlock = 0; uBlock < m_adSections.size(); uBlock += kBlock)
        for (size_t j = kS1; j < kBlock; ++j)
            m_adSections[uBlock + j] = Snapped(m_adSections[uBlock + j]);
    for (double& d : m_adIepeV)
        d = Snapped(d);
}

void plat_emu::CShakerPlant::ProcessFrame(const int32_t* pOut, int32_t* pIn,
                                          const uint8_t* /*pLoopMap*/) noexcept
{
    if (!m_bPrepared || pIn == nullptr)
        return;
    const CFlushDenormals flush;
    const bool bDriven = m_uOutCh != 0 && pOut != nullptr;
    const size_t uHistMask = m_uHistLen - 1;
    const size_t uGroups = m_uPathsPadded / kLanes;
    const size_t uIepe = std::min<size_t>(m_uInCh, m_adIepeV.size());
    for (DriveState& d : m_aDrives)
        d.dGainNow = LclScenarioGain(d, m_ui64Sample);

    for (uint32_t s = 0; s < m_uSamples; ++s) {
        const uint64_t n = m_ui64Sample;
        // The drive chains, one value per output, fed by the drive sent 52 instants before.
        double* const pLine = m_adDriveLine.data() + m_uDrivePos;
        for (uint32_t o = 0; o < m_uDrives; ++o) {
            DriveState& d = m_aDrives[o];
            const double dNewV =
                bDriven ? static_cast<double>(pOut[static_cast<size_t>(s) * m_uOutCh + o]) / kOutCountsPerVolt
                        : 0.0;
            double x = pLine[o];
            pLine[o] = dNewV;
            if (d.dSatKneeV > 0.0 && std::fabs(x) > d.dSatKneeV)
                x = std::copysign(
                    d.dSatKneeV + d.dSatRangeV * std::tanh((std::fabs(x) - d.dSatKneeV) / d.dSatRangeV), x);
            if (n == d.ui64StepAt)
                d.dGainNow = LclScenarioGain(d, n);
            x *= d.dAmpGain * d.dGainNow;
            d.dGainNow *= d.dDriftRatio;
            if (n >= d.ui64OpenLoopAt)
                x = 0.0;
            for (Biquad* pBq : {&d.armature, &d.suspension}) {
                Biquad& bq = *pBq;
                const double y = bq.b0 * x + bq.s1;
                bq.s1 = bq.b1 * x - bq.a1 * y + bq.s2;
                bq.s2 = bq.b2 * x - bq.a2 * y;
                x = y;
            }
            m_adChainHist[o * m_uHistLen + m_uHistPos] = x;
        }
        if (m_uDrives != 0) {
            m_uDrivePos += m_uDrives;
            if (m_uDrivePos >= m_adDriveLine.size())
                m_uDrivePos = 0;
        }

        // Each path takes its drive's chain output from its own delay ago.
        double* const pSignal = m_adPathSignal.data();
        for (size_t p = 0; p < m_uPaths; ++p)
            pSignal[p] = m_adChainHist[m_aui32PathOut[p] * m_uHistLen +
                                       ((m_uHistPos + m_uHistLen - m_aui32PathDelay[p]) & uHistMask)] *
                         m_adPathGain[p];

        // The sections in cascade, four paths at a time.
        double* pBlock = m_adSections.data();
        for (size_t k = 0; k < m_uSections; ++k) {
            for (size_t g = 0; g < uGroups; ++g, pBlock += kBlock) {
                Lane4 x, b0, b1, b2, a1, a2, s1, s2;
                std::memcpy(&x, pSignal + g * kLanes, sizeof(Lane4));
                std::memcpy(&b0, pBlock + kB0, sizeof(Lane4));
                std::memcpy(&b1, pBlock + kB1, sizeof(Lane4));
                std::memcpy(&b2, pBlock + kB2, sizeof(Lane4));
                std::memcpy(&a1, pBlock + kA1, sizeof(Lane4));
                std::memcpy(&a2, pBlock + kA2, sizeof(Lane4));
                std::memcpy(&s1, pBlock + kS1, sizeof(Lane4));
                std::memcpy(&s2, pBlock + kS2, sizeof(Lane4));
                const Lane4 y = b0 * x + s1;
                s1 = b1 * x - a1 * y + s2;
                s2 = b2 * x - a2 * y;
                std::memcpy(pBlock + kS1, &s1, sizeof(Lane4));
                std::memcpy(pBlock + kS2, &s2, sizeof(Lane4));
                std::memcpy(pSignal + g * kLanes, &y, sizeof(Lane4));
            }
        }

        // The inputs: the sum of their paths, seen through the sensor, with its noise and
        // settling offset, clipped at full scale and rounded to counts.
        std::fill(m_adInputSum.begin(), m_adInputSum.end(), 0.0);
        for (size_t p = 0; p < m_uPaths; ++p)
            m_adInputSum[m_aui32PathIn[p]] += pSignal[p];
        int32_t* const pInSample = pIn + static_cast<size_t>(s) * m_uInCh;
        for (uint32_t i = 0; i < m_uInCh; ++i) {
            InputState& in = m_aInputs[i];
            double v = m_adInputSum[i] * in.dSensitivity;
            if (in.dNoiseRmsV > 0.0)
                v += in.dNoiseRmsV * in.noise.Next();
            if (i < uIepe) {
                v += m_adIepeV[i];
                m_adIepeV[i] *= in.dIepeDecay;
            }
            // A plant driven past the range of doubles (a drift left running for hours)
            // reads as a dead input rather than as an undefined count.
            v = std::isnan(v) ? 0.0 : std::clamp(v, -kFullScaleV, kFullScaleV);
            pInSample[i] = static_cast<int32_t>(std::floor(v / kInpVoltsPerCount + 0.5));
        }

        m_uHistPos = (m_uHistPos + 1) & uHistMask;
        ++m_ui64Sample;
    }
    LclSnapDenormals();
}
