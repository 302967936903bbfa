#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The plant file: the rig a test states for the emulated board (environment variable
// `J5_EMU_PLANT`). Line-oriented text, one `key value...` per line, tokens separated by blanks
// or tabs, `#` to the end of a line is a comment, blank lines are ignored. The first key is
// `plant`. Channels are numbered from 0 in board order (outputs and inputs of the DMA frames);
// frequencies are in Hz, times in s, levels in V.
//
//   plant loopback|shaker            the board's exact loopback, or the shaker model below
//   seed <n>                         seed of the sensor noise (decimal or 0x hex; default 0)
//   module <id> <type>               a module of the board, in scan order: id 0-255, type one of
//                                    0x20001-0x20003, 0x20101-0x20103, 0x20201-0x20203,
//                                    0x20301-0x20303
//   teds <module> <ch> <family> <memory> [<app register>]
//                                    a TEDS chip on input <ch> (0-7) of a module: family 0x14
//                                    (at most 32 memory bytes) or 0x2D (at most 128), memory and
//                                    app register as hex digits, two per byte from address 0;
//                                    an app register (8 bytes) marks the chip programmed
// Shaker plants only:
//   amplifier <out> <gain>           mid-band response per drive volt (default 1)
//   armature <out> <fc>              first-order low-pass of the armature (or amplifier)
//   armature <out> <f0> <damping>    second-order low-pass instead
//   suspension <out> <f0> <damping>  the suspension mode: second-order high-pass
//   sensor <in> <sensitivity>        volts per unit of response (default 1)
//   noise <in>|all <rms>             Gaussian sensor noise, V rms; `all` for every input
//                                    without its own line
//   iepe <in> <offset> <tau>         a settling offset (V) decaying with time constant tau (s)
//                                    from the plant's first frame on
//   path <out> <in> <gain> [delay <samples>]
//                                    output -> input; the section lines that follow belong to
//                                    it (delay 0-8192 samples beyond the board's 52)
//   mode <f0> <damping> <gain>       a specimen mode: |H| = gain at f0, 1 far from it (gain > 1
//                                    a resonance, < 1 an anti-resonance)
//   lowpass <fc> | lowpass <f0> <damping>      first- or second-order low-pass
//   highpass <fc> | highpass <f0> <damping>    first- or second-order high-pass
//   open-loop <time> [<out>]         the drive stops reaching the shaker (a broken cable)
//   gain-step <time> <dB> [<out>]    the gain changes by dB at that time
//   drift <dB per minute> [<out>]    the gain changes linearly in dB from the start
//   saturation <knee> <ceiling> [<out>]
//                                    drive volts above the knee are compressed smoothly
//                                    (tanh) toward the ceiling
// <damping> is `q <Q>` or `zeta <ratio>`. Scenario lines without <out> apply to every output
// without its own line. Times count from the start of each DMA run, at the inputs (the drive
// of input sample n, sent 52 samples before, meets the shaker at sample n).
//
// Parsing is strict: an unknown key, a malformed or non-finite number, a value out of its
// range, a channel above 63, a repeated setting or a section before any path refuses the file
// with "line <n>: <reason>".
namespace plat_emu {

// Channel numbers a file may name: 0 to 63.
inline constexpr uint32_t kPlantMaxChannels = 64;
inline constexpr uint32_t kPlantMaxSectionsPerPath = 32;
inline constexpr uint32_t kPlantMaxPathDelay = 8192;  // samples
// Section frequencies lie below the Nyquist frequency of the fastest board rate (128 kHz);
// `Prepare` refuses what lies at or above the Nyquist frequency of its own rate.
inline constexpr double kPlantMaxFreqHz = 64000.0;
inline constexpr double kPlantMinFreqHz = 0.1;
inline constexpr size_t kPlantMaxModules = 31;
inline constexpr size_t kPlantMaxTedsBytes = 128;
inline constexpr size_t kPlantAppRegBytes = 8;
inline constexpr size_t kPlantFileMaxBytes = 1u << 20;
inline constexpr size_t kPlantMaxLineChars = 4096;

enum class EPlantKind : uint8_t { Loopback, Shaker };

enum class EPlantSectionKind : uint8_t {
    Mode,       // (s^2 + g w0/Q s + w0^2) / (s^2 + w0/Q s + w0^2)
    Lowpass1,   // w0 / (s + w0)
    Lowpass2,   // w0^2 / (s^2 + w0/Q s + w0^2)
    Highpass1,  // s / (s + w0)
    Highpass2,  // s^2 / (s^2 + w0/Q s + w0^2)
};

// One continuous-time section; dQ is unused by the first-order kinds, dGain by all but `Mode`.
struct PlantSection {
    EPlantSectionKind eKind = EPlantSectionKind::Mode;
    double dF0Hz = 0.0;
    double dQ = 0.0;
    double dGain = 1.0;
    bool operator==(const PlantSection&) const = default;
};

struct PlantPath {
    uint32_t ui32Out = 0;
    uint32_t ui32In = 0;
    double dGain = 1.0;
    uint32_t ui32DelaySamples = 0;
    std::vector<PlantSection> aSections;  // in cascade order
    bool operator==(const PlantPath&) const = default;
};

// One output channel: its drive chain and its scenario switches.
struct PlantDrive {
    double dAmpGain = 1.0;
    std::optional<PlantSection> armature;    // Lowpass1 or Lowpass2
    std::optional<PlantSection> suspension;  // Highpass2
    std::optional<double> dOpenLoopS;
    std::optional<double> dGainStepS;
    double dGainStepDb = 0.0;
    double dDriftDbPerMin = 0.0;
    std::optional<double> dSatKneeV;
    double dSatCeilingV = 0.0;
    bool operator==(const PlantDrive&) const = default;
};

// One input channel.
struct PlantSensor {
    double dSensitivity = 1.0;
    std::optional<double> dNoiseRmsV;  // unset: the `noise all` level
    double dIepeOffsetV = 0.0;
    double dIepeTauS = 0.0;
    bool operator==(const PlantSensor&) const = default;
};

struct PlantModule {
    uint32_t ui32Id = 0;
    uint32_t ui32Type = 0;
    bool operator==(const PlantModule&) const = default;
};

struct PlantTedsChip {
    uint32_t ui32ModuleId = 0;
    uint32_t ui32Ch = 0;
    uint8_t ui8Family = 0;            // 0x14 or 0x2D
    std::vector<uint8_t> aui8Memory;  // from address 0
    bool bAppReg = false;             // the app register is programmed
    std::array<uint8_t, kPlantAppRegBytes> aui8AppReg{};
    bool operator==(const PlantTedsChip&) const = default;
};

// What a plant file says. A default object is the loopback plant without modules, which is
// also what an unset `J5_EMU_PLANT` means.
struct PlantFile {
    EPlantKind eKind = EPlantKind::Loopback;
    uint64_t ui64Seed = 0;
    std::vector<PlantDrive> aDrives = std::vector<PlantDrive>(kPlantMaxChannels);
    std::vector<PlantSensor> aSensors = std::vector<PlantSensor>(kPlantMaxChannels);
    double dNoiseAllRmsV = 0.0;
    std::vector<PlantPath> aPaths;  // in file order, no two with the same output and input
    // One more than the highest output and input number a line names (0: none); `noise all`
    // and scenario lines without a channel name none.
    uint32_t ui32OutChNamed = 0;
    uint32_t ui32InChNamed = 0;
    std::vector<PlantModule> aModules;  // empty: the file says nothing about modules
    std::vector<PlantTedsChip> aTedsChips;
    bool operator==(const PlantFile&) const = default;
};

// Parses file text. On failure *pFile is left as it was and *pError (when given) holds
// "line <n>: <reason>".
[[nodiscard]] bool ParsePlantFile(std::string_view text, PlantFile* pFile, std::string* pError);

// Reads and parses a file of at most `kPlantFileMaxBytes`; the reason on failure starts with
// the file's path.
[[nodiscard]] bool LoadPlantFile(const std::string& strPath, PlantFile* pFile, std::string* pError);

// The file named by `J5_EMU_PLANT`, or a default `PlantFile` when the variable is unset or
// empty. Gives the emulator access what the rig says about modules and TEDS chips.
[[nodiscard]] bool ReadPlantFileFromEnvironment(PlantFile* pFile, std::string* pError);

// The chip on input `ui32Ch` of module `ui32ModuleId`, or null.
const PlantTedsChip* FindTedsChip(const PlantFile& file, uint32_t ui32ModuleId, uint32_t ui32Ch);

class CBoardPlant;

// The plant a parsed file describes.
std::unique_ptr<CBoardPlant> CreatePlant(const PlantFile& file);

}  // namespace plat_emu
