#include "com_system/com_env_exc_sys.h"
#include "com_system/com_system_private.h"
#include "com_system_test_records.h"
#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace {

using namespace com_system_test;
using j5_plus::common::CSerialData;

j5_test::Bytes Written(CComEnvExcGrp grp)
{
    CSerialData out;
    EXPECT_TRUE(grp.Serialize(&out));
    return j5_test::Content(out);
}

TEST(ComEnvExcGrp, DefaultGroupLeavesOutTheOptionalItems)
{
    const j5_test::Bytes bytes = j5_test::DataFile("exc_grp_default.hex");
    j5_test::ExpectSerialForm(CComEnvExcGrp(), bytes);
    // The smallest group the reader accepts a count for.
    EXPECT_EQ(bytes.size(), j5_plus::com_system::com_system_private::kExcGrpMinSize);
}

TEST(ComEnvExcGrp, HiddenFieldsReadBackAsDefaultsButStillCompare)
{
    CComEnvExcGrp writer;
    writer.SetFreqRange(false);
    writer.SetMaxFreq(2000.0);
    writer.SetMinFreq(5.0);
    writer.SetCtrlEU(false);
    writer.SetUnitEU(Unit(0xC0002));
    writer.SetEUMaxSin0P(1.0);
    writer.SetEUMaxRanRMS(2.0);
    writer.SetEUMaxShock0P(3.0);
    writer.SetEUMaxHVShock0P(4.0);

    const j5_test::Bytes form = Written(writer);
    EXPECT_TRUE(j5_test::SameBytes(j5_test::DataFile("exc_grp_default.hex"), form));
    EXPECT_NE(writer, CComEnvExcGrp()) << "same wire form, different groups";

    CSerialData in = j5_test::Received(form);
    CComEnvExcGrp reader;
    ASSERT_TRUE(reader.Serialize(&in));
    EXPECT_EQ(reader, CComEnvExcGrp());
    EXPECT_EQ(reader.GetMaxFreq(), 0.0);
    EXPECT_EQ(reader.GetUnitEU(), CUnitCtrl::UNIT_CODE_NONE);
}

TEST(ComEnvExcGrp, EqualityLooksAtEveryField)
{
    const CComEnvExcGrp base = PopulatedGroup();
    EXPECT_EQ(base, PopulatedGroup());
    CComEnvExcGrp other = base;
    other.SetVelMaxRan0P(1.25);
    EXPECT_NE(base, other);
    other = base;
    other.SetUnitDisp(Unit(0x30001));
    EXPECT_NE(base, other);
    other = base;
    ASSERT_TRUE(other.Change(1, OutCh("Osc", 1, 1, true, CComEnvOutChInfo::OUTCH_TYPE_AUX_OSC)));
    EXPECT_NE(base, other);
    other = base;
    other.SetArmatureMass(std::numeric_limits<double>::quiet_NaN());
    const CComEnvExcGrp copy = other;
    EXPECT_NE(other, copy) << "a NaN equals nothing";
    EXPECT_TRUE(other == other) << "but an object equals itself";
}

TEST(ComEnvExcGrp, ChannelLookups)
{
    CComEnvExcGrp grp = PopulatedGroup();
    grp.Add(OutCh("Aux", 1, 0, true, CComEnvOutChInfo::OUTCH_TYPE_AUX));  // same pair as "Drive"
    EXPECT_EQ(grp.GetOutChInfoIndexByModuleID(1, 1), 1);
    EXPECT_EQ(grp.GetOutChInfoIndexByModuleID(1, 0), 0) << "the first of two";
    EXPECT_EQ(grp.GetOutChInfoIndexByModuleID(2, 1), -1);
    EXPECT_EQ(grp.GetOutChInfoByModuleID(1, 0).GetName(), "Drive");
    EXPECT_THROW((void)grp.GetOutChInfoByModuleID(0, 0), std::out_of_range);
    EXPECT_THROW((void)grp[3], std::out_of_range);
    EXPECT_FALSE(grp.Insert(3, CComEnvOutChInfo()));
    ASSERT_TRUE(grp.Insert(0, CComEnvOutChInfo()));
    EXPECT_EQ(grp[1].GetName(), "Drive");
    grp.DeleteAll();
    EXPECT_EQ(grp.GetOutChInfoNum(), 0u);
    EXPECT_EQ(grp.GetName(), "Vertical");
    grp.Clear();
    EXPECT_EQ(grp, CComEnvExcGrp());
}

