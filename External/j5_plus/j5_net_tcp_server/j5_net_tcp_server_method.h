#pragma once

#include "common/serial_data.h"
#include "j5_net/j5_net_tcp_def.h"
#include "j5_net_tcp_server/j5_net_tcp_server_base.h"
#include "test_record/test_record_test_info.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <source_location>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace j5_plus::j5_net_tcp_server {

// The request a method row serves: its code, its payload (finalized; empty and not finalized
// when the request had none), the response payload to fill, the result field, and the peer
// address it came from (IPv4, host order; 0 when the caller did not say).
class CJ5NetTcpServerCall final {
public:
    CJ5NetTcpServerCall(j5_net::J5_MSG_TCP_CODE eCode, common::CSerialData& request,
                        common::CSerialData& response, uint32_t ui32Peer = 0)
        : m_eCode(eCode), m_request(request), m_response(response), m_ui32Peer(ui32Peer)
    {
    }
    CJ5NetTcpServerCall(const CJ5NetTcpServerCall&) = delete;
    CJ5NetTcpServerCall& operator=(const CJ5NetTcpServerCall&) = delete;

    j5_net::J5_MSG_TCP_CODE GetCode() const { return m_eCode; }
    common::CSerialData& Request() { return m_request; }
    common::CSerialData& Response() { return m_response; }
    bool GetResult() const { return m_bResult; }
    void SetResult(bool bResult) { m_bResult = bResult; }
    uint32_t GetPeer() const { return m_ui32Peer; }

private:
    j5_net::J5_MSG_TCP_CODE m_eCode;
    common::CSerialData& m_request;
    common::CSerialData& m_response;
    uint32_t m_ui32Peer;
    bool m_bResult = false;
};

// What a row does with a request: true when it was handled (arguments decoded, and for an
// object query the record delivered and written). A row that is not handled reaches the client
// as `method_failed`, whatever it wrote.
using J5_NET_TCP_METHOD_FN = std::function<bool(CJ5NetTcpServerCall&)>;

enum METHOD_FLAG : uint32_t {
    METHOD_FLAG_NONE = 0,
    // Only the peer that began the running test may call it: commands that start excitation
    // or raise its level.
    METHOD_FLAG_OWNER_ONLY = 1,
};

// One method of an application type.
struct CJ5NetTcpServerMethod {
    j5_net::J5_MSG_TCP_CODE eCode = j5_net::J5_MSG_TCP_CODE(0);
    uint32_t ui32Flags = METHOD_FLAG_NONE;
    J5_NET_TCP_METHOD_FN fnCall;
};

// The methods of one application type, by code. Filled when the type's object is built and
// only read afterwards, from any number of threads.
class CJ5NetTcpServerMethodTable final {
public:
    // Adds a row; a row with the same code is replaced.
    void Add(CJ5NetTcpServerMethod method);
    const CJ5NetTcpServerMethod* Find(j5_net::J5_MSG_TCP_CODE eCode) const;
    // Runs the row of the code for a request from `ui32Peer`: not handled, result false, for a
    // code without a row or a row that throws. The response is finalized on every path.
    bool Call(j5_net::J5_MSG_TCP_CODE eCode, common::CSerialData& request, bool& bResult,
              common::CSerialData& response, uint32_t ui32Peer = 0) const;

private:
    std::vector<CJ5NetTcpServerMethod> m_methods;
};

// Builders of the rows of the frame's method patterns. Each takes the row's code, its trace
// text and the engine call as a callable; the trace line names the file and line of the row
// that was built. A trace text that ends in "= " gets "true" or "false" appended; an empty
// text writes no line. Arguments are decoded in order from the request with the
// `CSerialData` read of their type (enumerations as int32, records by their `Serialize`); when
// any fails the engine is not called and the request is not handled.
namespace method {

namespace detail {

// The trace line of a call.
void Trace(const std::source_location& loc, const std::string& strTrace, bool bResult);

template <typename T>
bool ReadArg(common::CSerialData& request, T& value)
{
    // A request without payload is left in writing mode, where a record's `Serialize` would
    // write itself into it and report success: such a request carries no record.
    if constexpr (requires { value.Serialize(&request); })
        return request.IsFinalize() && value.Serialize(&request);
    else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!request.Read(&raw))
            return false;
        value = static_cast<T>(raw);
        return true;
    } else
        return request.Read(&value);
}

template <typename Tuple>
bool ReadArgs(common::CSerialData& request, Tuple& args)
{
    return std::apply([&](auto&... value) { return (ReadArg(request, value) && ...); }, args);
}

}  // namespace detail

// A command: decode `Args`, call `fn(args...)` under the engine lock; handled once the
// arguments decoded, result = the call's result (1 when the engine call has none).
template <typename... Args, typename Fn>
CJ5NetTcpServerMethod Command(j5_net::J5_MSG_TCP_CODE eCode, std::string strTrace, Fn fn,
                              uint32_t ui32Flags = METHOD_FLAG_NONE,
                              std::source_location loc = std::source_location::current())
{
    return {eCode, ui32Flags,
            [strTrace = std::move(strTrace), fn = std::move(fn), loc](CJ5NetTcpServerCall& call) {
                std::tuple<std::decay_t<Args>...> args;
                if (!detail::ReadArgs(call.Request(), args))
                    return false;
                bool bResult = true;
                {
                    std::lock_guard lock(CJ5NetTcpServerBase::sm_mtxLockHwCtrl);
                    if constexpr (std::is_void_v<std::invoke_result_t<const Fn&, std::decay_t<Args>&...>>)
                        std::apply(fn, args);
                    else
                        bResult = std::apply(fn, args);
                }
                detail::Trace(loc, strTrace, bResult);
                call.SetResult(bResult);
                return true;
            }};
}

