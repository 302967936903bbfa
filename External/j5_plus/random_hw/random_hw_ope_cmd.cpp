#include "random_hw/random_hw_ope_cmd.h"

#include "random/random_def_base.h"
#include "random_hw/random_hw_ror_nbr.h"

#include <cmath>

using namespace j5_plus::random_hw;
using j5_plus::j5_hw::CJ5HwRmtStateIn;
using j5_plus::j5_hw::CJ5HwRmtStateOut;
using RMT_IN = CJ5HwRmtStateIn::RMT_IN;

namespace {

constexpr int32_t kRunNone = 0;
constexpr int32_t kRunReady = 1;
constexpr int32_t kRunRunning = 3;
constexpr int32_t kRunEnded = 4;

constexpr RMT_IN kInPermit = RMT_IN::RMT_IN_REMOTE_PERMIT;
constexpr RMT_IN kInReady = RMT_IN::RMT_IN_EXC_SYS_READY;
constexpr RMT_IN kInStart = RMT_IN::RMT_IN_START;
constexpr RMT_IN kInAbort = RMT_IN::RMT_IN_ABORT;
constexpr RMT_IN kInPause = RMT_IN::RMT_IN_PAUSE;
constexpr RMT_IN kInDataCancel = RMT_IN::RMT_IN_DATA_CANCEL;
constexpr RMT_IN kInLevelUp = RMT_IN::RMT_IN_LEVEL_UP;
constexpr RMT_IN kInLevelDown = RMT_IN::RMT_IN_LEVEL_DOWN;
constexpr RMT_IN kInExciteAgain = RMT_IN::RMT_IN_EXCITE_AGAIN;
constexpr RMT_IN kInEndTestMode = RMT_IN::RMT_IN_END_TEST_MODE;
constexpr RMT_IN kInAux1 = RMT_IN::RMT_IN_AUX_1;
constexpr RMT_IN kInAux2 = static_cast<RMT_IN>(102);

// Which sweeps a switch goes to: the tones of test kind 2, the band of kind 3, every band of
// kind 4; accepted when any of them accepts.
template <typename ToneOp, typename BandOp>
bool DispatchSweep(CRandomHwCmdHost& host, ToneOp toneOp, BandOp bandOp)
{
    switch (host.GetTestKind()) {
    case 2: {
        CRandomHwToneSwitch* pTones = host.GetToneSwitch();
        return pTones != nullptr && toneOp(*pTones);
    }
    case 3: {
        const std::span<CRandomHwRorNbr> aBand = host.GetBands();
        return !aBand.empty() && bandOp(aBand.front());
    }
    case 4: {
        bool bAccepted = false;
        for (CRandomHwRorNbr& band : host.GetBands())
            bAccepted = bandOp(band) || bAccepted;
        return bAccepted;
    }
    default:
        return false;
    }
}

}  // namespace

CRandomHwToneSwitch::~CRandomHwToneSwitch() = default;
CRandomHwCmdHost::~CRandomHwCmdHost() = default;

bool CRandomHwOpeCmd::SetInitialElp(CRandomHwCmdHost& host)
{
    std::lock_guard<std::mutex> lock(host.GetCmdMutex());
    if (!host.IsSetupDone() || host.IsRunning() || host.IsFault() || !host.HasStatusHead())
        return false;
    (void)host.PrepareExc(false);
    if (!host.IsLevelScheduleEnabled()) {
        const double dRatio = std::pow(10.0, host.GetLevel() / 20.0);
        if (dRatio != 0.0)
            host.SetLevelIncUnit(host.GetRefRms() / dRatio * 0.1);
        const random::CRandomDefBase& base = host.GetDefBase();
        host.SetLevelValue(base.GetFirstLevel());
        host.SetLevelIncDb(base.GetIncLevel());
        host.WriteHeadLevel(base.GetFirstLevel());
        host.WriteHeadLevelInc(host.IsUnitMode() ? host.GetLevelIncUnit() : host.GetLevelIncDb());
    }
    host.PushStatus();
    host.UpdateOpeData();
    return true;
}

bool CRandomHwOpeCmd::SetLevelInc(CRandomHwCmdHost& host, double dInc)
{
    std::lock_guard<std::mutex> lock(host.GetCmdMutex());
    const int32_t i32Run = host.GetRunState();
    if (!host.IsSetupDone() || host.IsFault() || host.IsUnitMode() || !host.HasStatusHead() ||
        i32Run == kRunNone || i32Run == kRunEnded)
        return false;
    if (dInc != host.GetLevelIncDb()) {
        host.SetLevelIncDb(dInc);
        host.WriteHeadLevelInc(dInc);
        host.SetNotifyPending(sm_i32NotifyLevelInc);
        host.PushStatus();
    }
    return true;
}

