#pragma once

#include "common/thread_event.h"
#include "j5_hw/dev_access_base.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace j5_plus::j5_hw {

// The board's kernel driver as the access reaches it: the device opened by its path,
// synchronous control requests with an input and an output record, and named events. Errors
// are system error codes (Windows numbering, as the driver reports them).
//
// This platform has no such driver: the port of `CreateDevDriverPort` cannot open the device,
// so the access reports the board absent and the device layer goes on to the emulator. A
// driver binding, or a test, supplies a port of its own.
class CDevDriverPort {
public:
    static constexpr intptr_t sm_ipInvalidHandle = -1;

    CDevDriverPort() = default;
    CDevDriverPort(const CDevDriverPort&) = delete;
    CDevDriverPort& operator=(const CDevDriverPort&) = delete;
    virtual ~CDevDriverPort();

    // The device handle, or `sm_ipInvalidHandle` (or 0) with `*pui32Error` set.
    virtual intptr_t OpenDevice(const char* pszPath, uint32_t* pui32Error) = 0;
    virtual bool CloseDevice(intptr_t hDevice, uint32_t* pui32Error) = 0;
    // One request; false with `*pui32Error` set when the driver fails it.
    virtual bool DeviceIoControl(intptr_t hDevice, uint32_t ui32Code, const void* pIn, uint32_t ui32InLen,
                                 void* pOut, uint32_t ui32OutLen, uint32_t* pui32Error) = 0;
    // A named driver event, or `sm_ipInvalidHandle` when it cannot be opened.
    virtual intptr_t OpenEvent(const char* pszName) = 0;
    // Waits up to `ui32TimeOutMs` (foundation clock) for the event.
    virtual common::thread_event::WAIT_RETURN_CODE WaitEvent(intptr_t hEvent, uint32_t ui32TimeOutMs) = 0;
    virtual void CloseEvent(intptr_t hEvent) = 0;
};

// The port of this platform (no kernel driver: the device never opens).
std::unique_ptr<CDevDriverPort> CreateDevDriverPort();

// Board access through the kernel driver of the first and second board generation: every
// operation is one synchronous driver request; seven forwarding threads turn the driver's
// named events into the base events while the device is open.
//
// No lock: requests may come at once from the device layer's command exchange and the
// board's threads, each one driver call on the shared handle. The last-error field keeps the
// error of whichever request failed last.
class CDevAccess1st2nd final : public CDevAccessBase {
public:
    static constexpr const char* sm_pszDevicePath = "\\\\.\\J5IoDev1";
    static constexpr uint32_t sm_ui32DriverEventNum = 7;
    // The driver's events in forwarding order (timer, error, fault, command response, output
    // buffer, input buffer, I/O complete); the input-buffer name is the driver's own spelling.
    static constexpr std::array<const char*, sm_ui32DriverEventNum> sm_apszEventName = {
        "Global\\J5IoDeviceEvTIMER1",   "Global\\J5IoDeviceEvERROR1",   "Global\\J5IoDeviceEvFAULT1",
        "Global\\J5IoDeviceEvCMDRESP1", "Global\\J5IoDeviceEvOBUFCHG1", "Global\\J5IoDeviceEvIBUGCHG1",
        "Global\\J5IoDeviceEvIOCMPL1"};

    // On this platform's port.
    CDevAccess1st2nd();
    // On the given port (a driver binding of another platform, or a test's fake driver).
    explicit CDevAccess1st2nd(std::unique_ptr<CDevDriverPort> pPort);
    // The forwarding threads have been joined by `CloseDeviceDriver`; a still-open device is
    // closed here so that no thread outlives the object.
    ~CDevAccess1st2nd() override;

