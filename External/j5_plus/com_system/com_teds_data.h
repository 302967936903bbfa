#pragma once

// Decoded sensor data sheets (TEDS): the two record forms, one sensor's record with its memory
// decoder, and the list of several channels' records.

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::com_system {

namespace tedsdataconst {

enum TEDS_VERSION : int32_t {
    TEDS_VERSION_NONE = 0,  // no data sheet
    TEDS_VERSION_V09 = 1,   // the older form: templates 0, 1 and 24
    TEDS_VERSION_V10 = 2,   // IEEE 1451.4 template 25, accelerometer and force
};

enum SENSOR_DIRECTION : int32_t {
    SENSOR_DIRECTION_NONE = 0,
    SENSOR_DIRECTION_X = 1,
    SENSOR_DIRECTION_Y = 2,
    SENSOR_DIRECTION_Z = 3,
};

enum SENSOR_TYPE : int32_t {
    SENSOR_TYPE_NONE = 0,
    SENSOR_TYPE_ACC = 1,
    SENSOR_TYPE_FORCE = 2,
};

enum EXTEND_FUNC : int32_t {
    EXTEND_FUNC_STANDARD = 0,  // one sensitivity
    EXTEND_FUNC_EXTENDED = 1,  // low and high sensitivities with their own high-pass cut-offs
};

// Which of the two sensitivities of an extended sensor is the default: the data sheet's own
// 2-bit code, 0 to 2.
enum DEFAULT_SENSOR : int32_t {
    DEFAULT_SENSOR_0 = 0,
    DEFAULT_SENSOR_1 = 1,
    DEFAULT_SENSOR_2 = 2,
};

enum TRANS_FUNC : int32_t {
    TRANS_FUNC_NONE = 0,
    TRANS_FUNC_PRESENT = 1,  // low-pass, resonance, quality factor, slope, temperature coefficient
};

}  // namespace tedsdataconst

// The header that both data-sheet forms begin with: stored checksum, maker, model, version
// and serial number, template id.
class CComTedsDataElmHdr {
public:
    uint8_t GetCheckSum() const { return m_ui8CheckSum; }
    void SetCheckSum(uint8_t ui8Val) { m_ui8CheckSum = ui8Val; }
    uint32_t GetManufacturerID() const { return m_ui32ManufacturerID; }
    void SetManufacturerID(uint32_t ui32Val) { m_ui32ManufacturerID = ui32Val; }
    uint32_t GetModelNumber() const { return m_ui32ModelNumber; }
    void SetModelNumber(uint32_t ui32Val) { m_ui32ModelNumber = ui32Val; }
    // 0 for none, otherwise 'A' to 'Z'.
    char GetVersion() const { return m_cVersion; }
    void SetVersion(char cVal) { m_cVersion = cVal; }
    uint32_t GetVersionNumber() const { return m_ui32VersionNumber; }
    void SetVersionNumber(uint32_t ui32Val) { m_ui32VersionNumber = ui32Val; }
    uint32_t GetSerialNumber() const { return m_ui32SerialNumber; }
    void SetSerialNumber(uint32_t ui32Val) { m_ui32SerialNumber = ui32Val; }
    // 0, 1, 24 or 25.
    uint32_t GetTemplateID() const { return m_ui32TemplateID; }
    void SetTemplateID(uint32_t ui32Val) { m_ui32TemplateID = ui32Val; }

    // False, with `pDst` untouched, when it is null or shorter than 32 bytes; otherwise the 32
    // user bytes followed by zeros over the rest of `ui32Len`.
    [[nodiscard]] bool GetUserData(uint8_t* pDst, uint32_t ui32Len) const;
    // The first min(`ui32Len`, 32) bytes of `pSrc` (none when null); the rest zero.
    void SetUserData(const uint8_t* pSrc, uint32_t ui32Len);

protected:
    static constexpr uint32_t sm_ui32UserDataSize = 32;

    CComTedsDataElmHdr() = default;
    CComTedsDataElmHdr(const CComTedsDataElmHdr&) = default;
    CComTedsDataElmHdr& operator=(const CComTedsDataElmHdr&) = default;
    ~CComTedsDataElmHdr() = default;

    bool LclHdrEqual(const CComTedsDataElmHdr& other) const;
    bool LclUserDataEqual(const CComTedsDataElmHdr& other) const { return m_aUserData == other.m_aUserData; }
    void LclClearHdr();
    [[nodiscard]] bool LclWriteHdr(common::CSerialData& serial) const;
    [[nodiscard]] bool LclReadHdr(common::CSerialData& serial);
    [[nodiscard]] bool LclWriteUserData(common::CSerialData& serial) const;
    [[nodiscard]] bool LclReadUserData(common::CSerialData& serial);

private:
    uint8_t m_ui8CheckSum = 0;
    uint32_t m_ui32ManufacturerID = 0;
    uint32_t m_ui32ModelNumber = 0;
    char m_cVersion = 0;
    uint32_t m_ui32VersionNumber = 0;
    uint32_t m_ui32SerialNumber = 0;
    uint32_t m_ui32TemplateID = 0;
    std::array<uint8_t, sm_ui32UserDataSize> m_aUserData{};
};

// The version 0.9 data sheet (templates 0, 1 and 24).
class CComTedsDataElmV09 : public CComTedsDataElmHdr {
public:
    CComTedsDataElmV09() = default;
    CComTedsDataElmV09(const CComTedsDataElmV09&) = default;
    CComTedsDataElmV09& operator=(const CComTedsDataElmV09&) = default;
    // The source is left at its defaults.
    CComTedsDataElmV09(CComTedsDataElmV09&& src) noexcept;
    CComTedsDataElmV09& operator=(CComTedsDataElmV09&& src) noexcept;
    ~CComTedsDataElmV09() = default;

    // Every property, doubles exactly, and the user bytes.
    bool operator==(const CComTedsDataElmV09& other) const;
    bool operator!=(const CComTedsDataElmV09& other) const { return !(*this == other); }

    void Clear();

    // Calendar time of the calibration date, in seconds.
    int64_t GetCalibration() const { return m_i64Calibration; }
    void SetCalibration(int64_t i64Val) { m_i64Calibration = i64Val; }
    double GetSensitivity() const { return m_dSensitivity; }
    void SetSensitivity(double dVal) { m_dSensitivity = dVal; }
    double GetRefFreq() const { return m_dRefFreq; }
    void SetRefFreq(double dVal) { m_dRefFreq = dVal; }
    // True for a sensor of normal polarity.
    bool GetSensPolarity() const { return m_bSensPolarity; }
    void SetSensPolarity(bool bVal) { m_bSensPolarity = bVal; }
    double GetHighPassFc() const { return m_dHighPassFc; }
    void SetHighPassFc(double dVal) { m_dHighPassFc = dVal; }
    double GetLowPassFc() const { return m_dLowPassFc; }
    void SetLowPassFc(double dVal) { m_dLowPassFc = dVal; }
    double GetResonanceFreq() const { return m_dResonanceFreq; }
    void SetResonanceFreq(double dVal) { m_dResonanceFreq = dVal; }
    double GetQualityFactor() const { return m_dQualityFactor; }
    void SetQualityFactor(double dVal) { m_dQualityFactor = dVal; }
    double GetAmpSlope() const { return m_dAmpSlope; }
    void SetAmpSlope(double dVal) { m_dAmpSlope = dVal; }
    double GetTempCoeff() const { return m_dTempCoeff; }
    void SetTempCoeff(double dVal) { m_dTempCoeff = dVal; }
    double GetRefTemp() const { return m_dRefTemp; }
    void SetRefTemp(double dVal) { m_dRefTemp = dVal; }
    tedsdataconst::SENSOR_DIRECTION GetSensDirection() const { return m_eSensDirection; }
    void SetSensDirection(tedsdataconst::SENSOR_DIRECTION eVal) { m_eSensDirection = eVal; }
    uint32_t GetMeasLcationID() const { return m_ui32MeasLcationID; }
    void SetMeasLcationID(uint32_t ui32Val) { m_ui32MeasLcationID = ui32Val; }
    double GetPhaseCorrect() const { return m_dPhaseCorrect; }
    void SetPhaseCorrect(double dVal) { m_dPhaseCorrect = dVal; }

    // Writes in writing mode, reads once finalized. False for a null buffer or at the first
    // failed item; a failed read leaves the record cleared.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    int64_t m_i64Calibration = 0;
    double m_dSensitivity = 0.0;
    double m_dRefFreq = 0.0;
    bool m_bSensPolarity = true;
    double m_dHighPassFc = 0.0;
    double m_dLowPassFc = 0.0;
    double m_dResonanceFreq = 0.0;
    double m_dQualityFactor = 0.0;
    double m_dAmpSlope = 0.0;
    double m_dTempCoeff = 0.0;
    double m_dRefTemp = 0.0;
    tedsdataconst::SENSOR_DIRECTION m_eSensDirection = tedsdataconst::SENSOR_DIRECTION_NONE;
    uint32_t m_ui32MeasLcationID = 0;
    double m_dPhaseCorrect = 0.0;
};

// The version 1.0 data sheet: the IEEE 1451.4 basic data sheet and template 25. Values are
// kept as decoded, in that template's units; every field is written whatever the selectors say.
class CComTedsDataElmV10 : public CComTedsDataElmHdr {
public:
    CComTedsDataElmV10() = default;
    CComTedsDataElmV10(const CComTedsDataElmV10&) = default;
    CComTedsDataElmV10& operator=(const CComTedsDataElmV10&) = default;
    // The source is left at its defaults.
    CComTedsDataElmV10(CComTedsDataElmV10&& src) noexcept;
    CComTedsDataElmV10& operator=(CComTedsDataElmV10&& src) noexcept;
    ~CComTedsDataElmV10() = default;

    // Every property, doubles exactly, the initials as strings, and the user bytes.
    bool operator==(const CComTedsDataElmV10& other) const;
    bool operator!=(const CComTedsDataElmV10& other) const { return !(*this == other); }

    void Clear();

    tedsdataconst::SENSOR_TYPE GetSensType() const { return m_eSensType; }
    void SetSensType(tedsdataconst::SENSOR_TYPE eVal) { m_eSensType = eVal; }
    tedsdataconst::EXTEND_FUNC GetExtendFunc() const { return m_eExtendFunc; }
    void SetExtendFunc(tedsdataconst::EXTEND_FUNC eVal) { m_eExtendFunc = eVal; }
    // Sensitivity and its high-pass cut-off of a standard sensor.
    double GetSensitivity() const { return m_dSensitivity; }
    void SetSensitivity(double dVal) { m_dSensitivity = dVal; }
    double GetHighPassFc() const { return m_dHighPassFc; }
    void SetHighPassFc(double dVal) { m_dHighPassFc = dVal; }
    tedsdataconst::DEFAULT_SENSOR GetDefaultSens() const { return m_eDefaultSens; }
    void SetDefaultSens(tedsdataconst::DEFAULT_SENSOR eVal) { m_eDefaultSens = eVal; }
    bool GetMultiMode() const { return m_bMultiMode; }
    void SetMultiMode(bool bVal) { m_bMultiMode = bVal; }
    // The two sensitivities of an extended sensor and their high-pass cut-offs.
    double GetLowSensitivity() const { return m_dLowSensitivity; }
    void SetLowSensitivity(double dVal) { m_dLowSensitivity = dVal; }
    double GetHighSensitivity() const { return m_dHighSensitivity; }
    void SetHighSensitivity(double dVal) { m_dHighSensitivity = dVal; }
    double GetLowSensHighPassFc() const { return m_dLowSensHighPassFc; }
    void SetLowSensHighPassFc(double dVal) { m_dLowSensHighPassFc = dVal; }
    double GetHighSensHighPassFc() const { return m_dHighSensHighPassFc; }
    void SetHighSensHighPassFc(double dVal) { m_dHighSensHighPassFc = dVal; }
    tedsdataconst::SENSOR_DIRECTION GetSensDirection() const { return m_eSensDirection; }
    void SetSensDirection(tedsdataconst::SENSOR_DIRECTION eVal) { m_eSensDirection = eVal; }
    // Weight of the sensor.
    double GetTransWeight() const { return m_dTransWeight; }
    void SetTransWeight(double dVal) { m_dTransWeight = dVal; }
    bool GetSensPolarity() const { return m_bSensPolarity; }
    void SetSensPolarity(bool bVal) { m_bSensPolarity = bVal; }
    tedsdataconst::TRANS_FUNC GetTransFunc() const { return m_eTransFunc; }
    void SetTransFunc(tedsdataconst::TRANS_FUNC eVal) { m_eTransFunc = eVal; }
    double GetLowPassFc() const { return m_dLowPassFc; }
    void SetLowPassFc(double dVal) { m_dLowPassFc = dVal; }
    double GetResonanceFreq() const { return m_dResonanceFreq; }
    void SetResonanceFreq(double dVal) { m_dResonanceFreq = dVal; }
    double GetQualityFactor() const { return m_dQualityFactor; }
    void SetQualityFactor(double dVal) { m_dQualityFactor = dVal; }
    double GetAmpSlope() const { return m_dAmpSlope; }
    void SetAmpSlope(double dVal) { m_dAmpSlope = dVal; }
    double GetTempCoeff() const { return m_dTempCoeff; }
    void SetTempCoeff(double dVal) { m_dTempCoeff = dVal; }
    double GetRefFreq() const { return m_dRefFreq; }
    void SetRefFreq(double dVal) { m_dRefFreq = dVal; }
    double GetRefTemp() const { return m_dRefTemp; }
    void SetRefTemp(double dVal) { m_dRefTemp = dVal; }
    // Calendar time of the calibration date, in seconds.
    int64_t GetCalibration() const { return m_i64Calibration; }
    void SetCalibration(int64_t i64Val) { m_i64Calibration = i64Val; }
    // Initials of the calibrating person, up to three letters.
    const std::string& GetCalibInitial() const { return m_strCalibInitial; }
    void SetCalibInitial(const std::string& strVal) { m_strCalibInitial = strVal; }
    // Days.
    uint32_t GetCalibPeriod() const { return m_ui32CalibPeriod; }
    void SetCalibPeriod(uint32_t ui32Val) { m_ui32CalibPeriod = ui32Val; }
    uint32_t GetMeasLcationID() const { return m_ui32MeasLcationID; }
    void SetMeasLcationID(uint32_t ui32Val) { m_ui32MeasLcationID = ui32Val; }

    // Writes in writing mode, reads once finalized. False for a null buffer or at the first
    // failed item; a failed read leaves the record cleared.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    tedsdataconst::SENSOR_TYPE m_eSensType = tedsdataconst::SENSOR_TYPE_NONE;
    tedsdataconst::EXTEND_FUNC m_eExtendFunc = tedsdataconst::EXTEND_FUNC_STANDARD;
    double m_dSensitivity = 0.0;
    double m_dHighPassFc = 0.0;
    tedsdataconst::DEFAULT_SENSOR m_eDefaultSens = tedsdataconst::DEFAULT_SENSOR_0;
    bool m_bMultiMode = false;
    double m_dLowSensitivity = 0.0;
    double m_dHighSensitivity = 0.0;
    double m_dLowSensHighPassFc = 0.0;
    double m_dHighSensHighPassFc = 0.0;
    tedsdataconst::SENSOR_DIRECTION m_eSensDirection = tedsdataconst::SENSOR_DIRECTION_NONE;
    double m_dTransWeight = 0.0;
    bool m_bSensPolarity = true;
    tedsdataconst::TRANS_FUNC m_eTransFunc = tedsdataconst::TRANS_FUNC_NONE;
    double m_dLowPassFc = 0.0;
    double m_dResonanceFreq = 0.0;
    double m_dQualityFactor = 0.0;
    double m_dAmpSlope = 0.0;
    double m_dTempCoeff = 0.0;
    double m_dRefFreq = 0.0;
    double m_dRefTemp = 0.0;
    int64_t m_i64Calibration = 0;
    std::string m_strCalibInitial;
    uint32_t m_ui32CalibPeriod = 0;
    uint32_t m_ui32MeasLcationID = 0;
};

// One sensor's data sheet as the board read and decoded it from an input channel: the
// channel, which form it holds (with the owned record of that form), the checksum computed
// over the memory image and the family code of the memory chip.
class CComTedsDataElm {
public:
    CComTedsDataElm() = default;
    // Deep copies of the record of the current form.
    CComTedsDataElm(const CComTedsDataElm& src);
    CComTedsDataElm& operator=(const CComTedsDataElm& src);
    // The target takes the record over; the source is left cleared.
    CComTedsDataElm(CComTedsDataElm&& src) noexcept;
    CComTedsDataElm& operator=(CComTedsDataElm&& src) noexcept;
    ~CComTedsDataElm();

    // Channel, version, checksum and family; for versions 1 and 2 also the records of that
    // form, which must both be present.
    bool operator==(const CComTedsDataElm& other) const;
    bool operator!=(const CComTedsDataElm& other) const { return !(*this == other); }

    // Module and channel -1, version 0, checksum and family 0, no record.
    void Clear();

    int32_t GetModuleID() const { return m_i32ModuleID; }
    void SetModuleID(int32_t i32Val) { m_i32ModuleID = i32Val; }
    int32_t GetChNo() const { return m_i32ChNo; }
    void SetChNo(int32_t i32Val) { m_i32ChNo = i32Val; }
    // Computed over the memory image by the decoder; compare it with the stored one.
    uint8_t GetCheckSum() const { return m_ui8CheckSum; }
    void SetCheckSum(uint8_t ui8Val) { m_ui8CheckSum = ui8Val; }
    // Family code of the sensor's memory chip (20 or 45).
    uint8_t GetFamily() const { return m_ui8Family; }
    void SetFamily(uint8_t ui8Val) { m_ui8Family = ui8Val; }
    tedsdataconst::TEDS_VERSION GetTedsVersion() const { return m_eTedsVersion; }
    // Stores the version and gives the record a fresh default record of that form; false,
    // with no record, for any version but 1 and 2.
    bool SetTedsVersion(tedsdataconst::TEDS_VERSION eVersion);

    // The record of that form; while none is held, a default record.
    const CComTedsDataElmV09& GetTedsDataElmV09() const;
    const CComTedsDataElmV10& GetTedsDataElmV10() const;
    // Copies into the held record; false when the version is not that form's or none is held.
    [[nodiscard]] bool SetTedsDataElmV09(const CComTedsDataElmV09& rec);
    [[nodiscard]] bool SetTedsDataElmV10(const CComTedsDataElmV10& rec);

    // The sensitivity of the held record, 0 without one; an extended version 1.0 sensor keeps
    // its sensitivities elsewhere and gives 0 here.
    double GetSensitivity() const;

    // Decodes the memory image read from a sensor (`ui8Family` 20 or 45; `ui32Len` bytes) into
    // this record, which is cleared first; the computed checksum covers the checksummed area as
    // far as the image reaches. False for a null or empty image, one too short for its
    // template id or for every field of its template, an unknown template, an invalid letter,
    // direction or default-sensitivity code, and for a force sensor, whose sensitivity this
    // decoder cannot read. After a failure the record keeps the fields decoded before it;
    // callers discard it.
    [[nodiscard]] bool ConvertToTedsDataElm(uint8_t ui8Family, const uint8_t* pui8Data, uint32_t ui32Len);

    // Writes in writing mode, reads once finalized. Writing fails, after the version, for a
    // version 1 or 2 without its record or for any other non-zero version; reading a version
    // other than 0, 1 and 2 fails. A failed read leaves the record cleared.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

protected:
    // The decoding steps; each template step reads from the reader's byte position, bits left
    // and bit offset within the byte, and moves them on.
    [[nodiscard]] bool LclConvertToTedsDataElmV09(const uint8_t* pui8Data, uint32_t ui32Len);
    [[nodiscard]] bool LclConvertToTedsDataElmV10(const uint8_t* pui8Data, uint32_t ui32Len,
                                                  bool bCheckSumFirst);
    [[nodiscard]] bool LclConvertToTempleteV09_0(const uint8_t*& pui8Pos, uint32_t& ui32BitsLeft,
                                                 uint32_t& ui32BitOffset);
    [[nodiscard]] bool LclConvertToTempleteV09_1(const uint8_t*& pui8Pos, uint32_t& ui32BitsLeft,
                                                 uint32_t& ui32BitOffset);
    [[nodiscard]] bool LclConvertToTempleteV09_24(const uint8_t*& pui8Pos, uint32_t& ui32BitsLeft,
                                                  uint32_t& ui32BitOffset);
    // A fresh default record of the current form (none for versions other than 1 and 2).
    void LclAllocTedsData();

private:
    int32_t m_i32ModuleID = -1;
    int32_t m_i32ChNo = -1;
    tedsdataconst::TEDS_VERSION m_eTedsVersion = tedsdataconst::TEDS_VERSION_NONE;
    std::unique_ptr<CComTedsDataElmV09> m_pTedsDataElmV09;
    std::unique_ptr<CComTedsDataElmV10> m_pTedsDataElmV10;
    uint8_t m_ui8CheckSum = 0;
    uint8_t m_ui8Family = 0;
};

// The data sheets of several channels, in insertion order.
class CComTedsDataInfo {
public:
    using TedsDataElmList = std::list<CComTedsDataElm>;

    CComTedsDataInfo() = default;
    CComTedsDataInfo(const CComTedsDataInfo&) = default;
    CComTedsDataInfo(CComTedsDataInfo&&) noexcept = default;
    CComTedsDataInfo& operator=(const CComTedsDataInfo&) = default;
    CComTedsDataInfo& operator=(CComTedsDataInfo&&) noexcept = default;
    ~CComTedsDataInfo() = default;

    bool operator==(const CComTedsDataInfo& other) const;
    bool operator!=(const CComTedsDataInfo& other) const { return !(*this == other); }

    void Add(const CComTedsDataElm& elm) { m_lstElm.push_back(elm); }
    void Add(CComTedsDataElm&& elm) { m_lstElm.push_back(std::move(elm)); }
    // Before the element at the index; false, nothing changed, when the index is not below
    // the count.
    [[nodiscard]] bool Insert(uint64_t ui64Index, const CComTedsDataElm& elm);
    [[nodiscard]] bool Change(uint64_t ui64Index, const CComTedsDataElm& elm);
    void Clear() { m_lstElm.clear(); }
    void DeleteAll() { m_lstElm.clear(); }

    // An index not below the count throws `std::out_of_range`.
    const CComTedsDataElm& GetElmByIndex(uint64_t ui64Index) const;
    CComTedsDataElm& GetElmByIndex(uint64_t ui64Index);
    const CComTedsDataElm& operator[](uint64_t ui64Index) const { return GetElmByIndex(ui64Index); }
    CComTedsDataElm& operator[](uint64_t ui64Index) { return GetElmByIndex(ui64Index); }
    uint64_t GetElmNum() const { return m_lstElm.size(); }

    const TedsDataElmList& GetTedsDataElmList() const { return m_lstElm; }
    void SetTedsDataElmList(const TedsDataElmList& lst) { m_lstElm = lst; }

    // Writes in writing mode, reads once finalized. False for a null buffer or at the first
    // failed item; a failed read leaves the list empty.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    TedsDataElmList m_lstElm;
};

}  // namespace j5_plus::com_system
