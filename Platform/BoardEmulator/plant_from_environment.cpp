#include "Platform/BoardEmulator/board_plant.h"

#include <cstdlib>

std::unique_ptr<plat_emu::CBoardPlant> plat_emu::CreatePlantFromEnvironment(std::string* pError)
{
    const char* pszFile = std::getenv("J5_EMU_PLANT");
    if (pszFile == nullptr || *pszFile == '\0')
        return CreateLoopbackPlant();
    if (pError != nullptr)
        *pError =
            std::string("J5_EMU_PLANT names the plant file \"") + pszFile +
            "\", but this build has no plant that reads files; unset J5_EMU_PLANT for the board's loopback";
    return nullptr;
}
