#include "j5_hw/dev_access_emu.h"

#include "com_def/comdef_system_const.h"
#include "common/log_line.h"
#include "common/pthread_func.h"
#include "common/ptimer.h"
#include "common/scaled_clock.h"
#include "common/time_count.h"
#include "j5_hw/dev_access_private.h"

#include "Platform/BoardEmulator/board_plant.h"
#include "Platform/BoardEmulator/plant_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace j5_plus::j5_hw;
using namespace j5_plus::j5_hw::j5_hw_const_def;
using plat_emu::CEmuPage;
namespace te = j5_plus::common::thread_event;

// Command words: code in bits 31-26, data valid in bit 25.
constexpr uint32_t kCmdCodeMask = 0xFC000000u;
constexpr uint32_t kCmdDataValid = 0x02000000u;
constexpr uint32_t kCmdModuleScan = 0x84000000u;
constexpr uint32_t kCmdCalibState = 0x88000000u;
constexpr uint32_t kCmdFpgaVersion = 0x94000000u;
constexpr uint32_t kCmdInChModeLow = 0x48000000u;
constexpr uint32_t kCmdInChModeHigh = 0x4C000000u;
constexpr uint32_t kCmdOneWireRecv = 0x8C000000u;
constexpr uint32_t kCmdOneWireSend = 0x90000000u;
constexpr uint32_t kModuleInternalFault = 0x8000u;
constexpr uint32_t kOneWireByteArrived = 0x0100u;

// How long the panel has to end after SIGTERM before it is killed.
constexpr std::chrono::milliseconds kPanelTermWait{2000};

// The module kind the board reports for a module type in the module scan; 0 for a type the
// board has no kind for.
uint32_t ModuleKindOf(int32_t i32Type)
{
    switch (i32Type) {
    case 0x20101:
        return 0x30;
    case 0x20103:
        return 0x31;
    case 0x20201:
        return 0x40;
    case 0x20202:
        return 0x42;
    case 0x20203:
        return 0x41;
    default:
        return 0;
    }
}

void AskRealTimePriority(const char* pszFailureLine)
{
    if (!j5_plus::common::pthread_func::SetThreadPriorityFifo(
            j5_plus::common::pthread_func::PRIORITY_FIFO_HIGH))
        J5_LOG_ERROR(pszFailureLine);
}

// The folder of the running program, from /proc/self/exe; empty when it cannot be read.
std::string OwnProgramFolder()
{
    std::string strPath(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", strPath.data(), strPath.size());
    if (n <= 0 || static_cast<size_t>(n) >= strPath.size())
        return {};
    strPath.resize(static_cast<size_t>(n));
    const size_t uSlash = strPath.rfind('/');
    return uSlash == std::string::npos ? std::string() : strPath.substr(0, uSlash);
}

}  // namespace

j5_plus::j5_hw::CDevAccessEmu::CDevAccessEmu() : m_evDmaStop(te::CreateEventW(false, false))
{
    m_aui8NoLoopMap.fill(plat_emu::kLoopMapNone);
}

j5_plus::j5_hw::CDevAccessEmu::~CDevAccessEmu()
{
    if (m_bOpen.load())
        (void)CloseDeviceDriver(nullptr);
    const std::lock_guard<std::mutex> lock(m_mtxDma);
    LclStopDmaLocked();
}

