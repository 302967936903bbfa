#pragma once

#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"
#include "common/data_array/data_array_mtx_float_t_private.h"

#include <cstddef>
#include <span>

// What the frame path of the random engine asks of the components around it: the drive
// generator and the sine-on-random tones. The frame path
// calls them from the board's wave-out and wave-in threads and from the control thread, so
// every member below is real-time safe: no allocation, no lock held across a wait, no I/O.
namespace j5_plus::random_hw {

// The drive source of the output stage: the drive generator, which synthesises the random
// drive from the control's drive spectrum.
class CRandomHwDriveSource {
public:
    CRandomHwDriveSource() = default;
    CRandomHwDriveSource(const CRandomHwDriveSource&) = delete;
    CRandomHwDriveSource& operator=(const CRandomHwDriveSource&) = delete;
    virtual ~CRandomHwDriveSource();

    // `n` samples of random drive (V) and of the level base (0 when the drive was settled when
    // the call began, 10 when not); the drive rms (V), the limited flag of the last hop, the
    // over-limit latch and whether the drive became settled in this call. False, with nothing
    // produced, when an output is missing. Board's wave-out thread.
    virtual bool Generate(size_t n, double* pDrive, double* pLevelBase, double* pRms, bool* pbLimited,
                          bool* pbOverLimit, bool* pbNewlySettled, bool bPause, bool bStop) noexcept = 0;
};

// The signals of the sine-on-random tones that travel with the drive and come back with the
// response it produced, as containers of the frame path: one row per tone (frequency in Hz,
// level, drive amplitude in V, envelope state) or one series (the tone sum in V, the level tag).
// Matrices have one column; a member is null when the path holds no such signal.
struct CRandomHwToneSignals {
    common::CDataArrayMtxFloatT<double>* pFreq = nullptr;
    common::CDataArrayMtxFloatT<double>* pLevel = nullptr;
    common::CDataArrayFloatT<double>* pSum = nullptr;
    common::CDataArrayIntegerT<unsigned int>* pTag = nullptr;
    common::CDataArrayMtxFloatT<double>* pAmp = nullptr;
    common::CDataArrayMtxFloatT<double>* pEnv = nullptr;
};

// The containers of the tone signals over one stretch of samples (a block, the frame store, the
// input ring), sized once; set-up code creates and clears them, the frame path only fills them.
class CRandomHwToneBuffers final {
public:
    // `nTone` rows (or series) of `nLen` samples each, zeroed. False, with the buffers empty,
    // for a count or length of 0.
    [[nodiscard]] bool Create(size_t nTone, size_t nLen);
    void SetZero() noexcept;
    // Empty again (frees the storage).
    void Clear() noexcept;
    bool IsCreated() const noexcept { return m_nLen != 0; }
    // The containers; all null while not created.
    CRandomHwToneSignals GetSignals() noexcept;

private:
    size_t m_nLen = 0;
    common::CDataArrayMtxFloatT<double> m_mtxFreq;
    common::CDataArrayMtxFloatT<double> m_mtxLevel;
    common::CDataArrayFloatT<double> m_aSum;
    common::CDataArrayIntegerT<unsigned int> m_aTag;
    common::CDataArrayMtxFloatT<double> m_mtxAmp;
    common::CDataArrayMtxFloatT<double> m_mtxEnv;
};

// The sine-on-random tones as the frame path sees them.
class CRandomHwToneLink {
public:
    CRandomHwToneLink() = default;
    CRandomHwToneLink(const CRandomHwToneLink&) = delete;
    CRandomHwToneLink& operator=(const CRandomHwToneLink&) = delete;
    virtual ~CRandomHwToneLink();

    // Output side (board's wave-out thread), once per control-rate block of `nLen` samples:
    // fills the first `nLen` samples of every tone signal of `block` (the tone sum is what the
    // output stage adds to the drive). `bHold` is set while the output is not at full level,
    // pauses, stops or has latched an over-limit; `*pbTestOver` reports the tones' test time
    // over. False when the block cannot be produced (the stage then adds no tones).
    virtual bool OutputFrame(const CRandomHwToneSignals& block, size_t nLen, bool bHold,
                             bool* pbTestOver) noexcept = 0;

    // Input side (control thread), once per analysis block: measures the tones on `nLen`
    // samples of the response ring (channels × 1, ring length L) from `iStart` on, with the tone
    // signals of the drive that produced them (`rings`, same positions), and writes the response
    // without the tones into the rows of `aRespCtrl` (`nLen` samples each). False refuses the
    // block (the control then gets none).
    virtual bool MeasureFrame(const common::CDataArrayMtxFloatT<double>& respRing,
                              const CRandomHwToneSignals& rings, size_t iStart, size_t nLen,
                              std::span<double* const> aRespCtrl) noexcept = 0;
};

}  // namespace j5_plus::random_hw
