#pragma once

#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_mtx_float_t_private.h"
#include "common/data_cplx/data_array_mtx_cplx_t_private.h"
#include "common/mat_iir.h"
#include "common/thread_event.h"
#include "j5_hw/j5_hw_const_def.h"
#include "j5_hw/j5_hw_dev_ctrl.h"
#include "j5_hw/j5_hw_rmt_state.h"
#include "j5_mat/j5_mat_mfil.h"
#include "j5_mat/j5_mat_mtx_mfil.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace j5_plus::mxfr_func {

class CMxfrData;
class CMxfrLoopStat;
class CMxfrLoopStatList;
class CMxfrOpeParam;
class CMxfrCtrlTestAccess;

// Runs the transfer-function measurement of the multi-random and non-Gaussian engines on the
// board: ambient noise with the outputs silent, white noise on every output in turn at half
// and at full level with the loop check, then the averaged measurement with all outputs
// driven together, from which the transfer-function matrix, its coherence and its regularised
// inverse are computed (`CMxfrFunc`). Each step is a series of acquisitions: prepare the drive
// at the board rate, start the board's real-time I/O, wait until the frame handlers have
// collected one block of responses at the analysis rate, stop the I/O, analyse the block.
//
// The engine owns this object with the parameters, data and loop-status list, and lends them,
// its board object, its remote-output states and its done and fail events through `SetCond`;
// they must outlive every measurement. It learns the outcome from those events and polls
// progress with `GetLastXfrCtrlStat` and `GetCurXfrStep`.
//
// Threads:
// - the engine's control thread calls everything but the frame handlers;
// - the measurement thread (owned; started by `StartMeasXfr`, joined by `StopMeasXfr`,
//   `RetryMeasXfr`, `EndMeasXfr`, a later start and the destructor) runs the steps; it asks
//   for real-time priority and carries on without it;
// - while a measurement runs the engine forwards the board's input-frame, output-frame and
//   remote-contact callbacks to `FuncInput`, `FuncOutput` and `FuncRemoteCtrl`. The two frame
//   handlers are real-time safe: buffers are sized by `SetCond`, nothing allocates, logs or
//   blocks beyond `m_mtxLock`.
// `m_mtxLock` guards the collecting state of `FuncInput` (first frame, position, complete,
// limit latch); it is held for a copy at the start and at the end of every input frame and
// by the measurement thread's reset, and nothing is called while it is held. The drive
// position belongs to whichever thread fills output frames; the board's start and stop
// handshake orders the hand-over. Flags read across threads are atomics. The remote-output
// states are the engine's: outputs 2, 4 and 5 are set from the measurement thread, output 11
// from the board's input thread, and the engine passes them on to the board in its
// remote-contact callback.
class CMxfrCtrl final {
public:
    // State that `GetLastXfrCtrlStat` reports. A failed measurement keeps the state of the step
    // that failed (2 to 5) until `RetryMeasXfr` or `SetCond`.
    enum XFRCTRL_STAT : int32_t {
        XFRCTRL_STAT_INIT = 0,       // constructed, no conditions yet
        XFRCTRL_STAT_READY = 1,      // conditions accepted, nothing running
        XFRCTRL_STAT_AMBNOISE = 2,   // ambient noise
        XFRCTRL_STAT_WHITE_RMS = 3,  // half-level white noise
        XFRCTRL_STAT_WHITE = 4,      // full-level white noise and loop check; then between steps
        XFRCTRL_STAT_XFR = 5,        // averaged transfer function
        XFRCTRL_STAT_COMPLETE = 6,
    };

    // Reason of the last failure, for diagnosis; only `MEAS_FAIL_STOPPED` changes the outcome
    // (a stop request ends the measurement without the fail event).
    enum MEAS_FAIL_REASON : int32_t {
        MEAS_FAIL_NONE = 0,
        MEAS_FAIL_ORDER = 3,    // a step started in the wrong state
        MEAS_FAIL_ERROR = 4,    // numerics, board start, board stop, input limits, acquisition
                                // time-out, drive of the averaged step
        MEAS_FAIL_STOPPED = 5,  // stop request or ready input lost
        MEAS_FAIL_DRIVE = 6,    // drive of the ambient or white-noise step, board fault reset
    };

