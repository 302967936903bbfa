#include "j5_net/j5_net_header_udp.h"

#include <cstring>

namespace {

constexpr size_t kOffMagic = 0;
constexpr size_t kOffDirection = 6;
constexpr size_t kOffCode = 8;
constexpr size_t kOffResult = 14;
constexpr size_t kOffDataSize = 16;

}  // namespace

using namespace j5_plus::j5_net;

void CJ5NetHeaderUdp::Clear()
{
    m_aui8Bytes.fill(0);
    UdpStoreU32(m_aui8Bytes.data() + kOffMagic, sm_ui32Magic);
}

uint32_t CJ5NetHeaderUdp::GetMagic() const
{
    return UdpLoadU32(m_aui8Bytes.data() + kOffMagic);
}

uint16_t CJ5NetHeaderUdp::GetDirection() const
{
    return UdpLoadU16(m_aui8Bytes.data() + kOffDirection);
}

void CJ5NetHeaderUdp::SetDirection(uint16_t ui16Direction)
{
    UdpStoreU16(m_aui8Bytes.data() + kOffDirection, ui16Direction);
}

J5_MSG_UDP_CODE CJ5NetHeaderUdp::GetCode() const
{
    return static_cast<J5_MSG_UDP_CODE>(UdpLoadU32(m_aui8Bytes.data() + kOffCode));
}

void CJ5NetHeaderUdp::SetCode(uint32_t ui32Code)
{
    UdpStoreU32(m_aui8Bytes.data() + kOffCode, ui32Code);
}

uint16_t CJ5NetHeaderUdp::GetResult() const
{
    return UdpLoadU16(m_aui8Bytes.data() + kOffResult);
}

void CJ5NetHeaderUdp::SetResult(uint16_t ui16Result)
{
    UdpStoreU16(m_aui8Bytes.data() + kOffResult, ui16Result);
}

uint64_t CJ5NetHeaderUdp::GetDataSize() const
{
    return UdpLoadU64(m_aui8Bytes.data() + kOffDataSize);
}

void CJ5NetHeaderUdp::SetDataSize(uint64_t ui64Size)
{
    UdpStoreU64(m_aui8Bytes.data() + kOffDataSize, ui64Size);
}

uint64_t j5_plus::j5_net::UdpRequestDataSize(uint32_t ui32Code)
{
    switch (ui32Code) {
    case J5_MSG_UDP_CODE_SET_J5PLUS_INFO:
        return J5_UDP_DEVICE_INFO_SIZE;
    case J5_MSG_UDP_CODE_SET_DATE_TIME:
        return J5_UDP_DATE_TIME_SIZE;
    default:
        return 0;
    }
}

uint64_t j5_plus::j5_net::UdpResponseDataSize(uint32_t ui32Code)
{
    switch (ui32Code) {
    case J5_MSG_UDP_CODE_GET_J5PLUS_INFO:
        return J5_UDP_DEVICE_INFO_SIZE;
    case J5_MSG_UDP_CODE_GET_TEST_OPERATION_STATUS:
        return J5_UDP_TEST_OPERATION_STATUS_SIZE;
    case J5_MSG_UDP_CODE_GET_J5PLUS_EX_INFO:
        return J5_UDP_DEVICE_EX_INFO_SIZE;
    case J5_MSG_UDP_CODE_GET_RECORD_STORAGE_CAPACITY:
        return J5_UDP_STORAGE_CAPACITY_SIZE;
    default:
        return 0;
    }
}

bool j5_plus::j5_net::UdpSplitDatagram(const uint8_t* pData, uint64_t ui64Size, CJ5NetHeaderUdp& hdr)
{
    if (pData == nullptr || ui64Size < CJ5NetHeaderUdp::sm_nSize)
        return false;
    // Compared as the remainder, so a declared length near 2^64 cannot wrap the sum.
    if (UdpLoadU64(pData + kOffDataSize) != ui64Size - CJ5NetHeaderUdp::sm_nSize)
        return false;
    std::memcpy(hdr.GetDataPtr(), pData, CJ5NetHeaderUdp::sm_nSize);
    return true;
}

uint16_t j5_plus::j5_net::UdpLoadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t j5_plus::j5_net::UdpLoadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint64_t j5_plus::j5_net::UdpLoadU64(const uint8_t* p)
{
    return static_cast<uint64_t>(UdpLoadU32(p)) | (static_cast<uint64_t>(UdpLoadU32(p + 4)) << 32);
}

void j5_plus::j5_net::UdpStoreU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void j5_plus::j5_net::UdpStoreU32(uint8_t* p, uint32_t v)
{
    for (size_t i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void j5_plus::j5_net::UdpStoreU64(uint8_t* p, uint64_t v)
{
    for (size_t i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
