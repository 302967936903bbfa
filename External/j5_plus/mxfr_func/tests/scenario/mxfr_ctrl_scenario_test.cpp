// Transfer-function measurements on the emulated board, driven as the multi-random engine
// drives them: the board's loopback, a shaker rig with a known response, the loop check's
// findings on faulty rigs, and the ways a measurement is stopped or aborted.

#include "com_system/com_env_rmt_ctrl.h"
#include "common/scaled_clock.h"
#include "common/thread_event.h"
#include "j5_hw/j5_hw_dev_ctrl.h"
#include "j5_hw/tests/dev_ctrl_test_rig.h"
#include "mxfr_func/mxfr_ctrl.h"
#include "mxfr_func/mxfr_data.h"
#include "mxfr_func/mxfr_loop_stat.h"
#include "mxfr_func/mxfr_ope_param.h"
#include "mxfr_func/tests/mxfr_test_param.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include "Platform/BoardEmulator/emu_page.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace dev_ctrl_test;
using namespace j5_plus::j5_hw::j5_hw_const_def;
using j5_plus::common::CDataArrayMtxCplxT;
using j5_plus::j5_hw::CJ5HwDevCtrl;
using j5_plus::j5_hw::CJ5HwRmtStateIn;
using j5_plus::j5_hw::CJ5HwRmtStateOut;
using j5_plus::mxfr_func::CMxfrCtrl;
using j5_plus::mxfr_func::CMxfrData;
using j5_plus::mxfr_func::CMxfrFuncInpCh;
using j5_plus::mxfr_func::CMxfrFuncOutCh;
using j5_plus::mxfr_func::CMxfrLoopStat;
using j5_plus::mxfr_func::CMxfrLoopStatList;
using j5_plus::mxfr_func::CMxfrOpeParam;
using j5_test::WaitUntil;
using plat_emu::CEmuPage;
namespace te = j5_plus::common::thread_event;
using Cplx = std::complex<double>;
using FSAMP = CJ5HwDevCtrl::FSAMP;
using RMT_IN = CJ5HwRmtStateIn::RMT_IN;
using RMT_OUT = CJ5HwRmtStateOut::RMT_OUT;

// The analysis runs at 1024 Hz, the board five times faster; 1024-sample frames in a ring of
// 16 with 4 written ahead.
constexpr FSAMP kFs1024 = static_cast<FSAMP>(16);
constexpr double kFs = 1024.0;
constexpr double kBoardFs = 5120.0;
constexpr size_t kRingFrames = 16;
constexpr size_t kPoints = 1024;
constexpr size_t kPreWrite = 4;
constexpr uint64_t kOut = 2;
constexpr uint64_t kInp = 4;
constexpr double kDeltaF = 2.0;
constexpr double kObsHigh = 400.0;
constexpr uint64_t kBandFirst = 5;  // lines of the observation band
constexpr uint64_t kBandLast = 200;
constexpr RMT_IN kRmtInReady = static_cast<RMT_IN>(2);
constexpr RMT_OUT kRmtOutXfrMeasure = static_cast<RMT_OUT>(4);
constexpr RMT_OUT kRmtOutAbort = static_cast<RMT_OUT>(11);
// What the engine's remote callback passes on to the board: the measurement's outputs.
constexpr int32_t kForwardedOutputs[] = {2, 4, 5, 11};

// The loopback plays each output word back on its inputs times 0.9999610488302825; the word
// was volts × 214748364.7 and the input is read as counts × 4.7063253012048196e-9 V.
constexpr double kLoopGain = 214748364.7 * 0.9999610488302825 * 4.7063253012048196e-9;

// The input low-pass of the measurement: a 6th-order Butterworth at 1.25 × the observation
// frequency, by the bilinear transform pre-warped at its cut-off.
Cplx InputLowPass(double dHz)
{
    const double dOmega =
        std::tan(std::numbers::pi * dHz / kFs) / std::tan(std::numbers::pi * 1.25 * kObsHigh / kFs);
    const Cplx s(0.0, dOmega);
    Cplx h = 1.0;
    for (int k = 1; k <= 3; ++k) {
        const double dInvQ = 2.0 * std::sin((2 * k - 1) * std::numbers::pi / 12.0);
        h /= s * s + dInvQ * s + 1.0;
    }
    return h;
}

// ---- A shaker rig stated in the emulator's plant file, with its analytic response ----

enum class ESec { Mode, Lowpass1, Lowpass2 };

