#include "j5_hw/dev_io.h"

#include "com_system/com_module_info.h"
#include "common/scaled_clock.h"
#include "common/thread_event.h"
#include "j5_hw/dev_access_1st2nd.h"
#include "j5_hw/dev_access_emu.h"
#include "j5_hw/dev_access_plus.h"
#include "j5_hw/dev_access_private.h"
#include "j5_hw/j5_hw_module_info.h"

#include <algorithm>
#include <chrono>
#include <ios>
#include <sstream>
#include <utility>

using namespace j5_plus::j5_hw;
using namespace j5_plus::j5_hw::j5_hw_const_def;

namespace {

namespace te = j5_plus::common::thread_event;

constexpr uint32_t kCmdStartOperation = 0x04000000u;
// Rate of the board after initialisation (10240 Hz) and the rate left behind at close.
constexpr int32_t kFsampInit = 9;
constexpr int32_t kFsampClose = 16;

void SleepMs(uint32_t ui32Ms)
{
    j5_plus::common::SleepFor(std::chrono::milliseconds(ui32Ms));
}

}  // namespace

j5_plus::j5_hw::CDevIo::CDevIo() : CDevIo(DriverPortFactory(&CreateDevDriverPort)) {}

j5_plus::j5_hw::CDevIo::CDevIo(DriverPortFactory portFactory)
    : m_fnPortFactory(portFactory ? std::move(portFactory) : DriverPortFactory(&CreateDevDriverPort))
{
    // The versions can be read before the first opening.
    (void)LclProbeAccess(false);
}

j5_plus::j5_hw::CDevIo::~CDevIo() = default;

// ---- Access selection ----

CDevIo::ACCESS_VARIANT j5_plus::j5_hw::CDevIo::LclProbeAccess(bool bEmulation)
{
    std::string strDrvVer;
    uint32_t ui32IfVer = 0;
    ACCESS_VARIANT eVariant = ACCESS_VARIANT_NONE;
    if (bEmulation) {
        if (CDevAccessEmu::CheckDevice(&strDrvVer, &ui32IfVer))
            eVariant = ACCESS_VARIANT_EMU;
    } else {
        const std::unique_ptr<CDevDriverPort> pPort = m_fnPortFactory();
        if (pPort && CDevAccess1st2nd::CheckDevice(*pPort, &strDrvVer, &ui32IfVer))
            eVariant = ACCESS_VARIANT_1ST2ND;
        else if (CDevAccessPlus::CheckDevice(&strDrvVer, &ui32IfVer))
            eVariant = ACCESS_VARIANT_PLUS;
    }
    if (eVariant == ACCESS_VARIANT_NONE)
        return eVariant;
    m_ui32DrvVer = LclParseVersion(strDrvVer);
    m_strDrvVer = strDrvVer;
    m_ui32IfVer = ui32IfVer;
    m_strIfVer = LclFormatHex(ui32IfVer);
    return eVariant;
}

// Parts that are missing or not decimal count as 0: a driver that opens but does not answer
// the version request leaves the text empty.
uint32_t j5_plus::j5_hw::CDevIo::LclParseVersion(const std::string& strVer)
{
    uint32_t ui32Ver = 0;
    size_t uipPos = 0;
    for (int iPart = 0; iPart < 4; ++iPart) {
        uint32_t ui32Part = 0;
        while (uipPos < strVer.size() && strVer[uipPos] >= '0' && strVer[uipPos] <= '9') {
            ui32Part = (ui32Part * 10u + static_cast<uint32_t>(strVer[uipPos] - '0')) % 256u;
            ++uipPos;
        }
        ui32Ver = (ui32Ver << 8) | ui32Part;
        uipPos = strVer.find('.', uipPos);
        if (uipPos == std::string::npos)
            uipPos = strVer.size();
        else
            ++uipPos;
    }
    return ui32Ver;
}

std::string j5_plus::j5_hw::CDevIo::LclFormatHex(uint32_t ui32Value)
{
    std::ostringstream oss;
    oss << std::hex << std::showbase << std::uppercase << ui32Value;
    return oss.str();
}

