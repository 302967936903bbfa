#include "j5_hw/dev_access_plus.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace j5_plus::j5_hw;
using namespace j5_plus::j5_hw::j5_hw_const_def;

// Every operation fails and leaves its outputs and its result as they were.
TEST(DevAccessPlus, EveryOperationFailsWritingNothing)
{
    CDevAccessPlus plus;
    constexpr IO_RESULT kUntouched = static_cast<IO_RESULT>(77);
    IO_RESULT r = kUntouched;
    int32_t* p = reinterpret_cast<int32_t*>(&r);
    int32_t* q = p;
    bool b = true;
    uint32_t u = 5;
    uint32_t v = 6;
    uint8_t ui8 = 7;
    DEV_IRREG_STOP e = DEV_IRREG_STOP_STOP_SW;
    std::string s = "kept";
    DMA_INFO info;
    const bool abResult[] = {
        plus.OpenDeviceDriver(&r),
        plus.CloseDeviceDriver(&r),
        plus.MMap(&p, &q, &r),
        plus.MUnMap(p, q, &r),
        plus.IOCtlInitialize(&r),
        plus.IOCtlGetStatus(&e, &b, &r),
        plus.IOCtlSetSampFreq(static_cast<CDevAccessBase::FSAMP>(9), &r),
        plus.IOCtlExtIOReset(true, &r),
        plus.IOCtlAssartFault(&r),
        plus.IOCtlClearFault(&r),
        plus.IOCtlCtrlInterrupt(true, &b, &r),
        plus.IOCtlEnableEvent(true, &u, &r),
        plus.IOCtlSendCmd(0x84000000, &r),
        plus.IOCtlRecvCmd(&u, &r),
        plus.IOCtlSetDmaInfo(&info, &r),
        plus.IOCtlClearDmaBuf(&r),
        plus.IOCtlStartDma(&r),
        plus.IOCtlStopDma(&r),
        plus.IOCtlFlushDmaOutBuf(&r),
        plus.IOCtlFlushDmaInpBuf(&r),
        plus.IOCtlGetDmaOutBufCurFrameCntEx(&u, &v, &r),
        plus.IOCtlGetDmaInpBufCurFrameCntEx(&u, &v, &r),
        plus.IOCtlSetNotifyFinishTransmit(0, &u, &r),
        plus.IOCtlSetNotifyFinishReceive(&u, &r),
        plus.IOCtlStartTimer(50, &r),
        plus.IOCtlStopTimer(&r),
        plus.IOCtlWdtEnable(&r),
        plus.IOCtlWdtDisable(&r),
        plus.IOCtlWdtWrite(&r),
        plus.IOCtlWdtGetStatus(&b, &r),
        plus.IOCtlGetVersion(&s, &u, &r),
        plus.GetStopSw(&b, &r),
        plus.GetStatusSw(&ui8, &r),
        plus.ResetSwState(&r),
        CDevAccessPlus::CheckDevice(&s, &u),
    };
    for (size_t i = 0; i < std::size(abResult); ++i)
        EXPECT_FALSE(abResult[i]) << "operation " << i;
    EXPECT_EQ(r, kUntouched);
    EXPECT_EQ(p, reinterpret_cast<int32_t*>(&r));
    EXPECT_EQ(q, p);
    EXPECT_TRUE(b);
    EXPECT_EQ(u, 5u);
    EXPECT_EQ(v, 6u);
    EXPECT_EQ(ui8, 7);
    EXPECT_EQ(e, DEV_IRREG_STOP_STOP_SW);
    EXPECT_EQ(s, "kept");
    EXPECT_EQ(CDevAccessPlus::GetRespDelay(), 0u);
    EXPECT_NE(plus.GetTimerEvent(), nullptr) << "the events exist as for every variant";
}

}  // namespace