struct Section {
    ESec eKind;
    double dF0;
    double dQ = 0.7071;
    double dGain = 1.0;
};

struct Path {
    uint32_t ui32Out;
    uint32_t ui32In;
    double dGain;
    std::vector<Section> aSections;
};

struct Rig {
    double dNoise = 0.0005;
    std::vector<Path> aPaths;
    std::string strExtra;  // scenario lines
};

// A section by the bilinear transform pre-warped at its own frequency, at the board rate.
Cplx SectionResponse(const Section& sec, double dHz)
{
    const Cplx s(0.0, std::tan(std::numbers::pi * dHz / kBoardFs) /
                          std::tan(std::numbers::pi * sec.dF0 / kBoardFs));
    switch (sec.eKind) {
    case ESec::Mode:
        return (s * s + sec.dGain / sec.dQ * s + 1.0) / (s * s + s / sec.dQ + 1.0);
    case ESec::Lowpass1:
        return 1.0 / (s + 1.0);
    case ESec::Lowpass2:
        return 1.0 / (s * s + s / sec.dQ + 1.0);
    }
    return 0.0;
}

std::string SectionLine(const Section& sec)
{
    std::ostringstream os;
    switch (sec.eKind) {
    case ESec::Mode:
        os << "mode " << sec.dF0 << " q " << sec.dQ << " " << sec.dGain;
        break;
    case ESec::Lowpass1:
        os << "lowpass " << sec.dF0;
        break;
    case ESec::Lowpass2:
        os << "lowpass " << sec.dF0 << " q " << sec.dQ;
        break;
    }
    return os.str();
}

std::string PlantText(const Rig& rig)
{
    std::ostringstream os;
    os << "plant shaker\nseed 11\nnoise all " << rig.dNoise << "\n";
    for (const Path& path : rig.aPaths) {
        os << "path " << path.ui32Out << " " << path.ui32In << " " << path.dGain << "\n";
        for (const Section& sec : path.aSections)
            os << SectionLine(sec) << "\n";
    }
    os << rig.strExtra;
    return os.str();
}

// What input `in` reads of output `out` at `dHz` through the rig and the input low-pass; 0
// without a path.
Cplx RigResponse(const Rig& rig, uint32_t ui32Out, uint32_t ui32In, double dHz)
{
    for (const Path& path : rig.aPaths) {
        if (path.ui32Out != ui32Out || path.ui32In != ui32In)
            continue;
        Cplx h = path.dGain;
        for (const Section& sec : path.aSections)
            h *= SectionResponse(sec, dHz);
        return h * InputLowPass(dHz);
    }
    return 0.0;
}

// A 2 × 4 matrix of modes and low-passes; output 0 reaches inputs 0, 1 and 3, output 1
// inputs 1, 2 and 3. The modes are broad against the 2 Hz lines and no input hears one output
// far weaker than the other, so that the estimate's window and its finite averages stay well
// inside the comparison's 3 %.
Rig ShakerRig(double dNoise)
{
    Rig rig;
    rig.dNoise = dNoise;
    rig.aPaths = {
        {0, 0, 1.0, {{ESec::Mode, 120.0, 3.0, 2.0}}}, {0, 1, 0.5, {{ESec::Lowpass2, 250.0, 0.7}}},
        {0, 3, 0.6, {{ESec::Mode, 80.0, 2.0, 0.6}}},  {1, 1, 0.8, {{ESec::Mode, 200.0, 2.0, 2.0}}},
        {1, 2, 0.5, {{ESec::Mode, 300.0, 2.0, 0.4}}}, {1, 3, 1.0, {{ESec::Lowpass1, 300.0}}},
    };
    return rig;
}

// One path per input, each from the output of the input's group, flat at 0.5.
Rig PlainRig(double dNoise, const std::string& strExtra)
{
    Rig rig;
    rig.dNoise = dNoise;
    rig.aPaths = {{0, 0, 0.5, {}}, {1, 1, 0.5, {}}, {1, 2, 0.5, {}}, {1, 3, 0.5, {}}};
    rig.strExtra = strExtra;
    return rig;
}

// ---- The measurement's parameters ----

