// The module scan, the FPGA version and the reading of the sensors' data sheets (TEDS) over
// the modules' 1-Wire masters.
#include "com_system/com_module_info.h"
#include "com_system/com_teds_data.h"
#include "common/log_line.h"
#include "common/scaled_clock.h"
#include "j5_hw/dev_access_private.h"
#include "j5_hw/dev_io.h"

#include <cerrno>
#include <chrono>
#include <string>
#include <utility>

using namespace j5_plus::j5_hw;
using namespace j5_plus::j5_hw::j5_hw_const_def;

namespace {

using j5_plus::com_system::CComModuleInfoElm;

// Top bytes of the commands (bits 31-24).
constexpr uint32_t kCmdScanBegin = 0x08;
constexpr uint32_t kCmdScanNext = 0x84;
constexpr uint32_t kCmdOneWireRecv = 0x8C;
constexpr uint32_t kCmdOneWireSend = 0x90;
constexpr uint32_t kCmdFpgaVersion = 0x94;
constexpr uint32_t kCmdInChModeLow = 0x48;
constexpr uint32_t kCmdInChModeHigh = 0x4C;

// Module record of the scan.
constexpr uint32_t kScanInternalFault = 0x8000;
constexpr uint32_t kScanContactModule = 0x1000;

// 1-Wire master of a module: transaction codes, the received-byte flag of a poll, and the
// function codes and families of the sensors' memory chips.
constexpr uint32_t kOneWireOpen1 = 0x2000;
constexpr uint32_t kOneWireOpen2 = 0x1000;
constexpr uint32_t kOneWireClose = 0x1000;
constexpr uint32_t kOneWireByteArrived = 0x0100;
constexpr uint8_t kOwSkipRom = 0xCC;
constexpr uint8_t kOwReadRom = 0x33;
constexpr uint8_t kOwReadStatus = 0x66;
constexpr uint8_t kOwReadAppReg = 0xC3;
constexpr uint8_t kOwReadMemory = 0xF0;
constexpr uint8_t kOwReadSlot = 0xFF;
constexpr uint8_t kStatusAppRegBlank = 0xFF;
constexpr uint8_t kStatusAppRegProgrammed = 0xFC;
constexpr uint8_t kFamily14 = 0x14;
constexpr uint8_t kFamily2D = 0x2D;
constexpr uint32_t kAppRegBytes = 8;

constexpr uint32_t Word(uint32_t ui32TopByte)
{
    return ui32TopByte << 24;
}

// `MODULE_TYPE` of a module kind of the scan, or none.
CComModuleInfoElm::MODULE_TYPE TypeOfKind(uint32_t ui32Kind)
{
    switch (ui32Kind) {
    case 0x10:
        return CComModuleInfoElm::MODULE_TYPE_IO4_GEN0;
    case 0x11:
        return CComModuleInfoElm::MODULE_TYPE_COMPACT_GEN0;
    case 0x20:
        return CComModuleInfoElm::MODULE_TYPE_INP8_GEN0;
    case 0x30:
        return CComModuleInfoElm::MODULE_TYPE_IO4_GEN1;
    case 0x31:
        return CComModuleInfoElm::MODULE_TYPE_INP8_GEN1;
    case 0x32:
        return CComModuleInfoElm::MODULE_TYPE_COMPACT_GEN1;
    case 0x40:
        return CComModuleInfoElm::MODULE_TYPE_IO4_GEN2;
    case 0x41:
        return CComModuleInfoElm::MODULE_TYPE_INP8_GEN2;
    case 0x42:
        return CComModuleInfoElm::MODULE_TYPE_COMPACT_GEN2;
    case 0x50:
        return CComModuleInfoElm::MODULE_TYPE_IO4_GEN3;
    case 0x51:
        return CComModuleInfoElm::MODULE_TYPE_INP8_GEN3;
    case 0x52:
        return CComModuleInfoElm::MODULE_TYPE_COMPACT_GEN3;
    default:
        return CComModuleInfoElm::MODULE_TYPE_NONE;
    }
}

// Kinds 0x10 to 0x32 are boards of the first and second generation, which mark the module
// that carries the remote contacts.
bool IsGen12Kind(uint32_t ui32Kind)
{
    return ui32Kind < 0x40;
}

std::string WithErrno(const char* pszText)
{
    return std::string(pszText) + std::to_string(errno);
}

// Recognises the answer of a memory function: the skip-ROM echo, the function echo, exactly
// `ui32AddrNum` address echoes (zero bytes), then `ui32DataNum` data bytes. A byte out of that
// order starts again at the skip-ROM echo. Counting the address echoes exactly lets a data
// sheet begin with zero bytes.
class CMemoryAnswer final {
public:
    CMemoryAnswer(uint8_t ui8Function, uint32_t ui32AddrNum, uint32_t ui32DataNum)
        : m_ui8Function(ui8Function), m_ui32AddrNum(ui32AddrNum), m_ui32DataNum(ui32DataNum)
    {
        m_vctData.reserve(ui32DataNum);
    }

