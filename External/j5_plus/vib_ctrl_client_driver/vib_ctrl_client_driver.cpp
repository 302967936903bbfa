#include "vib_ctrl_client_driver/vib_ctrl_client_driver.h"

#include "com_system/com_module_info.h"
#include "common/scaled_clock.h"
#include "j5_net_tcp_client/j5_net_tcp_client_random.h"
#include "random/random_def.h"
#include "test_record/test_record_test_info.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <sstream>

namespace vib_ctrl_client_driver {

namespace {

using j5_plus::j5_net::COMMUNICATION_ERROR;
using j5_plus::j5_net::COMMUNICATION_ERROR_NONE;
using j5_plus::j5_net_tcp_client::CJ5NetTcpClientRandom;
using j5_plus::random::CRandomData;
using j5_plus::random::CRandomOpeStat;
using j5_plus::random::CRandomOpeStatHead;
using j5_plus::random::NOTIFY;

constexpr int32_t kStatReady = 1;
constexpr int32_t kStatRunning = 3;
constexpr int32_t kStatEnded = 4;
constexpr int32_t kStatInitialising = 5;
constexpr int32_t kStatSettling = 6;
constexpr int32_t kEndOperator = 2;

// The level steps of the run, dB.
constexpr double kLowLevelDb = -6.0;
constexpr double kRaiseStepDb = 3.0;
// What a settled control holds on this rig: the response rms within 1 dB of the reference at
// the level (the control's own tolerance band is ±3 dB per line; the rms of 76 lines scatters
// far less), and per line the error rms within 3 dB.
constexpr double kRmsToleranceDb = 1.0;
constexpr double kLineErrRmsLimitDb = 3.0;

// The notifications the keep-alive thread hands over, waiting for the driver's thread to report
// them. The callback is a plain function (the client's interface), so the queue is the
// process's; `mtx` guards `lines`.
struct NotifySink {
    std::mutex mtx;
    std::deque<std::string> lines;
    std::deque<std::pair<NOTIFY, double>> levels;  // level-carrying kinds with their value
};

NotifySink& Sink()
{
    static NotifySink sink;
    return sink;
}

std::string NotifyName(NOTIFY eKind)
{
    switch (static_cast<int32_t>(eKind)) {
    case 0:
        return "none";
    case 1:
        return "level schedule next";
    case 2:
        return "level change";
    case 3:
        return "remote level change";
    case 4:
        return "sweep direction";
    case 5:
        return "sweep pause on";
    case 6:
        return "sweep pause off";
    case 7:
        return "sweep cancel";
    case 8:
        return "sweep reverse";
    case 9:
        return "loop inhibit";
    case 10:
        return "level increment";
    case 11:
        return "remote excitation start";
    case 12:
        return "remote excitation preparation";
    case 13:
        return "remote pause on";
    case 14:
        return "remote pause off";
    case 15:
        return "set-up hardware error";
    case 19:
        return "set-up hardware fault";
    default:
        return "code " + std::to_string(static_cast<int32_t>(eKind));
    }
}

// On the client's keep-alive thread: the value is valid during the call only, so it is copied.
void OnNotify(NOTIFY eKind, void* pValue)
{
    std::ostringstream os;
    os << "notify: " << NotifyName(eKind);
    double dLevel = 0.0;
    bool bLevel = false;
    switch (static_cast<int32_t>(eKind)) {
    case 1:
        if (pValue != nullptr)
            os << " " << *static_cast<const uint64_t*>(pValue);
        break;
    case 2:
    case 3:
        if (pValue != nullptr) {
            dLevel = *static_cast<const double*>(pValue);
            bLevel = true;
            char sz[32];
            std::snprintf(sz, sizeof(sz), " %.2f dB", dLevel);
            os << sz;
        }
        break;
    case 4:
        if (pValue != nullptr)
            os << " " << *static_cast<const int32_t*>(pValue);
        break;
    default:
        break;
    }
    NotifySink& sink = Sink();
    std::lock_guard lock(sink.mtx);
    sink.lines.push_back(os.str());
    if (bLevel)
        sink.levels.emplace_back(eKind, dLevel);
}

std::chrono::nanoseconds Seconds(double dS)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(dS));
}

