#pragma once

#include "com_def/comdef_const.h"

#include <cstdint>
#include <string>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::random {

// How the measured data of a random test are saved: where, under which names, how often, at
// the end or above a level, and as CSV. The editing side acts on it; the engine only carries
// it. A plain value used by one thread at a time.
class CRandomDefSaveData {
public:
    using DATASAVE_PERIOD = com_def::comdefconst::DATASAVE_PERIOD;
    static constexpr DATASAVE_PERIOD DATASAVE_PERIOD_NONE = DATASAVE_PERIOD(0);
    static constexpr DATASAVE_PERIOD DATASAVE_PERIOD_INTERVAL = DATASAVE_PERIOD(1);
    static constexpr DATASAVE_PERIOD DATASAVE_PERIOD_SPAN_COUNT = DATASAVE_PERIOD(2);

    CRandomDefSaveData() = default;
    CRandomDefSaveData(const CRandomDefSaveData&) = default;
    // The source is left as after `Clear()`.
    CRandomDefSaveData(CRandomDefSaveData&& src) noexcept;
    CRandomDefSaveData& operator=(const CRandomDefSaveData& src);
    CRandomDefSaveData& operator=(CRandomDefSaveData&& src) noexcept;
    virtual ~CRandomDefSaveData();

    bool operator==(const CRandomDefSaveData& other) const;
    bool operator!=(const CRandomDefSaveData& other) const { return !(*this == other); }

    // Saving on, everything else 0 or empty.
    void Clear();

    bool GetSaveEnable() const { return m_bSaveEnable; }
    void SetSaveEnable(bool b) { m_bSaveEnable = b; }
    bool GetSavePathEnable() const { return m_bSavePathEnable; }
    void SetSavePathEnable(bool b) { m_bSavePathEnable = b; }
    // Sent only while `SavePathEnable`.
    std::string GetSavePath() const { return m_strSavePath; }
    void SetSavePath(std::string str) { m_strSavePath = std::move(str); }
    bool GetTestPrefix() const { return m_bTestPrefix; }
    void SetTestPrefix(bool b) { m_bTestPrefix = b; }
    // The file-name prefix; sent only while `TestPrefix` is false.
    const std::string& GetPrefixName() const { return m_strPrefixName; }
    void SetPrefixName(std::string str) { m_strPrefixName = std::move(str); }
    uint32_t GetSeqNoBeg() const { return m_ui32SeqNoBeg; }
    void SetSeqNoBeg(uint32_t ui32) { m_ui32SeqNoBeg = ui32; }
    uint32_t GetSeqNoMinDigit() const { return m_ui32SeqNoMinDigit; }
    void SetSeqNoMinDigit(uint32_t ui32) { m_ui32SeqNoMinDigit = ui32; }
    // 0 no periodic saving, 1 by `SaveInterval`, 2 by `SaveSpanCount`; other values cannot be
    // sent.
    DATASAVE_PERIOD GetDataSavePeriod() const { return m_eDataSavePeriod; }
    void SetDataSavePeriod(DATASAVE_PERIOD e) { m_eDataSavePeriod = e; }
    uint32_t GetSaveInterval() const { return m_ui32SaveInterval; }
    void SetSaveInterval(uint32_t ui32) { m_ui32SaveInterval = ui32; }
    uint32_t GetSaveSpanCount() const { return m_ui32SaveSpanCount; }
    void SetSaveSpanCount(uint32_t ui32) { m_ui32SaveSpanCount = ui32; }
    bool GetSaveEnd() const { return m_bSaveEnd; }
    void SetSaveEnd(bool b) { m_bSaveEnd = b; }
    bool GetSaveLevelEnable() const { return m_bSaveLevelEnable; }
    void SetSaveLevelEnable(bool b) { m_bSaveLevelEnable = b; }
    // Sent only while `SaveLevelEnable`.
    double GetSaveLevel() const { return m_dSaveLevel; }
    void SetSaveLevel(double d) { m_dSaveLevel = d; }
    bool GetSaveCsv() const { return m_bSaveCsv; }
    void SetSaveCsv(bool b) { m_bSaveCsv = b; }
    bool GetUploadCsv() const { return m_bUploadCsv; }
    void SetUploadCsv(bool b) { m_bUploadCsv = b; }

    // Version 1, then the fields in order under their conditions; a period other than 0 to 2
    // stops writing after it and makes reading fail. Values not sent read back as after
    // `Clear()`. Reading clears first and again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    bool m_bSaveEnable = true;
    bool m_bSavePathEnable = false;
    std::string m_strSavePath;
    bool m_bTestPrefix = false;
    std::string m_strPrefixName;
    uint32_t m_ui32SeqNoBeg = 0;
    uint32_t m_ui32SeqNoMinDigit = 0;
    DATASAVE_PERIOD m_eDataSavePeriod = DATASAVE_PERIOD_NONE;
    uint32_t m_ui32SaveInterval = 0;
    uint32_t m_ui32SaveSpanCount = 0;
    bool m_bSaveEnd = false;
    bool m_bSaveLevelEnable = false;
    double m_dSaveLevel = 0.0;
    bool m_bSaveCsv = false;
    bool m_bUploadCsv = false;
};

}  // namespace j5_plus::random
