#pragma once

#include <string>
#include <utility>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::com_def {

// The settings of the safety check run before excitation: a frequency-range check and a force
// check from the moving masses (kg) and the frequency limits (Hz). A plain value used by one
// thread at a time.
class CComDefSafetyCheckInfo {
public:
    CComDefSafetyCheckInfo() = default;
    CComDefSafetyCheckInfo(const CComDefSafetyCheckInfo& src) = default;
    // The source is left as a default record.
    CComDefSafetyCheckInfo(CComDefSafetyCheckInfo&& src) noexcept;
    CComDefSafetyCheckInfo& operator=(const CComDefSafetyCheckInfo& src);
    CComDefSafetyCheckInfo& operator=(CComDefSafetyCheckInfo&& src) noexcept;
    ~CComDefSafetyCheckInfo() = default;

    // Every field exactly (a NaN equals nothing).
    bool operator==(const CComDefSafetyCheckInfo& other) const;
    bool operator!=(const CComDefSafetyCheckInfo& other) const { return !(*this == other); }

    void Clear();

    std::string GetName() const { return m_strName; }
    void SetName(std::string strName) { m_strName = std::move(strName); }
    bool GetFreqRange() const { return m_bFreqRange; }
    void SetFreqRange(bool bCheck) { m_bFreqRange = bCheck; }
    double GetMaxFreq() const { return m_dMaxFreq; }
    void SetMaxFreq(double dFreq) { m_dMaxFreq = dFreq; }
    double GetMinFreq() const { return m_dMinFreq; }
    void SetMinFreq(double dFreq) { m_dMinFreq = dFreq; }
    bool GetCheckForce() const { return m_bCheckForce; }
    void SetCheckForce(bool bCheck) { m_bCheckForce = bCheck; }
    double GetTestItemMass() const { return m_dTestItemMass; }
    void SetTestItemMass(double dMass) { m_dTestItemMass = dMass; }
    double GetTableMass() const { return m_dTableMass; }
    void SetTableMass(double dMass) { m_dTableMass = dMass; }
    double GetJigMass() const { return m_dJigMass; }
    void SetJigMass(double dMass) { m_dJigMass = dMass; }
    double GetOtherMass() const { return m_dOtherMass; }
    void SetOtherMass(double dMass) { m_dOtherMass = dMass; }

    // Version 1 and the fields in order. Reading clears first and again on failure. False for
    // a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    bool LclRead(common::CSerialData& serial);

    std::string m_strName;
    bool m_bFreqRange = false;
    double m_dMaxFreq = 0.0;
    double m_dMinFreq = 0.0;
    bool m_bCheckForce = false;
    double m_dTestItemMass = 0.0;
    double m_dTableMass = 0.0;
    double m_dJigMass = 0.0;
    double m_dOtherMass = 0.0;
};

}  // namespace j5_plus::com_def
