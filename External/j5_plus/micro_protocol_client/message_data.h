#pragma once

#include "micro_protocol_client/message_const.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace j5_plus::micro_protocol_client {

// The typed value tree a broker message carries: null, string, binary, integer, floating,
// boolean, an object of ordered key/value entries (keys may repeat) or an array. Only the
// field of the current type is meaningful; the others are empty or zero. A value owns all of
// its members and copies are deep. Not shared between threads without a lock of the user's.
class CMessageData {
public:
    using MESSAGE_TYPE = messageconst::MESSAGE_TYPE;

    CMessageData() = default;
    CMessageData(const CMessageData& src);
    CMessageData(CMessageData&& src) noexcept;  // the source is left cleared
    CMessageData& operator=(const CMessageData& src);
    CMessageData& operator=(CMessageData&& src) noexcept;  // the source is left cleared
    virtual ~CMessageData();

    // Types must match. Two binaries are equal only when both hold the same bytes (two without
    // data are unequal); floating values compare numerically (a NaN equals nothing); objects
    // and arrays compare position by position.
    bool operator==(const CMessageData& other) const;
    bool operator!=(const CMessageData& other) const { return !(*this == other); }

    // Type none: string emptied, binary freed, scalars zeroed, lists emptied.
    void Clear();

    // Each clears the value first.
    void SetNullData();
    void SetStringData(const std::string& str);
    // Copies `ui64Size` bytes when `pData` is given; without data the value is a binary
    // without bytes.
    void SetBinaryData(const void* pData, uint64_t ui64Size);
    void SetIntegerData(int64_t i64Val);
    void SetFloatingData(double dVal);
    void SetBooleanData(bool bVal);

    // Adding an element turns a value of another type into an empty array first, adding an
    // entry turns it into an empty object first; members are stored as copies. On failure
    // (false) the value is unchanged.
    bool AddArrayElm(const CMessageData& elm);  // fails for a value of type none
    bool AddArrayElm(CMessageData&& elm);       // moves; the source is left cleared on success
    bool AddString(const std::string& str);
    bool AddBinary(const void* pData, uint64_t ui64Size);  // fails without data or with size 0
    bool AddInteger(int64_t i64Val);
    bool AddDouble(double dVal);
    bool AddBoolean(bool bVal);
    bool AddEntry(const std::string& strKey, const CMessageData& value);  // fails for type none
    bool AddEntry(const std::string& strKey, CMessageData&& value);       // moves, as above
    bool AddStringEntry(const std::string& strKey, const std::string& str);
    bool AddBinaryEntry(const std::string& strKey, const void* pData, uint64_t ui64Size);
    bool AddIntegerEntry(const std::string& strKey, int64_t i64Val);
    bool AddDoubleEntry(const std::string& strKey, double dVal);
    bool AddBooleanEntry(const std::string& strKey, bool bVal);

    MESSAGE_TYPE GetMessageType() const { return m_eType; }
    bool IsNullData() const { return m_eType == messageconst::MESSAGE_TYPE_NULL; }

    // The typed reads fail (false, output untouched) for another type or a null output.
    bool GetStringData(std::string* pStr) const;
    bool GetIntegerData(int64_t* pi64Val) const;
    bool GetFloatingData(double* pdVal) const;  // an integer is read as a double too
    bool GetBooleanData(bool* pbVal) const;
    // A copy of at least one byte, allocated with array new; the caller frees it with
    // `delete[]`. False for another type, a binary without bytes or a null output.
    bool GetBinaryData(uint8_t** ppData, uint64_t* pui64Size) const;

    // The stored fields, whatever the type.
    const std::string& GetStringData() const { return m_strValue; }
    int64_t GetIntegerData() const { return m_i64Value; }
    double GetFloatingData() const { return m_dValue; }
    bool GetBooleanData() const { return m_bValue; }
    const uint8_t* GetBinaryData() const { return m_pBinary.get(); }
    uint64_t GetBinaryDataSize() const { return m_ui64BinarySize; }

    // Objects: 0 entries for any other type. By index: false unless an object and the index is
    // in range. By key: the first entry with that key, false when there is none. The outputs
    // that are given are filled.
    uint64_t GetEntryNum() const;
    bool GetEntry(uint64_t ui64Index, std::string* pKey, CMessageData* pValue) const;
    bool GetEntry(const std::string& strKey, CMessageData* pValue, uint64_t* pui64Index) const;

    // Arrays: 0 elements for any other type; by index, false unless an array and in range.
    uint64_t GetNum() const;
    bool GetMessageData(uint64_t ui64Index, CMessageData* pValue) const;

    const std::vector<std::string>& GetKeyNameList() const { return m_astrKeyName; }
    const std::vector<CMessageData>& GetObjectValueList() const { return m_aObjectValue; }
    const std::vector<CMessageData>& GetArrayDataList() const { return m_aArrayData; }

private:
    void LclCopyFrom(const CMessageData& src);
    void LclTakeFrom(CMessageData& src) noexcept;
    // Makes the value an empty array (object) unless it is one already.
    void LclMakeArray();
    void LclMakeObject();

    MESSAGE_TYPE m_eType = messageconst::MESSAGE_TYPE_NONE;
    std::string m_strValue;
    std::unique_ptr<uint8_t[]> m_pBinary;
    uint64_t m_ui64BinarySize = 0;
    int64_t m_i64Value = 0;
    double m_dValue = 0.0;
    bool m_bValue = false;
    std::vector<std::string> m_astrKeyName;
    std::vector<CMessageData> m_aObjectValue;
    std::vector<CMessageData> m_aArrayData;
};

}  // namespace j5_plus::micro_protocol_client
