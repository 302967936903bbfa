#pragma once

// The emulated board under an engine of the test's own: the board's clock held at most at twice
// real time, and whatever the test left running stopped and ended.

#include "common/scaled_clock.h"
#include "random_hw/j5_random_ope_ctrl.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace random_hw_test {

class CEngineOnBoard : public j5_test::TempDirTest {
protected:
    // The board's ring holds a few frames of 28 ms: at most twice real time, so a loaded machine
    // running sanitized builds keeps the wave threads ahead of the DMA.
    void StartEngine(j5_plus::random_hw::CRandomHwOpeParts parts)
    {
        m_pScale = std::make_unique<j5_plus::common::ScopedTimeScale>(
            std::min(j5_plus::common::GetTimeScale(), 2.0));
        m_pEngine = std::make_unique<j5_plus::random_hw::CJ5RandomOpeCtrl>(std::move(parts));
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
