#include "com_def/com_def_data_tol.h"
#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

namespace {

using j5_plus::com_def::CComDefDataProfTol;
using j5_plus::com_def::CComDefDataTol;
using j5_plus::common::CSerialData;
using Arr = CComDefDataTol::CDataArray;

const std::string kArrHdr = "hdr/common/data_array/data_array_float_t_private.h";

Arr MakeArr(std::initializer_list<double> values)
{
    Arr a;
    for (double v : values)
        a.push_back(v);
    return a;
}

CComDefDataTol FullTol()
{
    CComDefDataTol tol;
    tol.SetAbortUpper(MakeArr({2.0, 4.0}));
    tol.SetAbortLower(MakeArr({0.5}));
    tol.SetAlarmUpper(MakeArr({1.5, 3.0}));
    tol.SetAlarmLower(MakeArr({0.75}));
    return tol;
}

CComDefDataProfTol FullProfTol()
{
    CComDefDataProfTol tol;
    static_cast<CComDefDataTol&>(tol) = FullTol();
    tol.SetObserve(MakeArr({1.0}));
    return tol;
}

TEST(ComDefDataTolForm, Default)
{
    j5_test::ExpectSerialForm(CComDefDataTol(), j5_test::DataFile("data_tol_default.hex"));
}

TEST(ComDefDataTolForm, EveryBandEnabled)
{
    j5_test::ExpectSerialForm(FullTol(), j5_test::DataFile("data_tol_full.hex"));
}

TEST(ComDefDataTolForm, DisabledBandsAreNotWritten)
{
    CComDefDataTol tol;
    tol.SetAbortUpper(MakeArr({2.0}));
    tol.SetAlarmUpper(MakeArr({1.5}));
    j5_test::ExpectSerialForm(tol, j5_test::DataFile("data_tol_alarm_upper.hex"));
}

TEST(ComDefDataTolForm, ProfileToleranceWrapsTheBaseForm)
{
    j5_test::ExpectSerialForm(CComDefDataProfTol(), j5_test::DataFile("data_prof_tol_default.hex"));
    j5_test::ExpectSerialForm(FullProfTol(), j5_test::DataFile("data_prof_tol_full.hex"));
}

TEST(ComDefDataTolForm, VersionsAreReadNotRefused)
{
    j5_test::Bytes bytes = j5_test::DataFile("data_prof_tol_full.hex");
    bytes[0] = 7;  // profile tolerance version
    bytes[4] = 2;  // base version
    CSerialData in = j5_test::Received(bytes);
    CComDefDataProfTol tol;
    ASSERT_TRUE(tol.Serialize(&in));
    EXPECT_EQ(tol, FullProfTol());
}

TEST(ComDefDataTolForm, NullBufferFails)
{
    CComDefDataTol tol = FullTol();
    EXPECT_FALSE(tol.Serialize(nullptr));
    EXPECT_EQ(tol, FullTol());
    CComDefDataProfTol prof = FullProfTol();
    EXPECT_FALSE(prof.Serialize(nullptr));
    EXPECT_EQ(prof, FullProfTol());
}

TEST(ComDefDataTol, EqualityComparesFlagsAndEnabledBands)
{
    CComDefDataTol a = FullTol(), b = FullTol();
    EXPECT_EQ(a, b);
    b.SetAlarmLower(MakeArr({0.7}));
    EXPECT_NE(a, b);
    b = FullTol();
    b.SetAbortUpper(MakeArr({2.0}));
    EXPECT_NE(a, b);

    CComDefDataTol upperOnly, withLower;
    upperOnly.SetAbortUpper(MakeArr({2.0}));
    withLower.SetAbortUpper(MakeArr({2.0}));
    withLower.SetAbortLower(Arr());
    EXPECT_NE(upperOnly, withLower);

    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    CComDefDataTol e;
    e.SetAbortUpper(MakeArr({dNaN}));
    EXPECT_EQ(e, e);
    const CComDefDataTol f(e);
    EXPECT_NE(e, f);
}

TEST(ComDefDataTol, ReadingDropsTheBandsOfClearedFlags)
{
    // A reader that held every band before keeps none of the disabled ones.
    CComDefDataTol writer;
    writer.SetAbortUpper(MakeArr({2.0}));
    writer.SetAlarmUpper(MakeArr({1.5}));
    CSerialData in = j5_test::Received(j5_test::DataFile("data_tol_alarm_upper.hex"));
    CComDefDataTol read = FullTol();
    ASSERT_TRUE(read.Serialize(&in));
    EXPECT_TRUE(read.GetAbortLower().empty());
    EXPECT_EQ(read, writer);
}

TEST(ComDefDataTol, SettersEnableTheirBandsOnly)
{
    CComDefDataTol tol;
    tol.SetAbortUpper(MakeArr({1.0}));
    EXPECT_FALSE(tol.GetAbortLowerEnable());
    EXPECT_FALSE(tol.GetAlarmUpperEnable());
    EXPECT_FALSE(tol.GetAlarmLowerEnable());
    tol.SetAlarmLower(MakeArr({0.5}));
    EXPECT_FALSE(tol.GetAbortLowerEnable());
    EXPECT_FALSE(tol.GetAlarmUpperEnable());
    EXPECT_TRUE(tol.GetAlarmLowerEnable());
    tol.SetAbortUpper(MakeArr({3.0}));
    EXPECT_TRUE(tol.GetAlarmLowerEnable());
    EXPECT_EQ(tol.GetAbortUpper(), MakeArr({3.0}));
    tol.Clear();
    EXPECT_EQ(tol, CComDefDataTol());
    EXPECT_TRUE(tol.GetAlarmLower().empty());
}

TEST(ComDefDataTol, AssignmentTakesOnlyEnabledBands)
{
    // The copy constructor copies every band; assignment drops the bands whose flag is clear.
    CComDefDataTol src = FullTol();
    CComDefDataTol onlyUpper;
    onlyUpper.SetAbortUpper(MakeArr({9.0}));
    CComDefDataTol target = src;
    target = onlyUpper;
    EXPECT_EQ(target, onlyUpper);
    EXPECT_FALSE(target.GetAbortLowerEnable());
    EXPECT_TRUE(target.GetAbortLower().empty());
    EXPECT_TRUE(target.GetAlarmUpper().empty());

    target = src;
    EXPECT_EQ(target, FullTol());
    target = *&target;
    EXPECT_EQ(target, FullTol());
}

TEST(ComDefDataTol, MovesLeaveTheSourceCleared)
{
    CComDefDataTol src = FullTol();
    CComDefDataTol moved(std::move(src));
    EXPECT_EQ(moved, FullTol());
    EXPECT_FALSE(src.GetAbortLowerEnable());
    EXPECT_FALSE(src.GetAlarmUpperEnable());
    EXPECT_FALSE(src.GetAlarmLowerEnable());

    CComDefDataTol target;
    target = std::move(moved);
    EXPECT_EQ(target, FullTol());
    EXPECT_EQ(moved, CComDefDataTol());

    CComDefDataProfTol prof = FullProfTol();
    CComDefDataProfTol profMoved(std::move(prof));
    EXPECT_EQ(profMoved, FullProfTol());
    EXPECT_EQ(prof, CComDefDataProfTol());
    CComDefDataProfTol profTarget;
    profTarget = std::move(profMoved);
    EXPECT_EQ(profTarget, FullProfTol());
    EXPECT_EQ(profMoved, CComDefDataProfTol());
}

TEST(ComDefDataTol, CopyIsTheArrayRingCopy)
{
    CComDefDataTol tol;
    tol.SetAbortUpper(MakeArr({0, 0, 0, 0}));
    tol.SetAlarmUpper(MakeArr({0, 0}));
    ASSERT_TRUE(tol.CopyAbortUpper(MakeArr({1, 2, 3}), 1, 3, 3));
    EXPECT_EQ(tol.GetAbortUpper(), MakeArr({3, 1, 0, 2}));
    ASSERT_TRUE(tol.CopyAlarmUpper(MakeArr({5, 6}), 0, 0, 2));
    EXPECT_EQ(tol.GetAlarmUpper(), MakeArr({5, 6}));
    // The flags stay as they were; a band with no room fails with the array's error line.
    EXPECT_FALSE(tol.GetAbortLowerEnable());
    EXPECT_TRUE(j5_test::PrintsError([&] { EXPECT_FALSE(tol.CopyAbortLower(MakeArr({1}), 0, 0, 1)); },
                                     kArrHdr, "DSTの要素数不足"));
    EXPECT_FALSE(tol.GetAbortLowerEnable());
    EXPECT_TRUE(j5_test::PrintsError([&] { EXPECT_FALSE(tol.CopyAlarmLower(Arr(), 0, 0, 1)); }, kArrHdr,
                                     "SRCの要素数ゼロ"));
}

TEST(ComDefDataProfTol, ObservationBandCountsEverywhere)
{
    CComDefDataProfTol a = FullProfTol();
    CComDefDataProfTol b = FullProfTol();
    EXPECT_EQ(a, b);
    b.SetObserve(MakeArr({1.0, 2.0}));
    EXPECT_NE(a, b);
    CComDefDataProfTol c;
    c = b;
    EXPECT_EQ(c.GetObserve(), MakeArr({1.0, 2.0}));
    c.Clear();
    EXPECT_EQ(c, CComDefDataProfTol());
    EXPECT_TRUE(c.GetObserve().empty());
}

TEST(ComDefDataProfTol, TruncatedBasePartLeavesTheRecordCleared)
{
    const j5_test::Bytes full = j5_test::DataFile("data_prof_tol_full.hex");
    // Cut inside the alarm upper band of the base part.
    const j5_test::Bytes cut(full.begin(), full.begin() + 70);
    CSerialData in = j5_test::Received(cut);
    CComDefDataProfTol tol = FullProfTol();
    EXPECT_FALSE(tol.Serialize(&in));
    EXPECT_EQ(tol, CComDefDataProfTol());
    EXPECT_TRUE(tol.GetAbortUpper().empty());
    EXPECT_TRUE(tol.GetObserve().empty());
}

}  // namespace
