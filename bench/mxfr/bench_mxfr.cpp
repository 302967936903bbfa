// Transfer-function measurement.
// Drive interpolation: the polyphase interpolator of CJ5MatMfil against the zero-inserting form
// it replaces (every zero-inserted sample convolved), over one drive block of 2N analysis
// samples with its tail flushed.
// Regularised inverse: CMatMtxp::CalcIXfr against a straight per-line Gauss-Jordan solution of
// the same normal equations, and MakeIxfr (the inverse plus its convolution coefficients), for
// 4 outputs × 8 channels and 6 × 12 at 800 and 3200 lines.
// Input frame handler: CMxfrCtrl::FuncInput per board frame of 1024 samples (conversion,
// decimation, the sixth-order input low-pass, the limit check, collection into the block)
// against the conversion of the same frame alone, for 8, 16 and 64 inputs at over-sampling
// ratios 1, 5 and 40; the counter `share` is the handler's thread CPU time per frame as a
// fraction of the frame period at the board rate (its real-time load).
//   bench_mxfr --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//   compare.py filters <json> BM_Interp_ZeroInserting BM_Interp_Polyphase
//   compare.py filters <json> BM_IXfr_Reference BM_IXfr_CalcIXfr
//   compare.py filters <json> BM_FuncInput_ConvertOnly BM_FuncInput
#include "common/mat_mtxp.h"
#include "j5_hw/j5_hw_dev_ctrl.h"
#include "j5_mat/j5_mat_mfil.h"
#include "j5_mat/tests/j5_mat_mfil_reference.h"
#include "mxfr_func/mxfr_ctrl.h"
#include "mxfr_func/mxfr_func.h"
#include "mxfr_func/mxfr_loop_stat.h"
#include "mxfr_func/tests/mxfr_ctrl_test_access.h"
#include "mxfr_func/tests/mxfr_test_param.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <ctime>
#include <random>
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

using j5_plus::mxfr_func::CMxfrData;
using j5_plus::mxfr_func::CMxfrFunc;
using j5_plus::mxfr_func::CMxfrOpeParam;

// O outputs, C channels, L lines (N = 2048 for 800 lines, 8192 for 3200), a seeded random H.
struct XfrSetup {
    CMxfrOpeParam param;
    CMxfrData data;
    std::vector<double> weights;
};

XfrSetup MakeXfrSetup(int64_t nOut, int64_t nCh, int64_t nLines)
{
    XfrSetup s;
    CMxfrOpeParam& p = s.param;
    const uint64_t n = nLines == 800 ? 2048 : 8192;
    p.m_dFsamp = 2.56 * static_cast<double>(nLines);
    p.m_dDeltaF = p.m_dFsamp / static_cast<double>(n);
    p.m_dObsFreq = p.m_dObsFreqHigh = p.m_dDeltaF * static_cast<double>(nLines);
    p.m_dObsFreqLow = 5.0 * p.m_dDeltaF;
    p.m_uipNline = static_cast<uint64_t>(nLines);
    p.m_uipNline1 = p.m_uipNline + 1;
    p.m_uipNline2 = 2 * p.m_uipNline + 1;
    p.m_uipNsamp = n;
    p.m_uipNsamp2 = 2 * n;
    p.m_uipNsamp4 = 4 * n;
    p.m_uipNsampBuf = 2 * n;
    p.m_uipNsampHalf = n / 2;
    p.m_dStratage = 0.5;
    p.m_uipExcSysNum = 1;
    p.m_uipOutChNum = static_cast<uint64_t>(nOut);
    p.m_uipCtrlChNum = p.m_uipInpChNum = static_cast<uint64_t>(nCh);
    p.m_ui32XfrMeasNum = 8;
    p.m_dDriveSave = 0.01;
    p.m_uipFramePoints = 1024;
    p.m_uipEndWaitFrames = 4;
    p.m_bAllInpCh = true;
    for (int64_t c = 0; c < nCh; ++c) {
        j5_plus::mxfr_func::CMxfrFuncInpCh ch;
        ch.m_bCtrlCh = true;
        ch.m_dDriveWeight = 1.0 + 0.1 * static_cast<double>(c);
        p.m_vctInpCh.push_back(ch);
        s.weights.push_back(ch.m_dDriveWeight);
    }
    p.m_vctOutCh.resize(static_cast<size_t>(nOut));
    if (!s.data.Create(p))
        return s;
    std::mt19937 gen(42);
    std::normal_distribution<double> dist;
    for (int64_t c = 0; c < nCh; ++c) {
        for (int64_t o = 0; o < nOut; ++o) {
            auto* e = s.data.m_Xfr.GetElmPtr(static_cast<uint64_t>(c), static_cast<uint64_t>(o));
            for (uint64_t k = 0; k <= p.m_uipNline; ++k) {
                e->GetReal()[k] = dist(gen);
                e->GetImag()[k] = dist(gen);
            }
        }
    }
    return s;
}

