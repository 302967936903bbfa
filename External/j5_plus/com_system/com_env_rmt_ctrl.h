#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::com_system {

// One contact of the controller: an input that gives a command when it closes, or an output
// that reports a state. Function codes of inputs: 0 unused, 1 remote control permitted,
// 2 excitation system ready, 3 start, 4 abort, 5 pause, 6 cancel data, 7 level up, 8 level
// down, 9 external trigger, 10 next step, 11 update drive, 12 excite again, 13 end test mode,
// 14 update transfer function, 101-116 auxiliary inputs. Of outputs: 0 unused, 1 test mode,
// 2 waiting for start, 3 waiting for trigger, 4 measuring transfer function, 5 signal out,
// 6 test running, 7 paused, 8 at 0 dB, 9 test time elapsed, 10 test ended, 11 abort,
// 12 alarm, 13 tolerance error, 14 waiting for next step, 15 level changed, 101-116 auxiliary.
class CComEnvRmtSignal {
public:
    // Function codes of a contact input; the board's contact states are kept by these codes.
    enum RMT_IN : int32_t {
        RMT_IN_NONE = 0,
        RMT_IN_REMOTE_PERMIT = 1,
        RMT_IN_EXC_SYS_READY = 2,
        RMT_IN_START = 3,
        RMT_IN_ABORT = 4,
        RMT_IN_PAUSE = 5,
        RMT_IN_DATA_CANCEL = 6,
        RMT_IN_LEVEL_UP = 7,
        RMT_IN_LEVEL_DOWN = 8,
        RMT_IN_EXT_TRIGGER = 9,
        RMT_IN_NEXT_STEP = 10,
        RMT_IN_UPDATE_DRIVE = 11,
        RMT_IN_EXCITE_AGAIN = 12,
        RMT_IN_END_TEST_MODE = 13,
        RMT_IN_UPDATE_XFR = 14,
        RMT_IN_AUX_1 = 101,  // auxiliary inputs 1 to 16 are 101 to 116
        RMT_IN_AUX_16 = 116,
    };
    // Function codes of a contact output.
    enum RMT_OUT : int32_t {
        RMT_OUT_NONE = 0,
        RMT_OUT_TEST_MODE = 1,
        RMT_OUT_WAIT_START = 2,
        RMT_OUT_WAIT_TRIGGER = 3,
        RMT_OUT_XFR_MEASURE = 4,
        RMT_OUT_SIGNAL_OUT = 5,
        RMT_OUT_TEST_RUN = 6,
        RMT_OUT_PAUSE = 7,
        RMT_OUT_AT_0DB = 8,
        RMT_OUT_TIME_UP = 9,
        RMT_OUT_TEST_END = 10,
        RMT_OUT_ABORT = 11,
        RMT_OUT_ALARM = 12,
        RMT_OUT_TOL_ERROR = 13,
        RMT_OUT_WAIT_NEXT_STEP = 14,
        RMT_OUT_LEVEL_CHANGED = 15,
        RMT_OUT_AUX_1 = 101,  // auxiliary outputs 1 to 16 are 101 to 116
        RMT_OUT_AUX_16 = 116,
    };

    CComEnvRmtSignal() = default;
    CComEnvRmtSignal(const CComEnvRmtSignal&) = default;
    CComEnvRmtSignal(CComEnvRmtSignal&&) noexcept = default;
    CComEnvRmtSignal& operator=(const CComEnvRmtSignal&) = default;
    CComEnvRmtSignal& operator=(CComEnvRmtSignal&&) noexcept = default;
    virtual ~CComEnvRmtSignal() = default;

    bool operator==(const CComEnvRmtSignal& other) const;
    bool operator!=(const CComEnvRmtSignal& other) const { return !(*this == other); }

    // Back to an unused output contact of normal polarity.
    void Clear();

    // True: a contact input; false: a contact output.
    bool GetRmtIn() const { return m_bRmtIn; }
    void SetRmtIn(bool bRmtIn) { m_bRmtIn = bRmtIn; }
    int32_t GetRmtInfo() const { return m_i32RmtInfo; }
    void SetRmtInfo(int32_t i32RmtInfo) { m_i32RmtInfo = i32RmtInfo; }
    bool GetPolarity() const { return m_bPolarity; }
    void SetPolarity(bool bPolarity) { m_bPolarity = bPolarity; }

    // Writes in writing mode, reads once finalized. False for a null buffer or at the first
    // failed item; a failed read leaves the contact cleared.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    bool m_bRmtIn = false;
    int32_t m_i32RmtInfo = 0;
    bool m_bPolarity = true;
};

// The functions of all eight contact inputs and eight contact outputs of one excitation
// system. Always holds all sixteen; the wire form has no count.
class CComEnvRmtCtrl {
public:
    static constexpr size_t sm_uipRmtInNum = 8;
    static constexpr size_t sm_uipRmtOutNum = 8;

    CComEnvRmtCtrl();
    CComEnvRmtCtrl(const CComEnvRmtCtrl&) = default;
    CComEnvRmtCtrl(CComEnvRmtCtrl&&) noexcept = default;
    CComEnvRmtCtrl& operator=(const CComEnvRmtCtrl&) = default;
    CComEnvRmtCtrl& operator=(CComEnvRmtCtrl&&) noexcept = default;
    virtual ~CComEnvRmtCtrl() = default;

    bool operator==(const CComEnvRmtCtrl& other) const;
    bool operator!=(const CComEnvRmtCtrl& other) const { return !(*this == other); }

    // Every input contact unused with `RmtIn` true, every output contact unused with `RmtIn`
    // false, all of normal polarity.
    void Clear();

    // An index of 8 or more throws `std::out_of_range`.
    const CComEnvRmtSignal& GetRmtInByIndex(size_t uipIndex) const;
    const CComEnvRmtSignal& GetRmtOutByIndex(size_t uipIndex) const;
    // Copies all three properties, the `RmtIn` flag included; an index of 8 or more is ignored.
    void SetRmtInByIndex(size_t uipIndex, const CComEnvRmtSignal& sig);
    void SetRmtOutByIndex(size_t uipIndex, const CComEnvRmtSignal& sig);

    // Writes in writing mode, reads once finalized. False for a null buffer or at the first
    // failed item; a failed read leaves the whole record cleared.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    std::array<CComEnvRmtSignal, sm_uipRmtInNum> m_aRmtIn;
    std::array<CComEnvRmtSignal, sm_uipRmtOutNum> m_aRmtOut;
};

}  // namespace j5_plus::com_system
