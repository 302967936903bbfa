#pragma once

#include "com_def/comdef_system_const.h"
#include "j5_hw/dev_access_base.h"
#include "j5_hw/j5_hw_const_def.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace j5_plus::com_system {
class CComModuleInfo;
class CComTedsDataElm;
}  // namespace j5_plus::com_system

namespace j5_plus::j5_hw {

class CDevDriverPort;
class CJ5HwModuleInfo;

// The board device layer: the single path from the board objects of the process to the I/O
// board. It chooses the board access when the board is opened (the emulator when asked for,
// else the kernel driver; without a board and without the request nothing opens), owns it, and carries
// every command to the board and its modules as one command/response exchange (`ExecCmd`), on
// which the module scan, the TEDS reading and the register commands are built. The DMA, timer,
// watchdog and event operations of the access are forwarded with uniform checks.
//
// One process-wide object (`GetDevIo()`, `dev_io_global.h`) serves every board object; the
// board counts as reserved while it is open. Every operation reports an `IO_RESULT` through its
// optional last argument (1 success; a lower layer's code passes up unchanged) and returns
// whether it succeeded; nothing is thrown and, but for the two module-scan errors, nothing is
// logged.
//
// Threads and locks. `Open`, `Close`, `SetEmulation` and the DMA set-up are called by the
// board object while no board thread runs; the DMA forwarders are called once per frame from
// the wave threads and add only two tests. Commands come from the control, remote-control,
// disconnect-check and fault threads at once: `m_mtxCmd` serialises each command word with its
// answer (held for up to 3000 ms while the answer is awaited). Lock order: `m_mtxCmd` is taken
// before any lock inside the access object (the emulator's command lock) and never while
// another lock of the board layer is held; nothing but the access's command operations is
// called under it. Multi-word sequences (a register read-modify-write, a 1-Wire transaction)
// are one exchange per word, not atomic as a whole.
class CDevIo final {
public:
    using IO_RESULT = j5_hw_const_def::IO_RESULT;
    using DEV_IRREG_STOP = j5_hw_const_def::DEV_IRREG_STOP;
    using FSAMP = com_def::comdefsystemconst::FSAMP;
    using INPUT_MODE = j5_hw_const_def::INPUT_MODE;
    using FC_HW = j5_hw_const_def::FC_HW;
    using IN_LPF = j5_hw_const_def::IN_LPF;
    using LED_STATUS = j5_hw_const_def::LED_STATUS;
    // Makes the port through which the kernel-driver access reaches its driver.
    using DriverPortFactory = std::function<std::unique_ptr<CDevDriverPort>()>;

    // The board access variants, in the numbering of the access selection.
    enum ACCESS_VARIANT : int32_t {
        ACCESS_VARIANT_NONE = 0,
        ACCESS_VARIANT_EMU = 1,     // `CDevAccessEmu`
        ACCESS_VARIANT_1ST2ND = 2,  // `CDevAccess1st2nd`
        ACCESS_VARIANT_PLUS = 3,    // `CDevAccessPlus`
    };

    // Command word: code in bits 31-26, data valid 25, error 24, module ID 23-16, data 15-0.
    static constexpr uint32_t sm_ui32CmdCodeMask = 0xFC000000u;
    static constexpr uint32_t sm_ui32RespDataValid = 0x02000000u;
    static constexpr uint32_t sm_ui32RespError = 0x01000000u;
    static constexpr uint32_t sm_ui32MaxModuleId = 255;
    static constexpr uint32_t sm_ui32CmdTimeOutMs = 3000;
    static constexpr uint32_t sm_ui32TedsTimeOutMs = 5000;  // polling of one 1-Wire reader
    static constexpr uint32_t sm_ui32ResetWaitMs = 50;      // after each reset edge
    static constexpr uint32_t sm_ui32SilenceWaitMs = 400;   // silence played before a DMA stop
    static constexpr uint32_t sm_ui32TedsSelectWaitMs = 100;
    // A board has at most one module per 8-bit module ID; a scan that reports more never ends.
    static constexpr uint64_t sm_ui64MaxScanModules = 256;

    // On this platform's kernel-driver port.
    CDevIo();
    // On the given port (a driver binding of another platform, or a test's fake driver).
    explicit CDevIo(DriverPortFactory portFactory);
    CDevIo(const CDevIo&) = delete;
    CDevIo& operator=(const CDevIo&) = delete;
    // Does not quiet the board (the board object detaches first); an access object still held
    // is deleted, which closes it, so that no emulator thread or panel program outlives the
    // device layer.
    ~CDevIo();