// One run of the driver: the client, the report and what the run saw so far.
class CDriverRun final {
public:
    CDriverRun(const ClientDriverOptions& options, std::ostream& out)
        : m_options(options), m_out(out), m_client(true)
    {
    }
    CDriverRun(const CDriverRun&) = delete;
    CDriverRun& operator=(const CDriverRun&) = delete;
    ~CDriverRun()
    {
        // A run that failed half-way still gives the controller back, so that the next client
        // can begin; a held test is left to the lost-communication stop of the controller.
        if (m_bBegun && !m_options.bHold) {
            bool bResult = false;
            if (m_bStarted)
                (void)m_client.ExcStop(&bResult, j5_plus::random_hw::CRandomHwCtrl::STOP_MODE_OPERATOR);
            (void)m_client.TestEnd(&bResult);
        }
        m_client.SetCallBackPostMessage(nullptr);
    }

    int Run()
    {
        m_client.SetParam(m_options.strHost, m_options.ui16PortCtrl, m_options.ui16PortStat);
        m_client.SetStopCommErr(true);
        m_client.SetCallBackPostMessage(&OnNotify);
        if (!LclWaitServer())
            return kDriverExitNoServer;
        if (!LclBegin() || !LclStart())
            return kDriverExitFailed;
        if (!LclSettleAt(0.0))
            return kDriverExitFailed;
        if (m_options.bHold)
            return LclHold();
        if (!LclLevelSteps() || !LclStop() || !LclEnd())
            return kDriverExitFailed;
        if (!LclCheckNotified())
            return kDriverExitFailed;
        Report("driver: the test ran and ended as expected");
        return kDriverExitOk;
    }

private:
    void Report(const std::string& strLine)
    {
        LclFlushNotify();
        m_out << strLine << '\n' << std::flush;
    }
    bool Fail(const std::string& strWhy)
    {
        Report("driver: FAILED: " + strWhy);
        return false;
    }
    void LclFlushNotify()
    {
        std::deque<std::string> lines;
        {
            NotifySink& sink = Sink();
            std::lock_guard lock(sink.mtx);
            lines.swap(sink.lines);
        }
        for (const std::string& str : lines)
            m_out << str << '\n';
        m_out << std::flush;
    }
    // A command's outcome: transport and engine both said yes.
    bool Command(const char* pszName, const std::function<COMMUNICATION_ERROR(bool*)>& fnCall)
    {
        bool bResult = false;
        const COMMUNICATION_ERROR eErr = fnCall(&bResult);
        Report(std::string("driver: ") + pszName + " -> " +
               (eErr != COMMUNICATION_ERROR_NONE ? "communication error " + std::to_string(eErr)
                : bResult                        ? std::string("accepted")
                                                 : std::string("refused")));
        return eErr == COMMUNICATION_ERROR_NONE && bResult;
    }
    // The status head, reporting a state change; false when it cannot be read.
    bool LclHead(CRandomOpeStatHead* pHead)
    {
        bool bResult = false;
        if (m_client.GetStatusHead(&bResult, pHead) != COMMUNICATION_ERROR_NONE || !bResult)
            return false;
        const int32_t i32Stat = static_cast<int32_t>(pHead->GetOpeStat());
        if (i32Stat != m_i32LastStat) {
            std::string strLine = "state: " + OpeStatName(i32Stat);
            if (i32Stat == kStatEnded)
                strLine += " (" + EndStatName(static_cast<int32_t>(pHead->GetEndStat())) +
                           (pHead->GetAbort() ? ", aborted)" : ")");
            Report(strLine);
            m_i32LastStat = i32Stat;
        }
        return true;
    }
    // Polls the head every 100 ms until `pred` holds; false at the step's deadline or when the
    // run ended on the way (unless the caller waits for that).
    bool LclWaitHead(const std::function<bool(const CRandomOpeStatHead&)>& pred, const std::string& strWhat,
                     bool bEndIsFailure = true)
    {
        using j5_plus::common::ScaledClock;
        const auto deadline = ScaledClock::now() + Seconds(m_options.dStepTimeoutS);
        CRandomOpeStatHead head;
        for (;;) {
            if (LclHead(&head)) {
                if (pred(head))
                    return true;
                if (bEndIsFailure && static_cast<int32_t>(head.GetOpeStat()) == kStatEnded)
                    return Fail(strWhat + ": the run ended (" +
                                EndStatName(static_cast<int32_t>(head.GetEndStat())) + ")");
            }
            if (ScaledClock::now() >= deadline)
                return Fail(strWhat + ": not within " + std::to_string(m_options.dStepTimeoutS) + " s");
            LclFlushNotify();
            j5_plus::common::SleepFor(std::chrono::milliseconds(100));
        }
    }

