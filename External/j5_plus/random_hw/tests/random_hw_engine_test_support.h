#pragma once

// A plain random test definition and stand-in control parts for the engine's tests. The
// stand-in parts run the engine's sequence without its numerics: each control phase lasts a
// few analysis blocks, a block is ready after a few board frames at full level, and the drive
// ramps up and down over a settable number of frames. What the engine asked of them is
// recorded for the tests.

#include "com_random/com_random_def_psd.h"
#include "com_random/com_random_def_psd_bp.h"
#include "com_random/com_random_def_tol.h"
#include "com_system/com_env_exc_sys.h"
#include "com_system/com_env_out_ch_info.h"
#include "com_system/com_module_info.h"
#include "common/scaled_clock.h"
#include "j5_hw/tests/dev_ctrl_test_rig.h"
#include "random/random_def.h"
#include "random_hw/j5_random_ope_ctrl.h"
#include "random_hw/random_hw_ope_parts.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace random_hw_test {

using namespace j5_plus::random;
using j5_plus::com_system::CComEnvExcGrp;
using j5_plus::com_system::CComEnvExcSys;
using j5_plus::com_system::CComEnvOutChInfo;
using j5_plus::com_system::CComModuleInfo;
using j5_plus::com_system::CComModuleInfoElm;
using j5_plus::random_hw::CJ5RandomOpeCtrl;
using j5_plus::random_hw::CRandomHwBlock;
using j5_plus::random_hw::CRandomHwCheckStatus;
using j5_plus::random_hw::CRandomHwCtrlParts;
using j5_plus::random_hw::CRandomHwOpeDriveResult;
using j5_plus::random_hw::CRandomHwOpeFrameResult;
using j5_plus::random_hw::CRandomHwOpeParts;
using j5_plus::random_hw::CRandomHwRunSettings;
namespace rdc = j5_plus::com_random::comrandom_def_const;

constexpr int32_t kModuleId = 1;
constexpr int32_t kModuleType = 0x20201;  // I/O module with drive outputs and 4 inputs

inline CComModuleInfo Modules()
{
    return dev_ctrl_test::Modules({{kModuleId, kModuleType}});
}

using dev_ctrl_test::ExcSys;

inline CRandomDefInpChElm Channel(int32_t i32Ch, int32_t i32Mode, double dSens = 1.0)
{
    CRandomDefInpChElm elm;
    elm.SetModuleID(kModuleId);
    elm.SetChNo(i32Ch);
    elm.SetInpChType(static_cast<CRandomDefInpChElm::INPCH_TYPE>(1));  // voltage
    elm.SetSens(dSens);
    elm.SetPolarity(true);
    elm.SetInpChMode(CRandomDefInpChElm::INPCH_MODE(i32Mode));
    return elm;
}

// A plain random test up to 200 Hz on 400 lines, one drive on module 1 channel 0, a control
// channel on input 0, a flat reference from 20 to 100 Hz, first level 0 dB, infinite.
inline CRandomDef Definition()
{
    CRandomDef def;
    CRandomDefTestKind kind;
    kind.SetTestKind(rdc::TEST_KIND_RANDOM);
    kind.SetEnvExcSys(ExcSys({{{kModuleId, 0, 1}}}));
    def.SetDefTestKind(kind);

    CRandomDefBase base;
    base.SetFreqRange(j5_plus::com_def::comdefsystemconst::FMAX(18));  // 200 Hz
    base.SetNline(j5_plus::com_def::comdefsystemconst::NLINE(7));      // 400 lines
    base.SetObsFreq(200.0);
    base.SetCtrlAveM(1);
    base.SetCtrlAveE(1);
    base.SetInfinite(true);
    base.SetFirstLevel(0.0);
    base.SetIncLevel(1.0);
    base.SetShutdownTime(1.0);
    def.SetDefBase(base);

    CRandomDefExcSys exc;
    exc.SetIniDrv(0.1);
    exc.SetClipVoltage(5.0);
    exc.SetClipAbortRat(1.5);
    def.SetDefExcSys(exc);

    j5_plus::com_random::CComRandomDefPsdBp bp;
    j5_plus::com_random::CComRandomDefPsdBpElm bpElm;
    bpElm.SetBpFreq(20.0);
    bpElm.SetBpLevel(0.01);
    bp.Add(bpElm);
    bpElm.SetBpFreq(100.0);
    bp.Add(bpElm);
    j5_plus::com_random::CComRandomDefPsd psd;
    psd.SetDefPsdBp(bp);
    j5_plus::com_random::CComRandomDefTol tol;
    tol.SetAbortUpper(2.0);
    CRandomDefRef ref;
    ref.SetDefPsd(psd);
    ref.SetDefTol(tol);
    def.SetDefRef(ref);

    CRandomDefInpChList list;
    list.Add(Channel(0, 2));
    def.SetDefInpChList(list);
    def.SetCheckResult(true);
    return def;
}

