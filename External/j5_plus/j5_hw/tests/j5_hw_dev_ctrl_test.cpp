// The board object's rules that need no running board: rate tables, ring arithmetic, the
// fault watch's reason rule, channel orders, argument checks and the operations that refuse
// before touching the board.

#include "com_system/com_teds_data.h"
#include "j5_hw/j5_hw_dev_ctrl.h"
#include "j5_hw/j5_hw_dev_ctrl_private.h"
#include "j5_hw/tests/dev_ctrl_test_rig.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace dev_ctrl_test;
using namespace j5_plus::j5_hw::j5_hw_const_def;
using j5_plus::j5_hw::CJ5HwDevCtrl;
namespace priv = j5_plus::j5_hw::dev_ctrl_private;
using FSAMP = CJ5HwDevCtrl::FSAMP;
using OVS_RAT = CJ5HwDevCtrl::OVS_RAT;

struct RateCase {
    const char* name;
    int32_t i32Fsamp;
    bool bSelector;
    int32_t i32HwFsamp;
    int32_t i32OvsRat;  // code, not ratio
    FC_HW eFc;
    IN_LPF eInLpf;
};
class DevCtrlRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(DevCtrlRate, HardwareRateRatioAndFilters)
{
    const RateCase& c = GetParam();
    FSAMP eHw = FSAMP{};
    OVS_RAT eOvs = OVS_RAT{};
    ASSERT_TRUE(priv::HwRateOfFsamp(static_cast<FSAMP>(c.i32Fsamp), c.bSelector, &eHw, &eOvs));
    EXPECT_EQ(eHw, c.i32HwFsamp);
    EXPECT_EQ(eOvs, c.i32OvsRat);
    FC_HW eFc = FC_HW_NONE;
    IN_LPF eInLpf = IN_LPF_NONE;
    ASSERT_TRUE(priv::FiltersOfHwFsamp(eHw, &eFc, &eInLpf));
    EXPECT_EQ(eFc, c.eFc);
    EXPECT_EQ(eInLpf, c.eInLpf);
}

