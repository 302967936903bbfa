// Register commands of the device layer: module configuration, channel modes and use flags,
// level outputs, LEDs, calibration, disconnection and the remote contacts.
#include "j5_hw/dev_access_1st2nd.h"
#include "j5_hw/dev_access_emu.h"
#include "j5_hw/dev_access_private.h"
#include "j5_hw/dev_io.h"

#include <array>

using namespace j5_plus::j5_hw;
using namespace j5_plus::j5_hw::j5_hw_const_def;

namespace {

// Top bytes of the commands (bits 31-24).
constexpr uint32_t kCmdCalibStart = 0x0C;
constexpr uint32_t kCmdCfgWrite = 0x44;
constexpr uint32_t kCmdInChModeLow = 0x48;
constexpr uint32_t kCmdInChModeHigh = 0x4C;
constexpr uint32_t kCmdInChUse = 0x50;
constexpr uint32_t kCmdChUse54 = 0x54;
constexpr uint32_t kCmdLed58 = 0x58;
constexpr uint32_t kCmdLed5C = 0x5C;
constexpr uint32_t kCmdLevelOut0 = 0x70;
constexpr uint32_t kCmdCalibState = 0x88;
constexpr uint32_t kCmdEmgStop = 0xC0;
constexpr uint32_t kCmdCfgRead = 0xC4;
constexpr uint32_t kCmdDisconnectLow = 0xC8;
constexpr uint32_t kCmdDisconnectHigh = 0xCC;
constexpr uint32_t kCmdChUse54Read = 0xD4;
constexpr uint32_t kCmdLed58Read = 0xD8;
constexpr uint32_t kCmdLed5CRead = 0xDC;

// Configuration register fields.
constexpr uint32_t kCfgOutputRy = 0x0001;
constexpr uint32_t kCfgInputModeShift = 4;
constexpr uint32_t kCfgInputModeMask = 0x0030;
constexpr uint32_t kCfgOutFcLow = 0x0100;
constexpr uint32_t kCfgInLpf = 0x0200;
constexpr uint32_t kCfgOutFcHigh = 0x0400;
constexpr uint32_t kCfgIepeInit = 0x0800;
constexpr uint32_t kCfgBits12Shift = 12;
constexpr uint32_t kCfgBits14Shift = 14;

constexpr uint32_t kRespEmgStop = 0x4000;      // bit 14 of the contact module's 0xC0 answer
constexpr uint32_t kRespDisconnectShift = 12;  // bits 12-15: four channels
constexpr uint32_t kLedCodeMax = 14;
constexpr uint32_t kInChModeCodeMax = 7;
constexpr uint32_t kInChMode8CodeMax = 4;

constexpr uint32_t Word(uint32_t ui32TopByte)
{
    return ui32TopByte << 24;
}

// A channel's input type in the 4-channel mode word: 2-bit field and flag, by code 0-7.
constexpr std::array<uint32_t, 8> kModeField = {0, 0, 1, 2, 3, 0, 2, 3};
constexpr std::array<uint32_t, 8> kModeFlag = {0, 0, 0, 0, 0, 1, 1, 1};

// The 4-bit LED value of a code: 8 is never written, so codes 8-14 move up by one.
constexpr uint32_t LedValue(uint32_t ui32Code)
{
    return ui32Code <= 7 ? ui32Code : ui32Code + 1;
}

bool LedCodeInRange(LED_STATUS eCode)
{
    return eCode >= 0 && static_cast<uint32_t>(eCode) <= kLedCodeMax;
}

}  // namespace

bool j5_plus::j5_hw::CDevIo::LclModuleCmd(bool bNeedValid, uint32_t ui32TopByte, uint32_t ui32ModuleId,
                                          uint32_t ui32Data, uint32_t* pui32Resp, IO_RESULT* peResult)
{
    if (ui32ModuleId > sm_ui32MaxModuleId)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    return ExecCmd(bNeedValid, Word(ui32TopByte) | (ui32ModuleId << 16) | (ui32Data & 0xFFFFu), pui32Resp,
                   peResult);
}

