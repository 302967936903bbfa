#include "micro_protocol_client/message_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

using namespace j5_plus::micro_protocol_client;
using namespace j5_plus::micro_protocol_client::messagecodec;
using namespace j5_plus::micro_protocol_client::messageconst;

namespace {

void PutU32(Bytes& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void PutU64(Bytes& out, uint64_t v)
{
    PutU32(out, static_cast<uint32_t>(v >> 32));
    PutU32(out, static_cast<uint32_t>(v));
}

uint32_t GetU32(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

uint64_t GetU64(const uint8_t* p)
{
    return (static_cast<uint64_t>(GetU32(p)) << 32) | GetU32(p + 4);
}

// Received texts end at their first zero byte.
std::string TextOf(const uint8_t* p, size_t n)
{
    const void* pZero = std::memchr(p, 0, n);
    const size_t nLen = pZero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(pZero) - p) : n;
    return std::string(reinterpret_cast<const char*>(p), nLen);
}

// A length-prefixed text; an empty one cannot be sent.
bool PutText(Bytes& out, const std::string& str)
{
    if (str.empty() || str.size() > std::numeric_limits<uint32_t>::max())
        return false;
    PutU32(out, static_cast<uint32_t>(str.size()));
    out.insert(out.end(), str.begin(), str.end());
    return true;
}

bool PutCount(Bytes& out, size_t n)
{
    if (n > std::numeric_limits<uint32_t>::max())
        return false;
    PutU32(out, static_cast<uint32_t>(n));
    return true;
}

bool EncodeValue(const CMessageData& value, Bytes& out)
{
    switch (value.GetMessageType()) {
    case MESSAGE_TYPE_NONE:
        return false;
    case MESSAGE_TYPE_NULL:
        out.push_back(kTagNull);
        return true;
    case MESSAGE_TYPE_STRING:
        out.push_back(kTagString);
        return PutText(out, value.GetStringData());
    case MESSAGE_TYPE_BINARY: {
        const uint64_t n = value.GetBinaryDataSize();
        if (value.GetBinaryData() == nullptr || n == 0 || n > std::numeric_limits<uint32_t>::max())
            return false;
        out.push_back(kTagBinary);
        PutU32(out, static_cast<uint32_t>(n));
        out.insert(out.end(), value.GetBinaryData(), value.GetBinaryData() + n);
        return true;
    }
    case MESSAGE_TYPE_INTEGER: {
        const int64_t v = value.GetIntegerData();
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
            out.push_back(kTagInt32);
            PutU32(out, static_cast<uint32_t>(static_cast<int32_t>(v)));
        } else {
            out.push_back(kTagInt64);
            PutU64(out, static_cast<uint64_t>(v));
        }
        return true;
    }
    case MESSAGE_TYPE_FLOATING:
        out.push_back(kTagFloating);
        PutU64(out, std::bit_cast<uint64_t>(value.GetFloatingData()));
        return true;
    case MESSAGE_TYPE_BOOLEAN:
        out.push_back(value.GetBooleanData() ? kTagTrue : kTagFalse);
        return true;
    case MESSAGE_TYPE_OBJECT: {
        const auto& aKeys = value.GetKeyNameList();
        const auto& aValues = value.GetObjectValueList();
        out.push_back(kTagObject);
        if (aKeys.size() != aValues.size() || !PutCount(out, aValues.size()))
            return false;
        for (size_t i = 0; i < aValues.size(); ++i) {
            out.push_back(kTagString);
            if (!PutText(out, aKeys[i]) || !EncodeValue(aValues[i], out))
                return false;
        }
        return true;
    }
    case MESSAGE_TYPE_ARRAY: {
        const auto& aElms = value.GetArrayDataList();
        out.push_back(kTagArray);
        if (!PutCount(out, aElms.size()))
            return false;
        for (const CMessageData& elm : aElms)
            if (!EncodeValue(elm, out))
                return false;
        return true;
    }
    }
    return false;
}

// Reads packed values inside a buffer of known length.
class CPackedReader {
public:
    CPackedReader(const uint8_t* pData, size_t nSize) : m_pData(pData), m_nSize(nSize) {}

