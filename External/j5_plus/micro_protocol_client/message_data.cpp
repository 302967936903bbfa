#include "micro_protocol_client/message_data.h"

#include <algorithm>
#include <cstring>
#include <utility>

using namespace j5_plus::micro_protocol_client;
using namespace j5_plus::micro_protocol_client::messageconst;

j5_plus::micro_protocol_client::CMessageData::CMessageData(const CMessageData& src)
{
    LclCopyFrom(src);
}

j5_plus::micro_protocol_client::CMessageData::CMessageData(CMessageData&& src) noexcept
{
    LclTakeFrom(src);
}

CMessageData& j5_plus::micro_protocol_client::CMessageData::operator=(const CMessageData& src)
{
    if (this == &src)
        return *this;
    // `src` may be a member of this value: copy it before clearing.
    CMessageData copy(src);
    Clear();
    LclTakeFrom(copy);
    return *this;
}

CMessageData& j5_plus::micro_protocol_client::CMessageData::operator=(CMessageData&& src) noexcept
{
    if (this == &src)
        return *this;
    // `src` may be a member of this value: detach it before clearing.
    CMessageData moved;
    moved.LclTakeFrom(src);
    Clear();
    LclTakeFrom(moved);
    return *this;
}

j5_plus::micro_protocol_client::CMessageData::~CMessageData() = default;

bool j5_plus::micro_protocol_client::CMessageData::operator==(const CMessageData& other) const
{
    if (m_eType != other.m_eType)
        return false;
    switch (m_eType) {
    case MESSAGE_TYPE_NONE:
    case MESSAGE_TYPE_NULL:
        return true;
    case MESSAGE_TYPE_STRING:
        return m_strValue == other.m_strValue;
    case MESSAGE_TYPE_BINARY:
        return m_pBinary != nullptr && other.m_pBinary != nullptr &&
               m_ui64BinarySize == other.m_ui64BinarySize &&
               std::memcmp(m_pBinary.get(), other.m_pBinary.get(), m_ui64BinarySize) == 0;
    case MESSAGE_TYPE_INTEGER:
        return m_i64Value == other.m_i64Value;
    case MESSAGE_TYPE_FLOATING:
        return m_dValue == other.m_dValue;
    case MESSAGE_TYPE_BOOLEAN:
        return m_bValue == other.m_bValue;
    case MESSAGE_TYPE_OBJECT:
        return m_astrKeyName == other.m_astrKeyName && m_aObjectValue == other.m_aObjectValue;
    case MESSAGE_TYPE_ARRAY:
        return m_aArrayData == other.m_aArrayData;
    }
    return false;
}

void j5_plus::micro_protocol_client::CMessageData::Clear()
{
    m_eType = MESSAGE_TYPE_NONE;
    m_strValue.clear();
    m_pBinary.reset();
    m_ui64BinarySize = 0;
    m_i64Value = 0;
    m_dValue = 0.0;
    m_bValue = false;
    m_astrKeyName.clear();
    m_aObjectValue.clear();
    m_aArrayData.clear();
}

void j5_plus::micro_protocol_client::CMessageData::SetNullData()
{
    Clear();
    m_eType = MESSAGE_TYPE_NULL;
}

void j5_plus::micro_protocol_client::CMessageData::SetStringData(const std::string& str)
{
    std::string copy(str);  // `str` may be this value's own text
    Clear();
    m_eType = MESSAGE_TYPE_STRING;
    m_strValue = std::move(copy);
}

void j5_plus::micro_protocol_client::CMessageData::SetBinaryData(const void* pData, uint64_t ui64Size)
{
    std::unique_ptr<uint8_t[]> pCopy;
    if (pData != nullptr && ui64Size > 0) {
        pCopy = std::make_unique_for_overwrite<uint8_t[]>(ui64Size);
        std::memcpy(pCopy.get(), pData, ui64Size);
    }
    Clear();
    m_eType = MESSAGE_TYPE_BINARY;
    if (pCopy != nullptr) {
        m_pBinary = std::move(pCopy);
        m_ui64BinarySize = ui64Size;
    }
}

void j5_plus::micro_protocol_client::CMessageData::SetIntegerData(int64_t i64Val)
{
    Clear();
    m_eType = MESSAGE_TYPE_INTEGER;
    m_i64Value = i64Val;
}

void j5_plus::micro_protocol_client::CMessageData::SetFloatingData(double dVal)
{
    Clear();
    m_eType = MESSAGE_TYPE_FLOATING;
    m_dValue = dVal;
}

void j5_plus::micro_protocol_client::CMessageData::SetBooleanData(bool bVal)
{
    Clear();
    m_eType = MESSAGE_TYPE_BOOLEAN;
    m_bValue = bVal;
}

bool j5_plus::micro_protocol_client::CMessageData::AddArrayElm(const CMessageData& elm)
{
    if (elm.m_eType == MESSAGE_TYPE_NONE)
        return false;
    CMessageData copy(elm);  // `elm` may be this value or one of its members
    LclMakeArray();
    m_aArrayData.push_back(std::move(copy));
    return true;
}

