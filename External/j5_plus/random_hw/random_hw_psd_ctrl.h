#pragma once

#include "com_random/com_random_def_tol.h"
#include "common/data_array/data_array_float_t_private.h"
#include "common/data_cplx/data_array_cplx_t_private.h"
#include "random_hw/random_hw_inp_ch_state.h"
#include "random_hw/random_hw_real_fft.h"
#include "random_hw/random_hw_tol_check.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace j5_plus::com_def {
class CComDefDataTol;
}

namespace j5_plus::random {
class CRandomData;
class CRandomOpeStat;
}  // namespace j5_plus::random

namespace j5_plus::random_hw {

class CRandomHwPsdCtrl;

// The six rms limits of the control response or of one channel, each with its enable flag.
struct CRandomHwRmsLimits {
    bool bAlarmRelU = false;
    double dAlarmRelU = 0.0;
    bool bAlarmRelL = false;
    double dAlarmRelL = 0.0;
    bool bAlarmAbsRms = false;
    double dAlarmAbsRms = 0.0;
    bool bAbortRelU = false;
    double dAbortRelU = 0.0;
    bool bAbortRelL = false;
    double dAbortRelL = 0.0;
    bool bAbortAbsRms = false;
    double dAbortAbsRms = 0.0;
};

// One used input channel as the control core sees it, taken from the definition's channel
// element at set-up.
struct CRandomHwCtrlChSetup {
    uint64_t ui64ChIndex = 0;  // position in the definition's channel list
    int32_t iInpChMode = 1;    // 1 monitor, 2 control
    double dAveWeight = 1.0;   // control channels: weight in the combined control spectrum
    int32_t iCtrlType = 1;     // control channels: 1 average, 2 maximum, 3 minimum
    bool bAveSpecify = false;  // own averaging numbers below
    uint32_t ui32MonitAveM = 0;
    uint32_t ui32MonitAveE = 0;
    bool bRmsCheck = false;
    CRandomHwRmsLimits rms;
    bool bPsdEnable = false;      // the channel carries its own PSD
    bool bPsdLimit = false;       // that PSD is a limit profile
    bool bMultiplyLevel = false;  // that PSD follows the test level
    bool bAbort = false;          // abort on the instantaneous level
    double dAbortLevelP = 0.0;
    double dAbortLevelM = 0.0;
};

// A channel that carries its own PSD: its limit line at 0 dB over the observation lines.
struct CRandomHwMonLimitSetup {
    uint64_t ui64ChIndex = 0;  // must be one of the used channels
    std::vector<double> aLimit;
};

// Everything the control core takes from a definition, in the definition's own units (power
// ratios, averaging numbers, raw sharpness), so the core checks what it divides by or takes the
// logarithm of. Line arrays start at the first observation line.
struct CRandomHwCtrlCoreSetup {
    int32_t iTestKind = 1;      // 1 random, 2 sine-on-random, 3 and 4 random-on-random
    size_t nFftSize = 0;        // N, a power of two
    double dDeltaF = 0.0;       // line spacing, Hz
    size_t nFirstLine = 0;      // a0, absolute line of the first observation line
    size_t nLineNum = 0;        // L observation lines
    size_t nRefFirst = 1;       // first control line of the reference profile, counted from 1 at a0
    size_t nRefNum = 0;         // count of control lines
    size_t nMaskBeg = 0;        // reference index range of the transfer-function update,
    size_t nMaskEnd = 0;        // observation indices, both included
    uint32_t ui32CtrlAveM = 0;  // frames per block
    uint32_t ui32CtrlAveE = 0;  // blocks of the exponential average
    uint32_t ui32AveNum = 1;    // loop-check blocks (the excitation system's averaging number)
    double dIniEqLimUp = 0.0;   // initial equalisation step limits, power ratios above 0
    double dIniEqLimDown = 0.0;
    double dXfrUpdRat = 0.0;
    double dCtrlSharpness = 0.0;
    double dCtrlOldRat = 0.0;
    double dMaxCtrlLvl = 0.0;  // correction bounds, power ratios
    double dMinCtrlLvl = 0.0;  // above 0
    double dAmbMaxRat = 0.0;
    double dChkTransIni = 0.0;   // above −1
    double dChkTransExec = 0.0;  // above −1
    double dChkOverRat = 0.0;
    // False when the definition asks for no loop check: its ratios are then all 0, which as
    // limits would fail every run at its first frame.
    bool bLoopCheck = true;
    double dIniDrv = 0.0;     // initial drive rms, V
    int32_t iPseudoResp = 0;  // 0, 1 or 2
    size_t nBandNum = 0;      // test kind 4: band groups
    CRandomHwRmsLimits refRms;
    std::vector<double> aRefPsd;                    // L
    std::vector<CRandomHwCtrlChSetup> aCh;          // used channels in used-list order
    std::vector<CRandomHwMonLimitSetup> aMonLimit;  // channels with their own PSD, ascending
};

// One frame of the run loop for the control core: every used channel's frame twice (raw, for
// display and the abort levels; analysis, for the spectra), the input levels, and the drive that
// produced them.
struct CRandomHwCtrlFrameIn {
    std::span<const double* const> aRaw;  // Nc rows of N samples
    std::span<const double* const> aAna;  // Nc rows of N samples
    std::span<const double> aInLevel;     // Nc: block rms / channel factor
    const double* pDriveDisp = nullptr;   // N: the drive for display
    const double* pDrive = nullptr;       // N: the drive analysed against the responses
    std::span<const uint8_t> aSorMask;    // L or empty: lines the sine tones sweep
    bool bInhibit = false;                // the operator's loop inhibit
    bool bToneReady = true;               // sine-on-random: the tones are ready
};

// What one frame reported; the run loop turns these into end statuses and the alarm output.
struct CRandomHwCtrlFrameOut {
    bool bLoopCheckFail = false;
    bool bRmsAbort = false;
    bool bRmsAlarm = false;
    bool bOverload = false;
    bool bAbortLevel = false;
};

// What a drive update reported.
struct CRandomHwDriveUpdate {
    bool bCtrlRunning = false;  // phase 5: the stable flag
    bool bSettleRestart = false;
    bool bInitialDrive = false;  // the half initial drive of phase 2: take the output down first
    bool bFullLevel = false;
};

// Copies of the control core's status for threads other than the control thread.
struct CRandomHwCtrlStatus {
    int32_t iTestKind = 1;
    CRandomHwRefStatus ref;
    std::vector<uint64_t> aChIndex;  // the used channels, in the order of `aCh`
    std::vector<CRandomHwInpChState> aCh;
    com_random::CComRandomOpeStatTol refTol;
    std::vector<com_random::CComRandomOpeStatTol> aRefTolExt;
    std::vector<com_random::CComRandomOpeStatTol> aRefBand;
    std::vector<uint64_t> aTolChIndex;  // per channel checker: the channel it checks
    std::vector<com_random::CComRandomOpeStatTol> aChTol;
    std::vector<std::vector<com_random::CComRandomOpeStatTol>> aChTolExt;
};

// The narrow-band merge of random-on-random, owned by the band component. The control core
// calls it on its own thread whenever its reference must follow the bands.
class CRandomHwBandMerger {
public:
    CRandomHwBandMerger() = default;
    CRandomHwBandMerger(const CRandomHwBandMerger&) = delete;
    CRandomHwBandMerger& operator=(const CRandomHwBandMerger&) = delete;
    virtual ~CRandomHwBandMerger();

