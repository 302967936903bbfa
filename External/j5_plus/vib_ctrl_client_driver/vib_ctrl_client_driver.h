#pragma once

// The client driver: a stand-in for the random test application that runs one random test on a
// controller through the TCP client library and reports what it sees. It is our own tool for
// the end-to-end run of the controller server program on the emulated shaker (`scripts/run`
// and the scenario tests), not part of any deliverable.

#include "random/random_data.h"
#include "random/random_ope_stat.h"
#include "random_hw/rig/random_loop_rig.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace vib_ctrl_client_driver {

// Exit codes of the driver program.
inline constexpr int kDriverExitOk = 0;
inline constexpr int kDriverExitFailed = 1;    // the test did not run or end as expected
inline constexpr int kDriverExitNoServer = 2;  // the controller could not be reached
inline constexpr int kDriverExitUsage = 64;

struct ClientDriverOptions {
    std::string strHost = "127.0.0.1";
    uint16_t ui16PortCtrl = 7760;
    uint16_t ui16PortStat = 7761;
    // How long to wait for the controller to listen, s of the foundation clock.
    double dServerWaitS = 30.0;
    // Deadline of each step (set-up, settling at a level, the ramp-down), s of the foundation
    // clock.
    double dStepTimeoutS = 120.0;
    // Control loops to run at each level once the control is stable, before the figures are
    // taken.
    uint32_t ui32LoopsPerLevel = 8;
    // Begin and start the test, report once the control is stable, then hold the test (polling
    // its status) until the process is ended from outside.
    bool bHold = false;
};

// The shaker rig the driver's test runs on: the controller's emulated board must run its plant
// file (`J5_EMU_PLANT`), and the driver's definition is made for it.
random_loop_rig::LoopRigSetup ClientDriverRigSpec();

// What the operator watches of a running control, from the run-time status and the measured
// data: the response rms against the reference rms at the current level, and per line of the
// reference band the error of the response PSD against the reference at that level.
struct ControlFigures {
    uint32_t ui32LoopCount = 0;
    double dLevelDb = 0.0;        // the level the status head reports
    double dRespRmsV = 0.0;       // response rms (V) of the status
    double dRefRmsV = 0.0;        // full-level reference rms (V) of the status
    double dErrRmsDb = 0.0;       // rms over the band's lines of 10 log10(response / reference)
    double dErrMaxDb = 0.0;       // largest |error| over those lines
    size_t nLines = 0;            // lines of the band (reference above 0)
    size_t nLinesUnmeasured = 0;  // band lines without a response value yet
};

// False when the data holds no reference band. Unmeasured lines are counted, not judged.
[[nodiscard]] bool ComputeControlFigures(const j5_plus::random::CRandomOpeStat& stat,
                                         const j5_plus::random::CRandomData& data, ControlFigures* pOut);
// One line of the driver's report for the figures.
std::string FormatControlFigures(const ControlFigures& fig);

// Names of the engine's run states and end states in the report.
std::string OpeStatName(int32_t i32Stat);
std::string EndStatName(int32_t i32Stat);

// Runs the driver's test against the controller: connect, begin, start, control at 0 dB, lower
// by 6 dB, raise back in steps of 3 dB, stop and end (or hold; see the options). Every
// state change, notification and control figure goes to `out` as a line. The exit code above.
int RunClientDriver(const ClientDriverOptions& options, std::ostream& out);

// Parses the driver program's command line (without the program name). `pstrPlantFile` gets the
// path of `--write-plant`, empty without it. False with the reason in `strError`.
[[nodiscard]] bool ParseClientDriverArgs(const std::vector<std::string>& args, ClientDriverOptions& options,
                                         std::string& strPlantFile, bool& bHelp, std::string& strError);
const char* ClientDriverUsage();

}  // namespace vib_ctrl_client_driver
