#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace j5_plus::j5_plusd_library {

class CGpioPort;

// What the GPIO watch knows: the device handle handed to every pin-level call and the three
// input conditions. `CGpioCtrl` guards it with its mutex.
class CGpioData {
public:
    CGpioData() = default;
    CGpioData(const CGpioData&) = default;
    CGpioData& operator=(const CGpioData&) = default;
    virtual ~CGpioData();

    // Handle 0, every flag false.
    void Clear();

    int32_t m_i32DeviceHandle = 0;
    bool m_bFanError = false;      // the device daemon stops on it
    bool m_bPowerButton = false;   // the device daemon stops on it unless it is suppressed
    bool m_bResetRequest = false;  // read once at start-up
};

// The device daemon's watch of the fan, the power button and the reset request, and the
// driver of its output pins: `GpioThread` drives pin 4 high while it runs and low when it
// ends, and samples the inputs every 500 ms (foundation clock). The inputs come from a
// `CGpioPort`: without one given, a port without hardware that reports no input.
//
// Threads: the device daemon's worker thread calls every public member; `GpioThread` writes
// the fan error and the power button. `m_mtxData` guards `m_data`, one field per locking; the
// port is used by one thread at a time (`GpioInit` before the thread starts, then the thread).
// The owner calls `ThreadStop` before destruction; the destructor stops a thread left running.
class CGpioCtrl {
public:
    static constexpr uint32_t sm_ui32PinRunning = 4;
    static constexpr int64_t sm_i64CycleMs = 500;

    CGpioCtrl();
    explicit CGpioCtrl(std::unique_ptr<CGpioPort> pPort);
    CGpioCtrl(const CGpioCtrl&) = delete;
    CGpioCtrl& operator=(const CGpioCtrl&) = delete;
    virtual ~CGpioCtrl();

    // Clears the running flag, the stop request and the data, opens the port and reads the
    // reset request once. False when the port cannot be opened or read.
    [[nodiscard]] bool GpioInit();
    bool IsResetRequest() const;
    bool IsFanError() const;
    bool IsPowerButton() const;

    // Starts `GpioThread`, which writes its end code once when it ends: 1 after a stop, -1 when
    // pin 4 could not be set at the start, -4 when it could not be reset at the end; 0 while
    // it runs. False, with an error line, when the thread already runs.
    [[nodiscard]] bool ThreadStart(std::atomic<int32_t>& ri32EndCode);
    // Stops and joins the thread (at once, not after the cycle); then clears the flags. Also
    // when no thread was started.
    void ThreadStop();

private:
    // Pins 4 to 7 go to the port; any other pin is refused with an error line.
    bool LclGpioSetPinLevel(int32_t i32DeviceHandle, uint32_t ui32Pin, bool bLevel);
    static void GpioThread(CGpioCtrl* pCtrl, std::atomic<int32_t>* pi32EndCode);

    mutable std::mutex m_mtxData;  // guards m_data
    CGpioData m_data;
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bStopRequest{false};
    std::thread m_thread;
    std::unique_ptr<CGpioPort> m_pPort;
    std::mutex m_mtxStop;  // pairs with m_cvStop to wake the thread's cycle wait
    std::condition_variable m_cvStop;
};

}  // namespace j5_plus::j5_plusd_library
