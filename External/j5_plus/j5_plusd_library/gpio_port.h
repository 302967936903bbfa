#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace j5_plus::j5_plusd_library {

// The three input conditions that the device daemon acts on.
struct GpioInputLevels {
    bool bFanError = false;      // the fan reports an error
    bool bPowerButton = false;   // the power button is pressed, or was since the last reading
    bool bResetRequest = false;  // the unit asks for its identity and network settings reset
};

// The unit's pins behind one small interface: the power button, the fan and the reset
// request as inputs, pins 4 to 7 as outputs. `CGpioCtrl` owns one port and calls it from its
// own thread and from the daemon's worker thread, one call at a time.
class CGpioPort {
public:
    CGpioPort() = default;
    CGpioPort(const CGpioPort&) = delete;
    CGpioPort& operator=(const CGpioPort&) = delete;
    virtual ~CGpioPort();

    // Takes the lines; true also when already open.
    [[nodiscard]] virtual bool Open() = 0;
    // Gives the lines back; idempotent.
    virtual void Close() noexcept = 0;
    // Drives an output pin (4 to 7); false when the pin cannot be driven.
    [[nodiscard]] virtual bool SetPinLevel(uint32_t ui32Pin, bool bLevel) = 0;
    // Samples the inputs; false, `levels` untouched, when they cannot be read.
    [[nodiscard]] virtual bool ReadInputs(GpioInputLevels& levels) = 0;
};

// A port without hardware: it samples what the caller (a test, or nobody) set, records every
// output level, and fails where told to. With nothing set it reports no input at all, which
// is what a unit without sampled inputs sees. Thread-safe.
class CGpioPortSim final : public CGpioPort {
public:
    CGpioPortSim() = default;
    ~CGpioPortSim() override;

    bool Open() override;
    void Close() noexcept override;
    bool SetPinLevel(uint32_t ui32Pin, bool bLevel) override;
    bool ReadInputs(GpioInputLevels& levels) override;

    // What the next readings report.
    void SetInputs(const GpioInputLevels& levels);
    // Makes `Open`, `ReadInputs` or the driving of one pin fail (pin 0: none).
    void SetFailOpen(bool bFail);
    void SetFailRead(bool bFail);
    void SetFailPin(uint32_t ui32Pin);

    bool IsOpen() const;
    // The last level driven on the pin, if any.
    std::optional<bool> GetPinLevel(uint32_t ui32Pin) const;
    // Every level driven on the pin, oldest first.
    std::vector<bool> GetPinHistory(uint32_t ui32Pin) const;
    // How often the inputs were read.
    uint64_t GetReadCount() const;

private:
    mutable std::mutex m_mtx;  // guards everything below
    GpioInputLevels m_inputs;
    bool m_bOpen = false;
    bool m_bFailOpen = false;
    bool m_bFailRead = false;
    uint32_t m_ui32FailPin = 0;
    uint64_t m_ui64Reads = 0;
    std::map<uint32_t, std::vector<bool>> m_mapPinHistory;
};

// Which lines of which GPIO chip a real unit uses. A line of -1 is not wired: that input reads
// as inactive, that output pin cannot be driven.
struct GpioLineConfig {
    std::string strChip = "gpiochip0";                // name, path, label or number of the chip
    std::array<int32_t, 4> aiOutputLine{4, 5, 6, 7};  // lines of pins 4, 5, 6 and 7
    int32_t iFanErrorLine = -1;
    int32_t iPowerButtonLine = -1;
    int32_t iResetRequestLine = -1;
    bool bInputsActiveLow = true;  // inputs pull the line low when active
};

// Whether this build can drive real GPIO lines (libgpiod was found when it was built).
bool IsGpiodAvailable();

// A port on a real GPIO chip through libgpiod; null in a build without it. A press of the
// power button between two readings is not lost: any edge on its line since the previous
// reading counts as pressed.
std::unique_ptr<CGpioPort> CreateGpioPortGpiod(const GpioLineConfig& config);

}  // namespace j5_plus::j5_plusd_library
