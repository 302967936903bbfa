// Real-time margin of the random control core and its drive synthesis at 400, 1600 and 3200
// lines (2 kHz analysis range, 5120 Hz control rate, two response channels).
//
// - Control update: one analysis frame of `CtrlFrame`, with the drive update of each completed
//   block, against the reference of the bare transforms a frame needs (one per channel and one
//   for the drive). Counters `rt_frame`: CPU per frame over the frame period (a new frame every
//   N/2 samples at 50 % overlap); `rt_block_20ms`: CPU per block of M = 4 frames with its drive
//   update over one 20 ms board frame (the longest the control thread may take at once).
// - Drive synthesis: one board frame of 20 ms (103 control samples), against the plain
//   random-phase synthesis as reference, with crest-factor control as it usually runs and with
//   an unreachable crest-factor target, where every hop exhausts its search bound. Counters
//   `rt_frame`: mean CPU per frame over 20 ms; `rt_worst`: the slowest single frame over 20 ms.
//   bench_random_ctrl --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//   compare.py filters <json> BM_CtrlFrame_Reference BM_CtrlFrame
//   compare.py filters <json> BM_DrvGen_Reference BM_DrvGen_Crest
#include "random_hw/random_hw_drv_gen.h"
#include "random_hw/random_hw_psd_ctrl.h"
#include "random_hw/random_hw_real_fft.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

using namespace j5_plus::random_hw;

constexpr double kFs = 5120.0;
constexpr double kBoardFrame = 0.02;  // s
constexpr size_t kCtrlSamplesPerFrame = 103;

size_t FftOf(int64_t lines)
{
    return static_cast<size_t>(lines) * 256 / 100;
}

CRandomHwCtrlCoreSetup CoreSetup(size_t nLines)
{
    CRandomHwCtrlCoreSetup s;
    s.nFftSize = FftOf(static_cast<int64_t>(nLines));
    s.dDeltaF = kFs / static_cast<double>(s.nFftSize);
    s.nFirstLine = 1;
    s.nLineNum = nLines;
    s.nRefFirst = 1;
    s.nRefNum = nLines;
    s.nMaskEnd = nLines - 1;
    s.ui32CtrlAveM = 4;
    s.ui32CtrlAveE = 4;
    s.dIniEqLimUp = 10.0;
    s.dIniEqLimDown = 31.6227766;
    s.dXfrUpdRat = 0.5;
    s.dCtrlSharpness = 0.5;
    s.dCtrlOldRat = 1.0;
    s.dMaxCtrlLvl = 2.51188643;
    s.dMinCtrlLvl = 3.16227766;
    s.dAmbMaxRat = 0.4;
    s.dChkTransIni = 0.7;
    s.dChkTransExec = 0.5;
    s.dChkOverRat = 0.435;
    s.dIniDrv = 0.2;
    s.aRefPsd.assign(nLines, 1e-4);
    for (uint64_t i = 0; i < 2; ++i) {
        CRandomHwCtrlChSetup ch;
        ch.ui64ChIndex = i;
        ch.iInpChMode = i == 0 ? 2 : 1;
        s.aCh.push_back(ch);
    }
    return s;
}

// Pre-drawn frames of a linear rig (drive and two responses), cycled through in the timed loop.
struct CFrames {
    std::vector<std::vector<double>> aDrive;
    std::vector<std::vector<std::vector<double>>> aResp;

    CFrames(size_t nLines, size_t nFrames)
    {
        const size_t n = FftOf(static_cast<int64_t>(nLines));
        CRandomHwRealFft fft;
        (void)fft.SetSize(n);
        std::mt19937_64 rng(7);
        std::normal_distribution<double> norm;
        std::vector<double> re(nLines), im(nLines), yr(nLines), yi(nLines);
        for (size_t f = 0; f < nFrames; ++f) {
            for (size_t k = 0; k < nLines; ++k) {
                re[k] = 0.01 * norm(rng);
                im[k] = 0.01 * norm(rng);
            }
            aDrive.emplace_back(n);
            (void)fft.Inverse(re.data(), im.data(), 1, nLines, aDrive.back().data());
            aResp.emplace_back();
            for (double g : {2.0, 3.0}) {
                for (size_t k = 0; k < nLines; ++k) {
                    yr[k] = g * re[k];
                    yi[k] = g * im[k];
                }
                aResp.back().emplace_back(n);
                (void)fft.Inverse(yr.data(), yi.data(), 1, nLines, aResp.back().back().data());
            }
        }
    }
};

void BM_CtrlFrame_Reference(benchmark::State& st)
{
    const size_t nLines = static_cast<size_t>(st.range(0));
    const size_t n = FftOf(st.range(0));
    CFrames frames(nLines, 8);
    CRandomHwRealFft fft;
    (void)fft.SetSize(n);
    std::vector<double> re(nLines), im(nLines);
    size_t f = 0;
    for (auto _ : st) {
        (void)fft.Forward(frames.aDrive[f].data(), 1, nLines, re.data(), im.data());
        for (const std::vector<double>& y : frames.aResp[f])
            (void)fft.Forward(y.data(), 1, nLines, re.data(), im.data());
        benchmark::DoNotOptimize(re.data());
        f = (f + 1) % frames.aDrive.size();
    }
    st.SetItemsProcessed(st.iterations());
}

