#pragma once

#include "com_def/com_def_data_tol.h"
#include "com_def/comdef_system_const.h"
#include "com_random/com_random_def_tol.h"
#include "common/data_array/data_array_float_t_private.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace j5_plus::com_random {
class CComRandomDefPsd;
}

namespace j5_plus::random {
class CRandomDef;
}

namespace j5_plus::random_hw {

// Allowed out-of-tolerance widths (Hz) of one tolerance, segment or narrow band.
struct CRandomHwTolWidth {
    double dAlarm = 0.0;
    double dAbort = 0.0;
};

// The tolerance lines of one checked spectrum (the control response or one input channel) over
// the observation lines, and the out-of-tolerance widths accumulated by the last `Check`. A
// line outside its limits adds its line width to the record of its tolerance, segment or narrow
// band; the alarm or abort of that record trips once the sum reaches the allowed width.
//
// The checker owns its status records: the control thread fills them in `Check`, and the
// status writer copies them into the run-time status under the engine lock, so the status is
// never written behind the lock's back. Set-up allocates; `Check` does not.
class CRandomHwTolCheck final {
public:
    CRandomHwTolCheck() = default;
    CRandomHwTolCheck(const CRandomHwTolCheck&) = default;
    CRandomHwTolCheck& operator=(const CRandomHwTolCheck&) = default;
    CRandomHwTolCheck(CRandomHwTolCheck&&) noexcept = default;
    CRandomHwTolCheck& operator=(CRandomHwTolCheck&&) noexcept = default;
    ~CRandomHwTolCheck() = default;

    // The checked spectrum: the control response, or an input channel's index.
    static constexpr int64_t kReference = -1;

    // Takes the limits of `tol` around the profile `psd` on the analysis grid of the two codes,
    // over the observation lines first … last. `pMergedRef` (last − first + 1 values, may be
    // null) replaces the profile's levels over those lines: the control reference with its
    // narrow bands. `bMultiplyLevel` scales the limits by the test level in `Check` (the
    // reference always passes true). False, with the checker empty, when the codes have no
    // line spacing, the range is empty or beyond the grid, the profile cannot be sampled or the
    // tolerance refuses its expansion.
    [[nodiscard]] bool Setup(int64_t iSpectrum, const com_random::CComRandomDefPsd& psd,
                             const com_random::CComRandomDefTol& tol, com_def::comdefsystemconst::FMAX eFmax,
                             com_def::comdefsystemconst::NLINE eNline, uint64_t ui64First, uint64_t ui64Last,
                             const double* pMergedRef, bool bMultiplyLevel);
    // From a definition: the reference (`iSpectrum` −1) with its tolerance, or the input channel
    // of that index with its own PSD and tolerance, on the base settings' observation lines. For
    // the reference, `aMergedRef` (observation lines, may be empty) is the control reference
    // with its narrow bands and `aBandIndex` (the same length, or empty) the band of each line,
    // whose tolerance the band definition of the test kind merges in. False, with the checker
    // empty, when the definition has no observation range, the channel is not used or has no
    // PSD, a length does not match or the limits or the band merge are refused.
    [[nodiscard]] bool Setup(const random::CRandomDef& def, int64_t iSpectrum,
                             std::span<const double> aMergedRef, std::span<const int64_t> aBandIndex);
    // The same from limits already on the observation lines: `limits` holds the abort upper line
    // and the enabled others (one value per line), `aSegment` the extended-tolerance segment of
    // each line (−1: the tolerance's own) and `aExt` the widths of each segment. False, with
    // the checker empty, for no lines, rows of differing length, a non-positive line width or a
    // segment index outside `aExt`.
    [[nodiscard]] bool SetupLines(int64_t iSpectrum, double dDeltaF, const com_def::CComDefDataTol& limits,
                                  std::span<const int64_t> aSegment, CRandomHwTolWidth width,
                                  std::span<const CRandomHwTolWidth> aExt, bool bMultiplyLevel);
    // Narrow bands of a random-on-random reference: the merged limits (replacing the present
    // ones), the band of each line (−1 outside any band) and the widths of each band.
    // `bExtended` marks the band list of the extended kind, where a line naming a band that
    // does not exist fails the check; with the plain kind such a line is skipped. False, the
    // checker unchanged, when the lengths do not match its lines.
    [[nodiscard]] bool SetBands(const com_def::CComDefDataTol& limits, std::span<const int64_t> aBand,
                                std::span<const CRandomHwTolWidth> aBandWidth, bool bExtended);
    // Drops the limits and records.
    void Clear();

    // Checks the spectrum x (n lines from the first observation line) against the limits times
    // the level factor (0 counts as 1; 1 when the checker does not follow the level) and
    // widened by `dWiden` (at least 1). The records are cleared first, so they describe this
    // spectrum only. `*pAlarm`/`*pAbort` report a trip in this pass. False, records cleared and
    // nothing tripped, when the checker has no lines or x is empty; with the extended band kind
    // also for a line naming a band that does not exist.
    [[nodiscard]] bool Check(double dLevel, double dWiden, const double* pX, size_t n, bool* pAlarm,
                             bool* pAbort) noexcept;
    // Clears every record it feeds.
    void ClearStatus() noexcept;

