#pragma once

#include "j5_net/j5_net_header_udp.h"
#include "j5_net/j5_net_udp_device_info.h"

#include <cstdint>

namespace j5_plus::j5_net_udp_client {

// The device information record as the PC sends and receives it (165 bytes: serial number, IP
// address, subnet mask, gateway, comment, PowerShutdownDisable).
class CJ5NetUdpClientDeviceInfoElm final : public j5_net::CJ5NetUdpDeviceInfoData {
public:
    using j5_net::CJ5NetUdpDeviceInfoData::CJ5NetUdpDeviceInfoData;
    CJ5NetUdpClientDeviceInfoElm(const CJ5NetUdpClientDeviceInfoElm&) = default;
    CJ5NetUdpClientDeviceInfoElm(CJ5NetUdpClientDeviceInfoElm&&) noexcept = default;
    CJ5NetUdpClientDeviceInfoElm& operator=(const CJ5NetUdpClientDeviceInfoElm&) = default;
    CJ5NetUdpClientDeviceInfoElm& operator=(CJ5NetUdpClientDeviceInfoElm&&) noexcept = default;
    ~CJ5NetUdpClientDeviceInfoElm() override;

    static uint16_t GetElmSize() { return j5_net::J5_UDP_DEVICE_INFO_SIZE; }
};

// The extended information record as the PC receives it (256 bytes); a new or cleared record
// holds firmware version 1.0.0.
class CJ5NetUdpClientDeviceExInfoElm final : public j5_net::CJ5NetUdpDeviceExInfoData {
public:
    static constexpr uint8_t sm_ui8DefaultFwVersionTop = 1;
    static constexpr uint8_t sm_ui8DefaultFwVersionMiddle = 0;
    static constexpr uint8_t sm_ui8DefaultFwVersionBottom = 0;

    CJ5NetUdpClientDeviceExInfoElm() : CJ5NetUdpDeviceExInfoData(DefaultFwVersion()) {}
    explicit CJ5NetUdpClientDeviceExInfoElm(const j5_net::UdpFwVersion& version)
        : CJ5NetUdpDeviceExInfoData(version)
    {
    }
    CJ5NetUdpClientDeviceExInfoElm(const CJ5NetUdpClientDeviceExInfoElm&) = default;
    CJ5NetUdpClientDeviceExInfoElm(CJ5NetUdpClientDeviceExInfoElm&&) noexcept = default;
    CJ5NetUdpClientDeviceExInfoElm& operator=(const CJ5NetUdpClientDeviceExInfoElm&) = default;
    CJ5NetUdpClientDeviceExInfoElm& operator=(CJ5NetUdpClientDeviceExInfoElm&&) noexcept = default;
    ~CJ5NetUdpClientDeviceExInfoElm() override;

    void Clear() { ClearTo(DefaultFwVersion()); }
    static uint16_t GetElmSize() { return j5_net::J5_UDP_DEVICE_EX_INFO_SIZE; }

private:
    static j5_net::UdpFwVersion DefaultFwVersion()
    {
        return {sm_ui8DefaultFwVersionTop, sm_ui8DefaultFwVersionMiddle, sm_ui8DefaultFwVersionBottom};
    }
};

}  // namespace j5_plus::j5_net_udp_client
