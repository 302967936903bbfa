// The controller's transform against the plain radix-2 transform it replaced and against FFTW's
// planned transforms, at the engines' lengths 64 ... 131072. Prints a ratio table (medians) and
// the largest deviation of each front end from the reference and from FFTW.
//
//   bench_fft --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//   compare.py filters bench_fft WaveRfft/Reference WaveRfft/Fast

#include "common/mat_fft.h"
#include "common/mat_fft_reference.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace j5_plus::common {

// Reaches the private core of the transform.
class CMatFFTTestAccess {
public:
    static bool FftCore(double* re, double* im, size_t n, bool inverse)
    {
        return CMatFFT::LclFftCore(re, im, n, inverse);
    }
};

}  // namespace j5_plus::common

namespace {

using j5_plus::common::CMatFFT;
using j5_plus::common::CMatFFTReference;
using j5_plus::common::CMatFFTTestAccess;
using Vec = std::vector<double>;

constexpr size_t kMinLen = 64;
constexpr size_t kMaxLen = 131072;

Vec RandomFrame(size_t n, uint32_t seed)
{
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    Vec x(n);
    for (double& v : x)
        v = d(gen);
    return x;
}

// FFTW buffers and plans of one length, planned once (FFTW_MEASURE) and kept for the run.
struct FftwFuncs {
    size_t n = 0;
    double* pIn = nullptr;          // n reals
    fftw_complex* pOut = nullptr;   // n/2 + 1 complex
    fftw_complex* pCplx = nullptr;  // n complex, in place
    fftw_plan r2c = nullptr;
    fftw_plan cplx = nullptr;  // complex, backward (e^+), in place: FFTW's fastest complex layout

    explicit FftwFuncs(size_t len) : n(len)
    {
        pIn = fftw_alloc_real(n);
        pOut = fftw_alloc_complex(n / 2 + 1);
        pCplx = fftw_alloc_complex(n);
        r2c = fftw_plan_dft_r2c_1d(static_cast<int>(n), pIn, pOut, FFTW_MEASURE);
        cplx = fftw_plan_dft_1d(static_cast<int>(n), pCplx, pCplx, FFTW_BACKWARD, FFTW_MEASURE);
    }
    ~FftwFuncs()
    {
        fftw_destroy_plan(r2c);
        fftw_destroy_plan(cplx);
        fftw_free(pIn);
        fftw_free(pOut);
        fftw_free(pCplx);
    }
    FftwFuncs(const FftwFuncs&) = delete;
    FftwFuncs& operator=(const FftwFuncs&) = delete;
};

FftwFuncs& Fftw(size_t n)
{
    static std::map<size_t, std::unique_ptr<FftwFuncs>> plans;
    auto it = plans.find(n);
    if (it == plans.end())
        it = plans.emplace(n, std::make_unique<FftwFuncs>(n)).first;
    return *it->second;
}

enum class Impl { Fast, Reference, Fftw };

// FFTW's planned real transform of the frame, the yardstick of both real front ends; r2c keeps
// its input, so the frame is copied in once.
void RunFftwR2c(benchmark::State& st, const Vec& x)
{
    FftwFuncs& f = Fftw(x.size());
    std::copy(x.begin(), x.end(), f.pIn);
    for (auto _ : st) {
        fftw_execute(f.r2c);
        benchmark::DoNotOptimize(f.pOut);
        benchmark::ClobberMemory();
    }
}

// One-sided amplitude spectrum of a frame: all n/2 + 1 lines.
void BM_WaveRfft(benchmark::State& st, Impl impl)
{
    const size_t n = static_cast<size_t>(st.range(0));
    const size_t lines = n / 2 + 1;
    const Vec x = RandomFrame(n, 1);
    if (impl == Impl::Fftw) {
        RunFftwR2c(st, x);
    } else {
        Vec work(n), re(lines), im(lines);
        auto fn = impl == Impl::Fast ? &CMatFFT::WaveRfft : &CMatFFTReference::WaveRfft;
        for (auto _ : st) {
            fn(x.data(), work.data(), n, re.data(), im.data(), lines);
            benchmark::DoNotOptimize(re.data());
            benchmark::ClobberMemory();
        }
    }
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * n));
}

