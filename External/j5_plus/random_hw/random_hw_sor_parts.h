#pragma once

#include "random_hw/random_hw_frame_link.h"
#include "random_hw/random_hw_ope_parts.h"
#include "random_hw/random_hw_sor_tones.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace j5_plus::random_hw {

// The sine-on-random tones as the engine (`CRandomHwSorParts` with its sweep switches) and the
// frame path (`CRandomHwToneLink`) run them: one `CRandomHwSorTones` behind both faces, with the lines the
// tones crossed in the last measured block. The frame path reaches the link through the engine's
// part (`dynamic_cast` to `CRandomHwToneLink`). Threads as `CRandomHwSorTones` states; the views
// onto the frame path's containers are sized at `Setup`, so no frame allocates.
class CRandomHwSorPartsTones final : public CRandomHwSorParts, public CRandomHwToneLink {
public:
    CRandomHwSorPartsTones() = default;
    ~CRandomHwSorPartsTones() override;

    // --- CRandomHwSorParts ---
    void Reset() override;
    [[nodiscard]] bool Setup(const random::CRandomDef& def, double dFs, double dDeltaF,
                             uint64_t ui64FirstLine, size_t nLines) override;
    void SetLevel(const random::CRandomDef& def, bool bRestart, double dLinLevel) override;
    void SetRequestedLevel(const random::CRandomDef& def, double dLinLevel, bool bDeferred) override;
    void SetEqRestart() override { m_tones.SetEqRestart(); }
    void SetSweepEnable(bool bEnable) override;
    bool GetBeginFreqUsed() const override { return m_tones.IsBeginFreqUsed(); }
    void ClearBeginFreqUsed() override { m_tones.ClearBeginFreqUsed(); }
    bool GetAlarm() const override { return m_tones.IsAlarm(); }
    bool GetAbort() const override { return m_tones.IsAbort(); }
    bool IsTestOver() const override { return m_tones.IsTestTimeOver(); }
    void SetDriveResponse(std::span<const double> aCtrlXfr, std::span<const double> aXfrRe,
                          std::span<const double> aXfrIm) override;
    void SetMeasureRequest(bool bNew) override { m_tones.SetMeasureRequest(bNew); }
    // The stop phase: the status keeps the tones' last measured values while the output ramps
    // down, until the tones start again.
    void CopyLastResponse() override;
    std::span<const uint8_t> GetLineMask() const override { return m_aMask; }
    // Every tone of the last block was measured and taken out, and no equalisation runs: the
    // control's rms checks see the random part alone.
    bool IsReady() const override;
    void GetStatus(CRandomHwSorStatus* pStatus) const override;
    [[nodiscard]] bool ToCtrlData(random::CRandomCtrlDataSorTones* pData) const override;
    [[nodiscard]] bool FromCtrlData(const random::CRandomCtrlDataSorTones& data) override;

    // --- CRandomHwToneSwitch ---
    bool RequestPause(bool bPause) override { return bPause ? m_tones.RequestPause() : m_tones.Resume(); }
    bool RequestReverse() override { return m_tones.RequestReverse(); }
    bool RequestCancel() override { return m_tones.RequestCancel(); }
    bool SetOperatorEnable(bool bEnable) override { return m_tones.SetSweepEnable(true, bEnable); }
    bool IsPaused() const override { return m_tones.IsPause(); }

    // --- CRandomHwToneLink ---
    bool OutputFrame(const CRandomHwToneSignals& block, size_t nLen, bool bHold,
                     bool* pbTestOver) noexcept override;
    bool MeasureFrame(const common::CDataArrayMtxFloatT<double>& respRing, const CRandomHwToneSignals& rings,
                      size_t iStart, size_t nLen, std::span<double* const> aRespCtrl) noexcept override;

    CRandomHwSorTones& GetTones() noexcept { return m_tones; }

private:
    void LclStatus(CRandomHwSorStatus* pStatus) const;

    CRandomHwSorTones m_tones;
    size_t m_nTone = 0;
    size_t m_nCh = 0;
    std::vector<uint8_t> m_aMask;
    // Views onto the frame path's containers, sized at `Setup` (output side, then input side).
    std::vector<double*> m_apOutFreq, m_apOutLevel, m_apOutAmp, m_apOutEnv;
    std::vector<const double*> m_apInFreq, m_apInLevel, m_apInAmp, m_apInEnv, m_apInResp;
    // The status kept through the stop phase.
    bool m_bHoldStatus = false;
    CRandomHwSorStatus m_held;
};

// The tone part the engine of the process runs with.
std::unique_ptr<CRandomHwSorParts> MakeRandomHwSorParts();

}  // namespace j5_plus::random_hw
