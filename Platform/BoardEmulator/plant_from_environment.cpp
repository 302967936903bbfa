#include "Platform/BoardEmulator/board_plant.h"
#include "Platform/BoardEmulator/plant_file.h"
#include "Platform/BoardEmulator/shaker_plant.h"

std::unique_ptr<plat_emu::CBoardPlant> plat_emu::CreatePlant(const PlantFile& file)
{
    if (file.eKind == EPlantKind::Shaker)
        return std::make_unique<CShakerPlant>(file);
    return CreateLoopbackPlant();
}

std::unique_ptr<plat_emu::CBoardPlant> plat_emu::CreatePlantFromEnvironment(std::string* pError)
{
    PlantFile file;
    std::string strWhy;
    if (!ReadPlantFileFromEnvironment(&file, &strWhy)) {
        if (pError != nullptr)
            *pError = "J5_EMU_PLANT: " + strWhy;
        return nullptr;
    }
    return CreatePlant(file);
}
