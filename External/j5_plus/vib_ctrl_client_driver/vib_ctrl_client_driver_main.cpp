// The client driver program: one random test on the controller's emulated shaker through the TCP
// client library, or (`--write-plant`) the plant file that controller's board is to run.
#include "vib_ctrl_client_driver/vib_ctrl_client_driver.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Written beside the target and renamed over it, so that a controller never reads half a file.
bool WritePlantFile(const std::string& strPath)
{
    const std::string strTmp = strPath + ".tmp";
    {
        std::ofstream os(strTmp, std::ios::trunc);
        os << random_loop_rig::LoopRigPlantText(vib_ctrl_client_driver::ClientDriverRigSpec());
        os.close();
        if (!os) {
            std::error_code ec;
            std::filesystem::remove(strTmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(strTmp, strPath, ec);
    if (ec) {
        std::filesystem::remove(strTmp, ec);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace vib_ctrl_client_driver;
    ClientDriverOptions options;
    std::string strPlantFile;
    std::string strError;
    bool bHelp = false;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!ParseClientDriverArgs(args, options, strPlantFile, bHelp, strError)) {
        std::fprintf(stderr, "%s\n%s", strError.c_str(), ClientDriverUsage());
        return kDriverExitUsage;
    }
    if (bHelp) {
        std::fputs(ClientDriverUsage(), stdout);
        return kDriverExitOk;
    }
    if (!strPlantFile.empty()) {
        if (!WritePlantFile(strPlantFile)) {
            std::fprintf(stderr, "cannot write the plant file %s\n", strPlantFile.c_str());
            return kDriverExitFailed;
        }
        return kDriverExitOk;
    }
    return RunClientDriver(options, std::cout);
}