// ---- Module configuration register ----

bool j5_plus::j5_hw::CDevIo::LclChangeCfgReg(uint32_t ui32ModuleId,
                                             const std::function<bool(uint32_t&)>& fnChange,
                                             IO_RESULT* peResult)
{
    if (LclGuard(peResult) == nullptr)
        return false;
    uint32_t ui32Resp = 0;
    if (!LclModuleCmd(true, kCmdCfgRead, ui32ModuleId, 0, &ui32Resp, peResult))
        return false;
    uint32_t ui32Reg = ui32Resp & 0xFFFFu;
    if (!fnChange(ui32Reg))
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    return LclModuleCmd(true, kCmdCfgWrite, ui32ModuleId, ui32Reg, nullptr, peResult);
}

bool j5_plus::j5_hw::CDevIo::SetOutputRy(uint32_t ui32ModuleId, bool bClose, IO_RESULT* peResult)
{
    return LclChangeCfgReg(
        ui32ModuleId,
        [&](uint32_t& ui32Reg) {
            ui32Reg = bClose ? (ui32Reg | kCfgOutputRy) : (ui32Reg & ~kCfgOutputRy);
            return true;
        },
        peResult);
}

bool j5_plus::j5_hw::CDevIo::SetInputMode(uint32_t ui32ModuleId, INPUT_MODE eMode, IO_RESULT* peResult)
{
    return LclChangeCfgReg(
        ui32ModuleId,
        [&](uint32_t& ui32Reg) {
            if (eMode < INPUT_MODE_MEASURE || eMode > INPUT_MODE_DISCHARGE)
                return false;
            ui32Reg = (ui32Reg & ~kCfgInputModeMask) | (static_cast<uint32_t>(eMode) << kCfgInputModeShift);
            return true;
        },
        peResult);
}

bool j5_plus::j5_hw::CDevIo::SetOutFc(uint32_t ui32ModuleId, FC_HW eFc, IO_RESULT* peResult)
{
    return LclChangeCfgReg(
        ui32ModuleId,
        [&](uint32_t& ui32Reg) {
            ui32Reg &= ~(kCfgOutFcLow | kCfgOutFcHigh);
            switch (eFc) {
            case FC_HW_1:
                return true;
            case FC_HW_2:
                ui32Reg |= kCfgOutFcLow | kCfgOutFcHigh;
                return true;
            case FC_HW_3:
                ui32Reg |= kCfgOutFcHigh;
                return true;
            default:
                return false;
            }
        },
        peResult);
}

bool j5_plus::j5_hw::CDevIo::SetInLpf(uint32_t ui32ModuleId, IN_LPF eLpf, IO_RESULT* peResult)
{
    return LclChangeCfgReg(
        ui32ModuleId,
        [&](uint32_t& ui32Reg) {
            if (eLpf != IN_LPF_1 && eLpf != IN_LPF_2)
                return false;
            ui32Reg = eLpf == IN_LPF_2 ? (ui32Reg | kCfgInLpf) : (ui32Reg & ~kCfgInLpf);
            return true;
        },
        peResult);
}

bool j5_plus::j5_hw::CDevIo::SetIepeInit(uint32_t ui32ModuleId, bool bInit, IO_RESULT* peResult)
{
    return LclChangeCfgReg(
        ui32ModuleId,
        [&](uint32_t& ui32Reg) {
            ui32Reg = bInit ? (ui32Reg | kCfgIepeInit) : (ui32Reg & ~kCfgIepeInit);
            return true;
        },
        peResult);
}

bool j5_plus::j5_hw::CDevIo::SetCfgBits12(uint32_t ui32ModuleId, uint32_t ui32Value, IO_RESULT* peResult)
{
    return LclChangeCfgReg(
        ui32ModuleId,
        [&](uint32_t& ui32Reg) {
            if (ui32Value < 1 || ui32Value > 4)
                return false;
            ui32Reg = (ui32Reg & ~(3u << kCfgBits12Shift)) | ((ui32Value - 1) << kCfgBits12Shift);
            return true;
        },
        peResult);
}

