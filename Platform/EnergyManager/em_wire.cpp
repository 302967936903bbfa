#include "Platform/EnergyManager/em_wire.h"

#include <bit>
#include <cstring>

namespace {

using plat_em::Bytes;
using plat_em::FrameResult;

constexpr uint8_t kTagNull = 10;
constexpr uint8_t kTagString = 21;
constexpr uint8_t kTagBinary = 22;
constexpr uint8_t kTagInt32 = 23;
constexpr uint8_t kTagInt64 = 24;
constexpr uint8_t kTagDouble = 25;
constexpr uint8_t kTagFalse = 28;
constexpr uint8_t kTagTrue = 29;
constexpr uint8_t kTagObject = 30;
constexpr uint8_t kTagArray = 40;

// Walks packed bytes: every step either fits or reports NeedMore; anything impossible is Bad.
class CWalker {
public:
    CWalker(const uint8_t* pData, size_t nSize) : m_pData(pData), m_nSize(nSize) {}

    size_t Pos() const { return m_nPos; }

    FrameResult Take(size_t n)
    {
        if (n > plat_em::kMaxRequestBytes || m_nPos + n > plat_em::kMaxRequestBytes)
            return FrameResult::Bad;
        if (m_nSize - m_nPos < n)
            return FrameResult::NeedMore;
        m_nPos += n;
        return FrameResult::Complete;
    }

    FrameResult U32(uint32_t& v)
    {
        const size_t nAt = m_nPos;
        const FrameResult r = Take(4);
        if (r == FrameResult::Complete)
            v = plat_em::ReadU32(m_pData + nAt);
        return r;
    }

    // A length-prefixed text of at least one byte.
    FrameResult Text(std::string* pText)
    {
        uint32_t n = 0;
        FrameResult r = U32(n);
        if (r != FrameResult::Complete)
            return r;
        if (n == 0)
            return FrameResult::Bad;
        const size_t nAt = m_nPos;
        r = Take(n);
        if (r == FrameResult::Complete && pText != nullptr)
            pText->assign(reinterpret_cast<const char*>(m_pData + nAt), n);
        return r;
    }

    FrameResult Value(uint32_t ui32Depth)
    {
        if (ui32Depth > plat_em::kMaxDepth)
            return FrameResult::Bad;
        const size_t nAt = m_nPos;
        FrameResult r = Take(1);
        if (r != FrameResult::Complete)
            return r;
        switch (m_pData[nAt]) {
        case kTagNull:
        case kTagFalse:
        case kTagTrue:
            return FrameResult::Complete;
        case kTagString:
        case kTagBinary:
            return Text(nullptr);
        case kTagInt32:
            return Take(4);
        case kTagInt64:
        case kTagDouble:
            return Take(8);
        case kTagObject:
        case kTagArray: {
            const bool bObject = m_pData[nAt] == kTagObject;
            uint32_t n = 0;
            r = U32(n);
            for (uint32_t i = 0; r == FrameResult::Complete && i < n; ++i) {
                if (bObject) {
                    // Keys are packed strings.
                    const size_t nKey = m_nPos;
                    r = Take(1);
                    if (r != FrameResult::Complete)
                        break;
                    if (m_pData[nKey] != kTagString)
                        return FrameResult::Bad;
                    r = Text(nullptr);
                    if (r != FrameResult::Complete)
                        break;
                }
                r = Value(ui32Depth + 1);
            }
            return r;
        }
        default:
            return FrameResult::Bad;
        }
    }

    FrameResult Expiry()
    {
        const size_t nAt = m_nPos;
        FrameResult r = Take(1);
        if (r != FrameResult::Complete)
            return r;
        const uint8_t ui8Kind = m_pData[nAt];
        if (ui8Kind == 31 || ui8Kind == 32)
            return FrameResult::Complete;
        if (ui8Kind != 33 && ui8Kind != 34)
            return FrameResult::Bad;
        const size_t nFlags = m_nPos;
        r = Take(2);
        if (r != FrameResult::Complete)
            return r;
        const uint8_t ui8Flag = m_pData[nFlags];
        const uint8_t ui8Width = m_pData[nFlags + 1];
        if ((ui8Flag != 25 && ui8Flag != 26) || (ui8Width != 27 && ui8Width != 28))
            return FrameResult::Bad;
        return Take(ui8Width == 27 ? 4 : 8);
    }

    Bytes Slice(size_t nFrom) const { return Bytes(m_pData + nFrom, m_pData + m_nPos); }

private:
    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
};

// Marked form of the packed bytes, walked again now that they are known to be whole.
class CMarker {
public:
    CMarker(Bytes& out, const uint8_t* pData, size_t nSize) : m_out(out), m_pData(pData), m_nSize(nSize) {}