void BM_CtrlFrame(benchmark::State& st)
{
    const size_t nLines = static_cast<size_t>(st.range(0));
    const size_t n = FftOf(st.range(0));
    CFrames frames(nLines, 8);
    CRandomHwPsdCtrl ctrl;
    if (!ctrl.Setup(CoreSetup(nLines)) || !ctrl.Restart(false, 0.0, 0.0, 0.0, {})) {
        st.SkipWithError("set-up refused");
        return;
    }
    std::vector<double> amp(nLines), level{0.1, 0.1};
    std::vector<int64_t> map(nLines);
    CRandomHwDriveUpdate upd;
    CRandomHwCtrlFrameOut out;
    // Run into control, so the timed frames include the transfer-function update and checks.
    size_t f = 0;
    bool bNew = false;
    const auto pass = [&]() {
        (void)ctrl.UpdateDrive(amp, map, bNew, false, &upd);
        const double* rows[] = {frames.aResp[f][0].data(), frames.aResp[f][1].data()};
        CRandomHwCtrlFrameIn in;
        in.aRaw = rows;
        in.aAna = rows;
        in.aInLevel = level;
        in.pDrive = frames.aDrive[f].data();
        in.pDriveDisp = frames.aDrive[f].data();
        bNew = ctrl.CtrlFrame(in, &out);
        f = (f + 1) % frames.aDrive.size();
    };
    for (int i = 0; i < 200 && ctrl.GetPhase() != CRandomHwPsdCtrl::kPhaseControl; ++i)
        pass();
    for (auto _ : st)
        pass();
    st.SetItemsProcessed(st.iterations());
    // Inverted rates: (CPU seconds per pass) over the period named.
    const double framePeriod = static_cast<double>(n) / 2 / kFs;
    const double it = static_cast<double>(st.iterations());
    st.counters["rt_frame"] =
        benchmark::Counter(it * framePeriod, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    st.counters["rt_block_20ms"] =
        benchmark::Counter(it * kBoardFrame / 4, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<double> Spectrum(size_t nLines)
{
    std::vector<double> a(nLines, 0.0);
    for (size_t k = nLines / 20; k < nLines * 9 / 10; ++k)
        a[k] = std::sqrt(2.0 / static_cast<double>(nLines));
    return a;
}

void RunDrvGen(benchmark::State& st, int32_t iClip, double dCfIni)
{
    const size_t nLines = static_cast<size_t>(st.range(0));
    CRandomHwDrvGenSetup s;
    s.dFs = kFs;
    s.nFftSize = FftOf(st.range(0));
    s.nFirstLine = 1;
    s.nLineNum = nLines;
    s.iClipType = iClip;
    s.dClipVoltage = 10.0;
    s.dClipAbortRat = 10.0;
    s.dSoftCfIni = dCfIni;
    s.dIniDrv = 0.3;
    s.ui64BoardFrame = 410;
    s.ui64OvsRatio = 4;
    CRandomHwDrvGen gen;
    if (!gen.Setup(s)) {
        st.SkipWithError("set-up refused");
        return;
    }
    const std::vector<double> amp = Spectrum(nLines);
    (void)gen.SetDriveSpec(amp, {}, false, true, 1.0, false);
    gen.Reset(false);
    gen.Prefill();
    if (iClip == 2 && dCfIni < 1.0)
        gen.SetClipLimits(dCfIni, dCfIni);  // keep the target unreachable hop after hop
    (void)gen.SetDriveSpec(amp, {}, true, false, 1.0, true);
    std::vector<double> out(kCtrlSamplesPerFrame), base(kCtrlSamplesPerFrame);
    double rms = 0.0;
    bool b1 = false, b2 = false, b3 = false;
    double worst = 0.0;
    for (auto _ : st) {
        if (iClip == 2 && dCfIni < 1.0) {
            st.PauseTiming();
            gen.SetClipLimits(dCfIni, dCfIni);
            (void)gen.SetDriveSpec(amp, {}, true, false, 1.0, true);
            st.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        (void)gen.Generate(out.size(), out.data(), base.data(), &rms, &b1, &b2, &b3, false, false);
        const auto t1 = std::chrono::steady_clock::now();
        worst = std::max(worst, std::chrono::duration<double>(t1 - t0).count());
        benchmark::DoNotOptimize(out.data());
    }
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(kCtrlSamplesPerFrame));
    st.counters["rt_frame"] = benchmark::Counter(static_cast<double>(st.iterations()) * kBoardFrame,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    st.counters["rt_worst"] = worst / kBoardFrame;
    st.counters["trials"] = static_cast<double>(gen.GetLastShiftTrials());
}

void BM_DrvGen_Reference(benchmark::State& st)
{
    RunDrvGen(st, 0, 0.0);
}
void BM_DrvGen_Crest(benchmark::State& st)
{
    RunDrvGen(st, 2, 4.5);
}
void BM_DrvGen_CrestBound(benchmark::State& st)
{
    RunDrvGen(st, 2, 0.3);
}

BENCHMARK(BM_CtrlFrame_Reference)->Arg(400)->Arg(1600)->Arg(3200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CtrlFrame)->Arg(400)->Arg(1600)->Arg(3200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrvGen_Reference)->Arg(400)->Arg(1600)->Arg(3200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrvGen_Crest)->Arg(400)->Arg(1600)->Arg(3200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrvGen_CrestBound)->Arg(400)->Arg(1600)->Arg(3200)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