bool j5_plus::micro_protocol_client::CMessageData::AddArrayElm(CMessageData&& elm)
{
    if (elm.m_eType == MESSAGE_TYPE_NONE)
        return false;
    CMessageData moved(std::move(elm));  // `elm` may be this value or one of its members
    LclMakeArray();
    m_aArrayData.push_back(std::move(moved));
    return true;
}

bool j5_plus::micro_protocol_client::CMessageData::AddString(const std::string& str)
{
    CMessageData elm;
    elm.SetStringData(str);
    return AddArrayElm(std::move(elm));
}

bool j5_plus::micro_protocol_client::CMessageData::AddBinary(const void* pData, uint64_t ui64Size)
{
    if (pData == nullptr || ui64Size == 0)
        return false;
    CMessageData elm;
    elm.SetBinaryData(pData, ui64Size);
    return AddArrayElm(std::move(elm));
}

bool j5_plus::micro_protocol_client::CMessageData::AddInteger(int64_t i64Val)
{
    CMessageData elm;
    elm.SetIntegerData(i64Val);
    return AddArrayElm(std::move(elm));
}

bool j5_plus::micro_protocol_client::CMessageData::AddDouble(double dVal)
{
    CMessageData elm;
    elm.SetFloatingData(dVal);
    return AddArrayElm(std::move(elm));
}

bool j5_plus::micro_protocol_client::CMessageData::AddBoolean(bool bVal)
{
    CMessageData elm;
    elm.SetBooleanData(bVal);
    return AddArrayElm(std::move(elm));
}

bool j5_plus::micro_protocol_client::CMessageData::AddEntry(const std::string& strKey,
                                                            const CMessageData& value)
{
    if (value.m_eType == MESSAGE_TYPE_NONE)
        return false;
    std::string key(strKey);  // both may live inside this value
    CMessageData copy(value);
    LclMakeObject();
    m_astrKeyName.push_back(std::move(key));
    m_aObjectValue.push_back(std::move(copy));
    return true;
}

bool j5_plus::micro_protocol_client::CMessageData::AddEntry(const std::string& strKey, CMessageData&& value)
{
    if (value.m_eType == MESSAGE_TYPE_NONE)
        return false;
    std::string key(strKey);
    CMessageData moved(std::move(value));
    LclMakeObject();
    m_astrKeyName.push_back(std::move(key));
    m_aObjectValue.push_back(std::move(moved));
    return true;
}

bool j5_plus::micro_protocol_client::CMessageData::AddStringEntry(const std::string& strKey,
                                                                  const std::string& str)
{
    CMessageData value;
    value.SetStringData(str);
    return AddEntry(strKey, std::move(value));
}

bool j5_plus::micro_protocol_client::CMessageData::AddBinaryEntry(const std::string& strKey,
                                                                  const void* pData, uint64_t ui64Size)
{
    if (pData == nullptr || ui64Size == 0)
        return false;
    CMessageData value;
    value.SetBinaryData(pData, ui64Size);
    return AddEntry(strKey, std::move(value));
}

bool j5_plus::micro_protocol_client::CMessageData::AddIntegerEntry(const std::string& strKey, int64_t i64Val)
{
    CMessageData value;
    value.SetIntegerData(i64Val);
    return AddEntry(strKey, std::move(value));
}

bool j5_plus::micro_protocol_client::CMessageData::AddDoubleEntry(const std::string& strKey, double dVal)
{
    CMessageData value;
    value.SetFloatingData(dVal);
    return AddEntry(strKey, std::move(value));
}

bool j5_plus::micro_protocol_client::CMessageData::AddBooleanEntry(const std::string& strKey, bool bVal)
{
    CMessageData value;
    value.SetBooleanData(bVal);
    return AddEntry(strKey, std::move(value));
}

bool j5_plus::micro_protocol_client::CMessageData::GetStringData(std::string* pStr) const
{
    if (m_eType != MESSAGE_TYPE_STRING || pStr == nullptr)
        return false;
    *pStr = m_strValue;
    return true;
}

bool j5_plus::micro_protocol_client::CMessageData::GetIntegerData(int64_t* pi64Val) const
{
    if (m_eType != MESSAGE_TYPE_INTEGER || pi64Val == nullptr)
        return false;
    *pi64Val = m_i64Value;
    return true;
}

bool j5_plus::micro_protocol_client::CMessageData::GetFloatingData(double* pdVal) const
{
    if (pdVal == nullptr)
        return false;
    if (m_eType == MESSAGE_TYPE_INTEGER) {
        *pdVal = static_cast<double>(m_i64Value);
        return true;
    }
    if (m_eType != MESSAGE_TYPE_FLOATING)
        return false;
    *pdVal = m_dValue;
    return true;
}