    static constexpr double sm_dFilterFcCoef = 1.25;   // input low-pass cut-off / observation frequency
    static constexpr uint32_t sm_ui32FilterOrder = 6;  // of that Butterworth low-pass
    static constexpr double sm_dMaxDrive = 10.0;       // V, largest drive magnitude
    static constexpr uint32_t sm_ui32Sleep = 50;       // ms, poll period of the acquisition wait
    static constexpr uint64_t sm_ui64WaitEventTimeOut = 5000;  // ms, `StopMeasXfr`'s wait
    static constexpr int64_t sm_ipInvalidIndex = -1;
    // The acquisition wait gives up after twice the time a block takes at the board rate plus
    // this margin (ms), for board start-up, ring latency and a loaded machine.
    static constexpr uint64_t sm_ui64AcqTimeOutMargin = 5000;

    CMxfrCtrl();
    CMxfrCtrl(const CMxfrCtrl&) = delete;
    CMxfrCtrl& operator=(const CMxfrCtrl&) = delete;
    // Asks a running measurement to stop and joins it before anything it uses goes away.
    ~CMxfrCtrl();

    void Init() { LclInit(); }

    // Accepts the conditions of the next measurements: the seven borrowed objects, the input
    // low-pass switch, the board's response delay in samples (skipped at the start of every
    // acquisition) and the band-limit flag of the inverse. Refused (false, nothing changed)
    // for a null pointer, while a measurement runs, for parameters or data that fail their
    // checks, a loop-check level above 2, a response delay not smaller than a frame, channel
    // maps shorter than the channel counts or naming a row outside them, or data rows shorter
    // than a block.
    bool SetCond(CMxfrOpeParam* pOpeParam, CMxfrData* pData, CMxfrLoopStatList* pLoopStatList,
                 j5_hw::CJ5HwDevCtrl* pDevCtrl, j5_hw::CJ5HwRmtStateOut* pRmtStateOut, void* hEvDone,
                 void* hEvFail, bool bInpLpf, uint64_t uipRespDelay, bool bBandLimitIxfr);
    // Starts the measurement thread from `XFRCTRL_STAT_READY`: ambient and white noise with
    // `bMeasNoise`, the averaged step with `bMeasXfr` or `bAddXfr`. With `bAddXfr` the averaging
    // continues from `ui32StartCnt` averages held in the three matrices (copied into the data)
    // for `ui32MeasNum` more; without it the matrices and counts are ignored. Refused for
    // matrices whose shapes differ from the data's or counts whose sum overflows.
    bool StartMeasXfr(bool bMeasNoise, bool bMeasXfr, bool bAddXfr, uint32_t ui32StartCnt,
                      const common::CDataArrayMtxCplxT<double>& mtxGxx,
                      const common::CDataArrayMtxCplxT<double>& mtxGxy,
                      const common::CDataArrayMtxCplxT<double>& mtxGyy, uint32_t ui32MeasNum);
    // Stops a running measurement: the request is taken at the measurement's next wait, which
    // acknowledges it; then the thread is joined and the result is true. No fail event is set.
    // A measurement thread that has already ended is joined at once (true). False without
    // conditions, in `XFRCTRL_STAT_READY` or `XFRCTRL_STAT_COMPLETE`, or when neither an
    // acknowledgement nor the thread's end comes within 5000 ms (the request then stays).
    bool StopMeasXfr();
    // Back to `XFRCTRL_STAT_READY` after the measurement thread is joined; false while a step
    // runs.
    bool RetryMeasXfr();
    // Joins the measurement thread if there is one.
    void EndMeasXfr();

    // ---- Board frame handlers (real-time safe) ----