// Output 0 drives group 0 (input 0), output 1 group 1 (inputs 1 to 3), as the loopback map
// connects them.
CMxfrOpeParam BoardParam(uint32_t ui32Averages)
{
    // The shared small measurement (1024 Hz, 200 lines, 10 … 400 Hz) on the board's frames,
    // with the engines' drive rows, two excitation groups and the rig's module.
    CMxfrOpeParam p = j5_test::SmallMxfrParam(kOut, kInp);
    p.m_uipNsampBuf = 17 * p.m_uipNsamp;
    p.m_uipExcSysNum = 2;
    p.m_ui32XfrMeasNum = ui32Averages;
    p.m_ui32XfrMeasFrameNum = ui32Averages + 3;
    p.m_uipFramePoints = kPoints;
    for (uint64_t i = 0; i < kInp; ++i) {
        CMxfrFuncInpCh& ch = p.m_vctInpCh[i];
        ch.m_i32GroupNo = i == 0 ? 0 : 1;
        ch.m_i32ModuleID = 1;
        ch.m_dAbortLevelP = 10.0;
        ch.m_dAbortLevelM = -10.0;
    }
    for (uint64_t o = 0; o < kOut; ++o) {
        p.m_vctOutCh[o].m_i32ModuleID = 1;
        p.m_vctOutCh[o].m_i32GroupNo = static_cast<int32_t>(o);
    }
    return p;
}

Cplx At(const CDataArrayMtxCplxT<double>& m, uint64_t r, uint64_t c, uint64_t k)
{
    const auto& e = m.GetElm(r, c);
    return {e.GetReal()[k], e.GetImag()[k]};
}

enum class EEnd { Done, Fail, Neither };

