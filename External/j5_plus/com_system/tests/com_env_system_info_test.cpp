#include "com_system/com_env_system_info.h"
#include "com_system_test_records.h"
#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace com_system_test;
using j5_plus::common::CSerialData;

TEST(ComEnvSystemInfo, SerialForms)
{
    j5_test::ExpectSerialForm(CComEnvSystemInfo(), j5_test::DataFile("system_info_default.hex"));
    j5_test::ExpectSerialForm(PopulatedSystem(), j5_test::DataFile("system_info_populated.hex"));
}

TEST(ComEnvSystemInfo, AnyVersionReadsInTheFirstLayout)
{
    j5_test::Bytes bytes = j5_test::DataFile("system_info_populated.hex");
    bytes[0] = 0x02;
    CSerialData in = j5_test::Received(bytes);
    CComEnvSystemInfo sys;
    ASSERT_TRUE(sys.Serialize(&in));
    EXPECT_EQ(sys, PopulatedSystem());
}

TEST(ComEnvSystemInfo, CountsFollowTheirOwnLists)
{
    // The populated fixture holds one excitation system, two input environments and one
    // contact record; a count that claims more than the bytes can hold is refused up front.
    j5_test::Bytes bytes = j5_test::DataFile("system_info_default.hex");
    bytes[16] = 0xFF;  // excitation system count, low byte
    CSerialData in = j5_test::Received(bytes);
    CComEnvSystemInfo sys = PopulatedSystem();
    EXPECT_FALSE(sys.Serialize(&in));
    EXPECT_EQ(sys, CComEnvSystemInfo());
}

TEST(ComEnvSystemInfo, EveryListTakesPartInEquality)
{
    CComEnvSystemInfo a;
    CComEnvSystemInfo b;
    CComEnvInpInfo inp;
    inp.SetName("x");
    b.AddEnvInpInfo(inp);
    EXPECT_NE(a, b) << "input environments only";

    CComEnvSystemInfo c;
    CComEnvSystemInfo d;
    c.AddEnvRmtCtrl(CComEnvRmtCtrl());
    d.AddEnvRmtCtrl(PopulatedContacts());
    EXPECT_NE(c, d) << "contact records only";

    CComEnvSystemInfo e;
    e.SetModuleInfo(PopulatedModules());
    EXPECT_NE(e, CComEnvSystemInfo()) << "module list only";
    EXPECT_EQ(PopulatedSystem(), PopulatedSystem());
}

TEST(ComEnvSystemInfo, InsertAndChangeNeedAnExistingIndex)
{
    CComEnvSystemInfo sys;
    CComEnvExcSys first;
    first.SetName("first");
    CComEnvExcSys second;
    second.SetName("second");
    EXPECT_FALSE(sys.InsertEnvExcSys(0, first)) << "empty list";
    sys.AddEnvExcSys(second);
    EXPECT_FALSE(sys.InsertEnvExcSys(1, first)) << "index equal to the count";
    EXPECT_EQ(sys.GetEnvExcSysNum(), 1u);
    ASSERT_TRUE(sys.InsertEnvExcSys(0, first));
    EXPECT_EQ(sys.GetEnvExcSysByIndex(0).GetName(), "first");
    EXPECT_EQ(sys.GetEnvExcSysByIndex(1).GetName(), "second");

    EXPECT_FALSE(sys.ChangeEnvInpInfo(0, CComEnvInpInfo()));
    sys.AddEnvInpInfo(CComEnvInpInfo());
    CComEnvInpInfo named;
    named.SetName("named");
    ASSERT_TRUE(sys.ChangeEnvInpInfo(0, named));
    EXPECT_EQ(sys.GetEnvInpInfoByIndex(0).GetName(), "named");

    EXPECT_FALSE(sys.InsertEnvRmtCtrl(0, PopulatedContacts()));
    sys.AddEnvRmtCtrl(CComEnvRmtCtrl());
    ASSERT_TRUE(sys.InsertEnvRmtCtrl(0, PopulatedContacts()));
    ASSERT_TRUE(sys.ChangeEnvRmtCtrl(1, PopulatedContacts()));
    EXPECT_EQ(sys.GetEnvRmtCtrlByIndex(1), PopulatedContacts());
    EXPECT_FALSE(sys.ChangeEnvRmtCtrl(2, CComEnvRmtCtrl()));
}

TEST(ComEnvSystemInfo, OutOfRangeLookupsAreRefused)
{
    const CComEnvSystemInfo sys = PopulatedSystem();
    EXPECT_THROW((void)sys.GetEnvExcSysByIndex(1), std::out_of_range);
    EXPECT_THROW((void)sys.GetEnvInpInfoByIndex(2), std::out_of_range);
    EXPECT_THROW((void)sys.GetEnvRmtCtrlByIndex(UINT64_MAX), std::out_of_range);
}

TEST(ComEnvSystemInfo, ClearAndDeleteAll)
{
    CComEnvSystemInfo sys = PopulatedSystem();
    sys.DeleteAllEnvInpInfo();
    EXPECT_EQ(sys.GetEnvInpInfoNum(), 0u);
    EXPECT_EQ(sys.GetEnvExcSysNum(), 1u);
    sys.DeleteAllEnvExcSys();
    sys.DeleteAllEnvRmtCtrl();
    EXPECT_NE(sys, CComEnvSystemInfo()) << "the module list stays";
    sys.Clear();
    EXPECT_EQ(sys, CComEnvSystemInfo());
}

TEST(ComEnvSystemInfo, NullBufferFails)
{
    CComEnvSystemInfo sys = PopulatedSystem();
    EXPECT_FALSE(sys.Serialize(nullptr));
    EXPECT_EQ(sys, PopulatedSystem());
}

}  // namespace