std::unique_ptr<CDevAccessBase> j5_plus::j5_hw::CDevIo::LclCreateAccess(ACCESS_VARIANT eVariant)
{
    switch (eVariant) {
    case ACCESS_VARIANT_EMU:
        return std::make_unique<CDevAccessEmu>();
    case ACCESS_VARIANT_1ST2ND:
        return std::make_unique<CDevAccess1st2nd>(m_fnPortFactory());
    case ACCESS_VARIANT_PLUS:
        return std::make_unique<CDevAccessPlus>();
    default:
        return nullptr;
    }
}

CDevIo::ACCESS_VARIANT j5_plus::j5_hw::CDevIo::LclVariantOf(const CDevAccessBase* pAccess) const
{
    if (dynamic_cast<const CDevAccessEmu*>(pAccess) != nullptr)
        return ACCESS_VARIANT_EMU;
    if (dynamic_cast<const CDevAccess1st2nd*>(pAccess) != nullptr)
        return ACCESS_VARIANT_1ST2ND;
    if (dynamic_cast<const CDevAccessPlus*>(pAccess) != nullptr)
        return ACCESS_VARIANT_PLUS;
    return ACCESS_VARIANT_NONE;
}

bool j5_plus::j5_hw::CDevIo::LclVariantFollowUp()
{
    CDevAccessBase* const pAccess = m_pDevAccess.get();
    switch (LclVariantOf(pAccess)) {
    case ACCESS_VARIANT_EMU:
        // A switch pressed before opening (or left pressed by the last test) must not stop the
        // next one at once.
        (void)static_cast<CDevAccessEmu*>(pAccess)->ResetSwState(nullptr);
        return true;
    case ACCESS_VARIANT_1ST2ND:
        return true;
    case ACCESS_VARIANT_PLUS:
        (void)static_cast<CDevAccessPlus*>(pAccess)->ResetSwState(
            nullptr);  // a stub; its answer means nothing
        return true;
    default:
        return false;
    }
}

// ---- Lifecycle and identity ----

