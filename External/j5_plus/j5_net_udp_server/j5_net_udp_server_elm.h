#pragma once

#include "j5_net/j5_net_header_udp.h"
#include "j5_net/j5_net_udp_device_info.h"

#include <cstdint>

namespace j5_plus::j5_net_udp_server {

// The device information record as the unit's server receives and answers it (165 bytes:
// serial number, IP address, subnet mask, gateway, comment, PowerShutdownDisable).
class CJ5NetUdpServerDeviceInfoElm final : public j5_net::CJ5NetUdpDeviceInfoData {
public:
    using j5_net::CJ5NetUdpDeviceInfoData::CJ5NetUdpDeviceInfoData;
    CJ5NetUdpServerDeviceInfoElm(const CJ5NetUdpServerDeviceInfoElm&) = default;
    CJ5NetUdpServerDeviceInfoElm(CJ5NetUdpServerDeviceInfoElm&&) noexcept = default;
    CJ5NetUdpServerDeviceInfoElm& operator=(const CJ5NetUdpServerDeviceInfoElm&) = default;
    CJ5NetUdpServerDeviceInfoElm& operator=(CJ5NetUdpServerDeviceInfoElm&&) noexcept = default;
    ~CJ5NetUdpServerDeviceInfoElm() override;

    uint16_t GetSize() const { return j5_net::J5_UDP_DEVICE_INFO_SIZE; }
};

// The extended information record of the unit's answers (256 bytes); a new or cleared record
// holds firmware version 0.0.0.
class CJ5NetUdpServerDeviceExInfoElm final : public j5_net::CJ5NetUdpDeviceExInfoData {
public:
    CJ5NetUdpServerDeviceExInfoElm() : CJ5NetUdpDeviceExInfoData(j5_net::UdpFwVersion{0, 0, 0}) {}
    explicit CJ5NetUdpServerDeviceExInfoElm(const j5_net::UdpFwVersion& version)
        : CJ5NetUdpDeviceExInfoData(version)
    {
    }
    CJ5NetUdpServerDeviceExInfoElm(const CJ5NetUdpServerDeviceExInfoElm&) = default;
    CJ5NetUdpServerDeviceExInfoElm(CJ5NetUdpServerDeviceExInfoElm&&) noexcept = default;
    CJ5NetUdpServerDeviceExInfoElm& operator=(const CJ5NetUdpServerDeviceExInfoElm&) = default;
    CJ5NetUdpServerDeviceExInfoElm& operator=(CJ5NetUdpServerDeviceExInfoElm&&) noexcept = default;
    ~CJ5NetUdpServerDeviceExInfoElm() override;

    void Clear() { ClearTo(j5_net::UdpFwVersion{0, 0, 0}); }
    uint16_t GetSize() const { return j5_net::J5_UDP_DEVICE_EX_INFO_SIZE; }
};

}  // namespace j5_plus::j5_net_udp_server
