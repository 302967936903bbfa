#include "micro_protocol_client/message_expiry.h"

using namespace j5_plus::micro_protocol_client;

j5_plus::micro_protocol_client::CMessageExpiry::CMessageExpiry(const CMessageExpiry& src)
{
    LclAssign(src);
}

j5_plus::micro_protocol_client::CMessageExpiry::CMessageExpiry(CMessageExpiry&& src) noexcept
{
    LclAssign(src);
    src.Clear();
}

CMessageExpiry& j5_plus::micro_protocol_client::CMessageExpiry::operator=(const CMessageExpiry& src)
{
    if (this != &src)
        LclAssign(src);
    return *this;
}

CMessageExpiry& j5_plus::micro_protocol_client::CMessageExpiry::operator=(CMessageExpiry&& src) noexcept
{
    if (this != &src) {
        LclAssign(src);
        src.Clear();
    }
    return *this;
}

bool j5_plus::micro_protocol_client::CMessageExpiry::operator==(const CMessageExpiry& other) const
{
    return m_eType == other.m_eType && m_bFlag == other.m_bFlag && m_bLongValue == other.m_bLongValue &&
           m_ui64Value == other.m_ui64Value;
}

void j5_plus::micro_protocol_client::CMessageExpiry::Clear()
{
    m_eType = messageconst::EXPIRY_TYPE_0;
    m_bFlag = false;
    m_bLongValue = false;
    m_ui64Value = 0;
}

bool j5_plus::micro_protocol_client::CMessageExpiry::SetExpiry(EXPIRY_TYPE eType, bool bFlag, bool bLongValue,
                                                               uint64_t ui64Value)
{
    m_bFlag = false;
    m_bLongValue = false;
    m_ui64Value = 0;
    m_eType = eType;
    if (eType < messageconst::EXPIRY_TYPE_0 || eType > messageconst::EXPIRY_TYPE_3)
        return false;
    if (LclHasValue(eType)) {
        m_bFlag = bFlag;
        m_bLongValue = bLongValue;
        m_ui64Value = ui64Value;
    }
    return true;
}

bool j5_plus::micro_protocol_client::CMessageExpiry::GetExpiry(EXPIRY_TYPE* peType, bool* pbFlag,
                                                               bool* pbLongValue, uint64_t* pui64Value) const
{
    if (m_eType < messageconst::EXPIRY_TYPE_0 || m_eType > messageconst::EXPIRY_TYPE_3)
        return false;
    if (LclHasValue(m_eType)) {
        if (pbFlag != nullptr)
            *pbFlag = m_bFlag;
        if (pbLongValue != nullptr)
            *pbLongValue = m_bLongValue;
        if (pui64Value != nullptr)
            *pui64Value = m_ui64Value;
    }
    if (peType != nullptr)
        *peType = m_eType;
    return true;
}

void j5_plus::micro_protocol_client::CMessageExpiry::LclAssign(const CMessageExpiry& src)
{
    m_eType = src.m_eType;
    const bool bValue = LclHasValue(src.m_eType);
    m_bFlag = bValue && src.m_bFlag;
    m_bLongValue = bValue && src.m_bLongValue;
    m_ui64Value = bValue ? src.m_ui64Value : 0;
}
