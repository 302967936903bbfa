#pragma once

#include "j5_net/j5_net_tcp_def.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace j5_plus::j5_net {

// The 40-byte header in front of every request and response of the TCP protocol. It travels
// field by field in little-endian order:
//   0 magic (u32)  4 version (u32)  8 sequence (u16)  10 mark (u16)  12 code (u32)
//  16 error (u16)  18 result (u16)  20 reserved (4 bytes)  24 payload length (u64)
//  32 reserved (8 bytes)
// A response is built from a copy of its request, so the reserved bytes come back as sent.
// A plain value.
class CJ5NetHeaderTcp {
public:
    static constexpr size_t sm_uiSize = 40;
    using Bytes = std::array<uint8_t, sm_uiSize>;

    // A fresh header: all zero but magic and version.
    CJ5NetHeaderTcp();

    // The version number of a version string: up to four "."-separated decimal parts, one
    // byte each (missing parts 0), the first in the top byte. "23.3.0" gives 0x17030000.
    static uint32_t MakeVersionNumber(std::string_view version);
    // This build's version number.
    static uint32_t GetVersionNumber();

    // Back to a fresh header.
    void Init();

    bool CheckMagic() const { return m_ui32Magic == J5_NET_TCP_MAGIC; }
    bool CheckVersion() const { return m_ui32Version == GetVersionNumber(); }

    uint32_t GetMagic() const { return m_ui32Magic; }
    void SetMagic(uint32_t ui32Magic) { m_ui32Magic = ui32Magic; }
    uint32_t GetVersion() const { return m_ui32Version; }
    void SetVersion(uint32_t ui32Version) { m_ui32Version = ui32Version; }
    uint16_t GetSequenceNo() const { return m_ui16SequenceNo; }
    void SetSequenceNo(uint16_t ui16SequenceNo) { m_ui16SequenceNo = ui16SequenceNo; }
    uint16_t GetMark() const { return m_ui16Mark; }
    void SetMark(uint16_t ui16Mark) { m_ui16Mark = ui16Mark; }
    J5_MSG_TCP_CODE GetMsgCode() const { return m_eMsgCode; }
    void SetMsgCode(J5_MSG_TCP_CODE eCode) { m_eMsgCode = eCode; }
    J5_MSG_ERROR_CODE GetErrorCode() const { return m_eErrorCode; }
    void SetErrorCode(J5_MSG_ERROR_CODE eCode) { m_eErrorCode = eCode; }
    J5_MSG_RESULT_CODE GetResult() const { return m_eResult; }
    void SetResult(J5_MSG_RESULT_CODE eResult) { m_eResult = eResult; }
    uint64_t GetPayloadLength() const { return m_ui64PayloadLength; }
    void SetPayloadLength(uint64_t ui64Length) { m_ui64PayloadLength = ui64Length; }

    // The wire form, and back from exactly `sm_uiSize` bytes (any values are taken; checking
    // them is the reader's business).
    Bytes ToBytes() const;
    void FromBytes(const Bytes& bytes);

    bool operator==(const CJ5NetHeaderTcp& other) const = default;

private:
    uint32_t m_ui32Magic = J5_NET_TCP_MAGIC;
    uint32_t m_ui32Version = 0;
    uint16_t m_ui16SequenceNo = 0;
    uint16_t m_ui16Mark = 0;
    J5_MSG_TCP_CODE m_eMsgCode = J5_MSG_TCP_CODE(0);
    J5_MSG_ERROR_CODE m_eErrorCode = J5_MSG_ERROR_NONE;
    J5_MSG_RESULT_CODE m_eResult = J5_MSG_RESULT_FALSE;
    std::array<uint8_t, 4> m_aui8Reserved1{};
    uint64_t m_ui64PayloadLength = 0;
    std::array<uint8_t, 8> m_aui8Reserved2{};
};

}  // namespace j5_plus::j5_net