// The emulated board with one I/O module (two drive outputs in two excitation groups, four
// voltage inputs) and a measurement control driven the way the engine drives it: the board's
// callbacks forwarded, the remote outputs passed on, the done and fail events watched.
class MxfrBoard : public j5_test::TempDirTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dev.SetCallback(&OnStart, this, nullptr, nullptr, &OnOutput, this, &OnInput, this,
                                      &OnRmtCtrl, this));
    }

    void TearDown() override
    {
        if (m_ctrl.StopMeasXfr())
            m_ctrl.EndMeasXfr();
        m_ctrl.EndMeasXfr();
        Close();
    }

    // The engine's set-up of the board; `strPlant` states the rig (empty: the loopback).
    void Open(const std::string& strPlant = {})
    {
        if (!strPlant.empty()) {
            const std::string strPath = (m_dir / "rig.plant").string();
            std::ofstream(strPath) << strPlant;
            m_env.emplace("J5_EMU_PLANT", strPath);
        }
        IO_RESULT eResult = IO_RESULT_NONE;
        ASSERT_TRUE(m_dev.SetEmulation(true));
        ASSERT_TRUE(m_dev.Attach(&eResult)) << eResult;
        ASSERT_TRUE(m_dev.InitAll(&eResult)) << eResult;
        m_sys = ExcSys({{{1, 0, 1}}, {{1, 1, 1}}});
        ASSERT_TRUE(m_dev.SetCh(Modules({{1, 0x20201}}), &m_sys,
                                Inputs({{1, 0, 1}, {1, 1, 1}, {1, 2, 1}, {1, 3, 1}}), nullptr, nullptr,
                                &eResult))
            << eResult;
        CJ5HwDevCtrl::OVS_RAT eOvs{};
        ASSERT_TRUE(m_dev.SetFs(kFs1024, &eOvs, false, &eResult)) << eResult;
        ASSERT_EQ(j5_plus::common::CMatMrf::ConvCodeToOvsRat(eOvs), 5) << "the board runs at 5120 Hz";
        ASSERT_TRUE(m_dev.RefrectChCond(&eResult)) << eResult;
        ASSERT_TRUE(m_dev.SetFrameNum(kRingFrames, kPoints, kPreWrite, true, &eResult)) << eResult;
        // Contact 0 carries the excitation system's ready signal; output contacts 0 and 1 show
        // the abort and the measurement.
        CComEnvRmtCtrl rmt;
        rmt.SetRmtInByIndex(0, Signal(true, kRmtInReady, true));
        rmt.SetRmtOutByIndex(0, Signal(false, kRmtOutAbort, true));
        rmt.SetRmtOutByIndex(1, Signal(false, kRmtOutXfrMeasure, true));
        ASSERT_TRUE(m_dev.SetRmtCtrl(rmt, &eResult)) << eResult;
        ASSERT_TRUE(m_dev.StartRmtCtrl(&eResult)) << eResult;
        ASSERT_TRUE(m_dev.EnableOutput(&eResult)) << eResult;
        std::string strWhy;
        ASSERT_TRUE(m_page.Open(CEmuPage::sm_pszDefaultName, &strWhy)) << strWhy;
        m_page.Store(CEmuPage::sm_uRemoteIn, 0x01);
        ASSERT_TRUE(WaitUntil([&] { return m_bReadySeen.load(); }, 10s)) << "the ready input never came";
        m_uipRespDelay = m_dev.GetRespDelay(&eResult);
        ASSERT_EQ(m_uipRespDelay, 52u);
    }

    void Close()
    {
        m_page.Close();
        if (!m_dev.IsAttach())
            return;
        if (m_dev.IsRealIoBusy())
            (void)m_dev.StopRealIo(nullptr);
        (void)m_dev.EndOperation(nullptr);
        (void)m_dev.DisableOutput(nullptr);
        (void)m_dev.StopRmtCtrl(nullptr);
        (void)m_dev.Detach(nullptr);
        m_bReadySeen.store(false);
    }

    // The conditions of the next measurements, on freshly created data.
    void Accept(const CMxfrOpeParam& param)
    {
        m_param = param;
        ASSERT_TRUE(m_data.Create(m_param));
        AcceptAgain();
    }

    // The same parameters and data again, as after the board was set up anew.
    void AcceptAgain(bool bInpLpf = true)
    {
        (void)m_ctrl.RetryMeasXfr();
        ASSERT_TRUE(m_ctrl.SetCond(&m_param, &m_data, &m_list, &m_dev, &m_rmtOut, m_evDone.get(),
                                   m_evFail.get(), bInpLpf, m_uipRespDelay, false));
    }

    // A new measurement (`bXfr`) or a loop check alone.
    void Start(bool bXfr)
    {
        ASSERT_TRUE(m_ctrl.RetryMeasXfr());
        m_uipStarts.store(0);
        ASSERT_TRUE(m_ctrl.StartMeasXfr(true, bXfr, false, 0, {}, {}, {}, m_param.m_ui32XfrMeasNum));
    }

    EEnd WaitEnd(std::chrono::milliseconds timeout = 120s)
    {
        uint64_t ui64Index = 0;
        const te::WAIT_RETURN_CODE eWait = te::WaitForMultipleEvents(
            {m_evDone.get(), m_evFail.get()}, false, static_cast<uint64_t>(timeout.count()), &ui64Index);
        if (eWait != te::WAIT_RETURN_SIGNALED)
            return EEnd::Neither;
        return ui64Index == 0 ? EEnd::Done : EEnd::Fail;
    }

    // Waits until an acquisition of state `eStat` is under way.
    bool AcquiringIn(CMxfrCtrl::XFRCTRL_STAT eStat)
    {
        return WaitUntil([&] { return m_ctrl.GetLastXfrCtrlStat() == eStat && m_dev.IsRealIoBusy(); }, 60s);
    }

    Cplx H(uint64_t c, uint64_t o, uint64_t k) const { return At(m_data.m_Xfr, c, o, k); }
    double Coh(uint64_t c, uint64_t o, uint64_t k) const { return m_data.m_Coh.GetElm(c, o)[k]; }

    static bool OnStart(bool* pbPause, void* pUser)
    {
        auto* self = static_cast<MxfrBoard*>(pUser);
        self->m_uipStarts.fetch_add(1);
        if (self->m_bStartPaused.load())
            *pbPause = true;
        return true;
    }

    static bool OnOutput(int32_t* pi32Buf, size_t uipFrame, bool bPause, bool bStop, DRV_STAT* peStat,
                         void* pUser)
    {
        return static_cast<MxfrBoard*>(pUser)->m_ctrl.FuncOutput(pi32Buf, uipFrame, bPause, bStop, peStat);
    }

    static bool OnInput(int32_t* pi32Buf, size_t uipFrame, bool bPause, bool bStop, void* pUser)
    {
        return static_cast<MxfrBoard*>(pUser)->m_ctrl.FuncInput(pi32Buf, uipFrame, bPause, bStop);
    }

    static bool OnRmtCtrl(bool /*bChanged*/, const CJ5HwRmtStateIn& rmtIn, CJ5HwRmtStateOut* pRmtOut,
                          void* pUser)
    {
        auto* self = static_cast<MxfrBoard*>(pUser);
        (void)self->m_ctrl.FuncRemoteCtrl(rmtIn);
        for (const int32_t i32Code : kForwardedOutputs) {
            const auto eCode = static_cast<RMT_OUT>(i32Code);
            (void)pRmtOut->SetState(eCode, self->m_rmtOut.IsActive(eCode));
        }
        self->m_bReadySeen.store(rmtIn.IsActive(kRmtInReady));
        return true;
    }

    std::optional<j5_test::CScopedEnv> m_env;
    CJ5HwDevCtrl m_dev;
    CComEnvExcSys m_sys;
    CEmuPage m_page;
    uint64_t m_uipRespDelay = 0;
    CMxfrOpeParam m_param;
    CMxfrData m_data;
    CMxfrLoopStatList m_list;
    CJ5HwRmtStateOut m_rmtOut;
    te::UniqueEvent m_evDone{te::CreateEventW(false, false)};
    te::UniqueEvent m_evFail{te::CreateEventW(false, false)};
    std::atomic<size_t> m_uipStarts{0};  // acquisitions: one start of the board's I/O each
    std::atomic<bool> m_bStartPaused{false};
    std::atomic<bool> m_bReadySeen{false};
    CMxfrCtrl m_ctrl;  // last: ended before what it borrows
};

