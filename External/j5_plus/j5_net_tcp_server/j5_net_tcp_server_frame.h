#pragma once

#include "com_system/com_module_info.h"
#include "common/serial_data.h"
#include "j5_net/j5_net_tcp_def.h"
#include "j5_net_tcp_server/j5_net_tcp_server_base.h"
#include "j5_net_tcp_server/j5_net_tcp_server_method.h"

#include <functional>
#include <string>

namespace j5_plus::j5_net_tcp_server {

class CJ5NetTcpServerEngine;
class CJ5NetTcpServerFrame;

// One test begin request while the frame serves it. The frame has decoded the module
// information and the test file; the type's `LclTestBegin` decodes its own records from
// `Request()` (definition, each optional record behind its presence bool, its flags), then
// `ReadTail()`, then calls its engine through `CallEngine`, and on success stores its
// records (`StoreCommon` for those under `sm_mtxLockDefType`).
class CJ5NetTcpServerBegin final {
public:
    CJ5NetTcpServerBegin(CJ5NetTcpServerFrame& frame, CJ5NetTcpServerCall& call)
        : m_frame(frame), m_call(call)
    {
    }
    CJ5NetTcpServerBegin(const CJ5NetTcpServerBegin&) = delete;
    CJ5NetTcpServerBegin& operator=(const CJ5NetTcpServerBegin&) = delete;

    j5_net::J5_MSG_TCP_CODE GetCode() const { return m_call.GetCode(); }
    common::CSerialData& Request() { return m_call.Request(); }
    const com_system::CComModuleInfo& GetModuleInfo() const { return m_moduleInfo; }
    const std::string& GetTestFile() const { return m_strTestFile; }
    bool GetEmulation() const { return m_bEmulation; }
    bool GetStopCommErr() const { return m_bStopCommErr; }

    // The fields every test begin ends with: a reserved byte (read and ignored), the emulation
    // flag and the stop-on-communication-error flag. False when they do not decode.
    [[nodiscard]] bool ReadTail();
    // Under the engine lock: sets the engine's emulation mode to the request's flag OR the
    // object's, then runs the engine's test begin. Writes the trace line; the engine's result
    // becomes the method's result and is returned. Only once, after `ReadTail`.
    bool CallEngine(const std::function<bool()>& fnTestBegin);
    // After the engine accepted: under `sm_mtxLockDefType` stores module information, test
    // file and stop flag, then runs `fnStoreDef` (the type's definition and flags).
    void StoreCommon(const std::function<void()>& fnStoreDef);

    bool IsEngineCalled() const { return m_bEngineCalled; }

private:
    friend class CJ5NetTcpServerFrame;

    [[nodiscard]] bool LclReadHead();

    CJ5NetTcpServerFrame& m_frame;
    CJ5NetTcpServerCall& m_call;
    com_system::CComModuleInfo m_moduleInfo;
    std::string m_strTestFile;
    bool m_bEmulation = false;
    bool m_bStopCommErr = false;
    bool m_bTailRead = false;
    bool m_bEngineCalled = false;
};

// The frame every test type's server object is built on (random, sine, shock, ...): a table
// of method rows, the methods every test type has (emulation mode, notification list, test
// begin, enter and end, the stored definition), the bookkeeping of test begin and end, and the
// stops of the connection server, all against the type's engine through its seam. A type adds
// the rows of its own methods (`LclAddMethod` with the builders of `method::`) and fills the
// hooks below; it does not repeat the frame.
//
// Test end gives the test back only when the engine no longer holds it: a test end that the
// engine refused while its test runs keeps the notification list and the stored module
// information and definition, and the connection server keeps the type in control.
class CJ5NetTcpServerFrame : public CJ5NetTcpServerBase {
public:
    CJ5NetTcpServerFrame(const CJ5NetTcpServerFrame&) = delete;
    CJ5NetTcpServerFrame& operator=(const CJ5NetTcpServerFrame&) = delete;
    ~CJ5NetTcpServerFrame() override;

    j5_net::CTRL_APP_TYPE GetAppType() const { return m_eAppType; }

    bool HwMethodCall(j5_net::J5_MSG_TCP_CODE eCode, common::CSerialData* pRequest, bool* pbResult,
                      common::CSerialData* pResponse) override;
    bool IsOwnerOnlyMethod(j5_net::J5_MSG_TCP_CODE eCode) const override;
    bool IsTestActive() override;
    // The engine's daemon stop, lost-connection stop and test end, without the engine lock.
    bool DaemonErrStop() override;
    bool ThreadErrStop() override;
    bool InterruptTestEnd() override;

protected:
    // `pszSourceFile` is the type's source (`__FILE__`), named in the trace lines the frame
    // writes for the type.
    CJ5NetTcpServerFrame(j5_net::CTRL_APP_TYPE eAppType, const char* pszSourceFile);

    // Adds (or replaces) a row of the type's own methods.
    void LclAddMethod(CJ5NetTcpServerMethod method) { m_methods.Add(std::move(method)); }

    // The type's engine seam; it outlives every call.
    virtual CJ5NetTcpServerEngine& LclEngine() = 0;
    // Decodes the type's part of a test begin and runs it (see `CJ5NetTcpServerBegin`). False
    // when its records do not decode, before the engine was called: the request is then not
    // handled and nothing changed. True once the engine was called, whatever it answered.
    virtual bool LclTestBegin(CJ5NetTcpServerBegin& begin) = 0;
    // Writes the stored definition for `GetDef`, and clears it at test end. Both are called
    // under `sm_mtxLockDefType`.
    virtual bool LclWriteDef(common::CSerialData& response) = 0;
    virtual void LclClearDef() = 0;
    // The response of `TestEnter`: the type's flag of the running test (random: the ratio
    // flag). Nothing by default, for the types without one.
    virtual bool LclWriteTestEnter(common::CSerialData& response);

    // The frame's trace line, naming the type's source.
    void LclTrace(int iLine, const std::string& strText) const;

private:
    friend class CJ5NetTcpServerBegin;

    bool LclCallSetEmulationMode(CJ5NetTcpServerCall& call);
    bool LclCallGetEmulationMode(CJ5NetTcpServerCall& call);
    bool LclCallGetNotifyListCount(CJ5NetTcpServerCall& call);
    bool LclCallGetNotifyList(CJ5NetTcpServerCall& call);
    bool LclCallTestBegin(CJ5NetTcpServerCall& call);
    bool LclCallTestEnter(CJ5NetTcpServerCall& call);
    bool LclCallTestEnd(CJ5NetTcpServerCall& call);
    bool LclCallGetDef(CJ5NetTcpServerCall& call);

    j5_net::CTRL_APP_TYPE m_eAppType;
    const char* m_pszSourceFile;
    CJ5NetTcpServerMethodTable m_methods;
};

}  // namespace j5_plus::j5_net_tcp_server
