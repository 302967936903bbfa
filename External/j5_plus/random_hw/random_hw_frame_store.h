#pragma once

#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"
#include "common/data_array/data_array_mtx_float_t_private.h"
#include "random_hw/random_hw_rate_conv_set.h"

#include <cstddef>

namespace j5_plus::random_hw {

// The drive that left the board, at the board rate, kept until the response it produced comes
// back: a ring of F frames of N samples of each drive signal (and of the tone signals). Output
// frame a is stored at slot (a·N + D) mod F·N and input frame b reads slot b·N, so each response
// frame is paired with the drive that left D samples (the board's response delay) before it.
//
// Owned by the engine; sized by `Setup` on the control thread before the board runs, written by
// the output stage on the wave-out thread and read by the input ring on the wave-in thread. The
// two touch different frames of the ring (the output runs frames ahead of the input), so no lock.
class CRandomHwFrameStore final {
public:
    CRandomHwFrameStore() = default;
    CRandomHwFrameStore(const CRandomHwFrameStore&) = delete;
    CRandomHwFrameStore& operator=(const CRandomHwFrameStore&) = delete;
    ~CRandomHwFrameStore() = default;

    // F frames of N samples, response delay D (board-rate samples), `nTone` tone rows when
    // `bTone`. False, with the store emptied, for F or N of 0 or tones without a count.
    [[nodiscard]] bool Setup(size_t nFrames, size_t nFrameLen, size_t nDelay, bool bTone, size_t nTone);
    // Zeroes every signal; before each excitation.
    void Clear() noexcept;

    size_t GetOutSlot(size_t uipFrame) const noexcept;
    size_t GetInSlot(size_t uipFrame) const noexcept;
    size_t GetFrameLen() const noexcept { return m_nFrameLen; }
    size_t GetStoreLen() const noexcept { return m_nStoreLen; }
    size_t GetDelay() const noexcept { return m_nDelay; }
    bool IsTone() const noexcept { return m_bTone; }
    size_t GetToneNum() const noexcept { return m_nTone; }

    // The store's containers (no response rows); each a ring of the store length.
    CRandomHwRateSignals GetSignals() noexcept;
    const common::CDataArrayFloatT<double>& GetDrive() const noexcept { return m_aDrive; }

private:
    void LclFree() noexcept;

    bool m_bTone = false;
    size_t m_nTone = 0;
    size_t m_nFrameLen = 0;
    size_t m_nStoreLen = 0;
    size_t m_nDelay = 0;
    common::CDataArrayFloatT<double> m_aDrive;
    common::CDataArrayFloatT<double> m_aRandomDrive;
    common::CDataArrayFloatT<double> m_aLevel;
    CRandomHwToneBuffers m_tone;
};

}  // namespace j5_plus::random_hw