    // ---- Lifecycle and identity ----

    // Chooses, creates and opens the access. 3 when already open; 16 when no access can be
    // made (no board and no emulation requested); 4 when the access fails to open (it is kept
    // until the next `Open`). Consumes the emulation request.
    bool Open(IO_RESULT* peResult);
    // Quiets the board (timer, fault, resets, rate), closes and deletes the access. Closing a
    // closed device succeeds; failures of the quieting steps do not stop it.
    bool Close(IO_RESULT* peResult);
    bool IsOpen() const { return m_bOpen.load(); }
    // False, nothing changed, while open.
    bool SetEmulation(bool bEmulation);
    // The kernel-driver port from the next opening on (null: this platform's), for a driver
    // binding or a test of the process-wide device; probes the versions again like
    // construction. False, nothing changed, while open.
    bool SetDriverPortFactory(DriverPortFactory portFactory);
    // While open: whether the access is the emulator; while closed: the request.
    bool GetEmulation() const;
    // Versions found by the last access selection (each out-argument optional).
    void GetDriverVersionString(std::string* pstrDrvVer, uint32_t* pui32DrvVer, std::string* pstrIfVer,
                                uint32_t* pui32IfVer) const;
    // Asks the access object (16 without one); does not need the device open.
    bool GetVersion(std::string* pstrDrvVer, uint32_t* pui32IfVer, IO_RESULT* peResult);
    // Clears the fault, resets and initialises the board at 10240 Hz with frame interrupts on
    // and starts its operation; stops at the first failing step with its result.
    bool InitDevice(IO_RESULT* peResult);
    // The same sequence, before TEDS reading.
    bool InitDeviceForTeds(IO_RESULT* peResult);

    // ---- Command exchange ----

    // Sends one command word and waits up to 3000 ms for its answer. 12 without an answer, 20
    // when the wait fails, 11 for an answer to another command, 10 for the error flag, 9 for a
    // missing data-valid flag when `bNeedValid`. `*pui32Resp` (optional) is written only on
    // success. Does not test the open flag.
    bool ExecCmd(bool bNeedValid, uint32_t ui32Cmd, uint32_t* pui32Resp, IO_RESULT* peResult);

    // ---- Forwarded access operations (4 when not open, 16 without an access) ----

    // Both out-arguments required (16); written only on success.
    bool MMap(int32_t** ppi32InpBuf, int32_t** ppi32OutBuf, IO_RESULT* peResult);
    bool MUnMap(int32_t* pi32InpBuf, int32_t* pi32OutBuf, IO_RESULT* peResult);
    bool IOCtlSetSampFreq(FSAMP eFsamp, IO_RESULT* peResult);
    bool IOCtlAssartFault(IO_RESULT* peResult);
    bool IOCtlClearFault(IO_RESULT* peResult);
    bool IOCtlSetDmaInfo(const DMA_INFO* pDmaInfo, IO_RESULT* peResult);
    bool IOCtlClearDmaBuf(IO_RESULT* peResult);
    bool IOCtlStartDma(IO_RESULT* peResult);
    // With an output ring (optional) of `ui64OutWordNum` words: zeroes it and waits 400 ms so
    // that silence is played out before the transfer stops.
    bool IOCtlStopDma(int32_t* pi32OutBuf, uint64_t ui64OutWordNum, IO_RESULT* peResult);
    // Both out-arguments required (16).
    bool IOCtlGetDmaOutBufCurFrameCntEx(uint32_t* pui32Taken, uint32_t* pui32Filled, IO_RESULT* peResult);
    bool IOCtlGetDmaInpBufCurFrameCntEx(uint32_t* pui32Written, uint32_t* pui32Released, IO_RESULT* peResult);
    bool IOCtlSetNotifyFinishTransmit(uint32_t ui32FrameIndex, uint32_t* pui32Answer, IO_RESULT* peResult);
    bool IOCtlSetNotifyFinishReceive(uint32_t* pui32Answer, IO_RESULT* peResult);
    // The contact-control timer, period in milliseconds.
    bool IOCtlStartTimer(uint32_t ui32PeriodMs, IO_RESULT* peResult);
    bool IOCtlStopTimer(IO_RESULT* peResult);
    bool IOCtlWdtEnable(IO_RESULT* peResult);
    bool IOCtlWdtDisable(IO_RESULT* peResult);
    bool IOCtlWdtWrite(IO_RESULT* peResult);