bool CRandomHwOpeCmd::SetLevelIncByUnit(CRandomHwCmdHost& host, double dInc)
{
    std::lock_guard<std::mutex> lock(host.GetCmdMutex());
    const int32_t i32Run = host.GetRunState();
    if (!host.IsSetupDone() || host.IsFault() || !host.IsUnitMode() || !host.HasStatusHead() ||
        i32Run == kRunNone || i32Run == kRunEnded)
        return false;
    if (dInc != host.GetLevelIncUnit()) {
        host.SetLevelIncUnit(dInc);
        host.WriteHeadLevelInc(dInc);
        host.SetNotifyPending(sm_i32NotifyLevelInc);
        host.PushStatus();
    }
    return true;
}

bool CRandomHwOpeCmd::SetLoopInhib(CRandomHwCmdHost& host, bool bInhib)
{
    std::lock_guard<std::mutex> lock(host.GetCmdMutex());
    if (!host.IsSetupDone() || host.IsFault() || !host.HasStatusHead() || host.GetRunState() == kRunNone ||
        host.GetLoopInhib() == bInhib)
        return false;
    host.SetLoopInhib(bInhib);
    host.WriteHeadCtrlInhib(bInhib);
    host.SetNotifyPending(sm_i32NotifyLoopInhib);
    host.PushStatus();
    return true;
}

bool CRandomHwOpeCmd::SetSwPause(CRandomHwCmdHost& host, bool bPause)
{
    std::lock_guard<std::mutex> lock(host.GetCmdMutex());
    if (!host.IsSetupDone() || host.IsFault())
        return false;
    const bool bAccepted = DispatchSweep(
        host, [bPause](CRandomHwToneSwitch& tones) { return tones.RequestPause(bPause); },
        [bPause](CRandomHwRorNbr& band) { return bPause ? band.Pause() : band.Resume(); });
    if (!bAccepted)
        return false;
    host.SetNotifyPending(bPause ? sm_i32NotifySwPauseOn : sm_i32NotifySwPauseOff);
    if (!host.IsRunning())
        host.PushStatus();
    return true;
}

bool CRandomHwOpeCmd::SetSwReverse(CRandomHwCmdHost& host)
{
    std::lock_guard<std::mutex> lock(host.GetCmdMutex());
    if (!host.IsRunning() || host.IsFault())
        return false;
    if (!DispatchSweep(
            host, [](CRandomHwToneSwitch& tones) { return tones.RequestReverse(); },
            [](CRandomHwRorNbr& band) { return band.RequestReverse(); }))
        return false;
    host.SetNotifyPending(sm_i32NotifySwReverse);
    return true;
}

bool CRandomHwOpeCmd::SetSwCansel(CRandomHwCmdHost& host)
{
    std::lock_guard<std::mutex> lock(host.GetCmdMutex());
    if (!host.IsRunning() || host.IsFault())
        return false;
    if (!DispatchSweep(
            host, [](CRandomHwToneSwitch& tones) { return tones.RequestCancel(); },
            [](CRandomHwRorNbr& band) { return band.RequestCancel(); }))
        return false;
    host.SetNotifyPending(sm_i32NotifySwCancel);
    return true;
}

bool CRandomHwOpeCmd::SetSwEnable(CRandomHwCmdHost& host, bool bEnable)
{
    std::lock_guard<std::mutex> lock(host.GetCmdMutex());
    if (!host.IsRunning() || host.IsFault())
        return false;
    switch (host.GetTestKind()) {
    case 2: {
        CRandomHwToneSwitch* pTones = host.GetToneSwitch();
        return pTones != nullptr && pTones->SetOperatorEnable(bEnable);
    }
    case 3:
    case 4: {
        for (CRandomHwRorNbr& band : host.GetBands())
            (void)(bEnable ? band.Enable() : band.Disable());
        const bool bChanged = host.GetBandSweepEnableOperator() != bEnable;
        host.SetBandSweepEnableOperator(bEnable);
        return bChanged;
    }
    default:
        return false;
    }
}

