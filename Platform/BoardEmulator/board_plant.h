#pragma once

#include <cstdint>
#include <memory>
#include <string>

// What the emulated I/O board's inputs see in response to its outputs.
namespace plat_emu {

// Scales at the board: output words are volts x 214748364.7 (2147483647 = +10 V); input words
// are volts / 4.7063253012048196e-9 (10 / (8300000 x 256) V per count). +-10 V is full scale
// on both sides.
inline constexpr double kOutCountsPerVolt = 214748364.7;
inline constexpr double kInpVoltsPerCount = 4.7063253012048196e-9;
// Samples between a drive sample and its echo on the inputs.
inline constexpr uint32_t kRespDelaySamples = 52;
// Entries of the loopback map: the most input channels a plant serves.
inline constexpr uint32_t kLoopMapSize = 200;
// A loopback-map byte that feeds nothing.
inline constexpr uint8_t kLoopMapNone = 0xFF;

// One plant per emulated board. The emulator's owner calls `Prepare` and `Reset` for each DMA
// set-up, off the time-critical thread; the emulator's DMA thread calls `ProcessFrame` once per
// frame while that set-up runs. Nothing else calls it concurrently. Every plant hands each frame
// it processed, and each reset, to the attached `CPlantTap` (`plant_tap.h`).
class CBoardPlant {
public:
    CBoardPlant() = default;
    CBoardPlant(const CBoardPlant&) = delete;
    CBoardPlant& operator=(const CBoardPlant&) = delete;
    virtual ~CBoardPlant();

    // fs in Hz; samples per frame; output and input channel counts (either may be 0). Sizes
    // every buffer. False when the plant cannot run with these (more inputs than the loopback
    // map has entries, or more channels than its file names); the plant is then not to be run.
    [[nodiscard]] virtual bool Prepare(double dFsHz, uint32_t uSamplesPerFrame, uint32_t uOutCh,
                                       uint32_t uInCh) = 0;
    // One frame: pOut holds samples x uOutCh signed 32-bit words interleaved by channel (null
    // when uOutCh is 0); pIn receives samples x uInCh words. pLoopMap points at the 200-byte
    // loopback map of the shared page, read live: byte i = the output channel that feeds input
    // i, 0xFF = none. No allocation, lock or I/O.
    virtual void ProcessFrame(const int32_t* pOut, int32_t* pIn, const uint8_t* pLoopMap) noexcept = 0;
    // Clears the plant's state (delay line, filter states) as a new DMA set-up does.
    virtual void Reset() noexcept = 0;
};

// The board's exact loopback: each output sample, times 0.9999610488302825, reappears on the
// inputs mapped to it 52 sample instants later, rounded (floor(x + 0.5)) plus 1; unfed inputs
// read 1.
std::unique_ptr<CBoardPlant> CreateLoopbackPlant();

// The plant named by the file in the environment variable J5_EMU_PLANT; the loopback plant
// when the variable is unset or empty. Null, with a reason in *pError (when given), when the
// file cannot be read or does not parse.
std::unique_ptr<CBoardPlant> CreatePlantFromEnvironment(std::string* pError);

}  // namespace plat_emu
