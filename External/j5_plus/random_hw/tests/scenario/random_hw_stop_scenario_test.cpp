// The random engine's protective ends on a shaker with a specimen resonance: a loop that opens,
// a gain that falls, a response beyond its abort band and a level raised past an rms abort each
// end the run with their own end status, soon after they happen and only once the drive has come
// down; a slow drift inside the tolerance is followed and ends nothing.

#include "com_def/comdef_system_const.h"
#include "common/scaled_clock.h"
#include "random/random_data.h"
#include "random/random_ope_stat.h"
#include "random_hw/tests/random_hw_engine_test_support.h"
#include "random_hw/tests/scenario/random_hw_scenario_fixture.h"
#include "support/scoped_env.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace random_hw_test;
using j5_plus::random_hw::MakeRandomHwOpeParts;
using j5_test::WaitUntil;

// The control rate of `ControlledDefinition` (500 Hz of lines).
double CtrlFs()
{
    namespace sys = j5_plus::com_def::comdefsystemconst;
    return sys::ConvCodeToFsamp(sys::ConvFmaxToFsamp(sys::FMAX(15)));
}

// The rig: drive 0 moves a shaker (8 Hz suspension, 400 Hz armature) that carries a specimen
// with a resonance of Q 5 at 60 Hz, three times the response there, inside the 20 to 100 Hz
// reference; input 0 reads it with 1 mV of sensor noise. `strScenario` adds the switches.
std::string RigText(const std::string& strScenario)
{
    return "plant shaker\n"
           "seed 5\n"
           "noise all 0.001\n"
           "amplifier 0 1\n"
           "armature 0 400 q 0.7\n"
           "suspension 0 8 q 2\n" +
           strScenario +
           "path 0 0 1\n"
           "mode 60 q 5 3\n";
}

// Plant switches act at this time of the board's run, well after the control has settled.
constexpr double kEventS = 20.0;

// What a watcher polling the status head saw of one run.
struct RunTrace {
    // Per control result (loop count): the control-rate samples that had arrived when it was
    // made, and whether the control was then stable.
    std::map<uint32_t, uint64_t> samplesAt;
    std::map<uint32_t, bool> stableAt;
    std::set<int32_t> states;  // operation states met
    bool bFell = false;        // the drive went through its shutdown ramp
    bool bEnded = false;       // the run ended while watched

    // The last control result made of samples that came before plant time `dS`. The sample
    // count at a result runs ahead of the block it was made of by up to a hop of the analysis
    // (128 samples) and a board frame, and the rate converter delays the response further: a
    // result counted that far past the event is still taken as before it, so that the engine is
    // never blamed for a block that could not have seen the event. Nullopt when none was seen.
    std::optional<uint32_t> LastBefore(double dS) const
    {
        const double dLimit = dS * CtrlFs() + 192.0;
        std::optional<uint32_t> last;
        for (const auto& [ui32Loop, ui64Samples] : samplesAt) {
            if (static_cast<double>(ui64Samples) <= dLimit)
                last = ui32Loop;
        }
        return last;
    }
};

class StopsOnShaker : public CEngineOnBoard {
protected:
    // The rig with `strScenario`, the engine with its own parts, `def` begun and excited.
    void Begin(const std::string& strScenario, const CRandomDef& def)
    {
        const std::string strPath = (m_dir / "rig.plant").string();
        std::ofstream(strPath) << RigText(strScenario);
        m_env.emplace("J5_EMU_PLANT", strPath);
        j5_plus::random_hw::CRandomHwOpeParts parts = MakeRandomHwOpeParts();
        m_pParts = parts.pCtrl.get();
        StartEngine(std::move(parts));
        BeginAndStart(def);
    }

