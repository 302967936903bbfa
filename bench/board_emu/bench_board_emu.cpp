// Real-time margin of the emulated board: CPU time per frame against the frame period
// (counter `rt_load`, the share of one core the emulation takes at real time) for the shaker
// plant of a 4-drive, 16-response rig with 8 modes per path at 102.4 kHz, against the board's
// exact loopback of the same channels in the same run. First the plant alone, then the
// emulator's own DMA thread (pacing included) running the plant.
//   bench_board_emu --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//   compare.py filters <json> BM_PlantFrame_Loopback BM_PlantFrame_Shaker
#include "common/scaled_clock.h"
#include "j5_hw/dev_access_emu.h"

#include "Platform/BoardEmulator/board_plant.h"
#include "Platform/BoardEmulator/plant_file.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr double kFsHz = 102400.0;
constexpr uint32_t kOutCh = 4;
constexpr uint32_t kInCh = 16;
constexpr int kModesPerPath = 8;

// Every drive reaches every response: 64 paths of 8 modes each, with an armature and a
// suspension per drive, sensor noise on every input and a few path delays.
std::string ShakerRig()
{
    std::string str = "plant shaker\nseed 1\nnoise all 0.001\n";
    for (uint32_t o = 0; o < kOutCh; ++o)
        str += "amplifier " + std::to_string(o) + " 9.81\narmature " + std::to_string(o) +
               " 3000 q 0.7\nsuspension " + std::to_string(o) + " 8 q 2\n";
    for (uint32_t i = 0; i < kInCh; ++i)
        str += "sensor " + std::to_string(i) + " 0.0102\n";
    for (uint32_t o = 0; o < kOutCh; ++o) {
        for (uint32_t i = 0; i < kInCh; ++i) {
            str += "path " + std::to_string(o) + " " + std::to_string(i) + " " +
                   std::to_string(o == i % kOutCh ? 1.0 : 0.2) + " delay " + std::to_string((o + i) % 4) +
                   "\n";
            for (int k = 0; k < kModesPerPath; ++k)
                str += "mode " + std::to_string(60.0 * std::pow(1.9, k) * (1.0 + 0.01 * i)) + " q " +
                       std::to_string(10 + 4 * k) + " " + std::to_string(k % 3 == 2 ? 0.3 : 3.0) + "\n";
        }
    }
    return str;
}

std::unique_ptr<plat_emu::CBoardPlant> MakePlant(bool bShaker)
{
    if (!bShaker)
        return plat_emu::CreateLoopbackPlant();
    plat_emu::PlantFile file;
    std::string strWhy;
    if (!plat_emu::ParsePlantFile(ShakerRig(), &file, &strWhy))
        return nullptr;
    return plat_emu::CreatePlant(file);
}

// About 1 V rms of drive on every output.
std::vector<int32_t> DriveWords(size_t uWords)
{
    std::mt19937 rng(5);
    std::normal_distribution<double> dist(0.0, plat_emu::kOutCountsPerVolt);
    std::vector<int32_t> a(uWords);
    for (int32_t& w : a)
        w = static_cast<int32_t>(std::clamp(dist(rng), -2.0e9, 2.0e9));
    return a;
}