// The plain random test of `Definition` made to run under control in a few seconds: up to
// 500 Hz on 100 lines (5 Hz, a 0.2 s analysis frame), blocks of 4 frames averaged over 4
// blocks, standard equalisation and loop check, and an abort at ±6 dB once 40 Hz of the band
// lie outside.
inline CRandomDef ControlledDefinition()
{
    CRandomDef def = Definition();
    CRandomDefBase base = def.GetDefBase();
    base.SetFreqRange(j5_plus::com_def::comdefsystemconst::FMAX(15));  // 500 Hz
    base.SetNline(j5_plus::com_def::comdefsystemconst::NLINE(9));      // 100 lines
    base.SetObsFreq(500.0);
    base.SetCtrlAveM(4);
    base.SetCtrlAveE(4);
    CRandomDefEquMode equ;
    (void)equ.SetEquMode(CRandomDefEquMode::EQU_MODE(1));  // standard
    base.SetDefEquMode(equ);
    CRandomDefLoopCheck chk;
    (void)chk.SetLoopCheck(CRandomDefLoopCheck::CHECK_MODE(1));  // standard
    base.SetDefLoopCheck(chk);
    def.SetDefBase(base);
    CRandomDefRef ref = def.GetDefRef();
    j5_plus::com_random::CComRandomDefTol tol;
    tol.SetLowerUsed(true);
    tol.SetAbortUpper(4.0);
    tol.SetAbortLower(0.25);
    tol.SetAbortWidth(40.0);
    ref.SetDefTol(tol);
    def.SetDefRef(ref);
    return def;
}

// Stand-in control parts; see the file comment. Board callbacks and the control thread both
// reach them, so their state is atomic.
class CFakeCtrlParts final : public CRandomHwCtrlParts {
public:
    // ---- Settings of a test ----
    std::atomic<int32_t> iBlocksPerPhase{2};
    std::atomic<int32_t> iFramesPerBlock{2};
    std::atomic<int32_t> iRampFrames{5};
    std::atomic<int32_t> iAbortAtBlock{-1};  // control-step abort at this block of phase 5

    // ---- What the engine asked ----
    std::atomic<int32_t> iRestarts{0};
    std::atomic<int32_t> iMaxRamp{1};
    std::atomic<int64_t> i64OutFrames{0};
    CRandomHwRunSettings setSeen;
    CJ5RandomOpeCtrl* pEngine = nullptr;  // observed while the parts run, for the state log

    std::vector<int32_t> StateLog() const
    {
        std::lock_guard lock(m_mtx);
        return m_aState;
    }

    // ---- Set-up ----
    bool SetupCtrlCore(const CRandomDef&, const CRandomHwRunSettings& set, const CRandomOpeStat&,
                       const CRandomData&) override
    {
        setSeen = set;
        return true;
    }
    bool SetupDriveSource(const CRandomDef&, const CRandomHwRunSettings& set, bool) override
    {
        setSeen = set;
        LogState();
        return true;
    }
    bool SetupFramePath(const CRandomDef&, const CRandomHwRunSettings& set) override
    {
        m_nFrameLen = set.nFrameLen;
        return true;
    }
    void SetupAmpProb(bool, double, uint32_t, std::span<const size_t>) override {}