    // With bMerge: the control reference and band map from the base reference and the core's
    // current band positions (`SetMergedRef`), then the reference checker; without: nothing
    // beyond what the core already did (base reference, no band).
    virtual void MergeBands(CRandomHwPsdCtrl& ctrl, bool bMerge) = 0;
    // The reference checker again for the present control reference and band map.
    virtual void SetupRefChecker(CRandomHwPsdCtrl& ctrl) = 0;
};

// The closed-loop PSD controller of a random run: response spectra and their averages, the
// transfer functions, the loop check, the initial equalisation and the correction of the drive
// spectrum towards the reference, with the rms and tolerance checks.
//
// `Setup` allocates everything; the run-time operations work in those buffers and never
// allocate, lock or log. They run on the control thread only, except `SetLevel`, which any
// thread may call (it posts the request; the control thread takes it at its next drive update),
// and `CopyStatus`, which copies what the control thread last published.
class CRandomHwPsdCtrl final {
public:
    static constexpr int32_t kPhaseNone = 0;
    static constexpr int32_t kPhaseAmbient = 1;
    static constexpr int32_t kPhaseFirstXfr = 2;
    static constexpr int32_t kPhaseLoopCheck = 3;
    static constexpr int32_t kPhaseInitEq = 4;
    static constexpr int32_t kPhaseControl = 5;

