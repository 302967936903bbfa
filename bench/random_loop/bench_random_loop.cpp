// The random engine's closed loop on the shaker rig of `random_hw/rig/random_loop_rig.h`, at
// three analysis settings: how fast it converges, how closely it holds the reference for a
// minute (by its own estimate and by an independent one of the plant's words), what drive it
// needs, what its control thread and its output callback cost and whether the board's DMA kept
// up. Prints one table; see `scripts/run`.
//
// Options: --seconds <s> of steady state (default 60), --scale <x> for the emulated board and
// every clock (default 2; `J5_TIME_SCALE` when set).

#include "common/scaled_clock.h"
#include "random/random_ope_stat.h"
#include "random_hw/j5_random_ope_ctrl.h"
#include "random_hw/random_hw_ope_parts.h"
#include "random_hw/rig/random_loop_rig.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace random_loop_rig;
using j5_plus::common::ScaledClock;
using j5_plus::random_hw::CJ5RandomOpeCtrl;

struct Case {
    const char* pszName;
    double dFmaxHz;
    uint64_t ui64Lines;
};

constexpr Case kCases[] = {
    {"2000 Hz/400", 2000.0, 400},
    {"1600 Hz/1600", 1600.0, 1600},
    {"20 kHz/3200", 20000.0, 3200},
};

// Independent estimate: 64 Hann segments overlapping by half, 121 degrees of freedom.
constexpr size_t kWindowSegments = 64;

struct Stats {
    double dMean = 0.0, dP99 = 0.0, dMax = 0.0;
};

Stats StatsOf(std::vector<double> a)
{
    Stats s;
    if (a.empty())
        return s;
    std::sort(a.begin(), a.end());
    s.dMean = std::accumulate(a.begin(), a.end(), 0.0) / static_cast<double>(a.size());
    s.dP99 =
        a[std::min(a.size() - 1, static_cast<size_t>(std::ceil(0.99 * static_cast<double>(a.size()))) - 1)];
    s.dMax = a.back();
    return s;
}

struct ErrStats {
    double dRms = 0.0, dP95 = 0.0, dMax = 0.0;
};

ErrStats ErrStatsOf(const std::vector<double>& aDb)
{
    ErrStats e;
    if (aDb.empty())
        return e;
    std::vector<double> aAbs;
    double dSq = 0.0;
    for (const double d : aDb) {
        aAbs.push_back(std::fabs(d));
        dSq += d * d;
    }
    std::sort(aAbs.begin(), aAbs.end());
    e.dRms = std::sqrt(dSq / static_cast<double>(aDb.size()));
    e.dP95 = aAbs[std::min(aAbs.size() - 1,
                           static_cast<size_t>(std::ceil(0.95 * static_cast<double>(aAbs.size()))) - 1)];
    e.dMax = aAbs.back();
    return e;
}

double ScaledS()
{
    return std::chrono::duration<double>(ScaledClock::now().time_since_epoch()).count();
}

struct Result {
    std::string strError;
    double dNuEngine = 0.0;
    double dExpectedFraction = 0.0;
    uint32_t ui32ConvLoops = 0;
    double dConvS = 0.0;
    bool bConverged = false;
    ErrStats engErr;
    ErrStats indErr;
    double dIndNu = 0.0;
    double dEngRmsDb = 0.0;  // mean of the engine's control rms against the reference, dB
    double dIndRmsDb = 0.0;  // the independent control rms against the reference, dB
    double dDriveRangeDb = 0.0;
    ErrStats driveErr;  // independent drive PSD against (reference - noise) / |G|²
    double dDriveMeanDb = 0.0;
    double dDriveRmsV = 0.0;
    Stats ctrlCpu;       // per update, fraction of the update period
    Stats ctrlCpuFrame;  // per update, fraction of the board frame period
    Stats outCpu;        // per output frame, fraction of the frame period
    double dUpdateMs = 0.0;
    double dFrameMs = 0.0;
    uint64_t ui64Updates = 0;
    uint64_t ui64Frames = 0;
    int32_t iEndStat = 0;
    uint32_t ui32ReadMax = 0, ui32ReadRing = 0, ui32WriteMax = 0, ui32WriteRing = 0;
    uint64_t ui64TapDrops = 0;
    size_t nLines = 0;
    double dScale = 1.0;
    uint32_t ui32DmaStops = 0;  // runs of this case the board stopped for a DMA under/overrun
};