    // ---- Control core ----
    bool Restart(bool, double dLevel, double, double, std::span<const double>) override
    {
        ++iRestarts;
        m_dLevel = dLevel;
        m_iPhase = m_bXfrHeld ? 4 : 1;
        m_iBlocks = 0;
        m_iCtrlBlocks = 0;
        return true;
    }
    bool Resume(const CRandomData&) override
    {
        m_bXfrHeld = true;
        return true;
    }
    void SetLevel(double dLevel, double) override { m_dLevel = dLevel; }
    void GetLevel(double* pdLevel, double* pdWiden) const override
    {
        *pdLevel = m_dLevel.load();
        *pdWiden = 0.0;
    }
    void DropXfr() override { m_bXfrHeld = false; }
    bool IsXfrHeld() const override { return m_bXfrHeld.load(); }
    int32_t GetPhase() const override { return m_iPhase.load(); }
    bool IsFullLevelCtrl() const override { return m_iPhase.load() == 5 && m_dLevel.load() == 0.0; }
    void ClearAverages() override {}
    void GetObsRange(std::span<double> aDrive, std::span<int64_t> aMap) const override
    {
        std::fill(aDrive.begin(), aDrive.end(), 0.0);
        std::fill(aMap.begin(), aMap.end(), -1);
    }
    bool UpdateDrive(std::span<double> aDrive, std::span<int64_t>, bool bNewResult, bool,
                     CRandomHwOpeDriveResult* pResult) noexcept override
    {
        LogState();
        pResult->bCtrlRunning = m_iPhase.load() == 5;
        pResult->bFullLevel = IsFullLevelCtrl();
        if (!bNewResult)
            return false;
        std::fill(aDrive.begin(), aDrive.end(), 0.01);
        return true;
    }
    bool CtrlFrame(const CRandomDef&, CRandomHwBlock&, bool, std::span<const uint8_t>, bool,
                   CRandomHwOpeFrameResult* pResult) noexcept override
    {
        if (m_iPhase.load() == 5) {
            ++m_iCtrlBlocks;
            if (m_iCtrlBlocks.load() == iAbortAtBlock.load())
                pResult->bAbort = true;
            m_bXfrHeld = true;
            return true;
        }
        if (++m_iBlocks >= iBlocksPerPhase.load()) {
            m_iBlocks = 0;
            ++m_iPhase;
        }
        return true;
    }
    void ResetBandK() override {}
    void SetBaseFreq(double) override {}
    void SetBandFreq(size_t, double) override {}
    void SetBandActive(size_t, bool) override {}
    void SetSweepEnableEngine(bool) override {}
    void SetSweepEnableOperator(bool) override {}
    bool GetSweepEnableOperator() const override { return true; }
    void MergeWithoutBands() override {}
    void GetCtrlXfr(std::span<double>, std::span<double>, std::span<double>) const override {}

    // ---- Drive source ----
    void ResetDriveSource(bool) override { m_bReady = false; }
    void SetDriveSpec(std::span<const double>, std::span<const int64_t>, bool, bool, double) noexcept override
    {
    }
    void MarkLevelChanged() override {}
    void ForceDriveRefresh() override {}
    void ClearCachedPhase() override {}
    void Prefill() override { m_bReady = true; }
    bool IsDriveReady() const noexcept override { return m_bReady.load(); }
    void MarkDriveEnded() override {}
    void GetClipLimits(double* pdPeak, double* pdCf) const override
    {
        *pdPeak = 0.0;
        *pdCf = 0.0;
    }
    void SetClipLimits(double, double) override {}