// Unscaled transform of a frame in place: it destroys its input, so each call starts with a
// fresh copy of the frame, as an engine's does (FFTW needs none).
void BM_XfrRfft(benchmark::State& st, Impl impl)
{
    const size_t n = static_cast<size_t>(st.range(0));
    const size_t lines = n / 2 + 1;
    const Vec x = RandomFrame(n, 2);
    if (impl == Impl::Fftw) {
        RunFftwR2c(st, x);
    } else {
        Vec re(n), im(n), outRe(lines), outIm(lines);
        auto fn = impl == Impl::Fast ? &CMatFFT::XfrRfft : &CMatFFTReference::XfrRfft;
        for (auto _ : st) {
            std::memcpy(re.data(), x.data(), n * sizeof(double));
            fn(re.data(), im.data(), n, outRe.data(), outIm.data(), lines);
            benchmark::DoNotOptimize(outRe.data());
            benchmark::ClobberMemory();
        }
    }
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * n));
}

// Complex transform (inverse direction, in place): ours on split arrays, FFTW on interleaved
// ones, its fastest form. Every candidate copies its input in first (the same 16n bytes), since
// repeated in-place transforms would overflow.
void BM_FftCore(benchmark::State& st, Impl impl)
{
    const size_t n = static_cast<size_t>(st.range(0));
    const Vec xr = RandomFrame(n, 3);
    const Vec xi = RandomFrame(n, 4);
    if (impl == Impl::Fftw) {
        FftwFuncs& f = Fftw(n);
        Vec x(2 * n);
        for (size_t t = 0; t < n; ++t) {
            x[2 * t] = xr[t];
            x[2 * t + 1] = xi[t];
        }
        for (auto _ : st) {
            std::memcpy(f.pCplx, x.data(), 2 * n * sizeof(double));
            fftw_execute(f.cplx);
            benchmark::DoNotOptimize(f.pCplx);
            benchmark::ClobberMemory();
        }
    } else {
        auto fn = impl == Impl::Fast ? &CMatFFTTestAccess::FftCore : &CMatFFTReference::FftCore;
        Vec re(n), im(n);
        for (auto _ : st) {
            std::memcpy(re.data(), xr.data(), n * sizeof(double));
            std::memcpy(im.data(), xi.data(), n * sizeof(double));
            fn(re.data(), im.data(), n, true);
            benchmark::DoNotOptimize(re.data());
            benchmark::ClobberMemory();
        }
    }
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * n));
}

// --- Deviation of the results --------------------------------------------------------------------

struct Deviation {
    double vsReference = 0;  // largest |fast - reference| / largest |reference|
    double vsFftw = 0;       // likewise against FFTW
};

double MaxAbsDiff(const double* a, const double* b, size_t n, double& dMaxB)
{
    double m = 0;
    for (size_t i = 0; i < n; ++i) {
        m = std::max(m, std::fabs(a[i] - b[i]));
        dMaxB = std::max(dMaxB, std::fabs(b[i]));
    }
    return m;
}

