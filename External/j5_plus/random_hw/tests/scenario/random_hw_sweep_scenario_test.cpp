// The random engine with its own parts and its tone and band parts on the emulated board's
// loopback plant: a sine-on-random tone sweeps across its profile, a random-on-random band
// sweeps up and back, and each run ends when its sweep's test time is used up.

#include "com_sine/com_sine_def_prof.h"
#include "common/scaled_clock.h"
#include "random/random_ctrl_data.h"
#include "random/random_ope_stat.h"
#include "random_hw/tests/random_hw_engine_test_support.h"
#include "random_hw/tests/scenario/random_hw_scenario_fixture.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>

namespace {

using namespace std::chrono_literals;
using namespace random_hw_test;
using j5_plus::com_sine::CComSineDefProf;
using j5_plus::com_sine::CComSineDefProfBp;
using j5_plus::common::CUnitCtrl;
using j5_plus::random_hw::MakeRandomHwOpeParts;
using j5_test::WaitUntil;

// A sine-on-random test: one tone of 0.5 from 30 to 90 Hz, swept linearly upwards in 4 s once.
CRandomDef SorDef()
{
    CRandomDef def = ControlledDefinition();
    CRandomDefTestKind kind = def.GetDefTestKind();
    kind.SetTestKind(rdc::TEST_KIND(2));
    def.SetDefTestKind(kind);
    CRandomDefSorTones group;
    group.SetSweepMode(CRandomDefSorTones::SWEEP_MODE(1));
    group.SetRefType(CRandomDefSorTones::REF_TYPE_CTRL);
    group.SetTestTimeMode(CRandomDefSorTones::TESTTIME_MODE(3));
    group.SetTestTime(1);
    CRandomDefSorToneElm tone;
    tone.SetFreqRat(1.0);
    tone.SetLevelRat(1.0);
    tone.SetAbortUpper(4.0);
    tone.SetAbortLower(0.25);
    group.Add(tone);
    group.SetDirectMode(CRandomDefSorTones::SWDIRECT_MODE(33));
    group.SetSwSpeedMode(CRandomDefSorTones::SWEEP_SPEED_MODE(1));
    group.SetSweepSpeed(4.0);
    CComSineDefProf prof;
    prof.SetProfType(CComSineDefProf::PROF_TYPE_BP);
    prof.SetLogLinType(CComSineDefProf::LOGLIN_TYPE_LOG_LOG);
    CComSineDefProfBp bp;
    bp.SetBpFreq(30.0);
    bp.SetSelAVD(CUnitCtrl::DIM_CODE_ACC);
    bp.SetBpLevel(0.5);
    prof.Add(bp);
    bp.SetEndBp(true);
    bp.SetBpFreq(90.0);
    prof.Add(bp);
    group.SetDefProf(prof);
    CRandomDefSorToneElm t0 = group.GetElmByIndex(0);
    t0.SetDefProf(prof);
    (void)group.Change(0, t0);
    def.SetDefSorTones(group);
    EXPECT_TRUE(def.CreateDefData());
    return def;
}

// A random-on-random test: one 15 Hz band of 0.1 whose base sweeps between 40 and 80 Hz in 4 s
// each way, for 8 s.
CRandomDef RorDef()
{
    CRandomDef def = ControlledDefinition();
    CRandomDefTestKind kind = def.GetDefTestKind();
    kind.SetTestKind(rdc::TEST_KIND(3));
    def.SetDefTestKind(kind);
    CRandomDefRorNbr nbr;
    nbr.SetBaseFreqMin(40.0);
    nbr.SetBaseFreqMax(80.0);
    nbr.SetSweepMode(CRandomDefRorNbr::SWEEP_MODE(1));
    nbr.SetDirectMode(CRandomDefRorNbr::SWDIRECT_MODE(33));
    nbr.SetSwSpeedMode(CRandomDefRorNbr::SWEEP_SPEED_MODE(1));
    nbr.SetSweepSpeed(4.0);
    nbr.SetTestTimeMode(CRandomDefRorNbr::TESTTIME_MODE(4));
    nbr.SetTestTime(8);
    nbr.SetLevelVal(0.1);
    CRandomDefRorNbrElm elm;
    elm.SetFreqRat(1.0);
    elm.SetLevelRat(1.0);
    elm.SetBandWidth(15.0);
    elm.SetAbortUpper(4.0);
    elm.SetAbortWidth(100.0);
    nbr.Add(elm);
    def.SetDefRorNbr(nbr);
    EXPECT_TRUE(def.CreateDefData());
    return def;
}

// The last sweep direction told by notification 4 (0 before any).
std::atomic<int32_t>& SweepDirection()
{
    static std::atomic<int32_t> s_iDirection{0};
    return s_iDirection;
}

bool OnNotify(NOTIFY eCode, void* pPayload)
{
    if (eCode == NOTIFY_SWEEP_DIRECTION && pPayload != nullptr)
        SweepDirection() = *static_cast<const int32_t*>(pPayload);
    return true;
}

class SweepOnEmulator : public CEngineOnBoard {
protected:
    void SetUp() override
    {
        StartEngine(MakeRandomHwOpeParts());
        SweepDirection() = 0;
        ASSERT_TRUE(m_pEngine->SetNotifyCallback(&OnNotify));
    }