// ---- The board's loopback ----

TEST_F(MxfrBoard, LoopbackGivesItsCountScaleOnTheMappedPathsAndAnInverse)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(Accept(BoardParam(8)));
    ASSERT_NO_FATAL_FAILURE(Start(true));
    ASSERT_EQ(WaitEnd(), EEnd::Done) << "reason " << m_ctrl.GetFailReason();
    EXPECT_EQ(m_ctrl.GetLastXfrCtrlStat(), CMxfrCtrl::XFRCTRL_STAT_COMPLETE);
    EXPECT_EQ(m_list.GetMxfrLoopStatNum(), 0u) << "the loop check passes";
    EXPECT_EQ(m_uipStarts.load(), 1 + 2 * kOut + 8) << "ambient noise, two passes per output, the averages";
    EXPECT_EQ(m_ctrl.GetCurXfrStep(), 8u);
    EXPECT_FALSE(m_rmtOut.IsActive(kRmtOutXfrMeasure));

    // Input 0 hears output 0, inputs 1 to 3 output 1 (the loopback map); the interpolator and
    // the decimator each keep ±0.05 dB in the band, 1.2 % together.
    auto mapped = [](uint64_t c) { return c == 0 ? 0u : 1u; };
    for (uint64_t k = kBandFirst; k <= kBandLast; ++k) {
        const Cplx want = kLoopGain * InputLowPass(kDeltaF * static_cast<double>(k));
        for (uint64_t c = 0; c < kInp; ++c) {
            for (uint64_t o = 0; o < kOut; ++o) {
                if (o == mapped(c)) {
                    ASSERT_LT(std::abs(H(c, o, k) - want), 0.012 * std::abs(want))
                        << "line " << k << " ch " << c;
                    ASSERT_GT(Coh(c, o, k), 0.99) << "line " << k << " ch " << c;
                } else {
                    // The window mixes neighbouring lines, and the low-pass turns the phase by
                    // 0.015 rad a line: through the chance correlation of the two drives over 8
                    // averages a few per mille of a mapped path shows in the other column.
                    ASSERT_LT(std::abs(H(c, o, k)), 1e-2) << "line " << k << " ch " << c << " out " << o;
                }
            }
        }
        // The regularised inverse undoes H: its bias is (0.01 × max ‖H‖)² against HᴴH ≥ 1.
        for (uint64_t a = 0; a < kOut; ++a) {
            for (uint64_t b = 0; b < kOut; ++b) {
                Cplx sum = 0.0;
                for (uint64_t c = 0; c < kInp; ++c)
                    sum += At(m_data.m_IXfr, a, c, k) * H(c, b, k);
                ASSERT_LT(std::abs(sum - (a == b ? 1.0 : 0.0)), 0.01)
                    << "line " << k << " (" << a << ", " << b << ")";
            }
        }
    }

    // Continuing from the 8 averages: no noise steps, averages 9 to 12 weighted into the mean.
    const CDataArrayMtxCplxT<double> gxx = m_data.m_Gxx, gxy = m_data.m_Gxy, gyy = m_data.m_Gyy;
    ASSERT_TRUE(m_ctrl.RetryMeasXfr());
    m_uipStarts.store(0);
    ASSERT_TRUE(m_ctrl.StartMeasXfr(false, false, true, 8, gxx, gxy, gyy, 4));
    ASSERT_EQ(WaitEnd(), EEnd::Done) << "reason " << m_ctrl.GetFailReason();
    EXPECT_EQ(m_uipStarts.load(), 4u);
    EXPECT_EQ(m_ctrl.GetCurXfrStep(), 4u);
    EXPECT_EQ(m_param.m_ui32AveCnt, 12u);
    const uint64_t k = 50;
    EXPECT_LT(std::abs(H(0, 0, k) - kLoopGain * InputLowPass(kDeltaF * k)), 0.012 * kLoopGain);
}

