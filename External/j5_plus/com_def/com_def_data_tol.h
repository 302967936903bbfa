#pragma once

#include "common/data_array/data_array_float_t_private.h"

#include <cstdint>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::com_def {

// The limit bands of a control profile, one value per point of the profile: the abort upper
// band always, and the abort lower, alarm upper and alarm lower bands each while its enable
// flag is set. The sine and random tolerance records fill it; the engines check responses
// against it. A band whose flag is clear does not count: it is not compared, copied by
// assignment or serialized. A plain value used by one thread at a time.
class CComDefDataTol {
public:
    using CDataArray = common::CDataArrayFloatT<double>;

    CComDefDataTol() = default;
    // Copies every flag and band.
    CComDefDataTol(const CComDefDataTol& src) = default;
    // Takes the bands; the source's flags become false.
    CComDefDataTol(CComDefDataTol&& src) noexcept;
    // Clears this record, then takes the abort upper band, the flags and the enabled bands
    // (moving: takes them over and leaves the source cleared).
    CComDefDataTol& operator=(const CComDefDataTol& src);
    CComDefDataTol& operator=(CComDefDataTol&& src) noexcept;
    virtual ~CComDefDataTol();

    // Abort upper bands and the three flags equal, and each enabled band equal.
    bool operator==(const CComDefDataTol& other) const;
    bool operator!=(const CComDefDataTol& other) const { return !(*this == other); }

    // Flags false, every band empty.
    void Clear();

    // Copies the array into the band; the setters of the optional bands also enable them.
    void SetAbortUpper(const CDataArray& aBand) { m_aAbortUpper = aBand; }
    void SetAbortLower(const CDataArray& aBand);
    void SetAlarmUpper(const CDataArray& aBand);
    void SetAlarmLower(const CDataArray& aBand);

    // Ring copy of `ui64Count` values from `src` into the band (the array's `Copy`, with its
    // error lines); the flags do not change.
    bool CopyAbortUpper(const CDataArray& src, uint64_t ui64SrcStart, uint64_t ui64DstStart,
                        uint64_t ui64Count);
    bool CopyAbortLower(const CDataArray& src, uint64_t ui64SrcStart, uint64_t ui64DstStart,
                        uint64_t ui64Count);
    bool CopyAlarmUpper(const CDataArray& src, uint64_t ui64SrcStart, uint64_t ui64DstStart,
                        uint64_t ui64Count);
    bool CopyAlarmLower(const CDataArray& src, uint64_t ui64SrcStart, uint64_t ui64DstStart,
                        uint64_t ui64Count);

    const CDataArray& GetAbortUpper() const { return m_aAbortUpper; }
    const CDataArray& GetAbortLower() const { return m_aAbortLower; }
    const CDataArray& GetAlarmUpper() const { return m_aAlarmUpper; }
    const CDataArray& GetAlarmLower() const { return m_aAlarmLower; }
    bool GetAbortLowerEnable() const { return m_bAbortLowerEnable; }
    bool GetAlarmUpperEnable() const { return m_bAlarmUpperEnable; }
    bool GetAlarmLowerEnable() const { return m_bAlarmLowerEnable; }

    // Version 1, the abort upper band, then each flag as one byte followed by its band when set.
    // Reading clears first and clears again on failure; a failed write stops where it failed.
    // False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    void LclTakeEnabled(const CComDefDataTol& src);
    bool LclWrite(common::CSerialData& serial);
    bool LclRead(common::CSerialData& serial);

    CDataArray m_aAbortUpper;
    bool m_bAbortLowerEnable = false;
    CDataArray m_aAbortLower;
    bool m_bAlarmUpperEnable = false;
    CDataArray m_aAlarmUpper;
    bool m_bAlarmLowerEnable = false;
    CDataArray m_aAlarmLower;
};

// The limit bands of a profile with an observation band beside them.
class CComDefDataProfTol : public CComDefDataTol {
public:
    CComDefDataProfTol() = default;
    CComDefDataProfTol(const CComDefDataProfTol& src) = default;
    CComDefDataProfTol(CComDefDataProfTol&& src) noexcept;
    CComDefDataProfTol& operator=(const CComDefDataProfTol& src);
    CComDefDataProfTol& operator=(CComDefDataProfTol&& src) noexcept;
    ~CComDefDataProfTol() override;

    bool operator==(const CComDefDataProfTol& other) const;
    bool operator!=(const CComDefDataProfTol& other) const { return !(*this == other); }

    // The base part and the observation band.
    void Clear();

    const CDataArray& GetObserve() const { return m_aObserve; }
    void SetObserve(const CDataArray& aBand) { m_aObserve = aBand; }

    // Version 1, the whole base form (with its own version), the observation band. Reading
    // clears first and clears again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    CDataArray m_aObserve;
};

}  // namespace j5_plus::com_def