    // One input frame `uipFrame` of the board's input ring `pi32Buf` (channels interleaved in
    // board order): converted to the channels' units, decimated to the analysis rate, low-pass
    // filtered, checked against the control channels' limits and collected into the block.
    // False without conditions or buffer. Board wave-input thread.
    bool FuncInput(int32_t* pi32Buf, uint64_t uipFrame, bool bPause, bool bStop) noexcept;
    // Fills output frame `uipFrame` of the board's output ring with the prepared drive, then
    // silence; reports the drive at rest. False without conditions or buffer. Board wave-output
    // thread and, for the frames written ahead, the measurement thread.
    bool FuncOutput(int32_t* pi32Buf, uint64_t uipFrame, bool bPause, bool bStop,
                    j5_hw::j5_hw_const_def::DRV_STAT* peDrvStat) noexcept;
    // Notes the loss of the remote ready input (code 2); always true. Board remote-contact
    // thread.
    bool FuncRemoteCtrl(const j5_hw::CJ5HwRmtStateIn& rmtIn) noexcept;

    // ---- Queries ----

    // The first input found outside its limits: module, channel, upper and lower limit. False
    // without conditions, for a null pointer or when no input left its limits.
    bool GetAbortInfo(uint32_t* pui32ModuleID, uint32_t* pui32ChNo, double* pdLimitP, double* pdLimitM) const;
    // Averages measured in this run.
    uint64_t GetCurXfrStep() const;
    XFRCTRL_STAT GetLastXfrCtrlStat() const { return m_eXfrCtrlStat.load(); }
    MEAS_FAIL_REASON GetFailReason() const { return m_eFailReason.load(); }
    bool IsAbort() const;
    // The board reports an irregular stop (any reason); false without a board object.
    bool IsDevErrorFault() const;
    bool IsNotReady() const;
    bool IsReqStopEmerg() const { return m_bReqStopEmerg.load(); }
    bool IsReqStopSw() const { return m_bReqStopSw.load(); }

private:
    friend class CMxfrCtrlTestAccess;  // the unit tests and the benchmark drive the frame handlers

    void LclInit();
    void LclInitMeasParam(bool bClearData);
    void LclExeCtrlMain() noexcept;
    // The steps after the thread's start; sets the done or fail event (or none after a stop).
    void LclRunMeasurement();
    bool LclMeasAmbNoise();
    bool LclMeasWhite();
    bool LclMeasXfr();
    // One white-noise acquisition of output `uipOut` at `dLevel` × its initial drive.
    bool LclWhitePass(uint64_t uipOut, double dLevel);
    // The high-pass of output `uipOut`, when it has one, over the block its drive frame plays.
    void LclHighPassDrive(uint64_t uipOut);
    // One acquisition: drive, start, wait, stop. A drive that cannot be prepared or leaves
    // ±10 V fails with `eDrvFailReason`.
    bool LclAcquire(MEAS_FAIL_REASON eDrvFailReason);
    bool LclStartMeas();
    bool LclWaitAcqComple(bool* pbComplete);
    // How long one acquisition may take before its wait gives up, ms of the foundation clock.
    uint64_t LclAcqTimeOutMs() const;
    bool LclIsDevErrorFault(bool* pbEmerg, bool* pbStopSw) const;
    void LclSetRmtOut(int32_t i32Code, bool bActive) noexcept;
    void LclFail(MEAS_FAIL_REASON eReason) { m_eFailReason.store(eReason); }
    // Joins a measurement thread that has ended; false when one still runs.
    bool LclJoinEndedThread();

    // Frame processing.
    bool LclInterpolationData(common::CDataArrayMtxFloatT<double>* pDrv, bool* pbOutOfRange);
    void LclInitFilter();
    void LclClearFilterBuf();
    static bool LclAbortCheck(const common::CDataArrayFloatT<double>& row, double dLimitP,
                              double dLimitM) noexcept;
    static bool LclDeleteDC(uint64_t uipNum, double* pdValues) noexcept;
    static double LclVtoAD(double dVolt) noexcept;
    // Sizes the frame buffers and the per-channel tables of the frame handlers.
    void LclPrepareFrameBuffers();
    // Row pointers of the drive at the board rate, by board output.
    void LclPrepareDrivePointers();
    // The full-scale and abort-level limits of input row `uipRow`.
    void LclInputLimits(uint64_t uipRow, double* pdLimitP, double* pdLimitM) const noexcept;