    bool IsOutBuf24Bit() const override { return true; }
    bool IsInBuf24Bit() const override { return true; }
    bool OpenDeviceDriver(IO_RESULT* peResult) override;
    bool CloseDeviceDriver(IO_RESULT* peResult) override;
    bool MMap(int32_t** ppi32InpBuf, int32_t** ppi32OutBuf, IO_RESULT* peResult) override;
    bool MUnMap(int32_t* pi32InpBuf, int32_t* pi32OutBuf, IO_RESULT* peResult) override;
    bool IOCtlInitialize(IO_RESULT* peResult) override;
    bool IOCtlGetStatus(DEV_IRREG_STOP* peReason, bool* pbDmaRunning, IO_RESULT* peResult) override;
    // Codes 4 to 11 only (51200 to 5120 Hz); any other reports 16 without a request.
    bool IOCtlSetSampFreq(FSAMP eFsamp, IO_RESULT* peResult) override;
    bool IOCtlExtIOReset(bool bAssert, IO_RESULT* peResult) override;
    bool IOCtlAssartFault(IO_RESULT* peResult) override;
    bool IOCtlClearFault(IO_RESULT* peResult) override;
    bool IOCtlCtrlInterrupt(bool bEnable, bool* pbPrevEnable, IO_RESULT* peResult) override;
    bool IOCtlEnableEvent(bool bEnable, uint32_t* pui32Answer, IO_RESULT* peResult) override;
    bool IOCtlSendCmd(uint32_t ui32Cmd, IO_RESULT* peResult) override;
    bool IOCtlRecvCmd(uint32_t* pui32Resp, IO_RESULT* peResult) override;
    bool IOCtlSetDmaInfo(const DMA_INFO* pDmaInfo, IO_RESULT* peResult) override;
    bool IOCtlClearDmaBuf(IO_RESULT* peResult) override;
    bool IOCtlStartDma(IO_RESULT* peResult) override;
    bool IOCtlStopDma(IO_RESULT* peResult) override;
    bool IOCtlFlushDmaOutBuf(IO_RESULT* peResult) override;
    bool IOCtlFlushDmaInpBuf(IO_RESULT* peResult) override;
    bool IOCtlGetDmaOutBufCurFrameCntEx(uint32_t* pui32Taken, uint32_t* pui32Filled,
                                        IO_RESULT* peResult) override;
    bool IOCtlGetDmaInpBufCurFrameCntEx(uint32_t* pui32Written, uint32_t* pui32Released,
                                        IO_RESULT* peResult) override;
    bool IOCtlSetNotifyFinishTransmit(uint32_t ui32FrameIndex, uint32_t* pui32Answer,
                                      IO_RESULT* peResult) override;
    bool IOCtlSetNotifyFinishReceive(uint32_t* pui32Answer, IO_RESULT* peResult) override;
    bool IOCtlStartTimer(uint32_t ui32PeriodMs, IO_RESULT* peResult) override;
    bool IOCtlStopTimer(IO_RESULT* peResult) override;
    bool IOCtlWdtEnable(IO_RESULT* peResult) override;
    bool IOCtlWdtDisable(IO_RESULT* peResult) override;
    bool IOCtlWdtWrite(IO_RESULT* peResult) override;
    bool IOCtlWdtGetStatus(bool* pbState, IO_RESULT* peResult) override;
    bool IOCtlGetVersion(std::string* pstrDrvVer, uint32_t* pui32IfVer, IO_RESULT* peResult) override;

    // Whether the kernel driver is present: the device opens. The version text and number
    // (each optional) are written only when the version request answers.
    static bool CheckDevice(std::string* pstrDrvVer, uint32_t* pui32IfVer);
    static bool CheckDevice(CDevDriverPort& port, std::string* pstrDrvVer, uint32_t* pui32IfVer);

    // Samples between a drive sample and its echo in the response: 70 for board generation 1,
    // 72 for generation 2, 0 for any other.
    static uint32_t GetRespDelay(uint32_t ui32Generation);

    // The module that carries the remote-control contacts; -1 = not set.
    void SetRmtModuleId(int32_t i32ModuleId) { m_i32RmtModuleId.store(i32ModuleId); }
    int32_t GetRmtModuleId() const { return m_i32RmtModuleId.load(); }

    // The system error of the most recent failed request or open/close.
    uint32_t GetLastErrorCode() const { return m_ui32LastError.load(); }

private:
    // One driver request (Algorithms of the board access): on a failed call the error is kept,
    // the line "CDevAccess1st2nd::<pszOpe> <pszDesc> エラー LastError:<code>" is written and 2
    // reported.
    bool LclRequest(const char* pszOpe, const char* pszDesc, uint32_t ui32Code, const void* pIn,
                    uint32_t ui32InLen, void* pOut, uint32_t ui32OutLen, IO_RESULT* peResult);
    void LclLogError(const char* pszOpe, const char* pszDesc, uint32_t ui32Error);
    void LclForwardThreadFunc(uint32_t ui32Index) noexcept;
    void LclStopForwarding() noexcept;

    std::unique_ptr<CDevDriverPort> m_pPort;
    std::array<std::thread, sm_ui32DriverEventNum> m_aForwardThread;
    std::atomic<bool> m_bRunning{false};
    std::atomic<int32_t> m_i32RmtModuleId{-1};
    intptr_t m_hDevice = CDevDriverPort::sm_ipInvalidHandle;
    std::atomic<uint32_t> m_ui32LastError{0};
    std::array<intptr_t, sm_ui32DriverEventNum> m_ahDriverEvent;
};

}  // namespace j5_plus::j5_hw