    bool LclWaitServer()
    {
        using j5_plus::common::ScaledClock;
        const auto deadline = ScaledClock::now() + Seconds(m_options.dServerWaitS);
        while (!m_client.Connect()) {
            if (ScaledClock::now() >= deadline) {
                Report("driver: FAILED: no controller at " + m_options.strHost + " ports " +
                       std::to_string(m_options.ui16PortCtrl) + "/" + std::to_string(m_options.ui16PortStat));
                return false;
            }
            j5_plus::common::SleepFor(std::chrono::milliseconds(100));
        }
        m_client.Disconnect();
        Report("driver: controller at " + m_options.strHost + " ports " +
               std::to_string(m_options.ui16PortCtrl) + "/" + std::to_string(m_options.ui16PortStat));
        return true;
    }

    bool LclBegin()
    {
        const random_loop_rig::LoopRigSetup setup = ClientDriverRigSpec();
        j5_plus::com_system::CComModuleInfo modules = random_loop_rig::LoopRigModules();
        j5_plus::random::CRandomDef def = random_loop_rig::LoopRigDefinition(setup);
        if (!Command("TestBegin", [&](bool* pb) {
                return m_client.TestBegin(pb, modules, "shaker.ran2", def, nullptr, nullptr, nullptr, true);
            }))
            return Fail("the controller refused the test");
        m_bBegun = true;
        if (!LclWaitHead(
                [](const CRandomOpeStatHead& h) {
                    const int32_t i = static_cast<int32_t>(h.GetOpeStat());
                    return i != kStatInitialising && i != kStatSettling && i != 0;
                },
                "board set-up"))
            return false;
        CRandomOpeStatHead head;
        if (!LclHead(&head) || static_cast<int32_t>(head.GetOpeStat()) != kStatReady)
            return Fail("the set-up did not end ready");
        return true;
    }

    bool LclStart()
    {
        if (!Command("PrepExc", [&](bool* pb) { return m_client.PrepExc(pb); }))
            return false;
        j5_plus::test_record::CTestRecordTestInfo info;
        if (!Command("ExcStart", [&](bool* pb) { return m_client.ExcStart(pb, false, info); }))
            return false;
        m_bStarted = true;
        return true;
    }

    // Waits for the control to run stable at `dLevelDb`, lets it run the loops of a level, and
    // reports and checks its figures.
    bool LclSettleAt(double dLevelDb)
    {
        char szWhat[64];
        std::snprintf(szWhat, sizeof(szWhat), "stable control at %.1f dB", dLevelDb);
        if (!LclWaitHead(
                [&](const CRandomOpeStatHead& h) {
                    return static_cast<int32_t>(h.GetOpeStat()) == kStatRunning && h.GetStable() &&
                           std::fabs(h.GetLevel() - dLevelDb) < 1e-9;
                },
                szWhat))
            return false;
        CRandomOpeStatHead head;
        if (!LclHead(&head))
            return Fail("no status head");
        const uint32_t ui32Until = head.GetLoopCount() + m_options.ui32LoopsPerLevel;
        if (!LclWaitHead([&](const CRandomOpeStatHead& h) { return h.GetLoopCount() >= ui32Until; },
                         "control loops at the level"))
            return false;
        ControlFigures fig;
        if (!LclFigures(&fig))
            return false;
        if (!(std::fabs(20.0 * std::log10(fig.dRespRmsV / fig.dRefRmsV)) <= kRmsToleranceDb))
            return Fail("the response rms is not at the level");
        if (!(fig.dErrRmsDb <= kLineErrRmsLimitDb) || fig.nLinesUnmeasured != 0)
            return Fail("the response PSD does not follow the reference");
        return true;
    }

