#include "random/random_ope_stat.h"
#include "random/random_ope_stat_ch.h"
#include "random/random_ope_stat_sweep.h"
#include "random_hw/random_hw_abort_leds.h"
#include "random_hw/tests/random_hw_record_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace random_hw_record_test;
using END_STAT = j5_plus::com_def::comdefconst::END_STAT;
using INPCH_STAT = j5_plus::com_def::comdefconst::INPCH_STAT;

struct LedCase {
    const char* name;
    int32_t iEndStat;
    void (*edit)(CRandomOpeStat&);
    std::vector<uint64_t> leds;
};

class RandomHwAbortLeds : public ::testing::TestWithParam<LedCase> {};

// Channels 0 and 2 control, 1 a monitor with its own PSD.
TEST_P(RandomHwAbortLeds, BlinkTheChannelsThatEndedTheRun)
{
    const CRandomDef def = Definition({{2}, {1, true}, {2}});
    CRandomOpeStat stat;
    ASSERT_TRUE(stat.CreateOpeStat(def));
    ASSERT_EQ(stat.GetElmNum(), 3u);
    GetParam().edit(stat);
    EXPECT_EQ(j5_plus::random_hw::CollectAbortLedChannels(def, stat, END_STAT(GetParam().iEndStat)),
              GetParam().leds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomHwAbortLeds,
    ::testing::Values(
        LedCase{"StopWithoutAbort", 2, [](CRandomOpeStat&) {}, {}},
        LedCase{"ReferenceRmsAbortBlinksControlChannels",
                4,
                [](CRandomOpeStat& s) { s.GetOpeStatRespPtr()->SetAbortL(true); },
                {0, 2}},
        LedCase{"ChannelRmsAbortBlinksThatChannel", 4, [](CRandomOpeStat& s) { s[1].SetAbortR(true); }, {1}},
        LedCase{"ChannelToleranceAbortBlinksThatChannel",
                4,
                [](CRandomOpeStat& s) { s[1].GetOpeStatTolPtr()->SetAbort(true); },
                {1}},
        LedCase{"ToneAbortBlinksControlChannels",
                4,
                [](CRandomOpeStat& s) {
                    auto* pTones = s.GetOpeStatSorTonesPtr();
                    pTones->SetTonesActive(true);
                    CRandomOpeStatSorToneElm tone;
                    tone.SetAbort(true);
                    pTones->Add(tone);
                },
                {0, 2}},
        LedCase{"LoopCheckBlinksFallenOrOverdrivenChannels",
                7,
                [](CRandomOpeStat& s) {
                    s[0].SetInpChStat(INPCH_STAT(6));
                    s[1].SetInpChStat(INPCH_STAT(7));
                    s[2].SetInpChStat(INPCH_STAT(8));
                },
                {1, 2}},
        LedCase{"ChannelAbortIgnoredAtLoopCheckEnd", 7, [](CRandomOpeStat& s) { s[1].SetAbortR(true); }, {}},
        LedCase{"HeadAbortBlinksControlChannelsWhateverTheEnd",
                11,
                [](CRandomOpeStat& s) { s.GetOpeStatHeadPtr()->SetAbort(true); },
                {0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