bool j5_plus::j5_hw::CDevAccessEmu::OpenDeviceDriver(IO_RESULT* peResult)
{
    if (m_bOpen.load())
        return ReportIoResult(peResult, IO_RESULT_NOT_RESERVED);
    std::string strWhy;
    if (!m_page.Create(CEmuPage::sm_pszDefaultName, &strWhy)) {
        J5_LOG_ERROR("CDevAccessEmu::OpenDeviceDriver エミュレータ用共有メモリの作成エラー " + strWhy);
        return ReportIoResult(peResult, IO_RESULT_EMU_START_ERR);
    }
    for (size_t i = 0; i < CEmuPage::sm_uRemoteOut; ++i)
        m_page.Store(i, 0xFF);
    for (size_t i = CEmuPage::sm_uRemoteOut; i < CEmuPage::sm_uSize; ++i)
        m_page.Store(i, 0);

    plat_emu::PlantFile file;
    if (!plat_emu::ReadPlantFileFromEnvironment(&file, &strWhy)) {
        J5_LOG_ERROR("CDevAccessEmu::OpenDeviceDriver エミュレータのプラント作成エラー J5_EMU_PLANT: " +
                     strWhy);
        m_page.Close();
        return ReportIoResult(peResult, IO_RESULT_EMU_START_ERR);
    }
    std::unique_ptr<plat_emu::CBoardPlant> pPlant = plat_emu::CreatePlant(file);
    if (!LclStartPanel(&strWhy)) {
        J5_LOG_ERROR("CDevAccessEmu::OpenDeviceDriver エミュレータの起動エラー " + strWhy);
        m_page.Close();
        return ReportIoResult(peResult, IO_RESULT_EMU_START_ERR);
    }
    {
        const std::lock_guard<std::mutex> lock(m_mtxDma);
        // A plant of an earlier opening may still serve a running DMA: it is replaced only
        // while no frame is emulated.
        LclStopDmaLocked();
        m_pPlant = std::move(pPlant);
        m_dPlantFsHz = -1.0;
        m_bSetupValid.store(false);
    }
    {
        // The rig's modules answer the scan until the board object hands over its own list.
        std::vector<EMU_MODULE> aModules;
        for (const plat_emu::PlantModule& mod : file.aModules)
            aModules.push_back({static_cast<int32_t>(mod.ui32Id), static_cast<int32_t>(mod.ui32Type)});
        const std::lock_guard<std::mutex> lock(m_mtxCmd);
        m_aModule = std::move(aModules);
        m_ui64ScanPos = 0;
        m_tedsBus = plat_emu::CEmuTedsBus(std::move(file.aTedsChips));
    }
    m_bOpen.store(true);
    m_thWatch = std::thread(&CDevAccessEmu::LclWatchSignalEventThreadFunc, this);
    m_thTimer = std::thread(&CDevAccessEmu::LclTimerEventThreadFunc, this);
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::CloseDeviceDriver(IO_RESULT* peResult)
{
    if (!m_bOpen.exchange(false))
        return ReportIoResult(peResult, IO_RESULT_NOT_RESERVED);
    if (m_thWatch.joinable())
        m_thWatch.join();
    if (m_thTimer.joinable())
        m_thTimer.join();
    {
        // The DMA thread reads the page's loopback map: it stops before the page goes.
        const std::lock_guard<std::mutex> lock(m_mtxDma);
        LclStopDmaLocked();
    }
    LclStopPanel();
    m_page.Close();
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::MMap(int32_t** ppi32InpBuf, int32_t** ppi32OutBuf, IO_RESULT* peResult)
{
    if (ppi32InpBuf == nullptr || ppi32OutBuf == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    const std::lock_guard<std::mutex> lock(m_mtxDma);
    if (!m_pi32InpRing || !m_pi32OutRing) {
        // Allocation failure is a result here (8), so the rings are not made with make_unique.
        std::unique_ptr<int32_t[]> pInp(new (std::nothrow) int32_t[sm_uipInpRingBytes / sizeof(int32_t)]());
        std::unique_ptr<int32_t[]> pOut(new (std::nothrow) int32_t[sm_uipOutRingBytes / sizeof(int32_t)]());
        if (!pInp || !pOut)
            return ReportIoResult(peResult, IO_RESULT_EMU_START_ERR);
        m_pi32InpRing = std::move(pInp);
        m_pi32OutRing = std::move(pOut);
    }
    *ppi32InpBuf = m_pi32InpRing.get();
    *ppi32OutBuf = m_pi32OutRing.get();
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::MUnMap(int32_t* /*pi32InpBuf*/, int32_t* /*pi32OutBuf*/,
                                           IO_RESULT* peResult)
{
    const std::lock_guard<std::mutex> lock(m_mtxDma);
    // The DMA thread writes into the rings and the set-up points into them: both go first.
    LclStopDmaLocked();
    m_bSetupValid.store(false);
    m_dmaInfo = DMA_INFO();
    m_pi32InpRing.reset();
    m_pi32OutRing.reset();
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlInitialize(IO_RESULT* peResult)
{
    const std::lock_guard<std::mutex> lock(m_mtxDma);
    LclStopDmaLocked();
    m_bInterruptEnable.store(false);
    m_bRespPending.store(false);
    m_dmaInfo = DMA_INFO();
    m_ui64OutFilled.store(0);
    m_ui64InpReleased.store(0);
    m_ui64OutTaken.store(0);
    m_ui64InpWritten.store(0);
    m_ui32CurInpFrame.store(0);
    m_ui32CurOutFrame.store(0);
    m_bSetupValid.store(false);
    m_ui32Resp.store(0);
    m_ui32TimerPeriodMs.store(0);
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlGetStatus(DEV_IRREG_STOP* peReason, bool* pbDmaRunning,
                                                   IO_RESULT* peResult)
{
    if (peReason != nullptr) {
        if (m_bEmgStop.load())
            *peReason = DEV_IRREG_STOP_EMG_STOP;
        else if (m_bOutUnderrun.load())
            *peReason = DEV_IRREG_STOP_DMA_OUT_UNDERRUN;
        else if (m_bInpOverrun.load())
            *peReason = DEV_IRREG_STOP_DMA_INP_OVERRUN;
        else
            *peReason = DEV_IRREG_STOP_NONE;
    }
    if (pbDmaRunning != nullptr)
        *pbDmaRunning = m_bDmaRunning.load();
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlSetSampFreq(FSAMP eFsamp, IO_RESULT* peResult)
{
    m_i32Fsamp.store(static_cast<int32_t>(eFsamp));
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlExtIOReset(bool /*bAssert*/, IO_RESULT* peResult)
{
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlAssartFault(IO_RESULT* peResult)
{
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlClearFault(IO_RESULT* peResult)
{
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlCtrlInterrupt(bool bEnable, bool* pbPrevEnable, IO_RESULT* peResult)
{
    const bool bPrev = m_bInterruptEnable.exchange(bEnable);
    if (pbPrevEnable != nullptr)
        *pbPrevEnable = bPrev;
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlEnableEvent(bool /*bEnable*/, uint32_t* /*pui32Answer*/,
                                                     IO_RESULT* peResult)
{
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlSendCmd(uint32_t ui32Cmd, IO_RESULT* peResult)
{
    uint32_t ui32Resp = ui32Cmd | kCmdDataValid;
    if ((ui32Cmd & kCmdDataValid) != 0) {
        ui32Resp = ui32Cmd;
    } else {
        switch (ui32Cmd & kCmdCodeMask) {
        case kCmdModuleScan: {
            const std::lock_guard<std::mutex> lock(m_mtxCmd);
            if (m_ui64ScanPos < m_aModule.size()) {
                const EMU_MODULE& mod = m_aModule[static_cast<size_t>(m_ui64ScanPos)];
                const uint32_t ui32Kind = ModuleKindOf(mod.i32ModuleType);
                ui32Resp = ui32Cmd | ((static_cast<uint32_t>(mod.i32ModuleID) & 0xFFu) << 16) | ui32Kind |
                           kCmdDataValid | (ui32Kind == 0 ? kModuleInternalFault : 0u);
                ++m_ui64ScanPos;
            } else {
                // Past the last module the scan begins again.
                m_ui64ScanPos = 0;
                ui32Resp = ui32Cmd;
            }
            break;
        }
        case kCmdCalibState:
            ui32Resp = ui32Cmd;  // calibration is never running
            break;
        case kCmdFpgaVersion:
            ui32Resp = ui32Cmd | 0x0200FFFFu;
            break;
        case kCmdInChModeLow:
        case kCmdInChModeHigh: {
            // The TEDS selection is one form of the input-mode word.
            const std::lock_guard<std::mutex> lock(m_mtxCmd);
            m_tedsBus.SetChannelMode((ui32Cmd >> 16) & 0xFFu,
                                     (ui32Cmd & kCmdCodeMask) == kCmdInChModeLow ? 0u : 1u,
                                     ui32Cmd & 0xFFFFu);
            break;
        }
        case kCmdOneWireSend: {
            const std::lock_guard<std::mutex> lock(m_mtxCmd);
            m_tedsBus.Transmit((ui32Cmd >> 16) & 0xFFu, ui32Cmd & 0xFFFFu);
            break;
        }
        case kCmdOneWireRecv: {
            const std::lock_guard<std::mutex> lock(m_mtxCmd);
            uint8_t ui8Byte = 0;
            if (m_tedsBus.Receive((ui32Cmd >> 16) & 0xFFu, &ui8Byte))
                ui32Resp = (ui32Cmd & 0xFFFF0000u) | kCmdDataValid | kOneWireByteArrived | ui8Byte;
            break;
        }
        default:
            break;
        }
    }
    m_ui32Resp.store(ui32Resp);
    m_bRespPending.store(true);
    LclRaise(EVENT_CMD_RESP);
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlRecvCmd(uint32_t* pui32Resp, IO_RESULT* peResult)
{
    if (pui32Resp == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    *pui32Resp = m_bRespPending.exchange(false) ? m_ui32Resp.load() : 0;
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlSetDmaInfo(const DMA_INFO* pDmaInfo, IO_RESULT* peResult)
{
    if (pDmaInfo == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    const std::lock_guard<std::mutex> lock(m_mtxDma);
    if (m_bDmaRunning.load())
        return ReportIoResult(peResult, IO_RESULT_REAL_IO_BUSY);
    const DMA_INFO& info = *pDmaInfo;
    if (info.ui32FrameNum < 1 || info.ui32FrameNum > sm_ui32MaxFrameNum ||
        !LclCheckSideLocked(info.pi32OutBuf, info.ui32OutBufLen, info.ui32OutStartFrame, info.ui32OutChNum,
                            info, m_pi32OutRing.get(), sm_uipOutRingBytes) ||
        !LclCheckSideLocked(info.pi32InpBuf, info.ui32InpBufLen, info.ui32InpStartFrame, info.ui32InpChNum,
                            info, m_pi32InpRing.get(), sm_uipInpRingBytes)) {
        m_bSetupValid.store(false);
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    }
    if (info.pi32OutBuf != nullptr)
        std::memset(info.pi32OutBuf, 0, info.ui32OutBufLen);
    if (info.pi32InpBuf != nullptr)
        std::memset(info.pi32InpBuf, 0, info.ui32InpBufLen);
    m_dmaInfo = info;
    // Without inputs there is nothing to emulate into; such a set-up never runs.
    if (info.ui32InpChNum == 0) {
        m_bSetupValid.store(false);
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    }
    m_ui64OutFilled.store(0);
    m_ui64InpReleased.store(0);
    m_ui64OutTaken.store(0);
    m_ui64InpWritten.store(0);
    m_ui32CurInpFrame.store(info.ui32InpStartFrame);
    m_ui32CurOutFrame.store(info.ui32OutStartFrame);
    std::string strWhy;
    m_dPlantFsHz = -1.0;
    const double dFsHz = com_def::comdefsystemconst::ConvCodeToFsamp(static_cast<FSAMP>(m_i32Fsamp.load()));
    // A rate not yet set is taken at the DMA start instead.
    if (dFsHz > 0.0 && !LclPrepareDmaLocked(info, &strWhy)) {
        J5_LOG_ERROR("CDevAccessEmu::IOCtlSetDmaInfo " + strWhy);
        m_bSetupValid.store(false);
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    }
    m_bSetupValid.store(true);
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlClearDmaBuf(IO_RESULT* peResult)
{
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlStartDma(IO_RESULT* peResult)
{
    const std::lock_guard<std::mutex> lock(m_mtxDma);
    if (!m_bSetupValid.load())
        return ReportIoResult(peResult, IO_RESULT_DMA_START_ERR);
    if (m_bDmaRunning.load())
        return ReportIoResult(peResult, IO_RESULT_SUCCESS);
    if (!m_evDmaStop)
        return ReportIoResult(peResult, IO_RESULT_EMU_START_ERR);
    const double dFsHz = com_def::comdefsystemconst::ConvCodeToFsamp(static_cast<FSAMP>(m_i32Fsamp.load()));
    // The plant follows the rate set since the set-up; without a rate the DMA thread reports
    // it and emulates nothing.
    if (dFsHz > 0.0 && dFsHz != m_dPlantFsHz) {
        std::string strWhy;
        if (!LclPrepareDmaLocked(m_dmaInfo, &strWhy)) {
            J5_LOG_ERROR("CDevAccessEmu::IOCtlStartDma " + strWhy);
            return ReportIoResult(peResult, IO_RESULT_DMA_START_ERR);
        }
    }
    m_bDmaRunning.store(true);
    m_bOutUnderrun.store(false);
    m_bInpOverrun.store(false);
    (void)te::ResetEvent(m_evDmaStop.get());
    m_thDma = std::thread(&CDevAccessEmu::LclEmulateDmaThreadFunc, this);
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlStopDma(IO_RESULT* peResult)
{
    const std::lock_guard<std::mutex> lock(m_mtxDma);
    LclStopDmaLocked();
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlFlushDmaOutBuf(IO_RESULT* peResult)
{
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlFlushDmaInpBuf(IO_RESULT* peResult)
{
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlGetDmaOutBufCurFrameCntEx(uint32_t* pui32Taken,
                                                                   uint32_t* pui32Filled, IO_RESULT* peResult)
{
    if (pui32Taken == nullptr || pui32Filled == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    *pui32Taken = static_cast<uint32_t>(m_ui64OutTaken.load());
    *pui32Filled = static_cast<uint32_t>(m_ui64OutFilled.load());
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlGetDmaInpBufCurFrameCntEx(uint32_t* pui32Written,
                                                                   uint32_t* pui32Released,
                                                                   IO_RESULT* peResult)
{
    if (pui32Written == nullptr || pui32Released == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    *pui32Written = static_cast<uint32_t>(m_ui64InpWritten.load());
    *pui32Released = static_cast<uint32_t>(m_ui64InpReleased.load());
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlSetNotifyFinishTransmit(uint32_t /*ui32FrameIndex*/,
                                                                 uint32_t* pui32Answer, IO_RESULT* peResult)
{
    m_ui64OutFilled.fetch_add(1);
    if (pui32Answer != nullptr)
        *pui32Answer = static_cast<uint32_t>(m_ui64OutTaken.load());
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlSetNotifyFinishReceive(uint32_t* pui32Answer, IO_RESULT* peResult)
{
    m_ui64InpReleased.fetch_add(1);
    if (pui32Answer != nullptr)
        *pui32Answer = static_cast<uint32_t>(m_ui64InpWritten.load());
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlStartTimer(uint32_t ui32PeriodMs, IO_RESULT* peResult)
{
    m_ui32TimerPeriodMs.store(ui32PeriodMs);
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlStopTimer(IO_RESULT* peResult)
{
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlWdtEnable(IO_RESULT* peResult)
{
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlWdtDisable(IO_RESULT* peResult)
{
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlWdtWrite(IO_RESULT* peResult)
{
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlWdtGetStatus(bool* pbState, IO_RESULT* peResult)
{
    if (pbState == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    *pbState = true;
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::IOCtlGetVersion(std::string* pstrDrvVer, uint32_t* pui32IfVer,
                                                    IO_RESULT* peResult)
{
    (void)CheckDevice(pstrDrvVer, pui32IfVer);  // always answers
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::CheckDevice(std::string* pstrDrvVer, uint32_t* pui32IfVer)
{
    if (pstrDrvVer != nullptr)
        *pstrDrvVer = sm_pszVersion;
    if (pui32IfVer != nullptr)
        *pui32IfVer = sm_ui32Version;
    return true;
}

bool j5_plus::j5_hw::CDevAccessEmu::GetRmtIn(uint32_t* pui32In, IO_RESULT* peResult)
{
    if (pui32In == nullptr || !m_page.IsOpen())
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    *pui32In = m_page.Load(CEmuPage::sm_uRemoteIn);
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::SetRmtOut(uint32_t ui32Out, IO_RESULT* peResult)
{
    if (!m_page.IsOpen())
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    m_page.Store(CEmuPage::sm_uRemoteOut, static_cast<uint8_t>(ui32Out & 0xFFu));
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::GetStopSw(bool* pbState, IO_RESULT* peResult)
{
    if (pbState != nullptr)
        *pbState = m_bStopSw.load();
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::ResetSwState(IO_RESULT* peResult)
{
    m_bEmgStop.store(false);
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevAccessEmu::GetStatusSw(uint8_t* pui8Sw, IO_RESULT* peResult)
{
    return ReportIoResult(peResult, pui8Sw != nullptr ? IO_RESULT_SUCCESS : IO_RESULT_INVALID_ARG);
}

void j5_plus::j5_hw::CDevAccessEmu::SetModuleList(std::vector<EMU_MODULE> aModules)
{
    const std::lock_guard<std::mutex> lock(m_mtxCmd);
    m_aModule = std::move(aModules);
    m_ui64ScanPos = 0;
}

bool j5_plus::j5_hw::CDevAccessEmu::SetChTables(const std::vector<EMU_MODULE_CH>& aModules)
{
    if (!m_page.IsOpen() || aModules.size() >= sm_ui64MaxModuleNum)
        return false;
    size_t uOut = 0;
    size_t uInp = 0;
    for (const EMU_MODULE_CH& mod : aModules) {
        uOut += mod.ai32OutChNo.size();
        uInp += mod.ai32InpChNo.size();
    }
    // The tables hold 200 entries each; more would run into the next table or the contacts.
    if (uOut > sm_ui32MaxPageChNum || uInp > sm_ui32MaxPageChNum)
        return false;
    for (size_t i = 0; i < CEmuPage::sm_uRemoteOut; ++i)
        m_page.Store(i, plat_emu::kLoopMapNone);
    size_t uOutPos = CEmuPage::sm_uOutChTable;
    size_t uInpPos = CEmuPage::sm_uInpChTable;
    for (const EMU_MODULE_CH& mod : aModules) {
        // Module ID x 8 + channel number, kept to its low 8 bits.
        const uint32_t ui32Base = static_cast<uint32_t>(mod.i32ModuleID) * 8u;
        for (int32_t i32Ch : mod.ai32OutChNo)
            m_page.Store(uOutPos++, static_cast<uint8_t>(ui32Base + static_cast<uint32_t>(i32Ch)));
        for (int32_t i32Ch : mod.ai32InpChNo)
            m_page.Store(uInpPos++, static_cast<uint8_t>(ui32Base + static_cast<uint32_t>(i32Ch)));
    }
    // Input i is fed by output i; the inputs beyond the outputs by the last output (none
    // without outputs: nOut - 1 is 0xFF in 8 bits).
    for (size_t i = 0; i < uInp; ++i)
        m_page.Store(CEmuPage::sm_uLoopMap + i, static_cast<uint8_t>(i < uOut ? i : uOut - 1));
    return true;
}

void j5_plus::j5_hw::CDevAccessEmu::LclWatchSignalEventThreadFunc() noexcept
{
    common::LogThreadStart("LclWatchSignalEventThreadFunc");
    AskRealTimePriority("CDevAccessEmu::LclWatchSignalEventThreadFunc "
                        "スレッドでプライオリティーの設定エラーが発生しました。");
    while (m_bOpen.load()) {
        for (uint32_t i = 0; i < EVENT_NUM; ++i)
            if (m_abSignal[i].exchange(false))
                (void)te::SetEvent(LclGetEvent(static_cast<EVENT_INDEX>(i)));
        common::SleepFor(std::chrono::microseconds(200));
    }
    common::LogThreadEnd("LclWatchSignalEventThreadFunc");
}

void j5_plus::j5_hw::CDevAccessEmu::LclTimerEventThreadFunc() noexcept
{
    common::LogThreadStart("LclTimerEventThreadFunc");
    AskRealTimePriority(
        "CDevAccessEmu::LclTimerEventThreadFunc スレッドでプライオリティーの設定エラーが発生しました。");
    common::CTimeCount count;
    while (m_bOpen.load()) {
        const uint32_t ui32Period = m_ui32TimerPeriodMs.load();
        if (ui32Period == 0) {
            count.Reset(0.0);
        } else if (!count.IsActive()) {
            count.Start();
        } else if (count.GetElapsed() * 1000.0 >= static_cast<double>(ui32Period)) {
            LclRaise(EVENT_TIMER);
            count.Reset(0.0);
            count.Start();
        }
        // Only a rising edge of a switch raises its event.
        const uint8_t ui8Sw = m_page.Load(CEmuPage::sm_uSwitches);
        if ((ui8Sw & CEmuPage::sm_ui8SwitchEStop) != 0) {
            if (!m_bEmgStop.exchange(true))
                LclRaise(EVENT_EMG_STOP);
        } else {
            m_bEmgStop.store(false);
        }
        if ((ui8Sw & CEmuPage::sm_ui8SwitchStop) != 0) {
            if (!m_bStopSw.exchange(true))
                LclRaise(EVENT_STOP_SW);
        } else {
            m_bStopSw.store(false);
        }
        common::SleepFor(std::chrono::milliseconds(1));
    }
    common::LogThreadEnd("LclTimerEventThreadFunc");
}

void j5_plus::j5_hw::CDevAccessEmu::LclEmulateDmaThreadFunc() noexcept
{
    AskRealTimePriority(
        "CDevAccessEmu::LclEmulateDmaThreadFunc スレッドでプライオリティーの設定エラーが発生しました。");
    const double dFsHz = com_def::comdefsystemconst::ConvCodeToFsamp(static_cast<FSAMP>(m_i32Fsamp.load()));
    if (!(dFsHz > 0.0)) {
        J5_LOG_ERROR("CDevAccessEmu::LclEmulateDmaThreadFunc サンプリング周波数エラーが発生しました。");
        return;
    }
    // The set-up, the rings and the plant stay as they are while this thread runs: whatever
    // would change them stops the thread first.
    const DMA_INFO info = m_dmaInfo;
    const uint8_t* const pLoopMap = m_page.IsOpen() ? m_page.GetLoopMap() : m_aui8NoLoopMap.data();
    const double dPeriod = static_cast<double>(info.ui32FramePoints) / dFsHz;
    double dWait = dPeriod;
    bool bEnded = false;
    common::CPtimer timer;
    (void)timer.Start();
    while (te::WaitForEvent(m_evDmaStop.get(), 1) != te::WAIT_RETURN_SIGNALED) {
        const double dElapsed = timer.GetElapsed();
        if (dElapsed < dWait)
            continue;
        timer.Reset();
        (void)timer.Start();
        // A late frame shortens the next wait, so that the frame rate holds on average.
        dWait = std::max(0.0, dPeriod - (dElapsed - dWait));
        if (!m_bInterruptEnable.load() || bEnded)
            continue;
        LclEmulateFrame(info, pLoopMap);
        const uint64_t ui64Taken =
            info.ui32OutChNum != 0 ? m_ui64OutTaken.fetch_add(1) + 1 : m_ui64OutTaken.load();
        const uint64_t ui64Written = m_ui64InpWritten.fetch_add(1) + 1;
        if (ui64Written - m_ui64InpReleased.load() >= info.ui32FrameNum && !m_bInpOverrun.exchange(true))
            LclRaise(EVENT_ERROR);
        if (info.ui32OutChNum != 0) {
            const uint64_t ui64Queued = m_ui64OutFilled.load() - ui64Taken;
            if ((ui64Queued == 0 || ui64Queued > info.ui32FrameNum) && !m_bOutUnderrun.exchange(true))
                LclRaise(EVENT_ERROR);
        }
        LclRaise(EVENT_OUT_BUF_CHG);
        LclRaise(EVENT_INP_BUF_CHG);
        if (!info.bRepeat && ui64Taken >= info.ui32FrameNum) {
            bEnded = true;
            LclRaise(EVENT_IO_COMPLETE);
        }
    }
    timer.Stop();
}

void j5_plus::j5_hw::CDevAccessEmu::LclEmulateFrame(const DMA_INFO& info, const uint8_t* pLoopMap) noexcept
{
    const uint32_t ui32Out = m_ui32CurOutFrame.load();
    const uint32_t ui32Inp = m_ui32CurInpFrame.load();
    const size_t uOutWords = static_cast<size_t>(info.ui32FramePoints) * info.ui32OutChNum;
    const size_t uInpWords = static_cast<size_t>(info.ui32FramePoints) * info.ui32InpChNum;
    const int32_t* const pOut = info.ui32OutChNum != 0 ? info.pi32OutBuf + ui32Out * uOutWords : nullptr;
    m_pPlant->ProcessFrame(pOut, info.pi32InpBuf + ui32Inp * uInpWords, pLoopMap);
    m_ui32CurOutFrame.store(ui32Out + 1 >= info.ui32FrameNum ? 0 : ui32Out + 1);
    m_ui32CurInpFrame.store(ui32Inp + 1 >= info.ui32FrameNum ? 0 : ui32Inp + 1);
}

void j5_plus::j5_hw::CDevAccessEmu::LclStopDmaLocked() noexcept
{
    if (!m_bDmaRunning.load())
        return;
    (void)te::SetEvent(m_evDmaStop.get());
    if (m_thDma.joinable())
        m_thDma.join();
    (void)te::ResetEvent(m_evDmaStop.get());
    m_bDmaRunning.store(false);
}

bool j5_plus::j5_hw::CDevAccessEmu::LclPrepareDmaLocked(const DMA_INFO& info, std::string* pError)
{
    const double dFsHz = com_def::comdefsystemconst::ConvCodeToFsamp(static_cast<FSAMP>(m_i32Fsamp.load()));
    if (!m_pPlant) {
        // Set up before the emulator was opened: the plant of the environment, as an opening makes.
        m_pPlant = plat_emu::CreatePlantFromEnvironment(pError);
        if (!m_pPlant)
            return false;
    }
    if (!m_pPlant->Prepare(dFsHz, info.ui32FramePoints, info.ui32OutChNum, info.ui32InpChNum)) {
        *pError = "エミュレータのプラントがこの DMA 転送条件で動作できません";
        return false;
    }
    m_pPlant->Reset();
    m_dPlantFsHz = dFsHz;
    return true;
}

bool j5_plus::j5_hw::CDevAccessEmu::LclCheckSideLocked(const int32_t* pi32Buf, uint32_t ui32Len,
                                                       uint32_t ui32StartFrame, uint32_t ui32ChNum,
                                                       const DMA_INFO& info, const int32_t* pi32Ring,
                                                       size_t uipRingBytes) const
{
    // Where the buffer lies in its ring, in bytes; the emulation writes only inside the rings.
    const auto ringOffset = [&](uint64_t* pui64Offset) {
        if (pi32Ring == nullptr || pi32Buf == nullptr)
            return false;
        const uintptr_t uBuf = reinterpret_cast<uintptr_t>(pi32Buf);
        const uintptr_t uRing = reinterpret_cast<uintptr_t>(pi32Ring);
        if (uBuf < uRing || uBuf - uRing >= uipRingBytes)
            return false;
        *pui64Offset = uBuf - uRing;
        return true;
    };
    uint64_t ui64Offset = 0;
    if (ui32ChNum == 0) {
        // Nothing is emulated on this side; a given buffer is only zeroed over its length.
        return pi32Buf == nullptr || ui32Len == 0 ||
               (ringOffset(&ui64Offset) && ui32Len <= uipRingBytes - ui64Offset);
    }
    if (ui32ChNum > sm_ui32MaxChNum || ui32ChNum > sm_ui32MaxPageChNum || ui32StartFrame >= info.ui32FrameNum)
        return false;
    // At most 2^32 x 16 x 4095 x 4 bytes: no overflow in 64 bits.
    const uint64_t ui64Bytes =
        static_cast<uint64_t>(info.ui32FramePoints) * info.ui32FrameNum * ui32ChNum * 4u;
    if (ui64Bytes > sm_ui64MaxRingSetupBytes || ui32Len > ui64Bytes)
        return false;
    return ringOffset(&ui64Offset) && ui64Bytes <= uipRingBytes - ui64Offset;
}

bool j5_plus::j5_hw::CDevAccessEmu::LclStartPanel(std::string* pError)
{
    std::string strPath;
    const char* pszConfigured = std::getenv(sm_pszPanelPathEnv);
    if (pszConfigured != nullptr && *pszConfigured != '\0') {
        strPath = pszConfigured;
        if (strPath.front() != '/') {
            *pError = std::string(sm_pszPanelPathEnv) +
                      " must name the panel program by an absolute path: \"" + strPath + "\"";
            return false;
        }
    } else {
        const std::string strFolder = OwnProgramFolder();
        if (strFolder.empty()) {
            *pError = "the folder of the running program is unknown";
            return false;
        }
        strPath = strFolder + "/" + sm_pszPanelName;
    }
    if (::access(strPath.c_str(), X_OK) != 0) {
        *pError = "\"" + strPath + "\": " + std::strerror(errno);
        return false;
    }
    std::string strArg0 = strPath;
    char* apszArgv[] = {strArg0.data(), nullptr};
    pid_t pid = -1;
    const int iErr = ::posix_spawn(&pid, strPath.c_str(), nullptr, nullptr, apszArgv, environ);
    if (iErr != 0) {
        *pError = "\"" + strPath + "\": " + std::strerror(iErr);
        return false;
    }
    m_i32PanelPid = static_cast<int32_t>(pid);
    return true;
}

void j5_plus::j5_hw::CDevAccessEmu::LclStopPanel() noexcept
{
    if (m_i32PanelPid <= 0)
        return;
    const pid_t pid = static_cast<pid_t>(m_i32PanelPid);
    m_i32PanelPid = -1;
    (void)::kill(pid, SIGTERM);
    const common::ScaledClock::time_point tpEnd = common::ScaledClock::now() + kPanelTermWait;
    for (;;) {
        const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR))
            return;
        if (common::ScaledClock::now() >= tpEnd)
            break;
        common::SleepFor(std::chrono::milliseconds(1));
    }
    (void)::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}
