#pragma once

#include "random_hw/random_hw_aux_level_out.h"
#include "random_hw/random_hw_drive_out.h"
#include "random_hw/random_hw_drv_gen.h"
#include "random_hw/random_hw_frame_store.h"
#include "random_hw/random_hw_input_ring.h"
#include "random_hw/random_hw_ope_parts.h"
#include "random_hw/random_hw_psd_ctrl.h"
#include "random_hw/random_hw_ror_merge.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace j5_plus::random_hw {

// The control numerics and frame path of a random run as the engine runs them: the PSD control
// core with its measurement set-up and checks, the drive generator, the output stage with its
// frame store, the input ring, the auxiliary level outputs and the amplitude probability.
//
// Owned by the engine (`CRandomHwOpeParts::pCtrl`). Threads as `CRandomHwCtrlParts` says: the
// control core and the drive generator's hand-over on the control thread, the output stage on
// the board's wave-out thread, the input ring on its wave-in thread; the parts carry their own
// locks for what crosses threads. `m_mtxStatus` guards the copy of the control core's status
// that other threads read.
class CRandomHwOpeCtrlParts final : public CRandomHwCtrlParts {
public:
    CRandomHwOpeCtrlParts() = default;
    ~CRandomHwOpeCtrlParts() override;

    // The tones as the frame path runs them (the tone part of the same set; may be null, then a
    // sine-on-random test cannot set up its frame path).
    void SetToneLink(CRandomHwToneLink* pTone) { m_pTone = pTone; }

    [[nodiscard]] bool SetupCtrlCore(const random::CRandomDef& def, const CRandomHwRunSettings& set,
                                     const random::CRandomOpeStat& stat,
                                     const random::CRandomData& data) override;
    [[nodiscard]] bool SetupDriveSource(const random::CRandomDef& def, const CRandomHwRunSettings& set,
                                        bool bResume) override;
    [[nodiscard]] bool SetupFramePath(const random::CRandomDef& def,
                                      const CRandomHwRunSettings& set) override;
    void SetupAmpProb(bool bEnable, double dMaxRefRms, uint32_t ui32AnalysisTime,
                      std::span<const size_t> aAnaCh) override;

    [[nodiscard]] bool Restart(bool bKeep, double dLevel, double dWiden, double dBaseFreq,
                               std::span<const double> aBandFreq) override;
    [[nodiscard]] bool Resume(const random::CRandomData& data) override;
    void SetLevel(double dLevel, double dWiden) override { m_psd.SetLevel(dLevel, dWiden); }
    void GetLevel(double* pdLevel, double* pdWiden) const override { m_psd.GetLevel(pdLevel, pdWiden); }
    void DropXfr() override { m_psd.DropXfr(); }
    bool IsXfrHeld() const override { return m_psd.IsXfrHeld(); }
    int32_t GetPhase() const override { return m_psd.GetPhase(); }
    bool IsFullLevelCtrl() const override { return m_psd.IsFullLevelCtrl(); }
    void ClearAverages() override {}
    void GetObsRange(std::span<double> aDriveAmp, std::span<int64_t> aBandMap) const override;
    [[nodiscard]] bool UpdateDrive(std::span<double> aDriveAmp, std::span<int64_t> aBandMap, bool bNewResult,
                                   bool bBandMoved, CRandomHwOpeDriveResult* pResult) noexcept override;
    [[nodiscard]] bool CtrlFrame(const random::CRandomDef& def, CRandomHwBlock& block, bool bInhibit,
                                 std::span<const uint8_t> aSorMask, bool bToneReady,
                                 CRandomHwOpeFrameResult* pResult) noexcept override;
    void ResetBandK() override { m_psd.ResetBandK(); }
    void SetBaseFreq(double dHz) override { m_psd.SetBaseFreq(dHz); }
    void SetBandFreq(size_t nBand, double dHz) override { (void)m_psd.SetBandFreq(nBand, dHz); }
    void SetBandActive(size_t nBand, bool bActive) override { (void)m_psd.SetBandActive(nBand, bActive); }
    void SetSweepEnableEngine(bool bEnable) override { m_psd.SetSweepEnableEngine(bEnable); }
    void SetSweepEnableOperator(bool bEnable) override { m_psd.SetSweepEnableOperator(bEnable); }
    bool GetSweepEnableOperator() const override { return m_psd.GetSweepEnableOperator(); }
    void MergeWithoutBands() override;
    void GetCtrlXfr(std::span<double> aCtrlXfr, std::span<double> aXfrRe,
                    std::span<double> aXfrIm) const override;

