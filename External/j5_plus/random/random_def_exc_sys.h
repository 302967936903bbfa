#pragma once

#include "com_random/comrandom_def_const.h"

#include <cstdint>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::random {

// The drive side of a random test's excitation: initial drive, drive clipping, the drive
// high-pass filter and the averaging of the excitation measurement. A plain value used by
// one thread at a time.
class CRandomDefExcSys {
public:
    using CLIPPING_TYPE = com_random::comrandom_def_const::CLIPPING_TYPE;
    using SOFT_CLIP_MODE = com_random::comrandom_def_const::SOFT_CLIP_MODE;
    using HPF_TYPE = com_random::comrandom_def_const::HPF_TYPE;

    CRandomDefExcSys() = default;
    CRandomDefExcSys(const CRandomDefExcSys&) = default;
    // The source is left cleared.
    CRandomDefExcSys(CRandomDefExcSys&& src) noexcept;
    CRandomDefExcSys& operator=(const CRandomDefExcSys&) = default;
    CRandomDefExcSys& operator=(CRandomDefExcSys&& src) noexcept;
    virtual ~CRandomDefExcSys();

    bool operator==(const CRandomDefExcSys& other) const;
    bool operator!=(const CRandomDefExcSys& other) const { return !(*this == other); }

    void Clear();

    // Initial output voltage of the drive.
    double GetIniDrv() const { return m_dIniDrv; }
    void SetIniDrv(double d) { m_dIniDrv = d; }
    CLIPPING_TYPE GetClippingType() const { return m_eClippingType; }
    // 0 unless the clipping type is 2.
    SOFT_CLIP_MODE GetSoftClipMode() const { return m_eSoftClipMode; }
    // Multiples of sigma; 0 unless the clipping type is 2.
    double GetSoftCfIni() const { return m_dSoftCfIni; }
    // Multiples of sigma; 0 unless the clipping type is 1.
    double GetClipSigma() const { return m_dClipSigma; }
    // Stores the type first; type 0 zeroes the three values, type 1 keeps `dValue` as the
    // sigma, type 2 keeps the mode and `dValue` as the initial crest factor (the others 0);
    // any other type returns false with only the type stored (such a record cannot be sent).
    bool SetClipSigma(CLIPPING_TYPE eType, SOFT_CLIP_MODE eMode, double dValue);
    // Output voltage limit of the drive.
    double GetClipVoltage() const { return m_dClipVoltage; }
    void SetClipVoltage(double d) { m_dClipVoltage = d; }
    bool GetClipAbortRatSpecify() const { return m_bClipAbortRatSpecify; }
    void SetClipAbortRatSpecify(bool b) { m_bClipAbortRatSpecify = b; }
    double GetClipAbortRat() const { return m_dClipAbortRat; }
    void SetClipAbortRat(double d) { m_dClipAbortRat = d; }
    HPF_TYPE GetHpfType() const { return m_eHpfType; }
    // Hz; 0 while the filter is not used.
    double GetHpfCutoff() const { return m_dHpfCutoff; }
    // Stores the type first; type 0 zeroes the cut-off, type 1 stores it (0 allowed), type 2
    // stores it unless it is exactly 0 (false, old cut-off kept); any other type returns false.
    bool SetHpfType(HPF_TYPE eType, double dCutoff);
    bool GetAveNumEnable() const { return m_bAveNumEnable; }
    // 0 after `Clear()`, 1 after a disabling `SetAveNum`.
    uint32_t GetAveNum() const { return m_ui32AveNum; }
    // Stores the flag first; enabled with 0 returns false and keeps the number.
    bool SetAveNum(bool bEnable, uint32_t ui32AveNum);

    // Version 1, then the fields in order: the sigma only for clipping type 1, the soft mode
    // and crest factor only for type 2, the averaging number only while enabled. A clipping
    // type other than 0 to 2 stops writing after the type and makes reading fail. Reading
    // clears first and again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    double m_dIniDrv = 0.0;
    CLIPPING_TYPE m_eClippingType = com_random::comrandom_def_const::CLIPPING_TYPE_NONE;
    SOFT_CLIP_MODE m_eSoftClipMode = SOFT_CLIP_MODE(0);
    double m_dSoftCfIni = 0.0;
    double m_dClipSigma = 0.0;
    double m_dClipVoltage = 0.0;
    bool m_bClipAbortRatSpecify = false;
    double m_dClipAbortRat = 0.0;
    HPF_TYPE m_eHpfType = com_random::comrandom_def_const::HPF_TYPE_NONE;
    double m_dHpfCutoff = 0.0;
    bool m_bAveNumEnable = false;
    uint32_t m_ui32AveNum = 0;
};

}  // namespace j5_plus::random