// ---- A shaker rig with a known response ----

TEST_F(MxfrBoard, ShakerRigMatchesItsAnalyticResponseAndNoiseLowersCoherence)
{
    const Rig quiet = ShakerRig(0.0005);
    ASSERT_NO_FATAL_FAILURE(Open(PlantText(quiet)));
    ASSERT_NO_FATAL_FAILURE(Accept(BoardParam(16)));
    ASSERT_NO_FATAL_FAILURE(Start(true));
    ASSERT_EQ(WaitEnd(), EEnd::Done) << "reason " << m_ctrl.GetFailReason();

    // Where the partial coherence is above 0.95, the estimate's own scatter stays below 1 %
    // with 16 averages; the rate converters add 1.2 % and the window's smoothing of the
    // sharpest mode (Q 3 at 120 Hz, 20 lines wide) well under 1 %. The window also mixes each line
    // with its neighbours, which the drive no longer feeds evenly at the band's first and
    // last line: those two are left out.
    double dCohQuiet = 0.0;
    uint64_t uipCompared = 0;
    for (uint64_t k = kBandFirst + 1; k < kBandLast; ++k) {
        const double dHz = kDeltaF * static_cast<double>(k);
        for (uint32_t c = 0; c < kInp; ++c) {
            for (uint32_t o = 0; o < kOut; ++o) {
                const Cplx want = RigResponse(quiet, o, c, dHz);
                if (want == 0.0 || Coh(c, o, k) <= 0.95)
                    continue;
                ++uipCompared;
                dCohQuiet += Coh(c, o, k);
                ASSERT_LT(std::abs(H(c, o, k) - want), 0.03 * std::abs(want))
                    << "line " << k << " ch " << c << " out " << o << ": " << H(c, o, k) << " against "
                    << want;
            }
        }
    }
    ASSERT_GT(uipCompared, 6u * 150u) << "most of the band is compared";
    dCohQuiet /= static_cast<double>(uipCompared);

    // The same rig with loud sensors: the averaged step again, from the drive shaped by the
    // first measurement (its noise steps would rightly refuse such a rig).
    ASSERT_TRUE(m_ctrl.RetryMeasXfr());
    Close();
    ASSERT_NO_FATAL_FAILURE(Open(PlantText(ShakerRig(0.7))));
    ASSERT_NO_FATAL_FAILURE(AcceptAgain());
    CMxfrData fresh;
    ASSERT_TRUE(fresh.Create(m_param));
    ASSERT_TRUE(m_ctrl.StartMeasXfr(false, false, true, 0, fresh.m_Gxx, fresh.m_Gxy, fresh.m_Gyy, 16));
    ASSERT_EQ(WaitEnd(), EEnd::Done) << "reason " << m_ctrl.GetFailReason();
    double dCohNoisy = 0.0;
    uipCompared = 0;
    for (uint64_t k = kBandFirst + 1; k < kBandLast; ++k)
        for (uint32_t c = 0; c < kInp; ++c)
            for (uint32_t o = 0; o < kOut; ++o)
                if (RigResponse(quiet, o, c, kDeltaF * static_cast<double>(k)) != 0.0) {
                    dCohNoisy += Coh(c, o, k);
                    ++uipCompared;
                }
    dCohNoisy /= static_cast<double>(uipCompared);
    EXPECT_GT(dCohQuiet, 0.99);
    EXPECT_LT(dCohNoisy, dCohQuiet - 0.05) << "quiet " << dCohQuiet << ", noisy " << dCohNoisy;
}

// ---- The loop check's findings ----

struct LoopCase {
    const char* name;
    double dNoise;         // V rms on every input
    std::string strExtra;  // scenario lines of the rig
    uint32_t ui32Code;     // 0: the check passes
    bool bOutch;
    uint32_t ui32ChNo;
};