    void ResetDriveSource(bool bResume) override { m_drvGen.Reset(bResume); }
    void SetDriveSpec(std::span<const double> aDriveAmp, std::span<const int64_t> aBandMap, bool bRamp,
                      bool bSettleRestart, double dLevel) noexcept override;
    void MarkLevelChanged() override { m_bLevelChanged = true; }
    void ForceDriveRefresh() override { m_bForcedRefresh = true; }
    void ClearCachedPhase() override { m_iCachedPhase = -1; }
    void Prefill() override { m_drvGen.Prefill(); }
    bool IsDriveReady() const noexcept override { return m_drvGen.IsReady(); }
    void MarkDriveEnded() override { m_drvGen.MarkEnded(); }
    void GetClipLimits(double* pdPeak, double* pdCf) const override
    {
        (void)m_drvGen.GetClipLimits(pdPeak, pdCf);
    }
    void SetClipLimits(double dPeak, double dCf) override { m_drvGen.SetClipLimits(dPeak, dCf); }

    void ResetFramePath() override;
    bool OnOutFrame(int32_t* pi32Buf, size_t nFrame, bool bPause, bool bStop,
                    int32_t* piRampState) noexcept override;
    bool OnInFrame(int32_t* pi32Buf, size_t nFrame, bool bPause, bool bStop) noexcept override;
    int32_t GetRampState() const noexcept override { return m_out.GetRampState(); }
    [[nodiscard]] bool GetBlock(const random::CRandomDef& def, CRandomHwBlock& block,
                                bool bDiscard) noexcept override;
    uint64_t GetSampleCount() const noexcept override { return m_ring.GetTotalSamples(); }
    void GetDriveFlags(bool* pbOverClip, bool* pbAbort) const noexcept override;
    [[nodiscard]] bool AuxLevelOut(j5_hw::CJ5HwDevCtrl& dev, const random::CRandomDef& def,
                                   const random::CRandomOpeStat& stat) override;
    [[nodiscard]] bool ClearAuxLevelOut(j5_hw::CJ5HwDevCtrl& dev, const random::CRandomDef& def) override;

    void SetAmpProbAccum(bool bOn) override;
    void RescaleAmpProb(double dLinLevel) override;
    void GetCrestFactors(std::span<double> aCf) override;

    void GetCheckStatus(CRandomHwCheckStatus* pStatus) const override;
    void CopyTolStatus(random::CRandomOpeStat* pStat) const override;
    [[nodiscard]] bool FillOpeData(random::CRandomData* pData, bool bWithRef) override;
    [[nodiscard]] bool FillAmpProb(random::CRandomData* pData, double dLevelRatio) override;

private:
    static bool LclWriteLevel(uint32_t ui32ModuleId, uint32_t ui32Ch, uint16_t ui16Code, void* pUser);

    CRandomHwPsdCtrl m_psd;
    CRandomHwDrvGen m_drvGen;
    CRandomHwFrameStore m_store;
    CRandomHwDriveOut m_out;
    CRandomHwInputRing m_ring;
    CRandomHwAuxLevelOut m_aux;
    CRandomHwInputBlock m_block;
    CRandomHwRorMerge m_merge;             // random-on-random: the bands into the reference
    CRandomHwToneLink* m_pTone = nullptr;  // observes the set's tone part
    bool m_bTone = false;
    std::vector<double> m_aCtrlXfr;  // sine-on-random: the control transfer of the last block
    std::vector<double> m_aXfrRe;    // and each channel's transfer function, row by row
    std::vector<double> m_aXfrIm;
    std::vector<double> m_aAuxChRms;  // per channel of the definition's list
    int32_t m_iTestKind = 1;
    double m_dMaxRefRms = 0.0;
    bool m_bAmpProb = false;
    // Hand-over of the drive spectrum: phase seen at the last hand-over, forced refresh and
    // level change since then (control thread; the last two any thread).
    int32_t m_iCachedPhase = -1;
    std::atomic<bool> m_bForcedRefresh{false};
    std::atomic<bool> m_bLevelChanged{false};
    mutable std::mutex m_mtxStatus;  // guards `m_status`
    mutable CRandomHwCtrlStatus m_status;
};

}  // namespace j5_plus::random_hw
