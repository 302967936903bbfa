// Derives the data a random test definition sends along (`CRandomDef::CreateDefData`).

#include "com_def/com_def_data_tol.h"
#include "com_def/comdef_system_const.h"
#include "com_sine/com_sine_sub.h"
#include "common/data_array/data_array_bool.h"
#include "common/mat_basic.h"
#include "random/random_def.h"

#include <cmath>
#include <cstdint>
#include <utility>

using namespace j5_plus::random;
using j5_plus::com_def::CComDefDataProfTol;
using j5_plus::com_def::CComDefDataTol;
using j5_plus::common::CDataArrayBool;
using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CDataArrayIntegerT;
using j5_plus::common::CMatBasic;
namespace rndconst = j5_plus::com_random::comrandom_def_const;
namespace sineconst = j5_plus::com_sine::comsine_def_const;
namespace sysconst = j5_plus::com_def::comdefsystemconst;

namespace {

using Arr = CDataArrayFloatT<double>;

// The limit lines a tone group uses, as its flags select them.
struct ToneLimits {
    bool bAlarm = false;
    bool bLower = false;
};

// The four limit lines of a tone scaled from its reference `aRef`, on the lines that hold a
// value; a line without value keeps the no-value mark.
CComDefDataTol ToneTol(const CRandomDefSorToneElm& tone, const Arr& aRef, ToneLimits lim)
{
    const auto scaled = [&aRef](double dRatio) {
        Arr a(aRef);
        for (double& v : a)
            if (v != CMatBasic::kMissingValue)
                v *= dRatio;
        return a;
    };
    CComDefDataTol tol;
    tol.SetAbortUpper(scaled(tone.GetAbortUpper()));
    if (lim.bLower)
        tol.SetAbortLower(scaled(tone.GetAbortLower()));
    if (lim.bAlarm)
        tol.SetAlarmUpper(scaled(tone.GetAlarmUpper()));
    if (lim.bAlarm && lim.bLower)
        tol.SetAlarmLower(scaled(tone.GetAlarmLower()));
    return tol;
}

// Tones standing at fixed frequencies: one table entry and one value per tone.
void FixedTones(const CRandomDefSorTones& tones, ToneLimits lim, CRandomDefDataSorTones* pOut)
{
    Arr aFreq;
    for (uint64_t i = 0; i < tones.GetElmNum(); ++i) {
        const CRandomDefSorToneElm& tone = tones[i];
        aFreq.push_back(tone.GetFreqRat() * tones.GetBaseFreq());
        Arr aRef;
        aRef.push_back(tone.GetLevelRat() * tones.GetBaseLevel());
        CRandomDefDataSorToneElm elm;
        elm.SetBegIndex(0);
        elm.SetEndIndex(0);
        elm.SetDefDataTol(ToneTol(tone, aRef, lim));
        elm.SetToneRef(aRef);
        pOut->Add(std::move(elm));
    }
    pOut->SetFreq(aFreq);
}

// A sweeping tone's reference on the `aLineFreq` lines (line j at (j + 1) × Δf), from its
// profile sampled at the tone's own spacing and scaled by its ratios. Lines the profile does
// not reach keep the no-value mark. False when the profile gives no point.
bool SweepingTone(const CRandomDefSorTones& tones, const CRandomDefSorToneElm& tone,
                  j5_plus::common::CUnitCtrl::DIM_CODE eUnit, const Arr& aLineFreq, double dDeltaF,
                  ToneLimits lim, CRandomDefDataSorToneElm* pOut)
{
    using namespace j5_plus::com_sine;
    const uint64_t n = aLineFreq.size();
    Arr aRef;
    aRef.SetSize(n, CMatBasic::kMissingValue);

    Arr aProfFreq, aProfLevel;
    const uint64_t ui64Count = com_sine_sub::CreateProfData(
        tones.GetDefProf(), nullptr, eUnit, com_sine_sub::DATA_RES_LINEAR, sineconst::DATAREC_MODE_STANDARD,
        dDeltaF / tone.GetFreqRat(), false, false, &aProfFreq, &aProfLevel, nullptr, nullptr, nullptr,
        nullptr, nullptr);
    // A profile that gives no point (or fewer than it claims) has nothing to follow.
    if (ui64Count == 0 || aProfFreq.size() < ui64Count || aProfLevel.size() < ui64Count)
        return false;
    Arr aToneFreq(aProfFreq), aToneLevel(aProfLevel);
    for (uint64_t k = 0; k < ui64Count; ++k) {
        aToneFreq[k] *= tone.GetFreqRat();
        aToneLevel[k] *= tone.GetLevelRat();
    }

    // A first point between lines is not one of the tone's lines: start from the next point.
    uint64_t p =
        CMatBasic::DoubleCmpByRatio(CMatBasic::TrimValStep(aToneFreq[0], dDeltaF, CMatBasic::TRIM_UP),
                                    aToneFreq[0], 1e-5) > 0
            ? 1
            : 0;
    double dLevel = 0.0;
    double dFreqPrev = n > 0 ? aLineFreq[0] : 0.0;
    bool bAny = false;
    uint64_t ui64Beg = 0;
    uint64_t ui64End = n > 0 ? n - 1 : 0;
    for (uint64_t j = 0; j < n && p < ui64Count; ++j) {
        const double dFreq = aLineFreq[j];
        const double dProfFreq = aToneFreq[p];
        const int iCmp = CMatBasic::DoubleCmpByRatio(dFreq, dProfFreq, 1e-5);
        if (iCmp < 0) {
            dFreqPrev = dFreq;
            continue;
        }
        if (iCmp == 0) {
            dLevel = aToneLevel[p];
        } else {
            if (dLevel == 0.0)
                dLevel = aToneLevel[p++];
            // The profile point lies below this line: take the level along the log-log segment
            // towards the next point. The first line has no line below it to measure the segment
            // from, so a point below it (a profile that starts at 0 Hz or lies below the first
            // line) keeps its own level there instead of failing the whole definition.
            const double dA = std::log(dFreqPrev);
            const double dD = std::log(dFreq) - dA;
            if (dD != 0.0 && p < ui64Count) {
                const double dSlope = (std::log(aToneLevel[p]) - std::log(dLevel)) / dD;
                dLevel = std::exp(std::log(dLevel) + dSlope * (std::log(dProfFreq) - dA));
            }
        }
        aRef[j] = dLevel;
        if (!bAny) {
            bAny = true;
            ui64Beg = j;
        }
        if (++p >= ui64Count) {
            ui64End = j;
            break;
        }
        dFreqPrev = dFreq;
    }
    pOut->SetBegIndex(ui64Beg);
    pOut->SetEndIndex(ui64End);
    pOut->SetDefDataTol(ToneTol(tone, aRef, lim));
    pOut->SetToneRef(aRef);
    return true;
}

}  // namespace

