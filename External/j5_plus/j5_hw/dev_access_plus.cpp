#include "j5_hw/dev_access_plus.h"

// Every operation fails without writing its outputs or its result.

j5_plus::j5_hw::CDevAccessPlus::~CDevAccessPlus() = default;

bool j5_plus::j5_hw::CDevAccessPlus::OpenDeviceDriver(IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::CloseDeviceDriver(IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::MMap(int32_t**, int32_t**, IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::MUnMap(int32_t*, int32_t*, IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlInitialize(IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlGetStatus(DEV_IRREG_STOP*, bool*, IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlSetSampFreq(FSAMP, IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlExtIOReset(bool, IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlAssartFault(IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlClearFault(IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlCtrlInterrupt(bool, bool*, IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlEnableEvent(bool, uint32_t*, IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlSendCmd(uint32_t, IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlRecvCmd(uint32_t*, IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlSetDmaInfo(const DMA_INFO*, IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlClearDmaBuf(IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlStartDma(IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlStopDma(IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlFlushDmaOutBuf(IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlFlushDmaInpBuf(IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlGetDmaOutBufCurFrameCntEx(uint32_t*, uint32_t*, IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlGetDmaInpBufCurFrameCntEx(uint32_t*, uint32_t*, IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlSetNotifyFinishTransmit(uint32_t, uint32_t*, IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlSetNotifyFinishReceive(uint32_t*, IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlStartTimer(uint32_t, IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlStopTimer(IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlWdtEnable(IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlWdtDisable(IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlWdtWrite(IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlWdtGetStatus(bool*, IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::IOCtlGetVersion(std::string*, uint32_t*, IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::CheckDevice(std::string*, uint32_t*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::GetStopSw(bool*, IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::GetStatusSw(uint8_t*, IO_RESULT*)
{
    return false;
}

bool j5_plus::j5_hw::CDevAccessPlus::ResetSwState(IO_RESULT*)
{
    return false;
}