    bool Value(CMessageData& out, uint32_t ui32Depth)
    {
        if (++m_ui32Values > kMaxValues)
            return false;
        uint8_t ui8Tag = 0;
        if (!Byte(ui8Tag))
            return false;
        switch (ui8Tag) {
        case kTagNull:
            out.SetNullData();
            return true;
        case kTagFalse:
        case kTagTrue:
            out.SetBooleanData(ui8Tag == kTagTrue);
            return true;
        case kTagString:
        case kTagBinary: {
            uint32_t n = 0;
            if (!U32(n) || n > Remaining())
                return false;
            const uint8_t* p = m_pData + m_nPos;
            m_nPos += n;
            if (ui8Tag == kTagString)
                out.SetStringData(TextOf(p, n));
            else
                out.SetBinaryData(n > 0 ? p : nullptr, n);
            return true;
        }
        case kTagInt32: {
            uint32_t v = 0;
            if (!U32(v))
                return false;
            out.SetIntegerData(static_cast<int32_t>(v));
            return true;
        }
        case kTagInt64:
        case kTagFloating: {
            if (Remaining() < 8)
                return false;
            const uint64_t v = GetU64(m_pData + m_nPos);
            m_nPos += 8;
            if (ui8Tag == kTagInt64)
                out.SetIntegerData(static_cast<int64_t>(v));
            else
                out.SetFloatingData(std::bit_cast<double>(v));
            return true;
        }
        case kTagObject:
            return Object(out, ui32Depth);
        case kTagArray:
            return Array(out, ui32Depth);
        default:
            return false;
        }
    }

private:
    size_t Remaining() const { return m_nSize - m_nPos; }

    bool Byte(uint8_t& v)
    {
        if (Remaining() < 1)
            return false;
        v = m_pData[m_nPos++];
        return true;
    }

    bool U32(uint32_t& v)
    {
        if (Remaining() < 4)
            return false;
        v = GetU32(m_pData + m_nPos);
        m_nPos += 4;
        return true;
    }

    bool Object(CMessageData& out, uint32_t ui32Depth)
    {
        uint32_t n = 0;
        // An entry takes at least 6 bytes: a key of tag and length, and a one-byte value.
        if (ui32Depth >= kMaxDepth || !U32(n) || n == 0 || n > Remaining() / 6)
            return false;
        CMessageData obj;
        for (uint32_t i = 0; i < n; ++i) {
            CMessageData key;
            CMessageData value;
            if (!Value(key, ui32Depth + 1) || key.GetMessageType() != MESSAGE_TYPE_STRING ||
                !Value(value, ui32Depth + 1))
                return false;
            (void)obj.AddEntry(key.GetStringData(), std::move(value));  // never of type none here
        }
        out = std::move(obj);
        return true;
    }

    bool Array(CMessageData& out, uint32_t ui32Depth)
    {
        uint32_t n = 0;
        if (ui32Depth >= kMaxDepth || !U32(n) || n == 0 || n > Remaining())
            return false;
        CMessageData arr;
        for (uint32_t i = 0; i < n; ++i) {
            CMessageData elm;
            if (!Value(elm, ui32Depth + 1))
                return false;
            (void)arr.AddArrayElm(std::move(elm));
        }
        out = std::move(arr);
        return true;
    }

    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
    uint32_t m_ui32Values = 0;
};

// Reads the items of one entry reply, within the reply's byte and value budgets.
class CItemReader {
public:
    explicit CItemReader(CByteSource& src) : m_src(src) {}

    bool Read(uint8_t* p, size_t n)
    {
        if (n > kMaxReplyBytes - m_ui64Used)
            return false;
        m_ui64Used += n;
        return m_src.Read(p, n);
    }

