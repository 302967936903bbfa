#pragma once

#include "com_def/comdef_system_const.h"
#include "common/thread_event.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace j5_plus::com_system {
class CComIepeStablevoltInfo;
}

namespace j5_plus::j5_hw {

class CJ5HwModuleInfo;

// Watches the IEPE inputs during the settling wait of `CJ5HwDevCtrl::Calibration`: a channel
// is ready once its signal has stayed strictly within +-0.1 V for 5 s of consecutive samples,
// and the wait is finished when every channel is ready, when a stop is requested or when there
// is nothing to watch. One object per process (`GetIepeSteadyWatch`).
//
// `InputFrameProc` runs on the board's wave-in thread once per frame; `GetStablevoltInfo` and
// `RequestStop` come from the engine's status and command threads; `Prepare` and `Reset` from
// its control thread. `m_mtx` guards every field; it is held for one frame's arithmetic or one
// copy of the records, never while calling out.
class CIepeSteadyWatch final {
public:
    using FSAMP = com_def::comdefsystemconst::FSAMP;

    static constexpr double sm_dSteadyBandV = 0.1;  // V, exclusive
    static constexpr double sm_dSteadyTimeS = 5.0;

    // One IEPE channel.
    struct CH_RECORD {
        uint64_t ui64Position = 0;  // word of the channel within a sample of an input frame
        int32_t i32ModuleId = 0;
        int32_t i32ChNo = 0;
        uint64_t ui64InBandCount = 0;  // consecutive samples within the band
        bool bReady = false;
        double dLastVolt = 0.0;  // V, the frame's last sample
    };

    CIepeSteadyWatch();
    CIepeSteadyWatch(const CIepeSteadyWatch&) = delete;
    CIepeSteadyWatch& operator=(const CIepeSteadyWatch&) = delete;
    ~CIepeSteadyWatch();

    // Nothing to watch: flags clear, counts 0, no records.
    void Reset();
    // Watches every type-5 input of the module table, with `uipFramePoint` samples per frame
    // at the hardware rate `eHwFsamp`; clears a stop requested before. False for a rate
    // without a frequency or a frame of 0 samples.
    bool Prepare(const CJ5HwModuleInfo& table, size_t uipFramePoint, FSAMP eHwFsamp);
    // Input-frame callback of the board object; `pUser` is the watch. False for a null buffer
    // or watch. Real-time safe: arithmetic under the lock only.
    static bool InputFrameProc(int32_t* pi32Buf, size_t uipFrame, bool bPause, bool bStop, void* pUser);
    // Appends one element per record (module ID, channel number, ready, last volts).
    void GetStablevoltInfo(com_system::CComIepeStablevoltInfo* pInfo) const;
    void RequestStop();
    // Signalled (auto-reset) when the wait is finished.
    void* GetEvent() const { return m_evFinished.get(); }

    // Read under the lock; for tests and reports.
    bool IsFinished() const;
    uint64_t GetRequiredCount() const;

private:
    void LclProcess(const int32_t* pi32Buf, size_t uipFrame);

    mutable std::mutex m_mtx;
    common::thread_event::UniqueEvent m_evFinished;
    bool m_bFinished = false;
    bool m_bStopRequest = false;
    uint64_t m_ui64ChNum = 0;
    uint64_t m_ui64FramePoint = 0;
    uint64_t m_ui64RequiredCount = 0;
    std::vector<CH_RECORD> m_vctRecord;
};

// The process-wide watch.
CIepeSteadyWatch& GetIepeSteadyWatch();

}  // namespace j5_plus::j5_hw
