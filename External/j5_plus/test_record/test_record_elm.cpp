#include "test_record/test_record_elm.h"

j5_plus::test_record::CTestRecordElm::~CTestRecordElm() = default;

bool j5_plus::test_record::CTestRecordElm::Serialize(common::CSerialData*)
{
    return true;
}
