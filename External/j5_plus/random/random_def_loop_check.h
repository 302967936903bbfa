#pragma once

#include "com_def/comdef_const.h"

#include <cstdint>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::random {

// The loop check of a random test: whether the control loop is checked before and while the
// test runs, and the four ratios it is checked with. A plain value used by one thread at a time.
class CRandomDefLoopCheck {
public:
    using CHECK_MODE = com_def::comdefconst::CHECK_MODE;
    static constexpr CHECK_MODE CHECK_MODE_NONE = CHECK_MODE(0);
    static constexpr CHECK_MODE CHECK_MODE_STANDARD = CHECK_MODE(1);
    static constexpr CHECK_MODE CHECK_MODE_LOOSE = CHECK_MODE(2);
    static constexpr CHECK_MODE CHECK_MODE_STRICT = CHECK_MODE(3);
    static constexpr CHECK_MODE CHECK_MODE_SPECIFY = CHECK_MODE(4);  // the ratios as the record holds them

    CRandomDefLoopCheck() = default;
    CRandomDefLoopCheck(const CRandomDefLoopCheck&) = default;
    // The source is left cleared.
    CRandomDefLoopCheck(CRandomDefLoopCheck&& src) noexcept;
    CRandomDefLoopCheck& operator=(const CRandomDefLoopCheck&) = default;
    CRandomDefLoopCheck& operator=(CRandomDefLoopCheck&& src) noexcept;
    virtual ~CRandomDefLoopCheck();

    // Every field, doubles exactly (a NaN equals nothing but the record itself).
    bool operator==(const CRandomDefLoopCheck& other) const;
    bool operator!=(const CRandomDefLoopCheck& other) const { return !(*this == other); }

    void Clear();

    CHECK_MODE GetLoopCheck() const { return m_eLoopCheck; }
    // Stores the mode, then: 0 clears the ratios, 1 to 3 fill the preset ratios, 4 keeps them;
    // any other mode returns false with only the mode stored.
    bool SetLoopCheck(CHECK_MODE eMode);
    // Ambient rms over the response rms at the initial drive, at most.
    double GetAmbMaxRat() const { return m_dAmbMaxRat; }
    void SetAmbMaxRat(double d) { m_dAmbMaxRat = d; }
    // Allowed change of the transmissibility during the initial excitation.
    double GetChkTransIni() const { return m_dChkTransIni; }
    void SetChkTransIni(double d) { m_dChkTransIni = d; }
    // Allowed change of the transmissibility while the test runs.
    double GetChkTransExec() const { return m_dChkTransExec; }
    void SetChkTransExec(double d) { m_dChkTransExec = d; }
    // Overload check value as a ratio to the input's full scale.
    double GetChkOverRat() const { return m_dChkOverRat; }
    void SetChkOverRat(double d) { m_dChkOverRat = d; }

    // Version 1, the mode (64-bit), the four ratios. Reading clears first and again on
    // failure; the mode is read as sent, even one no setter accepts. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    CHECK_MODE m_eLoopCheck = CHECK_MODE_NONE;
    double m_dAmbMaxRat = 0.0;
    double m_dChkTransIni = 0.0;
    double m_dChkTransExec = 0.0;
    double m_dChkOverRat = 0.0;
};

}  // namespace j5_plus::random
