#pragma once

#include "micro_protocol_client/message_const.h"
#include "micro_protocol_client/message_data.h"
#include "micro_protocol_client/message_expiry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The bytes exchanged with the energy manager's message broker: requests built from typed
// values (packed encoding, big-endian numbers, no length header), and the items the broker
// sends back (acknowledgements, blocks, deliveries, entry replies in the marked encoding).
// Everything read here comes from outside: lengths, counts, depth and the number of values of
// one message are capped, and nothing is allocated from a length before it has been checked.
namespace j5_plus::micro_protocol_client::messagecodec {

using Bytes = std::vector<uint8_t>;

// First byte of each request.
inline constexpr uint8_t kRequestHello = 21;
inline constexpr uint8_t kRequestSetup = 120;
inline constexpr uint8_t kRequestPublish = 101;
inline constexpr uint8_t kRequestPut = 102;
inline constexpr uint8_t kRequestDelete = 103;
inline constexpr uint8_t kRequestGetEntries = 104;
inline constexpr uint8_t kRequestSubscribe = 110;
inline constexpr uint8_t kRequestGoodbye = 127;

// Markers of the broker's items, and the acknowledgement byte.
inline constexpr uint8_t kItemByte = '=';
inline constexpr uint8_t kItemBlock = '<';
inline constexpr uint8_t kItemDelivery = '>';
inline constexpr uint8_t kAck = 20;

// Tags of the packed and marked values.
inline constexpr uint8_t kTagNull = 10;
inline constexpr uint8_t kTagString = 21;
inline constexpr uint8_t kTagBinary = 22;
inline constexpr uint8_t kTagInt32 = 23;
inline constexpr uint8_t kTagInt64 = 24;
inline constexpr uint8_t kTagFloating = 25;
inline constexpr uint8_t kTagFalse = 28;
inline constexpr uint8_t kTagTrue = 29;
inline constexpr uint8_t kTagObject = 30;
inline constexpr uint8_t kTagArray = 40;

// Expiry bytes: the kind is 31 + kind; then the flag (25 set, 26 clear) and the width of the
// value (27: 32 bits, 28: 64 bits).
inline constexpr uint8_t kExpiryKind0 = 31;
inline constexpr uint8_t kExpiryFlagSet = 25;
inline constexpr uint8_t kExpiryFlagClear = 26;
inline constexpr uint8_t kExpiryValue32 = 27;
inline constexpr uint8_t kExpiryValue64 = 28;

// Event bytes of a delivery; the last one carries no value.
inline constexpr uint8_t kEventFirst = 51;
inline constexpr uint8_t kEventNoValue = 54;

// Caps on what the broker sends. The manager's messages are small (a state text, an error
// object of four entries); these leave room for far larger ones and bound the memory one
// message can cost: at most `kMaxValues` values of `CMessageData` per message or reply.
inline constexpr uint32_t kMaxTopicBytes = 4096;
inline constexpr uint32_t kMaxValueBytes = 1U << 20;    // a delivered value, or one text
inline constexpr uint32_t kMaxDepth = 32;               // nesting of objects and arrays
inline constexpr uint32_t kMaxValues = 65536;           // values in one message or reply
inline constexpr uint64_t kMaxReplyBytes = 8ULL << 20;  // wire bytes of one entry reply

// The subscription flags as the request carries them, in order.
using SubscribeFlags = std::array<bool, 5>;

// Packed encodings, appended to `pOut` only when the whole encoding succeeds. A value of type
// none, an empty string or binary anywhere, or an expiry kind outside 0 to 3 fails.
[[nodiscard]] bool AppendPackedValue(const CMessageData& value, Bytes* pOut);
// Null: the expiry of a put without one (kind 1).
[[nodiscard]] bool AppendPackedExpiry(const CMessageExpiry* pExpiry, Bytes* pOut);

// Whole requests. The builders that take a topic or a value fail (`pOut` untouched) for an
// empty topic or a value that cannot be encoded.
Bytes BuildHelloRequest();
Bytes BuildSetupRequest(uint32_t ui32SetupValue);
Bytes BuildGoodbyeRequest();
[[nodiscard]] bool BuildPublishRequest(const std::string& strTopic, const CMessageData& value, Bytes* pOut);
[[nodiscard]] bool BuildPutRequest(const std::string& strTopic, const CMessageData& value,
                                   const CMessageExpiry* pExpiry, Bytes* pOut);
[[nodiscard]] bool BuildDeleteRequest(const std::string& strTopic, Bytes* pOut);
[[nodiscard]] bool BuildGetEntriesRequest(const std::string& strTopic, bool bNames, bool bValues,
                                          bool bExpiries, bool bNumbers, Bytes* pOut);
[[nodiscard]] bool BuildSubscribeRequest(const std::string& strTopic, uint32_t ui32Id,
                                         const SubscribeFlags& flags, Bytes* pOut);

// Decodes one packed value from the first bytes of `pData` (bytes after it are ignored). Fails,
// leaving `pOut` untouched, for an unknown tag, anything reaching past `nSize`, an empty object
// or array, a key that is not a string, nesting deeper than `kMaxDepth` or more than
// `kMaxValues` values. A string ends at its first zero byte; a string or binary of length 0
// reads as empty.
[[nodiscard]] bool DecodePackedValue(const uint8_t* pData, size_t nSize, CMessageData* pOut);

// Where the broker's bytes come from: the client's socket with its time-outs, or memory.
class CByteSource {
public:
    CByteSource() = default;
    CByteSource(const CByteSource&) = delete;
    CByteSource& operator=(const CByteSource&) = delete;
    virtual ~CByteSource();