    // True once every data byte has come.
    bool Feed(uint8_t ui8Byte)
    {
        switch (m_eState) {
        case STATE_SKIP_ROM:
            if (ui8Byte == kOwSkipRom)
                m_eState = STATE_FUNCTION;
            break;
        case STATE_FUNCTION:
            m_eState = ui8Byte == m_ui8Function ? STATE_ADDRESS : STATE_SKIP_ROM;
            m_ui32Echoes = 0;
            if (m_eState == STATE_ADDRESS && m_ui32AddrNum == 0)
                m_eState = STATE_DATA;
            break;
        case STATE_ADDRESS:
            if (ui8Byte != 0) {
                m_eState = STATE_SKIP_ROM;
            } else if (++m_ui32Echoes == m_ui32AddrNum) {
                m_eState = STATE_DATA;
            }
            break;
        case STATE_DATA:
            m_vctData.push_back(ui8Byte);
            break;
        }
        return m_vctData.size() >= m_ui32DataNum;
    }

    std::vector<uint8_t>& Data() { return m_vctData; }

private:
    enum STATE { STATE_SKIP_ROM, STATE_FUNCTION, STATE_ADDRESS, STATE_DATA };

    uint8_t m_ui8Function;
    uint32_t m_ui32AddrNum;
    uint32_t m_ui32DataNum;
    STATE m_eState = STATE_SKIP_ROM;
    uint32_t m_ui32Echoes = 0;
    std::vector<uint8_t> m_vctData;
};

}  // namespace

// ---- Module scan and FPGA version ----