    // Polls the run until it ends, `until` holds, or 50 s of the clock have passed.
    RunTrace Watch(const std::function<bool(const CRandomOpeStatHead&)>& until = {})
    {
        RunTrace trace;
        const auto deadline = j5_plus::common::ScaledClock::now() + 50s;
        while (j5_plus::common::ScaledClock::now() < deadline) {
            const bool bRunning = m_pEngine->IsRunning();
            if (m_pParts->GetRampState() == 4)
                trace.bFell = true;
            CRandomOpeStatHead head;
            if (m_pEngine->GetStatusHead(&head)) {
                trace.samplesAt.emplace(head.GetLoopCount(), head.GetSampleCount());
                trace.stableAt.emplace(head.GetLoopCount(), head.GetStable());
                trace.states.insert(static_cast<int32_t>(head.GetOpeStat()));
                if (until && until(head))
                    return trace;
            }
            if (!bRunning) {
                trace.bEnded = true;
                return trace;
            }
            j5_plus::common::SleepFor(2ms);
        }
        return trace;
    }

    CRandomOpeStat Status() const
    {
        CRandomOpeStat stat;
        EXPECT_TRUE(m_pEngine->GetStatusData(&stat));
        return stat;
    }

    std::optional<j5_test::CScopedEnv> m_env;
    j5_plus::random_hw::CRandomHwCtrlParts* m_pParts = nullptr;  // owned by the engine
};

// ---- The run ends soon after its plant went wrong ----

struct EndCase {
    const char* name;
    std::string strScenario;
    bool bNarrowBand;  // response abort band of +3 dB, transfer checks that let a step pass
    int32_t iEndStat;
    int32_t iChStat;  // status code of the control channel at the end
};

// `ControlledDefinition`, or for the abort band: blocks not averaged further (the control
// spectrum is the block's own), the transfer-function checks widened to a gain ratio of 4 so
// that a 6 dB step passes them, and an abort at +3 dB once 40 Hz lie above it.
CRandomDef CaseDefinition(bool bNarrowBand)
{
    CRandomDef def = ControlledDefinition();
    if (!bNarrowBand)
        return def;
    CRandomDefBase base = def.GetDefBase();
    base.SetCtrlAveE(1);
    CRandomDefLoopCheck chk = base.GetDefLoopCheck();
    (void)chk.SetLoopCheck(CRandomDefLoopCheck::CHECK_MODE(4));
    chk.SetChkTransIni(3.0);
    chk.SetChkTransExec(3.0);
    base.SetDefLoopCheck(chk);
    def.SetDefBase(base);
    CRandomDefRef ref = def.GetDefRef();
    j5_plus::com_random::CComRandomDefTol tol = ref.GetDefTol();
    tol.SetAbortUpper(2.0);
    ref.SetDefTol(tol);
    def.SetDefRef(ref);
    return def;
}

class EndsOnShaker : public StopsOnShaker, public ::testing::WithParamInterface<EndCase> {};

