#include "random_hw/random_hw_ror_merge.h"

#include "random_hw/random_hw_tol_check.h"

#include <algorithm>

using namespace j5_plus::random_hw;

CRandomHwRorMerge::~CRandomHwRorMerge() = default;

bool CRandomHwRorMerge::Setup(const random::CRandomDef& def, size_t nLines)
{
    m_bSetup = false;
    m_iKind = static_cast<int32_t>(def.GetDefTestKind().GetTestKind());
    if ((m_iKind != 3 && m_iKind != 4) || nLines == 0)
        return false;
    m_def = def;
    m_aBase.SetSize(nLines, 0.0);
    m_aMerge.SetSize(nLines, 0.0);
    m_aIndex.assign(nLines, -1);
    const uint64_t ui64Bands = m_iKind == 4 ? def.GetDefRorNbrEx().GetElmNum() : 0;
    m_aCentre.SetSize(ui64Bands, 0.0);
    (void)m_aActive.SetSize(ui64Bands, false);
    m_bSetup = true;
    return true;
}

void CRandomHwRorMerge::MergeBands(CRandomHwPsdCtrl& ctrl, bool bMerge)
{
    if (!m_bSetup)
        return;
    if (bMerge) {
        const std::span<const double> aRef = ctrl.GetRefPsd();
        if (aRef.size() != m_aBase.size())
            return;
        std::copy(aRef.begin(), aRef.end(), m_aBase.begin());
        // A merge the band definition refuses leaves the plain reference without bands.
        std::copy(aRef.begin(), aRef.end(), m_aMerge.begin());
        std::fill(m_aIndex.begin(), m_aIndex.end(), -1);
        const double df = ctrl.GetDeltaF();
        const double f0 = static_cast<double>(ctrl.GetFirstLine()) * df;
        if (m_iKind == 3) {
            (void)m_def.GetDefRorNbr().MakeMargeNbrSpec(&m_aMerge, &m_aIndex, m_aBase, ctrl.GetBaseFreq(), df,
                                                        f0, false);
        } else {
            const std::span<const double> aFreq = ctrl.GetBandFreq();
            const std::span<const uint8_t> aOn = ctrl.GetBandActive();
            for (size_t j = 0; j < m_aCentre.size(); ++j) {
                m_aCentre[j] = j < aFreq.size() ? aFreq[j] : 0.0;
                m_aActive[j] = j < aOn.size() && aOn[j] != 0;
            }
            (void)m_def.GetDefRorNbrEx().MakeMargeNbrSpec(&m_aMerge, &m_aIndex, m_aBase, m_aCentre, m_aActive,
                                                          df, f0);
        }
        if (m_aMerge.size() != m_aBase.size() || m_aIndex.size() != m_aBase.size()) {
            m_aMerge.SetSize(m_aBase.size(), m_aBase.data());
            m_aIndex.assign(m_aBase.size(), -1);
        }
        (void)ctrl.SetMergedRef(m_aMerge, m_aIndex);
    }
    SetupRefChecker(ctrl);
}

void CRandomHwRorMerge::SetupRefChecker(CRandomHwPsdCtrl& ctrl)
{
    if (!m_bSetup)
        return;
    const std::span<const int64_t> aMap = ctrl.GetBandMap();
    const bool bBands = std::any_of(aMap.begin(), aMap.end(), [](int64_t i) { return i >= 0; });
    // A checker that cannot be set up is left empty: the reference goes unchecked.
    (void)ctrl.GetTolCheck().GetRef().Setup(m_def, CRandomHwTolCheck::kReference, ctrl.GetCtrlRef(),
                                            bBands ? aMap : std::span<const int64_t>{});
}