    CRandomHwPsdCtrl() = default;
    CRandomHwPsdCtrl(const CRandomHwPsdCtrl&) = delete;
    CRandomHwPsdCtrl& operator=(const CRandomHwPsdCtrl&) = delete;
    ~CRandomHwPsdCtrl();

    // --- Set-up (allocates). ---

    // Sizes and fills the core for a test; false, with the core empty (phase 0), when a size is
    // 0 or beyond the transform, the averaging numbers are 0, a channel's own averaging is 0, a
    // step limit or correction bound is not a positive ratio, a transfer-check ratio is not above
    // −1, an array has the wrong length or a channel list names a channel that is not used. The
    // control lines and the update range are kept inside the observation lines; none left
    // there refuses the set-up. The checkers of `GetTolCheck` are filled by the caller.
    [[nodiscard]] bool Setup(const CRandomHwCtrlCoreSetup& setup);
    void SetBandMerger(CRandomHwBandMerger* pMerger) noexcept { m_pMerger = pMerger; }
    CRandomHwTolCheckSet& GetTolCheck() noexcept { return m_tol; }
    const CRandomHwTolCheckSet& GetTolCheck() const noexcept { return m_tol; }

    // --- Run (control thread; no allocation except where said). ---

    // Starts a run in phase 1, or in phase 4 with a held transfer function, at level x dB with
    // widening w dB. `bKeep` keeps the band flags of test kind 4. `aBandFreq` (test kind 4, may
    // be empty) sets the band begin frequencies, `dBaseFreq` the base frequency of test kind 3.
    // The caller clears its run-time status itself unless it keeps it. False before `Setup`.
    // Sizes the published status copy when the checkers changed since the last run.
    [[nodiscard]] bool Restart(bool bKeep, double dLevel, double dWiden, double dBaseFreq,
                               std::span<const double> aBandFreq);
    // The same for the engine's run-time status: unless `bKeep`, the status is cleared first,
    // keeping the head's state, current level, level and level increment. False, nothing
    // changed, without a status.
    [[nodiscard]] bool Restart(random::CRandomOpeStat* pStat, bool bKeep, double dLevel, double dWiden,
                               double dBaseFreq, std::span<const double> aBandFreq);
    // Resumes a stored run from its correction factors and long-term spectra (measured data
    // arrays of the analysis grid, read from the first observation line), then restarts in
    // phase 4 at the requested level. False, nothing changed, when an array is shorter than the
    // observation lines or the channel count differs.
    [[nodiscard]] bool Resume(const common::CDataArrayFloatT<double>& aK,
                              const common::CDataArrayFloatT<double>& aGxx,
                              std::span<const common::CDataArrayCplxT<double>* const> aGxy);
    // From the stored run's measured data: its control ratio, drive auto-spectrum and the
    // cross-spectra to each used channel (one row of one cell per channel). False, nothing
    // changed, for a stored image of another shape or with values the drive cannot use.
    [[nodiscard]] bool Resume(const random::CRandomData& data);
    // Any thread: requests the level (dB) and the tolerance widening (dB). Phases 1 to 3 apply
    // both at the control thread's next drive update; in phases 4 and 5 the widening takes
    // effect there and the level with the next drive computed.
    void SetLevel(double dLevel, double dWiden) noexcept;
    // One frame; true when it completed a block. The optional outputs receive the control
    // transfer magnitude (L) and the transfer functions (Nc × L, row by row) at a block end.
    [[nodiscard]] bool CtrlFrame(const CRandomHwCtrlFrameIn& in, CRandomHwCtrlFrameOut* pOut,
                                 std::span<double> aCtrlXfrOut = {}, std::span<double> aXfrReOut = {},
                                 std::span<double> aXfrImOut = {}) noexcept;
    // Once per pass of the run loop: takes a posted level and, with new data, a level change
    // or a band move, computes the next drive amplitude spectrum (L lines) and the band map.
    // True when a new drive spectrum was computed.
    [[nodiscard]] bool UpdateDrive(std::span<double> aDriveAmp, std::span<int64_t> aBandMap, bool bNewData,
                                   bool bBandMoved, CRandomHwDriveUpdate* pOut) noexcept;
    // End of a run of test kinds 3 and 4 in phase 5: the correction restarts at the band edges.
    void ResetBandK() noexcept;

