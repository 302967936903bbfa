#pragma once

#include "j5_net/j5_net_header_udp.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

namespace j5_plus::j5_net {

// Firmware version as the protocol carries it: top, middle, bottom (1.0.0 is {1, 0, 0}).
using UdpFwVersion = std::tuple<uint8_t, uint8_t, uint8_t>;

// The device information record of the UDP device protocol, kept as its 165 payload bytes so
// that they go on the wire and come off it unchanged:
//   0 serial number (24 8-bit characters, zero-filled; 24 characters have no terminating zero)
//   | 24 IP address | 28 subnet mask | 32 gateway (four octets each, in dotted order)
//   | 36 comment (128 characters, zero-filled) | 164 PowerShutdownDisable (0 or 1)
// The server's and the client's record classes are this record under their own names.
class CJ5NetUdpDeviceInfoData {
public:
    static constexpr size_t sm_nSerialNoSize = 24;
    static constexpr size_t sm_nCommentSize = 128;

    // All bytes 0.
    CJ5NetUdpDeviceInfoData() = default;
    // All bytes 0, then the fields. Each address is read as "%hhu.%hhu.%hhu.%hhu"; an octet the
    // text does not give is 0 (so "255.255.255.255" is kept, unlike `SetSubnetMask`).
    CJ5NetUdpDeviceInfoData(std::string strSerialNo, std::string strIpAddress, std::string strSubnetMask,
                            std::string strGateway, std::string strComment, bool bPowerShutdownDisable);
    CJ5NetUdpDeviceInfoData(const CJ5NetUdpDeviceInfoData&) = default;
    CJ5NetUdpDeviceInfoData(CJ5NetUdpDeviceInfoData&&) noexcept = default;
    CJ5NetUdpDeviceInfoData& operator=(const CJ5NetUdpDeviceInfoData&) = default;
    CJ5NetUdpDeviceInfoData& operator=(CJ5NetUdpDeviceInfoData&&) noexcept = default;
    virtual ~CJ5NetUdpDeviceInfoData();

    // Equal when all 165 bytes are equal, also bytes after a text's terminating zero.
    bool operator==(const CJ5NetUdpDeviceInfoData& other) const { return m_aui8Data == other.m_aui8Data; }

    void Clear() { m_aui8Data.fill(0); }

    // The 165 payload bytes.
    uint8_t* GetDataPtr() { return m_aui8Data.data(); }
    const uint8_t* GetDataPtr() const { return m_aui8Data.data(); }

    // The text fields, ending at their first zero or at the field width, whichever comes first:
    // a full field has no terminating zero, so the view carries the bound.
    std::string_view GetSerialNo() const;
    std::string_view GetComment() const;

    // The four octets as "%hhu.%hhu.%hhu.%hhu".
    std::string GetIpAddress() const;
    std::string GetSubnetMask() const;
    std::string GetGateway() const;
    bool GetPowerShutdownDisable() const;

    // The text up to the field width, the rest zero-filled; longer texts are cut.
    void SetSerialNo(const std::string& strSerialNo);
    void SetComment(const std::string& strComment);
    // An empty text, a text that is no address, and "255.255.255.255" (the conversion's
    // "none" value) all store 0.0.0.0.
    void SetIpAddress(const std::string& strAddress);
    void SetSubnetMask(const std::string& strAddress);
    void SetGateway(const std::string& strAddress);
    void SetPowerShutdownDisable(bool bDisable);

private:
    // The setters' conversion; nothing is done without an output place.
    static void LclInetAddr(const std::string& strAddress, uint8_t* pOctets);

    std::array<uint8_t, J5_UDP_DEVICE_INFO_SIZE> m_aui8Data{};
};

// The extended information record, kept as its 256 payload bytes: firmware version top,
// middle and bottom in bytes 0 to 2, the rest reserved. The server's and the client's record
// classes derive from it and differ only in the version of a new or cleared record.
class CJ5NetUdpDeviceExInfoData {
public:
    // All bytes 0, then the version.
    explicit CJ5NetUdpDeviceExInfoData(const UdpFwVersion& version);
    CJ5NetUdpDeviceExInfoData(const CJ5NetUdpDeviceExInfoData&) = default;
    CJ5NetUdpDeviceExInfoData(CJ5NetUdpDeviceExInfoData&&) noexcept = default;
    CJ5NetUdpDeviceExInfoData& operator=(const CJ5NetUdpDeviceExInfoData&) = default;
    CJ5NetUdpDeviceExInfoData& operator=(CJ5NetUdpDeviceExInfoData&&) noexcept = default;
    virtual ~CJ5NetUdpDeviceExInfoData();

    bool operator==(const CJ5NetUdpDeviceExInfoData& other) const { return m_aui8Data == other.m_aui8Data; }

    uint8_t* GetDataPtr() { return m_aui8Data.data(); }
    const uint8_t* GetDataPtr() const { return m_aui8Data.data(); }

    UdpFwVersion GetFwVersion() const;
    // Bytes 0 to 2; the others keep their values.
    void SetFwVersion(const UdpFwVersion& version);

protected:
    // All bytes 0, then the version.
    void ClearTo(const UdpFwVersion& version);

private:
    std::array<uint8_t, J5_UDP_DEVICE_EX_INFO_SIZE> m_aui8Data{};
};

}  // namespace j5_plus::j5_net
