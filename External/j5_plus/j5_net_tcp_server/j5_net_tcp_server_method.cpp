#include "j5_net_tcp_server/j5_net_tcp_server_method.h"

#include "common/log_line.h"

#include <algorithm>
#include <exception>

void j5_plus::j5_net_tcp_server::CJ5NetTcpServerMethodTable::Add(CJ5NetTcpServerMethod method)
{
    const auto it = std::find_if(m_methods.begin(), m_methods.end(),
                                 [&](const CJ5NetTcpServerMethod& row) { return row.eCode == method.eCode; });
    if (it != m_methods.end())
        *it = std::move(method);
    else
        m_methods.push_back(std::move(method));
}

const j5_plus::j5_net_tcp_server::CJ5NetTcpServerMethod*
j5_plus::j5_net_tcp_server::CJ5NetTcpServerMethodTable::Find(j5_net::J5_MSG_TCP_CODE eCode) const
{
    const auto it = std::find_if(m_methods.begin(), m_methods.end(),
                                 [&](const CJ5NetTcpServerMethod& row) { return row.eCode == eCode; });
    return it != m_methods.end() ? &*it : nullptr;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerMethodTable::Call(j5_net::J5_MSG_TCP_CODE eCode,
                                                                  common::CSerialData& request, bool& bResult,
                                                                  common::CSerialData& response,
                                                                  uint32_t ui32Peer) const
{
    bResult = false;
    bool bHandled = false;
    const CJ5NetTcpServerMethod* pMethod = Find(eCode);
    if (pMethod != nullptr && pMethod->fnCall) {
        CJ5NetTcpServerCall call(eCode, request, response, ui32Peer);
        try {
            bHandled = pMethod->fnCall(call);
            bResult = call.GetResult();
        } catch (const std::exception& e) {
            // Allocation failure while decoding or encoding: this request fails, serving goes on.
            J5_LOG_ERROR(std::string("method failed: ") + e.what());
            bHandled = false;
            bResult = false;
        }
    }
    (void)response.Finalize();
    return bHandled;
}

void j5_plus::j5_net_tcp_server::method::detail::Trace(const std::source_location& loc,
                                                       const std::string& strTrace, bool bResult)
{
    if (strTrace.empty())
        return;
    const bool bAppend = strTrace.size() >= 2 && strTrace.compare(strTrace.size() - 2, 2, "= ") == 0;
    common::LogTraceLine(loc.file_name(), static_cast<int>(loc.line()),
                         bAppend ? strTrace + (bResult ? "true" : "false") : strTrace);
}