    // --- Random-on-random bands (control thread). ---
    void SetSweepEnableOperator(bool b) noexcept { m_bSwEnableOpe = b; }
    void SetSweepEnableEngine(bool b) noexcept { m_bSwEnableEng = b; }
    bool GetSweepEnableOperator() const noexcept { return m_bSwEnableOpe; }
    bool GetSweepEnableEngine() const noexcept { return m_bSwEnableEng; }
    void SetBaseFreq(double dHz) noexcept { m_dBaseFreqReq = dHz; }
    // Test kind 4: false for a group that does not exist.
    bool SetBandFreq(size_t nGroup, double dHz) noexcept;
    bool SetBandActive(size_t nGroup, bool bActive) noexcept;
    double GetBaseFreq() const noexcept { return m_dBaseFreqCur; }
    std::span<const double> GetBandFreq() const noexcept { return m_aBandFreqCur; }
    std::span<const uint8_t> GetBandActive() const noexcept { return m_aBandActive; }
    std::span<const double> GetRefPsd() const noexcept { return m_aRefPsd; }
    // The merge step: the control reference and band map back to the base reference without
    // bands, then (test kinds 3 and 4, with a band merger) the bands merged in when `bMerge`
    // and the reference checker following them.
    void MergeBands(bool bMerge) noexcept { LclMerge(bMerge); }
    // The merge result: control reference and band map (L lines each); false on a length
    // mismatch.
    bool SetMergedRef(std::span<const double> aRef, std::span<const int64_t> aBandMap) noexcept;

    // --- Queries. ---
    int32_t GetPhase() const noexcept { return m_iPhase; }
    bool IsFullLevelCtrl() const noexcept { return m_refStat.bFullLevel && m_iPhase == kPhaseControl; }
    bool IsXfrHeld() const noexcept { return m_bXfrHeld; }
    // Drops the held transfer function, so the next `Restart` begins with the loop check.
    void DropXfr() noexcept { m_bXfrHeld = false; }
    // The requested level and widening (dB), with a posted request taken into account.
    void GetLevel(double* pLevel, double* pWiden) const noexcept;
    double GetAppliedLevel() const noexcept { return m_dLevelApplied; }
    double GetDriveRms() const noexcept { return m_dDriveRms; }
    const CRandomHwRefStatus& GetRefStatus() const noexcept { return m_refStat; }
    std::span<const CRandomHwInpChState> GetChState() const noexcept { return m_aChState; }
    size_t GetChNum() const noexcept { return m_nCh; }
    size_t GetLineNum() const noexcept { return m_nLines; }
    size_t GetFirstLine() const noexcept { return m_nFirst; }
    double GetDeltaF() const noexcept { return m_dDeltaF; }
    int32_t GetTestKind() const noexcept { return m_iTestKind; }
    std::span<const double> GetCtrlRef() const noexcept { return m_aCtrlRef; }
    std::span<const int64_t> GetBandMap() const noexcept { return m_aBandMap; }
    std::span<const int64_t> GetBandMapLast() const noexcept { return m_aBandMapLast; }
    std::span<const double> GetCtrlXfrMag() const noexcept { return m_aCtrlXfr; }
    // The drive amplitude spectrum the core holds (L lines), e.g. for the first frame of a run.
    std::span<const double> GetDriveAmp() const noexcept { return m_aDriveAmp; }
    // The control transfer magnitude (L) and the transfer functions (Nc × L, row by row) into
    // spans at least that long; a shorter span is left untouched.
    void CopyXfr(std::span<double> aCtrlXfr, std::span<double> aRe, std::span<double> aIm) const noexcept;
    std::span<const double> GetCtrlSpec() const noexcept { return m_aCtrlSpec; }
    std::span<const double> GetK() const noexcept { return m_aK; }
    // Any thread: copies the status the control thread published last.
    void CopyStatus(CRandomHwCtrlStatus* pStatus) const;
    // Writes a copied status into the engine's run-time status (the caller holds the lock that
    // guards it): reference rms and limit, response rms and rms flags, each used channel's
    // record, and the tolerance records (`WriteTolStatus`). Entries are matched by channel
    // index and list position; entries the status lacks are skipped, never added.
    static void WriteStatus(const CRandomHwCtrlStatus& st, random::CRandomOpeStat* pStat);
    // Only the tolerance records: the response's and its segments', the narrow bands' (test
    // kinds 3 and 4) and each checked channel's with its segments.
    static void WriteTolStatus(const CRandomHwCtrlStatus& st, random::CRandomOpeStat* pStat);

