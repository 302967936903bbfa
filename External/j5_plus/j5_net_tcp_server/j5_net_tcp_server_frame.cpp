#include "j5_net_tcp_server/j5_net_tcp_server_frame.h"

#include "common/log_line.h"
#include "j5_net_tcp_server/j5_net_tcp_server_engine.h"

#include <cassert>
#include <mutex>

using namespace j5_plus::j5_net_tcp_server;
using j5_plus::common::CSerialData;
using j5_plus::j5_net::J5_MSG_TCP_CODE;

namespace {

const char* BoolText(bool b)
{
    return b ? "true" : "false";
}

}  // namespace

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerBegin::LclReadHead()
{
    CSerialData& request = m_call.Request();
    // Without a payload the request is in writing mode, where `Serialize` would write.
    return request.IsFinalize() && m_moduleInfo.Serialize(&request) && request.Read(&m_strTestFile);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerBegin::ReadTail()
{
    CSerialData& request = m_call.Request();
    bool bReserved = false;
    m_bTailRead = request.Read(&bReserved) && request.Read(&m_bEmulation) && request.Read(&m_bStopCommErr);
    return m_bTailRead;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerBegin::CallEngine(const std::function<bool()>& fnTestBegin)
{
    assert(m_bTailRead && !m_bEngineCalled && "the tail is read first and the engine called once");
    if (!m_bTailRead || m_bEngineCalled)
        return false;
    bool bResult = false;
    {
        std::lock_guard lock(CJ5NetTcpServerBase::sm_mtxLockHwCtrl);
        (void)m_frame.LclEngine().SetEmulationMode(m_bEmulation || m_frame.GetEmulationMode());
        bResult = fnTestBegin();
    }
    m_bEngineCalled = true;
    m_frame.LclTrace(__LINE__, std::string("Call TestBegin() return = ") + BoolText(bResult));
    m_call.SetResult(bResult);
    return bResult;
}

void j5_plus::j5_net_tcp_server::CJ5NetTcpServerBegin::StoreCommon(const std::function<void()>& fnStoreDef)
{
    std::lock_guard lock(CJ5NetTcpServerBase::sm_mtxLockDefType);
    CJ5NetTcpServerFrame::LclModuleInfo() = m_moduleInfo;
    CJ5NetTcpServerFrame::LclTestFile() = m_strTestFile;
    CJ5NetTcpServerFrame::sm_bStopCommErr.store(m_bStopCommErr);
    if (fnStoreDef)
        fnStoreDef();
}

j5_plus::j5_net_tcp_server::CJ5NetTcpServerFrame::CJ5NetTcpServerFrame(j5_net::CTRL_APP_TYPE eAppType,
                                                                       const char* pszSourceFile)
    : m_eAppType(eAppType), m_pszSourceFile(pszSourceFile)
{
    const auto add = [&](uint32_t ui32Method, bool (CJ5NetTcpServerFrame::*pfn)(CJ5NetTcpServerCall&)) {
        m_methods.Add({j5_net::MakeTcpCode(eAppType, ui32Method), METHOD_FLAG_NONE,
                       [this, pfn](CJ5NetTcpServerCall& call) { return (this->*pfn)(call); }});
    };
    add(0x1002, &CJ5NetTcpServerFrame::LclCallSetEmulationMode);
    add(0x1003, &CJ5NetTcpServerFrame::LclCallGetEmulationMode);
    add(0x1004, &CJ5NetTcpServerFrame::LclCallGetNotifyListCount);
    add(0x1005, &CJ5NetTcpServerFrame::LclCallGetNotifyList);
    add(j5_net::J5_NET_METHOD_TEST_BEGIN, &CJ5NetTcpServerFrame::LclCallTestBegin);
    add(0x1007, &CJ5NetTcpServerFrame::LclCallTestEnter);
    add(j5_net::J5_NET_METHOD_TEST_END, &CJ5NetTcpServerFrame::LclCallTestEnd);
    add(0x2001, &CJ5NetTcpServerFrame::LclCallGetDef);
    // The shock type's second test begin, in Tarv mode: the same frame, the type tells them apart.
    if (eAppType == j5_net::CTRL_APP_TYPE_SHOCK)
        m_methods.Add({j5_net::J5_MSG_TCP_CODE(j5_net::J5_NET_CODE_SHOCK_TEST_BEGIN_TARV), METHOD_FLAG_NONE,
                       [this](CJ5NetTcpServerCall& call) { return LclCallTestBegin(call); }});
}

j5_plus::j5_net_tcp_server::CJ5NetTcpServerFrame::~CJ5NetTcpServerFrame() = default;

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerFrame::HwMethodCall(J5_MSG_TCP_CODE eCode,
                                                                    CSerialData* pRequest, bool* pbResult,
                                                                    CSerialData* pResponse)
{
    if (pRequest == nullptr || pbResult == nullptr || pResponse == nullptr)
        return false;
    return m_methods.Call(eCode, *pRequest, *pbResult, *pResponse);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerFrame::IsOwnerOnlyMethod(J5_MSG_TCP_CODE eCode) const
{
    const CJ5NetTcpServerMethod* pMethod = m_methods.Find(eCode);
    return pMethod != nullptr && (pMethod->ui32Flags & METHOD_FLAG_OWNER_ONLY) != 0;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerFrame::IsTestActive()
{
    return LclEngine().IsTestActive();
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerFrame::DaemonErrStop()
{
    return LclEngine().DaemonErrStop();
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerFrame::ThreadErrStop()
{
    return LclEngine().ThreadErrStop();
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerFrame::InterruptTestEnd()
{
    return LclEngine().TestEnd();
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerFrame::LclWriteTestEnter(CSerialData&)
{
    return true;
}

void j5_plus::j5_net_tcp_server::CJ5NetTcpServerFrame::LclTrace(int iLine, const std::string& strText) const
{
    common::LogTraceLine(m_pszSourceFile, iLine, strText);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerFrame::LclCallSetEmulationMode(CJ5NetTcpServerCall& call)
{
    bool bEmulation = false;
    if (!call.Request().Read(&bEmulation))
        return false;
    bool bResult = false;
    {
        std::lock_guard lock(sm_mtxLockHwCtrl);
        bResult = LclEngine().SetEmulationMode(bEmulation || GetEmulationMode());
    }
    LclTrace(__LINE__, std::string("Call SetEmulationMode() return = ") + BoolText(bResult));
    call.SetResult(bResult);
    return true;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerFrame::LclCallGetEmulationMode(CJ5NetTcpServerCall& call)
{
    bool bResult = false;
    {
        std::lock_guard lock(sm_mtxLockHwCtrl);
        bResult = LclEngine().GetEmulationMode();
    }
    LclTrace(__LINE__, std::string("Call GetEmulationMode() return = ") + BoolText(bResult));
    call.SetResult(bResult);
    return true;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerFrame::LclCallGetNotifyListCount(CJ5NetTcpServerCall& call)
{
    const bool bWritten = GetNotifyListCount(&call.Response());
    call.SetResult(bWritten);
    return bWritten;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerFrame::LclCallGetNotifyList(CJ5NetTcpServerCall& call)
{
    uint32_t ui32Index = 0;
    if (!call.Request().Read(&ui32Index))
        return false;
    const bool bWritten = GetNotifyList(ui32Index, &call.Response());
    call.SetResult(bWritten);
    return bWritten;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerFrame::LclCallTestBegin(CJ5NetTcpServerCall& call)
{
    CJ5NetTcpServerBegin begin(*this, call);
    if (!begin.LclReadHead())
        return false;
    const bool bHandled = LclTestBegin(begin);
    assert((!bHandled || begin.IsEngineCalled()) && "a handled test begin called its engine");
    if (bHandled && !begin.IsEngineCalled())
        call.SetResult(false);
    return bHandled;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerFrame::LclCallTestEnter(CJ5NetTcpServerCall& call)
{
    bool bWritten = false;
    {
        std::lock_guard lock(sm_mtxLockDefType);
        bWritten = LclWriteTestEnter(call.Response());
    }
    LclTrace(__LINE__, "Call TestEnter()");
    call.SetResult(true);
    return bWritten;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerFrame::LclCallTestEnd(CJ5NetTcpServerCall& call)
{
    bool bResult = false;
    bool bActive = false;
    {
        std::lock_guard lock(sm_mtxLockHwCtrl);
        bResult = LclEngine().TestEnd();
        bActive = LclEngine().IsTestActive();
    }
    LclTrace(__LINE__, std::string("Call TestEnd() return = ") + BoolText(bResult));
    // A test that the engine still holds (it refused to end during excitation) keeps what its
    // client needs: its notifications, its module information and its definition.
    if (!bActive) {
        ClearNotifyList();
        std::lock_guard lock(sm_mtxLockDefType);
        LclModuleInfo().Clear();
        LclClearDef();
    }
    call.SetResult(bResult);
    return true;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerFrame::LclCallGetDef(CJ5NetTcpServerCall& call)
{
    bool bWritten = false;
    {
        std::lock_guard lock(sm_mtxLockDefType);
        CSerialData& response = call.Response();
        bWritten = LclModuleInfo().Serialize(&response) && LclWriteDef(response) &&
                   response.Write(sm_bStopCommErr.load());
    }
    LclTrace(__LINE__, "Call GetDef()");
    call.SetResult(bWritten);
    return bWritten;
}
