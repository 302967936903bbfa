#include "random_hw/random_hw_ror_parts.h"

#include "random/random_def.h"

using namespace j5_plus::random_hw;

namespace {

// Bands start at the sweep speed of their definition.
constexpr double kSpeedMag = 1.0;

}  // namespace

CRandomHwRorPartsNbr::~CRandomHwRorPartsNbr() = default;

bool CRandomHwRorPartsNbr::Setup(CRandomHwRorNbr* pBand, const random::CRandomDef& def)
{
    return pBand != nullptr && pBand->Setup(def, kSpeedMag);
}

bool CRandomHwRorPartsNbr::SetupEx(CRandomHwRorNbr* pBand, const random::CRandomDef& def, uint64_t ui64Index)
{
    const random::CRandomDefRorNbrEx& ex = def.GetDefRorNbrEx();
    if (pBand == nullptr || ui64Index >= ex.GetElmNum())
        return false;
    return pBand->SetupEx(ex.GetElmByIndex(ui64Index), kSpeedMag);
}

double CRandomHwRorPartsNbr::NextSweep(CRandomHwRorNbr* pBand, bool bContinue)
{
    return pBand != nullptr ? pBand->NextSweep(bContinue) : 0.0;
}

void CRandomHwRorPartsNbr::ToCtrlData(const CRandomHwRorNbr& band, random::CRandomCtrlDataRorNbr* pData) const
{
    band.ToCtrlData(pData);
}

void CRandomHwRorPartsNbr::FromCtrlData(CRandomHwRorNbr* pBand, const random::CRandomCtrlDataRorNbr& data)
{
    if (pBand != nullptr)
        pBand->FromCtrlData(data);
}

std::unique_ptr<CRandomHwRorParts> j5_plus::random_hw::MakeRandomHwRorParts()
{
    return std::make_unique<CRandomHwRorPartsNbr>();
}
