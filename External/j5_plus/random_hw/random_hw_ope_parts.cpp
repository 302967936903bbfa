#include "random_hw/random_hw_ope_parts.h"

#include "random_hw/random_hw_ope_ctrl_parts.h"
#include "random_hw/random_hw_ror_parts.h"
#include "random_hw/random_hw_sor_parts.h"

using namespace j5_plus::random_hw;

CRandomHwCtrlParts::~CRandomHwCtrlParts() = default;
CRandomHwSorParts::~CRandomHwSorParts() = default;
CRandomHwRorParts::~CRandomHwRorParts() = default;

// The engine of the process runs with the parts this library is built with; a test kind whose
// parts the set lacks is refused at test begin.
CRandomHwOpeParts j5_plus::random_hw::MakeRandomHwOpeParts()
{
    CRandomHwOpeParts parts;
    parts.pSor = MakeRandomHwSorParts();
    parts.pRor = MakeRandomHwRorParts();
    auto pCtrl = std::make_unique<CRandomHwOpeCtrlParts>();
    // The frame path carries the tones through their link face.
    pCtrl->SetToneLink(dynamic_cast<CRandomHwToneLink*>(parts.pSor.get()));
    parts.pCtrl = std::move(pCtrl);
    return parts;
}
