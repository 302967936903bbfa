#include "j5_plusd_library/gpio_port.h"

using namespace j5_plus::j5_plusd_library;

CGpioPort::~CGpioPort() = default;

CGpioPortSim::~CGpioPortSim() = default;

bool CGpioPortSim::Open()
{
    std::lock_guard<std::mutex> lock(m_mtx);
    if (m_bFailOpen)
        return false;
    m_bOpen = true;
    return true;
}

void CGpioPortSim::Close() noexcept
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_bOpen = false;
}

bool CGpioPortSim::SetPinLevel(uint32_t ui32Pin, bool bLevel)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    if (!m_bOpen || ui32Pin == m_ui32FailPin)
        return false;
    m_mapPinHistory[ui32Pin].push_back(bLevel);
    return true;
}

bool CGpioPortSim::ReadInputs(GpioInputLevels& levels)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    ++m_ui64Reads;
    if (!m_bOpen || m_bFailRead)
        return false;
    levels = m_inputs;
    return true;
}

void CGpioPortSim::SetInputs(const GpioInputLevels& levels)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_inputs = levels;
}

void CGpioPortSim::SetFailOpen(bool bFail)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_bFailOpen = bFail;
}

void CGpioPortSim::SetFailRead(bool bFail)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_bFailRead = bFail;
}

void CGpioPortSim::SetFailPin(uint32_t ui32Pin)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_ui32FailPin = ui32Pin;
}

bool CGpioPortSim::IsOpen() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_bOpen;
}

std::optional<bool> CGpioPortSim::GetPinLevel(uint32_t ui32Pin) const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    const auto it = m_mapPinHistory.find(ui32Pin);
    if (it == m_mapPinHistory.end() || it->second.empty())
        return std::nullopt;
    return it->second.back();
}

std::vector<bool> CGpioPortSim::GetPinHistory(uint32_t ui32Pin) const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    const auto it = m_mapPinHistory.find(ui32Pin);
    return it == m_mapPinHistory.end() ? std::vector<bool>{} : it->second;
}

uint64_t CGpioPortSim::GetReadCount() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_ui64Reads;
}
