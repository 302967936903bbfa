// The broker stand-in with its energy manager, for manual runs of the controller against it.
//
//   energy_manager_broker [--address A] [--port P] [--em-id ID] [--state TEXT] [--script FILE]
//                         ["<ms> <action> [<arguments>]" ...]
//
// Listens on 127.0.0.1:10002 unless told otherwise, prints "listening on <address>:<port>", plays
// the script (foundation clock, so J5_TIME_SCALE applies) and runs until SIGINT, SIGTERM or an
// "exit" action.
#include "common/scaled_clock.h"

#include "Platform/EnergyManager/em_broker.h"
#include "Platform/EnergyManager/energy_manager.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitRuntime = 1;
constexpr int kExitUsage = 2;

std::atomic<bool> g_bTerminate{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

void OnTerminate(int /*iSignal*/)
{
    g_bTerminate.store(true);
}

int Usage(const char* pszWhy)
{
    std::fprintf(stderr,
                 "energy_manager_broker: %s\n"
                 "usage: energy_manager_broker [--address A] [--port P] [--em-id ID] [--state TEXT] "
                 "[--script FILE] [\"<ms> <action> [<arguments>]\" ...]\n",
                 pszWhy);
    return kExitUsage;
}

bool ReadFile(const std::string& strPath, std::string* pText)
{
    std::ifstream in(strPath, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    *pText = text.str();
    return pText->size() <= plat_em::kMaxScriptBytes;
}

}  // namespace

int main(int argc, char** argv)
{
    plat_em::BrokerOptions options;
    options.ui16Port = 10002;
    std::string strEmId = "em:1";
    std::string strState;
    std::string strScript;
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        const bool bHasValue = i + 1 < argc;
        if (strArg == "--address" && bHasValue) {
            options.strAddress = argv[++i];
        } else if (strArg == "--port" && bHasValue) {
            const char* p = argv[++i];
            uint32_t ui32Port = 0;
            const auto [pEnd, ec] = std::from_chars(p, p + std::strlen(p), ui32Port);
            if (ec != std::errc() || *pEnd != '\0' || ui32Port > 65535)
                return Usage("the port must be a number from 0 to 65535");
            options.ui16Port = static_cast<uint16_t>(ui32Port);
        } else if (strArg == "--em-id" && bHasValue) {
            strEmId = argv[++i];
        } else if (strArg == "--state" && bHasValue) {
            strState = argv[++i];
        } else if (strArg == "--script" && bHasValue) {
            std::string strText;
            if (!ReadFile(argv[++i], &strText))
                return Usage("the script cannot be read or is longer than 1 MiB");
            strScript += strText + "\n";
        } else if (strArg.rfind("--", 0) == 0) {
            return Usage(("unknown or incomplete option " + strArg).c_str());
        } else {
            strScript += strArg + "\n";
        }
    }
    std::vector<plat_em::EmAction> aActions;
    std::string strError;
    if (!plat_em::ParseEmScript(strScript, &aActions, &strError))
        return Usage(strError.c_str());

    std::signal(SIGINT, OnTerminate);
    std::signal(SIGTERM, OnTerminate);
    plat_em::CEmBroker broker(options);
    if (!broker.Start()) {
        std::fprintf(stderr, "energy_manager_broker: cannot listen on %s:%u\n", options.strAddress.c_str(),
                     static_cast<unsigned>(options.ui16Port));
        return kExitRuntime;
    }
    {
        plat_em::CEnergyManager manager(broker, strEmId);
        if (!strState.empty())
            manager.SetState(strState);
        // Announced once the initial state is in place, so a client that connects finds it.
        std::printf("listening on %s:%u\n", options.strAddress.c_str(), static_cast<unsigned>(broker.Port()));
        std::fflush(stdout);
        manager.Play(aActions);
        while (!g_bTerminate.load() && !manager.ExitRequested())
            j5_plus::common::SleepFor(std::chrono::milliseconds(50));
    }
    broker.Stop();
    return kExitOk;
}
