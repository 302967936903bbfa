#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The UDP device protocol by which PC-side programs find controller units and manage them:
// one request datagram, at most one answer datagram from each unit, each a 32-byte header and
// the payload that the header announces.
namespace j5_plus::j5_net {

// Request kinds; the answer carries the kind of its request.
enum J5_MSG_UDP_CODE : uint32_t {
    J5_MSG_UDP_CODE_NONE = 0,
    J5_MSG_UDP_CODE_GET_J5PLUS_INFO = 1,              // answer: device information record
    J5_MSG_UDP_CODE_SET_J5PLUS_INFO = 2,              // request: device information record
    J5_MSG_UDP_CODE_GET_TEST_OPERATION_STATUS = 3,    // answer: `TEST_OPERATION_STATUS`, 16 bits
    J5_MSG_UDP_CODE_SET_DATE_TIME = 4,                // request: signed 64-bit seconds since 1970 UTC
    J5_MSG_UDP_CODE_SHUTDOWN = 5,                     // no payload either way
    J5_MSG_UDP_CODE_GET_J5PLUS_EX_INFO = 6,           // answer: extended information record
    J5_MSG_UDP_CODE_GET_RECORD_STORAGE_CAPACITY = 7,  // answer: total bytes, used bytes (64 bits each)
};

// Whether a test is operating on the unit, as the device daemon reports it.
enum TEST_OPERATION_STATUS : uint16_t {
    TEST_OPERATION_STATUS_NONE = 0,
    TEST_OPERATION_STATUS_NOT_READY = 1,  // no control daemon runs
    TEST_OPERATION_STATUS_IDLE = 2,       // the control daemon runs, no client holds control
    TEST_OPERATION_STATUS_OPERATING = 3,  // a client holds control of the controller
};

// Ports and addresses of the protocol.
inline constexpr uint16_t J5_UDP_PORT_REQUEST = 7760;  // the unit's server receives here
inline constexpr uint16_t J5_UDP_PORT_ANSWER = 7761;   // answers go here; the requester listens
inline constexpr const char* J5_UDP_ADDRESS_BROADCAST = "255.255.255.255";
// An own or local address of exactly this text switches broadcasting off.
inline constexpr const char* J5_UDP_ADDRESS_LOOPBACK = "127.0.0.1";

// The largest payload of one IPv4 datagram (65,535 minus the IP and UDP headers).
inline constexpr uint64_t J5_UDP_MAX_DATAGRAM = 65507;

// Payload sizes of the protocol's records and values.
inline constexpr uint16_t J5_UDP_DEVICE_INFO_SIZE = 165;
inline constexpr uint16_t J5_UDP_DEVICE_EX_INFO_SIZE = 256;
inline constexpr uint16_t J5_UDP_TEST_OPERATION_STATUS_SIZE = 2;
inline constexpr uint16_t J5_UDP_DATE_TIME_SIZE = 8;
inline constexpr uint16_t J5_UDP_STORAGE_CAPACITY_SIZE = 16;

// The 32-byte header, kept as its wire bytes (little-endian fields):
//   0 magic (u32) | 4 reserved (2) | 6 direction (u16) | 8 kind (u32) | 12 reserved (2)
//   | 14 result (u16) | 16 payload length (u64) | 24 reserved (8)
// Receivers take a datagram by its kind and payload length alone; magic and direction are
// written by both sides and never tested.
class CJ5NetHeaderUdp final {
public:
    static constexpr uint32_t sm_ui32Magic = 0x00014A35;
    static constexpr size_t sm_nSize = 32;
    static constexpr uint16_t sm_ui16DirectionRequest = 1;
    static constexpr uint16_t sm_ui16DirectionResponse = 2;

    // All zeros with the magic set.
    CJ5NetHeaderUdp() { Clear(); }

    void Clear();

    uint32_t GetMagic() const;
    uint16_t GetDirection() const;
    void SetDirection(uint16_t ui16Direction);
    J5_MSG_UDP_CODE GetCode() const;  // any 32-bit value from the wire, not only 1 to 7
    void SetCode(uint32_t ui32Code);
    uint16_t GetResult() const;
    void SetResult(uint16_t ui16Result);
    uint64_t GetDataSize() const;
    void SetDataSize(uint64_t ui64Size);

    // The 32 wire bytes.
    const uint8_t* GetDataPtr() const { return m_aui8Bytes.data(); }
    uint8_t* GetDataPtr() { return m_aui8Bytes.data(); }

    bool operator==(const CJ5NetHeaderUdp& other) const = default;

private:
    std::array<uint8_t, sm_nSize> m_aui8Bytes{};
};

// The payload length that a request of this kind carries: 165 for kind 2, 8 for kind 4,
// 0 for every other kind (unknown kinds included).
uint64_t UdpRequestDataSize(uint32_t ui32Code);

// The payload length of the answer to this kind: 165, 0, 2, 0, 0, 256, 16 for kinds 1 to 7;
// 0 for unknown kinds.
uint64_t UdpResponseDataSize(uint32_t ui32Code);

// Reads the header of one whole datagram of `ui64Size` bytes: true when the datagram holds a
// header and exactly the payload length that the header declares (the payload then follows
// the header at once). False, `hdr` untouched, for a shorter or longer datagram.
[[nodiscard]] bool UdpSplitDatagram(const uint8_t* pData, uint64_t ui64Size, CJ5NetHeaderUdp& hdr);

// Loads and stores of little-endian values in protocol records; the callers keep the offsets
// inside their records.
uint16_t UdpLoadU16(const uint8_t* p);
uint32_t UdpLoadU32(const uint8_t* p);
uint64_t UdpLoadU64(const uint8_t* p);
void UdpStoreU16(uint8_t* p, uint16_t v);
void UdpStoreU32(uint8_t* p, uint32_t v);
void UdpStoreU64(uint8_t* p, uint64_t v);

}  // namespace j5_plus::j5_net
