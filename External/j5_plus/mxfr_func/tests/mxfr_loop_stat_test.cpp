#include "mxfr_func/mxfr_loop_stat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using j5_plus::mxfr_func::CMxfrLoopStat;
using j5_plus::mxfr_func::CMxfrLoopStatList;

CMxfrLoopStat Finding(uint32_t code, double level)
{
    CMxfrLoopStat s;
    s.m_bLoopErr = true;
    s.m_ui32LoopErrCode = code;
    s.m_ui32ModuleID = 3;
    s.m_ui32ChNo = 1;
    s.m_dRespLevel = level;
    s.m_dError = 0.5;
    return s;
}

TEST(MxfrLoopStat, EqualOnlyWhenEveryMemberIs)
{
    EXPECT_EQ(Finding(2, 1.0), Finding(2, 1.0));
    EXPECT_NE(Finding(2, 1.0), Finding(2, 1.5));
    CMxfrLoopStat other = Finding(2, 1.0);
    other.m_bErrLarge = true;
    EXPECT_NE(Finding(2, 1.0), other);
    const CMxfrLoopStat nan = Finding(2, std::nan(""));
    EXPECT_NE(nan, Finding(2, std::nan(""))) << "a NaN equals nothing";
    EXPECT_EQ(nan, nan) << "but the very same record";
}

TEST(MxfrLoopStatList, KeepsTheOrderOfTheFindings)
{
    CMxfrLoopStatList a;
    a.AppendMxfrLoopStat(Finding(1, 1.0));
    a.AppendMxfrLoopStat(Finding(5, 2.0));
    a.AppendMxfrLoopStat(Finding(7, 3.0));
    ASSERT_EQ(a.GetMxfrLoopStatNum(), 3u);
    EXPECT_EQ(a.GetMxfrLoopStat(1), Finding(5, 2.0));

    CMxfrLoopStatList reversed;
    for (uint64_t i = 3; i > 0; --i)
        reversed.AppendMxfrLoopStat(a.GetMxfrLoopStat(i - 1));
    EXPECT_NE(a, reversed);

    CMxfrLoopStatList b(a);
    EXPECT_EQ(a, b);
    b.DeleteMxfrLoopStat(1);
    EXPECT_EQ(b.GetMxfrLoopStatNum(), 2u);
    EXPECT_EQ(b.GetMxfrLoopStat(1), Finding(7, 3.0));
    b.DeleteMxfrLoopStat(5);  // beyond the end: nothing removed
    EXPECT_EQ(b.GetMxfrLoopStatNum(), 2u);
    EXPECT_EQ(b.GetMxfrLoopStat(9), CMxfrLoopStat()) << "an index beyond the end gives an empty record";

    b = a;
    EXPECT_EQ(b, a);
    b = b;
    EXPECT_EQ(b.GetMxfrLoopStatNum(), 3u);
    b.Clear();
    EXPECT_EQ(b.GetMxfrLoopStatNum(), 0u);
    EXPECT_NE(a, b);
}

}  // namespace
