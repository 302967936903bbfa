// Set-up of the tolerance checkers from a random test definition.
#include "com_def/com_def_data_tol.h"
#include "common/data_array/data_array_integer_t_private.h"
#include "random/random_def.h"
#include "random/random_def_base.h"
#include "random/random_def_inp_ch.h"
#include "random/random_def_ref.h"
#include "random/random_def_ror_nbr.h"
#include "random/random_def_ror_nbr_ex.h"
#include "random/random_def_test_kind.h"
#include "random_hw/random_hw_tol_check.h"

#include <vector>

using j5_plus::com_def::CComDefDataTol;
using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CDataArrayIntegerT;
using j5_plus::random::CRandomDef;
using namespace j5_plus::random_hw;

namespace {

constexpr int32_t kKindRor = 3;
constexpr int32_t kKindRorEx = 4;

// The checker's limits as one tolerance record over its lines.
CComDefDataTol LimitsOf(const CRandomHwTolCheck& chk)
{
    CComDefDataTol tol;
    tol.SetAbortUpper(chk.GetAbortUpper());
    if (chk.GetAbortLowerEnable())
        tol.SetAbortLower(chk.GetAbortLower());
    if (chk.GetAlarmUpperEnable())
        tol.SetAlarmUpper(chk.GetAlarmUpper());
    if (chk.GetAlarmLowerEnable())
        tol.SetAlarmLower(chk.GetAlarmLower());
    return tol;
}

}  // namespace

bool CRandomHwTolCheck::Setup(const CRandomDef& def, int64_t iSpectrum, std::span<const double> aMergedRef,
                              std::span<const int64_t> aBandIndex)
{
    Clear();
    // The observation lines of the base settings, the lines the control core is set up on.
    uint64_t ui64First = 0;
    uint64_t ui64Last = 0;
    if (!def.GetDefBase().GetObsFreqRange(&ui64First, &ui64Last) || ui64Last < ui64First)
        return false;
    const size_t n = static_cast<size_t>(ui64Last - ui64First + 1);
    const auto eFmax = def.GetDefBase().GetFreqRange();
    const auto eNline = def.GetDefBase().GetNline();

    if (iSpectrum >= 0) {
        const auto& list = def.GetDefInpChList();
        if (static_cast<uint64_t>(iSpectrum) >= list.GetChNum())
            return false;
        const auto& ch = list.GetElmByIndex(static_cast<uint64_t>(iSpectrum));
        if (static_cast<int32_t>(ch.GetInpChMode()) == 0 || !ch.GetDefInpChPsdEnable())
            return false;
        const auto& psd = ch.GetDefInpChPsd();
        return Setup(iSpectrum, psd.GetDefPsd(), psd.GetDefTol(), eFmax, eNline, ui64First, ui64Last, nullptr,
                     psd.GetMultiplyLevel());
    }

    if (!aMergedRef.empty() && aMergedRef.size() != n)
        return false;
    const auto& ref = def.GetDefRef();
    if (!Setup(kReference, ref.GetDefPsd(), ref.GetDefTol(), eFmax, eNline, ui64First, ui64Last,
               aMergedRef.empty() ? nullptr : aMergedRef.data(), true))
        return false;
    if (aBandIndex.empty())
        return true;

    // The bands bring their own tolerance factors on their lines; the band definition merges
    // them into the reference's limits.
    const int32_t iKind = static_cast<int32_t>(def.GetDefTestKind().GetTestKind());
    if (aBandIndex.size() != n || aMergedRef.size() != n || (iKind != kKindRor && iKind != kKindRorEx)) {
        Clear();
        return false;
    }
    CDataArrayFloatT<double> aMerge;
    aMerge.SetSize(n, aMergedRef.data());
    CDataArrayIntegerT<int64_t> aIndex;
    aIndex.assign(aBandIndex.begin(), aBandIndex.end());
    CComDefDataTol limits = LimitsOf(*this);
    std::vector<CRandomHwTolWidth> aWidth;
    bool bMerged = false;
    if (iKind == kKindRor) {
        const auto& nbr = def.GetDefRorNbr();
        bMerged = nbr.GetNbrTolData(aMerge, aIndex, &limits);
        for (uint64_t i = 0; i < nbr.GetElmNum(); ++i)
            aWidth.push_back({nbr.GetElmByIndex(i).GetAlarmWidth(), nbr.GetElmByIndex(i).GetAbortWidth()});
    } else {
        const auto& nbr = def.GetDefRorNbrEx();
        bMerged = nbr.GetNbrTolData(aMerge, aIndex, &limits);
        for (uint64_t i = 0; i < nbr.GetElmNum(); ++i)
            aWidth.push_back({nbr.GetElmByIndex(i).GetAlarmWidth(), nbr.GetElmByIndex(i).GetAbortWidth()});
    }
    if (!bMerged || !SetBands(limits, aBandIndex, aWidth, iKind == kKindRorEx)) {
        Clear();
        return false;
    }
    return true;
}

bool CRandomHwTolCheckSet::SetupAll(const CRandomDef& def)
{
    ClearChannels();
    if (!m_ref.Setup(def, CRandomHwTolCheck::kReference, {}, {}))
        return false;
    const auto& list = def.GetDefInpChList();
    CDataArrayIntegerT<uint64_t> aUsed;
    if (!list.GetUseInpChIndexList(&aUsed))
        return false;
    for (uint64_t i = 0; i < list.GetChNum(); ++i) {
        const auto& ch = list.GetElmByIndex(i);
        if (static_cast<int32_t>(ch.GetInpChMode()) == 0 || !ch.GetDefInpChPsdEnable())
            continue;
        CRandomHwTolCheck chk;
        if (!chk.Setup(def, static_cast<int64_t>(i), {}, {}))
            continue;  // a channel whose tolerance cannot be formed is not checked
        // The channel's row is its position among the used channels.
        size_t nRow = 0;
        for (size_t p = 0; p < aUsed.size(); ++p) {
            if (aUsed[p] == i) {
                nRow = p;
                break;
            }
        }
        if (!AddChannel(std::move(chk), nRow))
            return false;
    }
    return true;
}
