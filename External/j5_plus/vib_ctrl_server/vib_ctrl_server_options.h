#pragma once

#include "vib_ctrl_server/vib_ctrl_server_worker.h"

#include <string>
#include <vector>

namespace j5_plus::vib_ctrl_server {

// Reads the server's command line (without the program name). Without arguments the server
// runs as the PC program starts it: on the board, without GPIO, every port on the loopback
// address. False, with the reason in `strError`, for an unknown option, a missing value or a
// value out of range; `options` may then be partly filled.
bool ParseVibCtrlServerArgs(const std::vector<std::string>& args, VibCtrlServerOptions& options, bool& bHelp,
                            std::string& strError);

// The options, one a line.
const char* VibCtrlServerUsage();

}  // namespace j5_plus::vib_ctrl_server
