#pragma once

// A small random test definition for the tests of the control core against the random
// records: 200 Hz over 400 lines (0.5 Hz, observation lines 1 to 400), a flat reference of 0.01
// from 20 to 100 Hz with abort limits ×2 / ×0.5 and alarm limits ×1.5 / ×0.75, and the input
// channels given by their modes.

#include "com_random/com_random_def_psd.h"
#include "com_random/com_random_def_psd_bp.h"
#include "com_random/com_random_def_tol.h"
#include "random/random_def.h"

#include <cstdint>
#include <vector>

namespace random_hw_record_test {

using namespace j5_plus::random;
using j5_plus::com_random::CComRandomDefInpChPsd;
using j5_plus::com_random::CComRandomDefPsd;
using j5_plus::com_random::CComRandomDefPsdBp;
using j5_plus::com_random::CComRandomDefPsdBpElm;
using j5_plus::com_random::CComRandomDefTol;
namespace rdc = j5_plus::com_random::comrandom_def_const;

inline CComRandomDefPsd FlatPsd(double dLevel)
{
    CComRandomDefPsdBp bp;
    for (const double f : {20.0, 100.0}) {
        CComRandomDefPsdBpElm e;
        e.SetBpFreq(f);
        e.SetBpLevel(dLevel);
        bp.Add(e);
    }
    CComRandomDefPsd psd;
    psd.SetDefPsdBp(bp);
    return psd;
}

inline CComRandomDefTol Tolerance()
{
    CComRandomDefTol tol;
    tol.SetAlarmUsed(true);
    tol.SetLowerUsed(true);
    tol.SetAlarmUpper(1.5);
    tol.SetAlarmLower(0.75);
    tol.SetAlarmWidth(1.0);
    tol.SetAbortUpper(2.0);
    tol.SetAbortLower(0.5);
    tol.SetAbortWidth(1.0);
    return tol;
}

// One channel element per mode; a channel with `bPsd` carries its own flat PSD of 0.04 with the
// tolerance above and follows the level.
struct ChSpec {
    int32_t iMode;
    bool bPsd = false;
};

inline CRandomDef Definition(const std::vector<ChSpec>& aCh, rdc::TEST_KIND eKind = rdc::TEST_KIND_RANDOM)
{
    CRandomDef def;
    CRandomDefTestKind kind;
    kind.SetTestKind(eKind);
    def.SetDefTestKind(kind);
    CRandomDefBase base;
    base.SetFreqRange(j5_plus::com_def::comdefsystemconst::FMAX(18));
    base.SetNline(j5_plus::com_def::comdefsystemconst::NLINE(7));
    base.SetObsFreq(200.0);
    base.SetCtrlAveM(1);
    base.SetCtrlAveE(1);
    def.SetDefBase(base);
    CRandomDefRef ref;
    ref.SetDefPsd(FlatPsd(0.01));
    ref.SetDefTol(Tolerance());
    def.SetDefRef(ref);
    CRandomDefInpChList list;
    for (size_t i = 0; i < aCh.size(); ++i) {
        CRandomDefInpChElm elm;
        elm.SetModuleID(1);
        elm.SetChNo(static_cast<int32_t>(i));
        elm.SetInpChMode(CRandomDefInpChElm::INPCH_MODE(aCh[i].iMode));
        if (aCh[i].bPsd) {
            CComRandomDefInpChPsd chPsd;
            chPsd.SetDefPsd(FlatPsd(0.04));
            chPsd.SetDefTol(Tolerance());
            chPsd.SetMultiplyLevel(true);
            elm.SetDefInpChPsd(chPsd);
        }
        list.Add(elm);
    }
    def.SetDefInpChList(list);
    return def;
}

}  // namespace random_hw_record_test
