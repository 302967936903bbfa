#pragma once

#include "com_def/comdef_system_const.h"
#include "common/thread_event.h"
#include "j5_hw/j5_hw_const_def.h"

#include <array>
#include <cstdint>
#include <string>

namespace j5_plus::j5_hw {

// The DMA set-up handed to `CDevAccessBase::IOCtlSetDmaInfo`. A frame holds samples per frame
// x channel count 32-bit words, interleaved by channel within each sample instant; a ring
// holds its frames one after another.
struct DMA_INFO {
    uint32_t ui32FramePoints = 0;  // samples per frame
    uint32_t ui32FrameNum = 0;     // frames in each ring
    bool bRepeat = false;          // true: run until stopped; false: one pass of the output ring
    int32_t* pi32OutBuf = nullptr;
    uint32_t ui32OutBufLen = 0;  // bytes
    uint32_t ui32OutStartFrame = 0;
    uint32_t ui32OutChNum = 0;
    int32_t* pi32InpBuf = nullptr;
    uint32_t ui32InpBufLen = 0;  // bytes
    uint32_t ui32InpStartFrame = 0;
    uint32_t ui32InpChNum = 0;
};

// The board access: one request of the device layer becomes one request of the board's kernel
// driver (`CDevAccess1st2nd`) or of the board emulator (`CDevAccessEmu`). Only the device layer
// holds one; it opens it, drives it and deletes it after closing it.
//
// Every operation but the two 24-bit queries returns a success flag and reports its
// `IO_RESULT` through the optional last argument (null allowed): 1 on success, else the
// failure code. Required pointers that are null report 16 and change nothing.
//
// Nine auto-reset events, created with the object, carry the board's signals to the board
// object's and the device layer's threads; the object signals them, the others wait. A signal
// set while nobody waits stays until the next wait. Operations may come from several threads
// at once (the device layer's command exchange under its lock, the board's wave, contact and
// fault threads); each variant says what it serialises.
class CDevAccessBase {
public:
    using IO_RESULT = j5_hw_const_def::IO_RESULT;
    using DEV_IRREG_STOP = j5_hw_const_def::DEV_IRREG_STOP;
    using FSAMP = com_def::comdefsystemconst::FSAMP;

    // Roles of the nine events, in getter order.
    enum EVENT_INDEX : uint32_t {
        EVENT_TIMER = 0,        // the contact-control timer period has elapsed
        EVENT_ERROR = 1,        // a DMA error was raised
        EVENT_FAULT = 2,        // the fault signal was raised
        EVENT_CMD_RESP = 3,     // a command response is ready
        EVENT_OUT_BUF_CHG = 4,  // the DMA has taken an output frame
        EVENT_INP_BUF_CHG = 5,  // the DMA has written an input frame
        EVENT_IO_COMPLETE = 6,  // a non-repeating DMA run has ended
        EVENT_EMG_STOP = 7,     // the emergency-stop switch was pressed (emulator only)
        EVENT_STOP_SW = 8,      // the stop switch was pressed (emulator only)
        EVENT_NUM = 9,
    };

    CDevAccessBase();
    CDevAccessBase(const CDevAccessBase&) = delete;
    CDevAccessBase& operator=(const CDevAccessBase&) = delete;
    // Releases the nine events only; a variant's threads have ended before.
    virtual ~CDevAccessBase();

    // Whether frames carry 24-bit samples that the board object packs before notifying them
    // (output) or widens before use (input).
    virtual bool IsOutBuf24Bit() const = 0;
    virtual bool IsInBuf24Bit() const = 0;

    virtual bool OpenDeviceDriver(IO_RESULT* peResult) = 0;
    virtual bool CloseDeviceDriver(IO_RESULT* peResult) = 0;

    // The two DMA rings (both out-pointers required), mapped once after opening; released with
    // `MUnMap` before closing.
    virtual bool MMap(int32_t** ppi32InpBuf, int32_t** ppi32OutBuf, IO_RESULT* peResult) = 0;
    virtual bool MUnMap(int32_t* pi32InpBuf, int32_t* pi32OutBuf, IO_RESULT* peResult) = 0;

