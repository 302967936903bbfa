#pragma once

#include "com_def/comdef_system_const.h"
#include "common/data_array/data_array_integer_t_private.h"
#include "common/mat_mrf.h"
#include "common/thread_event.h"
#include "j5_hw/j5_hw_const_def.h"
#include "j5_hw/j5_hw_rmt_state.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace j5_plus::com_system {
class CComEnvExcSys;
class CComEnvInpInfo;
class CComEnvRmtCtrl;
class CComIepeStablevoltInfo;
class CComModuleInfo;
class CComTedsDataElm;
class CComTedsDataInfo;
}  // namespace j5_plus::com_system

namespace j5_plus::j5_hw {

// The board object of a control engine: reserves the I/O board (its kernel driver or the
// emulator), configures rate, DMA frames and channels, streams drive and response frames
// through per-frame callbacks, watches the remote contacts, faults, switches and sensor
// disconnection, calibrates and waits for IEPE sensors to settle, and answers board queries.
//
// Every engine owns one and drives it from its control thread; the board itself is
// process-wide (the device layer `CDevIo`, the module table, the remote-contact table and the
// IEPE settling watch), so at most one object of the process holds it at a time and another
// object's `Attach` reports 4 until the holder calls `Detach`.
//
// Operations return true on success and report an `IO_RESULT` through their last argument,
// which may be null (1 on success). The state checks come in a fixed order: board reserved
// (else 4), no irregular stop (else 19), real-time I/O not running (else 13).
//
// Threads, from `Attach` to `Detach`: wave-out and wave-in (time-critical; one callback per
// DMA frame), remote contacts (driven by the board's 50 ms timer), the fault watch (200 ms
// poll) and the disconnection watch (500 ms poll). Callbacks run on those threads and must not
// call `StopRealIo`, `EndOperation` or `Detach`; the frame callbacks must be real-time safe.
// The configuration operations are called from one thread (the engine's control thread).
// Flags and figures read across threads (running, irregular stop, paused, stopping, drive
// status, processing times, IEPE wait report) are atomics; ring indices and buffer sizes
// belong to the wave threads while a run lasts and to the caller otherwise, the handshake
// events ordering the hand-over. Locks: `m_mtxDisconnect` guards the disconnection map,
// `m_mtxInLoad` and `m_mtxOutLoad` the load histories; each is taken alone and nothing is
// called out while one is held.
class CJ5HwDevCtrl final {
public:
    using IO_RESULT = j5_hw_const_def::IO_RESULT;
    using DEV_IRREG_STOP = j5_hw_const_def::DEV_IRREG_STOP;
    using DRV_STAT = j5_hw_const_def::DRV_STAT;
    using FC_HW = j5_hw_const_def::FC_HW;
    using IN_LPF = j5_hw_const_def::IN_LPF;
    using INPUT_MODE = j5_hw_const_def::INPUT_MODE;
    using LED_STATUS = j5_hw_const_def::LED_STATUS;
    using FSAMP = com_def::comdefsystemconst::FSAMP;
    using FMAX = com_def::comdefsystemconst::FMAX;
    using OVS_RAT = common::matmrf::OVS_RAT;
    using SizeArray = common::CDataArrayIntegerT<size_t>;
    using UintArray = common::CDataArrayIntegerT<unsigned int>;
    using LoadInfo = std::tuple<uint8_t, uint8_t, uint8_t>;

    // Callbacks; each gets back the user pointer registered with it.
    // Start hook, once per `StartRealIo` before the pre-write: false refuses the start; it may
    // set the paused flag through its first argument so that a run starts paused.
    using StartHookFunc = bool (*)(bool* pbPause, void* pUser);
    // End hook, from `EndOperation`: false makes it fail with 21.
    using EndHookFunc = bool (*)(void* pUser);
    // Fills frame `uipFrame` of the output DMA buffer (`pi32Buf` is the whole ring) with 32-bit
    // drive words and reports the drive status (`DRV_STAT_REST` once the drive is at rest).
    using OutputFrameFunc = bool (*)(int32_t* pi32Buf, size_t uipFrame, bool bPause, bool bStop,
                                     DRV_STAT* peStat, void* pUser);
    // Consumes frame `uipFrame` of the input DMA buffer (the whole ring).
    using InputFrameFunc = bool (*)(int32_t* pi32Buf, size_t uipFrame, bool bPause, bool bStop, void* pUser);
    // Every 50 ms tick of the contacts: whether an input signal changed, the input states, the
    // output states to set.
    using RmtCtrlFunc = bool (*)(bool bChanged, const CJ5HwRmtStateIn& rmtIn, CJ5HwRmtStateOut* pRmtOut,
                                 void* pUser);

