#pragma once

#include "j5_hw/j5_hw_rmt_state.h"

#include <cstdint>
#include <mutex>
#include <span>

namespace j5_plus::random {
class CRandomDefBase;
}

namespace j5_plus::random_hw {

class CRandomHwRorNbr;

// The sine-on-random tones as the sweep switches see them. Each switch returns whether it was
// accepted; the tones only note the request, which their output path takes at its next frame.
class CRandomHwToneSwitch {
public:
    CRandomHwToneSwitch() = default;
    CRandomHwToneSwitch(const CRandomHwToneSwitch&) = delete;
    CRandomHwToneSwitch& operator=(const CRandomHwToneSwitch&) = delete;
    virtual ~CRandomHwToneSwitch();

    // Pause request (true) or resume (false).
    virtual bool RequestPause(bool bPause) = 0;
    virtual bool RequestReverse() = 0;
    virtual bool RequestCancel() = 0;
    // The operator's enable bit; refused when it already has that value.
    virtual bool SetOperatorEnable(bool bEnable) = 0;
    virtual bool IsPaused() const = 0;
};

// What the operator and remote commands need of the engine object. The engine implements it;
// every member is called with the engine's command mutex held, except the three commands
// `PrepExc`, `ExcStartFromRemote` and `SetLevel`, which take that mutex themselves and may wait.
class CRandomHwCmdHost {
public:
    CRandomHwCmdHost() = default;
    CRandomHwCmdHost(const CRandomHwCmdHost&) = delete;
    CRandomHwCmdHost& operator=(const CRandomHwCmdHost&) = delete;
    virtual ~CRandomHwCmdHost();

    // Serialises the server's commands against the remote contacts' commands; never held while
    // waiting for an event. Taken before the engine lock where both are held.
    virtual std::mutex& GetCmdMutex() = 0;

    // Engine state.
    virtual bool IsSetupDone() const = 0;
    virtual bool IsRunning() const = 0;
    virtual bool IsFault() const = 0;
    virtual int32_t GetRunState() const = 0;  // state code of the status head
    virtual bool HasStatusHead() const = 0;
    virtual int32_t GetTestKind() const = 0;  // 1 to 4
    virtual bool IsLevelScheduleEnabled() const = 0;
    virtual bool IsUnitMode() const = 0;  // level increments in reference units
    virtual double GetLevel() const = 0;  // dB
    virtual void SetLevelValue(double dLevel) = 0;
    virtual double GetLevelIncDb() const = 0;
    virtual void SetLevelIncDb(double dInc) = 0;
    virtual double GetLevelIncUnit() const = 0;
    virtual void SetLevelIncUnit(double dInc) = 0;
    virtual bool GetLoopInhib() const = 0;
    virtual void SetLoopInhib(bool bInhib) = 0;
    // Present reference rms of the control, in reference units.
    virtual double GetRefRms() const = 0;
    virtual const random::CRandomDefBase& GetDefBase() const = 0;

    // Status head fields, written under the engine lock.
    virtual void WriteHeadLevel(double dLevel) = 0;
    virtual void WriteHeadLevelInc(double dInc) = 0;
    virtual void WriteHeadCtrlInhib(bool bInhib) = 0;
    virtual void WriteHeadRemoteExit() = 0;

    // Engine operations.
    virtual bool PrepareExc(bool bKeep) = 0;  // preparation of a run
    virtual void PushStatus() = 0;            // publish the status, raise pending notifications
    virtual void UpdateOpeData() = 0;         // measured-data snapshot
    virtual void SetNotifyPending(int32_t i32Code) = 0;
    virtual void Notify(int32_t i32Code) = 0;  // at once, without payload

    // Contact state of the engine.
    virtual void StoreRmtIn(const j5_hw::CJ5HwRmtStateIn& rmtIn) = 0;
    // Whether a latch of the permission contact was requested; the request clears.
    virtual bool TakePermitLatchRequest() = 0;
    virtual bool IsPermitLatched() const = 0;
    virtual void SetPermitLatched(bool bPermit) = 0;
    virtual void SetExcSysReady(bool bReady) = 0;
    virtual void SetExtAbortRequest(bool bAbort) = 0;
    virtual bool GetRemotePause() const = 0;
    virtual void SetRemotePause(bool bPause) = 0;
    virtual void SetDataCancel(bool bCancel) = 0;
    // The level-change output goes off once its timer shows more than one whole second.
    virtual void ExpireLevelChangeOutput() = 0;
    // Copies the engine's contact outputs into the board's record.
    virtual void CopyRmtOut(j5_hw::CJ5HwRmtStateOut* pRmtOut) = 0;

