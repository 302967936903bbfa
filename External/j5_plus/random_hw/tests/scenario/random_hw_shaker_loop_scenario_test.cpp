// The random engine with its own parts closes the loop on the shaker rig of `random_loop_rig.h`:
// a specimen with a +23 dB resonance and a -20 dB anti-resonance in the band, two control
// channels of which one carries sensor noise. What the plant's inputs carried is measured apart
// from the engine, through a tap on the emulated board's words.

#include "random/random_ope_stat.h"
#include "random_hw/rig/random_loop_rig.h"
#include "random_hw/tests/scenario/random_hw_scenario_fixture.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace {

using namespace std::chrono_literals;
using namespace random_loop_rig;
using j5_plus::random_hw::MakeRandomHwOpeParts;
using j5_test::WaitUntil;

// Analysis settings: the board over-samples 500 Hz by 4 and runs 2000 Hz at its own rate.
struct GridCase {
    const char* name;
    double dFmaxHz;
    uint64_t ui64Lines;
};

class ShakerLoop : public random_hw_test::CEngineOnBoard, public ::testing::WithParamInterface<GridCase> {
protected:
    void SetUp() override
    {
        m_setup.dFmaxHz = GetParam().dFmaxHz;
        m_setup.ui64Lines = GetParam().ui64Lines;
    }
    void StartRig()
    {
        m_pPlant = std::make_unique<CLoopRigPlantFile>(m_dir.Path().string(), LoopRigPlantText(m_setup));
        ASSERT_TRUE(m_pPlant->IsWritten());
        StartEngine(MakeRandomHwOpeParts());
        std::string strWhy;
        ASSERT_TRUE(BeginLoopRig(*m_pEngine, m_setup, 60.0, &strWhy)) << strWhy;
        ASSERT_TRUE(m_meter.Start(LoopRigMeterSetup(m_pEngine->GetRunSettings()), &strWhy)) << strWhy;
    }
    j5_plus::random::CRandomOpeStatHead Head() const
    {
        j5_plus::random::CRandomOpeStatHead head;
        EXPECT_TRUE(m_pEngine->GetStatusHead(&head));
        return head;
    }
    void TearDown() override
    {
        m_meter.Stop();
        random_hw_test::CEngineOnBoard::TearDown();
        m_pPlant.reset();
    }
    // True once `pred` holds. False when the run ended first: with `m_bDmaStop` set when the
    // board stopped it for a DMA under- or overrun (the machine did not keep up: the scenario
    // runs again), else with a failure that says what never happened.
    template <typename Pred>
    bool WaitRun(Pred&& pred, std::chrono::seconds timeout, const char* pszWhat)
    {
        if (WaitUntil([&] { return pred() || !m_pEngine->IsRunning(); }, timeout) && pred())
            return true;
        (void)WaitUntil([&] { return !m_pEngine->IsRunning(); }, 10s);
        const int32_t iEnd = static_cast<int32_t>(m_pEngine->GetEndStat());
        constexpr int32_t kDspOverload = 12;  // the board's DMA under- or overran
        constexpr int32_t kDmaOverrun = 15;
        if (!m_pEngine->IsRunning() && (iEnd == kDspOverload || iEnd == kDmaOverrun)) {
            m_bDmaStop = true;
            return false;
        }
        ADD_FAILURE() << pszWhat << "; state " << static_cast<int32_t>(m_pEngine->GetOpeStat()) << ", end "
                      << iEnd;
        return false;
    }
    void Scenario();

    LoopRigSetup m_setup;
    bool m_bDmaStop = false;
    std::unique_ptr<CLoopRigPlantFile> m_pPlant;
    CLoopRigMeter m_meter;
};

// Once the control has settled, what the plant's control inputs carried (their mean PSD, as the
// engine weighs its two control channels, over 64 Hann segments overlapping by half: 121 degrees
// of freedom, so that a line strays by 3 dB with a chance below 1e-6) lies within ±3 dB of the
// reference on every line and its rms within 10 %. The engine's own control PSD strays from
// the reference no more often than its averaging explains: at ν degrees of freedom the ratio
// estimate/true follows χ²_ν/ν. And the drive follows (reference - noise)/|G|², the rig's
// analytic gain, within ±3 dB wherever |G|² is smooth over the analysis window's main lobe.
TEST_P(ShakerLoop, HoldsTheReferenceMeasuredApartFromTheEngine)
{
    for (int iTry = 0; iTry < 2; ++iTry) {
        m_bDmaStop = false;
        ASSERT_NO_FATAL_FAILURE(Scenario());
        if (!m_bDmaStop)
            return;
        m_meter.Stop();
        random_hw_test::CEngineOnBoard::TearDown();
        m_pPlant.reset();
    }
    FAIL()
        << "the board's DMA under- or overran in both runs: the machine is too loaded to judge the control";
}

