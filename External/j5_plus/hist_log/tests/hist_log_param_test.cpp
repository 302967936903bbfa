#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"
#include "hist_log/hist_log_param.h"
#include "hist_log_test_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using namespace hist_log_test;
using j5_plus::common::CSerialData;

// Version 1 followed by `nZeroBytes` zero bytes: the form of a default record.
j5_test::Bytes DefaultForm(size_t nZeroBytes)
{
    j5_test::Bytes bytes = j5_test::HexBytes("01000000");
    bytes.resize(bytes.size() + nZeroBytes, 0);
    return bytes;
}

struct FormCase {
    const char* name;
    std::function<void()> check;
};

class HistLogParamForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(HistLogParamForms, DefaultAndPopulated)
{
    GetParam().check();
}

template <typename T>
std::function<void()> Forms(size_t nDefaultZeros, T populated, const char* pszHex)
{
    return [=] {
        j5_test::ExpectSerialForm(T(), DefaultForm(nDefaultZeros));
        j5_test::ExpectSerialForm(populated, j5_test::HexBytes(pszHex));
    };
}

template <typename T, typename TSet>
T Make(TSet set)
{
    T param;
    set(param);
    return param;
}

INSTANTIATE_TEST_SUITE_P(
    Classes, HistLogParamForms,
    ::testing::Values(
        FormCase{"String", Forms(4, StringParam("ab"), "01000000 02000000 6162")},
        FormCase{"Integer",
                 Forms(8, Make<CHistLogParamInteger>([](auto& p) { p.SetInteger(0x0102030405060708ULL); }),
                       "01000000 0807060504030201")},
        FormCase{"Floating", Forms(8, Make<CHistLogParamFloating>([](auto& p) { p.SetFloating(1.5); }),
                                   "01000000 000000000000F83F")},
        FormCase{"ErrorDef", Forms(8 + 4 + 8, Make<CHistLogParamErrorDef>([](auto& p) {
                                       p.SetDefError(static_cast<CHistLogParamErrorDef::DEF_ERROR>(7));
                                       p.SetName("nm");
                                       p.SetSubCode(9);
                                   }),
                                   "01000000 0700000000000000 02000000 6E6D 0900000000000000")},
        FormCase{"ErrorCtrlMinusOne", Forms(8, Make<CHistLogParamErrorCtrl>([](auto& p) {
                                                p.SetCtrlError(
                                                    static_cast<CHistLogParamErrorCtrl::CTRL_ERROR>(-1));
                                            }),
                                            "01000000 FFFFFFFFFFFFFFFF")},
        FormCase{"EndStat", Forms(8 + 8 + 8, Make<CHistLogParamEndStat>([](auto& p) {
                                      p.SetEndStatCode(0x10);
                                      p.SetLevel(1.0);
                                  }),
                                  "01000000 1000000000000000 000000000000F03F 0000000000000000")},
        FormCase{"ErrorLoopCheck",
                 Forms(8 + 4 + 8 + 8, Make<CHistLogParamErrorLoopCheck>([](auto& p) {
                           p.SetLoopCheckError(static_cast<CHistLogParamErrorLoopCheck::LOOP_CHECK_ERROR>(2));
                           p.SetCtrlChName("c");
                           p.SetValue(0.25);
                           p.SetLimit(1.0);
                       }),
                       "01000000 0200000000000000 01000000 63 000000000000D03F 000000000000F03F")},
        FormCase{"ErrorAbortCheck",
                 Forms(8 + 4 + 8 + 8, Make<CHistLogParamErrorAbortCheck>([](auto& p) {
                           p.SetAbortCheckError(
                               static_cast<CHistLogParamErrorAbortCheck::ABORT_CHECK_ERROR>(-2));
                           p.SetCtrlChName("x");
                           p.SetAbortUpper(2.0);
                           p.SetAbortLower(-2.0);
                       }),
                       "01000000 FEFFFFFFFFFFFFFF 01000000 78 0000000000000040 00000000000000C0")},
        FormCase{"ErrorBeforeExc",
                 Forms(8 + 8, Make<CHistLogParamErrorBeforeExc>([](auto& p) {
                           p.SetBeforeExcError(static_cast<CHistLogParamErrorBeforeExc::BEFORE_EXC_ERROR>(3));
                       }),
                       "01000000 0300000000000000 0000000000000000")},
        FormCase{"Repeat", Forms(4 + 4, Make<CHistLogParamRepeat>([](auto& p) {
                                     p.SetRepeatCount(3);
                                     p.SetRepeatNum(10);
                                 }),
                                 "01000000 03000000 0A000000")},
        FormCase{"LevelSchedule",
                 Forms(4 + 4 + 8 + 4 + 8, LevelScheduleParam(),
                       "01000000 02000000 05000000 00000000000018C0 3C000000 000000000000F83F")},
        FormCase{"ErrorEco", Forms(8 + 4 + 8, Make<CHistLogParamErrorEco>([](auto& p) {
                                       p.SetErrorCode(0x20);
                                       p.SetError("E1");
                                       p.SetMaxVel(1.25);
                                   }),
                                   "01000000 2000000000000000 02000000 4531 000000000000F43F")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HistLogParam, AnyVersionReadsTheSameFields)
{
    CSerialData in = j5_test::Received(j5_test::HexBytes("07000000 03000000 0A000000"));
    CHistLogParamRepeat param;
    ASSERT_TRUE(param.Serialize(&in));
    EXPECT_EQ(param.GetRepeatCount(), 3u);
    EXPECT_EQ(param.GetRepeatNum(), 10u);
}

TEST(HistLogParam, NullBufferFails)
{
    CHistLogParamString param = StringParam("x");
    EXPECT_FALSE(param.Serialize(nullptr));
    EXPECT_EQ(param.GetString(), "x");
    CHistLogParamEndStat end = EndStatParam();
    EXPECT_FALSE(end.Serialize(nullptr));
    EXPECT_EQ(end, EndStatParam());
}

TEST(HistLogParam, EcoErrorTextIsNotCompared)
{
    CHistLogParamErrorEco a;
    a.SetErrorCode(4);
    a.SetMaxVel(0.5);
    CHistLogParamErrorEco b = a;
    a.SetError("one");
    b.SetError("two");
    EXPECT_TRUE(a == b);
    b.SetMaxVel(0.75);
    EXPECT_FALSE(a == b);

    // The text still travels.
    CSerialData buf;
    ASSERT_TRUE(a.Serialize(&buf));
    ASSERT_TRUE(buf.Finalize());
    CHistLogParamErrorEco back;
    ASSERT_TRUE(back.Serialize(&buf));
    EXPECT_EQ(back.GetError(), "one");
}

TEST(HistLogParam, NaNEqualsNothingButItself)
{
    CHistLogParamFloating a;
    a.SetFloating(std::numeric_limits<double>::quiet_NaN());
    const CHistLogParamFloating b = a;
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a == a);
}

TEST(HistLogParam, MovedFromRecordsHoldTheirDefaults)
{
    CHistLogParamEndStat end = EndStatParam();
    CHistLogParamEndStat moved(std::move(end));
    EXPECT_EQ(moved, EndStatParam());
    EXPECT_EQ(end.GetEndStatCode(), 0u);
    EXPECT_EQ(end.GetLevel(), 0.0);
    EXPECT_EQ(end.GetResultNum(), 0u);
    EXPECT_TRUE(end.GetRefMaxList().empty());
    EXPECT_TRUE(end.GetCtrlUnitList().empty());

    CHistLogParamErrorBeforeExc before = BeforeExcParam();
    CHistLogParamErrorBeforeExc target;
    target = std::move(before);
    EXPECT_EQ(target, BeforeExcParam());
    EXPECT_EQ(before, CHistLogParamErrorBeforeExc());

    CHistLogParamString str = StringParam("moved");
    CHistLogParamString strTarget;
    strTarget = std::move(str);
    EXPECT_EQ(strTarget.GetString(), "moved");
    EXPECT_EQ(str.GetString(), "");
}

TEST(HistLogParamEndStat, ResultsStayParallel)
{
    CHistLogParamEndStat end = EndStatParam();
    ASSERT_EQ(end.GetResultNum(), 2u);
    EXPECT_EQ(end.GetCtrlChNameByIndex(0), "Ch1");
    EXPECT_EQ(end.GetCtrlChNameByIndex(1), "");
    EXPECT_EQ(end.GetCtrlUnitByIndex(0), AccUnit());
    EXPECT_EQ(end.GetRefMaxByIndex(0), 10.5);
    EXPECT_EQ(end.GetRefMinByIndex(0), -10.5);
    EXPECT_EQ(end.GetRespMaxByIndex(1), 3.0);
    EXPECT_EQ(end.GetRespMinByIndex(1), 4.0);
    EXPECT_EQ(end.GetCtrlChNameList().size(), 2u);
    EXPECT_EQ(end.GetRespMinList().size(), 2u);
    try {
        (void)end.GetRefMaxByIndex(2);
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
    }
    EXPECT_THROW((void)end.GetRespMinByIndex(2), std::out_of_range);
    EXPECT_THROW((void)end.GetCtrlChNameByIndex(2), std::out_of_range);
    EXPECT_THROW((void)end.GetCtrlUnitByIndex(2), std::out_of_range);
    end.DeleteAllResult();
    EXPECT_EQ(end.GetResultNum(), 0u);
    EXPECT_TRUE(end.GetRefMinList().empty());
    EXPECT_EQ(end.GetEndStatCode(), 3u);
}

TEST(HistLogParamEndStat, EqualityComparesEverySequence)
{
    const CHistLogParamEndStat base = EndStatParam();
    CHistLogParamEndStat other = base;
    other.AddResult("x", AccUnit(), 0, 0, 0, 0);
    EXPECT_NE(base, other) << "one more result";
    other = EndStatParam();
    other.SetLevel(0.25);
    EXPECT_NE(base, other);

    CHistLogParamEndStat scaled;
    scaled.SetEndStatCode(3);
    scaled.SetLevel(0.5);
    // Standard gravity in place of m/s²: the unit's own equality ignores the scale.
    scaled.AddResult("Ch1",
                     CUnitCtrl(static_cast<CUnitCtrl::UNIT_CODE>(0x10007), CUnitCtrl::UNIT_CODE_NONE, false),
                     10.5, -10.5, 11.0, -9.75);
    scaled.AddResult("", CUnitCtrl(), 1.0, 2.0, 3.0, 4.0);
    EXPECT_EQ(base, scaled);
    CHistLogParamEndStat force = scaled;
    force.DeleteAllResult();
    force.AddResult("Ch1",
                    CUnitCtrl(static_cast<CUnitCtrl::UNIT_CODE>(0x40001), CUnitCtrl::UNIT_CODE_NONE, false),
                    10.5, -10.5, 11.0, -9.75);
    force.AddResult("", CUnitCtrl(), 1.0, 2.0, 3.0, 4.0);
    EXPECT_NE(base, force) << "another quantity";
    other = EndStatParam();
    other.DeleteAllResult();
    other.AddResult("Ch1", AccUnit(), 10.5, -10.5, 11.0, -9.75);
    other.AddResult("", CUnitCtrl(), 1.0, 2.0, 3.0, 4.5);
    EXPECT_NE(base, other) << "last response minimum";
}

TEST(HistLogParamErrorBeforeExc, AbortErrorsStayParallel)
{
    CHistLogParamErrorBeforeExc before = BeforeExcParam();
    before.AddAbortError("", AccUnit(), 1.0, -1.0);
    ASSERT_EQ(before.GetAbortErrorNum(), 2u);
    EXPECT_EQ(before.GetCtrlChNameByIndex(1), "");
    EXPECT_EQ(before.GetCtrlUnitByIndex(0), G2PerHzUnit());
    EXPECT_EQ(before.GetAbortUpperByIndex(0), 3.0);
    EXPECT_EQ(before.GetAbortLowerByIndex(1), -1.0);
    EXPECT_EQ(before.GetAbortUpperList().size(), 2u);
    EXPECT_THROW((void)before.GetAbortLowerByIndex(2), std::out_of_range);
    EXPECT_THROW((void)before.GetCtrlChNameByIndex(5), std::out_of_range);

    CSerialData buf;
    ASSERT_TRUE(before.Serialize(&buf));
    ASSERT_TRUE(buf.Finalize());
    CHistLogParamErrorBeforeExc back;
    ASSERT_TRUE(back.Serialize(&buf));
    EXPECT_EQ(back, before);
    EXPECT_EQ(back.GetCtrlChNameByIndex(1), "") << "an empty name reads back empty";
    before.DeleteAllAbortError();
    EXPECT_EQ(before.GetAbortErrorNum(), 0u);
    EXPECT_TRUE(before.GetCtrlUnitList().empty());
}

TEST(HistLogParamErrorBeforeExc, CountBeyondTheElementsFailsAndClears)
{
    CHistLogParamErrorBeforeExc one = BeforeExcParam();
    CSerialData out;
    ASSERT_TRUE(one.Serialize(&out));
    j5_test::Bytes bytes = j5_test::Content(out);
    bytes[4 + 8] = 2;  // the count says 2; one element follows
    // 94 trailing bytes: enough for the count check (96 bytes at least per element), too few
    // for a second element.
    bytes.resize(bytes.size() + 94, 0);
    CSerialData in = j5_test::Received(bytes);
    CHistLogParamErrorBeforeExc reader = BeforeExcParam();
    EXPECT_FALSE(reader.Serialize(&in));
    EXPECT_EQ(reader, CHistLogParamErrorBeforeExc());
    EXPECT_EQ(reader.GetAbortErrorNum(), 0u);
}

TEST(HistLogParamErrorBeforeExc, CountTheBytesCannotHoldIsRefusedUpFront)
{
    // Version, code, count 2^40: refused before anything is built.
    CSerialData in = j5_test::Received(j5_test::HexBytes("01000000 0000000000000000 0000000000010000"));
    CHistLogParamErrorBeforeExc reader;
    EXPECT_FALSE(reader.Serialize(&in));
}

}  // namespace
