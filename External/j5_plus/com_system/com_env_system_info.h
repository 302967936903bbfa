#pragma once

#include "com_system/com_env_exc_sys.h"
#include "com_system/com_env_inp_info.h"
#include "com_system/com_env_rmt_ctrl.h"
#include "com_system/com_module_info.h"

#include <cstdint>
#include <list>
#include <utility>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::com_system {

// The controller side's description of the hardware one test uses: modules, excitation
// systems, input environments and contact assignments. The PC side sends it with every test
// start; control engines and the board access take limits, ratings, channels, sensitivities
// and contacts from it. The three lists are independent of each other.
class CComEnvSystemInfo {
public:
    using EnvExcSysList = std::list<CComEnvExcSys>;
    using EnvInpInfoList = std::list<CComEnvInpInfo>;
    using EnvRmtCtrlList = std::list<CComEnvRmtCtrl>;

    CComEnvSystemInfo() = default;
    CComEnvSystemInfo(const CComEnvSystemInfo&) = default;
    CComEnvSystemInfo(CComEnvSystemInfo&&) noexcept = default;
    CComEnvSystemInfo& operator=(const CComEnvSystemInfo&) = default;
    CComEnvSystemInfo& operator=(CComEnvSystemInfo&&) noexcept = default;
    virtual ~CComEnvSystemInfo() = default;

    bool operator==(const CComEnvSystemInfo& other) const;
    bool operator!=(const CComEnvSystemInfo& other) const { return !(*this == other); }

    const CComModuleInfo& GetModuleInfo() const { return m_moduleInfo; }
    void SetModuleInfo(const CComModuleInfo& moduleInfo) { m_moduleInfo = moduleInfo; }

    void AddEnvExcSys(const CComEnvExcSys& sys) { m_lstExcSys.push_back(sys); }
    void AddEnvExcSys(CComEnvExcSys&& sys) { m_lstExcSys.push_back(std::move(sys)); }
    void AddEnvInpInfo(const CComEnvInpInfo& inp) { m_lstInpInfo.push_back(inp); }
    void AddEnvInpInfo(CComEnvInpInfo&& inp) { m_lstInpInfo.push_back(std::move(inp)); }
    void AddEnvRmtCtrl(const CComEnvRmtCtrl& rmt) { m_lstRmtCtrl.push_back(rmt); }
    void AddEnvRmtCtrl(CComEnvRmtCtrl&& rmt) { m_lstRmtCtrl.push_back(std::move(rmt)); }

    // Before the element at the index; false, nothing changed, when the index is not below
    // the count (appending goes through the `Add` operations).
    [[nodiscard]] bool InsertEnvExcSys(uint64_t ui64Index, const CComEnvExcSys& sys);
    [[nodiscard]] bool InsertEnvExcSys(uint64_t ui64Index, CComEnvExcSys&& sys);
    [[nodiscard]] bool InsertEnvInpInfo(uint64_t ui64Index, const CComEnvInpInfo& inp);
    [[nodiscard]] bool InsertEnvInpInfo(uint64_t ui64Index, CComEnvInpInfo&& inp);
    [[nodiscard]] bool InsertEnvRmtCtrl(uint64_t ui64Index, const CComEnvRmtCtrl& rmt);
    [[nodiscard]] bool InsertEnvRmtCtrl(uint64_t ui64Index, CComEnvRmtCtrl&& rmt);
    [[nodiscard]] bool ChangeEnvExcSys(uint64_t ui64Index, const CComEnvExcSys& sys);
    [[nodiscard]] bool ChangeEnvInpInfo(uint64_t ui64Index, const CComEnvInpInfo& inp);
    [[nodiscard]] bool ChangeEnvRmtCtrl(uint64_t ui64Index, const CComEnvRmtCtrl& rmt);

    void DeleteAllEnvExcSys() { m_lstExcSys.clear(); }
    void DeleteAllEnvInpInfo() { m_lstInpInfo.clear(); }
    void DeleteAllEnvRmtCtrl() { m_lstRmtCtrl.clear(); }
    // The module list and all three lists emptied.
    void Clear();

    // An index not below the count throws `std::out_of_range`.
    const CComEnvExcSys& GetEnvExcSysByIndex(uint64_t ui64Index) const;
    CComEnvExcSys& GetEnvExcSysByIndex(uint64_t ui64Index);
    const CComEnvInpInfo& GetEnvInpInfoByIndex(uint64_t ui64Index) const;
    CComEnvInpInfo& GetEnvInpInfoByIndex(uint64_t ui64Index);
    const CComEnvRmtCtrl& GetEnvRmtCtrlByIndex(uint64_t ui64Index) const;
    CComEnvRmtCtrl& GetEnvRmtCtrlByIndex(uint64_t ui64Index);

    const EnvExcSysList& GetEnvExcSysList() const { return m_lstExcSys; }
    void SetEnvExcSysList(const EnvExcSysList& lst) { m_lstExcSys = lst; }
    uint64_t GetEnvExcSysNum() const { return m_lstExcSys.size(); }
    const EnvInpInfoList& GetEnvInpInfoList() const { return m_lstInpInfo; }
    void SetEnvInpInfoList(const EnvInpInfoList& lst) { m_lstInpInfo = lst; }
    uint64_t GetEnvInpInfoNum() const { return m_lstInpInfo.size(); }
    const EnvRmtCtrlList& GetEnvRmtCtrlList() const { return m_lstRmtCtrl; }
    void SetEnvRmtCtrlList(const EnvRmtCtrlList& lst) { m_lstRmtCtrl = lst; }
    uint64_t GetEnvRmtCtrlNum() const { return m_lstRmtCtrl.size(); }

    // Writes in writing mode, reads once finalized: version, module list, then each list as a
    // count and its elements. False for a null buffer or at the first failed item; a failed
    // read leaves the whole environment cleared.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    CComModuleInfo m_moduleInfo;
    EnvExcSysList m_lstExcSys;
    EnvInpInfoList m_lstInpInfo;
    EnvRmtCtrlList m_lstRmtCtrl;
};

}  // namespace j5_plus::com_system