// Whatever goes wrong at the plant, the run keeps to the same shape: control stable before the
// event, the end status of its check, the drive ramped down before the run ends, and the check
// tripping in the block that holds the event or the next one. The transfer-function check
// compares each block's own cross powers with the long-term ones (not their average over
// blocks), so a loop that opens (the gain falls to the noise) or a gain that falls by 10 dB (a
// ratio of 0.32 against the standard check's 1/1.5) fails it as soon as a block holds enough of
// the event, at the latest in the first block wholly after it; a block that fails it gives no
// control result, so the loop count stops before it. The check runs before the tolerance and
// rms checks of the same block, so the loop-check status (7, channel code 7) and not the abort
// status is what such a fall ends with. With the narrow band the control spectrum is the block's
// own and a 6 dB step lies 3 dB beyond the abort line: the control-abort status (4).
TEST_P(EndsOnShaker, EndsWithinTwoBlocksOfTheEvent)
{
    const EndCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Begin(c.strScenario, CaseDefinition(c.bNarrowBand)));
    const RunTrace trace = Watch();
    ASSERT_TRUE(trace.bEnded) << "the run never ended; state "
                              << static_cast<int32_t>(m_pEngine->GetOpeStat());

    const std::optional<uint32_t> before = trace.LastBefore(kEventS);
    ASSERT_TRUE(before.has_value()) << "no control result before the event";
    ASSERT_TRUE(trace.stableAt.at(*before)) << "the control was not stable before the event";

    const CRandomOpeStat stat = Status();
    const CRandomOpeStatHead& head = stat.GetOpeStatHead();
    // Every result from there to the end was seen, so none after it came before the event.
    for (uint32_t ui32Loop = *before; ui32Loop <= head.GetLoopCount(); ++ui32Loop)
        ASSERT_TRUE(trace.samplesAt.contains(ui32Loop)) << "the watcher missed result " << ui32Loop;
    EXPECT_EQ(static_cast<int32_t>(head.GetEndStat()), c.iEndStat);
    EXPECT_TRUE(head.GetAbort());
    ASSERT_EQ(stat.GetElmNum(), 1u);
    EXPECT_EQ(static_cast<int32_t>(stat[0].GetInpChStat()), c.iChStat);
    const uint32_t ui32EndBlock = head.GetLoopCount() + (c.iEndStat == 7 ? 1u : 0u);
    EXPECT_LE(ui32EndBlock, *before + 2) << "last block before the event " << *before;
    EXPECT_GT(static_cast<double>(head.GetSampleCount()), kEventS * CtrlFs())
        << "the run ended before the event";
    EXPECT_TRUE(trace.bFell) << "the drive never went through its shutdown ramp";
    EXPECT_EQ(m_pParts->GetRampState(), 1) << "the run ended before the drive came to rest";
    if (c.iEndStat == 4) {
        EXPECT_TRUE(stat.GetOpeStatResp().GetOpeStatTol().GetAbort()) << "the response's band shows no abort";
    }
}