    static constexpr double sm_dCoefADType2nd = 8300000.0;
    static constexpr double sm_dCoefADTypePlus = 2147400000.0;
    static constexpr double sm_dCoefConvADToVType2nd = 4.7063253012048196e-09;  // V per input count
    static constexpr double sm_dCoefConvADToVTypePlus = 4.6567942628294684e-09;
    static constexpr double sm_dCoefConvVToDATypePlus = 214748364.7;  // output counts per V
    static constexpr double sm_dCoefDATypePlus = 2147483647.0;
    static constexpr size_t sm_uipMinDmaFramePoint = 144;  // samples
    static constexpr size_t sm_uipMinFrame = 1;
    static constexpr size_t sm_uipMaxFrame = 16;
    static constexpr uint8_t sm_ui8ReadFrameNumMax = 50;
    static constexpr uint8_t sm_ui8WriteFrameNumMax = 50;
    static constexpr uint32_t sm_ui32AvailableDrvVer = 0x02000000;
    static constexpr uint32_t sm_ui32OpeStartTimeOut = 1000;  // ms
    static constexpr uint32_t sm_ui32OpeStopTimeOut = 5000;
    static constexpr uint32_t sm_ui32StopSigTimeOut = 10000;
    static constexpr uint32_t sm_ui32WaveOutTimeOut = 30;
    static constexpr uint32_t sm_ui32WaveInTimeOut = 35;  // published; both wave threads poll every 30 ms
    static constexpr uint32_t sm_ui32RmtChkInterval = 50;
    static constexpr uint32_t sm_ui32ErrFltEmgStopSWTimeOut = 200;
    static constexpr uint32_t sm_ui32CheckDisconnectTimeOut = 500;
    static constexpr uint32_t sm_ui32CalibTimeOut = 5000;
    static constexpr uint32_t sm_ui32ChkCalibInterval = 5;
    static constexpr uint32_t sm_ui32CalibAfterWait = 2000;
    static constexpr uint32_t sm_ui32DischaegeTime = 300;
    static constexpr uint32_t sm_ui32CalibAfterAnaStable = 100;
    static constexpr uint32_t sm_ui32IepeStableChkInterval = 100;
    static constexpr uint64_t sm_ui64IepeStableTimeOut = 60;    // s
    static constexpr double sm_dFrameTimeForIepeSteady = 0.02;  // s
    static constexpr size_t sm_uipFrameNumForIepeSteady = 8;
    static constexpr size_t sm_uipPreWriteFrameNumForIepeSteady = 6;

    CJ5HwDevCtrl();
    CJ5HwDevCtrl(const CJ5HwDevCtrl&) = delete;
    CJ5HwDevCtrl& operator=(const CJ5HwDevCtrl&) = delete;
    // Detaches the board when this object holds it (threads joined first); a board that
    // another object holds is left alone.
    ~CJ5HwDevCtrl();

    // ---- Set-up and configuration ----

