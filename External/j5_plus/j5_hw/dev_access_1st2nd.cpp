#include "j5_hw/dev_access_1st2nd.h"

#include "common/log_line.h"
#include "common/pthread_func.h"
#include "common/scaled_clock.h"
#include "j5_hw/dev_access_1st2nd_record.h"
#include "j5_hw/dev_access_private.h"

#include <chrono>
#include <exception>
#include <string>

namespace {

using namespace j5_plus::j5_hw;
using namespace j5_plus::j5_hw::j5_hw_const_def;
namespace rec = j5_plus::j5_hw::dev_access_1st2nd_record;
using j5_plus::common::thread_event::WAIT_RETURN_CODE;

// System error codes in the driver's numbering.
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorInvalidHandle = 6;

// This platform has no kernel driver for the board: its device path never opens, so the
// access reports the board absent and the device layer falls through to the emulator.
class CAbsentDriverPort final : public CDevDriverPort {
public:
    intptr_t OpenDevice(const char* /*pszPath*/, uint32_t* pui32Error) override
    {
        *pui32Error = kErrorFileNotFound;
        return sm_ipInvalidHandle;
    }
    bool CloseDevice(intptr_t /*hDevice*/, uint32_t* pui32Error) override
    {
        *pui32Error = kErrorInvalidHandle;
        return false;
    }
    bool DeviceIoControl(intptr_t /*hDevice*/, uint32_t /*ui32Code*/, const void* /*pIn*/,
                         uint32_t /*ui32InLen*/, void* /*pOut*/, uint32_t /*ui32OutLen*/,
                         uint32_t* pui32Error) override
    {
        *pui32Error = kErrorInvalidHandle;
        return false;
    }
    intptr_t OpenEvent(const char* /*pszName*/) override { return sm_ipInvalidHandle; }
    WAIT_RETURN_CODE WaitEvent(intptr_t /*hEvent*/, uint32_t /*ui32TimeOutMs*/) override
    {
        return j5_plus::common::thread_event::WAIT_RETURN_ERROR;
    }
    void CloseEvent(intptr_t /*hEvent*/) override {}
};

bool IsValidHandle(intptr_t h)
{
    return h != 0 && h != CDevDriverPort::sm_ipInvalidHandle;
}

}  // namespace

j5_plus::j5_hw::CDevDriverPort::~CDevDriverPort() = default;

std::unique_ptr<CDevDriverPort> j5_plus::j5_hw::CreateDevDriverPort()
{
    return std::make_unique<CAbsentDriverPort>();
}

j5_plus::j5_hw::CDevAccess1st2nd::CDevAccess1st2nd() : CDevAccess1st2nd(CreateDevDriverPort()) {}

j5_plus::j5_hw::CDevAccess1st2nd::CDevAccess1st2nd(std::unique_ptr<CDevDriverPort> pPort)
    : m_pPort(pPort ? std::move(pPort) : CreateDevDriverPort())
{
    m_ahDriverEvent.fill(CDevDriverPort::sm_ipInvalidHandle);
}

j5_plus::j5_hw::CDevAccess1st2nd::~CDevAccess1st2nd()
{
    // The device layer closes before deleting; a forgotten close must not leave threads that
    // outlive the object.
    if (IsValidHandle(m_hDevice))
        (void)CloseDeviceDriver(nullptr);
    LclStopForwarding();
}