CComEnvExcSys TwoGroupSystem()
{
    CComEnvExcGrp first;
    first.SetGroupNo(7);
    first.Add(OutCh("a", 1, 0, true, CComEnvOutChInfo::OUTCH_TYPE_DRIVE));
    first.Add(OutCh("b", 1, 1, true, CComEnvOutChInfo::OUTCH_TYPE_AUX));
    first.Add(OutCh("c", 1, 2, true, CComEnvOutChInfo::OUTCH_TYPE_AUX));
    CComEnvExcGrp second;
    second.SetGroupNo(9);
    second.Add(OutCh("d", 2, 0, true, CComEnvOutChInfo::OUTCH_TYPE_DRIVE));
    second.Add(OutCh("e", 1, 1, false, CComEnvOutChInfo::OUTCH_TYPE_DRIVE));  // also in the first group
    CComEnvExcSys sys;
    sys.SetName("sys");
    sys.Add(first);
    sys.Add(second);
    return sys;
}

TEST(ComEnvExcSys, OutputPositionCountsThroughAllGroups)
{
    const CComEnvExcSys sys = TwoGroupSystem();
    EXPECT_EQ(sys.GetOutChInfoIndexByModuleID(1, 0), 0);
    EXPECT_EQ(sys.GetOutChInfoIndexByModuleID(1, 2), 2);
    EXPECT_EQ(sys.GetOutChInfoIndexByModuleID(2, 0), 3) << "first channel of the second group";
    EXPECT_EQ(sys.GetOutChInfoIndexByModuleID(1, 1), 1) << "the first group that holds the pair";
    EXPECT_EQ(sys.GetOutChInfoIndexByModuleID(3, 0), -1);
    EXPECT_EQ(sys.GetOutChInfoByModuleID(1, 1).GetName(), "b");
    EXPECT_EQ(sys.GetOutChInfoByModuleID(2, 0).GetName(), "d");
    EXPECT_THROW((void)sys.GetOutChInfoByModuleID(3, 0), std::out_of_range);
}

TEST(ComEnvExcSys, GroupLookupsAndEdits)
{
    CComEnvExcSys sys = TwoGroupSystem();
    EXPECT_EQ(sys.GetIndexByGroupNo(9), 1);
    EXPECT_EQ(sys.GetIndexByGroupNo(8), -1);
    EXPECT_EQ(sys.GetEnvExcGrpByGroupNo(9).GetOutChInfoNum(), 2u);
    EXPECT_THROW((void)sys.GetEnvExcGrpByGroupNo(8), std::out_of_range);
    EXPECT_THROW((void)sys[2], std::out_of_range);

    sys.DeleteElmByIndex(5);
    EXPECT_EQ(sys.GetEnvExcGrpNum(), 2u) << "an index past the end deletes nothing";
    sys.DeleteElmByIndex(0);
    ASSERT_EQ(sys.GetEnvExcGrpNum(), 1u);
    EXPECT_EQ(sys[0].GetGroupNo(), 9u);
    EXPECT_FALSE(sys.Change(1, CComEnvExcGrp()));
    ASSERT_TRUE(sys.Change(0, PopulatedGroup()));
    EXPECT_EQ(sys[0], PopulatedGroup());
    sys.DeleteAll();
    EXPECT_EQ(sys.GetName(), "sys");
    sys.Clear();
    EXPECT_EQ(sys, CComEnvExcSys());
}

TEST(ComEnvExcSys, RoundTrip)
{
    CComEnvExcSys sys = TwoGroupSystem();
    sys.Add(PopulatedGroup());
    CSerialData buf;
    ASSERT_TRUE(sys.Serialize(&buf));
    ASSERT_TRUE(buf.Finalize());
    CComEnvExcSys back;
    ASSERT_TRUE(back.Serialize(&buf));
    EXPECT_EQ(back, sys);
    EXPECT_EQ(buf.GetRemainSize(), 0u);
}

}  // namespace
