#include "j5_net/j5_net_udp_device_info.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <arpa/inet.h>

namespace {

constexpr size_t kOffSerialNo = 0;
constexpr size_t kOffIpAddress = 24;
constexpr size_t kOffSubnetMask = 28;
constexpr size_t kOffGateway = 32;
constexpr size_t kOffComment = 36;
constexpr size_t kOffPowerShutdownDisable = 164;

void PutText(uint8_t* pField, size_t nWidth, const std::string& str)
{
    const size_t n = std::min(nWidth, str.size());
    std::memcpy(pField, str.data(), n);
    std::memset(pField + n, 0, nWidth - n);
}

std::string_view GetText(const uint8_t* pField, size_t nWidth)
{
    const auto* psz = reinterpret_cast<const char*>(pField);
    const void* pZero = std::memchr(psz, 0, nWidth);
    return {psz, pZero ? static_cast<size_t>(static_cast<const char*>(pZero) - psz) : nWidth};
}

// Octets that the text does not give stay 0.
void ScanOctets(const std::string& str, uint8_t* pOctets)
{
    unsigned char a[4] = {0, 0, 0, 0};
    (void)std::sscanf(str.c_str(), "%hhu.%hhu.%hhu.%hhu", &a[0], &a[1], &a[2], &a[3]);
    std::memcpy(pOctets, a, 4);
}

std::string PrintOctets(const uint8_t* pOctets)
{
    char buf[16];
    std::snprintf(buf, sizeof(buf), "%hhu.%hhu.%hhu.%hhu", pOctets[0], pOctets[1], pOctets[2], pOctets[3]);
    return buf;
}

}  // namespace

using namespace j5_plus::j5_net;

CJ5NetUdpDeviceInfoData::CJ5NetUdpDeviceInfoData(std::string strSerialNo, std::string strIpAddress,
                                                 std::string strSubnetMask, std::string strGateway,
                                                 std::string strComment, bool bPowerShutdownDisable)
{
    SetSerialNo(strSerialNo);
    ScanOctets(strIpAddress, m_aui8Data.data() + kOffIpAddress);
    ScanOctets(strSubnetMask, m_aui8Data.data() + kOffSubnetMask);
    ScanOctets(strGateway, m_aui8Data.data() + kOffGateway);
    SetComment(strComment);
    SetPowerShutdownDisable(bPowerShutdownDisable);
}

CJ5NetUdpDeviceInfoData::~CJ5NetUdpDeviceInfoData() = default;

std::string_view CJ5NetUdpDeviceInfoData::GetSerialNo() const
{
    return GetText(m_aui8Data.data() + kOffSerialNo, sm_nSerialNoSize);
}

std::string_view CJ5NetUdpDeviceInfoData::GetComment() const
{
    return GetText(m_aui8Data.data() + kOffComment, sm_nCommentSize);
}

std::string CJ5NetUdpDeviceInfoData::GetIpAddress() const
{
    return PrintOctets(m_aui8Data.data() + kOffIpAddress);
}

std::string CJ5NetUdpDeviceInfoData::GetSubnetMask() const
{
    return PrintOctets(m_aui8Data.data() + kOffSubnetMask);
}

std::string CJ5NetUdpDeviceInfoData::GetGateway() const
{
    return PrintOctets(m_aui8Data.data() + kOffGateway);
}

bool CJ5NetUdpDeviceInfoData::GetPowerShutdownDisable() const
{
    return m_aui8Data[kOffPowerShutdownDisable] != 0;
}

void CJ5NetUdpDeviceInfoData::SetSerialNo(const std::string& strSerialNo)
{
    PutText(m_aui8Data.data() + kOffSerialNo, sm_nSerialNoSize, strSerialNo);
}

void CJ5NetUdpDeviceInfoData::SetComment(const std::string& strComment)
{
    PutText(m_aui8Data.data() + kOffComment, sm_nCommentSize, strComment);
}

void CJ5NetUdpDeviceInfoData::SetIpAddress(const std::string& strAddress)
{
    LclInetAddr(strAddress, m_aui8Data.data() + kOffIpAddress);
}

void CJ5NetUdpDeviceInfoData::SetSubnetMask(const std::string& strAddress)
{
    LclInetAddr(strAddress, m_aui8Data.data() + kOffSubnetMask);
}

void CJ5NetUdpDeviceInfoData::SetGateway(const std::string& strAddress)
{
    LclInetAddr(strAddress, m_aui8Data.data() + kOffGateway);
}

void CJ5NetUdpDeviceInfoData::SetPowerShutdownDisable(bool bDisable)
{
    m_aui8Data[kOffPowerShutdownDisable] = bDisable ? 1 : 0;
}

void CJ5NetUdpDeviceInfoData::LclInetAddr(const std::string& strAddress, uint8_t* pOctets)
{
    if (pOctets == nullptr)
        return;
    std::memset(pOctets, 0, 4);
    if (strAddress.empty())
        return;
    const in_addr_t addr = ::inet_addr(strAddress.c_str());
    if (addr == INADDR_NONE)
        return;
    std::memcpy(pOctets, &addr, 4);  // network order is dotted order
}

CJ5NetUdpDeviceExInfoData::CJ5NetUdpDeviceExInfoData(const UdpFwVersion& version)
{
    ClearTo(version);
}

CJ5NetUdpDeviceExInfoData::~CJ5NetUdpDeviceExInfoData() = default;

UdpFwVersion CJ5NetUdpDeviceExInfoData::GetFwVersion() const
{
    return {m_aui8Data[0], m_aui8Data[1], m_aui8Data[2]};
}

void CJ5NetUdpDeviceExInfoData::SetFwVersion(const UdpFwVersion& version)
{
    m_aui8Data[0] = std::get<0>(version);
    m_aui8Data[1] = std::get<1>(version);
    m_aui8Data[2] = std::get<2>(version);
}

void CJ5NetUdpDeviceExInfoData::ClearTo(const UdpFwVersion& version)
{
    m_aui8Data.fill(0);
    SetFwVersion(version);
}