bool j5_plus::j5_hw::CDevIo::SetCfgBits14(uint32_t ui32ModuleId, uint32_t ui32Value, IO_RESULT* peResult)
{
    return LclChangeCfgReg(
        ui32ModuleId,
        [&](uint32_t& ui32Reg) {
            if (ui32Value < 1 || ui32Value > 4)
                return false;
            ui32Reg = (ui32Reg & ~(3u << kCfgBits14Shift)) | ((ui32Value - 1) << kCfgBits14Shift);
            return true;
        },
        peResult);
}

// ---- Channel modes and use flags ----

bool j5_plus::j5_hw::CDevIo::LclSetInChMode4(uint32_t ui32TopByte, uint32_t ui32ModuleId,
                                             const uint32_t (&aui32Code)[4], IO_RESULT* peResult)
{
    if (LclGuard(peResult) == nullptr)
        return false;
    uint32_t ui32Data = 0;
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t ui32Code = aui32Code[k];
        if (ui32Code > kInChModeCodeMax)
            return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
        ui32Data |= (kModeField[ui32Code] << (2 * k)) | (kModeFlag[ui32Code] << (8 + k));
    }
    return LclModuleCmd(true, ui32TopByte, ui32ModuleId, ui32Data, nullptr, peResult);
}

bool j5_plus::j5_hw::CDevIo::SetInChModeLow(uint32_t ui32ModuleId, uint32_t ui32Code0, uint32_t ui32Code1,
                                            uint32_t ui32Code2, uint32_t ui32Code3, IO_RESULT* peResult)
{
    return LclSetInChMode4(kCmdInChModeLow, ui32ModuleId, {ui32Code0, ui32Code1, ui32Code2, ui32Code3},
                           peResult);
}

bool j5_plus::j5_hw::CDevIo::SetInChModeHigh(uint32_t ui32ModuleId, uint32_t ui32Code4, uint32_t ui32Code5,
                                             uint32_t ui32Code6, uint32_t ui32Code7, IO_RESULT* peResult)
{
    return LclSetInChMode4(kCmdInChModeHigh, ui32ModuleId, {ui32Code4, ui32Code5, ui32Code6, ui32Code7},
                           peResult);
}

bool j5_plus::j5_hw::CDevIo::SetInChMode8(uint32_t ui32ModuleId, uint32_t ui32Code0, uint32_t ui32Code1,
                                          uint32_t ui32Code2, uint32_t ui32Code3, uint32_t ui32Code4,
                                          uint32_t ui32Code5, uint32_t ui32Code6, uint32_t ui32Code7,
                                          IO_RESULT* peResult)
{
    if (LclGuard(peResult) == nullptr)
        return false;
    const std::array<uint32_t, 8> aui32Code = {ui32Code0, ui32Code1, ui32Code2, ui32Code3,
                                               ui32Code4, ui32Code5, ui32Code6, ui32Code7};
    uint32_t ui32Data = 0;
    for (uint32_t k = 0; k < aui32Code.size(); ++k) {
        if (aui32Code[k] > kInChMode8CodeMax)
            return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
        ui32Data |= kModeField[aui32Code[k]] << (2 * k);
    }
    return LclModuleCmd(true, kCmdInChModeLow, ui32ModuleId, ui32Data, nullptr, peResult);
}

bool j5_plus::j5_hw::CDevIo::LclSetUseFlags(uint32_t ui32TopByte, uint32_t ui32ModuleId, const bool* pbUse,
                                            uint32_t ui32Num, IO_RESULT* peResult)
{
    if (LclGuard(peResult) == nullptr)
        return false;
    uint32_t ui32Data = 0;
    for (uint32_t k = 0; k < ui32Num; ++k)
        if (pbUse[k])
            ui32Data |= 1u << k;
    return LclModuleCmd(true, ui32TopByte, ui32ModuleId, ui32Data, nullptr, peResult);
}

