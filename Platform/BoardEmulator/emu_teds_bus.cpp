#include "Platform/BoardEmulator/emu_teds_bus.h"

#include <utility>

namespace {

constexpr uint32_t kCodeReset = 0x2000;
constexpr uint32_t kCodeFrame = 0x1000;
constexpr uint8_t kSkipRom = 0xCC;
constexpr uint8_t kReadRom = 0x33;
constexpr uint8_t kReadStatus = 0x66;
constexpr uint8_t kReadAppReg = 0xC3;
constexpr uint8_t kReadMemory = 0xF0;
constexpr uint8_t kFamily2D = 0x2D;
constexpr uint8_t kStatusBlank = 0xFF;
constexpr uint8_t kStatusProgrammed = 0xFC;
constexpr uint8_t kPresence = 0x00;
constexpr uint8_t kNoPresence = 0xFF;
constexpr uint8_t kReleased = 0xFF;

}  // namespace

plat_emu::CEmuTedsBus::CEmuTedsBus(std::vector<PlantTedsChip> aChips) : m_aChips(std::move(aChips)) {}

void plat_emu::CEmuTedsBus::SetChannelMode(uint32_t ui32ModuleId, uint32_t ui32Group, uint32_t ui32Data)
{
    if (ui32Group > 1)
        return;
    MASTER& m = m_masters[ui32ModuleId];
    for (uint32_t k = 0; k < 4; ++k) {
        const bool bField01 = ((ui32Data >> (2 * k)) & 3u) == 1u;
        const bool bFlag = ((ui32Data >> (8 + k)) & 1u) != 0;
        m.abConnected[4 * ui32Group + k] = bField01 && bFlag;
    }
}

void plat_emu::CEmuTedsBus::Transmit(uint32_t ui32ModuleId, uint32_t ui32Code)
{
    MASTER& m = m_masters[ui32ModuleId];
    const PlantTedsChip* pChip = LclChipOnBus(ui32ModuleId, m);
    if (ui32Code == kCodeReset) {
        m.aui8Received.clear();
        m.eState = EChipState::Silent;
        LclPush(m, pChip != nullptr ? kPresence : kNoPresence);
        return;
    }
    if (ui32Code == kCodeFrame || ui32Code > 0xFFu)
        return;
    const auto ui8Written = static_cast<uint8_t>(ui32Code);
    // The line is wired-AND: a written 1 bit reads back as whatever the chip drives.
    const uint8_t ui8Chip = pChip != nullptr ? LclChipByte(*pChip, m, ui8Written) : kReleased;
    LclPush(m, static_cast<uint8_t>(ui8Written & ui8Chip));
}

bool plat_emu::CEmuTedsBus::Receive(uint32_t ui32ModuleId, uint8_t* pui8Byte)
{
    const auto it = m_masters.find(ui32ModuleId);
    if (it == m_masters.end() || it->second.aui8Received.empty() || pui8Byte == nullptr)
        return false;
    *pui8Byte = it->second.aui8Received.front();
    it->second.aui8Received.pop_front();
    return true;
}

uint8_t plat_emu::CEmuTedsBus::Crc8(const uint8_t* pui8Data, size_t uLen)
{
    uint8_t ui8Crc = 0;
    for (size_t i = 0; i < uLen; ++i) {
        uint8_t ui8In = pui8Data[i];
        for (int iBit = 0; iBit < 8; ++iBit) {
            const bool bMix = ((ui8Crc ^ ui8In) & 1u) != 0;
            ui8Crc = static_cast<uint8_t>(ui8Crc >> 1);
            if (bMix)
                ui8Crc ^= 0x8C;  // the reflected polynomial 0x31
            ui8In = static_cast<uint8_t>(ui8In >> 1);
        }
    }
    return ui8Crc;
}

const plat_emu::PlantTedsChip* plat_emu::CEmuTedsBus::LclChipOnBus(uint32_t ui32ModuleId,
                                                                   const MASTER& m) const
{
    for (uint32_t ch = 0; ch < m.abConnected.size(); ++ch) {
        if (!m.abConnected[ch])
            continue;
        for (const PlantTedsChip& chip : m_aChips)
            if (chip.ui32ModuleId == ui32ModuleId && chip.ui32Ch == ch)
                return &chip;
        return nullptr;  // the lowest connected channel has no chip
    }
    return nullptr;
}

uint8_t plat_emu::CEmuTedsBus::LclChipByte(const PlantTedsChip& chip, MASTER& m, uint8_t ui8Written) const
{
    switch (m.eState) {
    case EChipState::Silent:
        if (ui8Written == kSkipRom) {
            m.eState = EChipState::Function;
        } else if (ui8Written == kReadRom) {
            m.eState = EChipState::ReadRom;
            m.ui32Pos = 0;
        }
        return kReleased;
    case EChipState::Function:
        m.ui8Function = ui8Written;
        m.ui32Address = 0;
        m.ui32AddrBytes = 0;
        if (ui8Written == kReadStatus || ui8Written == kReadAppReg) {
            m.ui32AddrNeeded = 1;
            m.eState = EChipState::Address;
        } else if (ui8Written == kReadMemory) {
            m.ui32AddrNeeded = chip.ui8Family == kFamily2D ? 2 : 1;
            m.eState = EChipState::Address;
        } else {
            m.eState = EChipState::Silent;
        }
        return kReleased;
    case EChipState::Address:
        m.ui32Address |= static_cast<uint32_t>(ui8Written) << (8 * m.ui32AddrBytes);
        if (++m.ui32AddrBytes == m.ui32AddrNeeded) {
            m.eState = EChipState::ReadData;
            m.ui32Pos = m.ui32Address;
        }
        return kReleased;
    case EChipState::ReadRom: {
        // Family code, six serial bytes (from the chip's place on the board), CRC of the seven.
        std::array<uint8_t, 8> aui8Rom = {chip.ui8Family,
                                          static_cast<uint8_t>(chip.ui32Ch),
                                          static_cast<uint8_t>(chip.ui32ModuleId),
                                          0x4A,
                                          0x35,
                                          0x00,
                                          0x00,
                                          0x00};
        aui8Rom[7] = Crc8(aui8Rom.data(), 7);
        return m.ui32Pos < aui8Rom.size() ? aui8Rom[m.ui32Pos++] : kReleased;
    }
    case EChipState::ReadData:
        return LclDataByte(chip, m.ui8Function, m.ui32Pos++);
    }
    return kReleased;
}

uint8_t plat_emu::CEmuTedsBus::LclDataByte(const PlantTedsChip& chip, uint8_t ui8Function, uint32_t ui32Index)
{
    switch (ui8Function) {
    case kReadStatus:
        return ui32Index == 0 ? (chip.bAppReg ? kStatusProgrammed : kStatusBlank) : kReleased;
    case kReadAppReg:
        return chip.bAppReg && ui32Index < chip.aui8AppReg.size() ? chip.aui8AppReg[ui32Index] : kReleased;
    case kReadMemory:
        return ui32Index < chip.aui8Memory.size() ? chip.aui8Memory[ui32Index] : kReleased;
    default:
        return kReleased;
    }
}

void plat_emu::CEmuTedsBus::LclPush(MASTER& m, uint8_t ui8Byte)
{
    if (m.aui8Received.size() < sm_uMaxPending)
        m.aui8Received.push_back(ui8Byte);
}
