// Tone synthesis per drive frame: `CRandomHwSorTones::OutputFrame` for 1, 4 and 16 swept tones
// at 102.4 kHz in frames of 1024 samples (10 ms), reported as the share of the frame period it
// takes (`rt_frame`), against a reference that sums the same tones with `std::cos`.
//
//   bench_random_tones --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//   compare.py filters bench_random_tones BM_ToneSum_Reference BM_ToneSum_Synthesis
#include "random_hw/random_hw_sor_tones.h"
#include "random_hw/tests/random_hw_sor_fixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace j5_plus::random_hw;
using namespace j5_plus::random_hw::test;

constexpr double kBoardFs = 102400.0;
constexpr size_t kFrameLen = 1024;
constexpr double kFramePeriod = kFrameLen / kBoardFs;  // s

void SetFrameRatio(benchmark::State& st)
{
    st.counters["rt_frame"] = benchmark::Counter(static_cast<double>(st.iterations()) * kFramePeriod,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(kFrameLen));
}

SorSpec Spec(size_t nTones)
{
    SorSpec spec;
    spec.dLow = 20.0;
    spec.dHigh = 2000.0;
    spec.iSweepMode = 2;
    spec.aTone.clear();
    for (size_t i = 0; i < nTones; ++i)
        spec.aTone.push_back(ToneSpec{1.0 + 0.25 * static_cast<double>(i)});
    return spec;
}

void BM_ToneSum_Synthesis(benchmark::State& st)
{
    const size_t nTones = static_cast<size_t>(st.range(0));
    CRandomHwSorTones tones;
    // The analysis frame at the board rate: 1024-line analysis, 100 Hz lines.
    if (!tones.Setup(MakeSorDef(Spec(nTones)), kBoardFs, 100.0, 1, 400)) {
        st.SkipWithError("set-up refused");
        return;
    }
    const std::vector<double> xfr(400, 1.0), re(400, 1.0), im(400, 0.0);
    (void)tones.SetDriveResponse(xfr, re, im);
    (void)tones.SetSweepEnable(false, true);
    std::vector<std::vector<double>> rows(4 * nTones, std::vector<double>(kFrameLen));
    std::vector<double*> f, l, d, e;
    for (size_t i = 0; i < nTones; ++i) {
        f.push_back(rows[4 * i].data());
        l.push_back(rows[4 * i + 1].data());
        d.push_back(rows[4 * i + 2].data());
        e.push_back(rows[4 * i + 3].data());
    }
    std::vector<double> sum(kFrameLen);
    std::vector<uint32_t> tag(kFrameLen);
    CRandomHwSorFrame frame{kFrameLen, f, l, d, e, sum.data(), tag.data()};
    bool bOver = false;
    for (int i = 0; i < 200; ++i)  // past the fade-in
        (void)tones.OutputFrame(frame, false, &bOver, {}, {});
    for (auto _ : st) {
        (void)tones.OutputFrame(frame, false, &bOver, {}, {});
        benchmark::DoNotOptimize(sum.data());
        benchmark::ClobberMemory();
    }
    SetFrameRatio(st);
}

void BM_ToneSum_Reference(benchmark::State& st)
{
    const size_t nTones = static_cast<size_t>(st.range(0));
    std::vector<double> phase(nTones, 0.0), freq(nTones), amp(nTones, 1.0);
    for (size_t i = 0; i < nTones; ++i)
        freq[i] = 100.0 * (1.0 + 0.25 * static_cast<double>(i));
    std::vector<double> sum(kFrameLen);
    const double dStep = 2.0 * std::numbers::pi / kBoardFs;
    for (auto _ : st) {
        std::fill(sum.begin(), sum.end(), 0.0);
        for (size_t i = 0; i < nTones; ++i) {
            double p = phase[i];
            for (size_t j = 0; j < kFrameLen; ++j) {
                sum[j] += amp[i] * std::cos(p);
                p += freq[i] * dStep;
                if (p >= 2.0 * std::numbers::pi)
                    p -= 2.0 * std::numbers::pi;
            }
            phase[i] = p;
        }
        benchmark::DoNotOptimize(sum.data());
        benchmark::ClobberMemory();
    }
    SetFrameRatio(st);
}

BENCHMARK(BM_ToneSum_Reference)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_ToneSum_Synthesis)->Arg(1)->Arg(4)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