void RunPlantFrame(benchmark::State& st, bool bShaker)
{
    const uint32_t uSamples = static_cast<uint32_t>(st.range(0));
    const std::unique_ptr<plat_emu::CBoardPlant> pPlant = MakePlant(bShaker);
    if (!pPlant || !pPlant->Prepare(kFsHz, uSamples, kOutCh, kInCh)) {
        st.SkipWithError("the plant cannot run this set-up");
        return;
    }
    pPlant->Reset();
    const std::vector<int32_t> aOut = DriveWords(static_cast<size_t>(uSamples) * kOutCh);
    std::vector<int32_t> aIn(static_cast<size_t>(uSamples) * kInCh);
    std::vector<uint8_t> aMap(plat_emu::kLoopMapSize, plat_emu::kLoopMapNone);
    for (uint32_t i = 0; i < kInCh; ++i)
        aMap[i] = static_cast<uint8_t>(i % kOutCh);
    for (auto _ : st) {
        pPlant->ProcessFrame(aOut.data(), aIn.data(), aMap.data());
        benchmark::DoNotOptimize(aIn.data());
        benchmark::ClobberMemory();
    }
    const double dPeriodS = uSamples / kFsHz;
    st.counters["rt_load"] = benchmark::Counter(static_cast<double>(st.iterations()) * dPeriodS,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    st.SetItemsProcessed(st.iterations() * uSamples);
}

void BM_PlantFrame_Loopback(benchmark::State& st)
{
    RunPlantFrame(st, false);
}
void BM_PlantFrame_Shaker(benchmark::State& st)
{
    RunPlantFrame(st, true);
}
BENCHMARK(BM_PlantFrame_Loopback)->Arg(128)->Arg(1024)->Arg(4096);
BENCHMARK(BM_PlantFrame_Shaker)->Arg(128)->Arg(1024)->Arg(4096);

double ProcessCpuS()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// The emulator's DMA thread emulates frames at their period (or J5_TIME_SCALE times faster)
// through the plant J5_EMU_PLANT names; `rt_load` is the process's CPU time per emulated
// frame period. Nothing else of the emulator runs: it is not opened (no panel, no watch or
// timer thread), which the DMA set-up does not need.
void RunEmulatedBoard(benchmark::State& st, bool bShaker)
{
    namespace fs = std::filesystem;
    using namespace j5_plus::j5_hw;
    constexpr uint32_t kSamples = 1024;
    constexpr uint32_t kFrames = 8;
    constexpr uint32_t kFramesPerRun = 40;

    char szDir[] = "/tmp/bench_board_emu_XXXXXX";
    if (::mkdtemp(szDir) == nullptr) {
        st.SkipWithError("no temporary folder");
        return;
    }
    const fs::path rig = fs::path(szDir) / "rig.plant";
    std::ofstream(rig) << ShakerRig();
    ::setenv("J5_EMU_PLANT", bShaker ? rig.c_str() : "", 1);

    {
        CDevAccessEmu emu;
        int32_t* pInp = nullptr;
        int32_t* pOut = nullptr;
        DMA_INFO info;
        info.ui32FramePoints = kSamples;
        info.ui32FrameNum = kFrames;
        info.bRepeat = true;
        info.ui32OutChNum = kOutCh;
        info.ui32OutBufLen = kSamples * kFrames * kOutCh * 4;
        info.ui32InpChNum = kInCh;
        info.ui32InpBufLen = kSamples * kFrames * kInCh * 4;
        // FSAMP code 2: 102400 Hz.
        if (!emu.MMap(&pInp, &pOut, nullptr) ||
            !emu.IOCtlSetSampFreq(static_cast<CDevAccessEmu::FSAMP>(2), nullptr)) {
            st.SkipWithError("the emulator cannot be set up");
        } else {
            info.pi32OutBuf = pOut;
            info.pi32InpBuf = pInp;
            const std::vector<int32_t> aDrive = DriveWords(static_cast<size_t>(kSamples) * kFrames * kOutCh);
            std::copy(aDrive.begin(), aDrive.end(), pOut);
            if (!emu.IOCtlSetDmaInfo(&info, nullptr) || !emu.IOCtlCtrlInterrupt(true, nullptr, nullptr)) {
                st.SkipWithError("the emulator refuses the DMA set-up");
            } else {
                double dCpuS = 0.0;
                uint64_t ui64Frames = 0;
                for (auto _ : st) {
                    uint32_t ui32Start = 0;
                    uint32_t ui32Released = 0;
                    (void)emu.IOCtlGetDmaInpBufCurFrameCntEx(&ui32Start, &ui32Released, nullptr);
                    const double dCpu0 = ProcessCpuS();
                    const auto t0 = std::chrono::steady_clock::now();
                    (void)emu.IOCtlStartDma(nullptr);
                    uint32_t ui32Now = ui32Start;
                    while (ui32Now - ui32Start < kFramesPerRun) {
                        j5_plus::common::SleepFor(std::chrono::milliseconds(5));
                        (void)emu.IOCtlGetDmaInpBufCurFrameCntEx(&ui32Now, &ui32Released, nullptr);
                    }
                    (void)emu.IOCtlStopDma(nullptr);
                    const auto t1 = std::chrono::steady_clock::now();
                    (void)emu.IOCtlGetDmaInpBufCurFrameCntEx(&ui32Now, &ui32Released, nullptr);
                    dCpuS += ProcessCpuS() - dCpu0;
                    ui64Frames += ui32Now - ui32Start;
                    st.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
                }
                st.counters["rt_load"] = dCpuS / (static_cast<double>(ui64Frames) * kSamples / kFsHz);
                st.counters["frames"] = static_cast<double>(ui64Frames);
            }
        }
        (void)emu.MUnMap(pInp, pOut, nullptr);
    }
    ::unsetenv("J5_EMU_PLANT");
    std::error_code ec;
    fs::remove_all(szDir, ec);
}

void BM_EmulatedBoard_Loopback(benchmark::State& st)
{
    RunEmulatedBoard(st, false);
}
void BM_EmulatedBoard_Shaker(benchmark::State& st)
{
    RunEmulatedBoard(st, true);
}
BENCHMARK(BM_EmulatedBoard_Loopback)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmulatedBoard_Shaker)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