    // --- Snapshots (control thread; every line array is written from line a0 for L lines, the
    // destinations sized by the measured data; false, nothing written, when one is too short). ---
    [[nodiscard]] bool
    GetCtrlSpectra(common::CDataArrayFloatT<double>* pCtrlSpec, common::CDataArrayFloatT<double>* pCtrlXfr,
                   common::CDataArrayFloatT<double>* pNotch, common::CDataArrayFloatT<double>* pK,
                   common::CDataArrayFloatT<double>* pDrivePsd, common::CDataArrayFloatT<double>* pCtrlRef,
                   com_def::CComDefDataTol* pTol, common::CDataArrayFloatT<double>* pDriveFrame) noexcept;
    [[nodiscard]] bool GetChSpectra(size_t nCh, common::CDataArrayFloatT<double>* pFrame,
                                    common::CDataArrayFloatT<double>* pPsd,
                                    common::CDataArrayCplxT<double>* pXfr) const noexcept;
    [[nodiscard]] bool GetLongTermSpectra(std::span<common::CDataArrayCplxT<double>* const> aGxy,
                                          common::CDataArrayFloatT<double>* pGxx) const noexcept;
    // The drive rms as last reported by `GetCtrlSpectra`.
    double GetDriveRmsReported() const noexcept { return m_dDriveRmsReported; }

    // --- Line algorithms, exposed for the set-up code and the tests. ---

