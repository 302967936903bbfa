#pragma once

#include "common/thread_event.h"
#include "j5_hw/dev_access_base.h"

#include "Platform/BoardEmulator/emu_page.h"
#include "Platform/BoardEmulator/emu_teds_bus.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace plat_emu {
class CBoardPlant;
}

namespace j5_plus::j5_hw {

// Board access without a board. It shares the 603-byte page "./hw_emu_key" of the working
// directory with the emulator panel program `hw_emu_wnd`, which it starts (switches, remote
// contacts), and emulates the rest in the process: the DMA set-up and frame pacing at the
// sampling frequency (`J5_TIME_SCALE` times faster when set), the plant that turns output
// frames into input frames (`J5_EMU_PLANT`, by default the board's exact loopback), the module
// scan (of the modules the plant file names, until `SetModuleList` says otherwise), the
// modules' 1-Wire masters with the plant file's TEDS chips, and the nine board events.
//
// Threads: while open, a watch thread (turns the nine signal flags into the base events every
// 200 us) and a timer thread (contact timer and switches, every 1 ms); while the DMA runs, a
// DMA thread (one frame per frame period). All three ask for real-time priority and carry on
// without it. The DMA thread neither allocates, logs nor takes a lock.
//
// Locks: `m_mtxDma` serialises the DMA set-up, start and stop, the rings and the plant against
// each other (never taken by the DMA thread); `m_mtxCmd` guards the module list, the scan
// position and the 1-Wire masters of the command path. They are never nested. Frame counts, ring positions,
// flags and the stored response are atomics.
//
// The panel program is started from the absolute path in the environment variable
// J5_HW_EMU_WND, by default `hw_emu_wnd` in the folder of the running program, with an
// argument vector (never a shell or a search of PATH); it inherits the environment and the
// working directory, and is ended (SIGTERM, then SIGKILL) and reaped by `CloseDeviceDriver`.
class CDevAccessEmu final : public CDevAccessBase {
public:
    // Delay in samples between a drive sample and its echo on the inputs.
    static constexpr uint32_t sm_ui32RespDelay = 52;
    // Ring sizes of `MMap`: input 6,553,600 bytes, output 2,621,440 bytes.
    static constexpr size_t sm_uipInpRingBytes = 6553600;
    static constexpr size_t sm_uipOutRingBytes = 2621440;
    static constexpr uint32_t sm_ui32MaxFrameNum = 16;
    static constexpr uint32_t sm_ui32MaxChNum = 4095;
    // Channels the page's tables (and the loopback map) can describe.
    static constexpr uint32_t sm_ui32MaxPageChNum = 200;
    // Modules `SetChInfo` accepts (IDs of 32 and more do not fit the tables' bytes).
    static constexpr uint64_t sm_ui64MaxModuleNum = 32;
    static constexpr uint64_t sm_ui64MaxRingSetupBytes = 8388608;
    static constexpr const char* sm_pszVersion = "9.9.999.9";
    static constexpr uint32_t sm_ui32Version = 9999;
    static constexpr const char* sm_pszPanelPathEnv = "J5_HW_EMU_WND";
    static constexpr const char* sm_pszPanelName = "hw_emu_wnd";

    // One module of the configuration as the module scan reports it.
    struct EMU_MODULE {
        int32_t i32ModuleID = 0;
        int32_t i32ModuleType = 0;  // `CComModuleInfoElm::MODULE_TYPE`
    };
    // One module's used channels (channel numbers on the module) for the page's tables.
    struct EMU_MODULE_CH {
        int32_t i32ModuleID = 0;
        std::vector<int32_t> ai32OutChNo;
        std::vector<int32_t> ai32InpChNo;
    };

    CDevAccessEmu();
    // Closes an open emulator and stops the emulated DMA, so that no thread or panel outlives
    // the object.
    ~CDevAccessEmu() override;

