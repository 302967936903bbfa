#pragma once

#include "j5_hw/dev_access_base.h"

#include <cstdint>
#include <string>

namespace j5_plus::j5_hw {

// The board access of a platform with neither driver nor emulator: every operation fails and
// writes neither its outputs nor its result. Its presence check answers false, so the device
// layer never chooses it.
class CDevAccessPlus final : public CDevAccessBase {
public:
    CDevAccessPlus() = default;
    ~CDevAccessPlus() override;

    bool IsOutBuf24Bit() const override { return false; }
    bool IsInBuf24Bit() const override { return false; }
    bool OpenDeviceDriver(IO_RESULT* peResult) override;
    bool CloseDeviceDriver(IO_RESULT* peResult) override;
    bool MMap(int32_t** ppi32InpBuf, int32_t** ppi32OutBuf, IO_RESULT* peResult) override;
    bool MUnMap(int32_t* pi32InpBuf, int32_t* pi32OutBuf, IO_RESULT* peResult) override;
    bool IOCtlInitialize(IO_RESULT* peResult) override;
    bool IOCtlGetStatus(DEV_IRREG_STOP* peReason, bool* pbDmaRunning, IO_RESULT* peResult) override;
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

    // Never present; no response delay.
    static bool CheckDevice(std::string* pstrDrvVer, uint32_t* pui32IfVer);
    static uint32_t GetRespDelay() { return 0; }

    // The switch queries and the switch reset that the device layer asks of the emulator: they
    // fail here too, writing nothing.
    bool GetStopSw(bool* pbState, IO_RESULT* peResult);
    bool GetStatusSw(uint8_t* pui8Sw, IO_RESULT* peResult);
    bool ResetSwState(IO_RESULT* peResult);
};

}  // namespace j5_plus::j5_hw
