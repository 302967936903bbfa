#pragma once

// A shaker rig for the random engine's closed loop on the emulated board, shared by the scenario
// tests and the control-quality benchmark:
//
//   1. `LoopRigSetup`: the rig and the test on it (analysis range, lines, averaging, reference);
//      `LoopRigPlantText` states it as a shaker plant file: an amplifier with armature and
//      suspension, a specimen with a resonance of about +23 dB and an anti-resonance in the band,
//      two control channels (inputs 0 and 1, the second with sensor noise) and any scenario
//      lines a test adds (open loop, gain step...). `CLoopRigPlantFile` writes it into a folder
//      and points `J5_EMU_PLANT` at it while it lives.
//   2. `LoopRigDefinition`: the rig's random test (one drive on output 0, both inputs in
//      control with equal weights, a flat reference over the band). `BeginLoopRig` begins it on a
//      `CJ5RandomOpeCtrl` on the emulated board and starts the excitation.
//   3. `CLoopRigMeter`: what the plant's inputs and outputs really carried, measured apart from
//      the engine: a `plat_emu::CPlantTap` on the board's words and a long Welch average (Hann,
//      50 % overlap) on the engine's line grid, plus one over a sliding window of the last
//      segments.
//   4. `LoopRigGain2`: |G|^2 of each control channel, drive volt to sensor volt, computed from the
//      plant file's sections exactly as the emulator discretises them; `LoopRigNoisePsd` the
//      sensor noise PSD.
//   5. χ² helpers: the fraction of lines a PSD estimate of ν degrees of freedom puts outside
//      ±x dB of the truth (`ChiSquareOutsideFraction`), the degrees of freedom of a Welch average
//      (`WelchDof`) and of the engine's exponentially averaged control PSD (`EngineCtrlDof`).
//
// Everything here runs off the real-time threads; the meter's reader thread takes the tap's
// samples every few milliseconds. A test on the rig, in short:
//
//   LoopRigSetup setup;                                  // 500 Hz on 100 lines unless changed
//   setup.strScenario = "gain-step 20 -10\n";            // optional scenario lines
//   CLoopRigPlantFile plant(dir, LoopRigPlantText(setup));  // before the engine opens the board
//   BeginLoopRig(engine, setup, 60.0, &why);            // test begin and excitation start
//   CLoopRigMeter meter;
//   meter.Start(LoopRigMeterSetup(engine.GetRunSettings()), &why);
//   ... meter.Restart() once settled, wait for meter.GetSegments() >= 64 ...
//   meter.GetLong(&psd); ReadEngineSpectra(engine, &eng);
//   CountOutside(ControlMean(psd), eng.aRef, 3.0) ...
//
// The emulator reads the plant file when the engine's board is opened (test begin): one plant
// per test begin.

#include "random/random_data.h"
#include "random/random_def.h"
#include "random_hw/j5_random_ope_ctrl.h"

#include "Platform/BoardEmulator/plant_tap.h"

#include <atomic>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace random_loop_rig {

// ---- The rig and its test ----

struct LoopRigSetup {
    double dFmaxHz = 500.0;    // a row of the frequency table
    uint64_t ui64Lines = 100;  // a row of the line table
    // Reference band as fractions of fmax, and its level: flat, so that the control channels'
    // mean response has this rms (V).
    double dBandLo = 0.04;
    double dBandHi = 0.8;
    double dRespRmsV = 1.5;
    uint32_t ui32CtrlAveM = 4;
    uint32_t ui32CtrlAveE = 4;
    int32_t iEquMode = 1;  // standard
    // Initial drive, V rms: well above what the noisy channel hears without drive, so that the
    // loop check's ambient ratio passes.
    double dIniDrvV = 0.5;
    // Specimen, as fractions of fmax: the resonance (+23 dB, Q 10) and the anti-resonance
    // (-20 dB, Q 5) on both control paths; the second path's resonance sits 4 % higher.
    double dResonance = 0.3;
    double dAntiResonance = 0.6;
    double dResonanceDb = 23.0;
    double dAntiResonanceDb = -20.0;
    // Sensor noise of input 1, in dB against the reference PSD (white over the board's band).
    double dNoise1Db = -20.0;
    uint64_t ui64Seed = 7;
    std::string strScenario;  // further plant lines, e.g. "gain-step 20 -10\n"
};

