#include "common/serial_data.h"
#include "common/spec_edit_param.h"
#include "edit_param_check.h"
#include "serial_form_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace j5_test {

using j5_plus::common::CSpecEditParamFilter;
using j5_plus::common::CSpecEditParamLevel;
using j5_plus::common::CSpecEditParamRms;

template <>
struct EditParamTraits<CSpecEditParamFilter> {
    using T = CSpecEditParamFilter;
    static constexpr const char* kFixture = "spec_filter.hex";
    static T Populated()
    {
        T r;
        r.SetFc(1000.0);
        r.SetSlope(true, 12.0);
        return r;
    }
    static std::vector<std::function<void(T&)>> Changes()
    {
        return {[](T& r) { r.SetFc(999.0); }, [](T& r) { r.SetSlope(false, 0.0); },
                [](T& r) { r.SetSlope(true, 6.0); }};
    }
    static void SetNaN(T& r) { r.SetFc(std::nan("")); }
};

template <>
struct EditParamTraits<CSpecEditParamLevel> {
    using T = CSpecEditParamLevel;
    static constexpr const char* kFixture = "spec_level.hex";
    static T Populated()
    {
        T r;
        r.SetBegFreq(20.0);
        r.SetEndFreq(2000.0);
        r.SetRatio(true);
        r.SetValue(0.5);
        r.SetSlope(true, -3.0);
        return r;
    }
    static std::vector<std::function<void(T&)>> Changes()
    {
        return {[](T& r) { r.SetBegFreq(10.0); },     [](T& r) { r.SetEndFreq(10.0); },
                [](T& r) { r.SetRatio(false); },      [](T& r) { r.SetValue(0.25); },
                [](T& r) { r.SetSlope(false, 0.0); }, [](T& r) { r.SetSlope(true, -6.0); }};
    }
    static void SetNaN(T& r) { r.SetValue(std::nan("")); }
};

template <>
struct EditParamTraits<CSpecEditParamRms> {
    using T = CSpecEditParamRms;
    static constexpr const char* kFixture = "spec_rms.hex";
    static T Populated()
    {
        T r;
        r.SetRatio(false);
        r.SetValue(2.5);
        return r;
    }
    static std::vector<std::function<void(T&)>> Changes()
    {
        return {[](T& r) { r.SetRatio(true); }, [](T& r) { r.SetValue(2.0); }};
    }
    static void SetNaN(T& r) { r.SetValue(std::nan("")); }
};

using SpecRecords = ::testing::Types<CSpecEditParamFilter, CSpecEditParamLevel, CSpecEditParamRms>;
INSTANTIATE_TYPED_TEST_SUITE_P(Spec, EditParamRecord, SpecRecords);

namespace {

TEST(SpecEditParam, DefaultForms)
{
    ExpectSerialForm(CSpecEditParamFilter(), HexBytes("01 00 00 00  00 00 00 00 00 00 00 00  00"
                                                      "00 00 00 00 00 00 00 00"));
    // No slope: the slope value is not written.
    ExpectSerialForm(CSpecEditParamLevel(), HexBytes("01 00 00 00  00 00 00 00 00 00 00 00"
                                                     "00 00 00 00 00 00 00 00  00"
                                                     "00 00 00 00 00 00 00 00  00"));
    ExpectSerialForm(CSpecEditParamRms(), HexBytes("01 00 00 00  00  00 00 00 00 00 00 00 00"));
}

TEST(SpecEditParam, NoSlopeMeansNoSlopeValue)
{
    CSpecEditParamFilter filter;
    filter.SetSlope(false, 3.0);
    EXPECT_FALSE(filter.GetSlope());
    EXPECT_EQ(filter.GetSlopeVal(), 0.0);
    filter.SetSlope(true, 3.0);
    EXPECT_EQ(filter.GetSlopeVal(), 3.0);
    CSpecEditParamLevel level;
    level.SetSlope(false, 3.0);
    EXPECT_EQ(level.GetSlopeVal(), 0.0);
}

// A slope value on the wire behind a clear flag is not read: the next record starts there.
TEST(SpecEditParam, LevelReadsTheSlopeValueOnlyBehindTheFlag)
{
    Bytes bytes = DataFile("spec_level.hex");
    bytes[29] = 0x00;  // slope flag cleared: the record ends before the slope value
    j5_plus::common::CSerialData in = Received(bytes);
    CSpecEditParamLevel level;
    ASSERT_TRUE(level.Serialize(&in));
    EXPECT_FALSE(level.GetSlope());
    EXPECT_EQ(level.GetSlopeVal(), 0.0);
    EXPECT_EQ(in.GetRemainSize(), 8u);
}

}  // namespace
}  // namespace j5_test