    bool LclFigures(ControlFigures* pFig)
    {
        bool bResult = false;
        CRandomOpeStat stat;
        CRandomData data;
        if (m_client.GetStatusData(&bResult, &stat) != COMMUNICATION_ERROR_NONE || !bResult)
            return Fail("the run-time status cannot be read");
        if (m_client.GetOpeData(&bResult, &data) != COMMUNICATION_ERROR_NONE || !bResult)
            return Fail("the measured data cannot be read");
        if (!ComputeControlFigures(stat, data, pFig))
            return Fail("the measured data holds no reference band");
        Report(FormatControlFigures(*pFig));
        return true;
    }

    // Lowers the level by 6 dB and raises it back in steps of 3 dB; the step is the engine's level
    // increment, set first as an operator's panel sets it.
    bool LclLevelSteps()
    {
        if (!Command("SetLevelInc 3 dB", [&](bool* pb) { return m_client.SetLevelInc(pb, kRaiseStepDb); }))
            return false;
        if (!Command("SetLevel -6 dB", [&](bool* pb) { return m_client.SetLevel(pb, kLowLevelDb); }))
            return false;
        if (!LclSettleAt(kLowLevelDb))
            return false;
        for (double dLevel = kLowLevelDb + kRaiseStepDb; dLevel <= 1e-9; dLevel += kRaiseStepDb) {
            char szName[32];
            std::snprintf(szName, sizeof(szName), "SetLevel %+.0f dB", dLevel);
            if (!Command(szName, [&](bool* pb) { return m_client.SetLevel(pb, dLevel); }))
                return false;
            if (!LclSettleAt(dLevel))
                return false;
        }
        return true;
    }

    bool LclStop()
    {
        if (!Command("ExcStop", [&](bool* pb) {
                return m_client.ExcStop(pb, j5_plus::random_hw::CRandomHwCtrl::STOP_MODE_OPERATOR);
            }))
            return false;
        if (!LclWaitHead(
                [](const CRandomOpeStatHead& h) {
                    return static_cast<int32_t>(h.GetOpeStat()) == kStatEnded;
                },
                "the ramp-down", false))
            return false;
        m_bStarted = false;
        CRandomOpeStatHead head;
        if (!LclHead(&head))
            return Fail("no status head after the stop");
        if (static_cast<int32_t>(head.GetEndStat()) != kEndOperator || head.GetAbort())
            return Fail("the run did not end by the operator's stop");
        return true;
    }

    bool LclEnd()
    {
        if (!Command("TestEnd", [&](bool* pb) { return m_client.TestEnd(pb); }))
            return false;
        m_bBegun = false;
        return true;
    }

    // Every level change was notified with its level: -6 dB from `SetLevel`, then each step.
    bool LclCheckNotified()
    {
        // The keep-alive thread has stopped with the test end; what it fetched is in the sink.
        LclFlushNotify();
        std::deque<std::pair<NOTIFY, double>> levels;
        {
            NotifySink& sink = Sink();
            std::lock_guard lock(sink.mtx);
            levels.swap(sink.levels);
        }
        for (double dLevel = kLowLevelDb; dLevel <= 1e-9; dLevel += kRaiseStepDb) {
            const bool bSeen = std::any_of(levels.begin(), levels.end(), [&](const auto& p) {
                return p.first == j5_plus::random::NOTIFY_LEVEL_CHANGE && std::fabs(p.second - dLevel) < 1e-9;
            });
            if (!bSeen)
                return Fail("no level-change notification of " + std::to_string(dLevel) + " dB");
        }
        return true;
    }

    // Holds the running test until the process is ended from outside, reporting state changes.
    int LclHold()
    {
        Report("driver: holding the test");
        CRandomOpeStatHead head;
        for (;;) {
            (void)LclHead(&head);
            LclFlushNotify();
            j5_plus::common::SleepFor(std::chrono::milliseconds(200));
        }
    }

