#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The broker's side of the energy manager's message protocol, written on its own from the
// protocol's byte layout (not from the controller's client, so that each checks the other):
// framing of the clients' requests, the broker's items, and the packed and marked encodings.
namespace plat_em {

using Bytes = std::vector<uint8_t>;

// First bytes of the requests.
inline constexpr uint8_t kReqHello = 21;
inline constexpr uint8_t kReqSetup = 120;
inline constexpr uint8_t kReqPublish = 101;
inline constexpr uint8_t kReqPut = 102;
inline constexpr uint8_t kReqDelete = 103;
inline constexpr uint8_t kReqGetEntries = 104;
inline constexpr uint8_t kReqSubscribe = 110;
inline constexpr uint8_t kReqGoodbye = 127;

// Event bytes of the deliveries this broker sends.
inline constexpr uint8_t kEventCreated = 51;    // a put made a new entry
inline constexpr uint8_t kEventChanged = 52;    // a put replaced an entry
inline constexpr uint8_t kEventPublished = 53;  // a publish (nothing stored)
inline constexpr uint8_t kEventGone = 54;       // deleted or expired; no value

// Limits on what a client may send: one request, nesting of a value.
inline constexpr size_t kMaxRequestBytes = 1U << 20;
inline constexpr uint32_t kMaxDepth = 32;

// One request, framed and split into its parts (byte ranges stay in the request bytes).
struct Request {
    uint8_t ui8Kind = 0;
    std::string strTopic;
    Bytes value;                  // packed value (publish, put)
    Bytes expiry;                 // packed expiry (put)
    uint32_t ui32Id = 0;          // subscribe
    uint8_t aui8Flags[5] = {};    // subscribe: five flags; get entries: the first four
    uint32_t ui32SetupValue = 0;  // set-up
};

enum class FrameResult { Complete, NeedMore, Bad };

// Frames the request at the start of `pData`: Complete with its length in `*pnLen` and its parts
// in `*pReq`, NeedMore when the bytes so far are a valid beginning, Bad when they can never be
// one (an unknown first byte, a bad tag, an empty text, too deep, longer than the cap).
FrameResult FrameRequest(const uint8_t* pData, size_t nSize, Request* pReq, size_t* pnLen);

// Length of the packed value (or expiry) at the start of the bytes, with the same results.
FrameResult PackedValueLength(const uint8_t* pData, size_t nSize, size_t* pnLen);
FrameResult PackedExpiryLength(const uint8_t* pData, size_t nSize, size_t* pnLen);

// Items.
void AppendByteItem(Bytes& out, uint8_t ui8Value);
void AppendBlockItem(Bytes& out, const uint8_t* pData, uint8_t ui8Len);
// A block item of a 32-bit length and the text; false when the text exceeds 251 bytes.
bool AppendTextBlock(Bytes& out, std::string_view text);
void AppendDelivery(Bytes& out, uint32_t ui32Id, uint8_t ui8Event, std::string_view topic,
                    const Bytes* pValue);

// The marked form of a packed value or expiry (which must have been framed already).
bool AppendMarkedValue(Bytes& out, const uint8_t* pData, size_t nSize);
bool AppendMarkedExpiry(Bytes& out, const Bytes& expiry);

// Packed values for the stand-in's own messages.
Bytes PackString(std::string_view text);
Bytes PackInteger(int64_t i64Value);
Bytes PackDouble(double dValue);
Bytes PackBoolean(bool bValue);
Bytes PackObject(const std::vector<std::pair<std::string, Bytes>>& aEntries);
// The kind-1 expiry of an entry that does not expire.
Bytes PackExpiryNone();
// Kind 3, flag set, 32-bit value: an entry that expires `ui32Ms` after its put.
Bytes PackExpiryAfter(uint32_t ui32Ms);

// The stored lifetime a put gives: kinds 2 and 3 expire their value in ms after the put; the
// kinds 0 and 1 never expire. False for a malformed expiry.
bool ExpiryMs(const Bytes& expiry, bool* pbExpires, uint64_t* pui64Ms);

// Reads a packed string (tag 21) into `*pText`; false for anything else.
bool UnpackString(const Bytes& value, std::string* pText);

uint32_t ReadU32(const uint8_t* p);
void AppendU32(Bytes& out, uint32_t ui32Value);
void AppendU64(Bytes& out, uint64_t ui64Value);

}  // namespace plat_em
