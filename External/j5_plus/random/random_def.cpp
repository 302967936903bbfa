#include "random/random_def.h"

#include "com_system/com_env_exc_sys.h"
#include "com_system/com_env_out_ch_info.h"
#include "random/random_record_private.h"

#include <algorithm>
#include <string>
#include <utility>

using namespace j5_plus::random;
using j5_plus::com_system::CComEnvExcGrp;
using j5_plus::com_system::CComEnvExcSys;
using j5_plus::com_system::CComEnvOutChInfo;
using j5_plus::common::CSerialData;
using j5_plus::random::record_private::CRecordIo;
namespace rndconst = j5_plus::com_random::comrandom_def_const;

j5_plus::random::CRandomDef::CRandomDef(CRandomDef&& src) noexcept
    : m_bDefTestKindEnable(src.m_bDefTestKindEnable), m_defTestKind(std::move(src.m_defTestKind)),
      m_bDefBaseEnable(src.m_bDefBaseEnable), m_defBase(std::move(src.m_defBase)),
      m_bDefExcSysEnable(src.m_bDefExcSysEnable), m_defExcSys(std::move(src.m_defExcSys)),
      m_bDefRefEnable(src.m_bDefRefEnable), m_defRef(std::move(src.m_defRef)),
      m_bDefInpChListEnable(src.m_bDefInpChListEnable), m_defInpChList(std::move(src.m_defInpChList)),
      m_bDefSaveDataEnable(src.m_bDefSaveDataEnable), m_defSaveData(std::move(src.m_defSaveData)),
      m_bDefProbabilityDensityEnable(src.m_bDefProbabilityDensityEnable),
      m_defProbabilityDensity(std::move(src.m_defProbabilityDensity)),
      m_bDefRorNbrEnable(src.m_bDefRorNbrEnable), m_defRorNbr(std::move(src.m_defRorNbr)),
      m_bDefRorNbrExEnable(src.m_bDefRorNbrExEnable), m_defRorNbrEx(std::move(src.m_defRorNbrEx)),
      m_bDefSorTonesEnable(src.m_bDefSorTonesEnable), m_defSorTones(std::move(src.m_defSorTones)),
      m_bContData(src.m_bContData), m_bCheckResult(src.m_bCheckResult), m_ePseudoResp(src.m_ePseudoResp),
      m_bDefSafetyCheckInfoEnable(src.m_bDefSafetyCheckInfoEnable),
      m_defSafetyCheckInfo(std::move(src.m_defSafetyCheckInfo)), m_bDefAuxEnable(src.m_bDefAuxEnable),
      m_defAux(std::move(src.m_defAux)), m_bDefDataEnable(src.m_bDefDataEnable),
      m_defData(std::move(src.m_defData))
{
    src.Clear();
}

CRandomDef& j5_plus::random::CRandomDef::operator=(const CRandomDef& src)
{
    if (this != &src) {
        CRandomDef copy(src);
        *this = std::move(copy);
    }
    return *this;
}

CRandomDef& j5_plus::random::CRandomDef::operator=(CRandomDef&& src) noexcept
{
    if (this == &src)
        return *this;
    m_bDefTestKindEnable = src.m_bDefTestKindEnable;
    m_defTestKind = std::move(src.m_defTestKind);
    m_bDefBaseEnable = src.m_bDefBaseEnable;
    m_defBase = std::move(src.m_defBase);
    m_bDefExcSysEnable = src.m_bDefExcSysEnable;
    m_defExcSys = std::move(src.m_defExcSys);
    m_bDefRefEnable = src.m_bDefRefEnable;
    m_defRef = std::move(src.m_defRef);
    m_bDefInpChListEnable = src.m_bDefInpChListEnable;
    m_defInpChList = std::move(src.m_defInpChList);
    m_bDefSaveDataEnable = src.m_bDefSaveDataEnable;
    m_defSaveData = std::move(src.m_defSaveData);
    m_bDefProbabilityDensityEnable = src.m_bDefProbabilityDensityEnable;
    m_defProbabilityDensity = std::move(src.m_defProbabilityDensity);
    m_bDefRorNbrEnable = src.m_bDefRorNbrEnable;
    m_defRorNbr = std::move(src.m_defRorNbr);
    m_bDefRorNbrExEnable = src.m_bDefRorNbrExEnable;
    m_defRorNbrEx = std::move(src.m_defRorNbrEx);
    m_bDefSorTonesEnable = src.m_bDefSorTonesEnable;
    m_defSorTones = std::move(src.m_defSorTones);
    m_bContData = src.m_bContData;
    m_bCheckResult = src.m_bCheckResult;
    m_ePseudoResp = src.m_ePseudoResp;
    m_bDefSafetyCheckInfoEnable = src.m_bDefSafetyCheckInfoEnable;
    m_defSafetyCheckInfo = std::move(src.m_defSafetyCheckInfo);
    m_bDefAuxEnable = src.m_bDefAuxEnable;
    m_defAux = std::move(src.m_defAux);
    m_bDefDataEnable = src.m_bDefDataEnable;
    m_defData = std::move(src.m_defData);
    src.Clear();
    return *this;
}