bool j5_plus::j5_hw::CDevIo::SetInChUse4(uint32_t ui32ModuleId, bool bUse0, bool bUse1, bool bUse2,
                                         bool bUse3, IO_RESULT* peResult)
{
    const bool abUse[] = {bUse0, bUse1, bUse2, bUse3};
    return LclSetUseFlags(kCmdInChUse, ui32ModuleId, abUse, 4, peResult);
}

bool j5_plus::j5_hw::CDevIo::SetInChUse8(uint32_t ui32ModuleId, bool bUse0, bool bUse1, bool bUse2,
                                         bool bUse3, bool bUse4, bool bUse5, bool bUse6, bool bUse7,
                                         IO_RESULT* peResult)
{
    const bool abUse[] = {bUse0, bUse1, bUse2, bUse3, bUse4, bUse5, bUse6, bUse7};
    return LclSetUseFlags(kCmdInChUse, ui32ModuleId, abUse, 8, peResult);
}

bool j5_plus::j5_hw::CDevIo::SetChUse54(uint32_t ui32ModuleId, bool bUse0, bool bUse1, bool bUse2, bool bUse3,
                                        IO_RESULT* peResult)
{
    const bool abUse[] = {bUse0, bUse1, bUse2, bUse3};
    return LclSetUseFlags(kCmdChUse54, ui32ModuleId, abUse, 4, peResult);
}

// ---- Level outputs ----

bool j5_plus::j5_hw::CDevIo::SetLevelOut(uint32_t ui32ModuleId, uint32_t ui32ChNo, uint16_t ui16Level,
                                         IO_RESULT* peResult)
{
    if (LclGuard(peResult) == nullptr)
        return false;
    // Only channels 0-3 have a level register.
    if (ui32ChNo > 3)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    uint32_t ui32Resp = 0;
    if (!LclModuleCmd(true, kCmdChUse54Read, ui32ModuleId, 0, &ui32Resp, peResult))
        return false;
    const uint32_t ui32Use = ui32Resp & 0xFFFFu;
    const uint32_t ui32Bit = 1u << ui32ChNo;
    // A channel that carries drive would add its drive to the level.
    if ((ui32Use & ui32Bit) != 0 &&
        !LclModuleCmd(false, kCmdChUse54, ui32ModuleId, ui32Use & ~ui32Bit, nullptr, peResult))
        return false;
    return LclModuleCmd(true, kCmdLevelOut0 + 4 * ui32ChNo, ui32ModuleId, ui16Level, nullptr, peResult);
}

// ---- Channel LEDs ----

bool j5_plus::j5_hw::CDevIo::LclSetLedOne(uint32_t ui32ReadTop, uint32_t ui32WriteTop, uint32_t ui32ModuleId,
                                          uint32_t ui32Shift, bool bChInRange, LED_STATUS eCode,
                                          IO_RESULT* peResult)
{
    if (LclGuard(peResult) == nullptr)
        return false;
    uint32_t ui32Resp = 0;
    if (!LclModuleCmd(true, ui32ReadTop, ui32ModuleId, 0, &ui32Resp, peResult))
        return false;
    if (!bChInRange || !LedCodeInRange(eCode))
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    const uint32_t ui32Reg =
        ((ui32Resp & 0xFFFFu) & ~(0xFu << ui32Shift)) | (LedValue(static_cast<uint32_t>(eCode)) << ui32Shift);
    return LclModuleCmd(true, ui32WriteTop, ui32ModuleId, ui32Reg, nullptr, peResult);
}

bool j5_plus::j5_hw::CDevIo::SetLedInChLow(uint32_t ui32ModuleId, uint32_t ui32ChNo, LED_STATUS eCode,
                                           IO_RESULT* peResult)
{
    const bool bInRange = ui32ChNo <= 3;
    return LclSetLedOne(kCmdLed58Read, kCmdLed58, ui32ModuleId, bInRange ? 4 * ui32ChNo : 0, bInRange, eCode,
                        peResult);
}

bool j5_plus::j5_hw::CDevIo::SetLedInChHigh(uint32_t ui32ModuleId, uint32_t ui32ChNo, LED_STATUS eCode,
                                            IO_RESULT* peResult)
{
    const bool bInRange = ui32ChNo >= 4 && ui32ChNo <= 7;
    return LclSetLedOne(kCmdLed5CRead, kCmdLed5C, ui32ModuleId, bInRange ? 4 * (ui32ChNo - 4) : 0, bInRange,
                        eCode, peResult);
}