    // The emulation request for the next opening of the board; false (nothing changed) while
    // the board is reserved. Opening consumes it: set it before every `Attach` and query.
    bool SetEmulation(bool bOn);
    // While reserved: whether the emulator is in use; otherwise the request.
    bool GetEmulation() const;
    // Reserves the board, maps the DMA buffers and starts the five threads. 4 when the board
    // is reserved already; a failure after the opening closes the board again.
    bool Attach(IO_RESULT* peResult);
    // Whether the board is reserved (by any object of the process).
    bool IsAttach() const;
    // Stops a running real-time I/O, joins the threads, unmaps and releases the board. Never
    // from a callback or a board thread.
    bool Detach(IO_RESULT* peResult);
    // Initialises the board, finds the contact module and resets the run state.
    bool InitAll(IO_RESULT* peResult);
    // The board rate for an FSAMP code: the board samples at a hardware rate and the caller
    // converts by the ratio written to `peOvsRat` (may be null). `bSelector` picks the second
    // rate table. 20 when the code has no hardware rate or real-time I/O runs (the ratio is
    // still written).
    bool SetFs(FSAMP eFsamp, OVS_RAT* peOvsRat, bool bSelector, IO_RESULT* peResult);
    bool SetFmax(FMAX eFmax, OVS_RAT* peOvsRat, bool bSelector, IO_RESULT* peResult);
    // Ring frames 1-16, samples per frame above 0, pre-write frames up to the ring frames
    // (16 otherwise, nothing stored). Clears the operation-begun flag.
    bool SetFrameNum(size_t uipFrameNum, size_t uipFramePoint, size_t uipPreWriteFrameNum, bool bRepeat,
                     IO_RESULT* peResult);
    // Builds the board module table, the channel orders and the disconnection map. Element k
    // of `pOutOrder` is the excitation-system walk number of the k-th drive output in board
    // order (emptied without an excitation system); element k of `pInpOrder` the input
    // configuration index of the k-th input in board order. 20 when the table cannot be built.
    bool SetCh(const com_system::CComModuleInfo& moduleInfo, const com_system::CComEnvExcSys* pExcSys,
               const com_system::CComEnvInpInfo& inpInfo, SizeArray* pOutOrder, SizeArray* pInpOrder,
               IO_RESULT* peResult);
    // Sends every module's channel use, input modes and filters; 16 for a channel or module
    // the board cannot take.
    bool RefrectChCond(IO_RESULT* peResult);
    // Store the filter codes that the next `RefrectChCond` sends.
    bool SetInLpfAll(IN_LPF eInLpf, IO_RESULT* peResult);
    bool SetOutFcAll(FC_HW eFc, IO_RESULT* peResult);
    // Close or open the output relay of every module.
    bool EnableOutput(IO_RESULT* peResult);
    bool DisableOutput(IO_RESULT* peResult);
    // The 16-bit level of a level-output channel (0-3).
    bool SetLevelOutData(unsigned int uiModuleId, unsigned int uiCh, unsigned short usLevel,
                         IO_RESULT* peResult);

    // ---- Real-time wave streaming ----

    // Refused (false, nothing stored) while the board is reserved.
    bool SetCallback(StartHookFunc pfnStart, void* pStartUser, EndHookFunc pfnEnd, void* pEndUser,
                     OutputFrameFunc pfnOutput, void* pOutputUser, InputFrameFunc pfnInput, void* pInputUser,
                     RmtCtrlFunc pfnRmtCtrl, void* pRmtCtrlUser);
    // Sends the DMA set-up for the frames of `SetFrameNum` and the channels of the module table.
    bool BeginOperation(IO_RESULT* peResult);
    // Start hook, pre-write of W frames, both wave threads, DMA. 20 without `BeginOperation`
    // or when the threads do not start within 1000 ms; 21 when the hook refuses.
    bool StartRealIo(IO_RESULT* peResult);
    // Lets the engine ramp its drive to rest (up to 10 s), plays silence and stops the
    // threads. The stop completes in every case; it reports 20 (false) when the drive did not
    // come to rest or the threads did not stop in time, after asserting the board fault.
    bool StopRealIo(IO_RESULT* peResult);
    // Resets the events, calls the end hook (false: 21) and releases the DMA set-up.
    bool EndOperation(IO_RESULT* peResult);
    bool PauseRealOut(IO_RESULT* peResult);
    bool ResumeRealOut(IO_RESULT* peResult);
    bool IsRealIoBusy() const { return m_bRealIoBusy.load(); }
    // Waits for the end of a non-repeating DMA run (0 = no limit, ms); false on time-out.
    bool WaitRealIoComple(unsigned int uiTimeOutMs);
    DRV_STAT GetOutStat() const { return m_eDrvStat.load(); }
    int32_t* GetRealTimeInBuf() const { return m_pi32InBuf; }
    int32_t* GetRealTimeOutBuf() const { return m_pi32OutBuf; }
    // (capacity, worst of the last 50 polls, worst since the run started): frames waiting on
    // the input side, frames written per service on the output side; capacity F or W.
    LoadInfo GetInputDMALoadInfo();
    LoadInfo GetOutputDMALoadInfo();
    // Processing times of the wave-in and wave-out threads since the run started, ns.
    bool GetRealOpeTime(uint64_t* pui64InTime, uint64_t* pui64OutTime) const;

    // ---- Remote control, faults and emergency stop ----

