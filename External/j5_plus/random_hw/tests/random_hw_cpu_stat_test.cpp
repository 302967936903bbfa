#include "random_hw/random_hw_cpu_stat.h"
#include "support/alloc_watch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using j5_plus::random_hw::CRandomHwCpuStat;

// What was added after a noted count comes back in order; once the ring has lapped, only its
// newest values; a reset starts empty. Adding allocates nothing (the wave-out thread adds).
TEST(RandomHwCpuStat, KeepsTheNewestValuesSinceACount)
{
    auto pStat = std::make_unique<CRandomHwCpuStat>();
    {
        j5_test::CAllocWatch watch;
        for (uint64_t i = 0; i < 10; ++i)
            pStat->Add(100 + i);
        EXPECT_EQ(watch.Largest(), 0u);
    }
    EXPECT_EQ(pStat->GetCount(), 10u);
    EXPECT_EQ(pStat->CopySince(7), (std::vector<uint64_t>{107, 108, 109}));
    EXPECT_TRUE(pStat->CopySince(10).empty());

    for (uint64_t i = 10; i < CRandomHwCpuStat::kSlots + 20; ++i)
        pStat->Add(100 + i);
    const std::vector<uint64_t> aAll = pStat->CopySince(0);
    ASSERT_EQ(aAll.size(), CRandomHwCpuStat::kSlots);
    EXPECT_EQ(aAll.front(), 120u);
    EXPECT_EQ(aAll.back(), 100u + CRandomHwCpuStat::kSlots + 19);

    pStat->Reset();
    EXPECT_EQ(pStat->GetCount(), 0u);
    EXPECT_TRUE(pStat->CopySince(0).empty());
}

// The thread's CPU clock advances with work done on it.
TEST(RandomHwCpuStat, ThreadCpuTimeAdvancesWithWork)
{
    const uint64_t ui64T0 = CRandomHwCpuStat::ThreadCpuNs();
    volatile double dSink = 0.0;
    for (int i = 0; i < 2000000; ++i)
        dSink = dSink + 1.0;
    EXPECT_GT(CRandomHwCpuStat::ThreadCpuNs(), ui64T0);
}

}  // namespace
