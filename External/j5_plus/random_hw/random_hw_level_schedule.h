#pragma once

#include "common/time_count.h"

#include <cstdint>
#include <vector>

namespace j5_plus::random {
class CRandomDefBase;
class CRandomOpeStat;
}  // namespace j5_plus::random

namespace j5_plus::random_hw {

// The level schedule of a random test: a list of elements, each a level (dB), a time (s) and a
// tolerance-loosening adjustment (dB), run one after another. The element timer counts only
// while the run loop lets it (at full level, not paused), so the time of an element is time at
// its level.
//
// Owned by the engine; set up at test begin (or resume) on the caller's thread, then stepped by
// the control thread only.
class CRandomHwLevelSchedule final {
public:
    enum ELM_STAT : int32_t {
        ELM_STAT_NOT_STARTED = 0,
        ELM_STAT_RUNNING = 1,
        ELM_STAT_DONE = 3,       // finished, another element follows
        ELM_STAT_DONE_LAST = 4,  // the last element finished: the schedule is over
    };

    CRandomHwLevelSchedule() = default;
    CRandomHwLevelSchedule(const CRandomHwLevelSchedule&) = default;
    CRandomHwLevelSchedule& operator=(const CRandomHwLevelSchedule&) = default;
    ~CRandomHwLevelSchedule() = default;

    // Takes the elements of the definition's schedule. With a stored status (a resumed run) the
    // schedule continues at the element and element time of its head. False, with the stepper
    // cleared, when the definition's schedule is disabled or the stored element does not exist;
    // a schedule without elements succeeds with the stepper off.
    bool Setup(const random::CRandomDefBase& def, const random::CRandomOpeStat* pStat);
    // Back to the start of the first element, stepper state 0.
    void Rewind();

    // State of the current element after checking its time: a running element whose time is up
    // stops at exactly its time and reports 3 (another follows) or 4 (last). Outputs, each
    // optional: element index, element elapsed seconds, total elapsed seconds (finished elements
    // plus the element's elapsed time), element level (dB) and adjustment (dB).
    ELM_STAT Query(uint64_t* pui64Index, double* pdElmElapsed, double* pdTotalElapsed, double* pdLevel,
                   double* pdTolLooseAdj);
    // Only in state 3: the next element, not started.
    bool Advance();
    // The run loop's start (state 0 → 1, timer running) and hold (state 1 → 0, timer stopped).
    bool Start();
    bool Hold();

    bool IsEnabled() const noexcept { return m_bEnable; }
    uint64_t GetElmNum() const noexcept { return m_aElm.size(); }
    uint64_t GetElmIndex() const noexcept { return m_ui64Index; }
    ELM_STAT GetState() const noexcept { return m_eState; }
    // Sum of the element times (s).
    double GetTotalTime() const noexcept;

private:
    struct ELM {
        double dTime = 0.0;   // s
        double dLevel = 0.0;  // dB
        double dTolLooseAdj = 0.0;
    };

    void LclClear();

    bool m_bEnable = false;
    std::vector<ELM> m_aElm;
    uint64_t m_ui64Index = 0;
    ELM_STAT m_eState = ELM_STAT_NOT_STARTED;
    common::CTimeCount m_tcElm;
    double m_dFinishedTime = 0.0;  // s
};

// The automatic level increase of a random test: while it runs, the level rises by a fixed step
// every increase time until 0 dB. The run loop starts it once the control is stable, pauses and
// resumes it with the excitation and returns it to waiting when the run stops.
//
// Owned by the engine; set up at test begin, then used by the control thread only.
class CRandomHwAutoLevelUp final {
public:
    enum STATE : int32_t {
        STATE_NONE = 0,
        STATE_WAIT = 1,  // armed, waiting for a stable control
        STATE_RUN = 2,
        STATE_PAUSE = 3,
    };

    CRandomHwAutoLevelUp() = default;
    CRandomHwAutoLevelUp(const CRandomHwAutoLevelUp&) = default;
    CRandomHwAutoLevelUp& operator=(const CRandomHwAutoLevelUp&) = default;
    ~CRandomHwAutoLevelUp() = default;

    // Arms the increase from the definition (time and step, or off); timer 0, waiting. Refused
    // while running.
    bool Setup(const random::CRandomDefBase& def);

    // Waiting → running (only when armed); running → paused; paused → running; any → waiting.
    bool Start();
    bool Pause();
    bool Resume();
    void ToWait();
    // While running: when a whole increase time has passed since the last step and the level
    // `dLevel` (dB) is below 0 dB, the next level (at most 0 dB) and true; the next step counts
    // from now.
    bool IsStepDue(double dLevel, double* pdNewLevel);

    bool IsEnabled() const noexcept { return m_bEnable; }
    STATE GetState() const noexcept { return m_eState; }
    uint32_t GetIncTime() const noexcept { return m_ui32IncTime; }
    double GetIncLevel() const noexcept { return m_dIncLevel; }

private:
    bool m_bEnable = false;
    uint32_t m_ui32IncTime = 0;  // s
    double m_dIncLevel = 0.0;    // dB
    STATE m_eState = STATE_NONE;
    common::CTimeCount m_tc;
};

}  // namespace j5_plus::random_hw