    const ClientDriverOptions m_options;
    std::ostream& m_out;
    CJ5NetTcpClientRandom m_client;
    int32_t m_i32LastStat = -1;
    bool m_bBegun = false;
    bool m_bStarted = false;
};

bool ParsePort(const std::string& strText, uint16_t& ui16Port)
{
    uint32_t ui32 = 0;
    const char* pEnd = strText.data() + strText.size();
    const auto [p, ec] = std::from_chars(strText.data(), pEnd, ui32);
    if (strText.empty() || ec != std::errc() || p != pEnd || ui32 == 0 || ui32 > 65535)
        return false;
    ui16Port = static_cast<uint16_t>(ui32);
    return true;
}

bool ParseSeconds(const std::string& strText, double& dSeconds)
{
    double d = 0.0;
    const char* pEnd = strText.data() + strText.size();
    const auto [p, ec] = std::from_chars(strText.data(), pEnd, d);
    if (strText.empty() || ec != std::errc() || p != pEnd || !std::isfinite(d) || d <= 0.0 || d > 86400.0)
        return false;
    dSeconds = d;
    return true;
}

}  // namespace

random_loop_rig::LoopRigSetup ClientDriverRigSpec()
{
    // The rig's own test: 500 Hz on 100 lines (a 0.2 s analysis frame), so that the control
    // settles within seconds.
    return random_loop_rig::LoopRigSetup();
}

bool ComputeControlFigures(const CRandomOpeStat& stat, const CRandomData& data, ControlFigures* pOut)
{
    ControlFigures fig;
    const CRandomOpeStatHead& head = stat.GetOpeStatHead();
    fig.ui32LoopCount = head.GetLoopCount();
    fig.dLevelDb = head.GetLevel();
    fig.dRespRmsV = stat.GetOpeStatResp().GetRms();
    fig.dRefRmsV = stat.GetOpeStatRef().GetRms();
    // The measured data holds the reference at full level and the level apart.
    const auto& aRef = data.GetCtrlLevel();
    const auto& aResp = data.GetRespPsd();
    const double dLevelPow = std::pow(10.0, data.GetCurLevel() / 10.0);
    double dSum2 = 0.0;
    for (size_t k = 0; k < aRef.size(); ++k) {
        const double dRef = aRef[k] * dLevelPow;
        if (!(dRef > 0.0) || !std::isfinite(dRef))
            continue;
        ++fig.nLines;
        const double dResp = k < aResp.size() ? aResp[k] : 0.0;
        if (!(dResp > 0.0) || !std::isfinite(dResp)) {
            ++fig.nLinesUnmeasured;
            continue;
        }
        const double dErr = 10.0 * std::log10(dResp / dRef);
        dSum2 += dErr * dErr;
        fig.dErrMaxDb = std::max(fig.dErrMaxDb, std::fabs(dErr));
    }
    if (fig.nLines == 0)
        return false;
    const size_t nMeasured = fig.nLines - fig.nLinesUnmeasured;
    fig.dErrRmsDb = nMeasured > 0 ? std::sqrt(dSum2 / static_cast<double>(nMeasured)) : 0.0;
    *pOut = fig;
    return true;
}

std::string FormatControlFigures(const ControlFigures& fig)
{
    char sz[256];
    const double dRmsDb =
        fig.dRefRmsV > 0.0 && fig.dRespRmsV > 0.0 ? 20.0 * std::log10(fig.dRespRmsV / fig.dRefRmsV) : -999.0;
    std::snprintf(sz, sizeof(sz),
                  "control: level %.1f dB, loop %u, response %.4f V rms vs reference %.4f V rms (%+.2f dB), "
                  "line error rms %.2f dB, max %.2f dB over %zu lines",
                  fig.dLevelDb, fig.ui32LoopCount, fig.dRespRmsV, fig.dRefRmsV, dRmsDb, fig.dErrRmsDb,
                  fig.dErrMaxDb, fig.nLines);
    std::string str = sz;
    if (fig.nLinesUnmeasured != 0)
        str += ", " + std::to_string(fig.nLinesUnmeasured) + " not measured";
    return str;
}