    bool SetRmtCtrl(const com_system::CComEnvRmtCtrl& rmtCtrl, IO_RESULT* peResult);
    bool ClearRmtCtrl(IO_RESULT* peResult);
    // Resets both state maps and starts the board's 50 ms contact timer.
    bool StartRmtCtrl(IO_RESULT* peResult);
    bool StopRmtCtrl(IO_RESULT* peResult);
    // The reason of the irregular stop (may be null); true when there is one.
    bool IsIrregStop(DEV_IRREG_STOP* peReason) const;
    // The board's interface status now; stores nothing.
    bool GetIfaceStat(DEV_IRREG_STOP* peReason, bool* pbDmaBusy, IO_RESULT* peResult);
    bool SetDevFault(IO_RESULT* peResult);
    bool ResetDevFault(IO_RESULT* peResult);
    // Asserts the fault line and silences the output; 20 unless both succeed. Leaves the
    // irregular stop and the running flag as they are.
    bool EmergencyStop(IO_RESULT* peResult);
    bool GetStopSW(bool* pbPressed, IO_RESULT* peResult);
    // Bit i of the switch set to the i-th non-null pointer.
    bool GetStatusSW(bool* pbSw0, bool* pbSw1, bool* pbSw2, bool* pbSw3, bool* pbSw4, bool* pbSw5,
                     bool* pbSw6, bool* pbSw7, IO_RESULT* peResult);
    // Whether an IEPE channel's sensor is disconnected; false when the board is not reserved
    // or the channel is not an IEPE channel of a module that reports disconnection.
    bool GetChDisconnect(unsigned int uiModuleId, unsigned int uiCh);
    bool RefrectLedChStatus(bool bBlink, IO_RESULT* peResult);
    bool SetAllChLedStatus(LED_STATUS eStatus, IO_RESULT* peResult);
    bool BlinkLedInCh(unsigned int uiModuleId, unsigned int uiCh, bool bBlink, IO_RESULT* peResult);
    bool BlinkLedOutCh(unsigned int uiModuleId, unsigned int uiCh, bool bBlink, IO_RESULT* peResult);
    bool BlinkErrRedLedInCh(unsigned int uiModuleId, unsigned int uiCh, IO_RESULT* peResult);
    bool BlinkErrRedLedOutCh(unsigned int uiModuleId, unsigned int uiCh, IO_RESULT* peResult);

    // ---- Calibration and IEPE settling wait ----

    // Board calibration, discharge, measurement mode, then the wait until every IEPE sensor
    // has stayed within +-0.1 V for 5 s (at most 60 s; a timed-out wait still succeeds).
    // 5 when the calibration does not end within 5000 ms. Runs the DMA with its own callbacks
    // and restores the engine's afterwards.
    bool Calibration(IO_RESULT* peResult);
    // The settling state of every IEPE channel and the wait's status and end; false for null.
    bool GetIepeStablevoltInfo(com_system::CComIepeStablevoltInfo* pInfo) const;
    // Ends a wait in progress at its next input frame; from any thread.
    void StopIepeStableWait() const;

    // ---- Board information queries ----

    // Open the board, ask and close it again; 4 while any object holds the board.
    bool GetModuleInfo(com_system::CComModuleInfo* pModuleInfo, std::string* pstrDrvVer,
                       unsigned int* puiIfVer, std::vector<unsigned int>* pvctFpgaVer, IO_RESULT* peResult);
    bool GetTedsData(unsigned int uiModuleId, unsigned int uiCh, com_system::CComTedsDataElm* pTeds,
                     IO_RESULT* peResult);
    // Only the channels that answered, in the order of the arrays; 16 for arrays of different
    // lengths (the board is not opened).
    bool GetTedsDataList(const UintArray& aModuleId, const UintArray& aCh,
                         com_system::CComTedsDataInfo* pList, IO_RESULT* peResult);
    // Samples between a drive sample and its echo on the inputs; 0 on failure.
    size_t GetRespDelay(IO_RESULT* peResult) const;
    bool CheckDriverVersion() const;
    void GetDriverVersionString(std::string* pstrDrvVer, unsigned int* puiDrvVer, std::string* pstrIfVer,
                                unsigned int* puiIfVer) const;

private:
    // Key of the disconnection map: IEPE channels ordered by module ID, then channel number.
    struct DISCONNECT_KEY {
        int32_t i32ModuleId = 0;
        int32_t i32ChNo = 0;
        bool operator<(const DISCONNECT_KEY& other) const
        {
            return i32ModuleId != other.i32ModuleId ? i32ModuleId < other.i32ModuleId
                                                    : i32ChNo < other.i32ChNo;
        }
    };
    // One side's frame-count history: the last 50 observations and the worst since the run
    // started.
    struct LOAD_HISTORY {
        std::array<uint8_t, 50> aui8Count{};
        uint8_t ui8Index = 0;
        uint8_t ui8Max = 0;
    };
    enum EVENT_INDEX : size_t {
        EV_START_REQ = 0,
        EV_WAVE_OUT_STARTED,
        EV_WAVE_IN_STARTED,
        EV_STOP_REQ,
        EV_DRIVE_AT_REST,
        EV_WAVE_OUT_STOPPED,
        EV_WAVE_IN_STOPPED,
        EV_EXIT_REQ,
        EV_NUM,
    };