bool j5_plus::j5_hw::CDevIo::GetModuleConfig(com_system::CComModuleInfo* pModuleInfo,
                                             int32_t* pi32RmtModuleId, IO_RESULT* peResult)
{
    if (LclGuard(peResult) == nullptr)
        return false;
    if (pModuleInfo == nullptr || pi32RmtModuleId == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);

    com_system::CComModuleInfo moduleInfo;
    int32_t i32RmtModuleId = -1;
    uint32_t ui32Resp = 0;
    if (!ExecCmd(false, Word(kCmdScanBegin), nullptr, peResult) ||
        !ExecCmd(false, Word(kCmdScanNext), &ui32Resp, peResult))
        return false;
    for (uint64_t ui64Num = 0;; ++ui64Num) {
        if ((ui32Resp & sm_ui32RespDataValid) == 0) {
            *pModuleInfo = std::move(moduleInfo);
            if (i32RmtModuleId != -1)
                *pi32RmtModuleId = i32RmtModuleId;
            return ReportIoResult(peResult, IO_RESULT_SUCCESS);
        }
        if (ui64Num >= sm_ui64MaxScanModules)
            return ReportIoResult(peResult, IO_RESULT_OPE_ERR);
        if ((ui32Resp & kScanInternalFault) != 0) {
            J5_LOG_ERROR(WithErrno("モジュール構成の取得 内部フォルト発生フラグ抽出 errno:"));
            return ReportIoResult(peResult, IO_RESULT_MODULE_FAULT);
        }
        const uint32_t ui32Kind = ui32Resp & 0xFFu;
        const CComModuleInfoElm::MODULE_TYPE eType = TypeOfKind(ui32Kind);
        if (eType == CComModuleInfoElm::MODULE_TYPE_NONE) {
            J5_LOG_ERROR(WithErrno("モジュール構成の取得 モジュールタイプがPLUSではない errno:"));
            return ReportIoResult(peResult, IO_RESULT_UNKNOWN_MODULE);
        }
        const auto i32ModuleId = static_cast<int32_t>((ui32Resp >> 16) & 0xFFu);
        if (IsGen12Kind(ui32Kind) && i32RmtModuleId == -1 && (ui32Resp & kScanContactModule) != 0)
            i32RmtModuleId = i32ModuleId;
        CComModuleInfoElm elm;
        elm.Clear();
        elm.SetModuleID(i32ModuleId);
        elm.SetModuleType(eType);
        moduleInfo.Add(std::move(elm));
        if (!ExecCmd(false, Word(kCmdScanNext), &ui32Resp, peResult))
            return false;
    }
}