    virtual bool IOCtlInitialize(IO_RESULT* peResult) = 0;
    // The irregular-stop reason (0 none) and whether the DMA runs; both outputs optional.
    virtual bool IOCtlGetStatus(DEV_IRREG_STOP* peReason, bool* pbDmaRunning, IO_RESULT* peResult) = 0;
    virtual bool IOCtlSetSampFreq(FSAMP eFsamp, IO_RESULT* peResult) = 0;
    // True drives the external I/O reset line, false releases it.
    virtual bool IOCtlExtIOReset(bool bAssert, IO_RESULT* peResult) = 0;
    virtual bool IOCtlAssartFault(IO_RESULT* peResult) = 0;
    virtual bool IOCtlClearFault(IO_RESULT* peResult) = 0;
    // Enables or disables the frame interrupts; `pbPrevEnable` (optional) gets the old state.
    virtual bool IOCtlCtrlInterrupt(bool bEnable, bool* pbPrevEnable, IO_RESULT* peResult) = 0;
    // Enables or disables the error and fault events; `pui32Answer` (optional) is passed back.
    virtual bool IOCtlEnableEvent(bool bEnable, uint32_t* pui32Answer, IO_RESULT* peResult) = 0;
    // One command word to the board; its response is read with `IOCtlRecvCmd` after the
    // command-response event.
    virtual bool IOCtlSendCmd(uint32_t ui32Cmd, IO_RESULT* peResult) = 0;
    virtual bool IOCtlRecvCmd(uint32_t* pui32Resp, IO_RESULT* peResult) = 0;
    // Sets up the DMA (required); the rings are then locked until `IOCtlClearDmaBuf`.
    virtual bool IOCtlSetDmaInfo(const DMA_INFO* pDmaInfo, IO_RESULT* peResult) = 0;
    virtual bool IOCtlClearDmaBuf(IO_RESULT* peResult) = 0;
    virtual bool IOCtlStartDma(IO_RESULT* peResult) = 0;
    virtual bool IOCtlStopDma(IO_RESULT* peResult) = 0;
    virtual bool IOCtlFlushDmaOutBuf(IO_RESULT* peResult) = 0;
    virtual bool IOCtlFlushDmaInpBuf(IO_RESULT* peResult) = 0;
    // Frames the DMA has taken from the output ring and frames reported filled (both required);
    // only their difference counts.
    virtual bool IOCtlGetDmaOutBufCurFrameCntEx(uint32_t* pui32Taken, uint32_t* pui32Filled,
                                                IO_RESULT* peResult) = 0;
    // Frames the DMA has written into the input ring and frames reported released (required).
    virtual bool IOCtlGetDmaInpBufCurFrameCntEx(uint32_t* pui32Written, uint32_t* pui32Released,
                                                IO_RESULT* peResult) = 0;
    // Exactly one per output frame filled, and one per input frame read; the optional answers
    // are passed back and not otherwise used.
    virtual bool IOCtlSetNotifyFinishTransmit(uint32_t ui32FrameIndex, uint32_t* pui32Answer,
                                              IO_RESULT* peResult) = 0;
    virtual bool IOCtlSetNotifyFinishReceive(uint32_t* pui32Answer, IO_RESULT* peResult) = 0;
    // The contact-control timer, period in milliseconds.
    virtual bool IOCtlStartTimer(uint32_t ui32PeriodMs, IO_RESULT* peResult) = 0;
    virtual bool IOCtlStopTimer(IO_RESULT* peResult) = 0;
    virtual bool IOCtlWdtEnable(IO_RESULT* peResult) = 0;
    virtual bool IOCtlWdtDisable(IO_RESULT* peResult) = 0;
    virtual bool IOCtlWdtWrite(IO_RESULT* peResult) = 0;
    virtual bool IOCtlWdtGetStatus(bool* pbState, IO_RESULT* peResult) = 0;
    // Driver version text and interface-board version number, each optional.
    virtual bool IOCtlGetVersion(std::string* pstrDrvVer, uint32_t* pui32IfVer, IO_RESULT* peResult) = 0;

    // The events; null when one could not be created.
    void* GetTimerEvent() const { return LclGetEvent(EVENT_TIMER); }
    void* GetErrorEvent() const { return LclGetEvent(EVENT_ERROR); }
    void* GetFaultEvent() const { return LclGetEvent(EVENT_FAULT); }
    void* GetCmdRespEvent() const { return LclGetEvent(EVENT_CMD_RESP); }
    void* GetOutBufChgEvent() const { return LclGetEvent(EVENT_OUT_BUF_CHG); }
    void* GetInpBufChgEvent() const { return LclGetEvent(EVENT_INP_BUF_CHG); }
    void* GetIoCompleteEvent() const { return LclGetEvent(EVENT_IO_COMPLETE); }
    void* GetEmgStopEvent() const { return LclGetEvent(EVENT_EMG_STOP); }
    void* GetStopSwEvent() const { return LclGetEvent(EVENT_STOP_SW); }

protected:
    void* LclGetEvent(EVENT_INDEX eIndex) const { return m_aEvent[eIndex].get(); }

private:
    std::array<common::thread_event::UniqueEvent, EVENT_NUM> m_aEvent;
};

}  // namespace j5_plus::j5_hw