Deviation WaveRfftDeviation(size_t n)
{
    const size_t lines = n / 2 + 1;
    const Vec x = RandomFrame(n, 11);
    Vec w1(n), r1(lines), i1(lines), w2(n), r2(lines), i2(lines);
    CMatFFT::WaveRfft(x.data(), w1.data(), n, r1.data(), i1.data(), lines);
    CMatFFTReference::WaveRfft(x.data(), w2.data(), n, r2.data(), i2.data(), lines);
    FftwFuncs& f = Fftw(n);
    std::copy(x.begin(), x.end(), f.pIn);
    fftw_execute(f.r2c);
    Vec r3(lines), i3(lines);
    for (size_t k = 0; k < lines; ++k) {
        const double s = (k == 0 ? 1.0 : 2.0) / static_cast<double>(n);
        r3[k] = s * f.pOut[k][0];
        i3[k] = s * f.pOut[k][1];
    }
    Deviation d;
    double m2 = 0;
    double m3 = 0;
    const double d2 =
        std::max(MaxAbsDiff(r1.data(), r2.data(), lines, m2), MaxAbsDiff(i1.data(), i2.data(), lines, m2));
    const double d3 =
        std::max(MaxAbsDiff(r1.data(), r3.data(), lines, m3), MaxAbsDiff(i1.data(), i3.data(), lines, m3));
    d.vsReference = d2 / m2;
    d.vsFftw = d3 / m3;
    return d;
}

Deviation XfrRfftDeviation(size_t n)
{
    const Vec x = RandomFrame(n, 12);
    Vec re1 = x, im1(n), re2 = x, im2(n), o1r(n), o1i(n), o2r(n), o2i(n);
    CMatFFT::XfrRfft(re1.data(), im1.data(), n, o1r.data(), o1i.data(), n);
    CMatFFTReference::XfrRfft(re2.data(), im2.data(), n, o2r.data(), o2i.data(), n);
    FftwFuncs& f = Fftw(n);
    std::copy(x.begin(), x.end(), f.pIn);
    fftw_execute(f.r2c);
    Vec r3(n), i3(n);
    for (size_t k = 0; k < n; ++k) {
        const size_t j = k <= n / 2 ? k : n - k;
        r3[k] = f.pOut[j][0];
        i3[k] = k <= n / 2 ? f.pOut[j][1] : -f.pOut[j][1];
    }
    Deviation d;
    double m2 = 0;
    double m3 = 0;
    d.vsReference =
        std::max(MaxAbsDiff(re1.data(), re2.data(), n, m2), MaxAbsDiff(im1.data(), im2.data(), n, m2)) / m2;
    d.vsFftw =
        std::max(MaxAbsDiff(re1.data(), r3.data(), n, m3), MaxAbsDiff(im1.data(), i3.data(), n, m3)) / m3;
    return d;
}

Deviation CoreDeviation(size_t n)
{
    const Vec xr = RandomFrame(n, 13), xi = RandomFrame(n, 14);
    Vec re1 = xr, im1 = xi, re2 = xr, im2 = xi;
    CMatFFTTestAccess::FftCore(re1.data(), im1.data(), n, true);
    CMatFFTReference::FftCore(re2.data(), im2.data(), n, true);
    FftwFuncs& f = Fftw(n);
    for (size_t t = 0; t < n; ++t) {
        f.pCplx[t][0] = xr[t];
        f.pCplx[t][1] = xi[t];
    }
    fftw_execute(f.cplx);
    Vec re3(n), im3(n);
    for (size_t t = 0; t < n; ++t) {
        re3[t] = f.pCplx[t][0];
        im3[t] = f.pCplx[t][1];
    }
    Deviation d;
    double m2 = 0;
    double m3 = 0;
    d.vsReference =
        std::max(MaxAbsDiff(re1.data(), re2.data(), n, m2), MaxAbsDiff(im1.data(), im2.data(), n, m2)) / m2;
    d.vsFftw =
        std::max(MaxAbsDiff(re1.data(), re3.data(), n, m3), MaxAbsDiff(im1.data(), im3.data(), n, m3)) / m3;
    return d;
}

// --- Ratio table -------------------------------------------------------------------------------

// Keeps the median (or, without repetitions, the only) time of every run for the closing table.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::map<int64_t, double>> m_times;  // function name -> length -> ns

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const bool bMedian = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            const bool bSingle = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            if (r.error_occurred || !(bMedian || bSingle))
                continue;
            const std::string& fn = r.run_name.function_name;
            m_times[fn][std::stoll(r.run_name.args)] = r.GetAdjustedRealTime();
        }
    }
};

