#pragma once

#include <cstddef>
#include <cstdint>

namespace j5_plus::common {

// Velocity and displacement of a sampled acceleration by running sums in the time domain,
// with optional drift treatment: the velocity's mean removed and the displacement high-pass
// filtered. Called when a test begins, once per reference waveform; allocates its working
// arrays per call and is not meant for a time-critical thread. Stateless.
class CCalcWave final {
public:
    // Drift treatment chosen on the PC side and sent with the test start.
    struct VELDISP_FILTER_TAG {
        uint32_t FilterType = 0;  // 0 none, 1 the fields below, 2 automatic (decided by the engine)
        bool bRemoveMean = false;
        bool bHpf = false;
        double dHpfFreq = 0.0;      // Hz
        uint32_t ui32HpfOrder = 0;  // 1 first order, any other value second order
    };

    CCalcWave() = delete;

    // out[i] = Σ_{k ≤ i} in[k]·(1/fs). False for n = 0, a null pointer or fs = 0; `pOut` may
    // equal `pIn`.
    [[nodiscard]] static bool IntegTime(size_t n, double* pOut, const double* pIn, double fs) noexcept;

    // Velocity (unit·s) and displacement (unit·s²) of n samples at fs Hz. With `bHpf` the
    // displacement is high-passed at `dCutoff` Hz when `bFixedCutoff`, else at the larger of
    // 2·`dDf` and `dMinFreq`; `order` 1 is first order, any other second order. `pVel` and
    // `pDisp` may each be null. False for n = 0, a null `pAcc`, fs = 0 or a failed allocation;
    // the outputs are then untouched.
    [[nodiscard]] static bool CalcVelDisp(size_t n, const double* pAcc, double* pVel, double* pDisp,
                                          double fs, bool bRemoveMean, bool bHpf, bool bFixedCutoff,
                                          double dCutoff, double dDf, double dMinFreq, unsigned int order);

    // The same by a filter record: type 0 with every option off, type 1 with the record's
    // settings. False for a null record and for type 2 (the engine resolves it first) or any
    // other type.
    [[nodiscard]] static bool CalcVelDisp(size_t n, const double* pAcc, double* pVel, double* pDisp,
                                          double fs, const VELDISP_FILTER_TAG* pFilter);
};

}  // namespace j5_plus::common
