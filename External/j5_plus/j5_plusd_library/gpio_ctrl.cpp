#include "j5_plusd_library/gpio_ctrl.h"

#include "common/log_line.h"
#include "common/scaled_clock.h"
#include "j5_plusd_library/gpio_port.h"

#include <chrono>
#include <system_error>

using namespace j5_plus::j5_plusd_library;

CGpioData::~CGpioData() = default;

void CGpioData::Clear()
{
    m_i32DeviceHandle = 0;
    m_bFanError = false;
    m_bPowerButton = false;
    m_bResetRequest = false;
}

CGpioCtrl::CGpioCtrl() : m_pPort(std::make_unique<CGpioPortSim>()) {}

CGpioCtrl::CGpioCtrl(std::unique_ptr<CGpioPort> pPort) : m_pPort(std::move(pPort))
{
    if (!m_pPort)
        m_pPort = std::make_unique<CGpioPortSim>();
}

CGpioCtrl::~CGpioCtrl()
{
    // A joinable thread must never be destroyed; the owner should have stopped it.
    ThreadStop();
    m_pPort->Close();
}

bool CGpioCtrl::GpioInit()
{
    m_bRunning = false;
    m_bStopRequest = false;
    {
        std::lock_guard<std::mutex> lock(m_mtxData);
        m_data.Clear();
    }
    if (!m_pPort->Open())
        return false;
    GpioInputLevels levels;
    if (!m_pPort->ReadInputs(levels))
        return false;
    std::lock_guard<std::mutex> lock(m_mtxData);
    m_data.m_bResetRequest = levels.bResetRequest;
    return true;
}

bool CGpioCtrl::IsResetRequest() const
{
    std::lock_guard<std::mutex> lock(m_mtxData);
    return m_data.m_bResetRequest;
}

bool CGpioCtrl::IsFanError() const
{
    std::lock_guard<std::mutex> lock(m_mtxData);
    return m_data.m_bFanError;
}

bool CGpioCtrl::IsPowerButton() const
{
    std::lock_guard<std::mutex> lock(m_mtxData);
    return m_data.m_bPowerButton;
}

bool CGpioCtrl::ThreadStart(std::atomic<int32_t>& ri32EndCode)
{
    if (m_bRunning) {
        J5_LOG_ERROR("CGpioCtrl::ThreadStart() Error! Already Running.");
        return false;
    }
    m_bRunning = true;
    m_bStopRequest = false;
    ri32EndCode = 0;
    try {
        m_thread = std::thread(&CGpioCtrl::GpioThread, this, &ri32EndCode);
    } catch (const std::system_error& e) {
        J5_LOG_ERROR(std::string("CGpioCtrl::ThreadStart() Error! ") + e.what());
        m_bRunning = false;
        return false;
    }
    return true;
}

void CGpioCtrl::ThreadStop()
{
    if (m_thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mtxStop);
            m_bStopRequest = true;
        }
        m_cvStop.notify_all();
        m_thread.join();
    }
    m_thread = std::thread();
    m_bRunning = false;
    m_bStopRequest = false;
}

bool CGpioCtrl::LclGpioSetPinLevel(int32_t /*i32DeviceHandle*/, uint32_t ui32Pin, bool bLevel)
{
    if (ui32Pin < 4 || ui32Pin > 7) {
        J5_LOG_ERROR("CGpioCtrl::LclGpioSetPinLevel() argument error!");
        return false;
    }
    return m_pPort->SetPinLevel(ui32Pin, bLevel);
}

void CGpioCtrl::GpioThread(CGpioCtrl* pCtrl, std::atomic<int32_t>* pi32EndCode)
{
    try {
        J5_LOG_TRACE("GpioThread start.");
        *pi32EndCode = 0;
        int32_t i32Handle = 0;
        {
            std::lock_guard<std::mutex> lock(pCtrl->m_mtxData);
            i32Handle = pCtrl->m_data.m_i32DeviceHandle;
        }
        int32_t i32Status = pCtrl->LclGpioSetPinLevel(i32Handle, sm_ui32PinRunning, true) ? 1 : -1;
        bool bReadFailReported = false;
        while (!pCtrl->m_bStopRequest && i32Status == 1) {
            {
                std::unique_lock<std::mutex> lock(pCtrl->m_mtxStop);
                if (j5_plus::common::CondWaitFor(pCtrl->m_cvStop, lock,
                                                 std::chrono::milliseconds(sm_i64CycleMs),
                                                 [pCtrl] { return pCtrl->m_bStopRequest.load(); }))
                    break;
            }
            GpioInputLevels levels;
            if (!pCtrl->m_pPort->ReadInputs(levels)) {
                // Unreadable inputs count as inactive; one line per run says so.
                if (!bReadFailReported)
                    J5_LOG_ERROR("GpioThread input read error!");
                bReadFailReported = true;
                levels = GpioInputLevels{};
            }
            {
                std::lock_guard<std::mutex> lock(pCtrl->m_mtxData);
                pCtrl->m_data.m_bFanError = levels.bFanError;
            }
            {
                std::lock_guard<std::mutex> lock(pCtrl->m_mtxData);
                pCtrl->m_data.m_bPowerButton = levels.bPowerButton;
            }
        }
        if (i32Status == 1 && !pCtrl->LclGpioSetPinLevel(i32Handle, sm_ui32PinRunning, false))
            i32Status = -4;
        *pi32EndCode = i32Status;
        J5_LOG_TRACE("GpioThread end.");
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("GpioThread exception! ") + e.what());
        *pi32EndCode = -1;
    }
}