    bool IsOutBuf24Bit() const override { return false; }
    bool IsInBuf24Bit() const override { return false; }
    // Creates the page (bytes 0-599 0xFF, 600-602 0), the plant with its modules and TEDS
    // chips and the panel program, then starts the watch and timer threads. 4 when already
    // open; 8 when the page, the plant or the panel cannot be made (nothing is kept).
    bool OpenDeviceDriver(IO_RESULT* peResult) override;
    // Stops the emulated DMA if it runs, ends the threads and the panel, removes the page. 4
    // when not open.
    bool CloseDeviceDriver(IO_RESULT* peResult) override;
    // Allocates both rings zeroed (8 when that fails); once mapped, a further call hands back
    // the same rings.
    bool MMap(int32_t** ppi32InpBuf, int32_t** ppi32OutBuf, IO_RESULT* peResult) override;
    // Stops the emulated DMA, forgets the set-up and frees both rings.
    bool MUnMap(int32_t* pi32InpBuf, int32_t* pi32OutBuf, IO_RESULT* peResult) override;
    bool IOCtlInitialize(IO_RESULT* peResult) override;
    // 25 while the emergency stop is pressed, else 21 on output underrun, 22 on input overrun.
    bool IOCtlGetStatus(DEV_IRREG_STOP* peReason, bool* pbDmaRunning, IO_RESULT* peResult) override;
    bool IOCtlSetSampFreq(FSAMP eFsamp, IO_RESULT* peResult) override;
    bool IOCtlExtIOReset(bool bAssert, IO_RESULT* peResult) override;
    bool IOCtlAssartFault(IO_RESULT* peResult) override;
    bool IOCtlClearFault(IO_RESULT* peResult) override;
    bool IOCtlCtrlInterrupt(bool bEnable, bool* pbPrevEnable, IO_RESULT* peResult) override;
    bool IOCtlEnableEvent(bool bEnable, uint32_t* pui32Answer, IO_RESULT* peResult) override;
    // Answers the command at once (module scan from the module list; the 1-Wire transmit,
    // receive poll and input-mode words on the TEDS bus) and raises the command-response event.
    bool IOCtlSendCmd(uint32_t ui32Cmd, IO_RESULT* peResult) override;
    bool IOCtlRecvCmd(uint32_t* pui32Resp, IO_RESULT* peResult) override;
    // 13 while the emulated DMA runs. 16 for a set-up that is invalid or does not fit: frames
    // outside 1-16; per side with channels, more than 200 channels, a first frame outside the
    // ring, a null buffer, a stated length above samples x frames x channels x 4 bytes, or
    // frames that do not lie inside the ring `MMap` gave for that side; no input channels
    // (after the given rings were zeroed); a plant that cannot run it. A refused set-up leaves
    // no valid set-up behind.
    bool IOCtlSetDmaInfo(const DMA_INFO* pDmaInfo, IO_RESULT* peResult) override;
    bool IOCtlClearDmaBuf(IO_RESULT* peResult) override;
    // 17 without a valid set-up.
    bool IOCtlStartDma(IO_RESULT* peResult) override;
    bool IOCtlStopDma(IO_RESULT* peResult) override;
    bool IOCtlFlushDmaOutBuf(IO_RESULT* peResult) override;
    bool IOCtlFlushDmaInpBuf(IO_RESULT* peResult) override;
    bool IOCtlGetDmaOutBufCurFrameCntEx(uint32_t* pui32Taken, uint32_t* pui32Filled,
                                        IO_RESULT* peResult) override;
    bool IOCtlGetDmaInpBufCurFrameCntEx(uint32_t* pui32Written, uint32_t* pui32Released,
                                        IO_RESULT* peResult) override;
    bool IOCtlSetNotifyFinishTransmit(uint32_t ui32FrameIndex, uint32_t* pui32Answer,
                                      IO_RESULT* peResult) override;
    bool IOCtlSetNotifyFinishReceive(uint32_t* pui32Answer, IO_RESULT* peResult) override;
    // The period stays in effect (also after `IOCtlStopTimer`) until `IOCtlInitialize` or the
    // next start.
    bool IOCtlStartTimer(uint32_t ui32PeriodMs, IO_RESULT* peResult) override;
    bool IOCtlStopTimer(IO_RESULT* peResult) override;
    bool IOCtlWdtEnable(IO_RESULT* peResult) override;
    bool IOCtlWdtDisable(IO_RESULT* peResult) override;
    bool IOCtlWdtWrite(IO_RESULT* peResult) override;
    bool IOCtlWdtGetStatus(bool* pbState, IO_RESULT* peResult) override;
    bool IOCtlGetVersion(std::string* pstrDrvVer, uint32_t* pui32IfVer, IO_RESULT* peResult) override;