// The straightforward solution: per line, A = Hᴴ·W·H + μI by loops, Gauss-Jordan with partial
// pivoting on [A | Hᴴ·W], the right half is the inverse.
void ReferenceIXfr(const CMxfrData& d, const std::vector<double>& w, double dLambda,
                   std::vector<std::complex<double>>& out)
{
    using Cplx = std::complex<double>;
    const uint64_t nCh = d.m_Xfr.GetRow();
    const uint64_t nOut = d.m_Xfr.GetCol();
    const uint64_t nLines = d.m_Xfr.GetNum();
    std::vector<Cplx> h(nCh * nOut);
    std::vector<Cplx> m(nOut * (nOut + nCh));
    double sMax = 0.0;
    for (uint64_t k = 0; k < nLines; ++k) {
        double s = 0.0;
        for (uint64_t c = 0; c < nCh; ++c)
            for (uint64_t o = 0; o < nOut; ++o)
                s += std::norm(Cplx(d.m_Xfr.GetElm(c, o).GetReal()[k], d.m_Xfr.GetElm(c, o).GetImag()[k]));
        sMax = std::max(sMax, std::sqrt(s));
    }
    const double mu = dLambda * sMax * dLambda * sMax;
    out.resize(nLines * nOut * nCh);
    const uint64_t width = nOut + nCh;
    for (uint64_t k = 0; k < nLines; ++k) {
        for (uint64_t c = 0; c < nCh; ++c)
            for (uint64_t o = 0; o < nOut; ++o)
                h[c * nOut + o] = Cplx(d.m_Xfr.GetElm(c, o).GetReal()[k], d.m_Xfr.GetElm(c, o).GetImag()[k]);
        for (uint64_t i = 0; i < nOut; ++i) {
            for (uint64_t j = 0; j < nOut; ++j) {
                Cplx a = i == j ? mu : 0.0;
                for (uint64_t c = 0; c < nCh; ++c)
                    a += std::conj(h[c * nOut + i]) * w[c] * h[c * nOut + j];
                m[i * width + j] = a;
            }
            for (uint64_t c = 0; c < nCh; ++c)
                m[i * width + nOut + c] = std::conj(h[c * nOut + i]) * w[c];
        }
        for (uint64_t col = 0; col < nOut; ++col) {
            uint64_t piv = col;
            for (uint64_t r = col + 1; r < nOut; ++r)
                if (std::abs(m[r * width + col]) > std::abs(m[piv * width + col]))
                    piv = r;
            for (uint64_t j = 0; j < width; ++j)
                std::swap(m[col * width + j], m[piv * width + j]);
            const Cplx inv = 1.0 / m[col * width + col];
            for (uint64_t j = 0; j < width; ++j)
                m[col * width + j] *= inv;
            for (uint64_t r = 0; r < nOut; ++r) {
                if (r == col)
                    continue;
                const Cplx f = m[r * width + col];
                for (uint64_t j = 0; j < width; ++j)
                    m[r * width + j] -= f * m[col * width + j];
            }
        }
        for (uint64_t o = 0; o < nOut; ++o)
            for (uint64_t c = 0; c < nCh; ++c)
                out[(k * nOut + o) * nCh + c] = m[o * width + nOut + c];
    }
}

