#pragma once

// One request served by a type's server object as the connection server hands it over: the
// payload bytes in, whether it was handled, the result field and the response bytes out.

#include "common/serial_data.h"
#include "j5_net/j5_net_tcp_def.h"
#include "j5_net_tcp_server/j5_net_tcp_server_base.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <initializer_list>
#include <mutex>

namespace j5_type_call {

struct Answer {
    bool bHandled = false;
    bool bResult = false;
    j5_test::Bytes response;
};

// Serves `request` from `ui32Peer` (IPv4, host order).
inline Answer Call(j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase& server,
                   j5_plus::j5_net::J5_MSG_TCP_CODE eCode, const j5_test::Bytes& request = {},
                   uint32_t ui32Peer = 0x7F000001)
{
    j5_plus::common::CSerialData req;
    if (!request.empty()) {
        EXPECT_TRUE(req.Write(request.data(), request.size()));
        EXPECT_TRUE(req.Finalize());
    }
    j5_plus::common::CSerialData resp;
    Answer answer;
    answer.bHandled = server.HwMethodCallFrom(ui32Peer, eCode, &req, &answer.bResult, &resp);
    EXPECT_TRUE(resp.IsFinalize()) << "the response is finalized on every path";
    answer.response.assign(resp.GetDataPtr(), resp.GetDataPtr() + resp.GetDataSize());
    return answer;
}

// Codes the type does not have are not handled and leave the response empty; a call with a
// missing pointer is refused at once, touching nothing.
inline void ExpectOnlyItsOwnCodes(j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase& server,
                                  j5_plus::j5_net::CTRL_APP_TYPE eType,
                                  std::initializer_list<uint32_t> aui32Unknown, uint32_t ui32Known)
{
    for (const uint32_t ui32Method : aui32Unknown) {
        const Answer answer = Call(server, j5_plus::j5_net::MakeTcpCode(eType, ui32Method), {0x01});
        EXPECT_FALSE(answer.bHandled) << std::hex << ui32Method;
        EXPECT_FALSE(answer.bResult);
        EXPECT_TRUE(answer.response.empty());
    }
    const j5_plus::j5_net::J5_MSG_TCP_CODE eKnown = j5_plus::j5_net::MakeTcpCode(eType, ui32Known);
    j5_plus::common::CSerialData request;
    j5_plus::common::CSerialData response;
    bool bResult = true;
    EXPECT_FALSE(server.HwMethodCall(eKnown, &request, nullptr, &response));
    EXPECT_FALSE(server.HwMethodCall(eKnown, &request, &bResult, nullptr));
    EXPECT_FALSE(server.HwMethodCall(eKnown, nullptr, &bResult, &response));
    EXPECT_TRUE(bResult) << "untouched";
    EXPECT_FALSE(response.IsFinalize()) << "untouched";
}

// The bytes `fnWrite` puts into a fresh payload.
template <typename Fn>
j5_test::Bytes Payload(Fn&& fnWrite)
{
    j5_plus::common::CSerialData s;
    EXPECT_TRUE(fnWrite(s));
    return j5_test::Bytes(s.GetDataPtr(), s.GetDataPtr() + s.GetDataSize());
}

// Whether some thread holds the engine lock now, asked from a thread of its own (the caller
// may be the holder, and a mutex may not be tried by its holder).
inline bool EngineLockHeld()
{
    return std::async(std::launch::async,
                      [] {
                          std::mutex& mtx = j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::sm_mtxLockHwCtrl;
                          if (!mtx.try_lock())
                              return true;
                          mtx.unlock();
                          return false;
                      })
        .get();
}

}  // namespace j5_type_call
