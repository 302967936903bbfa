#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat_emu {

// The 603-byte page that the emulator access of the controller shares with the emulator panel
// program, backed by the file "./hw_emu_key" of the working directory (mode 0600), so that
// emulators in different folders never meet.
//
//   0..199    output-channel table (controller writes)     module ID x 8 + channel, 0xFF none
//   200..399  input-channel table (controller writes)
//   400..599  loopback map (controller writes): byte i = output feeding input i, 0xFF none
//   600       remote-control outputs, a bit a contact (controller writes)
//   601       remote-control inputs (panel writes)
//   602       switches: bit 0 emergency stop, bit 1 stop switch (panel writes)
//
// Each byte has one writer; both sides read and write it byte by byte without a lock.
class CEmuPage final {
public:
    static constexpr const char* sm_pszDefaultName = "./hw_emu_key";
    static constexpr size_t sm_uSize = 603;
    static constexpr size_t sm_uOutChTable = 0;
    static constexpr size_t sm_uInpChTable = 200;
    static constexpr size_t sm_uLoopMap = 400;
    static constexpr size_t sm_uTableSize = 200;
    static constexpr size_t sm_uRemoteOut = 600;
    static constexpr size_t sm_uRemoteIn = 601;
    static constexpr size_t sm_uSwitches = 602;
    static constexpr uint8_t sm_ui8SwitchEStop = 0x01;
    static constexpr uint8_t sm_ui8SwitchStop = 0x02;

    CEmuPage() = default;
    CEmuPage(const CEmuPage&) = delete;
    CEmuPage& operator=(const CEmuPage&) = delete;
    ~CEmuPage();  // closes

    // Controller side: creates the page file (or takes over a regular file of ours left by an
    // earlier run), mode 0600, 603 bytes, and maps it shared. Its contents are left to the
    // caller. False with a reason, nothing kept.
    [[nodiscard]] bool Create(const char* pszPath, std::string* pError);
    // Panel side: maps an existing page file of at least 603 bytes. False with a reason.
    [[nodiscard]] bool Open(const char* pszPath, std::string* pError);
    // Unmaps; the creator also removes the file. Idempotent.
    void Close() noexcept;

    bool IsOpen() const noexcept { return m_pui8View != nullptr; }

    // Byte access of an open page; the offset stays below `sm_uSize`.
    uint8_t Load(size_t uOffset) const noexcept;
    void Store(size_t uOffset, uint8_t ui8Value) noexcept;
    // The loopback map (200 bytes), read live by the plants; null when not open.
    const uint8_t* GetLoopMap() const noexcept { return m_pui8View ? m_pui8View + sm_uLoopMap : nullptr; }

private:
    [[nodiscard]] bool LclMap(int iFd, std::string* pError);

    uint8_t* m_pui8View = nullptr;
    std::string m_strCreatedPath;  // non-empty when this object created the file
};

}  // namespace plat_emu
