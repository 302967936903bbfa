#pragma once

#include <array>
#include <cstdint>

namespace j5_plus::com_system {
class CComEnvRmtCtrl;
}

namespace j5_plus::j5_hw {

// The remote-contact table: which signal function each of the eight output and eight input
// contacts carries, and its polarity. One process-wide instance (see `dev_io_global.h`) is set
// by the board object before the remote-control thread starts and read by that thread; it is
// not locked.
class CJ5HwRmtInfo {
public:
    static constexpr uint64_t sm_ui64ContactNum = 8;

    // One contact: the `RMT_OUT` or `RMT_IN` signal code assigned to it (0 none) and its
    // polarity.
    struct RMT_ENTRY {
        int32_t i32RmtInfo = 0;
        bool bPolarity = true;
    };

    CJ5HwRmtInfo() = default;
    CJ5HwRmtInfo(const CJ5HwRmtInfo&) = default;
    CJ5HwRmtInfo& operator=(const CJ5HwRmtInfo&) = default;
    virtual ~CJ5HwRmtInfo();

    // Clears the table, then takes output contact i and input contact i (i = 0 to 7) from the
    // excitation system's remote-contact set-up.
    void Set(const com_system::CComEnvRmtCtrl& rmtCtrl);
    // Every contact to signal 0, polarity true.
    void Clear();

    // Contacts 0 to 7; any other index answers an unassigned contact (signal 0).
    const RMT_ENTRY& GetRmtOut(uint64_t ui64Index) const;
    const RMT_ENTRY& GetRmtIn(uint64_t ui64Index) const;

private:
    // The eight outputs first, then the eight inputs.
    std::array<RMT_ENTRY, 2 * sm_ui64ContactNum> m_aEntry{};
};

}  // namespace j5_plus::j5_hw
