#pragma once

#include "common/scaled_clock.h"

#include "Platform/EnergyManager/em_broker.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat_em {

// One action of the manager's script, due `i64Ms` after the script starts.
struct EmAction {
    enum Kind {
        State,      // put the state text `strText`
        Walk,       // STAND_BY, GOING_TO_IDLE, IDLE, GOING_TO_READY, READY, one every `i64Value` ms
        Error,      // publish an error object: code `i64Value`, text `strText` (left out when empty)
        DropState,  // delete the state entry
        Exit,       // the program ends (the manager itself only records it)
    };
    int64_t i64Ms = 0;
    Kind eKind = State;
    std::string strText;
    int64_t i64Value = 0;
};

inline constexpr size_t kMaxScriptBytes = 1U << 20;
inline constexpr int64_t kMaxScriptMs = 24LL * 3600 * 1000;

// Reads "<ms> <action> [<arguments>]" lines: `state <TEXT>`, `walk <step ms>`,
// `error <code> [<text>]`, `drop-state`, `exit`; blank lines and "#" comments are skipped. False
// with "line <n>: <reason>" in `*pError` for anything else.
bool ParseEmScript(const std::string& strText, std::vector<EmAction>* pActions, std::string* pError);

// A scriptable energy manager on a broker stand-in: it keeps its state entry ":<id>:state"
// (a text without expiry), walks to READY, posts error objects on ":<id>:error" and can drop its
// state entry. Actions run on the manager's own thread at their times on the foundation clock;
// the test's threads may also call the operations directly.
class CEnergyManager final {
public:
    static constexpr const char* sm_apszWalk[] = {"STAND_BY", "GOING_TO_IDLE", "IDLE", "GOING_TO_READY",
                                                  "READY"};

    explicit CEnergyManager(CEmBroker& broker, std::string strEmId = "em:1");
    ~CEnergyManager();
    CEnergyManager(const CEnergyManager&) = delete;
    CEnergyManager& operator=(const CEnergyManager&) = delete;

    const std::string& StateTopic() const { return m_strStateTopic; }
    const std::string& ErrorTopic() const { return m_strErrorTopic; }

    void SetState(const std::string& strText);
    // The last state set, empty after `DropState`.
    std::string GetState() const;
    void DropState();
    // Publishes {"error": text (left out when empty), "code", "time_of_error" (now, seconds since
    // 1970), "value"}.
    void PostError(const std::string& strText, int64_t i64Code, double dValue);

    // Plays the actions, due from now on; earlier ones still pending are kept.
    void Play(const std::vector<EmAction>& aActions);
    void WalkToReady(std::chrono::milliseconds step);
    // Starts the walk when the controller `strJ5Id` puts its test schedule.
    void WalkOnSchedule(const std::string& strJ5Id, std::chrono::milliseconds step);
    // No action pending.
    bool IsIdle() const;
    bool ExitRequested() const { return m_bExit.load(); }

private:
    using Due = j5_plus::common::ScaledClock::time_point;

    void LclThread() noexcept;
    void LclRun(const EmAction& action, Due tpNow);
    void LclQueue(Due tpDue, const EmAction& action);

    CEmBroker& m_broker;
    std::string m_strStateTopic;
    std::string m_strErrorTopic;

    mutable std::mutex m_mtx;  // guards the queue and the state text
    std::condition_variable m_cv;
    std::multimap<Due, EmAction> m_queue;
    std::string m_strState;
    bool m_bStop = false;
    bool m_bRunning = false;
    std::atomic<bool> m_bExit{false};
    std::thread m_thWorker;
};

}  // namespace plat_em
