#include "j5_hw/iepe_steady_watch.h"

#include "com_system/com_iepe_stablevolt_info.h"
#include "j5_hw/j5_hw_dev_ctrl.h"
#include "j5_hw/j5_hw_module_info.h"

#include <algorithm>
#include <cmath>

using j5_plus::j5_hw::CIepeSteadyWatch;
namespace te = j5_plus::common::thread_event;

namespace {

constexpr int32_t kIepeType = 5;  // `INPCH_TYPE` of an IEPE input

}  // namespace

CIepeSteadyWatch::CIepeSteadyWatch() : m_evFinished(te::CreateEventW(false, false)) {}

CIepeSteadyWatch::~CIepeSteadyWatch() = default;

void CIepeSteadyWatch::Reset()
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_bFinished = false;
    m_bStopRequest = false;
    m_ui64ChNum = 0;
    m_ui64FramePoint = 0;
    m_ui64RequiredCount = 0;
    m_vctRecord.clear();
}

bool CIepeSteadyWatch::Prepare(const CJ5HwModuleInfo& table, size_t uipFramePoint, FSAMP eHwFsamp)
{
    const double dFs = com_def::comdefsystemconst::ConvCodeToFsamp(eHwFsamp);
    if (dFs <= 0.0 || uipFramePoint == 0)
        return false;
    std::vector<CH_RECORD> vctRecord;
    uint64_t ui64Position = 0;
    for (uint64_t m = 0; m < table.GetElmNum(); ++m) {
        const CJ5HwModuleInfoElm& elm = table.GetElm(m);
        for (uint64_t c = 0; c < elm.GetInpChNum(0); ++c, ++ui64Position) {
            const CJ5HwInputChInfo& ch = elm.GetInpCh(c);
            if (ch.GetType() != kIepeType)
                continue;
            CH_RECORD rec;
            rec.ui64Position = ui64Position;
            rec.i32ModuleId = elm.GetModuleID();
            rec.i32ChNo = ch.GetChNo();
            vctRecord.push_back(rec);
        }
    }
    std::lock_guard<std::mutex> lock(m_mtx);
    m_ui64ChNum = table.GetInpChNum(0);
    m_ui64FramePoint = uipFramePoint;
    m_ui64RequiredCount = static_cast<uint64_t>(std::ceil(dFs * sm_dSteadyTimeS));
    m_bFinished = false;
    m_bStopRequest = false;
    m_vctRecord.swap(vctRecord);  // the old records are freed outside the frame path
    return true;
}

bool CIepeSteadyWatch::InputFrameProc(int32_t* pi32Buf, size_t uipFrame, bool /*bPause*/, bool /*bStop*/,
                                      void* pUser)
{
    if (pi32Buf == nullptr || pUser == nullptr)
        return false;
    static_cast<CIepeSteadyWatch*>(pUser)->LclProcess(pi32Buf, uipFrame);
    return true;
}

void CIepeSteadyWatch::LclProcess(const int32_t* pi32Buf, size_t uipFrame)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    if (m_bFinished)
        return;
    const uint64_t ui64FrameBase = uipFrame * m_ui64ChNum * m_ui64FramePoint;
    for (CH_RECORD& rec : m_vctRecord) {
        for (uint64_t s = 0; s < m_ui64FramePoint; ++s) {
            const double dVolt = pi32Buf[ui64FrameBase + s * m_ui64ChNum + rec.ui64Position] *
                                 CJ5HwDevCtrl::sm_dCoefConvADToVType2nd;
            if (!rec.bReady) {
                if (-sm_dSteadyBandV < dVolt && dVolt < sm_dSteadyBandV) {
                    if (++rec.ui64InBandCount >= m_ui64RequiredCount)
                        rec.bReady = true;
                } else {
                    rec.ui64InBandCount = 0;
                }
            }
            rec.dLastVolt = dVolt;
        }
    }
    bool bDone = m_vctRecord.empty() || m_bStopRequest;
    if (!bDone) {
        bDone = true;
        for (const CH_RECORD& rec : m_vctRecord)
            bDone = bDone && rec.bReady;
    }
    if (bDone) {
        m_bFinished = true;
        (void)te::SetEvent(m_evFinished.get());
    }
}

void CIepeSteadyWatch::GetStablevoltInfo(com_system::CComIepeStablevoltInfo* pInfo) const
{
    if (pInfo == nullptr)
        return;
    // Sized before the copy, so that the wave-in thread never waits for an allocation.
    std::vector<CH_RECORD> vctRecord;
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        vctRecord.resize(m_vctRecord.size());
    }
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        vctRecord.resize(std::min(vctRecord.size(), m_vctRecord.size()));
        std::copy_n(m_vctRecord.begin(), vctRecord.size(), vctRecord.begin());
    }
    for (const CH_RECORD& rec : vctRecord) {
        com_system::CComIepeStablevoltInfoElm elm;
        elm.SetModuleID(static_cast<uint32_t>(rec.i32ModuleId));
        elm.SetChIndex(static_cast<uint32_t>(rec.i32ChNo));
        elm.SetReadyFlag(rec.bReady);
        elm.SetVolt(rec.dLastVolt);
        pInfo->Add(std::move(elm));
    }
}

void CIepeSteadyWatch::RequestStop()
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_bStopRequest = true;
}

bool CIepeSteadyWatch::IsFinished() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_bFinished;
}

uint64_t CIepeSteadyWatch::GetRequiredCount() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_ui64RequiredCount;
}

j5_plus::j5_hw::CIepeSteadyWatch& j5_plus::j5_hw::GetIepeSteadyWatch()
{
    static CIepeSteadyWatch s_watch;
    return s_watch;
}
