#pragma once

#include "random_hw/random_hw_ope_parts.h"
#include "random_hw/random_hw_ror_nbr.h"

#include <cstdint>
#include <memory>

namespace j5_plus::random_hw {

// The bands' part of the engine: sets the engine's `CRandomHwRorNbr` up from the definition
// (test kind 3: the band set; kind 4: one element of the extended list), starts their sweeps
// and carries their state into and out of the control data. Threads as the engine calls it.
class CRandomHwRorPartsNbr final : public CRandomHwRorParts {
public:
    CRandomHwRorPartsNbr() = default;
    ~CRandomHwRorPartsNbr() override;

    // False only for a missing band or an element that does not exist.
    [[nodiscard]] bool Setup(CRandomHwRorNbr* pBand, const random::CRandomDef& def) override;
    [[nodiscard]] bool SetupEx(CRandomHwRorNbr* pBand, const random::CRandomDef& def,
                               uint64_t ui64Index) override;
    // 0 for a missing band.
    double NextSweep(CRandomHwRorNbr* pBand, bool bContinue) override;
    void ToCtrlData(const CRandomHwRorNbr& band, random::CRandomCtrlDataRorNbr* pData) const override;
    void FromCtrlData(CRandomHwRorNbr* pBand, const random::CRandomCtrlDataRorNbr& data) override;
};

// The band part the engine of the process runs with.
std::unique_ptr<CRandomHwRorParts> MakeRandomHwRorParts();

}  // namespace j5_plus::random_hw