class MxfrLoopCheck : public MxfrBoard, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(MxfrLoopCheck, RigFaultsBecomeFindings)
{
    const LoopCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(PlantText(PlainRig(c.dNoise, c.strExtra))));
    ASSERT_NO_FATAL_FAILURE(Accept(BoardParam(1)));
    ASSERT_NO_FATAL_FAILURE(Start(false));
    const EEnd eEnd = WaitEnd();
    if (c.ui32Code == 0) {
        ASSERT_EQ(eEnd, EEnd::Done) << "reason " << m_ctrl.GetFailReason() << ", findings "
                                    << m_list.GetMxfrLoopStatNum();
        EXPECT_EQ(m_ctrl.GetLastXfrCtrlStat(), CMxfrCtrl::XFRCTRL_STAT_COMPLETE);
        EXPECT_EQ(m_uipStarts.load(), 1 + 2 * kOut);
        EXPECT_TRUE(m_rmtOut.IsActive(kRmtOutXfrMeasure)) << "a loop check alone leaves it on";
        return;
    }
    ASSERT_EQ(eEnd, EEnd::Fail);
    ASSERT_GE(m_list.GetMxfrLoopStatNum(), 1u);
    const CMxfrLoopStat& stat = m_list.GetMxfrLoopStat(0);
    EXPECT_TRUE(stat.m_bLoopErr);
    EXPECT_EQ(stat.m_ui32LoopErrCode, c.ui32Code);
    EXPECT_EQ(stat.m_bOutch, c.bOutch);
    EXPECT_EQ(stat.m_ui32ModuleID, 1u);
    EXPECT_EQ(stat.m_ui32ChNo, c.ui32ChNo);
    EXPECT_FALSE(m_ctrl.IsAbort());
    EXPECT_FALSE(m_rmtOut.IsActive(kRmtOutXfrMeasure));
}

INSTANTIATE_TEST_SUITE_P(
    Rigs, MxfrLoopCheck,
    ::testing::Values(LoopCase{"Healthy", 0.001, "", 0, false, 0},
                      // Output 1's cable is cut: no input answers it above its noise.
                      LoopCase{"CutOutputPath", 0.001, "open-loop 0 1\n", 2, true, 1},
                      // 1 V of sensor noise against a reference level of 10.
                      LoopCase{"HighAmbientNoise", 1.0, "", 1, false, 0},
                      // Both levels drive the amplifier into its ceiling: doubling the drive no
                      // longer raises the response.
                      LoopCase{"SaturationAtFullLevel", 0.001, "saturation 0.02 0.04\n", 6, false, 0},
                      // Output 0's amplifier six times too strong for input 0's reference.
                      LoopCase{"ExcessiveGain", 0.001, "amplifier 0 6\n", 7, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Stops and aborts ----

TEST_F(MxfrBoard, EmergencyStopFailsTheMeasurement)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(Accept(BoardParam(4)));
    ASSERT_NO_FATAL_FAILURE(Start(true));
    ASSERT_TRUE(AcquiringIn(CMxfrCtrl::XFRCTRL_STAT_WHITE_RMS));
    m_page.Store(CEmuPage::sm_uSwitches, CEmuPage::sm_ui8SwitchEStop);
    ASSERT_EQ(WaitEnd(30s), EEnd::Fail);
    EXPECT_TRUE(m_ctrl.IsDevErrorFault());
    EXPECT_TRUE(m_ctrl.IsReqStopEmerg());
    EXPECT_FALSE(m_ctrl.IsReqStopSw());
    EXPECT_FALSE(m_ctrl.IsAbort());
    EXPECT_FALSE(m_ctrl.IsNotReady());
    EXPECT_EQ(m_ctrl.GetLastXfrCtrlStat(), CMxfrCtrl::XFRCTRL_STAT_WHITE_RMS);
    EXPECT_EQ(m_ctrl.GetFailReason(), CMxfrCtrl::MEAS_FAIL_ERROR);
    m_page.Store(CEmuPage::sm_uSwitches, 0);
}

TEST_F(MxfrBoard, ReleasedReadyInputFailsTheMeasurement)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(Accept(BoardParam(4)));
    ASSERT_NO_FATAL_FAILURE(Start(true));
    ASSERT_TRUE(AcquiringIn(CMxfrCtrl::XFRCTRL_STAT_WHITE_RMS));
    m_page.Store(CEmuPage::sm_uRemoteIn, 0x00);
    ASSERT_EQ(WaitEnd(30s), EEnd::Fail);
    EXPECT_TRUE(m_ctrl.IsNotReady());
    EXPECT_FALSE(m_ctrl.IsAbort());
    EXPECT_FALSE(m_ctrl.IsReqStopEmerg());
    EXPECT_FALSE(m_ctrl.IsDevErrorFault());
    EXPECT_FALSE(m_dev.IsRealIoBusy()) << "the acquisition was stopped";
}

TEST_F(MxfrBoard, InputOverItsLimitAbortsAndRaisesTheAbortContact)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    CMxfrOpeParam param = BoardParam(4);
    // Input 2 hears output 1 at about 0.5 V; its abort levels allow 0.05 V.
    param.m_vctInpCh[2].m_bRmsCheck = true;
    param.m_vctInpCh[2].m_dAbortLevelP = 0.05;
    param.m_vctInpCh[2].m_dAbortLevelM = -0.05;
    ASSERT_NO_FATAL_FAILURE(Accept(param));
    ASSERT_NO_FATAL_FAILURE(Start(true));
    ASSERT_EQ(WaitEnd(), EEnd::Fail);
    EXPECT_TRUE(m_ctrl.IsAbort());
    EXPECT_FALSE(m_ctrl.IsDevErrorFault());
    uint32_t ui32Module = 0, ui32Ch = 0;
    double dP = 0.0, dM = 0.0;
    ASSERT_TRUE(m_ctrl.GetAbortInfo(&ui32Module, &ui32Ch, &dP, &dM));
    EXPECT_EQ(ui32Module, 1u);
    EXPECT_EQ(ui32Ch, 2u);
    EXPECT_DOUBLE_EQ(dP, 0.05);
    EXPECT_DOUBLE_EQ(dM, -0.05);
    EXPECT_EQ(m_ctrl.GetLastXfrCtrlStat(), CMxfrCtrl::XFRCTRL_STAT_WHITE_RMS) << "output 1's half-level pass";
    EXPECT_TRUE(WaitUntil([&] { return (m_page.Load(CEmuPage::sm_uRemoteOut) & 0x01) != 0; }, 10s))
        << "the abort contact never closed";
}