    // ---- Unchecked queries (null or false without an access) ----

    void* GetEvTimer() const;
    void* GetEvError() const;
    void* GetEvFault() const;
    void* GetEvCmdResp() const;
    void* GetEvOutBufChg() const;
    void* GetEvInBufChg() const;
    void* GetEvIoCmpl() const;
    void* GetEvEmgStopSW() const;
    void* GetEvStopSW() const;
    bool IsOutBuf24Bit() const;
    bool IsInBuf24Bit() const;

    // ---- Variant-dependent operations ----

    // The irregular-stop reason (optional out; 0 none, the emulator's stop switch 26) and
    // whether the DMA runs (optional out).
    bool GetIfaceStat(DEV_IRREG_STOP* peReason, bool* pbDmaBusy, IO_RESULT* peResult);
    // Samples between a drive sample and its echo in the response for this board generation;
    // 0 with 16 when the access knows no delay for it.
    uint32_t GetRespDelay(uint32_t ui32Generation, IO_RESULT* peResult);
    // The eight switch states (required); the emulator and the kernel driver leave them as
    // they are.
    bool GetStatusSW(uint8_t* pui8Sw, IO_RESULT* peResult);
    // The stop switch (required); only the emulator has one.
    bool GetStopSW(bool* pbPressed, IO_RESULT* peResult);
    // The module that carries the remote contacts (-1 none), for the kernel-driver access.
    // Needs an access object, not the open flag.
    bool SetRmtModuleId(int32_t i32ModuleId, IO_RESULT* peResult);
    // Only when open on the emulator: the modules its scan reports. Otherwise nothing.
    void SetEmuModuleInfo(const com_system::CComModuleInfo& moduleInfo);
    // Only when open on the emulator: the channels it emulates. False when the emulator
    // refuses the table (32 modules or more, more than 200 channels a side); true otherwise,
    // also when there is nothing to hand over.
    bool SetEmuChInfo(const CJ5HwModuleInfo& moduleTable);

    // ---- Module scan and TEDS reading ----

    // Lists the modules the board carries. Both out-arguments required (16). The list is
    // replaced only on success; `*pi32RmtModuleId` is written only when a generation-1 or -2
    // module reports the remote contacts, so the caller presets it to -1. 26 for a module with
    // its internal-fault flag, 25 for a module kind the board layer does not know (each with its
    // error line), 20 for a scan that does not end after 256 modules.
    bool GetModuleConfig(com_system::CComModuleInfo* pModuleInfo, int32_t* pi32RmtModuleId,
                         IO_RESULT* peResult);
    // Bits 15-0 of the module's FPGA version register. False without a result when the
    // out-argument is missing.
    bool GetFpgaVersion(uint32_t ui32ModuleId, uint32_t* pui32Version, IO_RESULT* peResult);
    // Reads the data sheet of the sensor on an input channel (0-7) into `*pTeds` (required).
    // True when the channel was selected and released again: the record is then either the
    // decoded data sheet with module and channel set, or cleared when there is no readable,
    // known data sheet. The module is left in measuring mode with the channel group
    // deselected; the caller restores the channel conditions.
    bool GetTedsData(uint32_t ui32ModuleId, uint32_t ui32ChNo, com_system::CComTedsDataElm* pTeds,
                     IO_RESULT* peResult);

    // ---- Module configuration register (read, change one field, write back) ----

    bool SetOutputRy(uint32_t ui32ModuleId, bool bClose, IO_RESULT* peResult);
    // 1 measuring, 2 calibration, 3 discharge.
    bool SetInputMode(uint32_t ui32ModuleId, INPUT_MODE eMode, IO_RESULT* peResult);
    bool SetOutFc(uint32_t ui32ModuleId, FC_HW eFc, IO_RESULT* peResult);
    bool SetInLpf(uint32_t ui32ModuleId, IN_LPF eLpf, IO_RESULT* peResult);
    bool SetIepeInit(uint32_t ui32ModuleId, bool bInit, IO_RESULT* peResult);
    // Selectors 1 to 4 in bits 13-12 and 15-14.
    bool SetCfgBits12(uint32_t ui32ModuleId, uint32_t ui32Value, IO_RESULT* peResult);
    bool SetCfgBits14(uint32_t ui32ModuleId, uint32_t ui32Value, IO_RESULT* peResult);