    // Begins and starts the test, then follows its status until the run ended.
    void RunToTheEnd(const CRandomDef& def)
    {
        ASSERT_NO_FATAL_FAILURE(BeginAndStart(def));
        ASSERT_TRUE(WaitUntil(
            [&] {
                CRandomOpeStat stat;
                EXPECT_TRUE(m_pEngine->GetStatusData(&stat));
                if (static_cast<int32_t>(stat.GetOpeStatHeadPtr()->GetOpeStat()) == 3)
                    m_aRunning.push_back(stat);
                return !m_pEngine->IsRunning() && static_cast<int32_t>(m_pEngine->GetOpeStat()) == 4;
            },
            120s, 100ms))
            << "the run did not end; state " << static_cast<int32_t>(m_pEngine->GetOpeStat());
        ASSERT_TRUE(m_pEngine->GetStatusData(&m_end));
    }

    std::vector<CRandomOpeStat> m_aRunning;  // the status seen while running under control
    CRandomOpeStat m_end;
};

TEST_F(SweepOnEmulator, SineOnRandomToneSweepsItsProfileAndEnds)
{
    RunToTheEnd(SorDef());
    EXPECT_EQ(static_cast<int32_t>(m_end.GetOpeStatHeadPtr()->GetEndStat()), 1);
    ASSERT_FALSE(m_aRunning.empty());
    double dLow = 1e9;
    double dHigh = 0.0;
    bool bActive = false;
    for (const auto& stat : m_aRunning) {
        const auto* pTones = stat.GetOpeStatSorTonesPtr();
        if (!pTones->GetTonesActive())
            continue;
        bActive = true;
        dLow = std::min(dLow, pTones->GetTonesBaseFreq());
        dHigh = std::max(dHigh, pTones->GetTonesBaseFreq());
    }
    EXPECT_TRUE(bActive) << "the tone never ran";
    EXPECT_LT(dLow, 40.0);
    EXPECT_GT(dHigh, 85.0) << "the tone did not sweep across its profile";
}

TEST_F(SweepOnEmulator, RandomOnRandomBandSweepsUpAndBackAndEnds)
{
    RunToTheEnd(RorDef());
    EXPECT_EQ(static_cast<int32_t>(m_end.GetOpeStatHeadPtr()->GetEndStat()), 1);
    EXPECT_GE(m_end.GetOpeStatRorNbrPtr()->GetElapsed(), 8u);
    // The band turned at the top and was told so.
    EXPECT_EQ(static_cast<int32_t>(m_end.GetOpeStatRorNbrPtr()->GetDirection()), 2);
    EXPECT_EQ(SweepDirection().load(), 2);
    // The control followed the moving reference: the response rms of the last blocks stays
    // within 1.5 dB of the merged reference's (blocks of 4 frames of 16 lines: 0.55 dB each).
    ASSERT_FALSE(m_aRunning.empty());
    const auto& last = m_aRunning.back();
    EXPECT_NEAR(20.0 * std::log10(last.GetOpeStatRespPtr()->GetRms() / last.GetOpeStatRefPtr()->GetRms()),
                0.0, 1.5);
    CRandomCtrlData ctrl;
    ASSERT_TRUE(m_pEngine->GetCtrlData(&ctrl));
    EXPECT_EQ(static_cast<int32_t>(ctrl.GetCtrlDataRorNbr().GetDirection()), 2);
    EXPECT_GE(ctrl.GetCtrlDataRorNbr().GetFreq(), 40.0);
    EXPECT_LE(ctrl.GetCtrlDataRorNbr().GetFreq(), 80.0);
}

}  // namespace