    bool Value()
    {
        if (m_nPos >= m_nSize)
            return false;
        const uint8_t ui8Tag = m_pData[m_nPos++];
        plat_em::AppendByteItem(m_out, ui8Tag);
        switch (ui8Tag) {
        case kTagNull:
        case kTagFalse:
        case kTagTrue:
            return true;
        case kTagString:
        case kTagBinary: {
            uint32_t n = 0;
            if (!Block(4, &n) || m_nSize - m_nPos < n)
                return false;
            for (uint32_t i = 0; i < n; ++i)
                plat_em::AppendByteItem(m_out, m_pData[m_nPos++]);
            return true;
        }
        case kTagInt32:
            return Block(4, nullptr);
        case kTagInt64:
        case kTagDouble:
            return Block(8, nullptr);
        case kTagObject:
        case kTagArray: {
            uint32_t n = 0;
            if (!Block(4, &n))
                return false;
            for (uint32_t i = 0; i < n; ++i)
                if ((ui8Tag == kTagObject && !Value()) || !Value())
                    return false;
            return true;
        }
        default:
            return false;
        }
    }

private:
    // The next `n` packed bytes as one block item; the first four as a number when asked.
    bool Block(uint8_t n, uint32_t* pui32)
    {
        if (m_nSize - m_nPos < n)
            return false;
        if (pui32 != nullptr)
            *pui32 = plat_em::ReadU32(m_pData + m_nPos);
        plat_em::AppendBlockItem(m_out, m_pData + m_nPos, n);
        m_nPos += n;
        return true;
    }

    Bytes& m_out;
    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
};

}  // namespace

uint32_t plat_em::ReadU32(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

void plat_em::AppendU32(Bytes& out, uint32_t ui32Value)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(ui32Value >> (8 * i)));
}

void plat_em::AppendU64(Bytes& out, uint64_t ui64Value)
{
    AppendU32(out, static_cast<uint32_t>(ui64Value >> 32));
    AppendU32(out, static_cast<uint32_t>(ui64Value));
}

plat_em::FrameResult plat_em::FrameRequest(const uint8_t* pData, size_t nSize, Request* pReq, size_t* pnLen)
{
    if (nSize == 0)
        return FrameResult::NeedMore;
    Request req;
    req.ui8Kind = pData[0];
    CWalker w(pData, nSize);
    FrameResult r = w.Take(1);
    switch (req.ui8Kind) {
    case kReqHello:
    case kReqGoodbye:
        break;
    case kReqSetup:
        r = w.U32(req.ui32SetupValue);
        break;
    case kReqPublish: {
        r = w.Text(&req.strTopic);
        const size_t nValue = w.Pos();
        if (r == FrameResult::Complete && (r = w.Value(0)) == FrameResult::Complete)
            req.value = w.Slice(nValue);
        break;
    }
    case kReqPut: {
        r = w.Text(&req.strTopic);
        const size_t nExpiry = w.Pos();
        if (r == FrameResult::Complete && (r = w.Expiry()) == FrameResult::Complete) {
            req.expiry = w.Slice(nExpiry);
            const size_t nValue = w.Pos();
            if ((r = w.Value(0)) == FrameResult::Complete)
                req.value = w.Slice(nValue);
        }
        break;
    }
    case kReqDelete:
        r = w.Text(&req.strTopic);
        break;
    case kReqGetEntries:
    case kReqSubscribe: {
        const bool bSubscribe = req.ui8Kind == kReqSubscribe;
        if (bSubscribe)
            r = w.U32(req.ui32Id);
        const size_t nFlags = w.Pos();
        const size_t nFlagCount = bSubscribe ? 5 : 4;
        if (r == FrameResult::Complete && (r = w.Take(nFlagCount)) == FrameResult::Complete) {
            for (size_t i = 0; i < nFlagCount; ++i) {
                req.aui8Flags[i] = pData[nFlags + i];
                if (req.aui8Flags[i] > 1)
                    return FrameResult::Bad;
            }
            r = w.Text(&req.strTopic);
        }
        break;
    }
    default:
        return FrameResult::Bad;
    }
    if (r != FrameResult::Complete)
        return r;
    if (pReq != nullptr)
        *pReq = std::move(req);
    if (pnLen != nullptr)
        *pnLen = w.Pos();
    return FrameResult::Complete;
}

plat_em::FrameResult plat_em::PackedValueLength(const uint8_t* pData, size_t nSize, size_t* pnLen)
{
    CWalker w(pData, nSize);
    const FrameResult r = w.Value(0);
    if (r == FrameResult::Complete && pnLen != nullptr)
        *pnLen = w.Pos();
    return r;
}

plat_em::FrameResult plat_em::PackedExpiryLength(const uint8_t* pData, size_t nSize, size_t* pnLen)
{
    CWalker w(pData, nSize);
    const FrameResult r = w.Expiry();
    if (r == FrameResult::Complete && pnLen != nullptr)
        *pnLen = w.Pos();
    return r;
}