    // Always present: version "9.9.999.9", number 9999 (each optional).
    static bool CheckDevice(std::string* pstrDrvVer, uint32_t* pui32IfVer);
    static uint32_t GetRespDelay() { return sm_ui32RespDelay; }

    // Remote-control inputs (page byte 601) into `*pui32In` (required); 16 without the page.
    bool GetRmtIn(uint32_t* pui32In, IO_RESULT* peResult);
    // The low 8 bits to the remote-control outputs (page byte 600); 16 without the page.
    bool SetRmtOut(uint32_t ui32Out, IO_RESULT* peResult);
    // The stop-switch state (optional out).
    bool GetStopSw(bool* pbState, IO_RESULT* peResult);
    // Clears the emergency-stop state alone; while the switch stays pressed the timer thread
    // raises its event again at its next pass.
    bool ResetSwState(IO_RESULT* peResult);
    // The emulator has no switch register: true for a target, 16 for none; writes nothing.
    bool GetStatusSw(uint8_t* pui8Sw, IO_RESULT* peResult);

    // The modules the module scan reports, in order.
    void SetModuleList(std::vector<EMU_MODULE> aModules);
    // The same from the controller's module configuration (`CComModuleInfo`: `GetElmNum`,
    // `GetElmByIndex` with `GetModuleID` and `GetModuleType`).
    template <typename ModuleConfig>
    void SetModuleInfo(const ModuleConfig& info);

    // Fills the page's channel tables: one byte per used output channel from offset 0 and per
    // used input channel from offset 200, module by module, (module ID x 8 + channel) in 8
    // bits; then the loopback map (input i fed by output i, inputs beyond the outputs by the
    // last output; none without outputs). Entries not written read 0xFF. False, writing
    // nothing, without the page, with 32 modules or more, or with more than 200 used output or
    // input channels.
    [[nodiscard]] bool SetChTables(const std::vector<EMU_MODULE_CH>& aModules);
    // The same from the board module table (`CJ5HwModuleInfo`: `GetElmNum`, `GetElm` with
    // `GetModuleID`, `GetOutChNum`/`GetOutCh`, `GetInpChNum(0)`/`GetInpCh` and `GetChNo`).
    template <typename ModuleTable>
    [[nodiscard]] bool SetChInfo(const ModuleTable& table);

private:
    // Signals raised by the emulation and the command path; the watch thread turns each into
    // its base event.
    void LclRaise(EVENT_INDEX eIndex) noexcept { m_abSignal[eIndex].store(true); }
    void LclWatchSignalEventThreadFunc() noexcept;
    void LclTimerEventThreadFunc() noexcept;
    void LclEmulateDmaThreadFunc() noexcept;
    // Emulates one frame from the current output frame into the current input frame and
    // advances both.
    void LclEmulateFrame(const DMA_INFO& info, const uint8_t* pLoopMap) noexcept;
    // Under `m_mtxDma`.
    void LclStopDmaLocked() noexcept;
    [[nodiscard]] bool LclPrepareDmaLocked(const DMA_INFO& info, std::string* pError);
    [[nodiscard]] bool LclCheckSideLocked(const int32_t* pi32Buf, uint32_t ui32Len, uint32_t ui32StartFrame,
                                          uint32_t ui32ChNum, const DMA_INFO& info, const int32_t* pi32Ring,
                                          size_t uipRingBytes) const;
    [[nodiscard]] bool LclStartPanel(std::string* pError);
    void LclStopPanel() noexcept;