bool j5_plus::random::CRandomDef::CreateDefData()
{
    m_bDefDataEnable = false;
    m_defData.Clear();

    const sysconst::FMAX eFmax = m_defBase.GetFreqRange();
    const sysconst::NLINE eNline = m_defBase.GetNline();
    const com_random::CComRandomDefPsd& refPsd = m_defRef.GetDefPsd();
    const com_random::CComRandomDefTol& refTol = m_defRef.GetDefTol();

    Arr aFreq;
    if (!refPsd.GetDataArray(eFmax, eNline, &aFreq, nullptr))
        return false;
    m_defData.SetFreq(aFreq);

    for (uint64_t i = 0; i < m_defInpChList.GetChNum(); ++i) {
        const CRandomDefInpChElm& ch = m_defInpChList[i];
        if (ch.GetInpChMode() == CRandomDefInpChElm::INPCH_MODE_NONE || !ch.GetDefInpChPsdEnable())
            continue;
        const com_random::CComRandomDefInpChPsd& chPsd = ch.GetDefInpChPsd();
        if (!chPsd.GetDefPsdEnable() || !chPsd.GetDefTolEnable())
            return false;
        Arr aValues;
        CComDefDataProfTol entry;
        if (!chPsd.GetDefPsd().GetDataArray(eFmax, eNline, nullptr, &aValues) ||
            !chPsd.GetDefTol().GetTolData(eFmax, eNline, &entry, &aValues, nullptr))
            return false;
        entry.SetObserve(aValues);
        m_defData.AddInpCh(std::move(entry));
    }

    const uint64_t n = sysconst::ConvCodeToNline(eNline);
    const double dDeltaF = n == 0 ? 0.0 : sysconst::ConvCodeToFmax(eFmax) / static_cast<double>(n);

    switch (m_defTestKind.GetTestKind()) {
    case rndconst::TEST_KIND_RANDOM:
        break;
    case rndconst::TEST_KIND_SINE_ON_RANDOM: {
        const ToneLimits lim{m_defSorTones.GetAlarmUsed(), m_defSorTones.GetLowerUsed()};
        CRandomDefDataSorTones result;
        if (m_defSorTones.GetSweepMode() == sineconst::SWEEP_MODE_NONE) {
            FixedTones(m_defSorTones, lim, &result);
        } else {
            if (!m_defSorTones.GetDefProfEnable())
                return false;
            Arr aLineFreq;
            aLineFreq.SetSize(n);
            if (!CMatBasic::CreateSeqLin(dDeltaF, dDeltaF, n, aLineFreq.data()))
                return false;
            const auto eUnit = m_defBase.GetCtrlUnitInfo().GetCtrlUnitType();
            for (uint64_t k = 0; k < m_defSorTones.GetElmNum(); ++k) {
                CRandomDefDataSorToneElm elm;
                if (!SweepingTone(m_defSorTones, m_defSorTones[k], eUnit, aLineFreq, dDeltaF, lim, &elm))
                    return false;
                result.Add(std::move(elm));
            }
            result.SetFreq(aLineFreq);
        }
        m_defData.SetDefDataSorTones(result);
        break;
    }
    case rndconst::TEST_KIND_RANDOM_ON_RANDOM:
    case rndconst::TEST_KIND_EXT_RANDOM_ON_RANDOM: {
        // The bands are merged once at their start to prove they can be; nothing of the result
        // is kept.
        Arr aRefValues;
        CComDefDataTol tol;
        if (!refPsd.GetDataArray(eFmax, eNline, nullptr, &aRefValues) ||
            !refTol.GetTolData(eFmax, eNline, &tol, &aRefValues, nullptr))
            return false;
        Arr aMarge;
        CDataArrayIntegerT<int64_t> aIndex;
        CComDefDataTol margeTol(tol);
        if (m_defTestKind.GetTestKind() == rndconst::TEST_KIND_RANDOM_ON_RANDOM) {
            double dBegin = 0.0;
            if (m_defRorNbr.GetBeginFreqEnable()) {
                dBegin = m_defRorNbr.GetBeginFreq();
            } else {
                switch (static_cast<int32_t>(m_defRorNbr.GetDirectMode())) {
                case 17:  // one-way forward
                case 33:  // round trips starting forward
                    dBegin = m_defRorNbr.GetBaseFreqMin();
                    break;
                case 18:  // one-way reverse
                case 34:  // round trips starting reverse
                    dBegin = m_defRorNbr.GetBaseFreqMax();
                    break;
                default:
                    return false;
                }
            }
            if (!m_defRorNbr.MakeMargeNbrSpec(&aMarge, &aIndex, aRefValues, dBegin, dDeltaF, 0.0, false) ||
                !m_defRorNbr.GetNbrTolData(aMarge, aIndex, &margeTol))
                return false;
        } else {
            Arr aBegFreq;
            if (!m_defRorNbrEx.GetBegFreq(&aBegFreq))
                return false;
            CDataArrayBool aActive;
            aActive.SetSize(m_defRorNbrEx.GetElmNum(), true);
            if (!m_defRorNbrEx.MakeMargeNbrSpec(&aMarge, &aIndex, aRefValues, aBegFreq, aActive, dDeltaF,
                                                0.0) ||
                !m_defRorNbrEx.GetNbrTolData(aMarge, aIndex, &margeTol))
                return false;
        }
        break;
    }
    default:
        return false;
    }
    m_bDefDataEnable = true;
    return true;
}