    bool IsSetup() const noexcept { return !m_aAbortUpper.empty(); }
    int64_t GetSpectrum() const noexcept { return m_iSpectrum; }
    size_t GetLineNum() const noexcept { return m_aAbortUpper.size(); }
    bool GetMultiplyLevel() const noexcept { return m_bMultiplyLevel; }
    // The limit lines at level factor 1, one value per observation line; the lower and alarm
    // lines are empty unless enabled.
    const common::CDataArrayFloatT<double>& GetAbortUpper() const noexcept { return m_aAbortUpper; }
    const common::CDataArrayFloatT<double>& GetAbortLower() const noexcept { return m_aAbortLower; }
    const common::CDataArrayFloatT<double>& GetAlarmUpper() const noexcept { return m_aAlarmUpper; }
    const common::CDataArrayFloatT<double>& GetAlarmLower() const noexcept { return m_aAlarmLower; }
    bool GetAbortLowerEnable() const noexcept { return m_bAbortLower; }
    bool GetAlarmUpperEnable() const noexcept { return m_bAlarmUpper; }
    bool GetAlarmLowerEnable() const noexcept { return m_bAlarmLower; }
    const com_random::CComRandomOpeStatTol& GetStatTol() const noexcept { return m_statTol; }
    const std::vector<com_random::CComRandomOpeStatTol>& GetStatTolExt() const noexcept { return m_aStatExt; }
    const std::vector<com_random::CComRandomOpeStatTol>& GetStatBand() const noexcept { return m_aStatBand; }
    // True when the tolerance record or any segment record has an alarm (abort).
    bool IsAlarmExist() const noexcept;
    bool IsAbortExist() const noexcept;

private:
    static void LclAccumulate(com_random::CComRandomOpeStatTol& stat, const CRandomHwTolWidth& width,
                              double dLineWidth, bool bAlarmOut, bool bAbortOut, bool* pAlarm,
                              bool* pAbort) noexcept;
    bool LclTakeLimits(const com_def::CComDefDataTol& limits, size_t n);

    int64_t m_iSpectrum = kReference;
    double m_dDeltaF = 0.0;
    bool m_bMultiplyLevel = true;
    common::CDataArrayFloatT<double> m_aAbortUpper;  // one per line; empty: not set up
    bool m_bAbortLower = false;
    common::CDataArrayFloatT<double> m_aAbortLower;
    bool m_bAlarmUpper = false;
    common::CDataArrayFloatT<double> m_aAlarmUpper;
    bool m_bAlarmLower = false;
    common::CDataArrayFloatT<double> m_aAlarmLower;
    std::vector<int64_t> m_aSegment;  // per line, −1: the tolerance's own record
    std::vector<int64_t> m_aBand;     // per line, −1: outside any band; empty: no bands
    bool m_bBandExtended = false;
    CRandomHwTolWidth m_width;
    std::vector<CRandomHwTolWidth> m_aExtWidth;
    std::vector<CRandomHwTolWidth> m_aBandWidth;
    com_random::CComRandomOpeStatTol m_statTol;
    std::vector<com_random::CComRandomOpeStatTol> m_aStatExt;
    std::vector<com_random::CComRandomOpeStatTol> m_aStatBand;
};

// The reference checker and one checker per input channel with an enabled PSD, with the index
// of the channel each checks and its row in the channel spectra. Control thread only.
class CRandomHwTolCheckSet final {
public:
    // The reference checker without bands and one checker per used channel with its own PSD,
    // each on the row of its position among the used channels, all on the observation lines
    // of the base settings (those of the control core). False when the reference cannot be
    // checked; a channel whose limits cannot be formed is left unchecked.
    [[nodiscard]] bool SetupAll(const random::CRandomDef& def);
    CRandomHwTolCheck& GetRef() noexcept { return m_ref; }
    const CRandomHwTolCheck& GetRef() const noexcept { return m_ref; }
    // Drops the channel checkers (the reference checker stays).
    void ClearChannels() noexcept;
    // Adds a set-up checker for the channel whose spectrum is row `nRow` of the channel
    // spectra. False (nothing added) when the checker is not set up.
    [[nodiscard]] bool AddChannel(CRandomHwTolCheck checker, size_t nRow);
    size_t GetChNum() const noexcept { return m_aCh.size(); }
    const CRandomHwTolCheck& GetCh(size_t i) const noexcept { return m_aCh[i]; }
    // The checker of the input channel `ui64ChIndex`, or null.
    const CRandomHwTolCheck* FindCh(uint64_t ui64ChIndex) const noexcept;

    // Checks every channel checker on its row (`aRows[row]`, one pointer per row, each of `n`
    // lines); the level factor applies to the checkers that follow the level. A new alarm or
    // abort of any channel is reported. False when a checker's row is missing.
    [[nodiscard]] bool CheckChannels(double dLevel, double dWiden, std::span<const double* const> aRows,
                                     size_t n, bool* pAlarm, bool* pAbort) noexcept;
    void ClearStatus() noexcept;

private:
    CRandomHwTolCheck m_ref;
    std::vector<CRandomHwTolCheck> m_aCh;
    std::vector<size_t> m_aRow;
};

}  // namespace j5_plus::random_hw
