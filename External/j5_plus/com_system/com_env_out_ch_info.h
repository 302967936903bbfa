#pragma once

#include <cstdint>
#include <string>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::com_system {

// One output channel of an excitation group: a drive or auxiliary output, found by the id of
// its module and its channel number there. The board access sets up its outputs from these.
class CComEnvOutChInfo {
public:
    // The PC side's codes 1001-1003 map onto 1-3; 0 only before the kind is set.
    enum OUTCH_TYPE : int32_t {
        OUTCH_TYPE_NONE = 0,
        OUTCH_TYPE_DRIVE = 1,    // drive output of the excitation group
        OUTCH_TYPE_AUX_OSC = 2,  // auxiliary sine output beside the drive
        OUTCH_TYPE_AUX = 3,      // auxiliary output
    };

    CComEnvOutChInfo() = default;
    CComEnvOutChInfo(const CComEnvOutChInfo&) = default;
    CComEnvOutChInfo(CComEnvOutChInfo&&) noexcept = default;
    CComEnvOutChInfo& operator=(const CComEnvOutChInfo&) = default;
    CComEnvOutChInfo& operator=(CComEnvOutChInfo&&) noexcept = default;
    virtual ~CComEnvOutChInfo() = default;

    bool operator==(const CComEnvOutChInfo& other) const;
    bool operator!=(const CComEnvOutChInfo& other) const { return !(*this == other); }

    void Clear();

    const std::string& GetName() const { return m_strName; }
    void SetName(const std::string& strName) { m_strName = strName; }
    int32_t GetModuleID() const { return m_i32ModuleID; }
    void SetModuleID(int32_t i32ModuleID) { m_i32ModuleID = i32ModuleID; }
    int32_t GetChNo() const { return m_i32ChNo; }
    void SetChNo(int32_t i32ChNo) { m_i32ChNo = i32ChNo; }
    // True: normal polarity; false: the output is inverted.
    bool GetPolarity() const { return m_bPolarity; }
    void SetPolarity(bool bPolarity) { m_bPolarity = bPolarity; }
    OUTCH_TYPE GetOutChType() const { return m_eOutChType; }
    void SetOutChType(OUTCH_TYPE eType) { m_eOutChType = eType; }

    // Writes in writing mode, reads once finalized. False for a null buffer or at the first
    // failed item; a failed read leaves the channel cleared.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    std::string m_strName;
    int32_t m_i32ModuleID = 0;
    int32_t m_i32ChNo = 0;
    bool m_bPolarity = true;
    OUTCH_TYPE m_eOutChType = OUTCH_TYPE_NONE;
};

}  // namespace j5_plus::com_system