j5_plus::random::CRandomDef::~CRandomDef() = default;

bool j5_plus::random::CRandomDef::operator==(const CRandomDef& other) const
{
    if (this == &other)
        return true;
    return m_bDefTestKindEnable == other.m_bDefTestKindEnable && m_defTestKind == other.m_defTestKind &&
           m_bDefBaseEnable == other.m_bDefBaseEnable && m_defBase == other.m_defBase &&
           m_bDefExcSysEnable == other.m_bDefExcSysEnable && m_defExcSys == other.m_defExcSys &&
           m_bDefRefEnable == other.m_bDefRefEnable && m_defRef == other.m_defRef &&
           m_bDefInpChListEnable == other.m_bDefInpChListEnable && m_defInpChList == other.m_defInpChList &&
           m_bDefSaveDataEnable == other.m_bDefSaveDataEnable && m_defSaveData == other.m_defSaveData &&
           m_bDefProbabilityDensityEnable == other.m_bDefProbabilityDensityEnable &&
           m_defProbabilityDensity == other.m_defProbabilityDensity &&
           m_bDefRorNbrEnable == other.m_bDefRorNbrEnable && m_defRorNbr == other.m_defRorNbr &&
           m_bDefRorNbrExEnable == other.m_bDefRorNbrExEnable && m_defRorNbrEx == other.m_defRorNbrEx &&
           m_bDefSorTonesEnable == other.m_bDefSorTonesEnable && m_defSorTones == other.m_defSorTones &&
           m_bContData == other.m_bContData && m_bCheckResult == other.m_bCheckResult &&
           m_ePseudoResp == other.m_ePseudoResp &&
           m_bDefSafetyCheckInfoEnable == other.m_bDefSafetyCheckInfoEnable &&
           m_defSafetyCheckInfo == other.m_defSafetyCheckInfo && m_bDefAuxEnable == other.m_bDefAuxEnable &&
           m_defAux == other.m_defAux && m_bDefDataEnable == other.m_bDefDataEnable &&
           m_defData == other.m_defData;
}

void j5_plus::random::CRandomDef::Clear()
{
    m_bDefTestKindEnable = false;
    m_bDefBaseEnable = false;
    m_bDefExcSysEnable = false;
    m_bDefRefEnable = false;
    m_bDefInpChListEnable = false;
    m_bDefSaveDataEnable = false;
    m_bDefProbabilityDensityEnable = false;
    m_bDefRorNbrEnable = false;
    m_bDefRorNbrExEnable = false;
    m_bDefSorTonesEnable = false;
    m_bContData = false;
    m_bCheckResult = false;
    m_ePseudoResp = PSEUDO_RESP(0);
    m_bDefSafetyCheckInfoEnable = false;
    m_bDefAuxEnable = false;
    m_bDefDataEnable = false;
    m_defTestKind.Clear();
    m_defBase.Clear();
    m_defExcSys.Clear();
    m_defRef.Clear();
    m_defInpChList.Clear();
    m_defSaveData.Clear();
    m_defProbabilityDensity.Clear();
    m_defRorNbr.Clear();
    m_defRorNbrEx.Clear();
    m_defSorTones.Clear();
    m_defSafetyCheckInfo.Clear();
    m_defAux.Clear();
    m_defData.Clear();
}

namespace {

template <typename T>
void SetPart(bool& bFlag, T& part, const T& src)
{
    part = src;
    bFlag = true;
}

template <typename T>
void ReleasePart(bool& bFlag, T& part)
{
    bFlag = false;
    part.Clear();
}

}  // namespace

void j5_plus::random::CRandomDef::SetDefTestKind(const CRandomDefTestKind& part)
{
    SetPart(m_bDefTestKindEnable, m_defTestKind, part);
}

void j5_plus::random::CRandomDef::ReleaseDefTestKind()
{
    ReleasePart(m_bDefTestKindEnable, m_defTestKind);
}

void j5_plus::random::CRandomDef::SetDefBase(const CRandomDefBase& part)
{
    SetPart(m_bDefBaseEnable, m_defBase, part);
}