    bool ByteItem(uint8_t& v)
    {
        uint8_t a[2] = {};
        if (!Read(a, 1) || a[0] != kItemByte || !Read(a + 1, 1))
            return false;
        v = a[1];
        return true;
    }

    // A block item of exactly `nExpected` bytes.
    bool Block(uint8_t* p, uint8_t nExpected)
    {
        uint8_t aHead[2] = {};
        return Read(aHead, 2) && aHead[0] == kItemBlock && aHead[1] == nExpected && Read(p, nExpected);
    }

    // A block item laid out as the set-up reply: a 32-bit length L and L bytes of text, L at
    // most the block's size less 4.
    bool TextBlock(std::string& text)
    {
        uint8_t aHead[2] = {};
        uint8_t aBody[255] = {};
        if (!Read(aHead, 2) || aHead[0] != kItemBlock || aHead[1] < 4 || !Read(aBody, aHead[1]))
            return false;
        const uint32_t n = GetU32(aBody);
        if (n > static_cast<uint32_t>(aHead[1] - 4))
            return false;
        text = TextOf(aBody + 4, n);
        return true;
    }

    bool CountValue() { return ++m_ui32Values <= kMaxValues; }

    bool MarkedValue(CMessageData& out, uint32_t ui32Depth)
    {
        uint8_t ui8Tag = 0;
        if (!CountValue() || !ByteItem(ui8Tag))
            return false;
        uint8_t a[8] = {};
        switch (ui8Tag) {
        case kTagNull:
            out.SetNullData();
            return true;
        case kTagFalse:
        case kTagTrue:
            out.SetBooleanData(ui8Tag == kTagTrue);
            return true;
        case kTagString:
        case kTagBinary: {
            if (!Block(a, 4))
                return false;
            const uint32_t n = GetU32(a);
            if (n > kMaxValueBytes)
                return false;
            std::string bytes;  // grows with what really arrives
            for (uint32_t i = 0; i < n; ++i) {
                uint8_t b = 0;
                if (!ByteItem(b))
                    return false;
                bytes.push_back(static_cast<char>(b));
            }
            if (ui8Tag == kTagString)
                out.SetStringData(TextOf(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
            else
                out.SetBinaryData(bytes.empty() ? nullptr : bytes.data(), bytes.size());
            return true;
        }
        case kTagInt32:
            if (!Block(a, 4))
                return false;
            out.SetIntegerData(static_cast<int32_t>(GetU32(a)));
            return true;
        case kTagInt64:
            if (!Block(a, 8))
                return false;
            out.SetIntegerData(static_cast<int64_t>(GetU64(a)));
            return true;
        case kTagFloating:
            if (!Block(a, 8))
                return false;
            out.SetFloatingData(std::bit_cast<double>(GetU64(a)));
            return true;
        case kTagObject:
        case kTagArray:
            return MarkedContainer(out, ui8Tag == kTagObject, ui32Depth);
        default:
            return false;
        }
    }

    bool MarkedExpiry(CMessageExpiry& out)
    {
        uint8_t ui8Kind = 0;
        if (!ByteItem(ui8Kind) || ui8Kind < kExpiryKind0 || ui8Kind > kExpiryKind0 + 3)
            return false;
        const auto eType = static_cast<EXPIRY_TYPE>(ui8Kind - kExpiryKind0);
        if (eType != EXPIRY_TYPE_2 && eType != EXPIRY_TYPE_3)
            return out.SetExpiry(eType, false, false, 0);
        uint8_t ui8Flag = 0;
        uint8_t ui8Width = 0;
        uint8_t a[8] = {};
        if (!ByteItem(ui8Flag) || (ui8Flag != kExpiryFlagSet && ui8Flag != kExpiryFlagClear) ||
            !ByteItem(ui8Width) || (ui8Width != kExpiryValue32 && ui8Width != kExpiryValue64))
            return false;
        const bool bLong = ui8Width == kExpiryValue64;
        if (!Block(a, bLong ? 8 : 4))
            return false;
        return out.SetExpiry(eType, ui8Flag == kExpiryFlagSet, bLong, bLong ? GetU64(a) : GetU32(a));
    }

private:
    // A count of 0 gives a value of type none.
    bool MarkedContainer(CMessageData& out, bool bObject, uint32_t ui32Depth)
    {
        uint8_t a[4] = {};
        if (ui32Depth >= kMaxDepth || !Block(a, 4))
            return false;
        const uint32_t n = GetU32(a);
        if (n > kMaxValues)
            return false;
        CMessageData result;
        for (uint32_t i = 0; i < n; ++i) {
            CMessageData key;
            CMessageData value;
            if (bObject && (!MarkedValue(key, ui32Depth + 1) || key.GetMessageType() != MESSAGE_TYPE_STRING))
                return false;
            if (!MarkedValue(value, ui32Depth + 1))
                return false;
            // A member that came as an empty container (type none) cannot be stored: it is
            // left out, as the broker would never be able to send it back.
            if (bObject)
                (void)result.AddEntry(key.GetStringData(), std::move(value));
            else
                (void)result.AddArrayElm(std::move(value));
        }
        out = std::move(result);
        return true;
    }

    CByteSource& m_src;
    uint64_t m_ui64Used = 0;
    uint32_t m_ui32Values = 0;
};

}  // namespace

bool j5_plus::micro_protocol_client::messagecodec::AppendPackedValue(const CMessageData& value, Bytes* pOut)
{
    if (pOut == nullptr)
        return false;
    Bytes out;
    if (!EncodeValue(value, out))
        return false;
    pOut->insert(pOut->end(), out.begin(), out.end());
    return true;
}

bool j5_plus::micro_protocol_client::messagecodec::AppendPackedExpiry(const CMessageExpiry* pExpiry,
                                                                      Bytes* pOut)
{
    if (pOut == nullptr)
        return false;
    EXPIRY_TYPE eType = EXPIRY_TYPE_1;
    bool bFlag = false;
    bool bLong = false;
    uint64_t ui64Value = 0;
    if (pExpiry != nullptr && !pExpiry->GetExpiry(&eType, &bFlag, &bLong, &ui64Value))
        return false;
    pOut->push_back(static_cast<uint8_t>(kExpiryKind0 + eType));
    if (eType != EXPIRY_TYPE_2 && eType != EXPIRY_TYPE_3)
        return true;
    pOut->push_back(bFlag ? kExpiryFlagSet : kExpiryFlagClear);
    pOut->push_back(bLong ? kExpiryValue64 : kExpiryValue32);
    if (bLong)
        PutU64(*pOut, ui64Value);
    else
        PutU32(*pOut, static_cast<uint32_t>(ui64Value));
    return true;
}

Bytes j5_plus::micro_protocol_client::messagecodec::BuildHelloRequest()
{
    return Bytes{kRequestHello};
}

Bytes j5_plus::micro_protocol_client::messagecodec::BuildSetupRequest(uint32_t ui32SetupValue)
{
    Bytes out{kRequestSetup};
    PutU32(out, ui32SetupValue);
    return out;
}

Bytes j5_plus::micro_protocol_client::messagecodec::BuildGoodbyeRequest()
{
    return Bytes{kRequestGoodbye};
}

bool j5_plus::micro_protocol_client::messagecodec::BuildPublishRequest(const std::string& strTopic,
                                                                       const CMessageData& value, Bytes* pOut)
{
    Bytes out{kRequestPublish};
    if (pOut == nullptr || !PutText(out, strTopic) || !EncodeValue(value, out))
        return false;
    *pOut = std::move(out);
    return true;
}

bool j5_plus::micro_protocol_client::messagecodec::BuildPutRequest(const std::string& strTopic,
                                                                   const CMessageData& value,
                                                                   const CMessageExpiry* pExpiry, Bytes* pOut)
{
    Bytes out{kRequestPut};
    if (pOut == nullptr || !PutText(out, strTopic) || !AppendPackedExpiry(pExpiry, &out) ||
        !EncodeValue(value, out))
        return false;
    *pOut = std::move(out);
    return true;
}

bool j5_plus::micro_protocol_client::messagecodec::BuildDeleteRequest(const std::string& strTopic,
                                                                      Bytes* pOut)
{
    Bytes out{kRequestDelete};
    if (pOut == nullptr || !PutText(out, strTopic))
        return false;
    *pOut = std::move(out);
    return true;
}

bool j5_plus::micro_protocol_client::messagecodec::BuildGetEntriesRequest(const std::string& strTopic,
                                                                          bool bNames, bool bValues,
                                                                          bool bExpiries, bool bNumbers,
                                                                          Bytes* pOut)
{
    Bytes out{kRequestGetEntries, bNames ? uint8_t{1} : uint8_t{0}, bValues ? uint8_t{1} : uint8_t{0},
              bExpiries ? uint8_t{1} : uint8_t{0}, bNumbers ? uint8_t{1} : uint8_t{0}};
    if (pOut == nullptr || !PutText(out, strTopic))
        return false;
    *pOut = std::move(out);
    return true;
}

bool j5_plus::micro_protocol_client::messagecodec::BuildSubscribeRequest(const std::string& strTopic,
                                                                         uint32_t ui32Id,
                                                                         const SubscribeFlags& flags,
                                                                         Bytes* pOut)
{
    Bytes out{kRequestSubscribe};
    PutU32(out, ui32Id);
    for (bool bFlag : flags)
        out.push_back(bFlag ? 1 : 0);
    if (pOut == nullptr || !PutText(out, strTopic))
        return false;
    *pOut = std::move(out);
    return true;
}

bool j5_plus::micro_protocol_client::messagecodec::DecodePackedValue(const uint8_t* pData, size_t nSize,
                                                                     CMessageData* pOut)
{
    if (pData == nullptr || pOut == nullptr)
        return false;
    CPackedReader rd(pData, nSize);
    CMessageData value;
    if (!rd.Value(value, 0))
        return false;
    *pOut = std::move(value);
    return true;
}

j5_plus::micro_protocol_client::messagecodec::CByteSource::~CByteSource() = default;

bool j5_plus::micro_protocol_client::messagecodec::CByteSource::Skip(uint64_t n)
{
    uint8_t aBuf[4096];
    while (n > 0) {
        const size_t nPart = static_cast<size_t>(std::min<uint64_t>(n, sizeof(aBuf)));
        if (!Read(aBuf, nPart))
            return false;
        n -= nPart;
    }
    return true;
}

bool j5_plus::micro_protocol_client::messagecodec::CMemorySource::Read(uint8_t* pData, size_t n)
{
    if (n > Remaining())
        return false;
    if (n > 0)
        std::memcpy(pData, m_pData + m_nPos, n);
    m_nPos += n;
    return true;
}

bool j5_plus::micro_protocol_client::messagecodec::CMemorySource::Skip(uint64_t n)
{
    if (n > Remaining())
        return false;
    m_nPos += static_cast<size_t>(n);
    return true;
}

DeliveryResult j5_plus::micro_protocol_client::messagecodec::ReadDelivery(CByteSource& src, DELIVERY* pOut)
{
    uint8_t aHead[5] = {};
    if (!src.Read(aHead, sizeof(aHead)))
        return DeliveryResult::Broken;
    const uint8_t ui8Event = aHead[4];
    if (ui8Event < kEventFirst || ui8Event > kEventNoValue)
        return DeliveryResult::Dropped;

    uint8_t aLen[4] = {};
    if (!src.Read(aLen, sizeof(aLen)))
        return DeliveryResult::Broken;
    const uint32_t ui32TopicLen = GetU32(aLen);
    bool bDrop = false;
    std::string strTopic;
    if (ui32TopicLen > kMaxTopicBytes) {
        if (!src.Skip(ui32TopicLen))
            return DeliveryResult::Broken;
        bDrop = true;
    } else if (ui32TopicLen > 0) {
        uint8_t aTopic[kMaxTopicBytes];
        if (!src.Read(aTopic, ui32TopicLen))
            return DeliveryResult::Broken;
        strTopic = TextOf(aTopic, ui32TopicLen);
    }

    CMessageData value;
    if (ui8Event != kEventNoValue) {
        if (!src.Read(aLen, sizeof(aLen)))
            return DeliveryResult::Broken;
        const uint32_t ui32ValueLen = GetU32(aLen);
        if (ui32ValueLen > kMaxValueBytes)
            return src.Skip(ui32ValueLen) ? DeliveryResult::Dropped : DeliveryResult::Broken;
        // The buffer grows with the bytes that really arrive, not with the announced length.
        Bytes aValue;
        while (aValue.size() < ui32ValueLen) {
            const size_t nPart = std::min<size_t>(ui32ValueLen - aValue.size(), 4096);
            const size_t nOld = aValue.size();
            aValue.resize(nOld + nPart);
            if (!src.Read(aValue.data() + nOld, nPart))
                return DeliveryResult::Broken;
        }
        if (bDrop || !DecodePackedValue(aValue.data(), aValue.size(), &value))
            return DeliveryResult::Dropped;
    }
    if (bDrop || pOut == nullptr)
        return DeliveryResult::Dropped;
    pOut->ui32Id = GetU32(aHead);
    pOut->eEvent = static_cast<RECIEVE_EVENT>(ui8Event - kEventFirst + 1);
    pOut->strTopic = std::move(strTopic);
    pOut->value = std::move(value);
    return DeliveryResult::Delivered;
}

bool j5_plus::micro_protocol_client::messagecodec::ReadAck(CByteSource& src)
{
    uint8_t a[2] = {};
    return src.Read(a, 1) && a[0] == kItemByte && src.Read(a + 1, 1) && a[1] == kAck;
}

bool j5_plus::micro_protocol_client::messagecodec::ReadSetupReply(CByteSource& src, std::string* pText)
{
    CItemReader rd(src);
    std::string text;
    if (pText == nullptr || !rd.TextBlock(text))
        return false;
    *pText = std::move(text);
    return true;
}

bool j5_plus::micro_protocol_client::messagecodec::ReadEntryReply(CByteSource& src,
                                                                  std::vector<std::string>* pNames,
                                                                  std::vector<CMessageData>* pValues,
                                                                  std::vector<CMessageExpiry>* pExpiries,
                                                                  std::vector<uint64_t>* pNumbers)
{
    CItemReader rd(src);
    uint8_t a[8] = {};
    if (!rd.Block(a, 4))
        return false;
    const uint32_t n = GetU32(a);
    if (n > kMaxValues)
        return false;
    std::vector<std::string> aNames;
    std::vector<CMessageData> aValues;
    std::vector<CMessageExpiry> aExpiries;
    std::vector<uint64_t> aNumbers;
    for (uint32_t i = 0; i < n; ++i) {
        if (!rd.CountValue())
            return false;
        if (pNames != nullptr) {
            std::string name;
            if (!rd.TextBlock(name))
                return false;
            aNames.push_back(std::move(name));
        }
        if (pValues != nullptr) {
            CMessageData value;
            if (!rd.MarkedValue(value, 0))
                return false;
            aValues.push_back(std::move(value));
        }
        if (pExpiries != nullptr) {
            CMessageExpiry expiry;
            if (!rd.MarkedExpiry(expiry))
                return false;
            aExpiries.push_back(std::move(expiry));
        }
        if (pNumbers != nullptr) {
            if (!rd.Block(a, 8))
                return false;
            aNumbers.push_back(GetU64(a));
        }
    }
    if (pNames != nullptr)
        *pNames = std::move(aNames);
    if (pValues != nullptr)
        *pValues = std::move(aValues);
    if (pExpiries != nullptr)
        *pExpiries = std::move(aExpiries);
    if (pNumbers != nullptr)
        *pNumbers = std::move(aNumbers);
    return true;
}