bool j5_plus::j5_hw::CDevIo::GetFpgaVersion(uint32_t ui32ModuleId, uint32_t* pui32Version,
                                            IO_RESULT* peResult)
{
    if (pui32Version == nullptr)
        return false;
    if (LclGuard(peResult) == nullptr)
        return false;
    uint32_t ui32Resp = 0;
    if (!LclModuleCmd(true, kCmdFpgaVersion, ui32ModuleId, 0, &ui32Resp, peResult))
        return false;
    *pui32Version = ui32Resp & 0xFFFFu;
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

// ---- TEDS ----

bool j5_plus::j5_hw::CDevIo::GetTedsData(uint32_t ui32ModuleId, uint32_t ui32ChNo,
                                         com_system::CComTedsDataElm* pTeds, IO_RESULT* peResult)
{
    if (LclGuard(peResult) == nullptr)
        return false;
    if (pTeds == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    pTeds->Clear();
    if (!SetInputMode(ui32ModuleId, INPUT_MODE_MEASURE, peResult))
        return false;
    if (!LclSelectTedsCh(ui32ModuleId, ui32ChNo, peResult))
        return false;
    common::SleepFor(std::chrono::milliseconds(sm_ui32TedsSelectWaitMs));

    // Whatever the chip answers, the channel is released again below.
    std::vector<uint8_t> vctData;
    const int32_t i32Status = LclReadTedsStatus(ui32ModuleId, peResult);
    bool bRead = i32Status != 0;
    if (bRead && i32Status == 2)
        bRead = LclReadTedsAppReg(ui32ModuleId, &vctData, peResult);
    int32_t i32Kind = 0;
    if (bRead) {
        i32Kind = LclReadTedsFamily(ui32ModuleId, peResult);
        bRead = i32Kind != 0;
    }
    if (bRead)
        bRead = LclReadTedsMemory(ui32ModuleId, i32Kind, &vctData, peResult);
    const bool bBlank = vctData.size() >= 2 && vctData[0] == 0xFF && vctData[1] == 0xFF;
    if (bRead && !bBlank) {
        const uint8_t ui8Family = i32Kind == 1 ? kFamily14 : kFamily2D;
        if (pTeds->ConvertToTedsDataElm(ui8Family, vctData.data(), static_cast<uint32_t>(vctData.size()))) {
            pTeds->SetModuleID(static_cast<int32_t>(ui32ModuleId));
            pTeds->SetChNo(static_cast<int32_t>(ui32ChNo));
        } else {
            // A sheet that does not decode is no sheet: the caller gets the cleared record,
            // not the fields decoded before the fault.
            pTeds->Clear();
        }
    }
    if (!LclReleaseTedsCh(ui32ModuleId, ui32ChNo, peResult))
        return false;
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::CDevIo::LclSelectTedsCh(uint32_t ui32ModuleId, uint32_t ui32ChNo, IO_RESULT* peResult)
{
    if (ui32ChNo > 7)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    // Field 01 with the channel's flag: a combination no input mode uses.
    const uint32_t k = ui32ChNo % 4;
    const uint32_t ui32Data = (1u << (8 + k)) | (1u << (2 * k));
    return LclModuleCmd(false, ui32ChNo < 4 ? kCmdInChModeLow : kCmdInChModeHigh, ui32ModuleId, ui32Data,
                        nullptr, peResult);
}

bool j5_plus::j5_hw::CDevIo::LclReleaseTedsCh(uint32_t ui32ModuleId, uint32_t ui32ChNo, IO_RESULT* peResult)
{
    return LclModuleCmd(false, ui32ChNo < 4 ? kCmdInChModeLow : kCmdInChModeHigh, ui32ModuleId, 0, nullptr,
                        peResult);
}

bool j5_plus::j5_hw::CDevIo::LclOneWireTransaction(uint32_t ui32ModuleId, const std::vector<uint8_t>& vctSend,
                                                   const std::function<bool(uint8_t)>& fnRecognise,
                                                   IO_RESULT* peResult)
{
    if (!LclModuleCmd(false, kCmdOneWireSend, ui32ModuleId, kOneWireOpen1, nullptr, peResult) ||
        !LclModuleCmd(false, kCmdOneWireSend, ui32ModuleId, kOneWireOpen2, nullptr, peResult))
        return false;
    for (const uint8_t ui8Byte : vctSend)
        if (!LclModuleCmd(false, kCmdOneWireSend, ui32ModuleId, ui8Byte, nullptr, peResult))
            return false;

    using common::ScaledClock;
    const ScaledClock::time_point tpStart = ScaledClock::now();
    for (;;) {
        if (ScaledClock::now() - tpStart > std::chrono::milliseconds(sm_ui32TedsTimeOutMs))
            return ReportIoResult(peResult, IO_RESULT_CMD_TIMEOUT);
        common::SleepFor(std::chrono::milliseconds(1));
        uint32_t ui32Resp = 0;
        if (!LclModuleCmd(true, kCmdOneWireRecv, ui32ModuleId, 0, &ui32Resp, peResult))
            return false;
        if ((ui32Resp & kOneWireByteArrived) == 0)
            continue;
        if (fnRecognise(static_cast<uint8_t>(ui32Resp & 0xFFu)))
            break;
    }
    return LclModuleCmd(false, kCmdOneWireSend, ui32ModuleId, kOneWireClose, nullptr, peResult);
}

int32_t j5_plus::j5_hw::CDevIo::LclReadTedsStatus(uint32_t ui32ModuleId, IO_RESULT* peResult)
{
    // Skip-ROM echo, function echo, then the address echo (zeros) before the status byte.
    enum { WAIT_SKIP_ROM, WAIT_FUNCTION, COUNT_ZEROS } eState = WAIT_SKIP_ROM;
    uint32_t ui32Zeros = 0;
    uint8_t ui8Status = 0;
    const auto fnRecognise = [&](uint8_t ui8Byte) {
        switch (eState) {
        case WAIT_SKIP_ROM:
            if (ui8Byte == kOwSkipRom)
                eState = WAIT_FUNCTION;
            return false;
        case WAIT_FUNCTION:
            eState = ui8Byte == kOwReadStatus ? COUNT_ZEROS : WAIT_SKIP_ROM;
            ui32Zeros = 0;
            return false;
        case COUNT_ZEROS:
            if (ui8Byte == 0) {
                ++ui32Zeros;
                return false;
            }
            if (ui32Zeros == 0) {
                eState = WAIT_SKIP_ROM;
                return false;
            }
            ui8Status = ui8Byte;
            return true;
        }
        return false;
    };
    if (!LclOneWireTransaction(ui32ModuleId, {kOwSkipRom, kOwReadStatus, 0x00, kOwReadSlot}, fnRecognise,
                               peResult))
        return 0;
    if (ui8Status == kStatusAppRegBlank)
        return 1;
    if (ui8Status == kStatusAppRegProgrammed)
        return 2;
    (void)ReportIoResult(peResult, IO_RESULT_OPE_ERR);
    return 0;
}

int32_t j5_plus::j5_hw::CDevIo::LclReadTedsFamily(uint32_t ui32ModuleId, IO_RESULT* peResult)
{
    // The master's first byte precedes the echo of the read-ROM code; the family code is the
    // first non-zero byte after that echo.
    enum { SKIP_ONE, WAIT_FUNCTION, WAIT_FAMILY } eState = SKIP_ONE;
    uint8_t ui8Family = 0;
    const auto fnRecognise = [&](uint8_t ui8Byte) {
        switch (eState) {
        case SKIP_ONE:
            eState = WAIT_FUNCTION;
            return false;
        case WAIT_FUNCTION:
            eState = ui8Byte == kOwReadRom ? WAIT_FAMILY : SKIP_ONE;
            return false;
        case WAIT_FAMILY:
            if (ui8Byte == 0)
                return false;
            ui8Family = ui8Byte;
            return true;
        }
        return false;
    };
    if (!LclOneWireTransaction(ui32ModuleId, {kOwReadRom, kOwReadSlot}, fnRecognise, peResult))
        return 0;
    if (ui8Family == kFamily14)
        return 1;
    if (ui8Family == kFamily2D)
        return 2;
    (void)ReportIoResult(peResult, IO_RESULT_OPE_ERR);
    return 0;
}

bool j5_plus::j5_hw::CDevIo::LclReadTedsAppReg(uint32_t ui32ModuleId, std::vector<uint8_t>* pvctData,
                                               IO_RESULT* peResult)
{
    std::vector<uint8_t> vctSend = {kOwSkipRom, kOwReadAppReg, 0x00};
    vctSend.insert(vctSend.end(), kAppRegBytes, kOwReadSlot);
    CMemoryAnswer answer(kOwReadAppReg, 1, kAppRegBytes);
    if (!LclOneWireTransaction(
            ui32ModuleId, vctSend, [&](uint8_t b) { return answer.Feed(b); }, peResult))
        return false;
    pvctData->insert(pvctData->end(), answer.Data().begin(), answer.Data().end());
    return true;
}

bool j5_plus::j5_hw::CDevIo::LclReadTedsMemory(uint32_t ui32ModuleId, int32_t i32FamilyKind,
                                               std::vector<uint8_t>* pvctData, IO_RESULT* peResult)
{
    uint32_t ui32AddrNum = 0;
    uint32_t ui32DataNum = 0;
    if (i32FamilyKind == 1) {
        ui32AddrNum = 1;
        ui32DataNum = 32;
    } else if (i32FamilyKind == 2) {
        ui32AddrNum = 2;
        ui32DataNum = 40;
    } else {
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    }
    std::vector<uint8_t> vctSend = {kOwSkipRom, kOwReadMemory};
    vctSend.insert(vctSend.end(), ui32AddrNum, 0x00);
    vctSend.insert(vctSend.end(), ui32DataNum, kOwReadSlot);
    CMemoryAnswer answer(kOwReadMemory, ui32AddrNum, ui32DataNum);
    if (!LclOneWireTransaction(
            ui32ModuleId, vctSend, [&](uint8_t b) { return answer.Feed(b); }, peResult))
        return false;
    pvctData->insert(pvctData->end(), answer.Data().begin(), answer.Data().end());
    return true;
}
