#pragma once

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::test_record {

// A placeholder element of the test record: it holds nothing, so every copy is equal and its
// serialized form is empty.
class CTestRecordElm {
public:
    CTestRecordElm() = default;
    CTestRecordElm(const CTestRecordElm&) = default;
    CTestRecordElm(CTestRecordElm&&) noexcept = default;
    CTestRecordElm& operator=(const CTestRecordElm&) = default;
    CTestRecordElm& operator=(CTestRecordElm&&) noexcept = default;
    virtual ~CTestRecordElm();

    bool operator==(const CTestRecordElm&) const { return true; }
    bool operator!=(const CTestRecordElm&) const { return false; }

    void Clear() {}

    // Writes and reads nothing; true, also for a null buffer.
    bool Serialize(common::CSerialData* pSerial);
};

}  // namespace j5_plus::test_record
