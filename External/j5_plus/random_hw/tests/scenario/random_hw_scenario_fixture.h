#pragma once

// The emulated board under an engine of the test's own: the board's clock held at most at twice
// real time, and whatever the test left running stopped and ended.

#include "common/scaled_clock.h"
#include "random_hw/j5_random_ope_ctrl.h"
#include "random_hw/tests/random_hw_engine_test_support.h"
#include "support/board_time_scale.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "test_record/test_record_test_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace random_hw_test {

class CEngineOnBoard : public j5_test::TempDirTest {
protected:
    // The board's clock as fast as the wave threads can keep up with (`BoardTimeScale`).
    void StartEngine(j5_plus::random_hw::CRandomHwOpeParts parts)
    {
        m_pScale = std::make_unique<j5_plus::common::ScopedTimeScale>(j5_test::BoardTimeScale());
        m_pEngine = std::make_unique<j5_plus::random_hw::CJ5RandomOpeCtrl>(std::move(parts));
    }

    // Begins `def` on the emulator, waits until the board is set up and starts the excitation.
    void BeginAndStart(const CRandomDef& def)
    {
        using namespace std::chrono_literals;
        ASSERT_TRUE(m_pEngine->SetEmulationMode(true));
        ASSERT_TRUE(m_pEngine->TestBegin(Modules(), def, nullptr, nullptr, nullptr, true));
        ASSERT_TRUE(j5_test::WaitUntil(
            [&] { return m_pEngine->IsSetupDone() && static_cast<int32_t>(m_pEngine->GetOpeStat()) != 6; },
            60s));
        ASSERT_EQ(static_cast<int32_t>(m_pEngine->GetOpeStat()), 1);
        j5_plus::test_record::CTestRecordTestInfo info;
        ASSERT_TRUE(m_pEngine->ExcStart(false, false, info));
    }

    void TearDown() override
    {
        using namespace std::chrono_literals;
        if (m_pEngine) {
            if (m_pEngine->IsRunning()) {
                (void)m_pEngine->ExcStop(1);
                (void)j5_test::WaitUntil([&] { return !m_pEngine->IsRunning(); }, 60s);
            }
            if (m_pEngine->IsSetupDone())
                (void)m_pEngine->TestEnd();
        }
        m_pEngine.reset();
        m_pScale.reset();
    }

    std::unique_ptr<j5_plus::common::ScopedTimeScale> m_pScale;
    std::unique_ptr<j5_plus::random_hw::CJ5RandomOpeCtrl> m_pEngine;
};

}  // namespace random_hw_test
