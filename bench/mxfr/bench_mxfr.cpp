// Drive interpolation of the transfer-function measurement: the polyphase interpolator of
// CJ5MatMfil against the zero-inserting form it replaces (every zero-inserted sample
// convolved), over one drive block of 2N analysis samples with its tail flushed.
//   bench_mxfr --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//   compare.py filters <json> BM_Interp_ZeroInserting BM_Interp_Polyphase
#include "j5_mat/j5_mat_mfil.h"
#include "j5_mat/tests/j5_mat_mfil_reference.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using j5_plus::common::CDataArrayFloatT;
using j5_plus::j5_mat::CJ5MatMfil;

// Analysis rates whose plans take one, two and three stages: R = 5, 10 and 50.
constexpr int64_t kBlock = 2 * 2048;  // 2N samples for 800 lines

double RateOf(int64_t ratio)
{
    return ratio == 5 ? 1024.0 : ratio == 10 ? 512.0 : 102.4;
}

std::vector<double> Block()
{
    std::vector<double> a(kBlock);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = std::sin(0.01 * static_cast<double>(i)) + 0.3 * std::cos(0.37 * static_cast<double>(i));
    return a;
}

void BM_Interp_ZeroInserting(benchmark::State& st)
{
    const CJ5MatMfil mfil(RateOf(st.range(0)), true, kBlock, false, false);
    const auto& plan = j5_plus::j5_mat::CJ5MatMfilTestAccess::Plan(mfil);
    const std::vector<double> aIn = Block();
    std::vector<double> aOut;
    for (auto _ : st) {
        aOut.clear();
        j5_test::ZeroInsertingInterpolator ref(plan);
        ref.Run(aIn.data(), aIn.size(), true, aOut);
        benchmark::DoNotOptimize(aOut.data());
    }
    st.SetItemsProcessed(st.iterations() * kBlock * st.range(0));
}

void BM_Interp_Polyphase(benchmark::State& st)
{
    CJ5MatMfil mfil(RateOf(st.range(0)), true, kBlock, false, false);
    const std::vector<double> a = Block();
    CDataArrayFloatT<double> aIn;
    (void)aIn.SetSize(a.size(), a.data());
    CDataArrayFloatT<double> aOut;
    for (auto _ : st) {
        mfil.Init(true);
        if (!mfil.SetInputWaveData(aIn, 0, 0, true)) {
            st.SkipWithError("interpolation refused");
            return;
        }
        (void)aOut.SetSize(mfil.GetOutputPointNum());
        benchmark::DoNotOptimize(mfil.GetOutputWaveData(&aOut, 0, 0));
    }
    st.SetItemsProcessed(st.iterations() * kBlock * st.range(0));
}

BENCHMARK(BM_Interp_ZeroInserting)->Arg(5)->Arg(10)->Arg(50);
BENCHMARK(BM_Interp_Polyphase)->Arg(5)->Arg(10)->Arg(50);

}  // namespace

BENCHMARK_MAIN();