    static bool LclConvFsampToHwGetOvsRat(FSAMP eFsamp, FSAMP* peHwFsamp, OVS_RAT* peOvsRat, bool bSelector);
    static bool LclGetFcHwAndInLpf(FSAMP eHwFsamp, FC_HW* peFc, IN_LPF* peInLpf);
    bool LclSetOutputRyAll(bool bOn, IO_RESULT* peResult);
    bool LclSetInputModeAll(INPUT_MODE eMode, IO_RESULT* peResult);
    bool LclWaitAnalogSteady(IO_RESULT* peResult);
    // The first failing state check, in the fixed order, as its code; 1 when all pass.
    IO_RESULT LclCheckState(bool bIrreg, bool bBusy) const;
    // Clears the streaming state (rings, frames, flags) as `Attach`, `InitAll` and `Detach` do.
    void LclClearRunState(DRV_STAT eDrvStat);
    void LclClearDisconnectMap();
    void LclResetOwnEvents();
    void* LclEvent(EVENT_INDEX eIndex) const { return m_aEvent[eIndex].get(); }
    // Zeroes the whole output ring, plays the silence and stops the DMA; the engine's drive is
    // not asked for again until the next run.
    void LclSilenceOutput();
    // Ends the threads, unmaps and closes the board that this object holds.
    bool LclRelease(IO_RESULT* peResult);
    // Records a reason found by a board thread.
    void LclSetIrregStop(DEV_IRREG_STOP eReason) { m_eIrregStop.store(eReason); }
    static void LclRecordLoad(std::mutex& mtx, LOAD_HISTORY& hist, uint8_t ui8Count);
    static LoadInfo LclGetLoadInfo(std::mutex& mtx, LOAD_HISTORY& hist, size_t uipCapacity);
    static void LclClearLoad(std::mutex& mtx, LOAD_HISTORY& hist);
    // One self-opening query: open, initialise, `fnQuery`, close (logged with `pszOpe`).
    template <typename Query>
    bool LclQueryOnOwnOpening(const char* pszOpe, IO_RESULT* peResult, Query&& fnQuery);
    // Common part of the single-channel LED operations.
    bool LclSetChLed(unsigned int uiModuleId, unsigned int uiCh, bool bInput, bool bFromType, bool bBlink,
                     IO_RESULT* peResult);

    // The idle and run loop of both wave threads: wait for a start, then service the ring at
    // each buffer event or 30 ms poll until the stop or exit request.
    template <typename RunStart, typename Poll, typename RunEnd>
    void LclWaveThreadLoop(void* hBufChg, RunStart&& fnRunStart, Poll&& fnPoll, RunEnd&& fnRunEnd) noexcept;
    void LclThreadWaveOut() noexcept;
    void LclThreadWaveIn() noexcept;
    void LclThreadRmtCtrl() noexcept;
    void LclThreadErrFltEmgStopSW() noexcept;
    void LclThreadCheckDisconnect() noexcept;
    // One service of the wave threads (after the board's buffer event or a poll time-out).
    void LclServiceWaveOut(size_t uipQueueAhead, uint32_t& ui32Countdown, bool& bRestSignalled) noexcept;
    void LclServiceWaveIn() noexcept;
    // Whether the board's DMA still takes frames (true when the status cannot be read).
    static bool LclIsDmaBusy() noexcept;
    // One tick of the remote contacts.
    void LclRmtCtrlTick();
    // The reaction to one wake-up of the fault watch (wait result and index).
    void LclFaultWatchReact(common::thread_event::WAIT_RETURN_CODE eWait, uint64_t ui64Index);

