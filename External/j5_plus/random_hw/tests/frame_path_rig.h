#pragma once

#include "common/mat_mrf.h"
#include "j5_hw/j5_hw_const_def.h"
#include "random_hw/random_hw_drive_out.h"
#include "random_hw/random_hw_frame_link.h"
#include "random_hw/random_hw_frame_store.h"
#include "random_hw/random_hw_input_ring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

namespace random_hw_test {

using j5_plus::random_hw::CRandomHwDriveOut;
using j5_plus::random_hw::CRandomHwDriveSource;
using j5_plus::random_hw::CRandomHwFrameStore;
using j5_plus::random_hw::CRandomHwInputBlock;
using j5_plus::random_hw::CRandomHwInputRing;
using j5_plus::random_hw::CRandomHwToneLink;
using DRV_STAT = j5_plus::j5_hw::j5_hw_const_def::DRV_STAT;

// A drive generator with a known signal: sample k of its stream is `fnValue(k)`; it reports
// itself settled from `nSettleAt` samples on and the rms and latches it is told.
class CFakeDriveSource final : public CRandomHwDriveSource {
public:
    std::function<double(uint64_t)> fnValue = [](uint64_t) { return 0.0; };
    uint64_t nSettleAt = 0;
    double dRms = 0.0;
    bool bLimited = false;
    bool bOverLimit = false;
    uint64_t nNext = 0;
    bool bFail = false;

    bool Generate(size_t n, double* pDrive, double* pLevelBase, double* pRms, bool* pbLimited,
                  bool* pbOverLimit, bool* pbNewlySettled, bool, bool) noexcept override
    {
        if (bFail || pDrive == nullptr || pLevelBase == nullptr || pRms == nullptr || pbLimited == nullptr ||
            pbOverLimit == nullptr || pbNewlySettled == nullptr)
            return false;
        const bool bSettled = nNext >= nSettleAt;
        for (size_t i = 0; i < n; ++i) {
            pDrive[i] = fnValue(nNext + i);
            pLevelBase[i] = bSettled ? 0.0 : 10.0;
        }
        *pbNewlySettled = !bSettled && nNext + n >= nSettleAt;
        nNext += n;
        *pRms = dRms;
        *pbLimited = bLimited;
        *pbOverLimit = bOverLimit;
        return true;
    }
};

// Board frame length of the engine: 20 ms of board samples, never fewer than 144.
inline size_t BoardFrameLen(double dFs, uint32_t ui32Ratio)
{
    const double n = std::ceil(static_cast<double>(ui32Ratio) * dFs * 0.02);
    return n < 144.0 ? 144 : static_cast<size_t>(n);
}

// The output stage, frame store and input ring wired to a loopback board with the response
// delay D: input sample t is output sample t − D (the emulator's loopback, without its gain),
// one output channel, C inputs that all see the drive. Frames are run in the board's order:
// output frames run `nAhead` frames ahead of the input.
class CFramePathRig {
public:
    static constexpr size_t kFrames = 16;
    static constexpr size_t kAhead = 6;
    static constexpr size_t kMaxFrames = 400;

    CFramePathRig(double dFs, j5_plus::common::matmrf::OVS_RAT eCode, size_t nDelay, size_t nCh,
                  size_t nBlockLen, double dShutdown, double dClip = 10.0, double dClipAbort = 2.0,
                  size_t nTone = 0)
        : m_nCh(nCh), m_nDelay(nDelay)
    {
        const uint32_t ui32Ratio = j5_plus::common::CMatMrf::ConvCodeToOvsRat(eCode);
        m_nFrameLen = BoardFrameLen(dFs, ui32Ratio);
        EXPECT_TRUE(store.Setup(kFrames, m_nFrameLen, nDelay, nTone > 0, nTone));
        EXPECT_TRUE(out.Setup(dFs, eCode, kFrames, m_nFrameLen, false, 0.0, nTone > 0, nTone, dShutdown,
                              dClip, dClipAbort));
        std::vector<double> aFactor(nCh, 1.0);
        std::vector<size_t> aIndex(nCh);
        for (size_t i = 0; i < nCh; ++i)
            aIndex[i] = i;
        EXPECT_TRUE(ring.Setup(dFs, eCode, nCh, kFrames, m_nFrameLen, nBlockLen, 0.5, nTone > 0, nTone,
                               aFactor, aIndex));
        EXPECT_TRUE(ring.SizeBlock(&block));
        m_aOutDma.assign(kFrames * m_nFrameLen, 0);
        m_aInDma.assign(kFrames * m_nFrameLen * nCh, 0);
        m_aBoardOut.reserve(kMaxFrames * m_nFrameLen);  // so that a step allocates nothing
    }

    size_t FrameLen() const { return m_nFrameLen; }

    // One board step: output frame a, then (once the output is `kAhead` frames ahead) input frame
    // a − kAhead. Returns the drive status of the output frame.
    DRV_STAT Step(bool bPause = false, bool bStop = false)
    {
        DRV_STAT eStat = j5_plus::j5_hw::j5_hw_const_def::DRV_STAT_ACTIVE;
        bool bSettled = false;
        const size_t a = m_nOut++;
        EXPECT_TRUE(out.PutFrame(m_aOutDma.data(), a % kFrames, bPause, bStop, &eStat, &store, &source, pTone,
                                 &bSettled));
        if (bSettled)
            ring.RequestDiscard();
        for (size_t j = 0; j < m_nFrameLen; ++j)
            m_aBoardOut.push_back(m_aOutDma[(a % kFrames) * m_nFrameLen + j]);
        if (a >= kAhead) {
            const size_t b = m_nIn++;
            for (size_t j = 0; j < m_nFrameLen; ++j) {
                const size_t t = b * m_nFrameLen + j;
                const double dVolt =
                    t >= m_nDelay ? m_aBoardOut[t - m_nDelay] / CRandomHwDriveOut::sm_dCoefConvVToDA : 0.0;
                const double dCode = std::floor(dVolt / CRandomHwInputRing::sm_dCoefConvADToV + 0.5);
                for (size_t c = 0; c < m_nCh; ++c)
                    m_aInDma[((b % kFrames) * m_nFrameLen + j) * m_nCh + c] = static_cast<int32_t>(dCode);
            }
            EXPECT_TRUE(ring.PutFrame(m_aInDma.data(), b % kFrames, bPause, bStop, &store));
        }
        return eStat;
    }

    // Board samples written so far (output codes).
    const std::vector<int32_t>& BoardOut() const { return m_aBoardOut; }

    CFakeDriveSource source;
    CRandomHwFrameStore store;
    CRandomHwDriveOut out;
    CRandomHwInputRing ring;
    CRandomHwInputBlock block;
    CRandomHwToneLink* pTone = nullptr;

private:
    size_t m_nCh;
    size_t m_nDelay;
    size_t m_nFrameLen = 0;
    size_t m_nOut = 0;
    size_t m_nIn = 0;
    std::vector<int32_t> m_aOutDma;
    std::vector<int32_t> m_aInDma;
    std::vector<int32_t> m_aBoardOut;
};

}  // namespace random_hw_test
