#pragma once

#include "wrx_ctrl/wrx_ctrl_def.h"
#include "wrx_ctrl/wrx_ctrl_error_info.h"

#include <cstdint>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::wrx_ctrl {

// What a control engine knows of the energy manager during a test: the link's last error, the
// manager's state, whether excitation may start or waits for the manager, and the manager's
// last error report. The engine fills it from the link's callbacks and serializes it with its
// run-time status; the engine's own lock guards it.
class CWrxCtrlStat {
public:
    static constexpr uint32_t sm_ui32Version = 1;

    CWrxCtrlStat() = default;
    CWrxCtrlStat(const CWrxCtrlStat& src) = default;
    CWrxCtrlStat(CWrxCtrlStat&& src) noexcept;  // the source is left cleared
    CWrxCtrlStat& operator=(const CWrxCtrlStat& src) = default;
    CWrxCtrlStat& operator=(CWrxCtrlStat&& src) noexcept;  // the source is left cleared
    virtual ~CWrxCtrlStat() = default;

    bool operator==(const CWrxCtrlStat& other) const;
    bool operator!=(const CWrxCtrlStat& other) const { return !(*this == other); }

    void Clear();
    // Forgets the error: no error kind, no report. The manager state and both excitation flags
    // stay.
    void ClearErrorInfo();

    wrxctrldef::WRX_ERROR GetWrxError() const { return m_eWrxError; }
    void SetWrxError(wrxctrldef::WRX_ERROR eWrxError) { m_eWrxError = eWrxError; }
    wrxctrldef::EM_STATE GetEmState() const { return m_eEmState; }
    void SetEmState(wrxctrldef::EM_STATE eEmState) { m_eEmState = eEmState; }
    bool GetEnableStartExcite() const { return m_bEnableStartExcite; }
    void SetEnableStartExcite(bool bEnable) { m_bEnableStartExcite = bEnable; }
    // Set only by `SetErrorInfo`.
    bool GetErrorInfoAvailable() const { return m_bErrorInfoAvailable; }
    const CWrxCtrlErrorInfo& GetErrorInfo() const { return m_ErrorInfo; }
    void SetErrorInfo(const CWrxCtrlErrorInfo& info);
    bool GetWaitStartExcite() const { return m_bWaitStartExcite; }
    void SetWaitStartExcite(bool bWait) { m_bWaitStartExcite = bWait; }

    // Version 1, the error kind and state as unsigned 32-bit values, the two flags, the report
    // with its own version, the waiting flag. A failed read leaves the status cleared.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    wrxctrldef::WRX_ERROR m_eWrxError = wrxctrldef::WRX_ERROR_NONE;
    wrxctrldef::EM_STATE m_eEmState = wrxctrldef::EM_STATE_NONE;
    bool m_bEnableStartExcite = false;
    bool m_bErrorInfoAvailable = false;
    CWrxCtrlErrorInfo m_ErrorInfo;
    bool m_bWaitStartExcite = false;
};

}  // namespace j5_plus::wrx_ctrl
