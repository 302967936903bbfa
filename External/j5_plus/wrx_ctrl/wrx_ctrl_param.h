#pragma once

#include <cstdint>
#include <string>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::wrx_ctrl {

// The settings of the energy-manager link: whether the broker link runs at all (`MBEnable`),
// whether the manager takes part (`UseWrx`), where the broker is, the identifiers that prefix
// the topics, the heartbeat expiry (ms), the wait for readiness before excitation (s), and
// which message families the engines send. Arrives serialized with the request that starts
// the link for a test.
class CWrxCtrlParam {
public:
    static constexpr uint32_t sm_ui32Version = 3;
    // The defaults `SetDefault` gives.
    static constexpr const char* sm_pszDefaultURI = "localhost";
    static constexpr uint32_t sm_ui32DefaultPortNo = 10002;
    static constexpr const char* sm_pszDefaultJ5ID = "j5:1";
    static constexpr const char* sm_pszDefaultEmID = "em:1";
    static constexpr uint32_t sm_ui32DefaultHeartbeatTimeout = 10000;
    static constexpr uint32_t sm_ui32DefaultWStartTimeout = 60;

    CWrxCtrlParam() = default;
    CWrxCtrlParam(const CWrxCtrlParam& src) = default;
    CWrxCtrlParam(CWrxCtrlParam&& src) noexcept;  // the source is left cleared
    CWrxCtrlParam& operator=(const CWrxCtrlParam& src) = default;
    CWrxCtrlParam& operator=(CWrxCtrlParam&& src) noexcept;  // the source is left cleared
    virtual ~CWrxCtrlParam() = default;

    // Two sets with the broker link disabled are equal whatever else they hold; with it enabled
    // every field counts, `EmID` only when the manager takes part.
    bool operator==(const CWrxCtrlParam& other) const;
    bool operator!=(const CWrxCtrlParam& other) const { return !(*this == other); }

    // Everything off, empty and 0.
    void Clear();
    // The default broker (this computer, port 10002), identifiers "j5:1" and "em:1", heartbeat
    // expiry 10000 ms and wait-start time-out 60 s; the five flags stay as they are.
    void SetDefault();

    bool GetUseWrx() const { return m_bUseWrx; }
    void SetUseWrx(bool bUseWrx) { m_bUseWrx = bUseWrx; }
    const std::string& GetURI() const { return m_strURI; }
    void SetURI(const std::string& strURI) { m_strURI = strURI; }
    uint32_t GetPortNo() const { return m_ui32PortNo; }
    void SetPortNo(uint32_t ui32PortNo) { m_ui32PortNo = ui32PortNo; }
    const std::string& GetJ5ID() const { return m_strJ5ID; }
    void SetJ5ID(const std::string& strJ5ID) { m_strJ5ID = strJ5ID; }
    const std::string& GetEmID() const { return m_strEmID; }
    void SetEmID(const std::string& strEmID) { m_strEmID = strEmID; }
    uint32_t GetHeartbeatTimeout() const { return m_ui32HeartbeatTimeout; }
    void SetHeartbeatTimeout(uint32_t ui32HeartbeatTimeout) { m_ui32HeartbeatTimeout = ui32HeartbeatTimeout; }
    bool GetLowFreqFcCtrl() const { return m_bLowFreqFcCtrl; }
    void SetLowFreqFcCtrl(bool bLowFreqFcCtrl) { m_bLowFreqFcCtrl = bLowFreqFcCtrl; }
    bool GetMBEnable() const { return m_bMBEnable; }
    void SetMBEnable(bool bMBEnable) { m_bMBEnable = bMBEnable; }
    bool GetSysMonEnable() const { return m_bSysMonEnable; }
    void SetSysMonEnable(bool bSysMonEnable) { m_bSysMonEnable = bSysMonEnable; }
    bool GetSelfCheckEnable() const { return m_bSelfCheckEnable; }
    void SetSelfCheckEnable(bool bSelfCheckEnable) { m_bSelfCheckEnable = bSelfCheckEnable; }
    uint32_t GetWStartTimeout() const { return m_ui32WStartTimeout; }
    void SetWStartTimeout(uint32_t ui32WStartTimeout) { m_ui32WStartTimeout = ui32WStartTimeout; }

    // Writes version 3 and the eleven fields. Reading accepts older images: version 1 has no
    // `MBEnable`, `SysMonEnable` and `SelfCheckEnable`, versions below 3 no `WStartTimeout`
    // (they read as false and 0). A failed read leaves the set cleared.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    bool m_bUseWrx = false;
    std::string m_strURI;
    uint32_t m_ui32PortNo = 0;
    std::string m_strJ5ID;
    std::string m_strEmID;
    uint32_t m_ui32HeartbeatTimeout = 0;  // ms
    bool m_bLowFreqFcCtrl = false;
    bool m_bMBEnable = false;
    bool m_bSysMonEnable = false;
    bool m_bSelfCheckEnable = false;
    uint32_t m_ui32WStartTimeout = 0;  // s
};

}  // namespace j5_plus::wrx_ctrl
