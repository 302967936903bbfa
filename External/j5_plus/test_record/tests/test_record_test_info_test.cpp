#include "common/serial_data.h"
#include "common/tests/reader_fuzz_check.h"
#include "common/tests/serial_form_check.h"
#include "support/fuzz.h"
#include "test_record/test_record_test_info.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using j5_plus::common::CSerialData;
using j5_plus::test_record::CTestRecordTestInfo;

CTestRecordTestInfo FullInfo()
{
    CTestRecordTestInfo info;
    info.SetIndustryCode(CTestRecordTestInfo::INDUSTRY_CODE_AUTO_EXTERIOR);
    info.SetTestProductType(CTestRecordTestInfo::TEST_PRODUCT_CODE(139));
    info.SetTestProductName("Pump");
    info.SetSpecimenID("S-01");
    info.SetTestName("Sweep");
    info.SetOperatorName("Kato");
    info.SetAxisDirection(CTestRecordTestInfo::AXIS_DIRECTION_Z);
    info.SetMemo("\xE6\x8C\xAF\xE5\x8B\x95 ok");
    return info;
}

TEST(TestRecordTestInfoForm, DefaultRecord)
{
    j5_test::ExpectSerialForm(CTestRecordTestInfo(), j5_test::DataFile("test_info_default.hex"));
}

TEST(TestRecordTestInfoForm, EveryFieldSetKeepsItsBytes)
{
    j5_test::ExpectSerialForm(FullInfo(), j5_test::DataFile("test_info_full.hex"));
}

TEST(TestRecordTestInfoForm, CodesOutsideTheTablesTravelSignExtended)
{
    CTestRecordTestInfo info;
    info.SetIndustryCode(CTestRecordTestInfo::INDUSTRY_CODE(-1));
    info.SetTestProductType(CTestRecordTestInfo::TEST_PRODUCT_CODE(INT32_MIN));
    info.SetAxisDirection(CTestRecordTestInfo::AXIS_DIRECTION(INT32_MAX));
    j5_test::ExpectSerialForm(info, j5_test::DataFile("test_info_sign.hex"));
}

TEST(TestRecordTestInfoForm, ReadingKeepsTheLowHalfOfACode)
{
    j5_test::Bytes bytes = j5_test::DataFile("test_info_full.hex");
    bytes[8] = 0x01;   // industry: 0x00000001'00000013
    bytes[60] = 0xFF;  // axis: 0xFF000000'00000003
    CSerialData in = j5_test::Received(bytes);
    CTestRecordTestInfo info;
    ASSERT_TRUE(info.Serialize(&in));
    EXPECT_EQ(info, FullInfo());
}

TEST(TestRecordTestInfoForm, NullBufferFails)
{
    CTestRecordTestInfo info = FullInfo();
    EXPECT_FALSE(info.Serialize(nullptr));
    EXPECT_EQ(info, FullInfo());
}

TEST(TestRecordTestInfo, EqualityComparesEveryField)
{
    EXPECT_EQ(CTestRecordTestInfo(), CTestRecordTestInfo());
    const CTestRecordTestInfo full = FullInfo();
    EXPECT_EQ(full, full);
    const auto differs = [&](auto change) {
        CTestRecordTestInfo other = full;
        change(other);
        return other != full && !(other == full);
    };
    EXPECT_TRUE(differs([](auto& o) { o.SetIndustryCode(CTestRecordTestInfo::INDUSTRY_CODE_OTHER); }));
    EXPECT_TRUE(differs([](auto& o) { o.SetTestProductType(CTestRecordTestInfo::TEST_PRODUCT_CODE(1)); }));
    EXPECT_TRUE(differs([](auto& o) { o.SetTestProductName("Pum"); }));
    EXPECT_TRUE(differs([](auto& o) { o.SetSpecimenID("S-02"); }));
    EXPECT_TRUE(differs([](auto& o) { o.SetTestName(""); }));
    EXPECT_TRUE(differs([](auto& o) { o.SetOperatorName("kato"); }));
    EXPECT_TRUE(differs([](auto& o) { o.SetAxisDirection(CTestRecordTestInfo::AXIS_DIRECTION_X); }));
    EXPECT_TRUE(differs([](auto& o) { o.SetMemo(std::string("\xE6\x8C\xAF\xE5\x8B\x95 ok\0", 10)); }));
}

TEST(TestRecordTestInfo, CopiesAreDeepAndMovesEmptyTheSource)
{
    CTestRecordTestInfo src = FullInfo();
    CTestRecordTestInfo copy(src);
    EXPECT_EQ(copy, FullInfo());
    CTestRecordTestInfo assigned;
    assigned.SetMemo("old");
    assigned = src;
    EXPECT_EQ(assigned, FullInfo());
    assigned = *&assigned;
    EXPECT_EQ(assigned, FullInfo());

    CTestRecordTestInfo moved(std::move(src));
    EXPECT_EQ(moved, FullInfo());
    EXPECT_EQ(src, CTestRecordTestInfo());
    CTestRecordTestInfo target = FullInfo();
    target = std::move(moved);
    EXPECT_EQ(target, FullInfo());
    EXPECT_EQ(moved, CTestRecordTestInfo());

    target.Clear();
    EXPECT_EQ(target, CTestRecordTestInfo());
}

// Strings are copied once from the buffer: one byte of memory per input byte.
::testing::AssertionResult ReadTestInfo(const uint8_t* p, size_t n)
{
    return j5_test::ReadAs<CTestRecordTestInfo>(p, n, 1);
}

const j5_test::FuzzReader kReaders[] = {{"TestInfo", &ReadTestInfo, "test_info_full.hex"}};

int TestInfoReaderFuzz(const uint8_t* pData, size_t nSize)
{
    return j5_test::RunReaders(kReaders, pData, nSize);
}

}  // namespace

J5_FUZZ_ENTRY(TestInfoReaderFuzz)

namespace {

TEST(TestRecordTestInfoFuzz, RandomAndMutatedBuffersAreReadSafely)
{
    j5_test::ReplayReader(kReaders[0], 0x7E570001u, &TestInfoReaderFuzz);
}

}  // namespace
