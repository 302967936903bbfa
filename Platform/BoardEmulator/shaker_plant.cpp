#include "Platform/BoardEmulator/shaker_plant.h"

#include "Platform/BoardEmulator/plant_tap.h"
#include "Platform/BoardEmulator/shaker_plant_private.h"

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

using Lane2 = double __attribute__((vector_size(2 * sizeof(double))));
using Lane4 = double __attribute__((vector_size(4 * sizeof(double))));
using namespace plat_emu::shaker_detail;

// States below this are far under one input count at any sensitivity; they are set to zero
// once a frame so that a decaying state never turns denormal.
constexpr double kSnap = 1.0e-30;
constexpr double kFullScaleV = 10.0;

// Denormals cost a hundred times a normal operation on x86; the plant flushes them (FTZ and
// DAZ) while it runs a frame and gives the thread its own mode back after.
class CFlushDenormals final {
public:
#if defined(__SSE__)
    CFlushDenormals() noexcept : m_uOld(_mm_getcsr())
    {
        _mm_setcsr(m_uOld | kFtzDaz);
    }
    ~CFlushDenormals()
    {
        _mm_setcsr(m_uOld);
    }
#endif
    CFlushDenormals(const CFlushDenormals&) = delete;
    CFlushDenormals& operator=(const CFlushDenormals&) = delete;

private:
#if defined(__SSE__)
    static constexpr unsigned kFtzDaz = 0x8040u;
    unsigned m_uOld;
#endif
};

template <typename Lane>
[[gnu::always_inline]] inline void CascadeLanes(double* pSignal, double* pBlock, size_t uSections,
                                                size_t uGroups) noexcept
{
    constexpr size_t kWidth = sizeof(Lane) / sizeof(double);
    for (size_t k = 0; k < uSections; ++k) {
        for (size_t g = 0; g < uGroups; ++g, pBlock += kBlock) {
            for (size_t h = 0; h < kLanes; h += kWidth) {
                Lane x, b0, b1, b2, a1, a2, s1, s2;
                std::memcpy(&x, pSignal + g * kLanes + h, sizeof(Lane));
                std::memcpy(&b0, pBlock + kB0 + h, sizeof(Lane));
                std::memcpy(&b1, pBlock + kB1 + h, sizeof(Lane));
                std::memcpy(&b2, pBlock + kB2 + h, sizeof(Lane));
                std::memcpy(&a1, pBlock + kA1 + h, sizeof(Lane));
                std::memcpy(&a2, pBlock + kA2 + h, sizeof(Lane));
                std::memcpy(&s1, pBlock + kS1 + h, sizeof(Lane));
                std::memcpy(&s2, pBlock + kS2 + h, sizeof(Lane));
                const Lane y = b0 * x + s1;
                s1 = b1 * x - a1 * y + s2;
                s2 = b2 * x - a2 * y;
                std::memcpy(pBlock + kS1 + h, &s1, sizeof(Lane));
                std::memcpy(pBlock + kS2 + h, &s2, sizeof(Lane));
                std::memcpy(pSignal + g * kLanes + h, &y, sizeof(Lane));
            }
        }
    }
}

void CascadePortable(double* pSignal, double* pBlock, size_t uSections, size_t uGroups) noexcept
{
    CascadeLanes<Lane2>(pSignal, pBlock, uSections, uGroups);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void CascadeAvx2(double* pSignal, double* pBlock, size_t uSections,
                                                 size_t uGroups) noexcept
{
    CascadeLanes<Lane4>(pSignal, pBlock, uSections, uGroups);
}
#endif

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
    if (!(dN < 1.0e19))
        return UINT64_MAX;  // never, at any rate a board runs
    return static_cast<uint64_t>(std::ceil(dN - 1.0e-9 * std::max(1.0, dN)));
}

double Snapped(double d)
{
    return std::fabs(d) < kSnap ? 0.0 : d;
}

}  // namespace

std::vector<std::pair<const char*, plat_emu::shaker_detail::CascadeFn>>
plat_emu::shaker_detail::CascadeKernels()
{
    std::vector<std::pair<const char*, CascadeFn>> a = {{"portable", &CascadePortable}};
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2"))
        a.emplace_back("avx2", &CascadeAvx2);
#endif
    return a;
}

plat_emu::shaker_detail::CascadeFn plat_emu::shaker_detail::ChooseCascade() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2"))
        return &CascadeAvx2;