// Module and channels the rig's test uses: module 1 of type 0x20201, drive output 0, inputs 0
// and 1.
inline constexpr int32_t kRigModuleId = 1;
inline constexpr int32_t kRigModuleType = 0x20201;

// The board rate the engine runs the rig at (control rate x over-sampling ratio), Hz.
double LoopRigBoardFs(const LoopRigSetup& setup);
// Reference PSD over the band, V²/Hz.
double LoopRigRefPsd(const LoopRigSetup& setup);
std::string LoopRigPlantText(const LoopRigSetup& setup);
j5_plus::random::CRandomDef LoopRigDefinition(const LoopRigSetup& setup);
j5_plus::com_system::CComModuleInfo LoopRigModules();

// |G|^2 of control input `ui32In` (0 or 1) at `dHz`: drive volts at output 0 to volts at the
// input, through amplifier, armature, suspension, path and sensor as the emulator's bilinear
// sections give them at the board rate `dBoardFs` (the board's delay has no magnitude).
double LoopRigGain2(const LoopRigSetup& setup, uint32_t ui32In, double dHz, double dBoardFs);
// The same for a parsed plant file (any output and input).
std::complex<double> PlantResponse(const std::string& strPlantText, uint32_t ui32Out, uint32_t ui32In,
                                   double dHz, double dBoardFs);
// One-sided PSD of the sensor noise of `ui32In`, V²/Hz.
double LoopRigNoisePsd(const LoopRigSetup& setup, uint32_t ui32In, double dBoardFs);

// Writes the plant file as "rig.plant" in `strDir` and sets `J5_EMU_PLANT` to it; the old value
// (or its absence) comes back at destruction. Only while no other thread reads the environment.
class CLoopRigPlantFile final {
public:
    CLoopRigPlantFile(const std::string& strDir, const std::string& strText);
    ~CLoopRigPlantFile();
    CLoopRigPlantFile(const CLoopRigPlantFile&) = delete;
    CLoopRigPlantFile& operator=(const CLoopRigPlantFile&) = delete;
    bool IsWritten() const { return m_bWritten; }
    const std::string& GetPath() const { return m_strPath; }

private:
    std::string m_strPath;
    std::optional<std::string> m_old;
    bool m_bWritten = false;
};

// Emulation on, test begin with the rig's definition, wait for the set-up (up to `dTimeoutS`
// seconds of the scaled clock), excitation start. False with the reason in *pWhy.
[[nodiscard]] bool BeginLoopRig(j5_plus::random_hw::CJ5RandomOpeCtrl& engine, const LoopRigSetup& setup,
                                double dTimeoutS, std::string* pWhy);

// The engine's own view of one control step: its control PSD, its control reference (the
// reference at 0 dB: scale it by the level when one is set) and its drive PSD, over the
// observation lines (index 0 = line `ui64First`), all in V²/Hz.
struct EngineSpectra {
    uint64_t ui64First = 0;
    std::vector<double> aCtrl;
    std::vector<double> aRef;
    std::vector<double> aDrive;
};
[[nodiscard]] bool ReadEngineSpectra(const j5_plus::random_hw::CJ5RandomOpeCtrl& engine, EngineSpectra* pOut);

// Lines of the control band (the reference's lines above zero) where `aEst` lies outside ±dDb of
// `aRef`; both indexed alike.
size_t CountOutside(const std::vector<double>& aEst, const std::vector<double>& aRef, double dDb);
// Per line 10 log10(est/ref) over the lines where ref > 0.
std::vector<double> DbErrors(const std::vector<double>& aEst, const std::vector<double>& aRef);

// ---- Independent measurement ----

struct MeterSetup {
    double dBoardFs = 0.0;       // Hz
    size_t nSegment = 0;         // samples at the board rate: the engine's frame x over-sampling
    uint64_t ui64FirstLine = 0;  // lines of the grid dBoardFs / nSegment
    size_t nLines = 0;
    std::vector<uint32_t> auInCh;   // tapped inputs (volts)
    std::vector<uint32_t> auOutCh;  // tapped outputs (volts)
    size_t nWindowSegments = 64;    // sliding window; 0: none
    size_t nTapCapacity = 0;        // ring samples; 0: four seconds of the board
};

