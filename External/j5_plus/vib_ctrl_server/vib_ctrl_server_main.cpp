// The controller server program: runs the controller's device daemon and control daemon
// until it is asked to end (SIGTERM, SIGINT) or a daemon's run ends by itself.
// A running test is ended (its excitation ramped down) before the daemons stop.
#include "common/log_line.h"
#include "common/scaled_clock.h"
#include "vib_ctrl_server/vib_ctrl_server_options.h"
#include "vib_ctrl_server/vib_ctrl_server_worker.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <signal.h>
#include <time.h>

namespace {

using j5_plus::vib_ctrl_server::CVibCtrlServerWorker;
using j5_plus::vib_ctrl_server::EVibCtrlServerEnd;
using j5_plus::vib_ctrl_server::VibCtrlServerOptions;

// Exit codes; a service manager restarts the server only on a failure, never after a shutdown.
constexpr int kExitStopped = 0;
constexpr int kExitUsage = 64;
constexpr int kExitStartFailed = 1;
constexpr int kExitDaemonEnded = 2;
constexpr int kExitShutdown = 3;

// How long a stop waits for a running test to ramp its excitation down and end (foundation
// clock); a test's shutdown time is a few seconds.
constexpr std::chrono::seconds kTestEndWait{30};

// Waits up to `wait` for one of the end signals; true when one came.
bool WaitSignal(const sigset_t& endSignals, std::chrono::milliseconds wait)
{
    const int32_t i32WaitMs = j5_plus::common::RealTimeoutMs(wait);
    timespec ts{};
    ts.tv_sec = i32WaitMs / 1000;
    ts.tv_nsec = static_cast<decltype(ts.tv_nsec)>(i32WaitMs % 1000) * 1000000;
    const int iSignal = sigtimedwait(&endSignals, nullptr, &ts);
    if (iSignal <= 0)
        return false;
    J5_LOG_TRACE("OzmDevVCtrlAppVibCtrlServer stop signal " + std::to_string(iSignal) + ".");
    return true;
}

// Stopping the daemons under a running test would cut the shaker's drive at once. The test is
// interrupted first, as the control daemon interrupts it for the device daemon: the excitation
// ramps down over the test's shutdown time and the test ends, then control is free. A second
// stop signal, the worker's own end or the deadline stops the wait.
void EndTestBeforeStop(CVibCtrlServerWorker& worker, const sigset_t& endSignals)
{
    if (!worker.IsControl())
        return;
    J5_LOG_TRACE("OzmDevVCtrlAppVibCtrlServer a client holds control: its test is ended first.");
    worker.InterruptTestEnd();
    const auto deadline = j5_plus::common::ScaledClock::now() + kTestEndWait;
    while (worker.IsControl() && !worker.IsEnded()) {
        if (j5_plus::common::ScaledClock::now() >= deadline) {
            J5_LOG_ERROR("OzmDevVCtrlAppVibCtrlServer the test did not end in time.");
            return;
        }
        if (WaitSignal(endSignals, std::chrono::milliseconds(100)))
            return;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    VibCtrlServerOptions options;
    std::string strError;
    bool bHelp = false;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!j5_plus::vib_ctrl_server::ParseVibCtrlServerArgs(args, options, bHelp, strError)) {
        std::fprintf(stderr, "%s\n%s", strError.c_str(), j5_plus::vib_ctrl_server::VibCtrlServerUsage());
        return kExitUsage;
    }
    if (bHelp) {
        std::fputs(j5_plus::vib_ctrl_server::VibCtrlServerUsage(), stdout);
        return kExitStopped;
    }

    // The signals that end the server are taken by this thread only: every thread started from
    // here on inherits the blocked mask.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGTERM);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

    CVibCtrlServerWorker worker;
    if (!worker.Start(options))
        return kExitStartFailed;
    J5_LOG_TRACE(std::string("OzmDevVCtrlAppVibCtrlServer start.") +
                 (options.bEmulation ? " emulation" : "") + (options.bWithGpio ? " gpio" : ""));

    while (!worker.IsEnded()) {
        if (WaitSignal(endSignals, std::chrono::milliseconds(100))) {
            EndTestBeforeStop(worker, endSignals);
            break;
        }
    }
    worker.Stop();

    switch (worker.GetEnd()) {
    case EVibCtrlServerEnd::Shutdown:
        J5_LOG_TRACE("OzmDevVCtrlAppVibCtrlServer end. the unit is to shut down.");
        return kExitShutdown;
    case EVibCtrlServerEnd::DaemonEnded:
        J5_LOG_ERROR("OzmDevVCtrlAppVibCtrlServer end. a daemon ended by itself.");
        return kExitDaemonEnded;
    case EVibCtrlServerEnd::StartFailed:
        return kExitStartFailed;
    default:
        J5_LOG_TRACE("OzmDevVCtrlAppVibCtrlServer end.");
        return kExitStopped;
    }
}
