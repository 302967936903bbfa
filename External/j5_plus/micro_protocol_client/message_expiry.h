#pragma once

#include "micro_protocol_client/message_const.h"

#include <cstdint>

namespace j5_plus::micro_protocol_client {

// The validity a put gives to a stored entry: a kind (0 to 3) and, for the kinds 2 and 3, a
// flag and a value sent with 32 or 64 bits. The broker gives them their meaning. For the kinds
// 0 and 1 the flag, the width and the value are kept at false, false and 0.
class CMessageExpiry {
public:
    using EXPIRY_TYPE = messageconst::EXPIRY_TYPE;

    CMessageExpiry() = default;
    CMessageExpiry(const CMessageExpiry& src);
    CMessageExpiry(CMessageExpiry&& src) noexcept;  // the source is left cleared
    CMessageExpiry& operator=(const CMessageExpiry& src);
    CMessageExpiry& operator=(CMessageExpiry&& src) noexcept;  // the source is left cleared
    virtual ~CMessageExpiry() = default;

    // All four fields.
    bool operator==(const CMessageExpiry& other) const;
    bool operator!=(const CMessageExpiry& other) const { return !(*this == other); }

    // Kind 0, flag false, 32-bit, value 0.
    void Clear();

    // Clears the flag, width and value and stores the kind; the kinds 2 and 3 also store the
    // other three. A kind outside 0 to 3 is stored all the same and returns false: such an
    // expiry cannot be sent.
    bool SetExpiry(EXPIRY_TYPE eType, bool bFlag, bool bLongValue, uint64_t ui64Value);

    // False for a stored kind outside 0 to 3. The outputs that are given are filled; flag,
    // width and value only for the kinds 2 and 3.
    bool GetExpiry(EXPIRY_TYPE* peType, bool* pbFlag, bool* pbLongValue, uint64_t* pui64Value) const;

private:
    static bool LclHasValue(EXPIRY_TYPE eType)
    {
        return eType == messageconst::EXPIRY_TYPE_2 || eType == messageconst::EXPIRY_TYPE_3;
    }
    void LclAssign(const CMessageExpiry& src);

    EXPIRY_TYPE m_eType = messageconst::EXPIRY_TYPE_0;
    bool m_bFlag = false;
    bool m_bLongValue = false;  // the value is sent with 64 bits rather than 32
    uint64_t m_ui64Value = 0;
};

}  // namespace j5_plus::micro_protocol_client