    // Engine commands from the contacts (each takes the command mutex itself).
    virtual bool PrepExc(bool bFromRemote) = 0;
    virtual bool ExcStartFromRemote() = 0;
    virtual bool SetLevel(double dLevel, double dTolLooseAdj, bool bFromRemote) = 0;

    // Sweeps: the tones (test kind 2, else null), the bands (kind 3: one; kind 4: each group)
    // and the control's operator bit of the band sweep.
    virtual CRandomHwToneSwitch* GetToneSwitch() = 0;
    virtual std::span<CRandomHwRorNbr> GetBands() = 0;
    virtual bool GetBandSweepEnableOperator() const = 0;
    virtual void SetBandSweepEnableOperator(bool bEnable) = 0;
};

// The operator's level, loop and sweep commands of a random test and its remote contacts,
// over the engine's state (`CRandomHwCmdHost`).
//
// Owned by the engine. The commands run on the server's thread, the contact callback on the
// board's remote-control thread (every 50 ms); both take the engine's command mutex around
// their work, and the callback releases it before the engine commands it calls. The only state
// of its own, the contacts' pending sweep pause and resume, belongs to the remote-control
// thread.
class CRandomHwOpeCmd final {
public:
    // Notifications that the commands and contacts raise.
    static constexpr int32_t sm_i32NotifySwPauseOn = 5;
    static constexpr int32_t sm_i32NotifySwPauseOff = 6;
    static constexpr int32_t sm_i32NotifySwCancel = 7;
    static constexpr int32_t sm_i32NotifySwReverse = 8;
    static constexpr int32_t sm_i32NotifyLoopInhib = 9;
    static constexpr int32_t sm_i32NotifyLevelInc = 10;
    static constexpr int32_t sm_i32NotifyRemotePauseOn = 13;
    static constexpr int32_t sm_i32NotifyRemotePauseOff = 14;
    // Level range of the contacts' level steps (dB).
    static constexpr double sm_dLevelMax = 0.0;
    static constexpr double sm_dLevelMin = -40.0;

    CRandomHwOpeCmd() = default;
    CRandomHwOpeCmd(const CRandomHwOpeCmd&) = delete;
    CRandomHwOpeCmd& operator=(const CRandomHwOpeCmd&) = delete;
    ~CRandomHwOpeCmd() = default;

    // Operator commands; false (nothing changed) when the engine's state refuses them.
    bool SetInitialElp(CRandomHwCmdHost& host);
    bool SetLevelInc(CRandomHwCmdHost& host, double dInc);
    bool SetLevelIncByUnit(CRandomHwCmdHost& host, double dInc);
    bool SetLoopInhib(CRandomHwCmdHost& host, bool bInhib);
    bool SetSwPause(CRandomHwCmdHost& host, bool bPause);
    bool SetSwReverse(CRandomHwCmdHost& host);
    bool SetSwCansel(CRandomHwCmdHost& host);
    bool SetSwEnable(CRandomHwCmdHost& host, bool bEnable);

    // The board's contact callback: reads the inputs, acts on them, and hands the engine's
    // outputs to the board. False without outputs, host or status head.
    bool OnRmtCtrl(const j5_hw::CJ5HwRmtStateIn& rmtIn, j5_hw::CJ5HwRmtStateOut* pRmtOut,
                   CRandomHwCmdHost* pHost);

private:
    // The new level of a contact's level step, up (+1) or down (−1) by the increment; false
    // when none can be formed.
    static bool LclLevelStep(CRandomHwCmdHost& host, int iSign, double* pdLevel);
    static bool LclSweepPaused(CRandomHwCmdHost& host);

    bool m_bPendingSwPause = false;
    bool m_bPendingSwResume = false;
};

}  // namespace j5_plus::random_hw