void BM_IXfr_Reference(benchmark::State& st)
{
    XfrSetup s = MakeXfrSetup(st.range(0), st.range(1), st.range(2));
    std::vector<std::complex<double>> out;
    // Both sides must compute the same inverse for the ratio to mean anything.
    ReferenceIXfr(s.data, s.weights, s.param.m_dDriveSave, out);
    if (!j5_plus::common::CMatMtxp::CalcIXfr(&s.data.m_IXfr, s.data.m_Xfr, s.param.m_dDriveSave,
                                             s.weights.data())) {
        st.SkipWithError("inverse failed");
        return;
    }
    const uint64_t nOut = static_cast<uint64_t>(st.range(0));
    const uint64_t nCh = static_cast<uint64_t>(st.range(1));
    for (uint64_t k = 0; k <= static_cast<uint64_t>(st.range(2)); ++k) {
        for (uint64_t o = 0; o < nOut; ++o) {
            for (uint64_t c = 0; c < nCh; ++c) {
                const auto& e = s.data.m_IXfr.GetElm(o, c);
                const std::complex<double> v(e.GetReal()[k], e.GetImag()[k]);
                if (std::abs(v - out[(k * nOut + o) * nCh + c]) > 1e-9 * (1.0 + std::abs(v))) {
                    st.SkipWithError("reference and CalcIXfr differ");
                    return;
                }
            }
        }
    }
    for (auto _ : st) {
        ReferenceIXfr(s.data, s.weights, s.param.m_dDriveSave, out);
        benchmark::DoNotOptimize(out.data());
    }
    st.SetItemsProcessed(st.iterations() * (st.range(2) + 1));  // lines per second
}

void BM_IXfr_CalcIXfr(benchmark::State& st)
{
    XfrSetup s = MakeXfrSetup(st.range(0), st.range(1), st.range(2));
    for (auto _ : st) {
        if (!j5_plus::common::CMatMtxp::CalcIXfr(&s.data.m_IXfr, s.data.m_Xfr, s.param.m_dDriveSave,
                                                 s.weights.data())) {
            st.SkipWithError("inverse failed");
            return;
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * (st.range(2) + 1));
}

void BM_IXfr_MakeIxfr(benchmark::State& st)
{
    XfrSetup s = MakeXfrSetup(st.range(0), st.range(1), st.range(2));
    for (auto _ : st) {
        if (!CMxfrFunc::MakeIxfr(s.param, &s.data, true)) {
            st.SkipWithError("inverse failed");
            return;
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * (st.range(2) + 1));
}

// outputs, channels, lines
#define J5_XFR_SIZES Args({4, 8, 800})->Args({4, 8, 3200})->Args({6, 12, 800})->Args({6, 12, 3200})
BENCHMARK(BM_IXfr_Reference)->J5_XFR_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IXfr_CalcIXfr)->J5_XFR_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IXfr_MakeIxfr)->J5_XFR_SIZES->Unit(benchmark::kMillisecond);

// ---- Input frame handler ----

constexpr uint64_t kFramePoints = 1024;  // board samples per channel and frame
constexpr uint64_t kRingFrames = 16;

// Analysis rates whose decimation ratios are 1, 5 and 40 (the board at 10240, 5120, 5120 Hz).
double AnalysisRateOf(int64_t ratio)
{
    return ratio == 1 ? 10240.0 : ratio == 5 ? 1024.0 : 128.0;
}

