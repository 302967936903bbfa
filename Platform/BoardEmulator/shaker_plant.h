#pragma once

#include "Platform/BoardEmulator/board_plant.h"
#include "Platform/BoardEmulator/gauss_noise.h"
#include "Platform/BoardEmulator/plant_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat_emu {

// A shaker and its specimen at the board rate, as a plant file describes it (`plant_file.h`).
// For each output: drive word -> volts -> the board's 52-sample delay -> soft saturation ->
// amplifier gain (with the gain step and drift switches) -> open-loop switch -> armature
// low-pass -> suspension high-pass. For each path from an output to an input: its delay, its
// gain and its sections in cascade. For each input: the sum of its paths times the sensor's
// sensitivity, plus Gaussian noise and the IEPE settling offset, clipped at +-10 V and rounded
// to input counts. Every section is the bilinear transform of its continuous-time form,
// pre-warped at its own frequency, so that a mode's peak lies exactly at its frequency with
// exactly its gain; states are double precision. The loopback map is not used: the file's
// paths say which output reaches which input. A rig gives the same samples on every machine
// (the vector kernels chosen at run time compute exactly what the portable one does).
//
// Threads: as `CBoardPlant`. `Prepare` allocates; `ProcessFrame` and `Reset` neither allocate
// nor lock.
class CShakerPlant final : public CBoardPlant {
public:
    explicit CShakerPlant(const PlantFile& file);
    ~CShakerPlant() override;

    // False, with the reason in `GetPrepareError()`, for a rate that is not positive and
    // finite, a section at or above the Nyquist frequency, or a channel the file names that
    // the set-up lacks (outputs are exempt when the set-up has none: the drives are then at
    // rest). After a failure `ProcessFrame` writes nothing.
    [[nodiscard]] bool Prepare(double dFsHz, uint32_t uSamplesPerFrame, uint32_t uOutCh,
                               uint32_t uInCh) override;
    // One frame; a plant whose `Prepare` failed writes nothing. The loopback map is not read.
    void ProcessFrame(const int32_t* pOut, int32_t* pIn, const uint8_t* pLoopMap) noexcept override;
    // Time, noise and scenarios start again at 0; the IEPE offsets carry on, since a new DMA
    // set-up does not power the sensors up again.
    void Reset() noexcept override;

    const std::string& GetPrepareError() const noexcept { return m_strPrepareError; }

private:
    // One second-order section in transposed direct form II; a1, a2 are the denominator's
    // coefficients as written (y = b0 x + s1; s1 = b1 x - a1 y + s2; s2 = b2 x - a2 y).
    struct Biquad {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double s1 = 0.0, s2 = 0.0;
    };
    // One output's drive chain at the current run.
    struct DriveState {
        Biquad armature;
        Biquad suspension;
        double dAmpGain = 1.0;
        double dSatKneeV = 0.0;   // 0: no saturation
        double dSatRangeV = 0.0;  // ceiling - knee
        uint64_t ui64OpenLoopAt = UINT64_MAX;
        uint64_t ui64StepAt = UINT64_MAX;
        double dStepFactor = 1.0;
        double dDriftDbPerSample = 0.0;
        double dDriftRatio = 1.0;  // gain factor from one sample to the next
        double dGainNow = 1.0;
    };
    struct InputState {
        double dSensitivity = 1.0;
        double dNoiseRmsV = 0.0;
        double dIepeDecay = 0.0;  // per sample
        CGaussNoise noise;
    };

    void LclResetRun() noexcept;
    double LclScenarioGain(const DriveState& d, uint64_t ui64Sample) const noexcept;
    void LclSnapDenormals() noexcept;

    PlantFile m_file;
    std::string m_strPrepareError;
    bool m_bPrepared = false;
    uint32_t m_uSamples = 0;
    uint32_t m_uOutCh = 0;   // words per sample in an output frame
    uint32_t m_uInCh = 0;    // words per sample in an input frame
    uint32_t m_uDrives = 0;  // outputs with a drive chain (those the file names)
    std::vector<DriveState> m_aDrives;
    std::vector<double> m_adDriveLine;  // the board's delay: per drive, a ring of 52 volts
    size_t m_uDrivePos = 0;             // the current instant in every drive's ring
    // A ring of the last m_uHistLen instants of chain outputs, the drives of an instant side by
    // side, so that the paths of one sample read few cache lines.
    std::vector<double> m_adChainHist;
    size_t m_uHistLen = 1;  // a power of two of at least a frame and the longest delay
    size_t m_uHistPos = 0;  // where the current frame begins in every ring
    // Paths, padded to whole lane groups; padding lanes hold 0 and pass-through sections.
    size_t m_uPaths = 0;
    size_t m_uPathsPadded = 0;
    size_t m_uSections = 0;  // per path, shorter paths padded with pass-through sections
    // Per lane: its drive, its delay and its gain; lanes are ordered by input, and the lanes
    // of input i are m_auInputPaths[i] to m_auInputPaths[i + 1] - 1.
    std::vector<size_t> m_auPathDrive;
    std::vector<size_t> m_auPathDelay;
    std::vector<double> m_adPathGain;
    std::vector<size_t> m_auInputPaths;
    std::vector<double> m_adPathSignal;  // per path, the value passing through the sections
    // Sections by (section, lane group): b0, b1, b2, a1, a2, s1, s2, each for every lane of
    // the group, so that one group's work is one contiguous block.
    std::vector<double> m_adSections;
    // The section cascade for this machine (`shaker_plant_private.h`).
    void (*m_pfnCascade)(double*, double*, size_t, size_t) noexcept = nullptr;
    std::vector<InputState> m_aInputs;
    std::vector<double> m_adInputFrame;  // per input, the frame's sums of its paths
    std::vector<double> m_adNoiseFrame;  // one input's noise for the frame
    std::vector<double> m_adIepeV;       // per input of the file; not cleared by `Reset`
    uint64_t m_ui64Sample = 0;           // input sample instants since the run began
};

}  // namespace plat_emu
