#include "com_system/com_iepe_stablevolt_info.h"
#include "com_system_test_records.h"
#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace {

using namespace com_system_test;
using j5_plus::common::CSerialData;

TEST(ComIepeStablevoltInfo, SerialForms)
{
    j5_test::ExpectSerialForm(CComIepeStablevoltInfo(), j5_test::DataFile("iepe_default.hex"));
    j5_test::ExpectSerialForm(PopulatedIepe(), j5_test::DataFile("iepe_populated.hex"));
}

struct VoltCase {
    const char* name;
    double dA;
    double dB;
    bool bEqual;
};

class ComIepeStablevoltVolt : public ::testing::TestWithParam<VoltCase> {};

TEST_P(ComIepeStablevoltVolt, VoltagesNeedOnlyBeClose)
{
    const VoltCase& c = GetParam();
    EXPECT_EQ(IepeCh(1, 2, true, c.dA) == IepeCh(1, 2, true, c.dB), c.bEqual);
    EXPECT_EQ(IepeCh(1, 2, true, c.dA) != IepeCh(1, 2, true, c.dB), !c.bEqual);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, ComIepeStablevoltVolt,
    ::testing::Values(VoltCase{"RelativeAboveOneVolt", 20.0, 20.000001, true},
                      VoltCase{"RelativeLimit", 20.0, 20.0 * (1.0 + 1.0 / (1 << 23)), true},
                      VoltCase{"BeyondRelativeLimit", 20.0, 20.00001, false},
                      VoltCase{"AbsoluteNearZero", 0.0, 1e-7, true},
                      VoltCase{"BeyondAbsoluteNearZero", 0.0, 2e-7, false},
                      VoltCase{"Negative", -11.0, -11.000001, true}, VoltCase{"NaN", kNaN, kNaN, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComIepeStablevoltInfo, OtherFieldsCompareExactly)
{
    const CComIepeStablevoltInfoElm base = IepeCh(1, 2, true, 5.0);
    EXPECT_NE(base, IepeCh(2, 2, true, 5.0));
    EXPECT_NE(base, IepeCh(1, 3, true, 5.0));
    EXPECT_NE(base, IepeCh(1, 2, false, 5.0));
    CComIepeStablevoltInfo info = PopulatedIepe();
    info.SetFinishKind(CComIepeStablevoltInfo::FINISH_KIND_SETTLED);
    EXPECT_NE(info, PopulatedIepe());
    info = PopulatedIepe();
    info.Add(IepeCh(0, 0, false, 0.0));
    EXPECT_NE(info, PopulatedIepe());
}

TEST(ComIepeStablevoltInfo, ElementAccess)
{
    CComIepeStablevoltInfo info = PopulatedIepe();
    EXPECT_EQ(info.GetElmNum(), 2u);
    EXPECT_EQ(info[1], IepeCh(1, 3, false, 2.5));
    EXPECT_EQ(info.GetElmByIndex(0), IepeCh(1, 0, true, 11.75));
    EXPECT_EQ(info.GetComIepeStablevoltInfoElmArray().size(), 2u);
    EXPECT_THROW((void)info[2], std::out_of_range);
    info.DeleteAll();
    EXPECT_EQ(info.GetStatusKind(), CComIepeStablevoltInfo::STATUS_KIND_FINISHED);
    info.Clear();
    EXPECT_EQ(info, CComIepeStablevoltInfo());
}

TEST(ComIepeStablevoltInfo, AssignmentThroughTheBase)
{
    // Assignment is virtual: through a reference it still copies the whole record.
    CComIepeStablevoltInfo target;
    CComIepeStablevoltInfo& ref = target;
    ref = PopulatedIepe();
    EXPECT_EQ(target, PopulatedIepe());
    CComIepeStablevoltInfoElm elm;
    elm = IepeCh(1, 1, true, 1.0);
    elm.Clear();
    EXPECT_EQ(elm, CComIepeStablevoltInfoElm());
}

}  // namespace
