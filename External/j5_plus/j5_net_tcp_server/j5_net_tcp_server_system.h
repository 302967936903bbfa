#pragma once

#include "common/data_array/data_array_integer_t_private.h"
#include "common/serial_data.h"
#include "j5_net/j5_net_tcp_def.h"
#include "j5_net_tcp_server/j5_net_tcp_server_base.h"
#include "j5_net_tcp_server/j5_net_tcp_server_method.h"

#include <cstdint>

namespace j5_plus::com_system {
class CComModuleInfo;
class CComTedsDataElm;
class CComTedsDataInfo;
}  // namespace j5_plus::com_system

namespace j5_plus::j5_net_tcp_server {

// The seam between the system type's server object and the board's system-environment
// queries (`com_system_hw::com_system_hw_ctrl`), one to one. Each call opens a board object of
// its own, so calls arrive without any server lock, possibly two at once from the two ports.
class CJ5NetTcpServerSystemEngine {
public:
    CJ5NetTcpServerSystemEngine() = default;
    CJ5NetTcpServerSystemEngine(const CJ5NetTcpServerSystemEngine&) = delete;
    CJ5NetTcpServerSystemEngine& operator=(const CJ5NetTcpServerSystemEngine&) = delete;
    virtual ~CJ5NetTcpServerSystemEngine();

    virtual bool GetModuleInfo(com_system::CComModuleInfo* pModuleInfo, bool bEmulation) = 0;
    virtual bool GetTedsData(uint32_t ui32ModuleId, uint32_t ui32ChNo, com_system::CComTedsDataElm* pTeds,
                             bool bEmulation) = 0;
    virtual bool GetTedsDataList(const common::CDataArrayIntegerT<uint32_t>& aModuleId,
                                 const common::CDataArrayIntegerT<uint32_t>& aChNo,
                                 com_system::CComTedsDataInfo* pList, bool bEmulation) = 0;
};

// Server object of the system queries (application type 0x02): a table of three object
// queries, the controller's module configuration and the sensors' data sheets, each answered
// from the board outside any test. The type is no test: the connection server admits it only
// while no test type holds control. No server lock is taken: every query works on a board
// object of its own. The emulation flag is the request's alone; the object's flag, which the
// connection server does not set for this type, is not used.
//
// One object per process, owned by the connection server; `HwMethodCall` is called from the
// receive threads of both ports.
class CJ5NetTcpServerSystem final : public CJ5NetTcpServerBase {
public:
    // Method numbers of the type (with the connection bit); the client's method names.
    static constexpr uint32_t sm_ui32GetModuleInfo = 0x1001;
    static constexpr uint32_t sm_ui32GetTedsData = 0x1002;
    static constexpr uint32_t sm_ui32GetTedsDataList = 0x1003;

    // Serves with the board's system-environment queries.
    CJ5NetTcpServerSystem();
    // Serves with `engine`, which outlives the object.
    explicit CJ5NetTcpServerSystem(CJ5NetTcpServerSystemEngine& engine);
    CJ5NetTcpServerSystem(const CJ5NetTcpServerSystem&) = delete;
    CJ5NetTcpServerSystem& operator=(const CJ5NetTcpServerSystem&) = delete;
    ~CJ5NetTcpServerSystem() override;

    bool HwMethodCall(j5_net::J5_MSG_TCP_CODE eCode, common::CSerialData* pRequest, bool* pbResult,
                      common::CSerialData* pResponse) override;

private:
    CJ5NetTcpServerSystemEngine& m_engine;
    CJ5NetTcpServerMethodTable m_methods;
};

}  // namespace j5_plus::j5_net_tcp_server