    // Exactly `n` bytes, or false (time-out, closed connection, end of data).
    virtual bool Read(uint8_t* pData, size_t n) = 0;
    // Reads and drops `n` bytes through a fixed buffer.
    virtual bool Skip(uint64_t n);
};

// Bytes held in memory (tests, replays).
class CMemorySource final : public CByteSource {
public:
    CMemorySource(const uint8_t* pData, size_t nSize) : m_pData(pData), m_nSize(nSize) {}
    explicit CMemorySource(const Bytes& bytes) : m_pData(bytes.data()), m_nSize(bytes.size()) {}

    bool Read(uint8_t* pData, size_t n) override;
    bool Skip(uint64_t n) override;
    size_t Remaining() const { return m_nSize - m_nPos; }

private:
    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
};

// One message delivered on a subscription.
struct DELIVERY {
    uint32_t ui32Id = 0;
    messageconst::RECIEVE_EVENT eEvent = messageconst::RECIEVE_EVENT_NONE;
    std::string strTopic;
    CMessageData value;  // type none with `RECIEVE_EVENT_4`
};

enum class DeliveryResult {
    Delivered,  // whole and decoded
    Dropped,    // an unknown event byte, an oversized part (skipped) or a value that does not decode
    Broken,     // the source ended or timed out inside the record
};

// Reads the delivery record that follows the marker 62. An unknown event byte drops the record
// at once; a topic or value above its cap is read past and dropped.
DeliveryResult ReadDelivery(CByteSource& src, DELIVERY* pOut);

// The byte item holding 20.
[[nodiscard]] bool ReadAck(CByteSource& src);

// The set-up reply: a block of a 32-bit length and that much text (ending at a zero byte).
[[nodiscard]] bool ReadSetupReply(CByteSource& src, std::string* pText);

// The answer to a get-entries request, with the parts that were asked for (the lists given).
// The lists given are replaced only when the whole reply was read; on failure they are left
// as they were. More than `kMaxValues` entries or values, or more than `kMaxReplyBytes` bytes,
// fail the reply.
[[nodiscard]] bool ReadEntryReply(CByteSource& src, std::vector<std::string>* pNames,
                                  std::vector<CMessageData>* pValues, std::vector<CMessageExpiry>* pExpiries,
                                  std::vector<uint64_t>* pNumbers);

}  // namespace j5_plus::micro_protocol_client::messagecodec