bool IsDmaStop(int32_t iEndStat)
{
    // The board's DMA under/overruns end a run as a signal-processor overload (12) or as a DMA
    // overrun (15).
    return iEndStat == 12 || iEndStat == 15;
}

j5_plus::random::CRandomOpeStatHead Head(const CJ5RandomOpeCtrl& engine)
{
    j5_plus::random::CRandomOpeStatHead head;
    (void)engine.GetStatusHead(&head);
    return head;
}

template <typename Pred>
bool PollUntil(Pred&& pred, double dTimeoutS)
{
    const double dEnd = ScaledS() + dTimeoutS;
    while (!pred()) {
        if (ScaledS() > dEnd)
            return false;
        j5_plus::common::SleepFor(std::chrono::milliseconds(2));
    }
    return true;
}

Result RunCase(const Case& c, const std::string& strDir, double dSteadyS, double dScale)
{
    const j5_plus::common::ScopedTimeScale scale(dScale);
    Result r;
    r.dScale = dScale;
    LoopRigSetup setup;
    setup.dFmaxHz = c.dFmaxHz;
    setup.ui64Lines = c.ui64Lines;
    const CLoopRigPlantFile plant(strDir, LoopRigPlantText(setup));
    CJ5RandomOpeCtrl engine(j5_plus::random_hw::MakeRandomHwOpeParts());
    std::string strWhy;
    if (!BeginLoopRig(engine, setup, 120.0, &strWhy)) {
        r.strError = strWhy;
        return r;
    }
    const double dStartS = ScaledS();
    const auto& set = engine.GetRunSettings();
    MeterSetup meterSetup = LoopRigMeterSetup(set);
    meterSetup.nWindowSegments = kWindowSegments;
    CLoopRigMeter meter;
    if (!meter.Start(meterSetup, &strWhy)) {
        r.strError = strWhy;
        (void)engine.ExcStop(1);
        return r;
    }
    r.dNuEngine = EngineCtrlDof(setup.ui32CtrlAveM, setup.ui32CtrlAveE);
    r.dExpectedFraction = ChiSquareOutsideFraction(r.dNuEngine, 3.0);
    const double dUpdatePeriodS =
        static_cast<double>(setup.ui32CtrlAveM) * static_cast<double>(set.nNsamp) / 2.0 / set.dFs;
    const size_t nOvs = meterSetup.nSegment / set.nNsamp;
    const double dFramePeriodS = static_cast<double>(set.nFrameLen) / (set.dFs * static_cast<double>(nOvs));
    r.dUpdateMs = 1e3 * dUpdatePeriodS;
    r.dFrameMs = 1e3 * dFramePeriodS;

    const auto running = [&] { return engine.IsRunning(); };
    // Convergence: the engine's estimate strays from the reference by more than 3 dB on no more
    // lines than its averaging explains and the independent estimate of the last 64 segments has
    // every line within ±3 dB.
    uint32_t ui32Loop = 0;
    EngineSpectra eng;
    MeterPsd win;
    const double dConvLimitS = 600.0;
    while (running() && ScaledS() - dStartS < dConvLimitS) {
        if (!PollUntil([&] { return !running() || Head(engine).GetLoopCount() > ui32Loop; }, 60.0))
            break;
        ui32Loop = Head(engine).GetLoopCount();
        if (!Head(engine).GetStable() || !ReadEngineSpectra(engine, &eng))
            continue;
        const size_t nLines = DbErrors(eng.aCtrl, eng.aRef).size();
        // The fraction outside has fallen to the expected one: no more lines than the expected
        // count, rounded up to a whole line.
        const size_t nExpected =
            static_cast<size_t>(std::ceil(static_cast<double>(nLines) * r.dExpectedFraction));
        const bool bEngine = CountOutside(eng.aCtrl, eng.aRef, 3.0) <= nExpected;
        const bool bInd = meter.GetWindow(&win) && CountOutside(ControlMean(win), eng.aRef, 3.0) == 0;
        if (bEngine && bInd) {
            r.bConverged = true;
            r.ui32ConvLoops = ui32Loop;
            r.dConvS = ScaledS() - dStartS;
            break;
        }
    }
    if (!r.bConverged) {
        r.strError = "did not converge";
    } else {
        // Steady state.
        meter.Restart();
        const uint64_t ui64Ctrl0 = engine.GetCtrlCpuStat().GetCount();
        const uint64_t ui64Out0 = engine.GetOutCpuStat().GetCount();
        std::vector<double> aEngDb;
        double dEngRmsSum = 0.0;
        size_t nEngRms = 0;
        const double dSteady0 = ScaledS();
        while (running() && ScaledS() - dSteady0 < dSteadyS) {
            if (!PollUntil([&] { return !running() || Head(engine).GetLoopCount() > ui32Loop; }, 60.0))
                break;
            ui32Loop = Head(engine).GetLoopCount();
            if (!ReadEngineSpectra(engine, &eng))
                continue;
            const std::vector<double> aDb = DbErrors(eng.aCtrl, eng.aRef);
            aEngDb.insert(aEngDb.end(), aDb.begin(), aDb.end());
            j5_plus::random::CRandomOpeStat stat;
            if (engine.GetStatusData(&stat) && stat.GetOpeStatRefPtr()->GetRms() > 0.0) {
                dEngRmsSum += stat.GetOpeStatRespPtr()->GetRms() / stat.GetOpeStatRefPtr()->GetRms();
                ++nEngRms;
            }
        }
        r.engErr = ErrStatsOf(aEngDb);
        r.dEngRmsDb = nEngRms != 0 ? 20.0 * std::log10(dEngRmsSum / static_cast<double>(nEngRms)) : 0.0;
        MeterPsd psd;
        if (meter.GetLong(&psd)) {
            const std::vector<double> aCtrl = ControlMean(psd);
            r.indErr = ErrStatsOf(DbErrors(aCtrl, eng.aRef));
            r.dIndNu = psd.dDof;
            double dMs = 0.0, dRefMs = 0.0, dDriveMs = 0.0, dMax = 0.0, dMin = 1e300;
            for (size_t k = 0; k < eng.aRef.size(); ++k) {
                dDriveMs += psd.aOut[0][k] * set.dDeltaF;
                if (!(eng.aRef[k] > 0.0))
                    continue;
                dMs += aCtrl[k];
                dRefMs += eng.aRef[k];
                dMax = std::max(dMax, psd.aOut[0][k]);
                dMin = std::min(dMin, psd.aOut[0][k]);
                ++r.nLines;
            }
            r.dIndRmsDb = 10.0 * std::log10(dMs / dRefMs);
            // The drive against the rig's analytic gain, on the lines where |G|² is smooth over
            // the window's main lobe (within 3 dB from one line to the next).
            const double dBoardFs = meterSetup.dBoardFs;
            const double dNoiseHalf = 0.5 * LoopRigNoisePsd(setup, 1, dBoardFs);
            const auto g2 = [&](double dHz) {
                return 0.5 * (LoopRigGain2(setup, 0, dHz, dBoardFs) + LoopRigGain2(setup, 1, dHz, dBoardFs));
            };
            std::vector<double> aDriveDb;
            for (size_t k = 0; k < eng.aRef.size(); ++k) {
                if (!(eng.aRef[k] > 0.0))
                    continue;
                const double dHz = static_cast<double>(set.ui64ObsFirst + k) * set.dDeltaF;
                const double dG2 = g2(dHz);
                if (std::fabs(10.0 * std::log10(g2(dHz + set.dDeltaF) / dG2)) > 3.0 ||
                    std::fabs(10.0 * std::log10(g2(dHz - set.dDeltaF) / dG2)) > 3.0)
                    continue;
                aDriveDb.push_back(10.0 * std::log10(psd.aOut[0][k] * dG2 / (eng.aRef[k] - dNoiseHalf)));
            }
            r.driveErr = ErrStatsOf(aDriveDb);
            r.dDriveMeanDb = aDriveDb.empty() ? 0.0
                                              : std::accumulate(aDriveDb.begin(), aDriveDb.end(), 0.0) /
                                                    static_cast<double>(aDriveDb.size());
            r.dDriveRangeDb = 10.0 * std::log10(dMax / dMin);
            r.dDriveRmsV = std::sqrt(dDriveMs);
        }
        std::vector<double> aCtrlCpu, aCtrlCpuFrame, aOutCpu;
        for (const uint64_t ns : engine.GetCtrlCpuStat().CopySince(ui64Ctrl0)) {
            aCtrlCpu.push_back(1e-9 * static_cast<double>(ns) / dUpdatePeriodS);
            aCtrlCpuFrame.push_back(1e-9 * static_cast<double>(ns) / dFramePeriodS);
        }
        for (const uint64_t ns : engine.GetOutCpuStat().CopySince(ui64Out0))
            aOutCpu.push_back(1e-9 * static_cast<double>(ns) / dFramePeriodS);
        r.ui64Updates = aCtrlCpu.size();
        r.ui64Frames = aOutCpu.size();
        r.ctrlCpu = StatsOf(aCtrlCpu);
        r.ctrlCpuFrame = StatsOf(aCtrlCpuFrame);
        r.outCpu = StatsOf(aOutCpu);
        if (!running())
            r.strError = "the run ended in steady state";
    }
    const auto head = Head(engine);
    r.ui32ReadMax = head.GetReadFrameMaxNum();
    r.ui32ReadRing = head.GetReadFrameNum();
    r.ui32WriteMax = head.GetWriteFrameMaxNum();
    r.ui32WriteRing = head.GetWriteFrameNum();
    r.ui64TapDrops = meter.GetDroppedFrames();
    meter.Stop();
    if (engine.IsRunning()) {
        (void)engine.ExcStop(1);
        (void)PollUntil([&] { return !engine.IsRunning(); }, 60.0);
    }
    r.iEndStat = static_cast<int32_t>(engine.GetEndStat());
    if (engine.IsSetupDone())
        (void)engine.TestEnd();
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    double dSteadyS = 60.0;
    double dScale = std::getenv("J5_TIME_SCALE") != nullptr ? j5_plus::common::GetTimeScale() : 2.0;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string strArg = argv[i];
        if (strArg == "--seconds")
            dSteadyS = std::atof(argv[++i]);
        else if (strArg == "--scale")
            dScale = std::atof(argv[++i]);
    }
    namespace fs = std::filesystem;
    char szDir[] = "/tmp/bench_random_loop_XXXXXX";
    if (::mkdtemp(szDir) == nullptr) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    // The emulator's page lives in the working folder; the engine's files under J5_ROOT.
    ::setenv("J5_ROOT", szDir, 1);
    const fs::path oldCwd = fs::current_path();
    fs::current_path(szDir);

    std::vector<Result> aResults;
    for (const Case& c : kCases) {
        // A machine that does not keep the emulated board's DMA fed at this speed stops the run;
        // the case then runs again at half the speed, down to real time.
        uint32_t ui32Stops = 0;
        for (double dCaseScale = dScale;; dCaseScale = std::max(1.0, dCaseScale / 2.0)) {
            std::fprintf(stderr, "== %s at %g x ...\n", c.pszName, dCaseScale);
            Result r = RunCase(c, szDir, dSteadyS, dCaseScale);
            ui32Stops += IsDmaStop(r.iEndStat) ? 1 : 0;
            r.ui32DmaStops = ui32Stops;
            if (!IsDmaStop(r.iEndStat) || dCaseScale <= 1.0) {
                aResults.push_back(r);
                break;
            }
        }
    }
    fs::current_path(oldCwd);
    std::error_code ec;
    fs::remove_all(szDir, ec);

    std::printf(
        "\nRandom control on the shaker rig (+23 dB resonance, -20 dB anti-resonance, two control channels,\n"
        "one with sensor noise 20 dB under the reference); steady state over %.0f s of test time;\n"
        "\"ind\" = independent Welch PSD of the plant's words; times in test time. Converged: the engine's\n"
        "control PSD has no more lines outside +-3 dB than chi-square of its averaging expects (rounded up)\n"
        "and the independent PSD of the last 64 segments (121 dof) has none.\n\n",
        dSteadyS);
    const auto row = [&](const char* pszLabel, auto fn) {
        std::printf("%-46s", pszLabel);
        for (const Result& r : aResults)
            std::printf(" | %18s", fn(r).c_str());
        std::printf("\n");
    };
    const auto fmt = [](const char* pszFmt, auto... args) {
        char sz[64];
        std::snprintf(sz, sizeof sz, pszFmt, args...);
        return std::string(sz);
    };
    std::printf("%-46s", "");
    for (const Case& c : kCases)
        std::printf(" | %18s", c.pszName);
    std::printf("\n%s\n", std::string(46 + 21 * std::size(kCases), '-').c_str());
    row("status",
        [&](const Result& r) { return r.strError.empty() ? std::string("ok") : r.strError.substr(0, 18); });
    row("emulated board and clocks, x real time", [&](const Result& r) { return fmt("%g", r.dScale); });
    row("engine averaging dof / expected out +-3 dB",
        [&](const Result& r) { return fmt("%.0f / %.1e", r.dNuEngine, r.dExpectedFraction); });
    row("converged after: loops since start", [&](const Result& r) { return fmt("%u", r.ui32ConvLoops); });
    row("converged after: s (test time)", [&](const Result& r) { return fmt("%.1f", r.dConvS); });
    row("steady dB error/line, engine: rms p95 max",
        [&](const Result& r) { return fmt("%.2f %.2f %.2f", r.engErr.dRms, r.engErr.dP95, r.engErr.dMax); });
    row("steady dB error/line, ind: rms p95 max",
        [&](const Result& r) { return fmt("%.2f %.2f %.2f", r.indErr.dRms, r.indErr.dP95, r.indErr.dMax); });
    row("ind dof per line (60 s average)", [&](const Result& r) { return fmt("%.0f", r.dIndNu); });
    row("rms error, dB: engine (mean) / ind",
        [&](const Result& r) { return fmt("%+.2f / %+.2f", r.dEngRmsDb, r.dIndRmsDb); });
    row("drive PSD dynamic range over band, dB",
        [&](const Result& r) { return fmt("%.1f", r.dDriveRangeDb); });
    row("drive vs (ref-noise)/|G|^2, dB: mean rms max", [&](const Result& r) {
        return fmt("%+.2f %.2f %.2f", r.dDriveMeanDb, r.driveErr.dRms, r.driveErr.dMax);
    });
    row("drive rms, V (ind)", [&](const Result& r) { return fmt("%.2f", r.dDriveRmsV); });
    row("control CPU/update, % of update period", [&](const Result& r) {
        return fmt("%.2f %.2f %.2f", 100 * r.ctrlCpu.dMean, 100 * r.ctrlCpu.dP99, 100 * r.ctrlCpu.dMax);
    });
    row("control CPU/update, % of board frame period", [&](const Result& r) {
        return fmt("%.2f %.2f %.2f", 100 * r.ctrlCpuFrame.dMean, 100 * r.ctrlCpuFrame.dP99,
                   100 * r.ctrlCpuFrame.dMax);
    });
    row("  (mean p99 max; update period ms, count)", [&](const Result& r) {
        return fmt("%.0f ms, %llu", r.dUpdateMs, static_cast<unsigned long long>(r.ui64Updates));
    });
    row("output callback CPU/frame, % of frame", [&](const Result& r) {
        return fmt("%.2f %.2f %.2f", 100 * r.outCpu.dMean, 100 * r.outCpu.dP99, 100 * r.outCpu.dMax);
    });
    row("  (mean p99 max; frame period ms, count)", [&](const Result& r) {
        return fmt("%.0f ms, %llu", r.dFrameMs, static_cast<unsigned long long>(r.ui64Frames));
    });
    row("DMA under/overrun stops (runs), end status",
        [&](const Result& r) { return fmt("%u, end %d", r.ui32DmaStops, r.iEndStat); });
    row("DMA ring frames in use: read max, write max", [&](const Result& r) {
        return fmt("%u/%u, %u/%u", r.ui32ReadMax, r.ui32ReadRing, r.ui32WriteMax, r.ui32WriteRing);
    });
    row("tap frames dropped",
        [&](const Result& r) { return fmt("%llu", static_cast<unsigned long long>(r.ui64TapDrops)); });
    const bool bOk =
        std::all_of(aResults.begin(), aResults.end(), [](const Result& r) { return r.strError.empty(); });
    return bOk ? 0 : 2;
}