void plat_em::AppendByteItem(Bytes& out, uint8_t ui8Value)
{
    out.push_back('=');
    out.push_back(ui8Value);
}

void plat_em::AppendBlockItem(Bytes& out, const uint8_t* pData, uint8_t ui8Len)
{
    out.push_back('<');
    out.push_back(ui8Len);
    out.insert(out.end(), pData, pData + ui8Len);
}

bool plat_em::AppendTextBlock(Bytes& out, std::string_view text)
{
    if (text.size() > 251)
        return false;
    out.push_back('<');
    out.push_back(static_cast<uint8_t>(4 + text.size()));
    AppendU32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    return true;
}

void plat_em::AppendDelivery(Bytes& out, uint32_t ui32Id, uint8_t ui8Event, std::string_view topic,
                             const Bytes* pValue)
{
    out.push_back('>');
    AppendU32(out, ui32Id);
    out.push_back(ui8Event);
    AppendU32(out, static_cast<uint32_t>(topic.size()));
    out.insert(out.end(), topic.begin(), topic.end());
    if (ui8Event == kEventGone || pValue == nullptr)
        return;
    AppendU32(out, static_cast<uint32_t>(pValue->size()));
    out.insert(out.end(), pValue->begin(), pValue->end());
}

bool plat_em::AppendMarkedValue(Bytes& out, const uint8_t* pData, size_t nSize)
{
    CMarker m(out, pData, nSize);
    return m.Value();
}

bool plat_em::AppendMarkedExpiry(Bytes& out, const Bytes& expiry)
{
    if (expiry.empty())
        return false;
    AppendByteItem(out, expiry[0]);
    if (expiry[0] != 33 && expiry[0] != 34)
        return true;
    if (expiry.size() < 3)
        return false;
    AppendByteItem(out, expiry[1]);
    AppendByteItem(out, expiry[2]);
    const uint8_t n = expiry[2] == 27 ? 4 : 8;
    if (expiry.size() < 3u + n)
        return false;
    AppendBlockItem(out, expiry.data() + 3, n);
    return true;
}

plat_em::Bytes plat_em::PackString(std::string_view text)
{
    Bytes out{kTagString};
    AppendU32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

plat_em::Bytes plat_em::PackInteger(int64_t i64Value)
{
    Bytes out;
    if (i64Value >= INT32_MIN && i64Value <= INT32_MAX) {
        out.push_back(kTagInt32);
        AppendU32(out, static_cast<uint32_t>(static_cast<int32_t>(i64Value)));
    } else {
        out.push_back(kTagInt64);
        AppendU64(out, static_cast<uint64_t>(i64Value));
    }
    return out;
}

plat_em::Bytes plat_em::PackDouble(double dValue)
{
    Bytes out{kTagDouble};
    AppendU64(out, std::bit_cast<uint64_t>(dValue));
    return out;
}

plat_em::Bytes plat_em::PackBoolean(bool bValue)
{
    return Bytes{bValue ? kTagTrue : kTagFalse};
}

plat_em::Bytes plat_em::PackObject(const std::vector<std::pair<std::string, Bytes>>& aEntries)
{
    Bytes out{kTagObject};
    AppendU32(out, static_cast<uint32_t>(aEntries.size()));
    for (const auto& [key, value] : aEntries) {
        const Bytes k = PackString(key);
        out.insert(out.end(), k.begin(), k.end());
        out.insert(out.end(), value.begin(), value.end());
    }
    return out;
}

plat_em::Bytes plat_em::PackExpiryNone()
{
    return Bytes{32};
}

plat_em::Bytes plat_em::PackExpiryAfter(uint32_t ui32Ms)
{
    Bytes out{34, 25, 27};
    AppendU32(out, ui32Ms);
    return out;
}

bool plat_em::ExpiryMs(const Bytes& expiry, bool* pbExpires, uint64_t* pui64Ms)
{
    size_t nLen = 0;
    if (PackedExpiryLength(expiry.data(), expiry.size(), &nLen) != FrameResult::Complete ||
        nLen != expiry.size())
        return false;
    *pbExpires = expiry[0] == 33 || expiry[0] == 34;
    *pui64Ms = 0;
    if (*pbExpires)
        *pui64Ms = expiry[2] == 27 ? ReadU32(expiry.data() + 3)
                                   : (static_cast<uint64_t>(ReadU32(expiry.data() + 3)) << 32) |
                                         ReadU32(expiry.data() + 7);
    return true;
}

bool plat_em::UnpackString(const Bytes& value, std::string* pText)
{
    if (value.size() < 5 || value[0] != kTagString || ReadU32(value.data() + 1) != value.size() - 5)
        return false;
    pText->assign(value.begin() + 5, value.end());
    return true;
}