// Per tapped channel, PSD lines in V²/Hz, and the segments behind them.
struct MeterPsd {
    std::vector<std::vector<double>> aIn;
    std::vector<std::vector<double>> aOut;
    size_t nSegments = 0;
    double dDof = 0.0;  // per line, for a stationary Gaussian signal
};

// The meter for a run the engine began: its line grid, inputs 0 and 1, output 0.
MeterSetup LoopRigMeterSetup(const j5_plus::random_hw::CRandomHwRunSettings& set);
// The independent control PSD: the mean of the tapped inputs' PSDs, as the engine weighs its two
// control channels.
std::vector<double> ControlMean(const MeterPsd& psd);

// Owns a plant tap and a reader thread that turns its samples into segments. Attach before the
// excitation starts (or any time: the averages start at the next segment). Queries from any
// thread.
class CLoopRigMeter final {
public:
    CLoopRigMeter() = default;
    ~CLoopRigMeter();
    CLoopRigMeter(const CLoopRigMeter&) = delete;
    CLoopRigMeter& operator=(const CLoopRigMeter&) = delete;

    // False (with *pWhy) when the set-up is invalid or another tap is attached.
    [[nodiscard]] bool Start(const MeterSetup& setup, std::string* pWhy);
    void Stop();
    // Forgets everything averaged so far; the next whole segment starts anew.
    void Restart();
    // Long average since `Start` or `Restart`; false before the first segment.
    bool GetLong(MeterPsd* pOut) const;
    // The last `nWindowSegments` segments; false until the window is full.
    bool GetWindow(MeterPsd* pOut) const;
    uint64_t GetDroppedFrames() const;
    uint64_t GetSegments() const { return m_ui64Segments.load(); }

private:
    void LclRun();
    void LclSegment();

    MeterSetup m_setup;
    std::unique_ptr<plat_emu::CPlantTap> m_pTap;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bRestart{false};
    std::atomic<uint64_t> m_ui64Segments{0};
    // Reader thread only.
    std::vector<int32_t> m_aiRead;
    std::vector<std::vector<double>> m_aSeg;  // per channel, the samples of the next segment
    size_t m_nFill = 0;
    std::vector<double> m_aWin;
    double m_dScale = 0.0;  // |X|² to V²/Hz
    std::vector<double> m_aRe, m_aIm, m_aLineRe, m_aLineIm;
    // `m_mtx` guards the averages below (reader thread writes a segment, queries copy).
    mutable std::mutex m_mtx;
    std::vector<std::vector<double>> m_aSum;  // per channel: sum of the segments' lines
    size_t m_nSum = 0;
    std::vector<std::vector<double>> m_aWinRing;  // per (segment slot, channel): lines
    std::vector<std::vector<double>> m_aWinSum;
    size_t m_nWinCount = 0;
    size_t m_nWinPos = 0;
};

// ---- χ² ----

// P(χ²_ν/ν outside [10^(-dDb/10), 10^(dDb/10)]): the expected fraction of lines that a PSD
// estimate of ν degrees of freedom puts outside ±dDb of the true PSD.
double ChiSquareOutsideFraction(double dNu, double dDb);
// Degrees of freedom of a Welch average of `nSegments` Hann segments overlapping by half (the
// overlapping periodograms correlate by (1/6)² = 1/36).
double WelchDof(size_t nSegments);
// Degrees of freedom of the engine's control PSD in steady state: blocks of M analysis frames
// overlapping by half, averaged exponentially with weight 1/E.
double EngineCtrlDof(uint32_t ui32AveM, uint32_t ui32AveE);
// Lines allowed outside when `nLines` lines each fall outside with probability p: the mean plus
// three standard deviations of the count, the variance doubled because neighbouring Hann lines
// correlate (their periodograms by 4/9), rounded up.
size_t AllowedOutside(size_t nLines, double dP);

}  // namespace random_loop_rig
