#pragma once

#include "common/data_array/data_array_integer_t_private.h"
#include "j5_net/j5_net_tcp_def.h"
#include "j5_net_tcp_client/j5_net_tcp_client_base.h"

#include <cstdint>

namespace j5_plus::com_system {
class CComModuleInfo;
class CComTedsDataElm;
class CComTedsDataInfo;
}  // namespace j5_plus::com_system

namespace j5_plus::j5_net_tcp_client {

// One-shot queries of the controller's system (application type 0x02): its module
// configuration and the sensors' data sheets (TEDS). The server admits them only while no test
// type holds control. Each call opens the connections, asks on the control connection and
// closes them again, whatever came back. `bEmulation` asks the emulated board.
class CJ5NetTcpClientSystem final : public CJ5NetTcpClientBase {
public:
    CJ5NetTcpClientSystem();
    ~CJ5NetTcpClientSystem() override;

    // 6 for a null out-record, without connecting; 7 when the answer does not decode.
    j5_net::COMMUNICATION_ERROR GetModuleInfo(bool* pbResult, com_system::CComModuleInfo* pModuleInfo,
                                              bool bEmulation);
    j5_net::COMMUNICATION_ERROR GetTedsData(bool* pbResult, uint32_t ui32First, uint32_t ui32Second,
                                            com_system::CComTedsDataElm* pTedsData, bool bEmulation);
    // As above, but an answer that does not decode gives 6 (callers test for that value).
    j5_net::COMMUNICATION_ERROR GetTedsDataList(bool* pbResult,
                                                const common::CDataArrayIntegerT<unsigned int>& aFirst,
                                                const common::CDataArrayIntegerT<unsigned int>& aSecond,
                                                com_system::CComTedsDataInfo* pTedsInfo, bool bEmulation);
};

}  // namespace j5_plus::j5_net_tcp_client