// Further locks of an object query.
struct QUERY_LOCK {
    // Held across the engine call, taken before the engine lock (the one nesting allowed):
    // for records that the engine fills and a test begin may rebuild.
    std::mutex* pmtxCall = nullptr;
    // Held while the delivered record is written into the response.
    std::mutex* pmtxWrite = nullptr;
    // Whether the call runs under the engine lock: false only for queries that open a board
    // object of their own and share nothing with the engines (the system queries).
    bool bEngineLock = true;
};

// An object query: decode `Args`, let `fn(args..., &record)` fill a fresh `Rec` under the
// engine lock (unless `locks` says otherwise); result = its result; handled only when it returned true and
// the record was written into the response.
template <typename Rec, typename... Args, typename Fn>
CJ5NetTcpServerMethod Query(j5_net::J5_MSG_TCP_CODE eCode, std::string strTrace, Fn fn, QUERY_LOCK locks = {},
                            std::source_location loc = std::source_location::current())
{
    return {eCode, METHOD_FLAG_NONE,
            [strTrace = std::move(strTrace), fn = std::move(fn), locks, loc](CJ5NetTcpServerCall& call) {
                std::tuple<std::decay_t<Args>...> args;
                if (!detail::ReadArgs(call.Request(), args))
                    return false;
                Rec record;
                bool bResult = false;
                {
                    std::unique_lock<std::mutex> lockRecord;
                    if (locks.pmtxCall != nullptr)
                        lockRecord = std::unique_lock<std::mutex>(*locks.pmtxCall);
                    std::unique_lock<std::mutex> lockEngine;
                    if (locks.bEngineLock)
                        lockEngine = std::unique_lock<std::mutex>(CJ5NetTcpServerBase::sm_mtxLockHwCtrl);
                    bResult = std::apply([&](auto&... value) { return fn(value..., &record); }, args);
                }
                detail::Trace(loc, strTrace, bResult);
                call.SetResult(bResult);
                if (!bResult)
                    return false;
                std::unique_lock<std::mutex> lockWrite;
                if (locks.pmtxWrite != nullptr)
                    lockWrite = std::unique_lock<std::mutex>(*locks.pmtxWrite);
                return record.Serialize(&call.Response());
            }};
}

// A read of a stored copy (status head, run-time status, measured data): under the copy's
// own lock, and not the engine lock, `fnFill(&stored)` refreshes it; when that returned true
// the copy is written into the response. Result = the fill's result; handled only when
// delivered and written.
template <typename Rec, typename Fn>
CJ5NetTcpServerMethod StoredRead(j5_net::J5_MSG_TCP_CODE eCode, std::mutex& mtxStored, Rec& stored, Fn fnFill,
                                 std::string strTrace = {},
                                 std::source_location loc = std::source_location::current())
{
    return {eCode, METHOD_FLAG_NONE,
            [pmtx = &mtxStored, pStored = &stored, fnFill = std::move(fnFill), strTrace = std::move(strTrace),
             loc](CJ5NetTcpServerCall& call) {
                std::lock_guard lock(*pmtx);
                const bool bResult = fnFill(pStored);
                detail::Trace(loc, strTrace, bResult);
                call.SetResult(bResult);
                return bResult && pStored->Serialize(&call.Response());
            }};
}

// An excitation start: decode `Args` (the start flag, where the type has one) and the
// operator's `CTestRecordTestInfo`, call `fn(args..., info)` under the engine lock, then store
// the record as the server's test-record information whatever the engine answered. Only the
// peer that began the test may call it unless the flags say otherwise.
template <typename... Args, typename Fn>
CJ5NetTcpServerMethod ExcStart(j5_net::J5_MSG_TCP_CODE eCode, std::string strTrace, Fn fn,
                               uint32_t ui32Flags = METHOD_FLAG_OWNER_ONLY,
                               std::source_location loc = std::source_location::current())
{
    return {eCode, ui32Flags,
            [strTrace = std::move(strTrace), fn = std::move(fn), loc](CJ5NetTcpServerCall& call) {
                std::tuple<std::decay_t<Args>..., test_record::CTestRecordTestInfo> args;
                if (!detail::ReadArgs(call.Request(), args))
                    return false;
                bool bResult = false;
                {
                    std::lock_guard lock(CJ5NetTcpServerBase::sm_mtxLockHwCtrl);
                    bResult = std::apply(fn, args);
                }
                detail::Trace(loc, strTrace, bResult);
                (void)CJ5NetTcpServerBase::SetTestRecordTestInfo(std::get<sizeof...(Args)>(args));
                call.SetResult(bResult);
                return true;
            }};
}

}  // namespace method

}  // namespace j5_plus::j5_net_tcp_server
