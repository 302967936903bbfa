// The random engine with its own parts on the emulated board's loopback plant: the loop closes
// and holds the response on the reference.

#include "common/scaled_clock.h"
#include "random/random_ope_stat.h"
#include "random_hw/tests/random_hw_engine_test_support.h"
#include "random_hw/tests/scenario/random_hw_scenario_fixture.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "test_record/test_record_test_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace {

using namespace std::chrono_literals;
using namespace random_hw_test;
using j5_plus::random_hw::MakeRandomHwOpeParts;
using j5_test::WaitUntil;

class LoopOnEmulator : public CEngineOnBoard {
protected:
    void SetUp() override { StartEngine(MakeRandomHwOpeParts()); }
    CRandomOpeStatHead Head() const
    {
        CRandomOpeStatHead head;
        EXPECT_TRUE(m_pEngine->GetStatusHead(&head));
        return head;
    }
};

// The loopback returns the drive as the response: from ambient measurement, loop check and
// initial equalisation the engine reaches control, and the controlled response rms then stays
// on the reference rms (sqrt(0.01 V²/Hz × 85 Hz of lines) = 0.92 V). The mean of ten
// consecutive control blocks lies within 1 dB: each block averages 4 frames of 16 lines (power
// scatter 1/sqrt(64), 0.55 dB) and the blocks are averaged further, so ten of them scatter by
// less than 0.2 dB.
TEST_F(LoopOnEmulator, ControlsTheReference)
{
    ASSERT_TRUE(m_pEngine->SetEmulationMode(true));
    ASSERT_TRUE(m_pEngine->TestBegin(Modules(), ControlledDefinition(), nullptr, nullptr, nullptr, true));
    ASSERT_TRUE(WaitUntil(
        [&] { return m_pEngine->IsSetupDone() && static_cast<int32_t>(m_pEngine->GetOpeStat()) != 6; }, 60s));
    ASSERT_EQ(static_cast<int32_t>(m_pEngine->GetOpeStat()), 1);
    j5_plus::test_record::CTestRecordTestInfo info;
    ASSERT_TRUE(m_pEngine->ExcStart(false, false, info));
    ASSERT_TRUE(WaitUntil([&] { return Head().GetStable() && Head().GetLoopCount() >= 10; }, 120s))
        << "the control never became stable; state " << static_cast<int32_t>(m_pEngine->GetOpeStat())
        << ", end " << static_cast<int32_t>(m_pEngine->GetEndStat());

    double dSum = 0.0;
    double dRef = 0.0;
    for (int i = 0; i < 10; ++i) {
        const uint32_t ui32Loop = Head().GetLoopCount();
        ASSERT_TRUE(WaitUntil([&] { return Head().GetLoopCount() > ui32Loop; }, 30s))
            << "the control stopped";
        CRandomOpeStat stat;
        ASSERT_TRUE(m_pEngine->GetStatusData(&stat));
        ASSERT_EQ(static_cast<int32_t>(stat.GetOpeStatHeadPtr()->GetOpeStat()), 3);
        dSum += stat.GetOpeStatRespPtr()->GetRms();
        dRef = stat.GetOpeStatRefPtr()->GetRms();
    }
    EXPECT_NEAR(dRef, std::sqrt(0.01 * 85.0), 0.01);
    EXPECT_NEAR(20.0 * std::log10(dSum / 10.0 / dRef), 0.0, 1.0);

    ASSERT_TRUE(m_pEngine->ExcStop(1));
    ASSERT_TRUE(WaitUntil([&] { return !m_pEngine->IsRunning(); }, 60s));
    EXPECT_EQ(static_cast<int32_t>(m_pEngine->GetEndStat()), 2);
    EXPECT_FALSE(Head().GetAbort());
    EXPECT_TRUE(m_pEngine->TestEnd());
}

}  // namespace
