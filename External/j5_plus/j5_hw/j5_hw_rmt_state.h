#pragma once

#include "com_system/com_env_rmt_ctrl.h"

#include <cstdint>
#include <map>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::j5_hw {

// The state of every remote input signal, by signal code, as the board's remote-contact
// thread found it at its last 50 ms tick. The board object owns one and hands it to the
// engine's remote-contact callback; engines also keep copies, and the record travels inside
// the controller's payloads.
//
// Codes 1 and 2 (remote control permitted, excitation system ready) are active by default,
// so that a system without those contacts is permitted and ready; every other code starts
// inactive. Queries of a code the map does not hold (one outside the defaults that no
// `SetState` added) raise `std::out_of_range`; callers ask for default codes only.
class CJ5HwRmtStateIn {
public:
    using RMT_IN = com_system::CComEnvRmtSignal::RMT_IN;

    // An edge is visible for exactly one tick: 1 and 2 count as active, 3 and 0 as inactive.
    enum STATE : int32_t {
        STATE_INACTIVE = 0,
        STATE_RISE = 1,  // became active at the last tick
        STATE_ACTIVE = 2,
        STATE_FALL = 3,  // became inactive at the last tick
    };

    CJ5HwRmtStateIn();
    CJ5HwRmtStateIn(const CJ5HwRmtStateIn&) = default;
    CJ5HwRmtStateIn& operator=(const CJ5HwRmtStateIn&) = default;
    ~CJ5HwRmtStateIn() = default;

    // Same codes with the same states, in code order.
    bool operator==(const CJ5HwRmtStateIn& other) const { return m_mapState == other.m_mapState; }
    bool operator!=(const CJ5HwRmtStateIn& other) const { return !(*this == other); }

    // Keeps the codes; codes 1 and 2 back to active, every other code to inactive.
    void ClearAll();

    // Code 0 (no signal) answers inactive.
    STATE GetState(RMT_IN eCode) const;
    bool IsActive(RMT_IN eCode) const;
    bool IsRisen(RMT_IN eCode) const;
    bool IsFallen(RMT_IN eCode) const;
    // Adds the code when absent. False, nothing changed, for code 0.
    bool SetState(RMT_IN eCode, STATE eState);

    // Writes in writing mode, reads once finalized: version 1 (uint32), the entry count
    // (uint64), then code (int32) and state (int32) per entry in code order. A read replaces
    // the whole map (a repeated code keeps its first state). False for a null buffer or at the
    // first failed item; a failed read leaves the default content.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

    // Number of codes held.
    uint64_t GetNum() const { return m_mapState.size(); }

private:
    void LclCreateState();

    std::map<RMT_IN, STATE> m_mapState;
};

// The wanted state of every remote output signal, by signal code, set by the engine's
// remote-contact callback and turned into contact bits by the board's remote-contact thread.
// All codes start inactive. Queries of a code the map does not hold raise `std::out_of_range`.
class CJ5HwRmtStateOut {
public:
    using RMT_OUT = com_system::CComEnvRmtSignal::RMT_OUT;

    CJ5HwRmtStateOut();
    CJ5HwRmtStateOut(const CJ5HwRmtStateOut&) = default;
    CJ5HwRmtStateOut& operator=(const CJ5HwRmtStateOut&) = default;
    ~CJ5HwRmtStateOut() = default;

    bool operator==(const CJ5HwRmtStateOut& other) const { return m_mapState == other.m_mapState; }
    bool operator!=(const CJ5HwRmtStateOut& other) const { return !(*this == other); }

    // Keeps the codes and sets every one inactive.
    void ClearAll();

    // Code 0 answers inactive.
    bool IsActive(RMT_OUT eCode) const;
    // Adds the code when absent. False, nothing changed, for code 0.
    bool SetState(RMT_OUT eCode, bool bActive);

    // As `CJ5HwRmtStateIn::Serialize`, with a bool per entry in place of the state.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

    uint64_t GetNum() const { return m_mapState.size(); }

private:
    void LclCreateState();

    std::map<RMT_OUT, bool> m_mapState;
};

}  // namespace j5_plus::j5_hw