void PrintTable(const CRatioReporter& rep)
{
    struct Area {
        const char* name;
        Deviation (*dev)(size_t);
    };
    const Area areas[] = {
        {"WaveRfft", &WaveRfftDeviation}, {"XfrRfft", &XfrRfftDeviation}, {"FftCore", &CoreDeviation}};
    std::printf(
        "\nMedian time ratios (lower is faster) and largest deviation relative to the largest output\n");
    std::printf("%-9s %7s %12s %12s %12s %12s %12s\n", "area", "n", "fast/FFTW", "ref/FFTW", "fast/ref",
                "dev vs ref", "dev vs FFTW");
    for (const Area& a : areas) {
        auto find = [&](const char* impl) -> const std::map<int64_t, double>* {
            auto it = rep.m_times.find(std::string(a.name) + "/" + impl);
            return it == rep.m_times.end() ? nullptr : &it->second;
        };
        const auto* fast = find("Fast");
        const auto* ref = find("Reference");
        const auto* fftw = find("FFTW");
        if (fast == nullptr)
            continue;
        for (const auto& [n, tFast] : *fast) {
            auto at = [&](const std::map<int64_t, double>* m) -> double {
                if (m == nullptr)
                    return NAN;
                auto it = m->find(n);
                return it == m->end() ? NAN : it->second;
            };
            const double tRef = at(ref);
            const double tFftw = at(fftw);
            const Deviation d = a.dev(static_cast<size_t>(n));
            std::printf("%-9s %7lld %12.3f %12.3f %12.3f %12.2e %12.2e\n", a.name, static_cast<long long>(n),
                        tFast / tFftw, tRef / tFftw, tFast / tRef, d.vsReference, d.vsFftw);
        }
    }
}

void Register()
{
    struct Entry {
        const char* name;
        void (*fn)(benchmark::State&, Impl);
        Impl impl;
    };
    const Entry entries[] = {
        {"WaveRfft/Fast", &BM_WaveRfft, Impl::Fast},
        {"WaveRfft/Reference", &BM_WaveRfft, Impl::Reference},
        {"WaveRfft/FFTW", &BM_WaveRfft, Impl::Fftw},
        {"XfrRfft/Fast", &BM_XfrRfft, Impl::Fast},
        {"XfrRfft/Reference", &BM_XfrRfft, Impl::Reference},
        {"XfrRfft/FFTW", &BM_XfrRfft, Impl::Fftw},
        {"FftCore/Fast", &BM_FftCore, Impl::Fast},
        {"FftCore/Reference", &BM_FftCore, Impl::Reference},
        {"FftCore/FFTW", &BM_FftCore, Impl::Fftw},
    };
    for (const Entry& e : entries) {
        auto* b = benchmark::RegisterBenchmark(e.name, e.fn, e.impl);
        for (size_t n = kMinLen; n <= kMaxLen; n *= 2)
            b->Arg(static_cast<int64_t>(n));
        // Short runs, many repetitions: 108 cases x 9 repetitions stay within a couple of minutes.
        b->MinTime(0.05);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Defaults first, so that flags given on the command line override them.
    std::vector<char*> args;
    args.push_back(argv[0]);
    std::string rep = "--benchmark_repetitions=9";
    std::string inter = "--benchmark_enable_random_interleaving=true";
    std::string agg = "--benchmark_report_aggregates_only=true";
    args.push_back(rep.data());
    args.push_back(inter.data());
    args.push_back(agg.data());
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    int nArgs = static_cast<int>(args.size());
    benchmark::Initialize(&nArgs, args.data());
    if (benchmark::ReportUnrecognizedArguments(nArgs, args.data()))
        return 1;
    Register();
    // Plan every length before timing anything.
    for (size_t n = kMinLen; n <= kMaxLen; n *= 2)
        Fftw(n);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintTable(reporter);
    benchmark::Shutdown();
    fftw_cleanup();
    return 0;
}