void ShakerLoop::Scenario()
{
    ASSERT_NO_FATAL_FAILURE(StartRig());
    if (!WaitRun([&] { return Head().GetStable(); }, 120s, "the control never became stable"))
        return;
    // The correction converges with a step of sharpness / E = 1/8 of the log error per block:
    // twenty blocks leave less than 7 % of an initial error.
    const uint32_t ui32Stable = Head().GetLoopCount();
    if (!WaitRun([&] { return Head().GetLoopCount() >= ui32Stable + 20; }, 60s, "the control stopped"))
        return;
    m_meter.Restart();

    // The engine's control PSD at reads E blocks apart, while the meter averages.
    const double dNu = EngineCtrlDof(m_setup.ui32CtrlAveM, m_setup.ui32CtrlAveE);
    const double dP = ChiSquareOutsideFraction(dNu, 3.0);
    size_t nEngLines = 0;
    size_t nEngOutside = 0;
    EngineSpectra eng;
    while (m_meter.GetSegments() < 64) {
        const uint32_t ui32Loop = Head().GetLoopCount();
        if (!WaitRun([&] { return Head().GetLoopCount() >= ui32Loop + m_setup.ui32CtrlAveE; }, 30s,
                     "the control stopped"))
            return;
        ASSERT_TRUE(ReadEngineSpectra(*m_pEngine, &eng));
        nEngLines += DbErrors(eng.aCtrl, eng.aRef).size();
        nEngOutside += CountOutside(eng.aCtrl, eng.aRef, 3.0);
    }
    EXPECT_LE(nEngOutside, AllowedOutside(nEngLines, dP))
        << "of " << nEngLines << " lines at " << dNu << " degrees of freedom (expected fraction " << dP
        << ")";

    MeterPsd psd;
    ASSERT_TRUE(m_meter.GetLong(&psd));
    ASSERT_GE(psd.dDof, 120.0);
    EXPECT_EQ(m_meter.GetDroppedFrames(), 0u);
    const std::vector<double> aCtrl = ControlMean(psd);
    const auto& set = m_pEngine->GetRunSettings();
    const double dBoardFs = LoopRigBoardFs(m_setup);
    const double dNoiseHalf = 0.5 * LoopRigNoisePsd(m_setup, 1, dBoardFs);
    double dRefMs = 0.0;
    double dMs = 0.0;
    size_t nDriveLines = 0;
    for (size_t k = 0; k < eng.aRef.size(); ++k) {
        if (!(eng.aRef[k] > 0.0))
            continue;
        const double dHz = static_cast<double>(set.ui64ObsFirst + k) * set.dDeltaF;
        const double dErr = 10.0 * std::log10(aCtrl[k] / eng.aRef[k]);
        EXPECT_LE(std::fabs(dErr), 3.0) << "control PSD at " << dHz << " Hz";
        dRefMs += eng.aRef[k] * set.dDeltaF;
        dMs += aCtrl[k] * set.dDeltaF;
        const auto g2 = [&](double dF) {
            return 0.5 * (LoopRigGain2(m_setup, 0, dF, dBoardFs) + LoopRigGain2(m_setup, 1, dF, dBoardFs));
        };
        // Where |G|² changes by more than 3 dB from one line to the next, the control evens out
        // the window-smoothed response, not |G|² times the drive at the line.
        const double dG2 = g2(dHz);
        if (std::fabs(10.0 * std::log10(g2(dHz + set.dDeltaF) / dG2)) > 3.0 ||
            std::fabs(10.0 * std::log10(g2(dHz - set.dDeltaF) / dG2)) > 3.0)
            continue;
        ++nDriveLines;
        const double dDrive = (eng.aRef[k] - dNoiseHalf) / dG2;
        EXPECT_LE(std::fabs(10.0 * std::log10(psd.aOut[0][k] / dDrive)), 3.0)
            << "drive PSD at " << dHz << " Hz";
    }
    EXPECT_NEAR(std::sqrt(dMs / dRefMs), 1.0, 0.1);
    EXPECT_GE(nDriveLines, 9 * DbErrors(eng.aCtrl, eng.aRef).size() / 10)
        << "too few smooth lines to judge the drive";
}

INSTANTIATE_TEST_SUITE_P(Grids, ShakerLoop,
                         ::testing::Values(GridCase{"Fmax500Lines100Oversampled", 500.0, 100},
                                           GridCase{"Fmax2000Lines400", 2000.0, 400}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