    // ---- Channel modes and use flags ----

    // Input types (`INPCH_TYPE` 0-7) of channels 0-3 or 4-7 of a 4-channel group.
    bool SetInChModeLow(uint32_t ui32ModuleId, uint32_t ui32Code0, uint32_t ui32Code1, uint32_t ui32Code2,
                        uint32_t ui32Code3, IO_RESULT* peResult);
    bool SetInChModeHigh(uint32_t ui32ModuleId, uint32_t ui32Code4, uint32_t ui32Code5, uint32_t ui32Code6,
                         uint32_t ui32Code7, IO_RESULT* peResult);
    // Input types (0-4) of the eight channels of an 8-input module.
    bool SetInChMode8(uint32_t ui32ModuleId, uint32_t ui32Code0, uint32_t ui32Code1, uint32_t ui32Code2,
                      uint32_t ui32Code3, uint32_t ui32Code4, uint32_t ui32Code5, uint32_t ui32Code6,
                      uint32_t ui32Code7, IO_RESULT* peResult);
    bool SetInChUse4(uint32_t ui32ModuleId, bool bUse0, bool bUse1, bool bUse2, bool bUse3,
                     IO_RESULT* peResult);
    bool SetInChUse8(uint32_t ui32ModuleId, bool bUse0, bool bUse1, bool bUse2, bool bUse3, bool bUse4,
                     bool bUse5, bool bUse6, bool bUse7, IO_RESULT* peResult);
    // Output channels 0-3 in use, or input channels 4-7 on an 8-input module.
    bool SetChUse54(uint32_t ui32ModuleId, bool bUse0, bool bUse1, bool bUse2, bool bUse3,
                    IO_RESULT* peResult);

    // ---- Level outputs ----

    // Takes the channel (0-3) off the drive when it carries one, then sets its 16-bit level.
    bool SetLevelOut(uint32_t ui32ModuleId, uint32_t ui32ChNo, uint16_t ui16Level, IO_RESULT* peResult);

    // ---- Channel LEDs (`LED_STATUS` codes 0-14) ----

    bool SetLedInChLow(uint32_t ui32ModuleId, uint32_t ui32ChNo, LED_STATUS eCode, IO_RESULT* peResult);
    bool SetLedInChHigh(uint32_t ui32ModuleId, uint32_t ui32ChNo, LED_STATUS eCode, IO_RESULT* peResult);
    bool SetLedOutCh(uint32_t ui32ModuleId, uint32_t ui32ChNo, LED_STATUS eCode, IO_RESULT* peResult);
    bool SetLedAllLow(uint32_t ui32ModuleId, LED_STATUS eCode0, LED_STATUS eCode1, LED_STATUS eCode2,
                      LED_STATUS eCode3, IO_RESULT* peResult);
    bool SetLedAllHigh(uint32_t ui32ModuleId, LED_STATUS eCode0, LED_STATUS eCode1, LED_STATUS eCode2,
                       LED_STATUS eCode3, IO_RESULT* peResult);

    // ---- Calibration and disconnection ----

    bool StartCalibration(IO_RESULT* peResult);
    // False without a result when the out-argument is missing.
    bool IsCalibEnd(bool* pbFinished, IO_RESULT* peResult);
    // Disconnection of channels 0-3 or 4-7; false without a result when an out-argument is
    // missing.
    bool GetChDisconnectLow(uint32_t ui32ModuleId, bool* pbCh0, bool* pbCh1, bool* pbCh2, bool* pbCh3,
                            IO_RESULT* peResult);
    bool GetChDisconnectHigh(uint32_t ui32ModuleId, bool* pbCh4, bool* pbCh5, bool* pbCh6, bool* pbCh7,
                             IO_RESULT* peResult);

    // ---- Remote contacts ----