void j5_plus::random::CRandomDef::ReleaseDefBase()
{
    ReleasePart(m_bDefBaseEnable, m_defBase);
}

void j5_plus::random::CRandomDef::SetDefExcSys(const CRandomDefExcSys& part)
{
    SetPart(m_bDefExcSysEnable, m_defExcSys, part);
}

void j5_plus::random::CRandomDef::ReleaseDefExcSys()
{
    ReleasePart(m_bDefExcSysEnable, m_defExcSys);
}

void j5_plus::random::CRandomDef::SetDefRef(const CRandomDefRef& part)
{
    SetPart(m_bDefRefEnable, m_defRef, part);
}

void j5_plus::random::CRandomDef::ReleaseDefRef()
{
    ReleasePart(m_bDefRefEnable, m_defRef);
}

void j5_plus::random::CRandomDef::SetDefInpChList(const CRandomDefInpChList& part)
{
    SetPart(m_bDefInpChListEnable, m_defInpChList, part);
}

void j5_plus::random::CRandomDef::ReleaseDefInpChList()
{
    ReleasePart(m_bDefInpChListEnable, m_defInpChList);
}

void j5_plus::random::CRandomDef::SetDefSaveData(const CRandomDefSaveData& part)
{
    SetPart(m_bDefSaveDataEnable, m_defSaveData, part);
}

void j5_plus::random::CRandomDef::ReleaseDefSaveData()
{
    ReleasePart(m_bDefSaveDataEnable, m_defSaveData);
}

void j5_plus::random::CRandomDef::SetDefProbabilityDensity(const CRandomDefProbabilityDensity& part)
{
    SetPart(m_bDefProbabilityDensityEnable, m_defProbabilityDensity, part);
}

void j5_plus::random::CRandomDef::ReleaseDefProbabilityDensity()
{
    ReleasePart(m_bDefProbabilityDensityEnable, m_defProbabilityDensity);
}

void j5_plus::random::CRandomDef::SetDefRorNbr(const CRandomDefRorNbr& part)
{
    SetPart(m_bDefRorNbrEnable, m_defRorNbr, part);
}

void j5_plus::random::CRandomDef::ReleaseDefRorNbr()
{
    ReleasePart(m_bDefRorNbrEnable, m_defRorNbr);
}

void j5_plus::random::CRandomDef::SetDefRorNbrEx(const CRandomDefRorNbrEx& part)
{
    SetPart(m_bDefRorNbrExEnable, m_defRorNbrEx, part);
}

void j5_plus::random::CRandomDef::ReleaseDefRorNbrEx()
{
    ReleasePart(m_bDefRorNbrExEnable, m_defRorNbrEx);
}

void j5_plus::random::CRandomDef::SetDefSorTones(const CRandomDefSorTones& part)
{
    SetPart(m_bDefSorTonesEnable, m_defSorTones, part);
}

void j5_plus::random::CRandomDef::ReleaseDefSorTones()
{
    ReleasePart(m_bDefSorTonesEnable, m_defSorTones);
}

void j5_plus::random::CRandomDef::SetDefSafetyCheckInfo(CRandomDefSafetyCheckInfo& part)
{
    SetPart(m_bDefSafetyCheckInfoEnable, m_defSafetyCheckInfo,
            static_cast<const CRandomDefSafetyCheckInfo&>(part));
}

void j5_plus::random::CRandomDef::ReleaseDefSafetyCheckInfo()
{
    ReleasePart(m_bDefSafetyCheckInfoEnable, m_defSafetyCheckInfo);
}

void j5_plus::random::CRandomDef::SetDefAux(const CRandomDefAux& part)
{
    SetPart(m_bDefAuxEnable, m_defAux, part);
}

void j5_plus::random::CRandomDef::ReleaseDefAux()
{
    ReleasePart(m_bDefAuxEnable, m_defAux);
}

void j5_plus::random::CRandomDef::SetDefData(const CRandomDefData& part)
{
    SetPart(m_bDefDataEnable, m_defData, part);
}

void j5_plus::random::CRandomDef::ReleaseDefData()
{
    ReleasePart(m_bDefDataEnable, m_defData);
}

