#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"
#include "test_record/test_record_elm.h"

#include <gtest/gtest.h>

namespace {

using j5_plus::common::CSerialData;
using j5_plus::test_record::CTestRecordElm;

TEST(TestRecordElm, HoldsNothingAndWritesNothing)
{
    CTestRecordElm a, b;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a.Serialize(nullptr));

    CSerialData out;
    ASSERT_TRUE(out.Write(int32_t(7)));
    const CSerialData before = out;
    EXPECT_TRUE(a.Serialize(&out));
    EXPECT_TRUE(out == before);

    CSerialData in = j5_test::Received({0x01, 0x02});
    EXPECT_TRUE(b.Serialize(&in));
    EXPECT_EQ(in.GetRemainSize(), 2u);
}

}  // namespace