TEST_F(MxfrBoard, StopRequestEndsWithoutAnEventAndLeavesNothingBehind)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(Accept(BoardParam(4)));
    ASSERT_NO_FATAL_FAILURE(Start(true));
    ASSERT_TRUE(AcquiringIn(CMxfrCtrl::XFRCTRL_STAT_WHITE_RMS));
    ASSERT_TRUE(m_ctrl.StopMeasXfr());
    EXPECT_EQ(WaitEnd(1s), EEnd::Neither);
    EXPECT_EQ(m_ctrl.GetFailReason(), CMxfrCtrl::MEAS_FAIL_STOPPED);
    EXPECT_FALSE(m_dev.IsRealIoBusy());
    // The next measurement runs undisturbed by the earlier request.
    ASSERT_NO_FATAL_FAILURE(Start(false));
    ASSERT_EQ(WaitEnd(), EEnd::Done) << "reason " << m_ctrl.GetFailReason();
}

// The half-level analysis cannot store the levels of the later inputs (the engine's data were
// sized for one channel there): a fault of the numerics, which must reach the engine as a
// failure; a stop reason would have ended the measurement without any event.
TEST_F(MxfrBoard, AnalysisThatFailsEndsWithTheFailEvent)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(Accept(BoardParam(4)));
    ASSERT_TRUE(m_data.m_RmsHalf.Create(kOut, 1, false));
    ASSERT_NO_FATAL_FAILURE(Start(true));
    ASSERT_EQ(WaitEnd(60s), EEnd::Fail);
    EXPECT_EQ(m_ctrl.GetFailReason(), CMxfrCtrl::MEAS_FAIL_ERROR);
    EXPECT_EQ(m_ctrl.GetLastXfrCtrlStat(), CMxfrCtrl::XFRCTRL_STAT_WHITE_RMS);
    EXPECT_EQ(m_list.GetMxfrLoopStatNum(), 0u) << "no finding to report";
}

// A drive that stays paused never fills a block: the wait gives up after twice the block's
// board time plus its margin, and the measurement fails instead of hanging.
TEST_F(MxfrBoard, FramesThatNeverArriveTimeTheAcquisitionOut)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(Accept(BoardParam(4)));
    m_bStartPaused.store(true);
    ASSERT_NO_FATAL_FAILURE(Start(true));
    ASSERT_EQ(WaitEnd(60s), EEnd::Fail);
    EXPECT_EQ(m_ctrl.GetFailReason(), CMxfrCtrl::MEAS_FAIL_ERROR);
    EXPECT_EQ(m_ctrl.GetLastXfrCtrlStat(), CMxfrCtrl::XFRCTRL_STAT_AMBNOISE);
    EXPECT_FALSE(m_dev.IsRealIoBusy()) << "the measurement ended the I/O it started";
    EXPECT_FALSE(m_ctrl.IsDevErrorFault());
}

}  // namespace