bool j5_plus::j5_hw::CDevIo::SetLedOutCh(uint32_t ui32ModuleId, uint32_t ui32ChNo, LED_STATUS eCode,
                                         IO_RESULT* peResult)
{
    const bool bInRange = ui32ChNo <= 3;
    return LclSetLedOne(kCmdLed5CRead, kCmdLed5C, ui32ModuleId, bInRange ? 4 * ui32ChNo : 0, bInRange, eCode,
                        peResult);
}

bool j5_plus::j5_hw::CDevIo::LclSetLedAll(uint32_t ui32WriteTop, uint32_t ui32ModuleId,
                                          const LED_STATUS (&aeCode)[4], IO_RESULT* peResult)
{
    if (LclGuard(peResult) == nullptr)
        return false;
    uint32_t ui32Reg = 0;
    for (uint32_t k = 0; k < 4; ++k) {
        if (!LedCodeInRange(aeCode[k]))
            return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
        ui32Reg |= LedValue(static_cast<uint32_t>(aeCode[k])) << (4 * k);
    }
    return LclModuleCmd(true, ui32WriteTop, ui32ModuleId, ui32Reg, nullptr, peResult);
}

bool j5_plus::j5_hw::CDevIo::SetLedAllLow(uint32_t ui32ModuleId, LED_STATUS eCode0, LED_STATUS eCode1,
                                          LED_STATUS eCode2, LED_STATUS eCode3, IO_RESULT* peResult)
{
    return LclSetLedAll(kCmdLed58, ui32ModuleId, {eCode0, eCode1, eCode2, eCode3}, peResult);
}

bool j5_plus::j5_hw::CDevIo::SetLedAllHigh(uint32_t ui32ModuleId, LED_STATUS eCode0, LED_STATUS eCode1,
                                           LED_STATUS eCode2, LED_STATUS eCode3, IO_RESULT* peResult)
{
    return LclSetLedAll(kCmdLed5C, ui32ModuleId, {eCode0, eCode1, eCode2, eCode3}, peResult);
}

// ---- Calibration and disconnection ----

bool j5_plus::j5_hw::CDevIo::StartCalibration(IO_RESULT* peResult)
{
    if (LclGuard(peResult) == nullptr)
        return false;
    return ExecCmd(true, Word(kCmdCalibStart), nullptr, peResult);
}

bool j5_plus::j5_hw::CDevIo::IsCalibEnd(bool* pbFinished, IO_RESULT* peResult)
{
    if (pbFinished == nullptr)
        return false;
    if (LclGuard(peResult) == nullptr)
        return false;
    uint32_t ui32Resp = 0;
    if (!ExecCmd(false, Word(kCmdCalibState), &ui32Resp, peResult))
        return false;
    *pbFinished = (ui32Resp & sm_ui32RespDataValid) == 0;
    return true;
}

bool j5_plus::j5_hw::CDevIo::LclGetChDisconnect(uint32_t ui32TopByte, uint32_t ui32ModuleId,
                                                bool* const (&apbCh)[4], IO_RESULT* peResult)
{
    for (bool* pbCh : apbCh)
        if (pbCh == nullptr)
            return false;
    if (LclGuard(peResult) == nullptr)
        return false;
    uint32_t ui32Resp = 0;
    if (!LclModuleCmd(true, ui32TopByte, ui32ModuleId, 0, &ui32Resp, peResult))
        return false;
    for (uint32_t k = 0; k < 4; ++k)
        *apbCh[k] = (ui32Resp & (1u << (kRespDisconnectShift + k))) != 0;
    return true;
}

bool j5_plus::j5_hw::CDevIo::GetChDisconnectLow(uint32_t ui32ModuleId, bool* pbCh0, bool* pbCh1, bool* pbCh2,
                                                bool* pbCh3, IO_RESULT* peResult)
{
    return LclGetChDisconnect(kCmdDisconnectLow, ui32ModuleId, {pbCh0, pbCh1, pbCh2, pbCh3}, peResult);
}