    // One bit per input contact (required).
    bool GetRmtIn(uint32_t* pui32In, IO_RESULT* peResult);
    // One bit per output contact.
    bool SetRmtOut(uint32_t ui32Out, IO_RESULT* peResult);
    // The emergency-stop switch (required); only the kernel-driver board reports it here.
    bool GetEmgStopSW(bool* pbPressed, IO_RESULT* peResult);

private:
    // Probes the variants and records the versions of the one found.
    ACCESS_VARIANT LclProbeAccess(bool bEmulation);
    // The dotted four-part version text as a number, one byte a part, first part highest.
    static uint32_t LclParseVersion(const std::string& strVer);
    // Upper-case hexadecimal with the "0X" prefix (9999 gives "0X270F").
    static std::string LclFormatHex(uint32_t ui32Value);
    std::unique_ptr<CDevAccessBase> LclCreateAccess(ACCESS_VARIANT eVariant);
    ACCESS_VARIANT LclVariantOf(const CDevAccessBase* pAccess) const;
    // What `Open` and `Close` do for a variant right after opening and before closing;
    // false for an object of no known variant.
    bool LclVariantFollowUp();
    // The guard of the forwarders: the access when open, else null with 4 or 16 reported.
    CDevAccessBase* LclGuard(IO_RESULT* peResult) const;
    bool LclInitSequence(IO_RESULT* peResult);

    // One module command: module ID in bits 23-16 (16 above 255).
    bool LclModuleCmd(bool bNeedValid, uint32_t ui32TopByte, uint32_t ui32ModuleId, uint32_t ui32Data,
                      uint32_t* pui32Resp, IO_RESULT* peResult);
    // Read-modify-write of the configuration register; `fnChange` gives the new value of the
    // register from the old one, or false for an argument out of range (16, nothing written).
    bool LclChangeCfgReg(uint32_t ui32ModuleId, const std::function<bool(uint32_t&)>& fnChange,
                         IO_RESULT* peResult);
    bool LclSetInChMode4(uint32_t ui32TopByte, uint32_t ui32ModuleId, const uint32_t (&aui32Code)[4],
                         IO_RESULT* peResult);
    bool LclSetUseFlags(uint32_t ui32TopByte, uint32_t ui32ModuleId, const bool* pbUse, uint32_t ui32Num,
                        IO_RESULT* peResult);
    bool LclSetLedOne(uint32_t ui32ReadTop, uint32_t ui32WriteTop, uint32_t ui32ModuleId, uint32_t ui32Shift,
                      bool bChInRange, LED_STATUS eCode, IO_RESULT* peResult);
    bool LclSetLedAll(uint32_t ui32WriteTop, uint32_t ui32ModuleId, const LED_STATUS (&aeCode)[4],
                      IO_RESULT* peResult);
    bool LclGetChDisconnect(uint32_t ui32TopByte, uint32_t ui32ModuleId, bool* const (&apbCh)[4],
                            IO_RESULT* peResult);
    // The contact module of the kernel-driver access: 16 when none is known.
    bool LclRmtModuleId(uint32_t* pui32ModuleId, IO_RESULT* peResult) const;

    // TEDS steps: channel select and release (0x48/0x4C), the four 1-Wire readers.
    bool LclSelectTedsCh(uint32_t ui32ModuleId, uint32_t ui32ChNo, IO_RESULT* peResult);
    bool LclReleaseTedsCh(uint32_t ui32ModuleId, uint32_t ui32ChNo, IO_RESULT* peResult);
    // 1 application register not programmed, 2 programmed, 0 failed.
    int32_t LclReadTedsStatus(uint32_t ui32ModuleId, IO_RESULT* peResult);
    // 1 family 0x14, 2 family 0x2D, 0 failed.
    int32_t LclReadTedsFamily(uint32_t ui32ModuleId, IO_RESULT* peResult);
    bool LclReadTedsAppReg(uint32_t ui32ModuleId, std::vector<uint8_t>* pvctData, IO_RESULT* peResult);
    bool LclReadTedsMemory(uint32_t ui32ModuleId, int32_t i32FamilyKind, std::vector<uint8_t>* pvctData,
                           IO_RESULT* peResult);
    // One 1-Wire transaction: the two opening codes, the bytes, then polls fed to `fnRecognise`
    // (true once satisfied) for up to 5000 ms, then the closing code.
    bool LclOneWireTransaction(uint32_t ui32ModuleId, const std::vector<uint8_t>& vctSend,
                               const std::function<bool(uint8_t)>& fnRecognise, IO_RESULT* peResult);

    DriverPortFactory m_fnPortFactory;
    std::atomic<bool> m_bEmulation{false};
    std::atomic<bool> m_bOpen{false};
    uint32_t m_ui32DrvVer = 0;
    std::string m_strDrvVer;
    uint32_t m_ui32IfVer = 0;
    std::string m_strIfVer;
    std::unique_ptr<CDevAccessBase> m_pDevAccess;
    // Serialises each command word with its answer (see the class comment).
    std::mutex m_mtxCmd;
};

}  // namespace j5_plus::j5_hw
