#pragma once

#include "vibctl_daemon_lib/vib_ctrld_server.h"

#include <atomic>
#include <cstdint>

namespace j5_test {

// What the TCP server shows the daemon: the test sets control and excitation as clients and
// engines would, and counts what the daemon asks of it.
struct ServerState {
    std::atomic<bool> bControl{false};
    std::atomic<bool> bStart{false};
    std::atomic<bool> bCtrlOpens{true};
    std::atomic<bool> bEndSucceeds{true};  // the engine's test end at an interrupt
    std::atomic<bool> bEmulation{false};
    std::atomic<int> nMade{0};
    std::atomic<int> nStatStarts{0};
    std::atomic<int> nStops{0};
    std::atomic<int> nInterruptTest{0};
    std::atomic<int> nInterruptTestEnd{0};
    std::atomic<int> nIsControl{0};
};

class CScriptedServer final : public j5_plus::vibctl_daemon_lib::CVibCtrldServer {
public:
    explicit CScriptedServer(ServerState& state) : m_State(state) { ++m_State.nMade; }
    void SetEmulationMode(bool bEmulation) override { m_State.bEmulation = bEmulation; }
    bool AcceptStartCtrl(uint16_t) override { return m_State.bCtrlOpens.load(); }
    bool AcceptStartStat(uint16_t) override
    {
        ++m_State.nStatStarts;
        return true;
    }
    bool AcceptStopCtrl() override
    {
        ++m_State.nStops;
        return true;
    }
    bool AcceptStopStat() override { return true; }
    bool IsControl() override
    {
        ++m_State.nIsControl;
        return m_State.bControl.load();
    }
    bool IsStart() override { return m_State.bControl.load() && m_State.bStart.load(); }
    void InterruptTest() override
    {
        ++m_State.nInterruptTest;
        m_State.bStart = false;
    }
    bool InterruptTestEnd() override
    {
        ++m_State.nInterruptTestEnd;
        if (!m_State.bControl.load() || !m_State.bEndSucceeds.load())
            return false;
        m_State.bControl = false;
        return true;
    }

private:
    ServerState& m_State;
};

}  // namespace j5_test
