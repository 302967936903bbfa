#pragma once

#include "common/data_array/data_array_bool.h"
#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"
#include "random/random_def.h"
#include "random_hw/random_hw_psd_ctrl.h"

#include <cstddef>
#include <cstdint>

namespace j5_plus::random_hw {

// The narrow-band merge of a random-on-random test: the control core's reference built from the
// base reference and the present band positions (the band definition's merge rule), the band
// of every line, and the reference checker set up again for that reference with the bands'
// tolerances. The control core calls it on the control thread through `CRandomHwBandMerger`
// whenever its reference must follow the bands.
//
// `Setup` keeps a copy of the definition and sizes the work arrays; the merge works in them
// (the band definition and the checker's own set-up still allocate what they need).
class CRandomHwRorMerge final : public CRandomHwBandMerger {
public:
    CRandomHwRorMerge() = default;
    ~CRandomHwRorMerge() override;

    // Takes the definition of a test whose control core has `nLines` observation lines.
    // False, merging nothing afterwards, for a test kind other than 3 and 4 or no lines.
    [[nodiscard]] bool Setup(const random::CRandomDef& def, size_t nLines);

    // With `bMerge`: the merged reference and band index at the core's band positions handed
    // to the core, then the reference checker with the bands. Without: the checker for the
    // plain reference the core holds. A merge the band definition refuses leaves the plain
    // reference without bands; a checker that cannot be set up leaves the reference unchecked.
    void MergeBands(CRandomHwPsdCtrl& ctrl, bool bMerge) override;
    // The reference checker for the core's reference, with the bands when its band index
    // names any.
    void SetupRefChecker(CRandomHwPsdCtrl& ctrl) override;

private:
    bool m_bSetup = false;
    int32_t m_iKind = 0;
    random::CRandomDef m_def;
    common::CDataArrayFloatT<double> m_aBase;
    common::CDataArrayFloatT<double> m_aMerge;
    common::CDataArrayIntegerT<int64_t> m_aIndex;
    common::CDataArrayFloatT<double> m_aCentre;  // test kind 4: band positions
    common::CDataArrayBool m_aActive;            // test kind 4: bands that take part
};

}  // namespace j5_plus::random_hw