#endif
    return &CascadePortable;
}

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
    // A frame's chain outputs are written before its paths read them: the ring holds a frame
    // and the longest path delay, so that nothing a path still needs is overwritten.
    m_uHistLen = std::bit_ceil(static_cast<size_t>(uSamplesPerFrame) + uMaxDelay);
    m_adChainHist.assign(m_uHistLen * uDrives, 0.0);

    m_uPaths = m_file.aPaths.size();
    const size_t uGroups = (m_uPaths + kLanes - 1) / kLanes;
    m_uPathsPadded = uGroups * kLanes;
    m_uSections = uSections;
    // Lanes hold the paths ordered by input (file order within an input), so that an input's
    // paths are one run of lanes and its sum adds them in file order.
    std::vector<size_t> auOrder(m_uPaths);
    for (size_t p = 0; p < m_uPaths; ++p)
        auOrder[p] = p;
    std::stable_sort(auOrder.begin(), auOrder.end(),
                     [&](size_t a, size_t b) { return m_file.aPaths[a].ui32In < m_file.aPaths[b].ui32In; });
    m_auPathDrive.assign(m_uPaths, 0);
    m_auPathDelay.assign(m_uPaths, 0);
    m_adPathGain.assign(m_uPaths, 0.0);
    m_auInputPaths.assign(static_cast<size_t>(uInCh) + 1, 0);
    m_adPathSignal.assign(m_uPathsPadded, 0.0);
    m_adSections.assign(uSections * uGroups * kBlock, 0.0);
    for (size_t p = 0; p < m_uPathsPadded; ++p) {
        const PlantPath* pPath = p < m_uPaths ? &m_file.aPaths[auOrder[p]] : nullptr;
        if (pPath != nullptr) {
            m_auPathDrive[p] = pPath->ui32Out;
            m_auPathDelay[p] = pPath->ui32DelaySamples;
            m_adPathGain[p] = pPath->dGain;
            ++m_auInputPaths[pPath->ui32In + 1];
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

    for (uint32_t i = 0; i < uInCh; ++i)
        m_auInputPaths[i + 1] += m_auInputPaths[i];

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
    m_adInputFrame.assign(static_cast<size_t>(uSamplesPerFrame) * uInCh, 0.0);
    m_adNoiseFrame.assign(uSamplesPerFrame, 0.0);
    m_pfnCascade = ChooseCascade();
    CGaussNoise::PrepareTables();
    m_bPrepared = true;
    m_strPrepareError.clear();
    LclResetRun();
    return true;
}

void plat_emu::CShakerPlant::Reset() noexcept
{
    LclResetRun();
    CPlantTap::NoteReset();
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
    const size_t uSamples = m_uSamples;
    const size_t uHistMask = m_uHistLen - 1;
    const uint64_t ui64First = m_ui64Sample;

    // The drive chains over the whole frame, each fed by the drive sent 52 instants before.
    for (uint32_t o = 0; o < m_uDrives; ++o) {
        DriveState& d = m_aDrives[o];
        d.dGainNow = LclScenarioGain(d, ui64First);
        double* const pLine = m_adDriveLine.data() + static_cast<size_t>(o) * kRespDelaySamples;
        double* const pHist = m_adChainHist.data() + o;
        size_t uLinePos = m_uDrivePos;
        for (size_t s = 0; s < uSamples; ++s) {
            const uint64_t n = ui64First + s;
            double x = pLine[uLinePos];
            pLine[uLinePos] = bDriven ? static_cast<double>(pOut[s * m_uOutCh + o]) / kOutCountsPerVolt : 0.0;
            uLinePos = uLinePos + 1 == kRespDelaySamples ? 0 : uLinePos + 1;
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
            pHist[((m_uHistPos + s) & uHistMask) * m_uDrives] = x;
        }
    }
    m_uDrivePos = (m_uDrivePos + uSamples) % kRespDelaySamples;

    // The paths, sample by sample: each takes its drive's chain output from its own delay ago
    // and runs its sections; each input sums its paths.
    const size_t uGroups = m_uPathsPadded / kLanes;
    double* const pSignal = m_adPathSignal.data();
    for (size_t s = 0; s < uSamples; ++s) {
        const size_t uNow = m_uHistPos + s + m_uHistLen;
        for (size_t p = 0; p < m_uPaths; ++p)
            pSignal[p] =
                m_adChainHist[((uNow - m_auPathDelay[p]) & uHistMask) * m_uDrives + m_auPathDrive[p]] *
                m_adPathGain[p];
        if (m_uSections != 0)
            m_pfnCascade(pSignal, m_adSections.data(), m_uSections, uGroups);
        for (uint32_t i = 0; i < m_uInCh; ++i) {
            double dSum = 0.0;
            for (size_t p = m_auInputPaths[i]; p < m_auInputPaths[i + 1]; ++p)
                dSum += pSignal[p];
            m_adInputFrame[i * uSamples + s] = dSum;
        }
    }
    m_uHistPos = (m_uHistPos + uSamples) & uHistMask;

    // The inputs: the sum of their paths seen through the sensor, with its noise and settling
    // offset, clipped at full scale and rounded to counts.
    const size_t uIepe = std::min<size_t>(m_uInCh, m_adIepeV.size());
    for (uint32_t i = 0; i < m_uInCh; ++i) {
        InputState& in = m_aInputs[i];
        double* const pV = m_adInputFrame.data() + i * uSamples;
        if (in.dNoiseRmsV > 0.0)
            in.noise.Fill(m_adNoiseFrame.data(), uSamples, in.dNoiseRmsV);
        else
            std::fill_n(m_adNoiseFrame.begin(), uSamples, 0.0);
        double dIepeV = i < uIepe ? m_adIepeV[i] : 0.0;
        for (size_t s = 0; s < uSamples; ++s) {
            double v = pV[s] * in.dSensitivity + m_adNoiseFrame[s] + dIepeV;
            dIepeV *= in.dIepeDecay;
            // A plant driven past the range of doubles (a drift left running for hours) reads
            // as a dead input rather than as an undefined count.
            v = std::isnan(v) ? 0.0 : std::clamp(v, -kFullScaleV, kFullScaleV);
            // floor(x + 0.5) within +-10 V, where truncation toward zero fits 32 bits.
            const double x = v / kInpVoltsPerCount + 0.5;
            int32_t i32Count = static_cast<int32_t>(x);
            if (static_cast<double>(i32Count) > x)
                --i32Count;
            pIn[s * m_uInCh + i] = i32Count;
        }
        if (i < uIepe)
            m_adIepeV[i] = dIepeV;
    }
    m_ui64Sample += uSamples;
    LclSnapDenormals();
    CPlantTap::FeedFrame(bDriven ? pOut : nullptr, m_uOutCh, pIn, m_uInCh, m_uSamples);
}
