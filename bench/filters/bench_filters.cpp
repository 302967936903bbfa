// Interpolation cost of the FIR stage: the polyphase path against the same filter run over
// the zero-stuffed stream at the high rate.
//   bench_filters --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//   compare.py filters <json> BM_FirUp_Reference BM_FirUp_Polyphase
#include "common/mat_fir.h"
#include "common/mat_fir_std_coef.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <span>
#include <vector>

namespace {

using j5_plus::common::CMatFir;

// Kinds and ratios of the sharp last stages: 1 for ×2, 3 for ×4, 5 for ×5.
CMatFir::FIR_COEF KindOf(int64_t ratio)
{
    return ratio == 2 ? CMatFir::FIR_COEF_1 : ratio == 4 ? CMatFir::FIR_COEF_3 : CMatFir::FIR_COEF_5;
}

std::vector<double> Input()
{
    std::vector<double> a(1024);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = std::sin(0.01 * static_cast<double>(i));
    return a;
}

void BM_FirUp_Reference(benchmark::State& st)
{
    const size_t ratio = static_cast<size_t>(st.range(0));
    const std::span<const double> h = j5_plus::common::MatFirStdCoef(KindOf(st.range(0)));
    const std::vector<double> aIn = Input();
    std::vector<double> aLine(h.size(), 0.0);
    size_t w = 0;
    double sink = 0.0;
    for (auto _ : st) {
        for (double x : aIn) {
            for (size_t k = 0; k < ratio; ++k) {
                aLine[w] = k == 0 ? x * static_cast<double>(ratio) : 0.0;
                w = (w + 1) % h.size();
                sink += CMatFir::LclFirCore1(h.data(), aLine.data(), h.size(), w);
            }
        }
        benchmark::DoNotOptimize(sink);
    }
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(aIn.size() * ratio));
}

void BM_FirUp_Polyphase(benchmark::State& st)
{
    CMatFir fir;
    if (!fir.SetStdCoef(KindOf(st.range(0)), false)) {
        st.SkipWithError("no built-in design");
        return;
    }
    fir.SetRateConv(CMatFir::RATE_CONV_UP, static_cast<size_t>(st.range(0)));
    fir.SetOutBufSize(64);
    fir.PrepFir();
    const std::vector<double> aIn = Input();
    double sink = 0.0;
    for (auto _ : st) {
        for (double x : aIn) {
            (void)fir.SetInputData(x);  // read at once below, so the ring never fills
            while (fir.GetNumOutputData() > 0)
                sink += fir.GetOutputData();
        }
        benchmark::DoNotOptimize(sink);
    }
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(aIn.size()) * st.range(0));
}

BENCHMARK(BM_FirUp_Reference)->Arg(2)->Arg(4)->Arg(5);
BENCHMARK(BM_FirUp_Polyphase)->Arg(2)->Arg(4)->Arg(5);

}  // namespace

BENCHMARK_MAIN();