double ThreadCpuSeconds()
{
    timespec ts{};
    (void)clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// A board ring of seeded noise for `nInp` inputs, about 1 V rms.
std::vector<int32_t> NoiseRing(uint64_t nInp)
{
    std::mt19937 gen(17);
    std::normal_distribution<double> dist(0.0, 1.0 / 4.7063253012048196e-9);
    std::vector<int32_t> a(kRingFrames * kFramePoints * nInp);
    for (int32_t& w : a)
        w = static_cast<int32_t>(dist(gen));
    return a;
}

// A measurement of `nInp` control channels (two of them taking part in the matrices, which
// `FuncInput` never touches) on 4096-sample blocks, so that a block spans several frames at
// every ratio, with the input low-pass the engines switch on.
struct InputRig {
    InputRig(uint64_t nInp, int64_t ratio)
    {
        param = j5_test::SmallMxfrParam(2, nInp);
        param.m_dFsamp = AnalysisRateOf(ratio);
        param.m_dDeltaF = param.m_dFsamp / 4096.0;
        param.m_dObsFreq = param.m_dFsamp / 2.56;
        param.m_dObsFreqHigh = param.m_dObsFreq;
        param.m_dObsFreqLow = 4.0 * param.m_dDeltaF;
        param.m_uipNline = 1600;
        param.m_uipNline1 = 1601;
        param.m_uipNline2 = 3201;
        param.m_uipNsamp = 4096;
        param.m_uipNsamp2 = 8192;
        param.m_uipNsamp4 = 16384;
        param.m_uipNsampBuf = 8192;
        param.m_uipNsampHalf = 2048;
        param.m_uipFramePoints = kFramePoints;
        param.m_bAllInpCh = false;
        param.m_uipCtrlChNum = 2;
        bOk = data.Create(param) &&
              ctrl.SetCond(&param, &data, &list, &dev, &rmtOut, evDone.get(), evFail.get(), true, 52, false);
        j5_plus::mxfr_func::CMxfrCtrlTestAccess::BeginAcquisition(ctrl, true);
    }
    CMxfrOpeParam param;
    CMxfrData data;
    j5_plus::mxfr_func::CMxfrLoopStatList list;
    j5_plus::j5_hw::CJ5HwDevCtrl dev;
    j5_plus::j5_hw::CJ5HwRmtStateOut rmtOut;
    j5_plus::common::thread_event::UniqueEvent evDone{
        j5_plus::common::thread_event::CreateEventW(false, false)};
    j5_plus::common::thread_event::UniqueEvent evFail{
        j5_plus::common::thread_event::CreateEventW(false, false)};
    j5_plus::mxfr_func::CMxfrCtrl ctrl;
    bool bOk = false;
};

void ReportShare(benchmark::State& st, double dCpu, int64_t ratio)
{
    const double dFramePeriod =
        static_cast<double>(kFramePoints) / (AnalysisRateOf(ratio) * static_cast<double>(ratio));
    st.counters["share"] = dCpu / (static_cast<double>(st.iterations()) * dFramePeriod);
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(kFramePoints) * st.range(0));
}

// The conversion every input handler makes: board words to the channels' rows.
void BM_FuncInput_ConvertOnly(benchmark::State& st)
{
    const auto nInp = static_cast<uint64_t>(st.range(0));
    const std::vector<int32_t> ring = NoiseRing(nInp);
    std::vector<std::vector<double>> rows(nInp, std::vector<double>(kFramePoints));
    const std::vector<double> scale(nInp, 4.7063253012048196e-9);
    uint64_t k = 0;
    double dCpu = 0.0;
    for (auto _ : st) {
        const double t0 = ThreadCpuSeconds();
        const int32_t* pWord = ring.data() + (k++ % kRingFrames) * kFramePoints * nInp;
        for (uint64_t j = 0; j < kFramePoints; ++j)
            for (uint64_t i = 0; i < nInp; ++i)
                rows[i][j] = static_cast<double>(pWord[j * nInp + i]) * scale[i];
        benchmark::ClobberMemory();
        dCpu += ThreadCpuSeconds() - t0;
    }
    ReportShare(st, dCpu, st.range(1));
}

void BM_FuncInput(benchmark::State& st)
{
    const auto nInp = static_cast<uint64_t>(st.range(0));
    InputRig rig(nInp, st.range(1));
    if (!rig.bOk) {
        st.SkipWithError("conditions refused");
        return;
    }
    std::vector<int32_t> ring = NoiseRing(nInp);
    uint64_t k = 0;
    double dCpu = 0.0;
    for (auto _ : st) {
        const double t0 = ThreadCpuSeconds();
        benchmark::DoNotOptimize(rig.ctrl.FuncInput(ring.data(), k++ % kRingFrames, false, false));
        dCpu += ThreadCpuSeconds() - t0;
        if (j5_plus::mxfr_func::CMxfrCtrlTestAccess::BlockComplete(rig.ctrl)) {
            st.PauseTiming();
            j5_plus::mxfr_func::CMxfrCtrlTestAccess::BeginAcquisition(rig.ctrl, false);
            st.ResumeTiming();
        }
    }
    ReportShare(st, dCpu, st.range(1));
}

// inputs, over-sampling ratio
#define J5_INPUT_SIZES ArgsProduct({{8, 16, 64}, {1, 5, 40}})
BENCHMARK(BM_FuncInput_ConvertOnly)->J5_INPUT_SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FuncInput)->J5_INPUT_SIZES->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
