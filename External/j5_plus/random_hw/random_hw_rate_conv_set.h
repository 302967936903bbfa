#pragma once

#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"
#include "common/data_array/data_array_mtx_float_t_private.h"
#include "common/mat_mrf.h"
#include "common/mat_mrf_mtx.h"
#include "random_hw/random_hw_frame_link.h"

#include <cstddef>
#include <cstdint>

namespace j5_plus::random_hw {

// The signals of one stretch of the frame path, as containers of their owner: the response
// channels (input side only; channels × 1), the three drive signals and the tone signals.
struct CRandomHwRateSignals {
    common::CDataArrayMtxFloatT<double>* pResp = nullptr;
    common::CDataArrayFloatT<double>* pDrive = nullptr;        // after filter, tones, clipping, ramp
    common::CDataArrayFloatT<double>* pRandomDrive = nullptr;  // as the drive generator gave it
    common::CDataArrayFloatT<double>* pLevel = nullptr;        // ramp level + 0 settled / 10 not
    CRandomHwToneSignals tone;
};

// The rate converters of one side of the frame path: interpolation from the control rate to
// the board rate on the output side, decimation back on the input side. The response channels
// and the drive go through the low-pass stages; every other signal (the random drive, the level
// signal and the tone signals) goes through converters of the same delay that only repeat or
// pick samples, so their values, the level marker above all, come back exactly as they left.
//
// Owned by the output stage or the input ring and used by the board thread of that side;
// `Setup` and `Initialize` allocate, feeding, taking and `Restart` never do.
class CRandomHwRateConvSet final {
public:
    CRandomHwRateConvSet() = default;
    CRandomHwRateConvSet(const CRandomHwRateConvSet&) = delete;
    CRandomHwRateConvSet& operator=(const CRandomHwRateConvSet&) = delete;
    ~CRandomHwRateConvSet() = default;

    // Sets every converter to the same kind (interpolation with `bOutput`, else decimation),
    // over-sampling code and output buffer length (samples of the converted rate); the input
    // side gets a response converter of `nCh` rows, tones get their converters when `nTone` is
    // not 0. False, with the set back to its initial state, for a code without a ratio, a buffer
    // length of 0 or (input side) no channel.
    [[nodiscard]] bool Setup(bool bOutput, common::matmrf::OVS_RAT eCode, uint64_t nBufLen, size_t nCh,
                             size_t nTone);
    // No conversion, flags cleared.
    void Initialize();
    // Clears every converter's memory and unread samples; the start of each run and the answer
    // to a lost frame.
    void Restart() noexcept;

    // Feeds `nCount` samples of every signal of `in`: the three drive signals and the tone
    // signals from `iStart` on (a ring of each container's own length with `bRing`, else
    // straight on), the response rows (input side) from 0. False when a signal is missing or a
    // converter refused its samples (its output would overflow).
    [[nodiscard]] bool FeedAll(const CRandomHwRateSignals& in, uint64_t nCount, int64_t iStart,
                               bool bRing) noexcept;
    // Converted samples waiting in each converter (they all hold the same count).
    uint64_t GetNumOutputData() const noexcept { return m_mrfDrive.GetNumOutputData(); }
    // Takes `nCount` converted samples of every signal into `out` from `iStart` on, each
    // container read as a ring of its own length; returns the count taken of the drive, 0 when
    // a signal is missing.
    uint64_t TakeAll(const CRandomHwRateSignals& out, uint64_t nCount, int64_t iStart) noexcept;

    bool IsOutput() const noexcept { return m_bOutput; }
    size_t GetToneNum() const noexcept { return m_nTone; }
    uint32_t GetRatio() const noexcept { return m_ui32Ratio; }

private:
    bool LclHasSignals(const CRandomHwRateSignals& sig) const noexcept;

    bool m_bOutput = false;
    size_t m_nTone = 0;
    uint32_t m_ui32Ratio = 0;
    common::CMatMrfMtx m_mtxResp;  // input side: one row per response channel
    common::CMatMrf m_mrfDrive;
    common::CMatMrf m_mrfRandomDrive;
    common::CMatMrf m_mrfLevel;
    common::CMatMrfMtx m_mtxToneFreq;
    common::CMatMrfMtx m_mtxToneLevel;
    common::CMatMrf m_mrfToneSum;
    common::CMatMrf m_mrfToneTag;
    common::CMatMrfMtx m_mtxToneAmp;
    common::CMatMrfMtx m_mtxToneEnv;
};

}  // namespace j5_plus::random_hw