    std::atomic<bool> m_bSetCond{false};
    std::atomic<XFRCTRL_STAT> m_eXfrCtrlStat{XFRCTRL_STAT_INIT};
    std::atomic<bool> m_bBusy{false};
    CMxfrOpeParam* m_pOpeParam = nullptr;
    CMxfrData* m_pData = nullptr;
    CMxfrLoopStatList* m_pLoopStatList = nullptr;
    j5_hw::CJ5HwDevCtrl* m_pDevCtrl = nullptr;
    j5_hw::CJ5HwRmtStateOut* m_pRmtStateOut = nullptr;
    bool m_bMeasNoise = true;
    bool m_bMeasXfr = true;
    bool m_bAddXfr = false;
    uint32_t m_ui32MeasNum = 0;
    uint32_t m_ui32StartCnt = 0;
    uint64_t m_uipRespDelay = 0;  // samples
    bool m_bFirstFrame = false;   // guarded by `m_mtxLock`
    uint64_t m_uipAcqLen = 0;     // samples per input at the analysis rate
    uint64_t m_uipAcqPos = 0;     // guarded by `m_mtxLock`
    bool m_bAcqComple = false;    // guarded by `m_mtxLock`
    uint64_t m_uipDrvLen = 0;     // drive samples per output at the board rate
    uint64_t m_uipDrvPos = 0;
    bool m_bDrvEnd = false;
    std::atomic<bool> m_bReqStopEmerg{false};
    std::atomic<bool> m_bReqStopSw{false};
    // Set (release) after the abort information is written, read (acquire) before it is read.
    std::atomic<bool> m_bAbort{false};
    uint32_t m_ui32AbortModuleID = 0;
    uint32_t m_ui32AbortChNo = 0;
    double m_dAbortLimitP = 0.0;
    double m_dAbortLimitM = 0.0;
    j5_mat::CJ5MatMtxMfil m_clsMtxMfil;  // decimator of the inputs; `FuncInput` and the resets
    j5_mat::CJ5MatMfil m_clsMfil;        // interpolator of the drive; measurement thread
    std::vector<common::CMatIirNth> m_vctInpLpf;
    std::atomic<MEAS_FAIL_REASON> m_eFailReason{MEAS_FAIL_NONE};
    std::thread m_thrMeas;
    // Set by the measurement thread as its last action, so that a thread that has ended can be
    // joined without waiting for an acknowledgement nobody will give.
    std::atomic<bool> m_bThreadEnd{false};
    common::thread_event::UniqueEvent m_hEvAcqComple;
    common::thread_event::UniqueEvent m_hEvStop;
    common::thread_event::UniqueEvent m_hEvStopAck;
    void* m_hEvDone = nullptr;  // borrowed
    void* m_hEvFail = nullptr;  // borrowed
    std::mutex m_mtxLock;
    std::atomic<uint64_t> m_uipCurXfrStep{0};
    common::CDataArrayMtxFloatT<double> m_cdaAcq;  // inputs × 1 × 2N at the analysis rate
    common::CDataArrayMtxFloatT<double> m_cdaDrv;  // outputs × 1 × drive length at the board rate
    bool m_bInpLpf = false;
    bool m_bBandLimitIxfr = false;
    std::atomic<bool> m_bReady{true};
    std::vector<common::CMatIir2th> m_vctOutHpf;

    // Working state of the frame handlers, sized by `SetCond` (and the drive rows by each
    // acquisition) so that no frame allocates.
    bool m_bAbortLatch = false;                         // guarded by `m_mtxLock`
    common::CDataArrayMtxFloatT<double> m_cdaFrame;     // inputs × 1 × frame, board rate
    common::CDataArrayMtxFloatT<double> m_cdaFrameOut;  // inputs × 1 × frame, analysis rate
    std::vector<double*> m_vctpFrameRow;                // by board input: its row of `m_cdaFrame`
    std::vector<double> m_vctdFrameScale;               // by board input: counts to its unit
    std::vector<const double*> m_vctpDrvRow;            // by board output: its row of `m_cdaDrv`
};

}  // namespace j5_plus::mxfr_func