bool j5_plus::j5_hw::CDevIo::GetChDisconnectHigh(uint32_t ui32ModuleId, bool* pbCh4, bool* pbCh5, bool* pbCh6,
                                                 bool* pbCh7, IO_RESULT* peResult)
{
    return LclGetChDisconnect(kCmdDisconnectHigh, ui32ModuleId, {pbCh4, pbCh5, pbCh6, pbCh7}, peResult);
}

// ---- Remote contacts ----

bool j5_plus::j5_hw::CDevIo::LclRmtModuleId(uint32_t* pui32ModuleId, IO_RESULT* peResult) const
{
    const int32_t i32Id = static_cast<const CDevAccess1st2nd*>(m_pDevAccess.get())->GetRmtModuleId();
    if (i32Id < 0 || static_cast<uint32_t>(i32Id) > sm_ui32MaxModuleId)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    *pui32ModuleId = static_cast<uint32_t>(i32Id);
    return true;
}

bool j5_plus::j5_hw::CDevIo::GetRmtIn(uint32_t* pui32In, IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    if (pAccess == nullptr)
        return false;
    if (pui32In == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    switch (LclVariantOf(pAccess)) {
    case ACCESS_VARIANT_EMU:
        return static_cast<CDevAccessEmu*>(pAccess)->GetRmtIn(pui32In, peResult) &&
               ReportIoResult(peResult, IO_RESULT_SUCCESS);
    case ACCESS_VARIANT_1ST2ND: {
        uint32_t ui32Module = 0;
        uint32_t ui32Resp = 0;
        if (!LclRmtModuleId(&ui32Module, peResult) ||
            !LclModuleCmd(true, kCmdLed5CRead, ui32Module, 0, &ui32Resp, peResult))
            return false;
        *pui32In = ui32Resp & 0xFFu;
        return ReportIoResult(peResult, IO_RESULT_SUCCESS);
    }
    case ACCESS_VARIANT_PLUS:
        return false;  // no contacts without a board
    default:
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    }
}

bool j5_plus::j5_hw::CDevIo::SetRmtOut(uint32_t ui32Out, IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    if (pAccess == nullptr)
        return false;
    switch (LclVariantOf(pAccess)) {
    case ACCESS_VARIANT_EMU:
        return static_cast<CDevAccessEmu*>(pAccess)->SetRmtOut(ui32Out, peResult) &&
               ReportIoResult(peResult, IO_RESULT_SUCCESS);
    case ACCESS_VARIANT_1ST2ND: {
        uint32_t ui32Module = 0;
        return LclRmtModuleId(&ui32Module, peResult) &&
               LclModuleCmd(true, kCmdLed58, ui32Module, ui32Out & 0xFFFFu, nullptr, peResult);
    }
    case ACCESS_VARIANT_PLUS:
        return false;
    default:
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    }
}

bool j5_plus::j5_hw::CDevIo::GetEmgStopSW(bool* pbPressed, IO_RESULT* peResult)
{
    CDevAccessBase* const pAccess = LclGuard(peResult);
    if (pAccess == nullptr)
        return false;
    if (pbPressed == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    switch (LclVariantOf(pAccess)) {
    case ACCESS_VARIANT_EMU:
    case ACCESS_VARIANT_PLUS:
        // The emulator reports its switch through its own event and status.
        *pbPressed = false;
        return ReportIoResult(peResult, IO_RESULT_SUCCESS);
    case ACCESS_VARIANT_1ST2ND: {
        uint32_t ui32Module = 0;
        uint32_t ui32Resp = 0;
        if (!LclRmtModuleId(&ui32Module, peResult) ||
            !LclModuleCmd(true, kCmdEmgStop, ui32Module, 0, &ui32Resp, peResult))
            return false;
        *pbPressed = (ui32Resp & kRespEmgStop) != 0;
        return ReportIoResult(peResult, IO_RESULT_SUCCESS);
    }
    default:
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    }
}