bool j5_plus::micro_protocol_client::CMessageData::GetBooleanData(bool* pbVal) const
{
    if (m_eType != MESSAGE_TYPE_BOOLEAN || pbVal == nullptr)
        return false;
    *pbVal = m_bValue;
    return true;
}

bool j5_plus::micro_protocol_client::CMessageData::GetBinaryData(uint8_t** ppData, uint64_t* pui64Size) const
{
    if (m_eType != MESSAGE_TYPE_BINARY || ppData == nullptr || pui64Size == nullptr || m_pBinary == nullptr ||
        m_ui64BinarySize == 0)
        return false;
    auto pCopy = std::make_unique_for_overwrite<uint8_t[]>(m_ui64BinarySize);
    std::memcpy(pCopy.get(), m_pBinary.get(), m_ui64BinarySize);
    // The documented hand-over: the caller owns the copy and frees it with delete[].
    *ppData = pCopy.release();
    *pui64Size = m_ui64BinarySize;
    return true;
}

uint64_t j5_plus::micro_protocol_client::CMessageData::GetEntryNum() const
{
    return m_eType == MESSAGE_TYPE_OBJECT ? m_aObjectValue.size() : 0;
}

bool j5_plus::micro_protocol_client::CMessageData::GetEntry(uint64_t ui64Index, std::string* pKey,
                                                            CMessageData* pValue) const
{
    if (ui64Index >= GetEntryNum())
        return false;
    if (pKey != nullptr)
        *pKey = m_astrKeyName[ui64Index];
    if (pValue != nullptr)
        *pValue = m_aObjectValue[ui64Index];
    return true;
}

bool j5_plus::micro_protocol_client::CMessageData::GetEntry(const std::string& strKey, CMessageData* pValue,
                                                            uint64_t* pui64Index) const
{
    const uint64_t n = GetEntryNum();
    for (uint64_t i = 0; i < n; ++i) {
        if (m_astrKeyName[i] != strKey)
            continue;
        if (pui64Index != nullptr)
            *pui64Index = i;
        if (pValue != nullptr)
            *pValue = m_aObjectValue[i];
        return true;
    }
    return false;
}

uint64_t j5_plus::micro_protocol_client::CMessageData::GetNum() const
{
    return m_eType == MESSAGE_TYPE_ARRAY ? m_aArrayData.size() : 0;
}

bool j5_plus::micro_protocol_client::CMessageData::GetMessageData(uint64_t ui64Index,
                                                                  CMessageData* pValue) const
{
    if (ui64Index >= GetNum())
        return false;
    if (pValue != nullptr)
        *pValue = m_aArrayData[ui64Index];
    return true;
}

void j5_plus::micro_protocol_client::CMessageData::LclCopyFrom(const CMessageData& src)
{
    m_eType = src.m_eType;
    m_strValue = src.m_strValue;
    if (src.m_pBinary != nullptr && src.m_ui64BinarySize > 0) {
        m_pBinary = std::make_unique_for_overwrite<uint8_t[]>(src.m_ui64BinarySize);
        std::memcpy(m_pBinary.get(), src.m_pBinary.get(), src.m_ui64BinarySize);
        m_ui64BinarySize = src.m_ui64BinarySize;
    }
    m_i64Value = src.m_i64Value;
    m_dValue = src.m_dValue;
    m_bValue = src.m_bValue;
    m_astrKeyName = src.m_astrKeyName;
    m_aObjectValue = src.m_aObjectValue;
    m_aArrayData = src.m_aArrayData;
}

void j5_plus::micro_protocol_client::CMessageData::LclTakeFrom(CMessageData& src) noexcept
{
    m_eType = std::exchange(src.m_eType, MESSAGE_TYPE_NONE);
    m_strValue = std::move(src.m_strValue);
    m_pBinary = std::move(src.m_pBinary);
    m_ui64BinarySize = std::exchange(src.m_ui64BinarySize, 0);
    m_i64Value = std::exchange(src.m_i64Value, 0);
    m_dValue = std::exchange(src.m_dValue, 0.0);
    m_bValue = std::exchange(src.m_bValue, false);
    m_astrKeyName = std::move(src.m_astrKeyName);
    m_aObjectValue = std::move(src.m_aObjectValue);
    m_aArrayData = std::move(src.m_aArrayData);
    // Moved-from standard containers are valid but unspecified: leave the source cleared.
    src.m_strValue.clear();
    src.m_astrKeyName.clear();
    src.m_aObjectValue.clear();
    src.m_aArrayData.clear();
}

void j5_plus::micro_protocol_client::CMessageData::LclMakeArray()
{
    if (m_eType == MESSAGE_TYPE_ARRAY)
        return;
    Clear();
    m_eType = MESSAGE_TYPE_ARRAY;
}

void j5_plus::micro_protocol_client::CMessageData::LclMakeObject()
{
    if (m_eType == MESSAGE_TYPE_OBJECT)
        return;
    Clear();
    m_eType = MESSAGE_TYPE_OBJECT;
}