    // Callbacks and their user pointers (changed only while the board threads are idle).
    StartHookFunc m_pfnStartHook = nullptr;
    void* m_pStartHookUser = nullptr;
    EndHookFunc m_pfnEndHook = nullptr;
    void* m_pEndHookUser = nullptr;
    OutputFrameFunc m_pfnOutput = nullptr;
    void* m_pOutputUser = nullptr;
    InputFrameFunc m_pfnInput = nullptr;
    void* m_pInputUser = nullptr;
    // Swapped by the settling wait while the contact thread ticks: `m_mtxRmtCallback` guards
    // the pair, taken for a copy only.
    std::mutex m_mtxRmtCallback;
    RmtCtrlFunc m_pfnRmtCtrl = nullptr;
    void* m_pRmtCtrlUser = nullptr;

    std::thread m_thWaveOut;
    std::thread m_thWaveIn;
    std::thread m_thRmtCtrl;
    std::thread m_thErrFltEmgStopSW;
    std::thread m_thCheckDisconnect;

    // Whether this object opened the board and has not released it yet.
    bool m_bHolder = false;
    FSAMP m_eHwFsamp = FSAMP{};
    std::atomic<bool> m_bRealIoBusy{false};
    std::atomic<DEV_IRREG_STOP> m_eIrregStop{j5_hw_const_def::DEV_IRREG_STOP_NONE};
    bool m_bOpeBegin = false;
    size_t m_uipFrameNum = 0;
    size_t m_uipFramePoint = 0;
    size_t m_uipPreWriteFrameNum = 0;
    bool m_bRepeat = false;
    int32_t* m_pi32OutBuf = nullptr;
    int32_t* m_pi32InBuf = nullptr;
    std::atomic<uint64_t> m_ui64OutBufSamples{0};  // read by every thread that silences the output
    uint64_t m_ui64InBufSamples = 0;
    // Channels of a frame, taken from the module table by `BeginOperation`.
    size_t m_uipOutChNum = 0;
    size_t m_uipInChNum = 0;
    std::atomic<uint64_t> m_ui64OutTimeNs{0};
    std::atomic<uint64_t> m_ui64InTimeNs{0};
    size_t m_uipNextOutFrame = 0;
    size_t m_uipNextInFrame = 0;
    std::atomic<bool> m_bPause{false};
    std::atomic<bool> m_bStop{false};
    std::atomic<DRV_STAT> m_eDrvStat{j5_hw_const_def::DRV_STAT_ACTIVE};
    FC_HW m_eOutFc = j5_hw_const_def::FC_HW_NONE;
    IN_LPF m_eInLpf = j5_hw_const_def::IN_LPF_NONE;
    // Set when the output is silenced (a fault, switch, overrun or the stop): from then on the
    // wave-out thread queues zero frames instead of asking the engine, so that the silence is
    // not refilled with drive before the DMA stops. Cleared by the next run.
    std::atomic<bool> m_bSilence{false};
    // Exceptions that a frame callback let out; logged by `StopRealIo`, never on the frame path.
    std::atomic<uint64_t> m_ui64CallbackFaults{0};

    // Written by the remote-contact thread and, inside its callback, by the engine.
    CJ5HwRmtStateOut m_rmtStateOut;
    CJ5HwRmtStateIn m_rmtStateIn;
    // `StartRmtCtrl` asks the contact thread to reset both state maps before its next tick.
    std::atomic<bool> m_bRmtResetReq{false};

    std::atomic<int32_t> m_i32IepeWaitStatus{0};
    std::atomic<int32_t> m_i32IepeWaitEnd{0};

    std::mutex m_mtxDisconnect;  // guards `m_mapDisconnect` and `m_vctDisconnectModule`
    std::map<DISCONNECT_KEY, bool> m_mapDisconnect;
    // (module ID, module type) of the modules that report disconnection, from `SetCh`, so
    // that the disconnection watch never reads the module table while it is rebuilt.
    std::vector<std::pair<int32_t, int32_t>> m_vctDisconnectModule;

    std::array<common::thread_event::UniqueEvent, EV_NUM> m_aEvent;

    std::mutex m_mtxInLoad;  // guards `m_inLoad`
    LOAD_HISTORY m_inLoad;
    std::mutex m_mtxOutLoad;  // guards `m_outLoad`
    LOAD_HISTORY m_outLoad;
};

}  // namespace j5_plus::j5_hw
