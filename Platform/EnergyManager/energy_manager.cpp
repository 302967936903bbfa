#include "Platform/EnergyManager/energy_manager.h"

#include <charconv>
#include <chrono>
#include <sstream>
#include <utility>

using j5_plus::common::ScaledClock;

namespace {

bool ParseInt(const std::string& strToken, int64_t* pValue)
{
    const char* pEnd = strToken.data() + strToken.size();
    const auto [p, ec] = std::from_chars(strToken.data(), pEnd, *pValue);
    return ec == std::errc() && p == pEnd;
}

}  // namespace

bool plat_em::ParseEmScript(const std::string& strText, std::vector<EmAction>* pActions, std::string* pError)
{
    if (strText.size() > kMaxScriptBytes) {
        *pError = "the script is longer than 1 MiB";
        return false;
    }
    std::vector<EmAction> aActions;
    std::istringstream in(strText);
    std::string strLine;
    for (size_t nLine = 1; std::getline(in, strLine); ++nLine) {
        const auto fail = [&](const std::string& strReason) {
            *pError = "line " + std::to_string(nLine) + ": " + strReason;
            return false;
        };
        const size_t nHash = strLine.find('#');
        if (nHash != std::string::npos)
            strLine.resize(nHash);
        std::istringstream words(strLine);
        std::string strMs;
        std::string strKind;
        if (!(words >> strMs))
            continue;
        EmAction action;
        if (!ParseInt(strMs, &action.i64Ms) || action.i64Ms < 0 || action.i64Ms > kMaxScriptMs)
            return fail("the time \"" + strMs + "\" is not a number of milliseconds from 0 to one day");
        if (!(words >> strKind))
            return fail("no action");
        std::string strArg;
        const bool bArg = static_cast<bool>(words >> strArg);
        std::string strRest;
        std::getline(words, strRest);
        const size_t nStart = strRest.find_first_not_of(" \t");
        strRest = nStart == std::string::npos ? std::string() : strRest.substr(nStart);
        while (!strRest.empty() &&
               (strRest.back() == ' ' || strRest.back() == '\t' || strRest.back() == '\r'))
            strRest.pop_back();
        if (strKind == "state") {
            if (!bArg || !strRest.empty())
                return fail("state takes one text");
            action.eKind = EmAction::State;
            action.strText = strArg;
        } else if (strKind == "walk") {
            if (!bArg || !strRest.empty() || !ParseInt(strArg, &action.i64Value) || action.i64Value < 0 ||
                action.i64Value > kMaxScriptMs)
                return fail("walk takes a step in milliseconds");
            action.eKind = EmAction::Walk;
        } else if (strKind == "error") {
            if (!bArg || !ParseInt(strArg, &action.i64Value))
                return fail("error takes a code and an optional text");
            action.eKind = EmAction::Error;
            action.strText = strRest;
        } else if (strKind == "drop-state" || strKind == "exit") {
            if (bArg)
                return fail(strKind + " takes nothing");
            action.eKind = strKind == "exit" ? EmAction::Exit : EmAction::DropState;
        } else {
            return fail("unknown action \"" + strKind + "\"");
        }
        aActions.push_back(std::move(action));
    }
    *pActions = std::move(aActions);
    return true;
}

plat_em::CEnergyManager::CEnergyManager(CEmBroker& broker, std::string strEmId)
    : m_broker(broker), m_strStateTopic(":" + strEmId + ":state"), m_strErrorTopic(":" + strEmId + ":error"),
      m_thWorker(&CEnergyManager::LclThread, this)
{
}

plat_em::CEnergyManager::~CEnergyManager()
{
    m_broker.SetPutObserver(nullptr);
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_bStop = true;
    }
    m_cv.notify_all();
    m_thWorker.join();
}

void plat_em::CEnergyManager::SetState(const std::string& strText)
{
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_strState = strText;
    }
    m_broker.Put(m_strStateTopic, PackString(strText), PackExpiryNone());
}

std::string plat_em::CEnergyManager::GetState() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_strState;
}

void plat_em::CEnergyManager::DropState()
{
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_strState.clear();
    }
    (void)m_broker.Delete(m_strStateTopic);
}

void plat_em::CEnergyManager::PostError(const std::string& strText, int64_t i64Code, double dValue)
{
    const int64_t i64Now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::vector<std::pair<std::string, Bytes>> aEntries;
    if (!strText.empty())
        aEntries.emplace_back("error", PackString(strText));
    aEntries.emplace_back("code", PackInteger(i64Code));
    aEntries.emplace_back("time_of_error", PackInteger(i64Now));
    aEntries.emplace_back("value", PackDouble(dValue));
    m_broker.Publish(m_strErrorTopic, PackObject(aEntries));
}

void plat_em::CEnergyManager::Play(const std::vector<EmAction>& aActions)
{
    const Due tpStart = ScaledClock::now();
    for (const EmAction& action : aActions)
        LclQueue(tpStart + std::chrono::milliseconds(action.i64Ms), action);
}

void plat_em::CEnergyManager::WalkToReady(std::chrono::milliseconds step)
{
    EmAction walk;
    walk.eKind = EmAction::Walk;
    walk.i64Value = step.count();
    Play({walk});
}

void plat_em::CEnergyManager::WalkOnSchedule(const std::string& strJ5Id, std::chrono::milliseconds step)
{
    const std::string strTopic = ":" + strJ5Id + ":testschedule";
    m_broker.SetPutObserver([this, strTopic, step](const std::string& strPut) {
        if (strPut == strTopic)
            WalkToReady(step);
    });
}

bool plat_em::CEnergyManager::IsIdle() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_queue.empty() && !m_bRunning;
}

void plat_em::CEnergyManager::LclQueue(Due tpDue, const EmAction& action)
{
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_queue.emplace(tpDue, action);
    }
    m_cv.notify_all();
}

void plat_em::CEnergyManager::LclThread() noexcept
{
    std::unique_lock<std::mutex> lock(m_mtx);
    while (!m_bStop) {
        if (m_queue.empty()) {
            m_cv.wait(lock, [this] { return m_bStop || !m_queue.empty(); });
            continue;
        }
        const Due tpDue = m_queue.begin()->first;
        if (ScaledClock::now() < tpDue) {
            (void)j5_plus::common::CondWaitUntil(m_cv, lock, tpDue, [this, tpDue] {
                return m_bStop || m_queue.empty() || m_queue.begin()->first < tpDue;
            });
            continue;
        }
        const EmAction action = m_queue.begin()->second;
        m_queue.erase(m_queue.begin());
        m_bRunning = true;  // `IsIdle` holds only once the action has run
        lock.unlock();
        LclRun(action, tpDue);
        lock.lock();
        m_bRunning = false;
    }
}

void plat_em::CEnergyManager::LclRun(const EmAction& action, Due tpNow)
{
    switch (action.eKind) {
    case EmAction::State:
        SetState(action.strText);
        break;
    case EmAction::Walk: {
        const std::chrono::milliseconds step(action.i64Value);
        for (size_t i = 0; i < std::size(sm_apszWalk); ++i) {
            EmAction state;
            state.eKind = EmAction::State;
            state.strText = sm_apszWalk[i];
            LclQueue(tpNow + step * static_cast<int64_t>(i), state);
        }
        break;
    }
    case EmAction::Error:
        PostError(action.strText, action.i64Value, 0.0);
        break;
    case EmAction::DropState:
        DropState();
        break;
    case EmAction::Exit:
        m_bExit.store(true);
        break;
    }
}