// Ratio codes: 1 x1, 2 x2, 3 x4, 4 x5, 6 x10, 8 x20, 9 x25, 11 x40, 12 x50, 14 x100.
INSTANTIATE_TEST_SUITE_P(Cases, DevCtrlRate,
                         ::testing::Values(RateCase{"Fs128000", 1, false, 1, 1, FC_HW_1, IN_LPF_2},
                                           RateCase{"Fs40960Second", 5, true, 5, 1, FC_HW_1, IN_LPF_2},
                                           RateCase{"Fs25600", 6, false, 6, 1, FC_HW_3, IN_LPF_2},
                                           RateCase{"Fs25600Second", 6, true, 4, 2, FC_HW_1, IN_LPF_2},
                                           RateCase{"Fs12800", 8, false, 8, 1, FC_HW_3, IN_LPF_1},
                                           RateCase{"Fs10240", 9, false, 9, 1, FC_HW_2, IN_LPF_1},
                                           RateCase{"Fs4096", 12, false, 10, 2, FC_HW_2, IN_LPF_1},
                                           RateCase{"Fs1024Second", 16, true, 5, 11, FC_HW_1, IN_LPF_2},
                                           RateCase{"Fs512", 18, false, 11, 6, FC_HW_2, IN_LPF_1},
                                           RateCase{"Fs512Second", 18, true, 4, 14, FC_HW_1, IN_LPF_2},
                                           RateCase{"Fs256Second", 20, true, 6, 14, FC_HW_3, IN_LPF_2},
                                           RateCase{"Fs204_8", 21, false, 11, 9, FC_HW_2, IN_LPF_1},
                                           RateCase{"Fs81_92", 24, false, 10, 14, FC_HW_2, IN_LPF_1},
                                           RateCase{"Fs81_92Second", 24, true, 10, 14, FC_HW_2, IN_LPF_1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DevCtrlRate, CodesOutsideTheTablesAreRefused)
{
    for (int32_t i32Code : {0, 25, -1}) {
        FSAMP eHw = static_cast<FSAMP>(77);
        OVS_RAT eOvs = static_cast<OVS_RAT>(77);
        EXPECT_FALSE(priv::HwRateOfFsamp(static_cast<FSAMP>(i32Code), false, &eHw, &eOvs)) << i32Code;
        EXPECT_EQ(eHw, 77) << "outputs untouched";
    }
    EXPECT_FALSE(priv::FiltersOfHwFsamp(static_cast<FSAMP>(12), nullptr, nullptr));
    EXPECT_FALSE(priv::FiltersOfHwFsamp(static_cast<FSAMP>(0), nullptr, nullptr));
}

TEST(DevCtrlRing, OverrunOnlyWhenMoreFramesWaitThanTheRingHolds)
{
    constexpr uint64_t kFrames = 16;
    EXPECT_FALSE(priv::IsInputOverrun(16, kFrames)) << "exactly F frames are all still intact";
    EXPECT_TRUE(priv::IsInputOverrun(17, kFrames));
    EXPECT_FALSE(priv::IsInputOverrun(0, kFrames));
    EXPECT_FALSE(priv::IsInputOverrun(-3, kFrames));
    // The 32-bit counters wrap: a difference across the wrap is still the small count it is.
    EXPECT_EQ(priv::FrameCountDiff(3u, 0xFFFFFFFEu), 5);
    EXPECT_EQ(priv::FrameCountDiff(0u, 1u), -1);
    EXPECT_FALSE(priv::IsInputOverrun(priv::FrameCountDiff(0x00000008u, 0xFFFFFFF9u), kFrames));
    EXPECT_TRUE(priv::IsInputOverrun(priv::FrameCountDiff(0x00000009u, 0xFFFFFFF8u), kFrames));
}

TEST(DevCtrlFaultWatch, AStatusWithoutReasonKeepsTheRecordedOne)
{
    EXPECT_EQ(priv::ReasonAfterFaultEvent(DEV_IRREG_STOP_STOP_SW, DEV_IRREG_STOP_NONE),
              DEV_IRREG_STOP_STOP_SW);
    EXPECT_EQ(priv::ReasonAfterFaultEvent(DEV_IRREG_STOP_NONE, DEV_IRREG_STOP_NONE), DEV_IRREG_STOP_NONE);
    EXPECT_EQ(priv::ReasonAfterFaultEvent(DEV_IRREG_STOP_STOP_SW, DEV_IRREG_STOP_DMA_INP_OVERRUN),
              DEV_IRREG_STOP_DMA_INP_OVERRUN)
        << "a reason from the board replaces the record";
    EXPECT_EQ(priv::ReasonAfterFaultEvent(DEV_IRREG_STOP_NONE, DEV_IRREG_STOP_EMG_STOP),
              DEV_IRREG_STOP_EMG_STOP);
}

// The channel orders map the board's frame layout (by module ID, then channel) to the
// engine's configuration order.
TEST(DevCtrlSetCh, OrdersFollowTheBoardLayout)
{
    CJ5HwDevCtrl dev;
    CJ5HwDevCtrl::SizeArray aOut;
    CJ5HwDevCtrl::SizeArray aInp;
    // Generation 3: inputs in module ID and channel order, whatever the configuration's order.
    const CComModuleInfo gen3 = Modules({{3, 0x20201}, {1, 0x20201}});
    const CComEnvInpInfo inp = Inputs({{3, 1, 1}, {1, 2, 1}, {3, 0, 1}, {1, 0, 1}});
    // Walk numbers: (2,1) 0, (1,3) 1, (1,1) 2; the level output (1,0) is not numbered.
    const CComEnvExcSys sys = ExcSys({{{2, 1, 1}, {1, 0, 3}, {1, 3, 1}}, {{1, 1, 2}}});
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(dev.SetCh(gen3, &sys, inp, &aOut, &aInp, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);
    EXPECT_EQ(std::vector<size_t>(aOut.begin(), aOut.end()), (std::vector<size_t>{2, 1, 0}));
    EXPECT_EQ(std::vector<size_t>(aInp.begin(), aInp.end()), (std::vector<size_t>{3, 1, 2, 0}));

    // Other generations: the module configuration's order, channels ascending within a module.
    const CComModuleInfo gen1 = Modules({{3, 0x20001}, {1, 0x20001}});
    ASSERT_TRUE(dev.SetCh(gen1, nullptr, inp, &aOut, &aInp, nullptr));
    EXPECT_TRUE(aOut.empty()) << "no excitation system, no output order";
    EXPECT_EQ(std::vector<size_t>(aInp.begin(), aInp.end()), (std::vector<size_t>{2, 0, 3, 1}));
}

TEST(DevCtrlSetFrameNum, ArgumentsAreCheckedBeforeTheBoard)
{
    CJ5HwDevCtrl dev;
    struct Args {
        size_t uipFrames;
        size_t uipPoints;
        size_t uipPreWrite;
    };
    for (const Args& a : {Args{17, 1024, 4}, Args{0, 1024, 0}, Args{16, 0, 4}, Args{4, 1024, 5}}) {
        IO_RESULT eResult = IO_RESULT_NONE;
        EXPECT_FALSE(dev.SetFrameNum(a.uipFrames, a.uipPoints, a.uipPreWrite, true, &eResult));
        EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG)
            << a.uipFrames << " " << a.uipPoints << " " << a.uipPreWrite;
    }
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(dev.SetFrameNum(16, 1024, 4, true, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_NOT_RESERVED);
    EXPECT_EQ(dev.GetInputDMALoadInfo(), CJ5HwDevCtrl::LoadInfo(0, 0, 0));
    EXPECT_EQ(dev.GetOutputDMALoadInfo(), CJ5HwDevCtrl::LoadInfo(0, 0, 0));
}

TEST(DevCtrlModules, UnknownModuleTypesAreRefused)
{
    CJ5HwDevCtrl dev;
    ASSERT_TRUE(dev.SetCh(Modules({{1, 0x20004}}), nullptr, Inputs({}), nullptr, nullptr, nullptr));
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(dev.RefrectChCond(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    eResult = IO_RESULT_NONE;
    EXPECT_FALSE(dev.RefrectLedChStatus(false, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    eResult = IO_RESULT_NONE;
    EXPECT_FALSE(dev.BlinkErrRedLedInCh(1, 0, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
}

TEST(DevCtrlLed, SingleChannelLedsByModuleKind)
{
    CJ5HwDevCtrl dev;
    ASSERT_TRUE(dev.SetCh(Modules({{1, 0x20101}, {2, 0x20201}}), nullptr, Inputs({{1, 0, 1}, {2, 1, 5}}),
                          nullptr, nullptr, nullptr));
    IO_RESULT eResult = IO_RESULT_NONE;
    // The second generation has no LED commands: success without touching the (closed) board.
    EXPECT_TRUE(dev.BlinkLedInCh(1, 0, true, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);
    EXPECT_FALSE(dev.BlinkLedInCh(1, 3, false, &eResult)) << "channel 3 is not used";
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    EXPECT_FALSE(dev.BlinkLedInCh(9, 0, false, &eResult)) << "no module 9";
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    // The third generation sends its command, which the closed board refuses.
    EXPECT_FALSE(dev.BlinkLedInCh(2, 1, false, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_NOT_RESERVED);
}

class DevCtrlClosed : public j5_test::TempDirTest {};

TEST_F(DevCtrlClosed, RefusalsWithoutOpeningTheBoard)
{
    CJ5HwDevCtrl dev;
    ASSERT_TRUE(dev.SetEmulation(true));
    CJ5HwDevCtrl::UintArray aModule;
    CJ5HwDevCtrl::UintArray aCh;
    aModule.assign({1, 1, 1});
    aCh.assign({0, 1});
    j5_plus::com_system::CComTedsDataInfo list;
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(dev.GetTedsDataList(aModule, aCh, &list, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "hw_emu_key")) << "the emulator was started";
    EXPECT_TRUE(dev.GetEmulation()) << "the request was not consumed";

    eResult = IO_RESULT_NONE;
    EXPECT_EQ(dev.GetRespDelay(&eResult), 0u);
    EXPECT_EQ(eResult, IO_RESULT_NOT_RESERVED);
    EXPECT_FALSE(dev.GetChDisconnect(1, 0));
    EXPECT_FALSE(dev.IsIrregStop(nullptr));
    EXPECT_FALSE(dev.Detach(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_NOT_RESERVED);
    ASSERT_TRUE(dev.SetEmulation(false));
}

}  // namespace
