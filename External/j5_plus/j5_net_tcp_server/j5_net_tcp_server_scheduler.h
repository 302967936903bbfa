#pragma once

#include "common/serial_data.h"
#include "j5_net/j5_net_tcp_def.h"
#include "j5_net_tcp_server/j5_net_tcp_server_base.h"
#include "j5_net_tcp_server/j5_net_tcp_server_method.h"
#include "scheduler_hw/scheduler_hw_ctrl.h"

#include <cstdint>
#include <source_location>

namespace j5_plus::com_system {
class CComEnvRmtCtrl;
}
namespace j5_plus::wrx_ctrl {
class CWrxCtrlParam;
}

namespace j5_plus::j5_net_tcp_server {

// The seam between the scheduler's server object and the scheduler side of the board: the
// calls of `scheduler_hw::CSchedulerHwCtrl`, one to one. The server's own implementation
// forwards to `CJ5NetTcpServerScheduler::sm_SchedulerHwCtrl`; tests put a fake behind it.
// Every call comes from a receive thread under `sm_mtxLockHwCtrl`.
class CJ5NetTcpServerSchedulerEngine {
public:
    CJ5NetTcpServerSchedulerEngine() = default;
    CJ5NetTcpServerSchedulerEngine(const CJ5NetTcpServerSchedulerEngine&) = delete;
    CJ5NetTcpServerSchedulerEngine& operator=(const CJ5NetTcpServerSchedulerEngine&) = delete;
    virtual ~CJ5NetTcpServerSchedulerEngine();

    virtual bool SetEmulationMode(bool bEmulation) = 0;
    virtual bool GetEmulationMode() = 0;
    // Begins the scheduler's hold on the board; false while one is begun.
    virtual bool TestBegin(bool bRmtStartCond1, const com_system::CComEnvRmtCtrl& rmtCtrl,
                           bool bRmtStartCond2) = 0;
    // Ends it; false when none is begun.
    virtual bool TestEnd() = 0;
    virtual bool IsInExcMode() = 0;
    virtual bool IsSysAvlActive() = 0;
    virtual bool IsRmtStartActive() = 0;
    virtual bool SetRmtStart(bool bRmtStart) = 0;
    // Auxiliary output `ui32Aux` (1 to 5); false for any other number.
    virtual bool SigoutRmtOutAux(uint32_t ui32Aux, bool bOn) = 0;
    virtual bool GetConnectedEnergyManager(const wrx_ctrl::CWrxCtrlParam& param) = 0;
};

// Server object of the test scheduler's board functions (application type 0x07): a table of
// method rows, each forwarding one request to the scheduler side of the board. The type is no
// test: the connection server admits it only while no test type holds control, and it neither
// takes nor gives control. Every board call runs under `sm_mtxLockHwCtrl`.
//
// The scheduler's hold on the board has an owner: the peer address whose `TestBegin` the board
// accepted, until a `TestEnd` it accepted. The commands that drive the unit's outputs (the
// latched remote start, which a schedule takes as the order to start the next test, and the
// five auxiliary outputs) are honoured only from that peer; from any other they are answered
// with result 0 and the board is not called. The owner is kept and checked under
// `sm_mtxLockHwCtrl`, in the same hold as the board call, so a begin, an end and an output
// command arriving together on different connections cannot pass each other.
//
// One object per process, owned by the connection server; `HwMethodCall` and
// `HwMethodCallFrom` are called from the receive threads of both ports.
class CJ5NetTcpServerScheduler final : public CJ5NetTcpServerBase {
public:
    // Method numbers of the type (with the connection bit); the client's method names.
    static constexpr uint32_t sm_ui32SetEmulationMode = 0x1001;
    static constexpr uint32_t sm_ui32GetEmulationMode = 0x1002;
    static constexpr uint32_t sm_ui32TestBegin = 0x1004;
    static constexpr uint32_t sm_ui32TestEnd = 0x1005;
    static constexpr uint32_t sm_ui32GetInExcMode = 0x1006;
    static constexpr uint32_t sm_ui32GetSysAvlActive = 0x1007;
    static constexpr uint32_t sm_ui32GetRmtStartActive = 0x1008;
    static constexpr uint32_t sm_ui32SetRmtStart = 0x1009;
    static constexpr uint32_t sm_ui32SigoutRmtOutAux1 = 0x100A;  // to 0x100E for output 5
    static constexpr uint32_t sm_ui32GetConnectedEnergyManager = 0x200F;

    // Serves with the board's scheduler facade `sm_SchedulerHwCtrl`.
    CJ5NetTcpServerScheduler();
    // Serves with `engine`, which outlives the object.
    explicit CJ5NetTcpServerScheduler(CJ5NetTcpServerSchedulerEngine& engine);
    CJ5NetTcpServerScheduler(const CJ5NetTcpServerScheduler&) = delete;
    CJ5NetTcpServerScheduler& operator=(const CJ5NetTcpServerScheduler&) = delete;
    ~CJ5NetTcpServerScheduler() override;

    // A request whose peer is not known (0): served as from one peer of its own.
    bool HwMethodCall(j5_net::J5_MSG_TCP_CODE eCode, common::CSerialData* pRequest, bool* pbResult,
                      common::CSerialData* pResponse) override;
    bool HwMethodCallFrom(uint32_t ui32Peer, j5_net::J5_MSG_TCP_CODE eCode, common::CSerialData* pRequest,
                          bool* pbResult, common::CSerialData* pResponse) override;

    // The facade every scheduler method of the process calls; it holds no state of its own.
    static scheduler_hw::CSchedulerHwCtrl sm_SchedulerHwCtrl;

private:
    // What a row does with the owner of the scheduler's hold on the board.
    enum class OWNER_ROLE { kAny, kOwnerOnly, kBegins, kEnds };

    void LclAddRows();
    // A command row: decodes `Args`, then under the engine lock checks the owner (as `eRole`
    // says), calls `fn(args...)` and notes a new owner or its end; the trace line after the
    // lock, naming the row's source line `loc`. Handled once the arguments decoded.
    template <typename... Args, typename Fn>
    CJ5NetTcpServerMethod LclCommand(uint32_t ui32Method, const char* pszTrace, OWNER_ROLE eRole, Fn fn,
                                     std::source_location loc = std::source_location::current());

    CJ5NetTcpServerSchedulerEngine& m_engine;
    CJ5NetTcpServerMethodTable m_methods;
    // The peer whose begin the board accepted; both under `sm_mtxLockHwCtrl`.
    bool m_bOwned = false;
    uint32_t m_ui32OwnerPeer = 0;
};

}  // namespace j5_plus::j5_net_tcp_server