    std::atomic<bool> m_bInterruptEnable{false};
    std::atomic<bool> m_bRespPending{false};
    std::atomic<uint64_t> m_ui64OutFilled{0};
    std::atomic<uint64_t> m_ui64InpReleased{0};
    std::atomic<uint64_t> m_ui64OutTaken{0};
    std::atomic<uint64_t> m_ui64InpWritten{0};
    std::atomic<uint32_t> m_ui32CurInpFrame{0};
    std::atomic<uint32_t> m_ui32CurOutFrame{0};
    std::atomic<bool> m_bSetupValid{false};
    std::atomic<bool> m_bDmaRunning{false};
    std::atomic<bool> m_bOutUnderrun{false};
    std::atomic<bool> m_bInpOverrun{false};
    DMA_INFO m_dmaInfo;  // written under `m_mtxDma` only while the DMA thread does not run
    std::atomic<int32_t> m_i32Fsamp{0};
    std::atomic<uint32_t> m_ui32Resp{0};
    std::atomic<uint32_t> m_ui32TimerPeriodMs{0};
    uint64_t m_ui64ScanPos = 0;                       // guarded by `m_mtxCmd`
    std::vector<EMU_MODULE> m_aModule;                // guarded by `m_mtxCmd`
    plat_emu::CEmuTedsBus m_tedsBus;                  // guarded by `m_mtxCmd`
    std::unique_ptr<plat_emu::CBoardPlant> m_pPlant;  // made at open; prepared under `m_mtxDma`
    double m_dPlantFsHz = -1.0;                       // the rate the plant was prepared for
    std::thread m_thWatch;
    std::thread m_thTimer;
    std::atomic<bool> m_bOpen{false};
    std::thread m_thDma;
    common::thread_event::UniqueEvent m_evDmaStop;
    std::atomic<bool> m_bEmgStop{false};
    std::atomic<bool> m_bStopSw{false};
    plat_emu::CEmuPage m_page;
    int32_t m_i32PanelPid = -1;
    std::array<std::atomic<bool>, EVENT_NUM> m_abSignal{};
    std::unique_ptr<int32_t[]> m_pi32InpRing;
    std::unique_ptr<int32_t[]> m_pi32OutRing;
    // What the plant reads as the loopback map while no page exists: nothing fed.
    std::array<uint8_t, plat_emu::CEmuPage::sm_uTableSize> m_aui8NoLoopMap{};
    std::mutex m_mtxDma;
    std::mutex m_mtxCmd;
};

template <typename ModuleConfig>
void CDevAccessEmu::SetModuleInfo(const ModuleConfig& info)
{
    std::vector<EMU_MODULE> aModules;
    const uint64_t ui64Num = info.GetElmNum();
    aModules.reserve(static_cast<size_t>(ui64Num));
    for (uint64_t i = 0; i < ui64Num; ++i) {
        const auto& elm = info.GetElmByIndex(i);
        aModules.push_back(
            {static_cast<int32_t>(elm.GetModuleID()), static_cast<int32_t>(elm.GetModuleType())});
    }
    SetModuleList(std::move(aModules));
}

template <typename ModuleTable>
bool CDevAccessEmu::SetChInfo(const ModuleTable& table)
{
    const uint64_t ui64Num = table.GetElmNum();
    if (ui64Num >= sm_ui64MaxModuleNum)
        return false;
    std::vector<EMU_MODULE_CH> aModules(static_cast<size_t>(ui64Num));
    for (uint64_t i = 0; i < ui64Num; ++i) {
        const auto& elm = table.GetElm(i);
        EMU_MODULE_CH& mod = aModules[static_cast<size_t>(i)];
        mod.i32ModuleID = static_cast<int32_t>(elm.GetModuleID());
        for (uint64_t j = 0; j < elm.GetOutChNum(); ++j)
            mod.ai32OutChNo.push_back(static_cast<int32_t>(elm.GetOutCh(j).GetChNo()));
        for (uint64_t j = 0; j < elm.GetInpChNum(0); ++j)
            mod.ai32InpChNo.push_back(static_cast<int32_t>(elm.GetInpCh(j).GetChNo()));
    }
    return SetChTables(aModules);
}

}  // namespace j5_plus::j5_hw