    // One step of the initial equalisation of the expected response e towards the notched target
    // t, limited to the factors up (> 1) and dn (< 1) per step; p is the previous expected
    // response. True when no line needed a limited step. A line with no response to scale (e
    // and p both 0) cannot move and does not hold the equalisation back.
    static bool InitEqStep(std::span<double> aExpect, std::span<const double> aTarget,
                           std::span<const double> aPrev, double dUp, double dDn) noexcept;
    // Correction factor update K = exp(r·ln K + s·ln(T/G)) within [1/minRatio … maxLvl] on lines
    // with a non-zero target snapshot T and a positive control spectrum G, then the expected
    // response = notched target × K.
    static void CorrectK(std::span<double> aExpect, std::span<double> aK, std::span<const double> aNotched,
                         std::span<const double> aSnapshot, std::span<const double> aCtrlSpec, double dOldRat,
                         double dSharpness, double dMaxCtrlLvl, double dMinCtrlLvlInv) noexcept;
    // Marks the two band lines and three outside lines at every band edge of the map.
    static void BandEdgeMask(std::span<const int64_t> aBandMap, std::span<uint8_t> aMask) noexcept;
    // One pass widening the bands of s by a line each side where the base map g has none.
    static void WidenBandMap(std::span<const int64_t> aSrc, std::span<const int64_t> aBase,
                             std::span<int64_t> aOut) noexcept;
    // Mean of ln|H|² over the lines where |H|² > 0, divided by the line count.
    static double MeanLogGain(std::span<const double> aRe, std::span<const double> aIm) noexcept;

private:
    // Spectra and averaging.
    bool AccumulateFrame(const CRandomHwCtrlFrameIn& in, CRandomHwCtrlFrameOut* pOut) noexcept;
    bool BlockAction(uint32_t n, std::span<const uint8_t> aSorMask) noexcept;
    bool FrameSpectrum(const double* pFrame, double* pRe, double* pIm) noexcept;
    void ExpAverage(double* pPsd, const double* pBlock, const double* pXfrRe, const double* pXfrIm, double a,
                    double b, double c) noexcept;
    void LclWidenForBlock() noexcept;
    void LclReseed(uint32_t n) noexcept;
    void CombineCtrlPsd() noexcept;
    void CombineCtrlXfr() noexcept;
    void LongTermAverage(double a, double b) noexcept;
    double MeanLogGainMasked(const double* pGxx, const double* pGxyRe, const double* pGxyIm) const noexcept;
    void XfrUpdateMask(uint32_t n, std::span<const uint8_t> aSorMask) noexcept;
    // H = Gyx / Gxx per channel and line (0 where the drive power is 0).
    void LclCalcXfr(const std::vector<double>& aDrive, const std::vector<double>& aCrossRe,
                    const std::vector<double>& aCrossIm) noexcept;
    void LclCalcXfrAll() noexcept;
    // Checks.
    bool LclOverloadCheck(std::span<const double> aInLevel) noexcept;
    bool LclAbortLevelCheck(std::span<const double* const> aRaw) noexcept;
    bool LclInitialLoopCheck() noexcept;
    bool LinearityCheck() noexcept;
    bool CheckRefRms(double dWiden, bool* pAlarm, bool* pAbort) noexcept;
    bool CheckChRms(double dWiden, bool* pAlarm, bool* pAbort) noexcept;
    void LclSetChStat(size_t i, int32_t iStat) noexcept;
    bool LclLoopChecked(size_t i) const noexcept;
    // Control.
    void LclTakeLevelRequest() noexcept;
    void LclPublishLevelReq() noexcept;
    void LclMerge(bool bMerge) noexcept;
    void LclApplyLevel(double dLevel, double dWiden) noexcept;
    void InitialDrive(double x) noexcept;
    void MonitLimits(double dLevel) noexcept;
    void LimitNotch() noexcept;
    void LclNotchedTarget() noexcept;
    void LclDriveFromExpect() noexcept;
    void LclPublish() noexcept;
    void LclSizePublished();
    double* Row(std::vector<double>& a, size_t i) noexcept { return a.data() + i * m_nLines; }
    const double* Row(const std::vector<double>& a, size_t i) const noexcept
    {
        return a.data() + i * m_nLines;
    }

    // Set-up.
    int32_t m_iTestKind = 1;
    size_t m_nFft = 0;
    size_t m_nFirst = 0;
    size_t m_nLines = 0;
    size_t m_nCh = 0;
    double m_dDeltaF = 0.0;
    size_t m_nRefBeg = 0;  // index of the first control line
    size_t m_nRefNum = 0;
    size_t m_nMaskBeg = 0;
    size_t m_nMaskEnd = 0;
    uint32_t m_nAveM = 0;
    uint32_t m_nAveE = 0;
    uint32_t m_nAveNum = 1;
    double m_dIniEqUp = 1.0;  // ratios of the step limits
    double m_dIniEqDn = 1.0;
    double m_dXfrUpdRat = 0.0;
    double m_dMaxCtrlLvl = 1.0;
    double m_dMinCtrlLvlInv = 1.0;
    double m_dSharpness = 0.0;
    double m_dOldRat = 0.0;
    double m_dAmbMaxRat = 0.0;
    double m_dChkTransIni = 0.0;
    double m_dChkTransExec = 0.0;
    double m_dChkOverRat = 0.0;
    bool m_bLoopCheck = true;
    double m_dIniDrv = 0.0;
    int32_t m_iPseudoResp = 0;
    CRandomHwRmsLimits m_refRms;
    std::vector<CRandomHwCtrlChSetup> m_aCh;
    std::vector<size_t> m_aMonRow;     // per monitor PSD: its used-channel position
    std::vector<double> m_aMonLimit0;  // P × L at 0 dB
    std::vector<double> m_aMonLimit;   // P × L at the level
    std::vector<double> m_aRefPsd;
    CRandomHwBandMerger* m_pMerger = nullptr;
    CRandomHwTolCheckSet m_tol;