    // ---- Frame path ----
    void ResetFramePath() override
    {
        m_iRamp = 1;
        m_iRampPos = 0;
        m_iFullFrames = 0;
    }
    bool OnOutFrame(int32_t*, size_t, bool bPause, bool bStop, int32_t* piRamp) noexcept override
    {
        ++i64OutFrames;
        int32_t iRamp = m_iRamp.load();
        if (bPause || bStop) {
            if (iRamp == 2 || iRamp == 3)
                iRamp = 4;
        } else if ((iRamp == 1 || iRamp == 4) && m_bReady.load()) {
            iRamp = 2;
        }
        if (iRamp == 2 && ++m_iRampPos >= iRampFrames.load()) {
            m_iRampPos = iRampFrames.load();
            iRamp = 3;
        } else if (iRamp == 4 && --m_iRampPos <= 0) {
            m_iRampPos = 0;
            iRamp = 1;
        }
        m_iRamp = iRamp;
        iMaxRamp = std::max(iMaxRamp.load(), iRamp);
        *piRamp = iRamp;
        return true;
    }
    bool OnInFrame(int32_t*, size_t, bool, bool) noexcept override
    {
        ++m_i64InFrames;
        if (m_iRamp.load() == 3)
            ++m_iFullFrames;
        return true;
    }
    int32_t GetRampState() const noexcept override { return m_iRamp.load(); }
    bool GetBlock(const CRandomDef&, CRandomHwBlock&, bool) noexcept override
    {
        if (m_iFullFrames.load() >= iFramesPerBlock.load()) {
            m_iFullFrames -= iFramesPerBlock.load();
            return true;
        }
        j5_plus::common::SleepFor(std::chrono::milliseconds(2));
        return false;
    }
    uint64_t GetSampleCount() const noexcept override
    {
        return static_cast<uint64_t>(m_i64InFrames.load()) * m_nFrameLen.load();
    }
    void GetDriveFlags(bool* pbOverClip, bool* pbAbort) const noexcept override
    {
        *pbOverClip = false;
        *pbAbort = false;
    }
    bool AuxLevelOut(j5_plus::j5_hw::CJ5HwDevCtrl&, const CRandomDef&, const CRandomOpeStat&) override
    {
        return true;
    }
    bool ClearAuxLevelOut(j5_plus::j5_hw::CJ5HwDevCtrl&, const CRandomDef&) override { return true; }

    // ---- Amplitude probability and results ----
    void SetAmpProbAccum(bool) override {}
    void RescaleAmpProb(double) override {}
    void GetCrestFactors(std::span<double>) override {}
    void GetCheckStatus(CRandomHwCheckStatus* pStatus) const override
    {
        pStatus->dRefRms = 1.0;
        pStatus->dRespRms = 1.0;
    }
    void CopyTolStatus(CRandomOpeStat*) const override {}
    bool FillOpeData(CRandomData*, bool) override { return true; }
    bool FillAmpProb(CRandomData*, double) override { return true; }

private:
    void LogState() const
    {
        if (pEngine == nullptr)
            return;
        const int32_t iState = static_cast<int32_t>(pEngine->GetOpeStat());
        std::lock_guard lock(m_mtx);
        if (m_aState.empty() || m_aState.back() != iState)
            m_aState.push_back(iState);
    }

    std::atomic<int32_t> m_iPhase{0};
    std::atomic<int32_t> m_iBlocks{0};
    std::atomic<int32_t> m_iCtrlBlocks{0};
    std::atomic<bool> m_bXfrHeld{false};
    std::atomic<double> m_dLevel{0.0};
    std::atomic<bool> m_bReady{false};
    std::atomic<int32_t> m_iRamp{1};
    std::atomic<int32_t> m_iRampPos{0};
    std::atomic<int32_t> m_iFullFrames{0};
    std::atomic<int64_t> m_i64InFrames{0};
    std::atomic<size_t> m_nFrameLen{0};
    mutable std::mutex m_mtx;
    mutable std::vector<int32_t> m_aState;
};

// A part set with the stand-in control parts; `ppFake` receives an observer of them.
inline CRandomHwOpeParts FakeParts(CFakeCtrlParts** ppFake)
{
    auto pFake = std::make_unique<CFakeCtrlParts>();
    *ppFake = pFake.get();
    CRandomHwOpeParts parts;
    parts.pCtrl = std::move(pFake);
    return parts;
}

}  // namespace random_hw_test
