// The tones behind the engine's and the frame path's faces, on the frame path's containers.
#include "random_hw/random_hw_sor_parts.h"
#include "random_hw/tests/random_hw_sor_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace j5_plus::random_hw;
using namespace j5_plus::random_hw::test;
using Mtx = j5_plus::common::CDataArrayMtxFloatT<double>;

// The frame path's containers: one block of the output stage and the rings of the input side.
struct PathRig {
    explicit PathRig(const SorSpec& spec, size_t nBlock) : def(MakeSorDef(spec)), n(nBlock)
    {
        EXPECT_TRUE(parts.Setup(def, kFs, kDf, kFirstLine, kLines));
        const size_t N = spec.aTone.size();
        for (Mtx* m : {&freq, &level, &amp, &env})
            EXPECT_TRUE(m->Create(N, 1, n));
        for (Mtx* m : {&rFreq, &rLevel, &rAmp, &rEnv})
            EXPECT_TRUE(m->Create(N, 1, kRing));
        EXPECT_TRUE(resp.Create(1, 1, kRing));
        sum.SetSize(n, 0.0);
        tag.SetSize(n, 0u);
        rSum.SetSize(kRing, 0.0);
        rTag.SetSize(kRing, 0u);
        out.assign(kBlock, 0.0);
        std::vector<double> ctrl(kLines, 1.0), re(kLines, 1.0), im(kLines, 0.0);
        parts.SetDriveResponse(ctrl, re, im);
    }

    // One output block, looped back into the rings as the response.
    bool Out(bool bHold = false)
    {
        CRandomHwToneSignals blk{&freq, &level, &sum, &tag, &amp, &env};
        bool bOver = false;
        if (!parts.OutputFrame(blk, n, bHold, &bOver))
            return false;
        for (size_t j = 0; j < n; ++j) {
            const size_t w = (nWrite + j) % kRing;
            for (size_t i = 0; i < freq.GetRow(); ++i) {
                rFreq.GetDataPtr(i, 0)[w] = freq.GetDataPtr(i, 0)[j];
                rLevel.GetDataPtr(i, 0)[w] = level.GetDataPtr(i, 0)[j];
                rAmp.GetDataPtr(i, 0)[w] = amp.GetDataPtr(i, 0)[j];
                rEnv.GetDataPtr(i, 0)[w] = env.GetDataPtr(i, 0)[j];
            }
            resp.GetDataPtr(0, 0)[w] = sum[j];
            rTag[w] = tag[j];
        }
        nWrite = (nWrite + n) % kRing;
        return true;
    }

    bool Measure()
    {
        CRandomHwToneSignals rings{&rFreq, &rLevel, &rSum, &rTag, &rAmp, &rEnv};
        double* p = out.data();
        const size_t iStart = (nWrite + kRing - kBlock) % kRing;
        return parts.MeasureFrame(resp, rings, iStart, kBlock, {&p, 1});
    }

    static constexpr size_t kRing = 4 * kBlock;
    j5_plus::random::CRandomDef def;
    size_t n;
    CRandomHwSorPartsTones parts;
    Mtx freq, level, amp, env, rFreq, rLevel, rAmp, rEnv, resp;
    j5_plus::common::CDataArrayFloatT<double> sum, rSum;
    j5_plus::common::CDataArrayIntegerT<unsigned int> tag, rTag;
    std::vector<double> out;
    size_t nWrite = 0;
};

TEST(RandomHwSorParts, FramePathContainersCarryTheTonesOutAndBack)
{
    SorSpec spec;
    spec.iSweepMode = 3;
    spec.dBaseFreq = 102.0;
    PathRig rig(spec, 128);
    rig.parts.SetSweepEnable(true);
    for (int k = 0; k < 40; ++k) {
        ASSERT_TRUE(rig.Out());
        if (k % 4 == 3) {
            ASSERT_TRUE(rig.Measure());
        }
    }
    // The tone stands in the drive at its level; taken out of the response for the control.
    double dPeak = 0.0;
    for (double v : rig.out)
        dPeak = std::max(dPeak, std::fabs(v));
    EXPECT_LT(dPeak, 5e-3);
    const auto mask = rig.parts.GetLineMask();
    ASSERT_EQ(mask.size(), kLines);
    EXPECT_EQ(mask[20 - kFirstLine], 1);  // 102 Hz: line 20.4
    EXPECT_EQ(mask[30 - kFirstLine], 0);
    EXPECT_TRUE(rig.parts.IsReady());
    CRandomHwSorStatus st;
    rig.parts.GetStatus(&st);
    ASSERT_EQ(st.aTone.size(), 1u);
    EXPECT_TRUE(st.bActive);
    EXPECT_TRUE(st.bSwFix);
    EXPECT_NEAR(st.aTone[0].dResp, 1.0, 0.01);
    ASSERT_EQ(st.aToneCh.size(), 1u);
    EXPECT_NEAR(st.aToneCh[0][0], 1.0, 0.01);
    // Stopping keeps the last measured values although the tones fade.
    rig.parts.CopyLastResponse();
    for (int k = 0; k < 40; ++k)
        ASSERT_TRUE(rig.Out(true));
    rig.parts.GetStatus(&st);
    EXPECT_NEAR(st.aTone[0].dResp, 1.0, 0.01);
}

TEST(RandomHwSorParts, ContainersShorterThanTheBlockAreRefused)
{
    SorSpec spec;
    PathRig rig(spec, 128);
    j5_plus::common::CDataArrayFloatT<double> shortSum;
    shortSum.SetSize(64, 0.0);
    CRandomHwToneSignals blk{&rig.freq, &rig.level, &shortSum, &rig.tag, &rig.amp, &rig.env};
    bool bOver = false;
    EXPECT_FALSE(rig.parts.OutputFrame(blk, 128, false, &bOver));
    CRandomHwToneSignals noTag{&rig.freq, &rig.level, &rig.sum, nullptr, &rig.amp, &rig.env};
    EXPECT_FALSE(rig.parts.OutputFrame(noTag, 128, false, &bOver));
}

TEST(RandomHwSorParts, SwitchesReachTheTones)
{
    SorSpec spec;
    PathRig rig(spec, 128);
    EXPECT_FALSE(rig.parts.RequestPause(true));  // not started
    rig.parts.SetSweepEnable(true);
    EXPECT_TRUE(rig.parts.RequestPause(true));
    EXPECT_TRUE(rig.parts.IsPaused());
    EXPECT_TRUE(rig.parts.RequestPause(false));
    EXPECT_FALSE(rig.parts.IsPaused());
    EXPECT_TRUE(rig.parts.SetOperatorEnable(false));
    EXPECT_FALSE(rig.parts.SetOperatorEnable(false));
    EXPECT_FALSE(rig.parts.RequestCancel());  // the operator switched the tones off
}

}  // namespace
