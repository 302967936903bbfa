#include "j5_net/j5_net_header_tcp.h"

#include <algorithm>

namespace {

template <typename T>
void PutLe(uint8_t* p, T val)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        p[i] = static_cast<uint8_t>(static_cast<uint64_t>(val) >> (8 * i));
}

template <typename T>
T GetLe(const uint8_t* p)
{
    uint64_t ui64 = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        ui64 |= static_cast<uint64_t>(p[i]) << (8 * i);
    return static_cast<T>(ui64);
}

}  // namespace

j5_plus::j5_net::CJ5NetHeaderTcp::CJ5NetHeaderTcp() : m_ui32Version(GetVersionNumber()) {}

uint32_t j5_plus::j5_net::CJ5NetHeaderTcp::MakeVersionNumber(std::string_view version)
{
    uint32_t ui32Number = 0;
    for (int iPart = 0; iPart < 4; ++iPart) {
        const size_t uiDot = version.find('.');
        const std::string_view part = version.substr(0, uiDot);
        // Decimal digits from the front, as an unsigned conversion takes them; the byte keeps
        // the low eight bits.
        uint32_t ui32Part = 0;
        for (const char c : part) {
            if (c < '0' || c > '9')
                break;
            ui32Part = ui32Part * 10 + static_cast<uint32_t>(c - '0');
        }
        ui32Number |= (ui32Part & 0xFF) << (24 - 8 * iPart);
        if (uiDot == std::string_view::npos)
            break;
        version.remove_prefix(uiDot + 1);
    }
    return ui32Number;
}

uint32_t j5_plus::j5_net::CJ5NetHeaderTcp::GetVersionNumber()
{
    static const uint32_t ui32Version = MakeVersionNumber(J5_NET_TCP_VERSION_STRING);
    return ui32Version;
}

void j5_plus::j5_net::CJ5NetHeaderTcp::Init()
{
    *this = CJ5NetHeaderTcp();
}

j5_plus::j5_net::CJ5NetHeaderTcp::Bytes j5_plus::j5_net::CJ5NetHeaderTcp::ToBytes() const
{
    Bytes bytes{};
    uint8_t* p = bytes.data();
    PutLe(p + 0, m_ui32Magic);
    PutLe(p + 4, m_ui32Version);
    PutLe(p + 8, m_ui16SequenceNo);
    PutLe(p + 10, m_ui16Mark);
    PutLe(p + 12, static_cast<uint32_t>(m_eMsgCode));
    PutLe(p + 16, static_cast<uint16_t>(m_eErrorCode));
    PutLe(p + 18, static_cast<uint16_t>(m_eResult));
    std::copy(m_aui8Reserved1.begin(), m_aui8Reserved1.end(), p + 20);
    PutLe(p + 24, m_ui64PayloadLength);
    std::copy(m_aui8Reserved2.begin(), m_aui8Reserved2.end(), p + 32);
    return bytes;
}

void j5_plus::j5_net::CJ5NetHeaderTcp::FromBytes(const Bytes& bytes)
{
    const uint8_t* p = bytes.data();
    m_ui32Magic = GetLe<uint32_t>(p + 0);
    m_ui32Version = GetLe<uint32_t>(p + 4);
    m_ui16SequenceNo = GetLe<uint16_t>(p + 8);
    m_ui16Mark = GetLe<uint16_t>(p + 10);
    m_eMsgCode = static_cast<J5_MSG_TCP_CODE>(GetLe<uint32_t>(p + 12));
    m_eErrorCode = static_cast<J5_MSG_ERROR_CODE>(GetLe<uint16_t>(p + 16));
    m_eResult = static_cast<J5_MSG_RESULT_CODE>(GetLe<uint16_t>(p + 18));
    std::copy(p + 20, p + 24, m_aui8Reserved1.begin());
    m_ui64PayloadLength = GetLe<uint64_t>(p + 24);
    std::copy(p + 32, p + 40, m_aui8Reserved2.begin());
}
