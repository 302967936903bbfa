#pragma once

#include <cstdint>
#include <string>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::wrx_ctrl {

// One error report of the energy manager: its text, its code, when it happened (as the manager
// tells it) and a value that goes with it.
class CWrxCtrlErrorInfo {
public:
    static constexpr uint32_t sm_ui32Version = 1;

    CWrxCtrlErrorInfo() = default;
    CWrxCtrlErrorInfo(const CWrxCtrlErrorInfo& src) = default;
    CWrxCtrlErrorInfo(CWrxCtrlErrorInfo&& src) noexcept;  // the source is left cleared
    CWrxCtrlErrorInfo& operator=(const CWrxCtrlErrorInfo& src) = default;
    CWrxCtrlErrorInfo& operator=(CWrxCtrlErrorInfo&& src) noexcept;  // the source is left cleared
    virtual ~CWrxCtrlErrorInfo() = default;

    bool operator==(const CWrxCtrlErrorInfo& other) const;
    bool operator!=(const CWrxCtrlErrorInfo& other) const { return !(*this == other); }

    void Clear();

    const std::string& GetError() const { return m_strError; }
    void SetError(const std::string& strError) { m_strError = strError; }
    uint32_t GetErrorID() const { return m_ui32ErrorID; }
    void SetErrorID(uint32_t ui32ErrorID) { m_ui32ErrorID = ui32ErrorID; }
    uint64_t GetErrorTime() const { return m_ui64ErrorTime; }
    void SetErrorTime(uint64_t ui64ErrorTime) { m_ui64ErrorTime = ui64ErrorTime; }
    double GetAuxValue() const { return m_dAuxValue; }
    void SetAuxValue(double dAuxValue) { m_dAuxValue = dAuxValue; }

    // Writes in writing mode, reads once finalized: version 1, then the four fields. False for a
    // null buffer or at the first item that fails; a failed read leaves the report cleared.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    std::string m_strError;
    uint32_t m_ui32ErrorID = 0;
    uint64_t m_ui64ErrorTime = 0;
    double m_dAuxValue = 0.0;
};

}  // namespace j5_plus::wrx_ctrl