bool CRandomHwOpeCmd::OnRmtCtrl(const CJ5HwRmtStateIn& rmtIn, CJ5HwRmtStateOut* pRmtOut,
                                CRandomHwCmdHost* pHost)
{
    if (pRmtOut == nullptr || pHost == nullptr)
        return false;
    CRandomHwCmdHost& host = *pHost;

    // What the contacts ask for, decided under the command mutex; the engine commands that may
    // wait run after it is released.
    bool bPrepExc = false;
    bool bExcStart = false;
    bool bLevelStep = false;
    double dLevel = 0.0;
    bool bSwReverse = false;
    bool bTrySwPause = false;
    bool bTrySwResume = false;
    {
        std::lock_guard<std::mutex> lock(host.GetCmdMutex());
        if (!host.HasStatusHead())
            return false;
        host.StoreRmtIn(rmtIn);
        const bool bReady = rmtIn.IsActive(kInReady);
        const bool bAux1 = rmtIn.IsRisen(kInAux1);
        if (host.TakePermitLatchRequest())
            host.SetPermitLatched(rmtIn.IsActive(kInPermit));

        const int32_t i32Run = host.GetRunState();
        if (!host.IsPermitLatched()) {
            host.SetExtAbortRequest(false);
            host.SetRemotePause(false);
            host.SetExcSysReady(true);
            m_bPendingSwPause = false;
            m_bPendingSwResume = false;
        } else {
            if (!bReady)
                host.SetExcSysReady(false);
            if (i32Run == kRunNone || !host.IsFault()) {
                bPrepExc = rmtIn.IsRisen(kInExciteAgain);
                if ((i32Run == kRunReady || i32Run == kRunEnded) && rmtIn.IsRisen(kInEndTestMode))
                    host.WriteHeadRemoteExit();
                bExcStart = rmtIn.IsRisen(kInStart);
                if (rmtIn.IsRisen(kInAbort))
                    host.SetExtAbortRequest(true);
                if (i32Run == kRunRunning) {
                    const bool bPause = rmtIn.IsActive(kInPause);
                    if (bPause != host.GetRemotePause()) {
                        host.SetRemotePause(bPause);
                        host.Notify(bPause ? sm_i32NotifyRemotePauseOn : sm_i32NotifyRemotePauseOff);
                    }
                }
                if (!host.IsLevelScheduleEnabled()) {
                    if (rmtIn.IsRisen(kInLevelUp) && host.GetLevel() < sm_dLevelMax)
                        bLevelStep = LclLevelStep(host, 1, &dLevel);
                    else if (rmtIn.IsRisen(kInLevelDown) && host.GetLevel() > sm_dLevelMin)
                        bLevelStep = LclLevelStep(host, -1, &dLevel);
                }
                if (i32Run == kRunRunning && host.GetTestKind() == 1)
                    host.SetDataCancel(rmtIn.IsActive(kInDataCancel));
                const int32_t i32Kind = host.GetTestKind();
                if (i32Kind >= 2 && i32Kind <= 4) {
                    bSwReverse = bAux1;
                    const bool bSwPaused = LclSweepPaused(host);
                    // A pause or resume that the sweep refused is tried again while the contact
                    // still asks for it; otherwise the contact would stay dead for the test.
                    if (rmtIn.IsRisen(kInAux2) && !m_bPendingSwPause && !bSwPaused)
                        m_bPendingSwPause = true;
                    if (m_bPendingSwPause && (bSwPaused || !rmtIn.IsActive(kInAux2)))
                        m_bPendingSwPause = false;
                    if (rmtIn.IsFallen(kInAux2) && !m_bPendingSwResume && bSwPaused)
                        m_bPendingSwResume = true;
                    if (m_bPendingSwResume && (!bSwPaused || rmtIn.IsActive(kInAux2)))
                        m_bPendingSwResume = false;
                    bTrySwPause = m_bPendingSwPause;
                    bTrySwResume = m_bPendingSwResume;
                }
                host.ExpireLevelChangeOutput();
            }
        }
    }

    if (bPrepExc)
        (void)host.PrepExc(true);
    if (bExcStart)
        (void)host.ExcStartFromRemote();
    if (bLevelStep)
        (void)host.SetLevel(dLevel, 0.0, true);
    if (bSwReverse)
        (void)SetSwReverse(host);
    if (bTrySwPause && SetSwPause(host, true))
        m_bPendingSwPause = false;
    if (bTrySwResume && SetSwPause(host, false))
        m_bPendingSwResume = false;

    std::lock_guard<std::mutex> lock(host.GetCmdMutex());
    host.CopyRmtOut(pRmtOut);
    return true;
}

bool CRandomHwOpeCmd::LclLevelStep(CRandomHwCmdHost& host, int iSign, double* pdLevel)
{
    const double dLevel = host.GetLevel();
    if (!host.IsUnitMode()) {
        *pdLevel = dLevel + iSign * host.GetLevelIncDb();
        return true;
    }
    // In reference units: at the level h the reference rms is g, so the full-level rms is g / h
    // and the next level puts the rms one increment higher or lower.
    const double g = host.GetRefRms();
    const double h = std::pow(10.0, dLevel / 20.0);
    const double dRatio = (g + iSign * host.GetLevelIncUnit()) / (g / h);
    if (!(g > 0.0) || !std::isfinite(dRatio))
        return false;  // no reference rms to step from
    // A step below nothing goes to the bottom of the range.
    *pdLevel = dRatio > 0.0 ? 20.0 * std::log10(dRatio) : sm_dLevelMin;
    return true;
}

bool CRandomHwOpeCmd::LclSweepPaused(CRandomHwCmdHost& host)
{
    switch (host.GetTestKind()) {
    case 2: {
        const CRandomHwToneSwitch* pTones = host.GetToneSwitch();
        return pTones != nullptr && pTones->IsPaused();
    }
    case 3:
    case 4: {
        const std::span<CRandomHwRorNbr> aBand = host.GetBands();
        return !aBand.empty() && aBand.front().IsPause();
    }
    default:
        return false;
    }
}