bool j5_plus::random::CRandomDef::GetObsFreqRange(uint64_t* pui64Beg, uint64_t* pui64End) const
{
    if (pui64Beg == nullptr || pui64End == nullptr || !m_bDefTestKindEnable || !m_bDefBaseEnable ||
        !m_bDefRefEnable)
        return false;
    if (!m_defBase.GetObsFreqRefRange())
        return m_defBase.GetObsFreqRange(pui64Beg, pui64End);

    double dDeltaF = 0.0;
    if (!m_defBase.GetDeltaF(&dDeltaF, nullptr) || !(dDeltaF > 0.0))
        return false;
    const uint64_t ui64Nline = m_defBase.GetNlineValue();
    double dLo = 0.0, dHi = 0.0;
    if (ui64Nline == 0 || !m_defRef.GetFreqRange(&dLo, &dHi))
        return false;

    double dBandLo = 0.0, dBandHi = 0.0;
    switch (m_defTestKind.GetTestKind()) {
    case rndconst::TEST_KIND_RANDOM:
    case rndconst::TEST_KIND_SINE_ON_RANDOM:
        break;
    case rndconst::TEST_KIND_RANDOM_ON_RANDOM:
        if (m_bDefRorNbrEnable) {
            m_defRorNbr.GetFreqRange(&dBandLo, &dBandHi, -1);
            dLo = std::min(dLo, dBandLo);
            dHi = std::max(dHi, dBandHi);
        }
        break;
    case rndconst::TEST_KIND_EXT_RANDOM_ON_RANDOM:
        if (m_bDefRorNbrExEnable) {
            m_defRorNbrEx.GetFreqRange(&dBandLo, &dBandHi, -1);
            dLo = std::min(dLo, dBandLo);
            dHi = std::max(dHi, dBandHi);
        }
        break;
    default:
        return false;
    }
    if (dLo > dHi)
        std::swap(dLo, dHi);
    return record_private::ObsFreqLines(dLo, dHi, dDeltaF, ui64Nline, pui64Beg, pui64End);
}

bool j5_plus::random::CRandomDef::MakeUseChExcSys(CComEnvExcSys* pSys) const
{
    if (pSys == nullptr)
        return false;
    pSys->Clear();
    *pSys = m_defTestKind.GetEnvExcSys();

    // The engine names its groups; a group the editing side left unnamed gets a stand-in.
    for (uint64_t i = 0; i < pSys->GetEnvExcGrpNum(); ++i) {
        if (!(*pSys)[i].GetName().empty())
            continue;
        CComEnvExcGrp grp = (*pSys)[i];
        grp.SetName("_DmyGrp" + std::to_string(i));
        (void)pSys->Change(i, grp);  // the index is below the count
    }
    // A random test drives one excitation group.
    if (pSys->GetEnvExcGrpNum() > 1) {
        CComEnvExcGrp first = (*pSys)[0];
        pSys->DeleteAll();
        pSys->Add(std::move(first));
    }
    if (!m_bDefAuxEnable)
        return true;

    CComEnvExcGrp aux;
    aux.SetName((pSys->GetEnvExcGrpNum() > 0 ? (*pSys)[0].GetName() : std::string()) + "_AUX1");
    for (uint64_t j = 0; j < m_defAux.GetElmNum(); ++j) {
        const CRandomDefAuxElm& elm = m_defAux[j];
        CComEnvOutChInfo ch;
        ch.SetName("AUX" + std::to_string(j));
        ch.SetModuleID(static_cast<int32_t>(elm.GetModuleID()));
        ch.SetChNo(static_cast<int32_t>(elm.GetChNo()));
        ch.SetPolarity(true);
        ch.SetOutChType(CComEnvOutChInfo::OUTCH_TYPE_AUX);
        aux.Add(std::move(ch));
    }
    pSys->Add(std::move(aux));
    return true;
}

bool j5_plus::random::CRandomDef::Serialize(CSerialData* pSerial)
{
    return record_private::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version().Optional(m_bDefTestKindEnable, m_defTestKind).Optional(m_bDefBaseEnable, m_defBase);
            io.Optional(m_bDefExcSysEnable, m_defExcSys).Optional(m_bDefRefEnable, m_defRef);
            io.Optional(m_bDefInpChListEnable, m_defInpChList).Optional(m_bDefSaveDataEnable, m_defSaveData);
            io.Optional(m_bDefProbabilityDensityEnable, m_defProbabilityDensity);
            io.Optional(m_bDefRorNbrEnable, m_defRorNbr).Optional(m_bDefRorNbrExEnable, m_defRorNbrEx);
            io.Optional(m_bDefSorTonesEnable, m_defSorTones);
            io.Val(m_bContData).Val(m_bCheckResult).Enum(m_ePseudoResp);
            io.Optional(m_bDefSafetyCheckInfoEnable, m_defSafetyCheckInfo)
                .Optional(m_bDefAuxEnable, m_defAux);
            io.Optional(m_bDefDataEnable, m_defData);
        });
}