    // Measurement.
    CRandomHwRealFft m_fft;
    std::vector<double> m_aWindow;  // Hanning × sqrt(8/3)
    double m_dDcLeakRe = 0.0;       // line 1 of the window's own spectrum: what a mean leaks there
    double m_dDcLeakIm = 0.0;
    std::vector<double> m_aWork;                         // N
    std::vector<double> m_aWorkL;                        // L
    std::vector<double> m_aDRe, m_aDIm, m_aYRe, m_aYIm;  // L
    uint32_t m_nFrameCnt = 0;
    std::vector<double> m_aBlkDrive;  // L
    std::vector<double> m_aBlkResp;   // Nc × L
    std::vector<double> m_aBlkCrossRe, m_aBlkCrossIm;
    std::vector<double> m_aLtDrive;                  // L
    std::vector<double> m_aLtCrossRe, m_aLtCrossIm;  // Nc × L
    std::vector<double> m_aXfrRe, m_aXfrIm;          // Nc × L
    std::vector<double> m_aChPsd;                    // Nc × L
    std::vector<const double*> m_aChPsdRows;         // Nc: rows of m_aChPsd for the checkers
    std::vector<double> m_aCtrlPsd;                  // Nc × L, control channels' rows
    std::vector<double> m_aCtrlSpec;                 // L
    std::vector<double> m_aCtrlXfr;                  // L
    std::vector<double> m_aTimeFrames;               // Nc × N
    std::vector<double> m_aDriveFrame;               // N
    std::vector<int64_t> m_aBandMap, m_aBandMapLast, m_aBandMapWide;
    bool m_bBandWideValid = false;
    std::vector<uint8_t> m_aMask;  // L: lines the transfer functions update
    std::vector<CRandomHwInpChState> m_aChState;
    uint32_t m_nLoopChkBlk = 0;
    bool m_bLoopChkBusy = false;  // the last block action left the loop check unfinished
    double m_dCtrlRms = 0.0;

    // Control.
    int32_t m_iPhase = kPhaseNone;
    bool m_bXfrHeld = false;
    bool m_bFirstPass = false;
    bool m_bEqDone = false;
    bool m_bReseed = false;
    bool m_bInhibit = false;
    bool m_bRescaleTaken = false;
    bool m_bEdgeRefresh = false;
    bool m_bSwEnableOpe = false;
    bool m_bSwEnableEng = false;
    bool m_bBandSet = false;
    bool m_bBandChange = false;
    double m_dLevelReq = 0.0;
    double m_dWidenReq = 0.0;
    double m_dLevelApplied = 0.0;
    double m_dWidenApplied = 0.0;
    double m_dLevelHeld = 0.0;  // level of the held average (rescale of pseudo response 0)
    double m_dBaseFreqReq = 0.0;
    double m_dBaseFreqCur = 0.0;
    std::vector<double> m_aBandFreqReq, m_aBandFreqCur;
    std::vector<uint8_t> m_aBandActiveReq, m_aBandActive;
    std::vector<double> m_aCtrlRef, m_aTarget, m_aNotch, m_aNotched, m_aTargetSnap, m_aK;
    std::vector<double> m_aExpect, m_aExpectPrev, m_aDriveAmp, m_aDrivePsd;
    double m_dDriveRms = 0.0;
    double m_dDriveRmsReported = 0.0;
    CRandomHwRefStatus m_refStat;

    // Level requests from other threads: the posting side locks, the control thread only tries.
    mutable std::mutex m_mtxLevelReq;
    bool m_bLevelPosted = false;
    double m_dLevelPosted = 0.0;
    double m_dWidenPosted = 0.0;
    // The requested level and widening as the control thread last took them, for `GetLevel`
    // on other threads.
    std::atomic<double> m_dLevelReqPub{0.0};
    std::atomic<double> m_dWidenReqPub{0.0};

    // Published status for other threads: the control thread only tries the lock.
    mutable std::mutex m_mtxPublish;
    CRandomHwCtrlStatus m_published;
};

}  // namespace j5_plus::random_hw
