#pragma once

#include "random/random_def_aux.h"
#include "random/random_def_base.h"
#include "random/random_def_data.h"
#include "random/random_def_exc_sys.h"
#include "random/random_def_inp_ch.h"
#include "random/random_def_probability_density.h"
#include "random/random_def_ref.h"
#include "random/random_def_ror_nbr.h"
#include "random/random_def_ror_nbr_ex.h"
#include "random/random_def_safety_check_info.h"
#include "random/random_def_save_data.h"
#include "random/random_def_sor_tones.h"
#include "random/random_def_test_kind.h"

#include <cstdint>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::com_system {
class CComEnvExcSys;
}

namespace j5_plus::random {

// One random test definition: every part with its presence flag, the continuation flag, the
// check result, the pseudo-response mode and the data derived from the rest. Its byte form is
// the test-begin payload of the random test type; each side owns its own copy. A plain value
// used by one thread at a time.
class CRandomDef {
public:
    // 0, 1 or 2: how the closed-loop control re-seeds its response (0 also rescales the held
    // average on a level change).
    enum PSEUDO_RESP : int32_t {};

    CRandomDef() = default;
    CRandomDef(const CRandomDef&) = default;
    // The source is left cleared (its parts moved out).
    CRandomDef(CRandomDef&& src) noexcept;
    CRandomDef& operator=(const CRandomDef& src);
    CRandomDef& operator=(CRandomDef&& src) noexcept;
    virtual ~CRandomDef();

    // Each flag and its part (absent parts too), the three settings, in member order.
    bool operator==(const CRandomDef& other) const;
    bool operator!=(const CRandomDef& other) const { return !(*this == other); }

    // Every flag false, mode 0, every part cleared.
    void Clear();

    // Each part: its flag, the part as held (cleared while absent), a setter that copies it in
    // and raises the flag, and a release that drops the flag and clears the part.
    bool GetDefTestKindEnable() const { return m_bDefTestKindEnable; }
    const CRandomDefTestKind& GetDefTestKind() const { return m_defTestKind; }
    void SetDefTestKind(const CRandomDefTestKind& part);
    void ReleaseDefTestKind();
    bool GetDefBaseEnable() const { return m_bDefBaseEnable; }
    const CRandomDefBase& GetDefBase() const { return m_defBase; }
    void SetDefBase(const CRandomDefBase& part);
    void ReleaseDefBase();
    bool GetDefExcSysEnable() const { return m_bDefExcSysEnable; }
    const CRandomDefExcSys& GetDefExcSys() const { return m_defExcSys; }
    void SetDefExcSys(const CRandomDefExcSys& part);
    void ReleaseDefExcSys();
    bool GetDefRefEnable() const { return m_bDefRefEnable; }
    const CRandomDefRef& GetDefRef() const { return m_defRef; }
    void SetDefRef(const CRandomDefRef& part);
    void ReleaseDefRef();
    bool GetDefInpChListEnable() const { return m_bDefInpChListEnable; }
    const CRandomDefInpChList& GetDefInpChList() const { return m_defInpChList; }
    void SetDefInpChList(const CRandomDefInpChList& part);
    void ReleaseDefInpChList();
    bool GetDefSaveDataEnable() const { return m_bDefSaveDataEnable; }
    const CRandomDefSaveData& GetDefDataSave() const { return m_defSaveData; }
    void SetDefSaveData(const CRandomDefSaveData& part);
    void ReleaseDefSaveData();
    bool GetDefProbabilityDensityEnable() const { return m_bDefProbabilityDensityEnable; }
    const CRandomDefProbabilityDensity& GetDefProbabilityDensity() const { return m_defProbabilityDensity; }
    void SetDefProbabilityDensity(const CRandomDefProbabilityDensity& part);
    void ReleaseDefProbabilityDensity();
    bool GetDefRorNbrEnable() const { return m_bDefRorNbrEnable; }
    const CRandomDefRorNbr& GetDefRorNbr() const { return m_defRorNbr; }
    void SetDefRorNbr(const CRandomDefRorNbr& part);
    void ReleaseDefRorNbr();
    bool GetDefRorNbrExEnable() const { return m_bDefRorNbrExEnable; }
    const CRandomDefRorNbrEx& GetDefRorNbrEx() const { return m_defRorNbrEx; }
    void SetDefRorNbrEx(const CRandomDefRorNbrEx& part);
    void ReleaseDefRorNbrEx();
    bool GetDefSorTonesEnable() const { return m_bDefSorTonesEnable; }
    const CRandomDefSorTones& GetDefSorTones() const { return m_defSorTones; }
    void SetDefSorTones(const CRandomDefSorTones& part);
    void ReleaseDefSorTones();
    // Measured data, status or control data of an interrupted run travel with the definition.
    bool GetContData() const { return m_bContData; }
    void SetContData(bool b) { m_bContData = b; }
    // The definition passed the editing side's check; the engine refuses one that did not.
    bool GetCheckResult() const { return m_bCheckResult; }
    void SetCheckResult(bool b) { m_bCheckResult = b; }
    PSEUDO_RESP GetPseudoResp() const { return m_ePseudoResp; }
    void SetPseudoResp(PSEUDO_RESP e) { m_ePseudoResp = e; }
    bool GetDefSafetyCheckInfoEnable() const { return m_bDefSafetyCheckInfoEnable; }
    const CRandomDefSafetyCheckInfo& GetDefSafetyCheckInfo() const { return m_defSafetyCheckInfo; }
    void SetDefSafetyCheckInfo(CRandomDefSafetyCheckInfo& part);
    void ReleaseDefSafetyCheckInfo();
    bool GetDefAuxEnable() const { return m_bDefAuxEnable; }
    const CRandomDefAux& GetDefAux() const { return m_defAux; }
    void SetDefAux(const CRandomDefAux& part);
    void ReleaseDefAux();
    bool GetDefDataEnable() const { return m_bDefDataEnable; }
    const CRandomDefData& GetDefData() const { return m_defData; }
    void SetDefData(const CRandomDefData& part);
    void ReleaseDefData();

