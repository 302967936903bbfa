#include "Platform/BoardEmulator/board_plant.h"

plat_emu::CBoardPlant::~CBoardPlant() = default;
