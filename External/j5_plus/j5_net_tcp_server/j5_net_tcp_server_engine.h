#pragma once

namespace j5_plus::j5_net_tcp_server {

// The seam between a test type's server object and its control engine: what the per-type
// frame calls on every engine. Each test type extends it with its own engine calls (the
// random type with `TestBegin`, `ExcStart`, `GetStatusHead`, ...) and implements it once by
// forwarding to the engine's facade; tests put a fake engine behind it.
//
// Calls come from receive threads under `sm_mtxLockHwCtrl`, except `DaemonErrStop`,
// `ThreadErrStop` and the `TestEnd` of the daemon's interrupt, which must not wait behind a
// long call and therefore arrive without it, concurrently with a call in progress.
class CJ5NetTcpServerEngine {
public:
    CJ5NetTcpServerEngine() = default;
    CJ5NetTcpServerEngine(const CJ5NetTcpServerEngine&) = delete;
    CJ5NetTcpServerEngine& operator=(const CJ5NetTcpServerEngine&) = delete;
    virtual ~CJ5NetTcpServerEngine();

    // The board layer's emulation switch used at the next test begin.
    virtual bool SetEmulationMode(bool bEmulation) = 0;
    virtual bool GetEmulationMode() = 0;
    // Ends the test and releases the board.
    virtual bool TestEnd() = 0;
    // Excitation stop asked by the control daemon (random: stop mode 3).
    virtual bool DaemonErrStop() = 0;
    // Excitation stop after the connection that began the test was lost (random: stop mode 1).
    virtual bool ThreadErrStop() = 0;
    // Whether the engine still holds a test: its control thread runs or it has the board.
    // False before a test begin it accepted and after the test end that released it.
    virtual bool IsTestActive() = 0;
};

}  // namespace j5_plus::j5_net_tcp_server