    // Computes the derived data from the other parts (their flags not looked at) and marks it
    // present. False when a part cannot be sampled or merged; the derived data is then absent
    // (what was filled before the failure stays in it but does not travel).
    bool CreateDefData();

    // The observation range as analysis lines: from the base settings alone, or (with
    // `ObsFreqRefRange`) from the reference profile's range widened by the narrow bands'.
    // False, outputs untouched, for a null pointer, an absent test kind, base or reference,
    // unknown codes or test kind, a reference without a profile, or a range that holds no
    // line (never a last line before the first).
    bool GetObsFreqRange(uint64_t* pui64Beg, uint64_t* pui64End) const;

    // The excitation system the engine drives: the test kind's, cut to its first group (with a
    // name made up for unnamed groups), plus one group of level outputs for the auxiliary
    // outputs when they are present. False for a null target.
    bool MakeUseChExcSys(com_system::CComEnvExcSys* pSys) const;

    // Version 1, then each part as its presence byte and (while present) its record, with the
    // continuation flag, the check result and the mode (64-bit) after the tones. Reading clears
    // first and again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    bool m_bDefTestKindEnable = false;
    CRandomDefTestKind m_defTestKind;
    bool m_bDefBaseEnable = false;
    CRandomDefBase m_defBase;
    bool m_bDefExcSysEnable = false;
    CRandomDefExcSys m_defExcSys;
    bool m_bDefRefEnable = false;
    CRandomDefRef m_defRef;
    bool m_bDefInpChListEnable = false;
    CRandomDefInpChList m_defInpChList;
    bool m_bDefSaveDataEnable = false;
    CRandomDefSaveData m_defSaveData;
    bool m_bDefProbabilityDensityEnable = false;
    CRandomDefProbabilityDensity m_defProbabilityDensity;
    bool m_bDefRorNbrEnable = false;
    CRandomDefRorNbr m_defRorNbr;
    bool m_bDefRorNbrExEnable = false;
    CRandomDefRorNbrEx m_defRorNbrEx;
    bool m_bDefSorTonesEnable = false;
    CRandomDefSorTones m_defSorTones;
    bool m_bContData = false;
    bool m_bCheckResult = false;
    PSEUDO_RESP m_ePseudoResp = PSEUDO_RESP(0);
    bool m_bDefSafetyCheckInfoEnable = false;
    CRandomDefSafetyCheckInfo m_defSafetyCheckInfo;
    bool m_bDefAuxEnable = false;
    CRandomDefAux m_defAux;
    bool m_bDefDataEnable = false;
    CRandomDefData m_defData;
};

}  // namespace j5_plus::random
