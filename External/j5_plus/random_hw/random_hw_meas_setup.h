#pragma once

#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"
#include "common/unit_ctrl.h"
#include "random_hw/random_hw_psd_ctrl.h"

#include <cstdint>
#include <vector>

namespace j5_plus::random {
class CRandomDef;
}

namespace j5_plus::random_hw {

class CRandomHwTolCheckSet;

// Unit converters and constants shared by the whole random engine, built on first use and
// read-only afterwards, so any thread may use them.
class CRandomHwUnit final {
public:
    // Amplitude decibels: `ConvItoD` dB → ratio 10^(dB / 20), `ConvDtoI` back 20 · log10.
    static const common::CUnitCtrl& AmpDb();
    // Power decibels: 10^(dB / 10) and 10 · log10.
    static const common::CUnitCtrl& PowDb();
    // −90 dB as a power ratio: the floor of the transfer-function update mask.
    static constexpr double sm_dPowRatMinus90dB = 1e-9;
    // 0.4 dB as an amplitude ratio: the correction threshold of the sine-on-random tones.
    static constexpr double sm_dAmpRat0p4dB = 1.0471285480508996;
    // Empty arrays for optional arguments.
    static const common::CDataArrayIntegerT<uint64_t>& EmptyIndexArray();
    static const common::CDataArrayFloatT<double>& EmptyArray();
};

// The measurement set-up of a random test: turns the definition into the numbers the control
// core works with (sampling, analysis size, line ranges, averaging, limits, loop-check ratios,
// the reference and the monitor limits) and the start frequencies of random-on-random bands.
// Set-up code: runs at test begin on the caller's thread and allocates.
class CRandomHwMeasSetup final {
public:
    // Control-core values of the definition. False, `*pSetup` untouched, when: no channel is
    // used or the used list does not match the count; the monitored list cannot be formed; the
    // line count of the code is 0; the line spacing cannot be derived; the control averaging
    // number E is 0; the observation range cannot be formed or is empty; the reference profile
    // has no frequency range; the reference PSD cannot be sampled.
    [[nodiscard]] static bool MakeCtrlCoreSetup(const random::CRandomDef& def,
                                                CRandomHwCtrlCoreSetup* pSetup);
    // The whole control-core set-up: values, the core's own set-up and the tolerance checkers
    // (the reference and every used channel with its own PSD). False as soon as a step fails.
    [[nodiscard]] static bool SetupCtrlCore(CRandomHwPsdCtrl& ctrl, const random::CRandomDef& def);
    // The tolerance checkers of a definition over the observation lines: the reference (no
    // bands yet) and one per used channel with an enabled PSD, each on its row of the used
    // list. False when the reference checker cannot be set up.
    [[nodiscard]] static bool SetupTolCheckers(CRandomHwTolCheckSet& tol, const random::CRandomDef& def);
    // Where each random-on-random band starts: test kind 3 one value, kind 4 one per element;
    // the begin frequency when enabled, else the lower end for direction modes 17 and 33 and
    // the upper end otherwise. False for kind 4 with an element that has neither a begin
    // frequency nor one of the modes 17, 18, 33 and 34. Other kinds: empty, true.
    [[nodiscard]] static bool GetRorStartFreq(const random::CRandomDef& def, std::vector<double>* pFreq);
};

}  // namespace j5_plus::random_hw