std::string OpeStatName(int32_t i32Stat)
{
    switch (i32Stat) {
    case 0:
        return "none";
    case 1:
        return "ready";
    case 2:
        return "initial measurement";
    case 3:
        return "running";
    case 4:
        return "ended";
    case 5:
        return "initialising";
    case 6:
        return "settling";
    case 7:
        return "loop check";
    case 8:
        return "initial equalisation";
    case 9:
        return "set-up failed";
    case 10:
        return "emergency stop at set-up";
    default:
        return "state " + std::to_string(i32Stat);
    }
}

std::string EndStatName(int32_t i32Stat)
{
    switch (i32Stat) {
    case 0:
        return "none";
    case 1:
        return "test time up";
    case 2:
        return "operator stop";
    case 3:
        return "external device";
    case 4:
        return "control abort";
    case 5:
        return "drive abort";
    case 6:
        return "hardware error";
    case 7:
        return "loop check";
    case 9:
        return "overload";
    case 10:
        return "excitation system not ready";
    case 11:
        return "emergency stop";
    case 12:
        return "DSP overload";
    case 14:
        return "shutdown";
    case 15:
        return "DMA overrun";
    case 16:
        return "energy manager";
    case 19:
        return "stop switch";
    case 20:
        return "daemon error";
    case 501:
        return "channel abort";
    default:
        return "end " + std::to_string(i32Stat);
    }
}

int RunClientDriver(const ClientDriverOptions& options, std::ostream& out)
{
    CDriverRun run(options, out);
    return run.Run();
}

bool ParseClientDriverArgs(const std::vector<std::string>& args, ClientDriverOptions& options,
                           std::string& strPlantFile, bool& bHelp, std::string& strError)
{
    bHelp = false;
    strPlantFile.clear();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& strOption = args[i];
        if (strOption == "--help" || strOption == "-h") {
            bHelp = true;
            continue;
        }
        if (strOption == "--hold") {
            options.bHold = true;
            continue;
        }
        static const char* const kValued[] = {"--host",        "--control-port", "--status-port",
                                              "--server-wait", "--step-timeout", "--write-plant"};
        if (std::find(std::begin(kValued), std::end(kValued), strOption) == std::end(kValued)) {
            strError = "unknown option " + strOption;
            return false;
        }
        if (i + 1 >= args.size()) {
            strError = "missing value of " + strOption;
            return false;
        }
        const std::string& strValue = args[++i];
        bool bOk = true;
        if (strOption == "--host")
            options.strHost = strValue;
        else if (strOption == "--control-port")
            bOk = ParsePort(strValue, options.ui16PortCtrl);
        else if (strOption == "--status-port")
            bOk = ParsePort(strValue, options.ui16PortStat);
        else if (strOption == "--server-wait")
            bOk = ParseSeconds(strValue, options.dServerWaitS);
        else if (strOption == "--step-timeout")
            bOk = ParseSeconds(strValue, options.dStepTimeoutS);
        else
            strPlantFile = strValue;
        if (!bOk) {
            strError = "bad value: " + strOption + " " + strValue;
            return false;
        }
    }
    return true;
}

const char* ClientDriverUsage()
{
    return "usage: vib_ctrl_client_driver [options]\n"
           "  --write-plant FILE     write the shaker plant file the controller's emulated board is to\n"
           "                         run (J5_EMU_PLANT) and end\n"
           "  --host ADDR            the controller (default 127.0.0.1)\n"
           "  --control-port N       its TCP control port (default 7760)\n"
           "  --status-port N        its TCP status port (default 7761)\n"
           "  --server-wait S        how long to wait for the controller to listen (default 30)\n"
           "  --step-timeout S       deadline of each step of the test (default 120)\n"
           "  --hold                 begin and start the test, then hold it until ended from outside\n"
           "Runs one random test on the emulated shaker: begin, start, control at 0, -6, -3 and 0 dB,\n"
           "stop, end. Exit 0 when the test ran and ended as expected.\n";
}

}  // namespace vib_ctrl_client_driver
