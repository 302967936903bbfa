#pragma once

#include "Platform/BoardEmulator/plant_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

namespace plat_emu {

// The 1-Wire masters of the emulated board's modules with the sensors' TEDS memory chips on
// their input channels (the plant file's `teds` lines), as the controller reaches them through
// board commands: the module's input-mode words connect a channel to its module's master, the
// transmit command sends it codes and bytes, and the receive poll takes what came back.
//
// The master's codes: 0x2000 resets the bus and reports the presence detection as one received
// byte (0x00 a chip answered, 0xFF none); 0x1000 starts or ends a transaction and adds no byte;
// 0x00XX writes byte XX, which comes back as the byte seen on the line: XX itself, or, for a
// read slot (0xFF) while the chip sends, the chip's byte.
//
// A chip answers the commands that the board's TEDS reading uses, like the standard memory
// chips: Skip ROM (0xCC) and Read ROM (0x33: family code, six serial bytes, CRC); after Skip
// ROM, Read Status (0x66) and Read Application Register (0xC3) with one address byte, and
// Read Memory (0xF0) with one address byte on family 0x14 and two on family 0x2D. The status
// is 0xFC when the file gives the chip an application register (programmed), else 0xFF.
// Unwritten memory and reads past the end give 0xFF; other commands leave the chip silent
// until the next reset.
//
// Not locked: the emulator access calls it from its command path under its own lock.
class CEmuTedsBus final {
public:
    // Bytes a master keeps before it drops further ones (a controller that never polls).
    static constexpr size_t sm_uMaxPending = 4096;

    CEmuTedsBus() = default;
    explicit CEmuTedsBus(std::vector<PlantTedsChip> aChips);

    // A write of a module's 4-channel input-mode word: `ui32Group` 0 for channels 0-3 (0x48),
    // 1 for channels 4-7 (0x4C). Channel k of the group is connected when its 2-bit field
    // (bits 2k+1..2k) is 01 and its flag (bit 8+k) is set; every other channel of the group is
    // disconnected. With several connected the lowest channel is on the bus.
    void SetChannelMode(uint32_t ui32ModuleId, uint32_t ui32Group, uint32_t ui32Data);
    // A code to the module's master (the data of the transmit command).
    void Transmit(uint32_t ui32ModuleId, uint32_t ui32Code);
    // The oldest byte the module's master has received; false when none is waiting.
    bool Receive(uint32_t ui32ModuleId, uint8_t* pui8Byte);

    // The 1-Wire CRC-8 (polynomial x^8 + x^5 + x^4 + 1) of a byte string.
    static uint8_t Crc8(const uint8_t* pui8Data, size_t uLen);

private:
    enum class EChipState : uint8_t {
        Silent,    // after a reset: waits for a ROM command; also after an unknown command
        Function,  // after Skip ROM: waits for a function command
        Address,   // collecting the address bytes of a function
        ReadRom,   // read slots give the ROM bytes
        ReadData,  // read slots give status, application register or memory bytes
    };

    struct MASTER {
        std::array<bool, 8> abConnected{};  // channels connected to the master
        std::deque<uint8_t> aui8Received;
        EChipState eState = EChipState::Silent;
        uint8_t ui8Function = 0;
        uint32_t ui32AddrNeeded = 0;
        uint32_t ui32Address = 0;
        uint32_t ui32AddrBytes = 0;
        uint32_t ui32Pos = 0;  // next byte of the ROM or of the data read
    };

    // The chip on the bus of a module, or null.
    const PlantTedsChip* LclChipOnBus(uint32_t ui32ModuleId, const MASTER& m) const;
    // What the chip drives onto the line for this written byte, advancing its state; 0xFF
    // (released line) when it does not send.
    uint8_t LclChipByte(const PlantTedsChip& chip, MASTER& m, uint8_t ui8Written) const;
    static uint8_t LclDataByte(const PlantTedsChip& chip, uint8_t ui8Function, uint32_t ui32Index);
    void LclPush(MASTER& m, uint8_t ui8Byte);

    std::vector<PlantTedsChip> m_aChips;
    std::map<uint32_t, MASTER> m_masters;  // by module ID
};

}  // namespace plat_emu
