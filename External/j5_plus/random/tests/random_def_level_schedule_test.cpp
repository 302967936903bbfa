#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"
#include "random/random_def_level_schedule.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using j5_plus::random::CRandomDefLevelSchedule;
using j5_plus::random::CRandomDefLevelScheduleElm;

CRandomDefLevelScheduleElm Step(double dLevel, uint32_t ui32Time, double dLoose = 0.0)
{
    CRandomDefLevelScheduleElm elm;
    elm.SetLevel(dLevel);
    elm.SetTime(ui32Time);
    elm.SetTolLooseAdj(dLoose);
    return elm;
}

TEST(RandomDefLevelSchedule, TestTimeIsTheSumOfTheSteps)
{
    CRandomDefLevelSchedule sched;
    EXPECT_EQ(sched.GetTestTime(), 0u);
    sched.Add(Step(-6, 60));
    sched.Add(Step(-3, 120));
    sched.Add(Step(0, 30));
    EXPECT_EQ(sched.GetTestTime(), 210u);
    // The engine counts in 32 bits: a sum past the range wraps instead of being refused.
    sched.Add(Step(0, UINT32_MAX));
    EXPECT_EQ(sched.GetTestTime(), 209u);
}

TEST(RandomDefLevelSchedule, ListOperationsRefuseIndexesOutsideTheList)
{
    CRandomDefLevelSchedule sched;
    EXPECT_FALSE(sched.Insert(0, Step(-1, 1)));
    EXPECT_FALSE(sched.Change(0, Step(-1, 1)));
    EXPECT_EQ(sched.GetElmNum(), 0u);

    sched.Add(Step(-6, 10));
    sched.Add(Step(0, 30));
    ASSERT_TRUE(sched.Insert(1, Step(-3, 20)));
    ASSERT_TRUE(sched.Change(0, Step(-9, 5)));
    EXPECT_FALSE(sched.Insert(3, Step(1, 1)));
    ASSERT_EQ(sched.GetElmNum(), 3u);
    EXPECT_EQ(sched[0].GetLevel(), -9.0);
    EXPECT_EQ(sched.GetElmByIndex(1).GetTime(), 20u);
    EXPECT_EQ(sched[2].GetTime(), 30u);

    // Outside the list: a default step to read, a detached one to write, nothing removed.
    EXPECT_TRUE(sched.GetElmByIndex(3) == CRandomDefLevelScheduleElm());
    sched[7].SetTime(99);
    EXPECT_TRUE(sched[7] == CRandomDefLevelScheduleElm());
    sched.DeleteElmByIndex(3);
    EXPECT_EQ(sched.GetElmNum(), 3u);

    sched.DeleteElmByIndex(0);
    EXPECT_EQ(sched[0].GetLevel(), -3.0);
    sched.DeleteAll();
    EXPECT_EQ(sched.GetElmNum(), 0u);
}

TEST(RandomDefLevelSchedule, ByteForm)
{
    CRandomDefLevelSchedule sched;
    sched.Add(Step(-3.0, 60, 1.5));
    sched.Add(Step(-6.0, 120, 2.0));
    j5_test::ExpectSerialForm(sched, j5_test::DataFile("level_schedule_two.hex"));
    j5_test::ExpectSerialForm(CRandomDefLevelSchedule(),
                              j5_test::HexBytes("01 00 00 00  00 00 00 00 00 00 00 00"));
}

TEST(RandomDefLevelSchedule, CountBeyondTheBytesIsRefused)
{
    j5_test::Bytes bytes = j5_test::DataFile("level_schedule_two.hex");
    bytes[4] = 3;  // three steps announced, two sent
    j5_plus::common::CSerialData in = j5_test::Received(bytes);
    CRandomDefLevelSchedule sched;
    sched.Add(Step(1, 1));
    EXPECT_FALSE(sched.Serialize(&in));
    EXPECT_EQ(sched.GetElmNum(), 0u);

    bytes[4] = 0xFF;
    bytes[11] = 0xFF;  // a count near 2^64
    in = j5_test::Received(bytes);
    EXPECT_FALSE(sched.Serialize(&in));
}

TEST(RandomDefLevelSchedule, CopyMoveAndOrderedEquality)
{
    CRandomDefLevelSchedule a;
    a.Add(Step(-3, 60));
    a.Add(Step(0, 30));
    CRandomDefLevelSchedule reversed;
    reversed.Add(Step(0, 30));
    reversed.Add(Step(-3, 60));
    EXPECT_TRUE(a != reversed);

    CRandomDefLevelSchedule b;
    b.Add(Step(1, 1));
    b = a;
    EXPECT_TRUE(b == a);
    CRandomDefLevelSchedule moved(std::move(b));
    EXPECT_EQ(moved.GetElmNum(), 2u);
    EXPECT_EQ(b.GetElmNum(), 0u);  // NOLINT(bugprone-use-after-move): moves leave it empty
    b = std::move(moved);
    EXPECT_TRUE(b == a);
    EXPECT_EQ(moved.GetElmNum(), 0u);  // NOLINT(bugprone-use-after-move)
}

}  // namespace