std::string Secs(double dS)
{
    std::ostringstream os;
    os << dS;
    return os.str();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndsOnShaker,
    ::testing::Values(EndCase{"LoopOpens", "open-loop " + Secs(kEventS) + "\n", false, 7, 7},
                      EndCase{"GainFalls10dB", "gain-step " + Secs(kEventS) + " -10\n", false, 7, 7},
                      EndCase{"ResponseAboveAbortBand", "gain-step " + Secs(kEventS) + " 6\n", true, 4, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Other ends and no end ----

// The operator raises the level from -6 dB to 0 dB past the reference's absolute rms abort of
// 0.7 V (the reference is 0.46 V at -6 dB and 0.92 V at 0 dB): the control brings the response
// up, the rms check trips, and the run ends with the control-abort status, the response's rms
// abort flag and the head's abort flag.
TEST_F(StopsOnShaker, LevelRaisedPastTheAbsoluteRmsAbortEndsTheRun)
{
    CRandomDef def = ControlledDefinition();
    CRandomDefBase base = def.GetDefBase();
    base.SetFirstLevel(-6.0);
    def.SetDefBase(base);
    CRandomDefRef ref = def.GetDefRef();
    ASSERT_TRUE(ref.SetAbortAbsRms(true, 0.7));
    def.SetDefRef(ref);
    ASSERT_NO_FATAL_FAILURE(Begin("", def));
    const RunTrace settle =
        Watch([](const CRandomOpeStatHead& h) { return h.GetStable() && h.GetLoopCount() >= 10; });
    ASSERT_FALSE(settle.bEnded) << "ended at -6 dB with " << static_cast<int32_t>(m_pEngine->GetEndStat());
    ASSERT_TRUE(m_pEngine->SetLevel(0.0, 0.0, false));
    const RunTrace trace = Watch();
    ASSERT_TRUE(trace.bEnded) << "the run never ended";
    const CRandomOpeStat stat = Status();
    EXPECT_EQ(static_cast<int32_t>(stat.GetOpeStatHead().GetEndStat()), 4);
    EXPECT_TRUE(stat.GetOpeStatHead().GetAbort());
    EXPECT_TRUE(stat.GetOpeStatResp().GetAbortR());
    EXPECT_GT(stat.GetOpeStatResp().GetRms(), 0.7);
    EXPECT_TRUE(trace.bFell) << "the drive never went through its shutdown ramp";
    EXPECT_EQ(m_pParts->GetRampState(), 1);
}

// A loop open from the start: the ambient, half-drive and initial-drive responses are all the
// sensor's noise, so the initial loop check finds the ambient as large as the response, or, on
// a silent input, nothing at all at the initial drive; either way the response does not follow
// the drive (code 3) and the run ends with the loop-check status before any equalisation.
class OpenFromTheStart : public StopsOnShaker, public ::testing::WithParamInterface<const char*> {};

TEST_P(OpenFromTheStart, FailsTheInitialLoopCheck)
{
    ASSERT_NO_FATAL_FAILURE(Begin(GetParam(), ControlledDefinition()));
    const RunTrace trace = Watch();
    ASSERT_TRUE(trace.bEnded) << "the run never ended";
    const CRandomOpeStat stat = Status();
    EXPECT_EQ(static_cast<int32_t>(stat.GetOpeStatHead().GetEndStat()), 7);
    EXPECT_TRUE(stat.GetOpeStatHead().GetAbort());
    ASSERT_EQ(stat.GetElmNum(), 1u);
    EXPECT_EQ(static_cast<int32_t>(stat[0].GetInpChStat()), 3);
    EXPECT_FALSE(trace.states.contains(8)) << "reached the initial equalisation";
    EXPECT_FALSE(trace.states.contains(3)) << "reached control";
    EXPECT_EQ(m_pParts->GetRampState(), 1);
}

INSTANTIATE_TEST_SUITE_P(Inputs, OpenFromTheStart,
                         ::testing::Values("open-loop 0\n", "open-loop 0\nnoise 0 0\n"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Noisy" : "Silent"); });

// The gain drifts down by 6 dB a minute from the start. The long-term transfer function follows
// it, so the drive rises by the drift while the response stays on the reference, and the run
// goes on: no check mistakes the drift for a fault. The drift between two sets of five blocks is
// known from the sample counts. The drive is the spectrum the control asks for (not the rms of a
// stretch of its random signal, which scatters by 0.7 dB over a block); the response over that
// drive is the plant's gain as the engine sees it, free of the control's own wander from block
// to block (about ±0.5 dB on this rig), and it must have moved with the drift.
TEST_F(StopsOnShaker, SlowDriftIsFollowed)
{
    constexpr double kDbPerMin = -6.0;
    constexpr double kLineHz = 5.0;
    ASSERT_NO_FATAL_FAILURE(Begin("drift " + Secs(kDbPerMin) + "\n", ControlledDefinition()));
    struct Readings {
        double dDriveDb = 0.0;
        double dRespDb = 0.0;
        double dAtS = 0.0;
    };
    const auto read = [&](Readings* pOut) {
        double dDrive = 0.0;
        double dResp = 0.0;
        for (int i = 0; i < 5; ++i) {
            const uint32_t ui32Loop = Status().GetOpeStatHead().GetLoopCount();
            ASSERT_TRUE(WaitUntil([&] { return Status().GetOpeStatHead().GetLoopCount() > ui32Loop; }, 30s))
                << "the control stopped";
            const CRandomOpeStat stat = Status();
            ASSERT_EQ(static_cast<int32_t>(stat.GetOpeStatHead().GetOpeStat()), 3);
            CRandomData data;
            ASSERT_TRUE(m_pEngine->GetOpeData(&data));
            double dPower = 0.0;
            for (size_t k = 0; k < data.GetDrivePsd().size(); ++k)
                dPower += std::max(data.GetDrivePsd()[k], 0.0) * kLineHz;
            dDrive += std::sqrt(dPower);
            dResp += stat.GetOpeStatResp().GetRms() / stat.GetOpeStatRef().GetRms();
            pOut->dAtS = static_cast<double>(stat.GetOpeStatHead().GetSampleCount()) / CtrlFs();
        }
        pOut->dDriveDb = 20.0 * std::log10(dDrive / 5.0);
        pOut->dRespDb = 20.0 * std::log10(dResp / 5.0);
    };

    const RunTrace settle = Watch([](const CRandomOpeStatHead& h) { return h.GetStable(); });
    ASSERT_FALSE(settle.bEnded) << "ended with " << static_cast<int32_t>(m_pEngine->GetEndStat());
    Readings first;
    ASSERT_NO_FATAL_FAILURE(read(&first));
    const RunTrace hold = Watch([&](const CRandomOpeStatHead& h) {
        return static_cast<double>(h.GetSampleCount()) / CtrlFs() > first.dAtS + 25.0;
    });
    ASSERT_FALSE(hold.bEnded) << "ended with " << static_cast<int32_t>(m_pEngine->GetEndStat());
    Readings last;
    ASSERT_NO_FATAL_FAILURE(read(&last));

    const double dDriftDb = kDbPerMin * (last.dAtS - first.dAtS) / 60.0;
    // What the engine sees of the plant's gain, response over drive, moved with the drift.
    const double dSeenDb = (last.dRespDb - first.dRespDb) - (last.dDriveDb - first.dDriveDb);
    EXPECT_NEAR(dSeenDb, dDriftDb, 0.5) << "drive " << first.dDriveDb << " to " << last.dDriveDb << " dB";
    EXPECT_GT(last.dDriveDb - first.dDriveDb, -dDriftDb - 1.0) << "the drive did not rise with the drift";
    EXPECT_NEAR(first.dRespDb, 0.0, 1.0);
    EXPECT_NEAR(last.dRespDb, 0.0, 1.0);
    const CRandomOpeStatHead head = Status().GetOpeStatHead();
    EXPECT_FALSE(head.GetAbort());
    EXPECT_EQ(static_cast<int32_t>(head.GetEndStat()), 0);

    ASSERT_TRUE(m_pEngine->ExcStop(1));
    ASSERT_TRUE(WaitUntil([&] { return !m_pEngine->IsRunning(); }, 60s));
    EXPECT_EQ(static_cast<int32_t>(m_pEngine->GetEndStat()), 2);
}

// A definition without a loop check (its ratios all 0) runs like any other: no frame is taken
// for over-driven and no check fails, the control settles, and the operator's stop ends it.
TEST_F(StopsOnShaker, NoLoopCheckRunsUnderControl)
{
    CRandomDef def = ControlledDefinition();
    CRandomDefBase base = def.GetDefBase();
    CRandomDefLoopCheck chk;
    (void)chk.SetLoopCheck(CRandomDefLoopCheck::CHECK_MODE(0));
    base.SetDefLoopCheck(chk);
    def.SetDefBase(base);
    ASSERT_NO_FATAL_FAILURE(Begin("", def));
    const RunTrace trace =
        Watch([](const CRandomOpeStatHead& h) { return h.GetStable() && h.GetLoopCount() >= 10; });
    ASSERT_FALSE(trace.bEnded) << "ended with " << static_cast<int32_t>(m_pEngine->GetEndStat());
    const CRandomOpeStat stat = Status();
    EXPECT_EQ(static_cast<int32_t>(stat.GetOpeStatHead().GetOpeStat()), 3);
    EXPECT_NEAR(20.0 * std::log10(stat.GetOpeStatResp().GetRms() / stat.GetOpeStatRef().GetRms()), 0.0, 1.5);
    ASSERT_TRUE(m_pEngine->ExcStop(1));
    ASSERT_TRUE(WaitUntil([&] { return !m_pEngine->IsRunning(); }, 60s));
    EXPECT_EQ(static_cast<int32_t>(m_pEngine->GetEndStat()), 2);
}

}  // namespace
