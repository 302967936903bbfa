#include "random_hw/random_hw_ope_parts.h"

#include "random_hw/random_hw_ror_parts.h"
#include "random_hw/random_hw_sor_parts.h"

using namespace j5_plus::random_hw;

CRandomHwCtrlParts::~CRandomHwCtrlParts() = default;
CRandomHwSorParts::~CRandomHwSorParts() = default;
CRandomHwRorParts::~CRandomHwRorParts() = default;

// The engine of the process runs with the parts this library is built with; a set without
// its control parts refuses every test at test begin.
CRandomHwOpeParts j5_plus::random_hw::MakeRandomHwOpeParts()
{
    CRandomHwOpeParts parts;
    parts.pSor = MakeRandomHwSorParts();
    parts.pRor = MakeRandomHwRorParts();
    return parts;
}