bool j5_plus::j5_hw::CDevAccess1st2nd::OpenDeviceDriver(IO_RESULT* peResult)
{
    uint32_t ui32Error = 0;
    const intptr_t hDevice = m_pPort->OpenDevice(sm_pszDevicePath, &ui32Error);
    if (!IsValidHandle(hDevice)) {
        m_ui32LastError.store(ui32Error);
        LclLogError("OpenDeviceDriver", "デバイスドライバオープン", ui32Error);
        return ReportIoResult(peResult, IO_RESULT_OPEN_CLOSE_ERR);
    }
    m_hDevice = hDevice;
    for (uint32_t i = 0; i < sm_ui32DriverEventNum; ++i)
        m_ahDriverEvent[i] = m_pPort->OpenEvent(sm_apszEventName[i]);

    m_bRunning.store(true);
    for (uint32_t i = 0; i < sm_ui32DriverEventNum; ++i)
        m_aForwardThread[i] = std::thread(&CDevAccess1st2nd::LclForwardThreadFunc, this, i);
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::CloseDeviceDriver(IO_RESULT* peResult)
{
    if (!IsValidHandle(m_hDevice))
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    const intptr_t hDevice = m_hDevice;
    m_hDevice = 0;
    uint32_t ui32Error = 0;
    if (!m_pPort->CloseDevice(hDevice, &ui32Error)) {
        m_ui32LastError.store(ui32Error);
        LclLogError("CloseDeviceDriver", "デバイスドライバクローズ", ui32Error);
        return ReportIoResult(peResult, IO_RESULT_OPEN_CLOSE_ERR);
    }
    LclStopForwarding();
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::MMap(int32_t** ppi32InpBuf, int32_t** ppi32OutBuf, IO_RESULT* peResult)
{
    if (ppi32InpBuf == nullptr || ppi32OutBuf == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    rec::MapRecord out{};
    if (!LclRequest("MMap", "DMAバッファ用メモリマップ", rec::IOCTL_MMAP, nullptr, 0, out.data(),
                    static_cast<uint32_t>(out.size()), peResult))
        return false;
    uint64_t ui64Inp = 0;
    uint64_t ui64Out = 0;
    rec::DecodeMap(out, &ui64Inp, &ui64Out);
    *ppi32InpBuf = reinterpret_cast<int32_t*>(static_cast<uintptr_t>(ui64Inp));
    *ppi32OutBuf = reinterpret_cast<int32_t*>(static_cast<uintptr_t>(ui64Out));
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::MUnMap(int32_t* pi32InpBuf, int32_t* pi32OutBuf, IO_RESULT* peResult)
{
    if (pi32InpBuf == nullptr || pi32OutBuf == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    const rec::UnmapRecord in =
        rec::EncodeUnmap(reinterpret_cast<uintptr_t>(pi32InpBuf), reinterpret_cast<uintptr_t>(pi32OutBuf));
    return LclRequest("MUnMap", "DMAバッファ用メモリアンマップ", rec::IOCTL_MUNMAP, in.data(),
                      static_cast<uint32_t>(in.size()), nullptr, 0, peResult);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlInitialize(IO_RESULT* peResult)
{
    return LclRequest("IOCtlInitialize", "デバイスの初期化", rec::IOCTL_INITIALIZE, nullptr, 0, nullptr, 0,
                      peResult);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlGetStatus(DEV_IRREG_STOP* peReason, bool* pbDmaRunning,
                                                      IO_RESULT* peResult)
{
    rec::StatusRecord out{};
    if (!LclRequest("IOCtlGetStatus", "I/Fステータスの取得", rec::IOCTL_GET_STATUS, nullptr, 0, out.data(),
                    static_cast<uint32_t>(out.size()), peResult))
        return false;
    if (peReason != nullptr)
        *peReason = rec::DecodeStatusReason(out);
    if (pbDmaRunning != nullptr)
        *pbDmaRunning = rec::DecodeStatusDmaRunning(out);
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlSetSampFreq(FSAMP eFsamp, IO_RESULT* peResult)
{
    uint32_t ui32Rate = 0;
    if (!rec::ConvFsampToDrvRate(eFsamp, &ui32Rate))
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    const rec::WordRecord in = rec::EncodeWord(ui32Rate);
    uint8_t ui8Accepted = 0;
    if (!LclRequest("IOCtlSetSampFreq", "サンプリング周波数の設定", rec::IOCTL_SET_SAMP_FREQ, in.data(),
                    static_cast<uint32_t>(in.size()), &ui8Accepted, 1, peResult))
        return false;
    return ReportIoResult(peResult, ui8Accepted != 0 ? IO_RESULT_SUCCESS : IO_RESULT_INVALID_ARG);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlExtIOReset(bool bAssert, IO_RESULT* peResult)
{
    const uint8_t ui8In = bAssert ? 1 : 0;
    return LclRequest("IOCtlExtIOReset", "外部I/Oリセット信号の設定", rec::IOCTL_EXT_IO_RESET, &ui8In, 1,
                      nullptr, 0, peResult);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlAssartFault(IO_RESULT* peResult)
{
    return LclRequest("IOCtlAssartFault", "フォルトをアサート", rec::IOCTL_ASSERT_FAULT, nullptr, 0, nullptr,
                      0, peResult);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlClearFault(IO_RESULT* peResult)
{
    uint8_t ui8Out = 0;
    return LclRequest("IOCtlClearFault", "フォルト信号を解除", rec::IOCTL_CLEAR_FAULT, nullptr, 0, &ui8Out, 1,
                      peResult);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlCtrlInterrupt(bool bEnable, bool* pbPrevEnable,
                                                          IO_RESULT* peResult)
{
    const uint8_t ui8In = bEnable ? 1 : 0;
    uint8_t ui8Out = 0;
    if (!LclRequest("IOCtlCtrlInterrupt", "割り込みの制御", rec::IOCTL_CTRL_INTERRUPT, &ui8In, 1, &ui8Out, 1,
                    peResult))
        return false;
    if (pbPrevEnable != nullptr)
        *pbPrevEnable = ui8Out != 0;
    return true;
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlEnableEvent(bool bEnable, uint32_t* pui32Answer,
                                                        IO_RESULT* peResult)
{
    const uint8_t ui8In = bEnable ? 1 : 0;
    rec::WordRecord out{};
    if (!LclRequest("IOCtlEnableEvent", "エラー／フォルト イベントの発生を有効にする",
                    rec::IOCTL_ENABLE_EVENT, &ui8In, 1, out.data(), static_cast<uint32_t>(out.size()),
                    peResult))
        return false;
    if (pui32Answer != nullptr)
        *pui32Answer = rec::DecodeWord(out);
    return true;
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlSendCmd(uint32_t ui32Cmd, IO_RESULT* peResult)
{
    const rec::WordRecord in = rec::EncodeWord(ui32Cmd);
    return LclRequest("IOCtlSendCmd", "コマンドを送信する", rec::IOCTL_SEND_CMD, in.data(),
                      static_cast<uint32_t>(in.size()), nullptr, 0, peResult);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlRecvCmd(uint32_t* pui32Resp, IO_RESULT* peResult)
{
    if (pui32Resp == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    rec::WordRecord out{};
    if (!LclRequest("IOCtlRecvCmd", "コマンド応答を取得する", rec::IOCTL_RECV_CMD, nullptr, 0, out.data(),
                    static_cast<uint32_t>(out.size()), peResult))
        return false;
    *pui32Resp = rec::DecodeWord(out);
    return true;
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlSetDmaInfo(const DMA_INFO* pDmaInfo, IO_RESULT* peResult)
{
    if (pDmaInfo == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    const rec::DmaInfoRecord in = rec::EncodeDmaInfo(*pDmaInfo);
    uint8_t ui8Accepted = 0;
    if (!LclRequest("IOCtlSetDmaInfo", "DMA転送条件を設定する(DMAバッファはロックされる)",
                    rec::IOCTL_SET_DMA_INFO, in.data(), static_cast<uint32_t>(in.size()), &ui8Accepted, 1,
                    peResult))
        return false;
    return ReportIoResult(peResult, ui8Accepted != 0 ? IO_RESULT_SUCCESS : IO_RESULT_INVALID_ARG);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlClearDmaBuf(IO_RESULT* peResult)
{
    return LclRequest("IOCtlClearDmaBuf", "DMAのクリア(DMAバッファのロック解除)", rec::IOCTL_CLEAR_DMA_BUF,
                      nullptr, 0, nullptr, 0, peResult);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlStartDma(IO_RESULT* peResult)
{
    uint8_t ui8Accepted = 0;
    if (!LclRequest("IOCtlStartDma", "DMA転送を開始する", rec::IOCTL_START_DMA, nullptr, 0, &ui8Accepted, 1,
                    peResult))
        return false;
    return ReportIoResult(peResult, ui8Accepted != 0 ? IO_RESULT_SUCCESS : IO_RESULT_DMA_START_ERR);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlStopDma(IO_RESULT* peResult)
{
    return LclRequest("IOCtlStopDma", "DMA転送を停止する", rec::IOCTL_STOP_DMA, nullptr, 0, nullptr, 0,
                      peResult);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlFlushDmaOutBuf(IO_RESULT* peResult)
{
    return LclRequest("IOCtlFlushDmaOutBuf", "全出力DMA転送用バッファ領域をフラッシュする",
                      rec::IOCTL_FLUSH_DMA_OUT_BUF, nullptr, 0, nullptr, 0, peResult);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlFlushDmaInpBuf(IO_RESULT* peResult)
{
    return LclRequest("IOCtlFlushDmaInpBuf", "全入力DMA転送用バッファ領域をフラッシュする",
                      rec::IOCTL_FLUSH_DMA_INP_BUF, nullptr, 0, nullptr, 0, peResult);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlGetDmaOutBufCurFrameCntEx(uint32_t* pui32Taken,
                                                                      uint32_t* pui32Filled,
                                                                      IO_RESULT* peResult)
{
    if (pui32Taken == nullptr || pui32Filled == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    rec::FrameCountRecord out{};
    if (!LclRequest("IOCtlGetDmaOutBufCurFrameCntEx", "現在のDMA出力のフレームカウント取得(拡張版)",
                    rec::IOCTL_GET_DMA_OUT_FRAME_CNT_EX, nullptr, 0, out.data(),
                    static_cast<uint32_t>(out.size()), peResult))
        return false;
    rec::DecodeFrameCount(out, pui32Taken, pui32Filled);
    return true;
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlGetDmaInpBufCurFrameCntEx(uint32_t* pui32Written,
                                                                      uint32_t* pui32Released,
                                                                      IO_RESULT* peResult)
{
    if (pui32Written == nullptr || pui32Released == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    rec::FrameCountRecord out{};
    if (!LclRequest("IOCtlGetDmaInpBufCurFrameCntEx", "現在のDMA入力のフレームカウント取得(拡張版)",
                    rec::IOCTL_GET_DMA_INP_FRAME_CNT_EX, nullptr, 0, out.data(),
                    static_cast<uint32_t>(out.size()), peResult))
        return false;
    rec::DecodeFrameCount(out, pui32Written, pui32Released);
    return true;
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlSetNotifyFinishTransmit(uint32_t ui32FrameIndex,
                                                                    uint32_t* pui32Answer,
                                                                    IO_RESULT* peResult)
{
    const rec::WordRecord in = rec::EncodeWord(ui32FrameIndex);
    rec::WordRecord out{};
    if (!LclRequest("IOCtlSetNotifyFinishTransmit", "出力DMA転送用バッファのデータ設定完了通知",
                    rec::IOCTL_NOTIFY_FINISH_TRANSMIT, in.data(), static_cast<uint32_t>(in.size()),
                    out.data(), static_cast<uint32_t>(out.size()), peResult))
        return false;
    if (pui32Answer != nullptr)
        *pui32Answer = rec::DecodeWord(out);
    return true;
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlSetNotifyFinishReceive(uint32_t* pui32Answer, IO_RESULT* peResult)
{
    rec::WordRecord out{};
    if (!LclRequest("IOCtlSetNotifyFinishReceive", "入力DMA転送用バッファのデータ読み出し完了通知",
                    rec::IOCTL_NOTIFY_FINISH_RECEIVE, nullptr, 0, out.data(),
                    static_cast<uint32_t>(out.size()), peResult))
        return false;
    if (pui32Answer != nullptr)
        *pui32Answer = rec::DecodeWord(out);
    return true;
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlStartTimer(uint32_t ui32PeriodMs, IO_RESULT* peResult)
{
    const rec::WordRecord in = rec::EncodeWord(ui32PeriodMs);
    return LclRequest("IOCtlStartTimer", "接点制御用タイマーの起動", rec::IOCTL_START_TIMER, in.data(),
                      static_cast<uint32_t>(in.size()), nullptr, 0, peResult);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlStopTimer(IO_RESULT* peResult)
{
    return LclRequest("IOCtlStopTimer", "接点制御用タイマーの停止", rec::IOCTL_STOP_TIMER, nullptr, 0,
                      nullptr, 0, peResult);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlWdtEnable(IO_RESULT* peResult)
{
    uint8_t ui8Accepted = 0;
    if (!LclRequest("IOCtlWdtEnable", "ウォッチドックタイマ機能を有効", rec::IOCTL_WDT_ENABLE, nullptr, 0,
                    &ui8Accepted, 1, peResult))
        return false;
    return ReportIoResult(peResult, ui8Accepted != 0 ? IO_RESULT_SUCCESS : IO_RESULT_INVALID_ARG);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlWdtDisable(IO_RESULT* peResult)
{
    uint8_t ui8Accepted = 0;
    if (!LclRequest("IOCtlWdtDisable", "ウォッチドックタイマ機能を無効", rec::IOCTL_WDT_DISABLE, nullptr, 0,
                    &ui8Accepted, 1, peResult))
        return false;
    return ReportIoResult(peResult, ui8Accepted != 0 ? IO_RESULT_SUCCESS : IO_RESULT_INVALID_ARG);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlWdtWrite(IO_RESULT* peResult)
{
    uint8_t ui8Accepted = 0;
    if (!LclRequest("IOCtlWdtWrite", "ウォッチドックタイマクリア", rec::IOCTL_WDT_WRITE, nullptr, 0,
                    &ui8Accepted, 1, peResult))
        return false;
    return ReportIoResult(peResult, ui8Accepted != 0 ? IO_RESULT_SUCCESS : IO_RESULT_INVALID_ARG);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlWdtGetStatus(bool* pbState, IO_RESULT* peResult)
{
    if (pbState == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    uint8_t ui8Out = 0;
    if (!LclRequest("IOCtlWdtGetStatus", "ウォッチドックタイマ状態取得", rec::IOCTL_WDT_GET_STATUS, nullptr,
                    0, &ui8Out, 1, peResult))
        return false;
    *pbState = ui8Out != 0;
    return true;
}

bool j5_plus::j5_hw::CDevAccess1st2nd::IOCtlGetVersion(std::string* pstrDrvVer, uint32_t* pui32IfVer,
                                                       IO_RESULT* peResult)
{
    rec::VersionRecord out{};
    if (!LclRequest("IOCtlGetVersion", "ドライバと IF ボードのバージョン取得", rec::IOCTL_GET_VERSION,
                    nullptr, 0, out.data(), static_cast<uint32_t>(out.size()), peResult))
        return false;
    if (!rec::DecodeVersion(out, pstrDrvVer, pui32IfVer))
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    return true;
}

bool j5_plus::j5_hw::CDevAccess1st2nd::CheckDevice(std::string* pstrDrvVer, uint32_t* pui32IfVer)
{
    const std::unique_ptr<CDevDriverPort> pPort = CreateDevDriverPort();
    return CheckDevice(*pPort, pstrDrvVer, pui32IfVer);
}

bool j5_plus::j5_hw::CDevAccess1st2nd::CheckDevice(CDevDriverPort& port, std::string* pstrDrvVer,
                                                   uint32_t* pui32IfVer)
{
    uint32_t ui32Error = 0;
    const intptr_t hDevice = port.OpenDevice(sm_pszDevicePath, &ui32Error);
    if (!IsValidHandle(hDevice))
        return false;
    rec::VersionRecord out{};
    if (port.DeviceIoControl(hDevice, rec::IOCTL_GET_VERSION, nullptr, 0, out.data(),
                             static_cast<uint32_t>(out.size()), &ui32Error)) {
        std::string strText;
        uint32_t ui32Number = 0;
        if (rec::DecodeVersion(out, &strText, &ui32Number)) {
            if (pstrDrvVer != nullptr)
                *pstrDrvVer = std::move(strText);
            if (pui32IfVer != nullptr)
                *pui32IfVer = ui32Number;
        }
    }
    (void)port.CloseDevice(hDevice, &ui32Error);  // the probe's answer is that the device opened
    return true;
}

uint32_t j5_plus::j5_hw::CDevAccess1st2nd::GetRespDelay(uint32_t ui32Generation)
{
    switch (ui32Generation) {
    case 1:
        return 70;
    case 2:
        return 72;
    default:
        return 0;
    }
}

bool j5_plus::j5_hw::CDevAccess1st2nd::LclRequest(const char* pszOpe, const char* pszDesc, uint32_t ui32Code,
                                                  const void* pIn, uint32_t ui32InLen, void* pOut,
                                                  uint32_t ui32OutLen, IO_RESULT* peResult)
{
    uint32_t ui32Error = 0;
    if (!m_pPort->DeviceIoControl(m_hDevice, ui32Code, pIn, ui32InLen, pOut, ui32OutLen, &ui32Error)) {
        m_ui32LastError.store(ui32Error);
        LclLogError(pszOpe, pszDesc, ui32Error);
        return ReportIoResult(peResult, IO_RESULT_DRV_REQ_ERR);
    }
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

void j5_plus::j5_hw::CDevAccess1st2nd::LclLogError(const char* pszOpe, const char* pszDesc,
                                                   uint32_t ui32Error)
{
    J5_LOG_ERROR(std::string("CDevAccess1st2nd::") + pszOpe + " " + pszDesc +
                 " エラー LastError:" + std::to_string(ui32Error));
}

void j5_plus::j5_hw::CDevAccess1st2nd::LclForwardThreadFunc(uint32_t ui32Index) noexcept
{
    (void)common::pthread_func::SetThreadPriorityFifo(common::pthread_func::PRIORITY_FIFO_HIGH);
    void* const hBase = LclGetEvent(static_cast<EVENT_INDEX>(ui32Index));
    const intptr_t hDriver = m_ahDriverEvent[ui32Index];
    while (m_bRunning.load()) {
        const WAIT_RETURN_CODE eWait = m_pPort->WaitEvent(hDriver, 1);
        if (eWait == common::thread_event::WAIT_RETURN_SIGNALED)
            (void)common::thread_event::SetEvent(hBase);
        else if (eWait == common::thread_event::WAIT_RETURN_ERROR)
            common::SleepFor(std::chrono::milliseconds(1));  // a missing event must not spin
        std::this_thread::yield();
    }
}

void j5_plus::j5_hw::CDevAccess1st2nd::LclStopForwarding() noexcept
{
    m_bRunning.store(false);
    for (std::thread& t : m_aForwardThread)
        if (t.joinable())
            t.join();
    for (intptr_t& hEvent : m_ahDriverEvent) {
        if (IsValidHandle(hEvent))
            m_pPort->CloseEvent(hEvent);
        hEvent = CDevDriverPort::sm_ipInvalidHandle;
    }
}