bool j5_plus::j5_hw::CDevIo::Open(IO_RESULT* peResult)
{
    if (m_bOpen.load())
        return ReportIoResult(peResult, IO_RESULT_ALREADY_OPEN);
    m_pDevAccess.reset();
    m_pDevAccess = LclCreateAccess(LclProbeAccess(m_bEmulation.load()));
    if (!m_pDevAccess)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    if (!m_pDevAccess->OpenDeviceDriver(nullptr))
        return ReportIoResult(peResult, IO_RESULT_NOT_RESERVED);
    if (!LclVariantFollowUp())
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    m_bEmulation.store(false);
    m_bOpen.store(true);
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevIo::Close(IO_RESULT* peResult)
{
    if (!m_bOpen.load())
        return ReportIoResult(peResult, IO_RESULT_SUCCESS);
    CDevAccessBase* const pAccess = m_pDevAccess.get();
    if (pAccess == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    // Leave the board quiet for whoever opens it next; each step is tried whatever the one
    // before it answered.
    (void)pAccess->IOCtlStopTimer(nullptr);
    (void)pAccess->IOCtlClearFault(nullptr);
    (void)pAccess->IOCtlInitialize(nullptr);
    (void)pAccess->IOCtlExtIOReset(false, nullptr);
    SleepMs(sm_ui32ResetWaitMs);
    (void)pAccess->IOCtlExtIOReset(true, nullptr);
    SleepMs(sm_ui32ResetWaitMs);
    (void)pAccess->IOCtlExtIOReset(false, nullptr);
    SleepMs(sm_ui32ResetWaitMs);
    (void)pAccess->IOCtlInitialize(nullptr);
    (void)pAccess->IOCtlSetSampFreq(static_cast<FSAMP>(kFsampClose), nullptr);
    if (!LclVariantFollowUp())
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    (void)pAccess->CloseDeviceDriver(nullptr);
    m_pDevAccess.reset();
    m_bOpen.store(false);
    m_bEmulation.store(false);
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevIo::SetEmulation(bool bEmulation)
{
    if (m_bOpen.load())
        return false;
    m_bEmulation.store(bEmulation);
    return true;
}

bool j5_plus::j5_hw::CDevIo::SetDriverPortFactory(DriverPortFactory portFactory)
{
    if (m_bOpen.load())
        return false;
    m_fnPortFactory = portFactory ? std::move(portFactory) : DriverPortFactory(&CreateDevDriverPort);
    (void)LclProbeAccess(false);
    return true;
}

bool j5_plus::j5_hw::CDevIo::GetEmulation() const
{
    if (m_bOpen.load())
        return LclVariantOf(m_pDevAccess.get()) == ACCESS_VARIANT_EMU;
    return m_bEmulation.load();
}

void j5_plus::j5_hw::CDevIo::GetDriverVersionString(std::string* pstrDrvVer, uint32_t* pui32DrvVer,
                                                    std::string* pstrIfVer, uint32_t* pui32IfVer) const
{
    if (pstrDrvVer != nullptr)
        *pstrDrvVer = m_strDrvVer;
    if (pui32DrvVer != nullptr)
        *pui32DrvVer = m_ui32DrvVer;
    if (pstrIfVer != nullptr)
        *pstrIfVer = m_strIfVer;
    if (pui32IfVer != nullptr)
        *pui32IfVer = m_ui32IfVer;
}

bool j5_plus::j5_hw::CDevIo::GetVersion(std::string* pstrDrvVer, uint32_t* pui32IfVer, IO_RESULT* peResult)
{
    if (!m_pDevAccess)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    if (!m_pDevAccess->IOCtlGetVersion(pstrDrvVer, pui32IfVer, peResult))
        return false;
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevIo::InitDevice(IO_RESULT* peResult)
{
    return LclInitSequence(peResult);
}

bool j5_plus::j5_hw::CDevIo::InitDeviceForTeds(IO_RESULT* peResult)
{
    return LclInitSequence(peResult);
}

bool j5_plus::j5_hw::CDevIo::LclInitSequence(IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    if (pAccess == nullptr)
        return false;
    if (!pAccess->IOCtlClearFault(peResult) || !pAccess->IOCtlInitialize(peResult))
        return false;
    if (!pAccess->IOCtlExtIOReset(true, peResult))
        return false;
    SleepMs(sm_ui32ResetWaitMs);
    if (!pAccess->IOCtlExtIOReset(false, peResult))
        return false;
    SleepMs(sm_ui32ResetWaitMs);
    if (!pAccess->IOCtlInitialize(peResult) ||
        !pAccess->IOCtlSetSampFreq(static_cast<FSAMP>(kFsampInit), peResult) ||
        !pAccess->IOCtlCtrlInterrupt(true, nullptr, peResult))
        return false;
    if (!ExecCmd(true, kCmdStartOperation, nullptr, peResult))
        return false;
    if (!pAccess->IOCtlEnableEvent(false, nullptr, peResult))
        return false;
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

// ---- Command exchange ----

bool j5_plus::j5_hw::CDevIo::ExecCmd(bool bNeedValid, uint32_t ui32Cmd, uint32_t* pui32Resp,
                                     IO_RESULT* peResult)
{
    const std::lock_guard<std::mutex> lock(m_mtxCmd);
    CDevAccessBase* const pAccess = m_pDevAccess.get();
    if (pAccess == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    void* const hResp = pAccess->GetCmdRespEvent();
    if (hResp == nullptr)
        return false;
    if (!pAccess->IOCtlSendCmd(ui32Cmd, peResult))
        return false;
    const te::WAIT_RETURN_CODE eWait = te::WaitForEvent(hResp, sm_ui32CmdTimeOutMs);
    if (eWait == te::WAIT_RETURN_ERROR)
        return ReportIoResult(peResult, IO_RESULT_OPE_ERR);
    if (eWait != te::WAIT_RETURN_SIGNALED)
        return ReportIoResult(peResult, IO_RESULT_CMD_TIMEOUT);
    uint32_t ui32Resp = 0;
    if (!pAccess->IOCtlRecvCmd(&ui32Resp, peResult))
        return false;
    if ((ui32Resp & sm_ui32CmdCodeMask) != (ui32Cmd & sm_ui32CmdCodeMask))
        return ReportIoResult(peResult, IO_RESULT_CMD_MISMATCH);
    if ((ui32Resp & sm_ui32RespError) != 0)
        return ReportIoResult(peResult, IO_RESULT_CMD_ERR_FLAG);
    if (bNeedValid && (ui32Resp & sm_ui32RespDataValid) == 0)
        return ReportIoResult(peResult, IO_RESULT_CMD_NO_DATA);
    if (pui32Resp != nullptr)
        *pui32Resp = ui32Resp;
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

// ---- Forwarded access operations ----

CDevAccessBase* j5_plus::j5_hw::CDevIo::LclGuard(IO_RESULT* peResult) const
{
    if (!m_bOpen.load()) {
        (void)ReportIoResult(peResult, IO_RESULT_NOT_RESERVED);
        return nullptr;
    }
    if (!m_pDevAccess) {
        (void)ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
        return nullptr;
    }
    return m_pDevAccess.get();
}

bool j5_plus::j5_hw::CDevIo::MMap(int32_t** ppi32InpBuf, int32_t** ppi32OutBuf, IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    if (pAccess == nullptr)
        return false;
    if (ppi32InpBuf == nullptr || ppi32OutBuf == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    int32_t* pi32Inp = nullptr;
    int32_t* pi32Out = nullptr;
    if (!pAccess->MMap(&pi32Inp, &pi32Out, peResult))
        return false;
    *ppi32InpBuf = pi32Inp;
    *ppi32OutBuf = pi32Out;
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevIo::MUnMap(int32_t* pi32InpBuf, int32_t* pi32OutBuf, IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    if (pAccess == nullptr)
        return false;
    if (pi32InpBuf == nullptr || pi32OutBuf == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    return pAccess->MUnMap(pi32InpBuf, pi32OutBuf, peResult) && ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevIo::IOCtlSetSampFreq(FSAMP eFsamp, IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    return pAccess != nullptr && pAccess->IOCtlSetSampFreq(eFsamp, peResult) &&
           ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevIo::IOCtlAssartFault(IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    return pAccess != nullptr && pAccess->IOCtlAssartFault(peResult) &&
           ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevIo::IOCtlClearFault(IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    return pAccess != nullptr && pAccess->IOCtlClearFault(peResult) &&
           ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevIo::IOCtlSetDmaInfo(const DMA_INFO* pDmaInfo, IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    return pAccess != nullptr && pAccess->IOCtlSetDmaInfo(pDmaInfo, peResult) &&
           ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevIo::IOCtlClearDmaBuf(IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    return pAccess != nullptr && pAccess->IOCtlClearDmaBuf(peResult) &&
           ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevIo::IOCtlStartDma(IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    return pAccess != nullptr && pAccess->IOCtlStartDma(peResult) &&
           ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevIo::IOCtlStopDma(int32_t* pi32OutBuf, uint64_t ui64OutWordNum, IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    if (pAccess == nullptr)
        return false;
    if (pi32OutBuf != nullptr) {
        // The DMA keeps playing the ring until it stops: zeroes go out instead of the last drive.
        std::fill_n(pi32OutBuf, static_cast<size_t>(ui64OutWordNum), 0);
        SleepMs(sm_ui32SilenceWaitMs);
    }
    return pAccess->IOCtlStopDma(peResult) && ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevIo::IOCtlGetDmaOutBufCurFrameCntEx(uint32_t* pui32Taken, uint32_t* pui32Filled,
                                                            IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    if (pAccess == nullptr)
        return false;
    if (pui32Taken == nullptr || pui32Filled == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    return pAccess->IOCtlGetDmaOutBufCurFrameCntEx(pui32Taken, pui32Filled, peResult) &&
           ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevIo::IOCtlGetDmaInpBufCurFrameCntEx(uint32_t* pui32Written, uint32_t* pui32Released,
                                                            IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    if (pAccess == nullptr)
        return false;
    if (pui32Written == nullptr || pui32Released == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    return pAccess->IOCtlGetDmaInpBufCurFrameCntEx(pui32Written, pui32Released, peResult) &&
           ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevIo::IOCtlSetNotifyFinishTransmit(uint32_t ui32FrameIndex, uint32_t* pui32Answer,
                                                          IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    return pAccess != nullptr &&
           pAccess->IOCtlSetNotifyFinishTransmit(ui32FrameIndex, pui32Answer, peResult) &&
           ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevIo::IOCtlSetNotifyFinishReceive(uint32_t* pui32Answer, IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    return pAccess != nullptr && pAccess->IOCtlSetNotifyFinishReceive(pui32Answer, peResult) &&
           ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevIo::IOCtlStartTimer(uint32_t ui32PeriodMs, IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    return pAccess != nullptr && pAccess->IOCtlStartTimer(ui32PeriodMs, peResult) &&
           ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevIo::IOCtlStopTimer(IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    return pAccess != nullptr && pAccess->IOCtlStopTimer(peResult) &&
           ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevIo::IOCtlWdtEnable(IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    return pAccess != nullptr && pAccess->IOCtlWdtEnable(peResult) &&
           ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevIo::IOCtlWdtDisable(IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    return pAccess != nullptr && pAccess->IOCtlWdtDisable(peResult) &&
           ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevIo::IOCtlWdtWrite(IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    return pAccess != nullptr && pAccess->IOCtlWdtWrite(peResult) &&
           ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

// ---- Unchecked queries ----

void* j5_plus::j5_hw::CDevIo::GetEvTimer() const
{
    return m_pDevAccess ? m_pDevAccess->GetTimerEvent() : nullptr;
}

void* j5_plus::j5_hw::CDevIo::GetEvError() const
{
    return m_pDevAccess ? m_pDevAccess->GetErrorEvent() : nullptr;
}

void* j5_plus::j5_hw::CDevIo::GetEvFault() const
{
    return m_pDevAccess ? m_pDevAccess->GetFaultEvent() : nullptr;
}

void* j5_plus::j5_hw::CDevIo::GetEvCmdResp() const
{
    return m_pDevAccess ? m_pDevAccess->GetCmdRespEvent() : nullptr;
}

void* j5_plus::j5_hw::CDevIo::GetEvOutBufChg() const
{
    return m_pDevAccess ? m_pDevAccess->GetOutBufChgEvent() : nullptr;
}

void* j5_plus::j5_hw::CDevIo::GetEvInBufChg() const
{
    return m_pDevAccess ? m_pDevAccess->GetInpBufChgEvent() : nullptr;
}

void* j5_plus::j5_hw::CDevIo::GetEvIoCmpl() const
{
    return m_pDevAccess ? m_pDevAccess->GetIoCompleteEvent() : nullptr;
}

void* j5_plus::j5_hw::CDevIo::GetEvEmgStopSW() const
{
    return m_pDevAccess ? m_pDevAccess->GetEmgStopEvent() : nullptr;
}

void* j5_plus::j5_hw::CDevIo::GetEvStopSW() const
{
    return m_pDevAccess ? m_pDevAccess->GetStopSwEvent() : nullptr;
}

bool j5_plus::j5_hw::CDevIo::IsOutBuf24Bit() const
{
    return m_pDevAccess && m_pDevAccess->IsOutBuf24Bit();
}

bool j5_plus::j5_hw::CDevIo::IsInBuf24Bit() const
{
    return m_pDevAccess && m_pDevAccess->IsInBuf24Bit();
}

// ---- Variant-dependent operations ----

bool j5_plus::j5_hw::CDevIo::GetIfaceStat(DEV_IRREG_STOP* peReason, bool* pbDmaBusy, IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    if (pAccess == nullptr)
        return false;
    DEV_IRREG_STOP eReason = DEV_IRREG_STOP_NONE;
    if (!pAccess->IOCtlGetStatus(&eReason, pbDmaBusy, peResult))
        return false;
    if (eReason == DEV_IRREG_STOP_NONE) {
        switch (LclVariantOf(pAccess)) {
        case ACCESS_VARIANT_EMU: {
            bool bStop = false;
            if (!static_cast<CDevAccessEmu*>(pAccess)->GetStopSw(&bStop, peResult))
                return false;
            if (bStop)
                eReason = DEV_IRREG_STOP_STOP_SW;
            break;
        }
        case ACCESS_VARIANT_1ST2ND:
            break;
        case ACCESS_VARIANT_PLUS:
            if (!static_cast<CDevAccessPlus*>(pAccess)->GetStopSw(nullptr, peResult))
                return false;
            break;
        default:
            return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
        }
    }
    if (peReason != nullptr)
        *peReason = eReason;
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

uint32_t j5_plus::j5_hw::CDevIo::GetRespDelay(uint32_t ui32Generation, IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    if (pAccess == nullptr)
        return 0;
    uint32_t ui32Delay = 0;
    switch (LclVariantOf(pAccess)) {
    case ACCESS_VARIANT_EMU:
        ui32Delay = CDevAccessEmu::GetRespDelay();
        break;
    case ACCESS_VARIANT_1ST2ND:
        ui32Delay = CDevAccess1st2nd::GetRespDelay(ui32Generation);
        break;
    case ACCESS_VARIANT_PLUS:
        ui32Delay = CDevAccessPlus::GetRespDelay();
        break;
    default:
        break;
    }
    if (ui32Delay == 0) {
        (void)ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
        return 0;
    }
    (void)ReportIoResult(peResult, IO_RESULT_SUCCESS);
    return ui32Delay;
}

bool j5_plus::j5_hw::CDevIo::GetStatusSW(uint8_t* pui8Sw, IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    if (pAccess == nullptr)
        return false;
    if (pui8Sw == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    switch (LclVariantOf(pAccess)) {
    case ACCESS_VARIANT_EMU:
        return static_cast<CDevAccessEmu*>(pAccess)->GetStatusSw(pui8Sw, peResult) &&
               ReportIoResult(peResult, IO_RESULT_SUCCESS);
    case ACCESS_VARIANT_1ST2ND:
        return true;  // the board has no switch register to read
    case ACCESS_VARIANT_PLUS:
        return static_cast<CDevAccessPlus*>(pAccess)->GetStatusSw(pui8Sw, peResult);
    default:
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    }
}

bool j5_plus::j5_hw::CDevIo::GetStopSW(bool* pbPressed, IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    if (pAccess == nullptr)
        return false;
    if (pbPressed == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    switch (LclVariantOf(pAccess)) {
    case ACCESS_VARIANT_EMU:
        if (!static_cast<CDevAccessEmu*>(pAccess)->GetStopSw(pbPressed, peResult))
            return false;
        break;
    case ACCESS_VARIANT_1ST2ND:
        break;
    case ACCESS_VARIANT_PLUS:
        if (!static_cast<CDevAccessPlus*>(pAccess)->GetStopSw(pbPressed, peResult))
            return false;
        break;
    default:
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    }
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevIo::SetRmtModuleId(int32_t i32ModuleId, IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = m_pDevAccess.get();
    if (pAccess == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    switch (LclVariantOf(pAccess)) {
    case ACCESS_VARIANT_1ST2ND:
        static_cast<CDevAccess1st2nd*>(pAccess)->SetRmtModuleId(i32ModuleId);
        return ReportIoResult(peResult, IO_RESULT_SUCCESS);
    case ACCESS_VARIANT_EMU:
    case ACCESS_VARIANT_PLUS:
        return ReportIoResult(peResult, IO_RESULT_SUCCESS);
    default:
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    }
}

void j5_plus::j5_hw::CDevIo::SetEmuModuleInfo(const com_system::CComModuleInfo& moduleInfo)
{
    if (!m_bOpen.load())
        return;
    if (auto* const pEmu = dynamic_cast<CDevAccessEmu*>(m_pDevAccess.get()))
        pEmu->SetModuleInfo(moduleInfo);
}

bool j5_plus::j5_hw::CDevIo::SetEmuChInfo(const CJ5HwModuleInfo& moduleTable)
{
    if (!m_bOpen.load())
        return true;
    if (auto* const pEmu = dynamic_cast<CDevAccessEmu*>(m_pDevAccess.get()))
        return pEmu->SetChInfo(moduleTable);
    return true;
}
